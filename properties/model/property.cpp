/*
 * Holds the kinds of property with their values, their stored form and the copying of values from
 * one property to another. Each kind's Read and Write handle the common part through CXProperty
 * first and their own fields after it, so the two must keep the same order. A complex property
 * writes each child's tag ahead of the child; on reading, CreateByTag turns that tag into an
 * object, which then reads its own record. This repeats for complex children at every level.
 */
#include "properties/model/property.h"

#include <new>

#include "properties/attributes/attribute_set_factory.h"
#include "properties/attributes/attribute_vocabulary.h"
#include "properties/model/property_viewers.h"

namespace {

// Bits of the one byte that ends the common part: an optional, read-only property stores 1 + 2 =
// 3.
enum : uint8_t { kFlagOptional = 1, kFlagReadOnly = 2, kFlagReserved = 4 };
enum : uint8_t { kFlagHasValue = 1 };

// Streams from this version on hold a property's attribute set; before it,
// its Name alone.
constexpr int32_t kAttributeRecordVersion = 9;

// The least bytes of one entry of a list of properties: its tag, a Name
// text's count (the oldest layout) and the flags byte.
constexpr int32_t kLeastEntryBytes = 4 + 4 + 1;

// Only the lowest bit counts. At the end of the stream the value keeps what it had.
bool ReadFlag(CXStream& stream, bool& value) {
  if (stream.Remaining() < 1) return false;
  uint8_t flags = 0;
  stream.ReadByte(flags);
  value = (flags & kFlagHasValue) != 0;
  return true;
}

void WriteFlag(CXStream& stream, bool value) { stream.WriteByte(value ? kFlagHasValue : 0); }

template <class Kind>
const Kind* SameKind(const CXProperty& source) {
  // Null when the source is of another kind, which the Assign methods answer with false.
  return dynamic_cast<const Kind*>(&source);
}

// Stops at the first text that fails; the texts before it keep what was read.
bool ReadTexts(CXStream& stream, std::initializer_list<CXString*> texts) {
  for (CXString* text : texts) {
    if (!text->Read(stream)) return false;
  }
  return true;
}

}  // namespace

// While this runs the derived part does not exist yet, so a virtual call such as Tag on this
// object answers for CXProperty.
CXProperty::CXProperty() { GetAttributeSetFactory()->BuildPropertyAttributes(*this); }

CXProperty::~CXProperty() = default;

// A shared property is left alone when a pointer to it goes; only an unshared one is deleted.
void CXPropertyDelete::operator()(CXProperty* property) const {
  if (property && !property->IsShared()) delete property;
}

bool CXProperty::Read(CXStream& stream) {
  // A version 8 stream has a single name text here, a version 9 stream the attribute values. Write
  // knows only the newer layout, so what it writes must be read back as version 9 or later.
  if (stream.GetVersion() >= kAttributeRecordVersion) {
    if (!Attributes.ReadValues(stream, CXAttributeSet::StoredValue::kPresent)) return false;
  } else {
    CXString name;
    if (!name.Read(stream)) return false;
    SetName(name);
  }
  if (stream.Remaining() < 1) return false;
  uint8_t flags = 0;
  stream.ReadByte(flags);
  Optional = (flags & kFlagOptional) != 0;
  ReadOnly = (flags & kFlagReadOnly) != 0;
  Reserved = (flags & kFlagReserved) != 0;
  return true;
}

int32_t CXProperty::Tag() const { return kTag; }

void CXProperty::Write(CXStream& stream) const {
  Attributes.Write(stream);
  stream.WriteByte(uint8_t((Optional ? kFlagOptional : 0) | (ReadOnly ? kFlagReadOnly : 0) |
                           (Reserved ? kFlagReserved : 0)));
}

// The caller owns the result, which is null for an unknown tag or when memory runs out. A new kind
// needs a case here, or its stored records cannot be read.
CXProperty* CXProperty::CreateByTag(int32_t tag) {
  switch (tag) {
    case CXPropertySingleValue::kTag:
      return new (std::nothrow) CXPropertySingleValue;
    case CXPropertyEnumValue::kTag:
      return new (std::nothrow) CXPropertyEnumValue;
    case CXPropertyBoundedValue::kTag:
      return new (std::nothrow) CXPropertyBoundedValue;
    case CXPropertyReferenceValue::kTag:
      return new (std::nothrow) CXPropertyReferenceValue;
    case CXPropertyTableValue::kTag:
      return new (std::nothrow) CXPropertyTableValue;
    case CXPropertyComplex::kTag: {
      auto* complex = new (std::nothrow) CXPropertyComplex;
      // Adds to what the base constructor built, now that the object is complete.
      if (complex) GetAttributeSetFactory()->BuildComplexPropertyAttributes(*complex);
      return complex;
    }
    default:
      return nullptr;
  }
}

CXString CXProperty::GetName() const {
  const CXAttribute* name = Attributes.FindAttribute(attribute_id::NAME);
  return name ? name->text : CXString("");
}

bool CXProperty::HasName(const CXString& name) const {
  const CXAttribute* attribute = Attributes.FindAttribute(attribute_id::NAME);
  // A name without a buffer matches nothing, while an empty text with a buffer matches a property
  // that has no name attribute.
  return name.HasBuffer() && name.EqualsText(attribute ? attribute->text.GetText() : "");
}

void CXProperty::SetName(const CXString& name) { SetName(name.GetText()); }

void CXProperty::SetName(const char* name) {
  CXAttribute* attribute = Attributes.OwnAttribute(attribute_id::NAME);
  // Without a name attribute the call has no effect, and GetName goes on giving the empty text.
  if (!attribute) return;
  attribute->text.Assign(name);
  attribute->hasValue = true;
}

CXPropertySimple::~CXPropertySimple() = default;

// ---------------------------------------------------------------- single value

CXPropertySingleValue::~CXPropertySingleValue() = default;

bool CXPropertySingleValue::Read(CXStream& stream) {
  return CXProperty::Read(stream) && ReadTexts(stream, {&Value}) && DataType.Read(stream) &&
         ReadFlag(stream, HasValue);
}

CXPropertyViewer* CXPropertySingleValue::CreateViewer(int16_t dialog) {
  return new (std::nothrow) CXPropertyViewer_SingleValue(this, dialog);
}

// A property that is not optional counts as set whatever HasValue says; only an optional one
// depends on the flag.
bool CXPropertySingleValue::IsSet() const { return Optional ? HasValue : true; }

bool CXPropertySingleValue::Assign(const CXProperty& source) {
  const auto* from = SameKind<CXPropertySingleValue>(source);
  if (!from) return false;
  // An unset source leaves the value here as it was, yet the answer is true: it tells that the
  // kinds match, not that something was copied. Name and flags are not taken over.
  if (from->IsSet()) {
    Value = from->Value;
    DataType = from->DataType;
    HasValue = true;
  }
  return true;
}

int32_t CXPropertySingleValue::Tag() const { return kTag; }

void CXPropertySingleValue::Write(CXStream& stream) const {
  CXProperty::Write(stream);
  Value.Write(stream);
  DataType.Write(stream);
  WriteFlag(stream, HasValue);
}

const char* CXPropertySingleValue::ChoiceList() const {
  // The choices are separated by bars; every other data type, even one differing only in case,
  // gets an empty list.
  return DataType.EqualsText("IfcLogical") ? "UNKNOWN|FALSE|TRUE" : "";
}

// ---------------------------------------------------------------- enumerated value

CXPropertyEnumValue::~CXPropertyEnumValue() = default;

bool CXPropertyEnumValue::Read(CXStream& stream) {
  if (!CXProperty::Read(stream) || !EnumerationName.Read(stream) || stream.Remaining() < 4)
    return false;
  // The count is checked before the loop so that a damaged one fails at once: with 40 bytes left,
  // 5 pairs are accepted and 6 are not.
  int32_t n = 0;
  stream.ReadInt(n);
  // Each pair holds two text counts at least.
  if (n < 0 || n > stream.Remaining() / 8) return false;
  // Values of an earlier use go. A read that fails midway leaves the pairs read up to then.
  Values.clear();
  for (int32_t i = 0; i < n; ++i) {
    CXValuePair pair;
    if (!ReadTexts(stream, {&pair.value, &pair.dataType})) return false;
    Values.push_back(pair);
  }
  return ReadFlag(stream, HasValue);
}

CXPropertyViewer* CXPropertyEnumValue::CreateViewer(int16_t dialog) {
  return new (std::nothrow) CXPropertyViewer_EnumValue(this, dialog);
}

bool CXPropertyEnumValue::IsSet() const { return Optional ? HasValue : true; }

bool CXPropertyEnumValue::Assign(const CXProperty& source) {
  const auto* from = SameKind<CXPropertyEnumValue>(source);
  if (!from) return false;
  if (from->IsSet()) {
    // The list is replaced as a whole, not merged; the enumeration's name stays this property's
    // own.
    Values = from->Values;
    HasValue = true;
  }
  return true;
}

int32_t CXPropertyEnumValue::Tag() const { return kTag; }

void CXPropertyEnumValue::Write(CXStream& stream) const {
  CXProperty::Write(stream);
  EnumerationName.Write(stream);
  stream.WriteInt(int32_t(Values.size()));
  for (const CXValuePair& pair : Values) {
    pair.value.Write(stream);
    pair.dataType.Write(stream);
  }
  WriteFlag(stream, HasValue);
}

void CXPropertyEnumValue::AddValue(const CXValuePair& pair) {
  // Value and data type must both agree for a duplicate, so the same text with another type is
  // added as a further entry.
  for (const CXValuePair& present : Values) {
    if (present.value.Equals(pair.value) && present.dataType.Equals(pair.dataType)) return;
  }
  Values.push_back(pair);
  HasValue = true;
}

// ---------------------------------------------------------------- bounded value

CXPropertyBoundedValue::~CXPropertyBoundedValue() = default;

bool CXPropertyBoundedValue::Read(CXStream& stream) {
  // Neither flag is in the stored record, so both start again from false, even when the read then
  // fails.
  UpperSet = false;
  LowerSet = false;
  return CXProperty::Read(stream) &&
         ReadTexts(stream, {&LowerValue, &LowerType, &UpperValue, &UpperType}) &&
         ReadFlag(stream, HasValue);
}

CXPropertyViewer* CXPropertyBoundedValue::CreateViewer(int16_t dialog) {
  return new (std::nothrow) CXPropertyViewer_BoundedValue(this, dialog);
}

bool CXPropertyBoundedValue::IsSet() const { return Optional ? HasValue : true; }

bool CXPropertyBoundedValue::Assign(const CXProperty& source) {
  const auto* from = SameKind<CXPropertyBoundedValue>(source);
  if (!from) return false;
  if (from->IsSet()) {
    LowerValue = from->LowerValue;
    LowerType = from->LowerType;
    UpperValue = from->UpperValue;
    UpperType = from->UpperType;
    HasValue = true;
  }
  return true;
}

int32_t CXPropertyBoundedValue::Tag() const { return kTag; }

void CXPropertyBoundedValue::Write(CXStream& stream) const {
  CXProperty::Write(stream);
  LowerValue.Write(stream);
  LowerType.Write(stream);
  UpperValue.Write(stream);
  UpperType.Write(stream);
  WriteFlag(stream, HasValue);
}

// ---------------------------------------------------------------- reference and table values

CXPropertyFlagOnly::~CXPropertyFlagOnly() = default;

// The record is the common part and one flag byte; the reference or table itself is not stored.
bool CXPropertyFlagOnly::Read(CXStream& stream) { return CXProperty::Read(stream) && ReadFlag(stream, HasValue); }

bool CXPropertyFlagOnly::IsSet() const { return Optional ? HasValue : true; }

void CXPropertyFlagOnly::Write(CXStream& stream) const {
  CXProperty::Write(stream);
  WriteFlag(stream, HasValue);
}

CXPropertyReferenceValue::~CXPropertyReferenceValue() = default;

CXPropertyViewer* CXPropertyReferenceValue::CreateViewer(int16_t dialog) {
  return new (std::nothrow) CXPropertyViewer_ReferenceValue(this, dialog);
}

// Nothing of a reference value is kept to take over.
bool CXPropertyReferenceValue::Assign(const CXProperty& source) {
  return SameKind<CXPropertyReferenceValue>(source) != nullptr;
}

int32_t CXPropertyReferenceValue::Tag() const { return kTag; }

CXPropertyTableValue::~CXPropertyTableValue() = default;

CXPropertyViewer* CXPropertyTableValue::CreateViewer(int16_t dialog) {
  return new (std::nothrow) CXPropertyViewer_TableValue(this, dialog);
}

// As for a reference value, only the kinds are compared and HasValue stays unchanged.
bool CXPropertyTableValue::Assign(const CXProperty& source) { return SameKind<CXPropertyTableValue>(source) != nullptr; }

int32_t CXPropertyTableValue::Tag() const { return kTag; }

// ---------------------------------------------------------------- complex property

CXPropertyComplex::~CXPropertyComplex() = default;

bool CXPropertyComplex::Read(CXStream& stream) {
  if (!CXProperty::Read(stream) || stream.Remaining() < 4) return false;
  int32_t n = 0;
  stream.ReadInt(n);
  // An entry takes at least 9 bytes, so with 45 bytes left a count of 5 passes and 6 fails before
  // anything is created.
  if (n < 0 || n > stream.Remaining() / kLeastEntryBytes) return false;
  // Children are added behind those already present, so the read expects a fresh object such as
  // CreateByTag gives.
  for (int32_t i = 0; i < n; ++i) {
    if (stream.Remaining() < 4) return false;
    int32_t tag = 0;
    stream.ReadInt(tag);
    std::unique_ptr<CXProperty> child(CreateByTag(tag));
    // A record's length is not stored, so an unknown tag cannot be skipped and ends the whole
    // read. The unfinished child is deleted by its pointer, while children added before it remain.
    if (!child || !child->Read(stream)) return false;
    AddChild(child.release());
  }
  return true;
}

// There is no row for the complex property itself; the dialog panel lists its children through
// FillComplexProperty.
CXPropertyViewer* CXPropertyComplex::CreateViewer(int16_t) { return nullptr; }

// Optional and HasValue play no part here: one set child at any depth is enough, and without
// children the answer is false.
bool CXPropertyComplex::IsSet() const {
  for (const CXPropertyPtr& child : Children) {
    if (child->IsSet()) return true;
  }
  return false;
}

// A complex child of the source is matched into this property as a whole,
// so that its children find their counterparts wherever they sit here.
bool CXPropertyComplex::Assign(const CXProperty& source) {
  const auto* from = SameKind<CXPropertyComplex>(source);
  if (!from) return false;
  // If the source holds a complex child B with a property X, X here receives the value even when
  // it sits directly in this property or under another complex child. Source children without a
  // counterpart are skipped, as are those whose counterpart is of another kind, and the answer is
  // still true.
  for (const CXPropertyPtr& child : from->Children) {
    if (child->Tag() == kTag) {
      Assign(*child);
    } else if (CXProperty* match = FindChild(child->GetName())) {
      match->Assign(*child);
    }
  }
  return true;
}

int32_t CXPropertyComplex::Tag() const { return kTag; }

void CXPropertyComplex::Write(CXStream& stream) const {
  CXProperty::Write(stream);
  stream.WriteInt(ChildCount());
  for (const CXPropertyPtr& child : Children) {
    // The tag goes first because Read needs it to create the child before the child can read its
    // record.
    stream.WriteInt(child->Tag());
    child->Write(stream);
  }
}

// Takes ownership in every case: when the list cannot grow, the child is deleted and the caller is
// not told, so the pointer must not be used afterwards on the assumption that it was added.
void CXPropertyComplex::AddChild(CXProperty* child) {
  if (!child) return;
  try {
    Children.emplace_back(child);
  } catch (const std::bad_alloc&) {
    delete child;
  }
}

CXProperty* CXPropertyComplex::ChildAt(int32_t i) const {
  return i >= 0 && i < ChildCount() ? Children[size_t(i)].get() : nullptr;
}

// Searches depth first in stored order, and the first match wins. A complex child is searched but
// its own name is never compared, so the result is never a complex property; the tag test is also
// what makes the static cast valid.
CXProperty* CXPropertyComplex::FindChild(const CXString& name) const {
  for (const CXPropertyPtr& child : Children) {
    if (child->Tag() == kTag) {
      if (CXProperty* found = static_cast<const CXPropertyComplex&>(*child).FindChild(name))
        return found;
    } else if (child->HasName(name)) {
      return child.get();
    }
  }
  return nullptr;
}
