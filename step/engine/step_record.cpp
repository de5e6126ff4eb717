/*
 * Steps over and decodes the nodes of the parser's byte tree that a tag byte alone does not size.
 * AfterNodeAt and AfterRow call each other down through nested lists, partials and records, since
 * a row stores no length and its end is only found by walking it. The accessors check the node's
 * kind first and answer zero, null or empty text for a wrong one, and the texts they return point
 * into the tree itself.
 */
#include "step/engine/step_record.h"

#include "step/engine/step_tree_format.h"

namespace ifc {

namespace step_tree {

// 1e22 is the largest power of ten a double holds exactly, so an exponent used as an index here
// must lie within -22 to 22.
const double kPow10[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                           1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

namespace {

const uint8_t* AfterRow(const uint8_t* p);

// AfterNode, inlined into the walks of rows and siblings.
[[gnu::always_inline]] inline const uint8_t* AfterNodeAt(const uint8_t* p) {
  uint64_t v = 0;
  switch (KindOf(p)) {
    case kUnset:
    case kDerived:
      return p + 1;
    case kInteger:
      return p + 1 + GetVarint(p + 1, &v);
    case kReference:
      if (*p & kAlternative) return p + kLongReferenceSize;
      return p + 1 + GetVarint(p + 1, &v);
    case kReal:
      if (*p & kAlternative) return p + 1 + sizeof(double);
      return p + 1 + GetVarint(p + 1, &v) + 1;
    case kString:
      return AfterText(p + 1) + ((*p & kAlternative) ? sizeof(uint64_t) : 0);
    case kEnumeration:
    case kBinary:
      return AfterText(p + 1);
    case kList:
      return (*p & kEmpty) ? p + 1 : AfterRow(p + 1);
    case kTyped:
      // The inner node may lie behind a jump in another block, so the address returned need not be
      // in the block of p. The call goes to the out-of-line AfterNode, as this function is inlined
      // and cannot expand into itself.
      return AfterNode(Follow(AfterText(p + 1)));
    case kPartial:
      return (*p & kEmpty) ? AfterText(p + 1) : AfterRow(AfterText(p + 1));
    case kRecord:
      return AfterRow(p + 5);
    default:
      return p + kJumpSize;
  }
}

// The byte after a row of siblings that starts at p (its last one marked).
const uint8_t* AfterRow(const uint8_t* p) {
  for (;;) {
    // Jumps are passed first, because the last-sibling mark tested below is that of the real node.
    p = Follow(p);
    const uint8_t* after = AfterNodeAt(p);
    if (*p & kLastSibling) return after;
    p = after;
  }
}

}  // namespace

const uint8_t* AfterNode(const uint8_t* p) { return AfterNodeAt(p); }

}  // namespace step_tree

namespace {

using namespace step_tree;

const uint8_t* Bytes(const void* p) { return static_cast<const uint8_t*>(p); }

std::string_view TextAt(const uint8_t* p) {
  uint64_t n = 0;
  p += GetVarint(p, &n);
  return {reinterpret_cast<const char*>(p), static_cast<size_t>(n)};
}

const char* TextDataAt(const uint8_t* p) { return TextAt(p).data(); }

}  // namespace

// The same bit holds the sign of a real, hence the test of the kind.
bool StepParam::UserDefined() const { return KindOf(Bytes(this)) == kTyped && (tag_ & kUserDefined) != 0; }

int32_t StepParam::Integer() const {
  if (KindOf(Bytes(this)) != kInteger) return 0;
  uint64_t v = 0;
  GetVarint(Bytes(this) + 1, &v);
  // Zigzag puts the sign in the lowest bit: a stored 5 gives 2 ^ -1 = -3, a stored 6 gives 3.
  return static_cast<int32_t>(UnZigZag(v));
}

uint32_t StepParam::ShortReference() const {
  if (KindOf(Bytes(this)) != kReference) return 0;
  uint64_t v = 0;
  GetVarint(Bytes(this) + 1, &v);
  return static_cast<uint32_t>(v);
}

std::string StepParam::Bits() const {
  std::string bits;
  if (KindOf(Bytes(this)) == kBinary) AppendBinaryBits(Text(), bits);
  return bits;
}

const char* StepParam::TextData() const {
  switch (KindOf(Bytes(this))) {
    case kString:
    case kEnumeration:
    case kBinary:
    case kTyped:
      return TextDataAt(Bytes(this) + 1);
    default:
      return "";
  }
}

const StepParam* StepParam::Inner() const {
  if (KindOf(Bytes(this)) != kTyped) return nullptr;
  return reinterpret_cast<const StepParam*>(Follow(AfterText(Bytes(this) + 1)));
}

const char* StepParam::Keyword() const { return KindOf(Bytes(this)) == kTyped ? TextDataAt(Bytes(this) + 1) : ""; }

std::string_view StepParam::KeywordText() const {
  return KindOf(Bytes(this)) == kTyped ? TextAt(Bytes(this) + 1) : std::string_view();
}

const StepParam* StepParam::Sibling() const {
  return reinterpret_cast<const StepParam*>(Follow(AfterNodeAt(Bytes(this))));
}

const char* StepPartial::Keyword() const { return TextDataAt(Bytes(this) + 1); }

const StepPartial* StepPartial::Sibling() const {
  return reinterpret_cast<const StepPartial*>(Follow(AfterNodeAt(Bytes(this))));
}

void AppendBinaryBits(std::string_view shortForm, std::string& bits) {
  if (shortForm.empty()) return;
  const size_t start = bits.size();
  for (size_t k = 1; k < shortForm.size(); ++k) {
    const auto h = static_cast<unsigned char>(shortForm[k]);
    const int v = h <= '9' ? h - '0' : (h & ~0x20) - 'A' + 10;
    for (int bit = 3; bit >= 0; --bit) bits.push_back((v >> bit) & 1 ? '1' : '0');
  }
  // The short form "17" appends 0111 and then drops one leading bit, leaving 111. The erase begins
  // at start and is capped at what was appended, so bits already in the string stay.
  const auto unused = static_cast<size_t>(shortForm[0] - '0');
  bits.erase(start, unused < bits.size() - start ? unused : bits.size() - start);
}

}  // namespace ifc
