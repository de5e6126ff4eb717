// The parser's tree of one Part 21 record, laid out compactly in the
// parser's pool so that a record of any size is held in a few bytes per byte
// of its text: every node is a tag byte (its kind and a few flags) followed
// by what the kind holds, children follow their parent, and the last of a
// row of siblings carries a mark. Integers, references and short decimals
// take variable-length numbers, texts their bytes. The types below are
// views of such nodes: they are never made, copied or changed, only reached
// through the parser. Every node and text stays valid until the parser
// rewinds its pool for a later record, so readers copy what they keep.
// The accessors a reader asks of every parameter are defined here, on the
// layout of step_tree_format.h, so that they cost no call; their rarer
// paths stay in step_record.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "step/engine/step_tree_format.h"

namespace ifc {

enum class StepParamKind : int32_t {
  Typed = 0,
  Unset = 1,
  Derived = 2,
  Integer = 3,
  Real = 4,
  String = 5,
  Reference = 6,
  Enumeration = 7,
  Binary = 8,
  List = 9,
};

class StepParam {
 public:
  StepParam() = delete;
  StepParam(const StepParam&) = delete;
  StepParam& operator=(const StepParam&) = delete;

  StepParamKind Kind() const { return static_cast<StepParamKind>(step_tree::KindOf(Node())); }
  // Typed parameters: the keyword was written with a leading "!".
  bool UserDefined() const;
  int32_t Integer() const;
  double Real() const {
    const uint8_t* p = Node();
    if (step_tree::KindOf(p) != step_tree::kReal) return 0;
    double v = 0;
    if (tag_ & step_tree::kAlternative) {
      std::memcpy(&v, p + 1, sizeof v);
      return v;
    }
    uint64_t mantissa = 0;
    p += 1 + step_tree::GetVarint(p + 1, &mantissa);
    const auto exponent = static_cast<int8_t>(*p);
    // The same single rounding that the scan of the number made.
    const auto m = static_cast<double>(mantissa);
    v = exponent < 0 ? m / step_tree::kPow10[-exponent] : m * step_tree::kPow10[exponent];
    return (tag_ & step_tree::kUserDefined) ? -v : v;
  }
  uint32_t Reference() const {
    // Most references of a large file take four bytes after the tag.
    constexpr uint8_t kLong = step_tree::kReference | step_tree::kAlternative;
    if ((tag_ & (step_tree::kKindMask | step_tree::kAlternative)) != kLong) return ShortReference();
    uint32_t n = 0;
    std::memcpy(&n, Node() + 1, sizeof n);
    return n;
  }
  // Strings and enumerations (upper case, without the dots) as decoded; a
  // decoded string may hold a zero byte. Binaries in their short form: the
  // count of unused leading bits ("0" to "3") and then the hexadecimal
  // digits in upper case; AppendBinaryBits gives the bit string.
  std::string_view Text() const {
    const uint8_t kind = step_tree::KindOf(Node());
    if (kind != step_tree::kString && kind != step_tree::kEnumeration && kind != step_tree::kBinary) return {};
    uint64_t n = 0;
    const uint8_t* text = Node() + 1 + step_tree::GetVarint(Node() + 1, &n);
    return {reinterpret_cast<const char*>(text), static_cast<size_t>(n)};
  }
  // A short string without a zero byte: its sharing hash (ShortBytesHash of
  // Text()), made on the thread that parsed it. False for anything else.
  bool TextHash(uint64_t* hash) const {
    if (step_tree::KindOf(Node()) != step_tree::kString || !(tag_ & step_tree::kAlternative)) return false;
    std::memcpy(hash, step_tree::AfterText(Node() + 1), sizeof *hash);
    return true;
  }
  // Binaries: the bit string of the short form.
  std::string Bits() const;
  // Zero-terminated: the text of Text(), or the keyword of a typed one.
  const char* TextData() const;
  // Lists: the first element, null for "()".
  const StepParam* First() const {
    if (step_tree::KindOf(Node()) != step_tree::kList || (tag_ & step_tree::kEmpty)) return nullptr;
    return reinterpret_cast<const StepParam*>(step_tree::Follow(Node() + 1));
  }
  // Typed parameters: the one parameter inside and the keyword (upper case,
  // without "!").
  const StepParam* Inner() const;
  const char* Keyword() const;
  // The same keyword with its length, which the tree holds.
  std::string_view KeywordText() const;
  // The next parameter of the same list or record, null after the last.
  // Most nodes a reader steps over tell their size by their tag byte.
  const StepParam* Next() const {
    if (tag_ & step_tree::kLastSibling) return nullptr;
    if (const uint8_t size = step_tree::kFixedSizes.bytes[tag_]) return At(Node() + size);
    return Sibling();
  }
  // For a string whose Text() was just read: what Next answers, from where
  // the string's bytes end.
  const StepParam* NextAfterString(std::string_view text) const {
    if (tag_ & step_tree::kLastSibling) return nullptr;
    const uint8_t* end = reinterpret_cast<const uint8_t*>(text.data()) + text.size() + 1;
    return At((tag_ & step_tree::kAlternative) ? end + sizeof(uint64_t) : end);
  }
  // For a list that holds elements, given its last one as First and Next
  // reach it: what Next answers, without walking the elements again.
  const StepParam* NextAfterList(const StepParam* lastElement) const {
    if (tag_ & step_tree::kLastSibling) return nullptr;
    // A list's bytes end with its last element's.
    if (const uint8_t size = step_tree::kFixedSizes.bytes[lastElement->tag_]) return At(lastElement->Node() + size);
    return At(step_tree::AfterNode(lastElement->Node()));
  }

 private:
  const uint8_t* Node() const { return reinterpret_cast<const uint8_t*>(this); }
  // The parameter that starts at p, past any jumps.
  static const StepParam* At(const uint8_t* p) { return reinterpret_cast<const StepParam*>(step_tree::Follow(p)); }
  // Reference() of any node but a four-byte reference: the short form, or 0.
  uint32_t ShortReference() const;
  // Next() of a node that is not the last of its row.
  const StepParam* Sibling() const;

  uint8_t tag_;
};

class StepPartial {
 public:
  StepPartial() = delete;
  StepPartial(const StepPartial&) = delete;
  StepPartial& operator=(const StepPartial&) = delete;

  // Upper case, without "!".
  const char* Keyword() const;
  bool UserDefined() const { return (tag_ & step_tree::kUserDefined) != 0; }
  // The first parameter, null for "()".
  const StepParam* First() const {
    if (tag_ & step_tree::kEmpty) return nullptr;
    return reinterpret_cast<const StepParam*>(step_tree::Follow(step_tree::AfterText(Node() + 1)));
  }
  // The next partial of a complex record, null after the last.
  const StepPartial* Next() const { return (tag_ & step_tree::kLastSibling) ? nullptr : Sibling(); }

 private:
  const uint8_t* Node() const { return reinterpret_cast<const uint8_t*>(this); }
  // Next() of a partial that is not the last.
  const StepPartial* Sibling() const;

  uint8_t tag_;
};

class StepRecord {
 public:
  StepRecord() = delete;
  StepRecord(const StepRecord&) = delete;
  StepRecord& operator=(const StepRecord&) = delete;

  // 0 for header records.
  uint32_t Number() const {
    uint32_t n = 0;
    std::memcpy(&n, Node() + 1, sizeof n);
    return n;
  }
  // (A(...)B(...)): the external mapping.
  bool Complex() const { return (tag_ & step_tree::kAlternative) != 0; }
  const StepPartial* First() const { return reinterpret_cast<const StepPartial*>(step_tree::Follow(Node() + 5)); }

 private:
  const uint8_t* Node() const { return reinterpret_cast<const uint8_t*>(this); }

  uint8_t tag_;
};

// Appends the bit string of a binary's short form: four bits per digit,
// without the unused leading ones.
void AppendBinaryBits(std::string_view shortForm, std::string& bits);

}  // namespace ifc
