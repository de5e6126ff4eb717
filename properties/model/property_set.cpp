#include "properties/model/property_set.h"

#include <new>

#include "properties/attributes/attribute_set_factory.h"
#include "properties/attributes/attribute_vocabulary.h"
#include "properties/model/property_set_definitions.h"

namespace {

// Streams from this version on hold the set's attribute set, from the
// current one on also its definition mode; versions 7 and 8 hold the
// GlobalId and the Name, older ones the Name alone.
constexpr int32_t kAttributeRecordVersion = 9;
constexpr int32_t kDefinitionModeVersion = 11;
constexpr int32_t kGlobalIdVersion = 7;

void SetText(CXAttributeSet& set, int32_t id, const char* text) {
  CXAttribute* attribute = set.OwnAttribute(id);
  if (!attribute) return;
  attribute->text.Assign(text);
  attribute->hasValue = true;
}

CXString TextOf(const CXAttributeSet& set, int32_t id) {
  const CXAttribute* attribute = set.FindAttribute(id);
  return attribute ? attribute->text : CXString("");
}

}  // namespace

CXPropertySet::CXPropertySet(const CXString& name) { Build(name.GetText()); }

CXPropertySet::CXPropertySet(const char* name) { Build(name); }

void CXPropertySet::Build(const char* name) {
  GetAttributeSetFactory()->BuildPropertySetAttributes(*this);
  SetName(name);
}

CXPropertySet::~CXPropertySet() { Clear(); }

void CXPropertySet::AddProperty(CXProperty* property) {
  if (!property) return;
  try {
    Properties.emplace_back(property);
  } catch (const std::bad_alloc&) {
    delete property;
  }
}

CXProperty* CXPropertySet::FindProperty(const CXString& name) const {
  for (const std::unique_ptr<CXProperty>& property : Properties) {
    if (property->Tag() == CXPropertyComplex::kTag) {
      if (CXProperty* found = static_cast<const CXPropertyComplex&>(*property).FindChild(name))
        return found;
    } else if (property->HasName(name)) {
      return property.get();
    }
  }
  return nullptr;
}

void CXPropertySet::Clear() {
  Properties.clear();
  FromDefinition = false;
  DefinitionMode = 0;
}

CXString CXPropertySet::GetName() const { return TextOf(Attributes, attribute_id::NAME); }

CXString CXPropertySet::GetGlobalId() const { return TextOf(Attributes, attribute_id::GLOBALID); }

void CXPropertySet::SetName(const char* name) { SetText(Attributes, attribute_id::NAME, name); }

void CXPropertySet::SetGlobalId(const char* globalId) {
  SetText(Attributes, attribute_id::GLOBALID, globalId);
}

CXProperty* CXPropertySet::PropertyAt(int32_t i) const {
  return i >= 0 && i < PropertyCount() ? Properties[size_t(i)].get() : nullptr;
}

void CXPropertySet::Write(CXStream& stream) const {
  Attributes.Write(stream);
  stream.WriteInt(DefinitionMode);
  const int32_t countAt = stream.GetWritePosition();
  stream.WriteInt(0);
  int32_t count = 0;
  for (const std::unique_ptr<CXProperty>& property : Properties) {
    if (FromDefinition && !property->IsSet()) continue;
    stream.WriteInt(property->Tag());
    property->Write(stream);
    ++count;
  }
  const int32_t end = stream.GetWritePosition();
  stream.SetWritePosition(countAt);
  stream.WriteInt(count);
  stream.SetWritePosition(end);
}

bool CXPropertySet::Read(CXStream& stream, CXPropertySetFactory& factory) {
  Clear();
  const int32_t version = stream.GetVersion();
  if (version >= kAttributeRecordVersion) {
    if (!Attributes.ReadValues(stream, CXAttributeSet::StoredValue::kPresent)) return false;
    if (version >= kDefinitionModeVersion) {
      if (stream.Remaining() < 4) return false;
      stream.ReadInt(DefinitionMode);
    }
  } else {
    if (version >= kGlobalIdVersion) {
      CXString globalId;
      if (!globalId.Read(stream)) return false;
      SetGlobalId(globalId.GetText());
    }
    CXString name;
    if (!name.Read(stream)) return false;
    SetName(name.GetText());
  }
  if (stream.Remaining() < 4) return false;
  int32_t count = 0;
  stream.ReadInt(count);
  if (count < 0) return false;
  if (DefinitionMode == -1) {
    factory.CreatePropertySet(GetName(), this);
  } else {
    FromDefinition = false;
  }
  // Every entry takes at least its tag, so the loop ends with the bytes
  // whatever the count says.
  for (int32_t i = 0; i < count; ++i) {
    if (stream.Remaining() < 4) return false;
    int32_t tag = 0;
    stream.ReadInt(tag);
    if (tag == CXProperty::kTag) break;
    std::unique_ptr<CXProperty> property(CXProperty::CreateByTag(tag));
    if (!property || !property->Read(stream)) return false;
    if (CXProperty* present = FindProperty(property->GetName())) {
      present->Assign(*property);
    } else {
      AddProperty(property.release());
    }
  }
  ShareLeaves();
  return true;
}

namespace {

void ShareLeavesOf(CXProperty& property) {
  property.Attributes.ShareLeaves(attribute_id::kPropertySharedTexts);
  if (auto* complex = dynamic_cast<CXPropertyComplex*>(&property)) {
    for (int32_t i = 0; i < complex->ChildCount(); ++i) {
      if (CXProperty* member = complex->ChildAt(i)) ShareLeavesOf(*member);
    }
  }
}

}  // namespace

void CXPropertySet::ShareLeaves() {
  Attributes.ShareLeaves(attribute_id::kPropertySharedTexts);
  for (const std::unique_ptr<CXProperty>& property : Properties) {
    if (property) ShareLeavesOf(*property);
  }
}
