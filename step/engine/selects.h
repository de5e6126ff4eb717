// Tagged select values. A SELECT value is one pointer to a shared box {tag,
// share count, member value}; null is unset. Tag 0 is any entity member; the
// other members are numbered from 1 in declaration order. Each select type
// is described by one IfcSelectType row set, and every operation on its
// boxes (copy, release, Part 21 form, comparison, size, swap form,
// validation) is driven by that description.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "step/engine/aggregates.h"
#include "step/engine/enumerations.h"

namespace ifc {

// How a member's value is stored in the box.
enum class IfcSelectStorage : uint8_t {
  Integer,             // 32-bit word, INTEGER
  Boolean,             // 32-bit word, BOOLEAN
  Logical,             // 32-bit word, LOGICAL
  Enumeration,         // 32-bit word, 1-based value, 0 unset
  Real,                // double
  Number,              // IfcNumber
  Text,                // shared text buffer
  ComplexNumber,       // IfcComplexNumber constructed in place
  CompoundPlaneAngle,  // IfcCompoundPlaneAngleMeasure constructed in place
};

struct IfcSelectMember {
  const char* keyword;  // upper case, as written in files ("IFCLABEL")
  IfcSelectStorage storage;
  const char* const* enumNames = nullptr;  // Enumeration: upper-case value names
  int32_t enumCount = 0;
};

struct IfcSelectType {
  const char* name;                   // "IfcValue"
  const IfcSelectMember* members;     // tag t >= 1 is members[t - 1]
  int32_t memberCount;
  bool allowsEntities;                // tag 0 exists
  const int32_t* entityMembers;       // entity indices that tag 0 may hold
  int32_t entityMemberCount;
  const char* entityMemberNames;      // the type name text of message 20047
  const char* expectation;            // the text of messages 20026 and 20027
  // The tag of the member whose keyword is the text, 0 for none: the first
  // member of that keyword, as a search of the members in order finds it.
  uint8_t (*tagOf)(std::string_view keyword) = nullptr;
};

struct IfcSelectBox {
  uint8_t tag = 0;
  uint8_t share = 0;
  union Value {
    IfcInstance* ref;
    int32_t word;
    double real;
    IfcNumber number;
    char* text;
    alignas(IfcAnyAggr) unsigned char aggregate[sizeof(IfcAnyAggr)];
    Value() : aggregate{} {}
  } value;

  IfcComplexNumber& Complex() { return *reinterpret_cast<IfcComplexNumber*>(value.aggregate); }
  const IfcComplexNumber& Complex() const { return *reinterpret_cast<const IfcComplexNumber*>(value.aggregate); }
  IfcCompoundPlaneAngleMeasure& Compound() {
    return *reinterpret_cast<IfcCompoundPlaneAngleMeasure*>(value.aggregate);
  }
  const IfcCompoundPlaneAngleMeasure& Compound() const {
    return *reinterpret_cast<const IfcCompoundPlaneAngleMeasure*>(value.aggregate);
  }
};

// The tag of the member whose keyword (upper case, as written in files) is
// the text; 0 when no member has it.
uint8_t SelectTagOf(const IfcSelectType& type, std::string_view keyword);
// The storage of a tag, or null for tag 0 and tags outside the select.
const IfcSelectMember* SelectMember(const IfcSelectType& type, uint8_t tag);

// A new box with share count 0 whose member value is the unset value of
// the tag's storage; null for a tag that the select does not have (tag 0
// without entity members, or past its members), which no box may hold.
IfcSelectBox* NewSelectBox(const IfcSelectType& type, uint8_t tag);
// The tag names a member of the select, or tag 0 an entity of it.
bool SelectHasTag(const IfcSelectType& type, uint8_t tag);
// Builds `to` as a copy of `from` with share count 0: texts and aggregate
// lists are shared, other values copied; a tag outside the select copies
// nothing but the tag.
void CopySelectBox(const IfcSelectBox& from, IfcSelectBox& to, const IfcSelectType& type);
// Releases what a box owns (its text or aggregate list), not the box.
void ReleaseSelectOwned(IfcSelectBox& box, const IfcSelectType& type);
// A new holder's box: the same one with the count raised, or a copy when
// the count is 255.
IfcSelectBox* ShareSelect(IfcSelectBox* box, const IfcSelectType& type);
// Drops the holder's share; the last one releases and frees the box. The
// pointer becomes null.
void ReleaseSharedSelect(IfcSelectBox*& box, const IfcSelectType& type);

// A box of tag 0 holding the instance; null for a null instance and for a
// select without entity members.
IfcSelectBox* NewReferenceBox(IfcInstance* instance, const IfcSelectType& type);
// A box of the member tag holding a copy (a share, for texts and aggregate
// lists) of the value, which is of the given storage; null when the select
// has no such tag or the member is stored otherwise.
IfcSelectBox* NewMemberBox(const IfcSelectType& type, uint8_t tag, IfcSelectStorage storage, const void* value);

// Writes "$" for a box whose tag the select does not have, so that the
// record keeps its parameter.
void WriteSelect(const IfcSelectBox* box, IfcWriteFileBase& writer, const IfcSelectType& type);
// Whether WriteSelect writes the value as "$": no box, a tag of no member,
// or a reference to an instance the file does not hold.
bool SelectWrittenUnset(const IfcSelectBox* box, const IfcSelectType& type);
// Stores a new box for a parameter that names a member; reports anything
// else and leaves the field as it was.
void ReadSelect(IfcSelectBox*& field, const StepParam* param, IfcReadFileBase& reader, const IfcSelectType& type);
int CompareSelects(const IfcSelectBox* a, const IfcSelectBox* b, const IfcSelectType& type);
size_t SelectMemorySize(const IfcSelectBox* box, const IfcSelectType& type);
// One tag byte (255 when null), then the member's value. A tag byte that
// the select does not have fails the read and leaves the field as it was.
[[nodiscard]] bool SwapOutSelect(const IfcSelectBox* box, IfcSwapStream& stream, const IfcSelectType& type);
[[nodiscard]] bool SwapInSelect(IfcSelectBox*& field, IfcSwapStream& stream, const IfcSelectType& type);
bool ValidateSelect(const IfcSelectBox* box, const IfcAttributeContext& context, const IfcSelectType& type);

// The fixed sizes of three defined types, each checked with a bound of its
// own in force: IfcComplexNumber has exactly 2 elements,
// IfcCompoundPlaneAngleMeasure 3, IfcGloballyUniqueId exactly 22 characters.
bool CheckBoundsList2(const IfcAnyAggr& aggregate, const IfcAttributeContext& context);
bool CheckBoundsList3(const IfcAnyAggr& aggregate, const IfcAttributeContext& context);
bool CheckFixedString22(const IfcString& text, const IfcAttributeContext& context);

// A select type class names its description: `static const IfcSelectType& Type();`.
template <class S>
concept IfcSelectKind = requires {
  { S::Type() } -> std::same_as<const IfcSelectType&>;
};

// The value of a select type: owns one share of its box. Each select type
// S derives from IfcSelectHolder<S>, naming its description and offering one
// constructor per member type, which passes the member's tag.
template <class S>
class IfcSelectHolder {
 public:
  IfcSelectHolder() = default;
  // An instance of an entity member (tag 0); unset for a null handle and
  // for a select without entity members.
  explicit IfcSelectHolder(const IfcHandle& handle) : box_(NewReferenceBox(handle.instance, S::Type())) {}
  IfcSelectHolder(const IfcSelectHolder& o) : box_(ShareSelect(o.box_, S::Type())) {}
  IfcSelectHolder(IfcSelectHolder&& o) noexcept : box_(o.box_) { o.box_ = nullptr; }
  IfcSelectHolder& operator=(const IfcSelectHolder& o) {
    if (box_ != o.box_) {
      IfcSelectBox* shared = ShareSelect(o.box_, S::Type());
      ReleaseSharedSelect(box_, S::Type());
      box_ = shared;
    }
    return *this;
  }
  IfcSelectHolder& operator=(IfcSelectHolder&& o) noexcept {
    if (this != &o) {
      ReleaseSharedSelect(box_, S::Type());
      box_ = o.box_;
      o.box_ = nullptr;
    }
    return *this;
  }
  ~IfcSelectHolder() { ReleaseSharedSelect(box_, S::Type()); }

  bool IsSet() const { return box_ != nullptr; }
  IfcSelectBox* Box() const { return box_; }
  // The tag of a set value; 255 when unset.
  uint8_t Tag() const { return box_ ? box_->tag : 255; }
  // The instance of tag 0, else null.
  IfcInstance* Instance() const { return box_ && box_->tag == 0 ? box_->value.ref : nullptr; }
  // Takes over a box made for this holder (share count already counted).
  // A box under a tag this select does not have is refused and stays the
  // caller's, and the value stays as it was.
  [[nodiscard]] bool Adopt(IfcSelectBox* box) {
    if (box && !SelectHasTag(S::Type(), box->tag)) return false;
    ReleaseSharedSelect(box_, S::Type());
    box_ = box;
    return true;
  }
  void Reset() { ReleaseSharedSelect(box_, S::Type()); }

  void WriteStep(IfcWriteFileBase& writer) const { WriteSelect(box_, writer, S::Type()); }
  void ReadStep(const StepParam* param, IfcReadFileBase& reader) { ReadSelect(box_, param, reader, S::Type()); }
  static int Compare(const IfcSelectHolder& a, const IfcSelectHolder& b) {
    return CompareSelects(a.box_, b.box_, S::Type());
  }
  int Compare(const IfcSelectHolder& other) const { return CompareSelects(box_, other.box_, S::Type()); }
  size_t MemorySize() const { return SelectMemorySize(box_, S::Type()); }
  [[nodiscard]] bool SwapOut(IfcSwapStream& s) const { return SwapOutSelect(box_, s, S::Type()); }
  [[nodiscard]] bool SwapIn(IfcSwapStream& s) { return SwapInSelect(box_, s, S::Type()); }
  bool Validate(const IfcAttributeContext& c) const { return ValidateSelect(box_, c, S::Type()); }

 protected:
  // A member value under its tag; unset when the select has no such member
  // or the member is of another kind.
  IfcSelectHolder(uint8_t tag, const IfcReal& v) : box_(NewMemberBox(S::Type(), tag, IfcSelectStorage::Real, &v)) {}
  IfcSelectHolder(uint8_t tag, const IfcInt& v) : box_(NewMemberBox(S::Type(), tag, IfcSelectStorage::Integer, &v)) {}
  IfcSelectHolder(uint8_t tag, const IfcNumber& v) : box_(NewMemberBox(S::Type(), tag, IfcSelectStorage::Number, &v)) {}
  IfcSelectHolder(uint8_t tag, const IfcBool& v) : box_(NewMemberBox(S::Type(), tag, IfcSelectStorage::Boolean, &v)) {}
  IfcSelectHolder(uint8_t tag, const IfcLogic& v) : box_(NewMemberBox(S::Type(), tag, IfcSelectStorage::Logical, &v)) {}
  IfcSelectHolder(uint8_t tag, const IfcString& v) : box_(NewMemberBox(S::Type(), tag, IfcSelectStorage::Text, &v)) {}
  IfcSelectHolder(uint8_t tag, const IfcComplexNumber& v)
      : box_(NewMemberBox(S::Type(), tag, IfcSelectStorage::ComplexNumber, &v)) {}
  IfcSelectHolder(uint8_t tag, const IfcCompoundPlaneAngleMeasure& v)
      : box_(NewMemberBox(S::Type(), tag, IfcSelectStorage::CompoundPlaneAngle, &v)) {}
  template <class E>
  IfcSelectHolder(uint8_t tag, const IfcEnumeration<E>& v) {
    const int32_t word = v.Value();
    box_ = NewMemberBox(S::Type(), tag, IfcSelectStorage::Enumeration, &word);
  }

  bool HasTag(uint8_t tag) const { return box_ && box_->tag == tag; }
  // The member value under a tag, or the unset value of its kind when the
  // value holds another tag or none. Texts come back with a share.
  double RealOf(uint8_t tag) const { return HasTag(tag) ? box_->value.real : IfcReal::kUnset; }
  int32_t WordOf(uint8_t tag, int32_t unset) const { return HasTag(tag) ? box_->value.word : unset; }
  IfcNumber NumberOf(uint8_t tag) const { return HasTag(tag) ? box_->value.number : IfcNumber(); }
  IfcString TextOf(uint8_t tag) const {
    IfcString text;
    if (HasTag(tag)) text.Adopt(ShareCountedString(box_->value.text));
    return text;
  }
  IfcComplexNumber ComplexOf(uint8_t tag) const { return HasTag(tag) ? box_->Complex() : IfcComplexNumber(); }
  IfcCompoundPlaneAngleMeasure CompoundOf(uint8_t tag) const {
    return HasTag(tag) ? box_->Compound() : IfcCompoundPlaneAngleMeasure();
  }

 private:
  IfcSelectBox* box_ = nullptr;
};

// Aggregates of a select type hold one box pointer per node.
template <IfcSelectKind S>
struct IfcAggrElement<S> {
  using Value = IfcSelectBox*;
  static Value Share(const Value& v) { return ShareSelect(v, S::Type()); }
  static void Release(Value& v) { ReleaseSharedSelect(v, S::Type()); }
  static void Write(const Value& v, IfcWriteFileBase& w) { WriteSelect(v, w, S::Type()); }
  static void Read(Value& v, const StepParam* p, IfcReadFileBase& r) { ReadSelect(v, p, r, S::Type()); }
  static bool IsUnset(const Value& v) { return v == nullptr; }
  static bool WrittenUnset(const Value& v) { return SelectWrittenUnset(v, S::Type()); }
  static bool Validate(const Value& v, const IfcAttributeContext& c) {
    return !c.descriptor || ValidateSelect(v, c, S::Type());
  }
  static int Compare(const Value& a, const Value& b) { return CompareSelects(a, b, S::Type()); }
  static size_t OwnedSize(const Value& v) { return SelectMemorySize(v, S::Type()); }
  static bool Save(const Value& v, IfcSwapStream& s) { return SwapOutSelect(v, s, S::Type()); }
  static bool Load(Value& v, IfcSwapStream& s) { return SwapInSelect(v, s, S::Type()); }
};

}  // namespace ifc
