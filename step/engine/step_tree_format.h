// The byte layout of the parser's tree (step_record.h), shared by the code
// that writes it and the code that reads it.
//   tag byte: kind in the low four bits, then kLastSibling, kEmpty,
//   kUserDefined and kAlternative.
//   Unset, Derived            tag
//   Integer                   tag, zigzag varint
//   Reference                 tag, varint below kShortReference; from
//                             there on (most references of a large file)
//                             kAlternative and 4 bytes, read without a
//                             decoding loop
//   Real                      tag, varint mantissa, exponent byte (value =
//                             mantissa * 10^exponent, one rounding, the
//                             sign in kUserDefined); with kAlternative the
//                             8 bytes of the double
//   String, Enumeration,
//   Binary                    tag, varint length, bytes, zero byte; a
//                             short string without a zero byte (one the
//                             reader may share) has kAlternative and then
//                             the 8 bytes of its sharing hash
//                             (ShortBytesHash), made where it is parsed
//   List                      tag (kEmpty for "()"), elements
//   Typed                     tag, varint length, keyword, zero byte, inner
//   Partial                   tag, varint length, keyword, zero byte,
//                             parameters (kEmpty without)
//   Record                    tag (kAlternative: complex), 4 bytes number,
//                             partials
//   Jump                      tag, 8 bytes address of the next node: the
//                             tree goes on in another block of the pool
// Nodes are never split between blocks. A list's end is found by walking
// its elements, whose nesting the parser bounds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace ifc::step_tree {

enum NodeKind : uint8_t {
  kTyped = 0,
  kUnset = 1,
  kDerived = 2,
  kInteger = 3,
  kReal = 4,
  kString = 5,
  kReference = 6,
  kEnumeration = 7,
  kBinary = 8,
  kList = 9,
  kPartial = 10,
  kRecord = 11,
  kJump = 12,
};

constexpr uint8_t kKindMask = 0x0F;
constexpr uint8_t kLastSibling = 0x10;
constexpr uint8_t kEmpty = 0x20;
constexpr uint8_t kUserDefined = 0x40;
constexpr uint8_t kAlternative = 0x80;

// The most bytes a node takes besides its text.
constexpr size_t kMaxHead = 1 + 10 + 1;
constexpr size_t kJumpSize = 1 + sizeof(void*);
constexpr uint32_t kShortReference = 1u << 14;
constexpr size_t kLongReferenceSize = 1 + sizeof(uint32_t);
// The longest string that carries its sharing hash: the longest the reader
// shares.
constexpr size_t kShortText = 48;

inline uint8_t KindOf(const uint8_t* p) { return *p & kKindMask; }

// Past any jumps at p.
inline const uint8_t* Follow(const uint8_t* p) {
  while (KindOf(p) == kJump) std::memcpy(&p, p + 1, sizeof p);
  return p;
}

inline size_t PutVarint(uint8_t* p, uint64_t v) {
  size_t n = 0;
  while (v >= 0x80) {
    p[n++] = static_cast<uint8_t>(v | 0x80);
    v >>= 7;
  }
  p[n++] = static_cast<uint8_t>(v);
  return n;
}

inline size_t GetVarint(const uint8_t* p, uint64_t* v) {
  uint64_t value = 0;
  size_t n = 0;
  int shift = 0;
  for (;;) {
    const uint8_t b = p[n++];
    value |= static_cast<uint64_t>(b & 0x7F) << shift;
    if ((b & 0x80) == 0) break;
    shift += 7;
  }
  *v = value;
  return n;
}

inline uint64_t ZigZag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
inline int64_t UnZigZag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

// The byte after a varint length and the bytes and zero byte it counts.
inline const uint8_t* AfterText(const uint8_t* p) {
  uint64_t n = 0;
  p += GetVarint(p, &n);
  return p + n + 1;
}

// The bytes of a node that its tag byte alone tells: unset, derived, "()",
// a four-byte reference and a real kept as its double; 0 for every other
// node, whose size its varints tell.
constexpr uint8_t FixedSizeOf(uint8_t tag) {
  switch (tag & kKindMask) {
    case kUnset:
    case kDerived: return 1;
    case kReference: return (tag & kAlternative) ? static_cast<uint8_t>(kLongReferenceSize) : 0;
    case kReal: return (tag & kAlternative) ? static_cast<uint8_t>(1 + sizeof(double)) : 0;
    case kList: return (tag & kEmpty) ? 1 : 0;
    default: return 0;
  }
}

struct FixedSizes {
  uint8_t bytes[256];
  constexpr FixedSizes() : bytes() {
    for (int tag = 0; tag < 256; ++tag) bytes[tag] = FixedSizeOf(static_cast<uint8_t>(tag));
  }
};
// FixedSizeOf by tag byte: one load where a walk steps over a node.
inline constexpr FixedSizes kFixedSizes{};

// The byte after the node at p with everything inside it.
const uint8_t* AfterNode(const uint8_t* p);

// Powers of ten a decimal real is scaled by, exactly.
extern const double kPow10[23];

}  // namespace ifc::step_tree
