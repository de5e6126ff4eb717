#include "properties/model/property_set.h"

#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>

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

// A text a copy made by assignment holds as it is: no buffer, or one of
// its own size, with the growth step every text starts with.
bool IsAssignedText(const CXString& text) {
  const int32_t n = text.GetLength();
  return text.GetGrowStep() == CXString().GetGrowStep() &&
         (text.GetCapacity() == 0 || text.GetCapacity() == n + 1 || (n == 0 && text.GetCapacity() <= 1));
}

bool SameText(const CXString& a, const CXString& b) {
  return a.GetCapacity() == b.GetCapacity() && a.GetLength() == b.GetLength() &&
         a.GetGrowStep() == b.GetGrowStep() &&
         (a.GetLength() == 0 || std::memcmp(a.GetText(), b.GetText(), size_t(a.GetLength())) == 0);
}

bool SameFields(const CXAttribute& a, const CXAttribute& b) {
  return a.Tag() == b.Tag() && a.id == b.id && a.kind == b.kind && a.hasValue == b.hasValue &&
         a.optional == b.optional && a.fixed == b.fixed && SameText(a.text, b.text);
}

// Everything a reader of the two single values can tell apart.
bool SameSingle(const CXPropertySingleValue& a, const CXPropertySingleValue& b) {
  if (a.Optional != b.Optional || a.ReadOnly != b.ReadOnly || a.Reserved != b.Reserved ||
      a.HasValue != b.HasValue || &a.DataType.Text() != &b.DataType.Text() || !SameText(a.Value, b.Value) ||
      !SameFields(a.Attributes, b.Attributes) || a.Attributes.Count() != b.Attributes.Count())
    return false;
  for (int32_t i = 0; i < a.Attributes.Count(); ++i) {
    const CXAttribute* x = a.Attributes.ChildAt(i);
    const CXAttribute* y = b.Attributes.ChildAt(i);
    if (x->Tag() != CXAttribute::kTag || !SameFields(*x, *y)) return false;
  }
  return true;
}

// Whether a copy made by CopyOf may hold what the single value holds: its
// attributes plain leaves with assigned texts.
bool MayShare(const CXPropertySingleValue& single) {
  if (!IsAssignedText(single.Value) || !IsAssignedText(single.Attributes.text)) return false;
  for (int32_t i = 0; i < single.Attributes.Count(); ++i) {
    const CXAttribute* leaf = single.Attributes.ChildAt(i);
    if (leaf->Tag() != CXAttribute::kTag || !IsAssignedText(leaf->text)) return false;
  }
  return true;
}

void AssignText(const CXString& from, CXString& into) {
  if (from.HasBuffer()) into.Assign(from.GetText());
}

void CopyFields(const CXAttribute& from, CXAttribute& into) {
  into.id = from.id;
  into.kind = from.kind;
  AssignText(from.text, into.text);
  into.hasValue = from.hasValue;
  into.optional = from.optional;
  into.fixed = from.fixed;
}

// A new single value of the other's fields, made by assignments; null when
// memory runs out or the new one's attributes are not laid out as the
// other's.
CXPropertySingleValue* CopyOf(const CXPropertySingleValue& from) {
  std::unique_ptr<CXPropertySingleValue> copy(new (std::nothrow) CXPropertySingleValue);
  if (!copy || copy->Attributes.Count() != from.Attributes.Count()) return nullptr;
  copy->Optional = from.Optional;
  copy->ReadOnly = from.ReadOnly;
  copy->Reserved = from.Reserved;
  copy->HasValue = from.HasValue;
  if (from.DataType.HasBuffer()) copy->DataType = from.DataType;
  AssignText(from.Value, copy->Value);
  CopyFields(from.Attributes, copy->Attributes);
  for (int32_t i = 0; i < from.Attributes.Count(); ++i) {
    CXAttribute* own = copy->Attributes.OwnChildAt(i);
    if (!own || own->Tag() != CXAttribute::kTag) return nullptr;
    CopyFields(*from.Attributes.ChildAt(i), *own);
  }
  copy->Attributes.ShareLeaves(attribute_id::kPropertySharedTexts);
  return copy.release();
}

// The key of what SameSingle compares, but the attribute leaves by their
// fields: equal keys, equal single values.
void AppendBytes(std::string& key, const void* bytes, size_t n) { key.append(static_cast<const char*>(bytes), n); }

void AppendText(std::string& key, const CXString& text) {
  const int32_t head[2] = {text.GetCapacity(), text.GetLength()};
  AppendBytes(key, head, sizeof(head));
  if (text.GetLength() > 0) AppendBytes(key, text.GetText(), size_t(text.GetLength()));
}

void AppendFields(std::string& key, const CXAttribute& attribute) {
  const int32_t head[3] = {attribute.Tag(), attribute.id, attribute.kind};
  AppendBytes(key, head, sizeof(head));
  key.push_back(char((attribute.hasValue ? 1 : 0) | (attribute.optional ? 2 : 0) | (attribute.fixed ? 4 : 0)));
  AppendText(key, attribute.text);
}

std::string KeyOf(const CXPropertySingleValue& single) {
  std::string key;
  key.push_back(char((single.Optional ? 1 : 0) | (single.ReadOnly ? 2 : 0) | (single.Reserved ? 4 : 0) |
                     (single.HasValue ? 8 : 0)));
  const CXString* dataType = &single.DataType.Text();
  AppendBytes(key, &dataType, sizeof(dataType));
  AppendText(key, single.Value);
  AppendFields(key, single.Attributes);
  for (int32_t i = 0; i < single.Attributes.Count(); ++i) AppendFields(key, *single.Attributes.ChildAt(i));
  return key;
}

// The single values the process shares, one for each key, never given
// back: the sets that hold them may outlive any owner of the room. At most
// kMost of them, so that values that never repeat do not fill memory with
// keys; once full, a value only finds one that is there.
class SharedSingles {
 public:
  // The shared single value equal to the given one: one already there, or
  // the given one itself, marked shared by mark while no other set can find
  // it yet; null when it is not to be shared.
  template <class Mark>
  CXPropertySingleValue* Find(CXPropertySingleValue& single, Mark mark) {
    if (!MayShare(single)) return nullptr;
    try {
      std::string key = KeyOf(single);
      std::lock_guard<std::mutex> hold(lock_);
      auto& byKey = Table();
      if (const auto it = byKey.find(key); it != byKey.end()) return it->second;
      if (byKey.size() >= kMost) return nullptr;
      // Shared only when a copy made again holds just what it holds.
      const std::unique_ptr<CXPropertySingleValue> copy(CopyOf(single));
      if (!copy || !SameSingle(*copy, single)) return nullptr;
      byKey.emplace(std::move(key), &single);
      mark(single);
      return &single;
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }

 private:
  static constexpr size_t kMost = 4096;
  static std::unordered_map<std::string, CXPropertySingleValue*>& Table() {
    static auto* const table = new std::unordered_map<std::string, CXPropertySingleValue*>;
    return *table;
  }
  std::mutex lock_;
};

SharedSingles sharedSingles;

// A copy of the set's own of a shared single value; null when memory runs
// out.
CXPropertySingleValue* CopyOfShared(const CXPropertySingleValue& shared) { return CopyOf(shared); }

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

int32_t CXPropertySet::IndexOfProperty(const CXString& name, const CXProperty** found) const {
  *found = nullptr;
  for (size_t i = 0; i < Properties.size(); ++i) {
    const CXProperty& property = *Properties[i];
    if (property.Tag() == CXPropertyComplex::kTag) {
      if ((*found = static_cast<const CXPropertyComplex&>(property).FindChild(name))) return -1;
    } else if (property.HasName(name)) {
      *found = &property;
      return int32_t(i);
    }
  }
  return -1;
}

const CXProperty* CXPropertySet::FindProperty(const CXString& name) const {
  const CXProperty* found = nullptr;
  (void)IndexOfProperty(name, &found);
  return found;
}

CXProperty* CXPropertySet::FindProperty(const CXString& name) {
  const CXProperty* found = nullptr;
  const int32_t i = IndexOfProperty(name, &found);
  // A complex property's members are its own, never shared.
  if (i < 0) return const_cast<CXProperty*>(found);
  return OwnPropertyAt(size_t(i));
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

const CXProperty* CXPropertySet::PropertyAt(int32_t i) const {
  return i >= 0 && i < PropertyCount() ? Properties[size_t(i)].get() : nullptr;
}

CXProperty* CXPropertySet::PropertyAt(int32_t i) {
  return i >= 0 && i < PropertyCount() ? OwnPropertyAt(size_t(i)) : nullptr;
}

CXProperty* CXPropertySet::OwnPropertyAt(size_t i) {
  CXPropertyPtr& slot = Properties[i];
  if (!slot->IsShared()) return slot.get();
  CXPropertySingleValue* own = CopyOfShared(static_cast<const CXPropertySingleValue&>(*slot));
  if (!own) return nullptr;
  slot.reset(own);
  return own;
}

void CXPropertySet::Write(CXStream& stream) const {
  Attributes.Write(stream);
  stream.WriteInt(DefinitionMode);
  const int32_t countAt = stream.GetWritePosition();
  stream.WriteInt(0);
  int32_t count = 0;
  for (const CXPropertyPtr& property : Properties) {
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
  ShareProperties();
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
  for (const CXPropertyPtr& property : Properties) {
    if (property && !property->IsShared()) ShareLeavesOf(*property);
  }
}

void CXPropertySet::ShareProperties() {
  for (CXPropertyPtr& property : Properties) {
    if (!property || property->IsShared() || property->Tag() != CXPropertySingleValue::kTag) continue;
    auto& single = static_cast<CXPropertySingleValue&>(*property);
    CXPropertySingleValue* shared = sharedSingles.Find(single, [](CXProperty& kept) { kept.shared_ = true; });
    if (shared && shared != &single) property.reset(shared);
  }
}
