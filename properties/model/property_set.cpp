#include "properties/model/property_set.h"

#include <cstring>
#include <mutex>
#include <new>
#include <vector>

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
  return text.GetGrowStep() == CXString::kStartGrowStep &&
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

// A hash of what SameSingle compares, taken a word at a time: equal single
// values, equal hashes.
class SingleHash {
 public:
  void Add(uint64_t word) {
    value_ = (value_ ^ word) * 0x9E3779B97F4A7C15ull;
    value_ ^= value_ >> 29;
  }
  void AddText(const CXString& text) {
    Add(uint64_t(uint32_t(text.GetCapacity())) << 32 | uint32_t(text.GetLength()));
    const char* bytes = text.GetText();
    size_t n = size_t(text.GetLength());
    for (; n >= sizeof(uint64_t); n -= sizeof(uint64_t), bytes += sizeof(uint64_t)) {
      uint64_t word = 0;
      std::memcpy(&word, bytes, sizeof word);
      Add(word);
    }
    uint64_t rest = 0;
    std::memcpy(&rest, bytes, n);
    Add(rest);
  }
  void AddFields(const CXAttribute& attribute) {
    Add(uint64_t(uint32_t(attribute.Tag())) << 32 | uint32_t(attribute.id));
    Add(uint64_t(uint32_t(attribute.kind)) << 8 | uint64_t(attribute.hasValue) << 2 |
        uint64_t(attribute.optional) << 1 | uint64_t(attribute.fixed));
    AddText(attribute.text);
  }
  uint64_t Value() const { return value_ ^ (value_ >> 32); }

 private:
  uint64_t value_ = 0;
};

uint64_t HashOf(const CXPropertySingleValue& single) {
  SingleHash hash;
  hash.Add(uint64_t(single.Optional) | uint64_t(single.ReadOnly) << 1 | uint64_t(single.Reserved) << 2 |
           uint64_t(single.HasValue) << 3);
  hash.Add(uint64_t(reinterpret_cast<uintptr_t>(&single.DataType.Text())));
  hash.AddText(single.Value);
  hash.AddFields(single.Attributes);
  hash.Add(uint64_t(single.Attributes.Count()));
  for (int32_t i = 0; i < single.Attributes.Count(); ++i) hash.AddFields(*single.Attributes.ChildAt(i));
  return hash.Value();
}

// The single values the process shares, one of each that SameSingle
// tells apart, never given back: the sets that hold them may outlive any
// owner of the room. At most kMost of them, so that values that never
// repeat do not fill memory; once full, a value only finds one that is
// there. A shared value is only read through, so the one kept is compared
// itself.
class SharedSingles {
 public:
  // The shared single value equal to the given one: one already there, or
  // the given one itself, given its last touches by prepare and marked
  // shared by mark while no other set can find it yet; null when it is not
  // to be shared.
  template <class Prepare, class Mark>
  CXPropertySingleValue* Find(CXPropertySingleValue& single, Prepare prepare, Mark mark) {
    if (!MayShare(single)) return nullptr;
    try {
      const uint64_t hash = HashOf(single);
      std::lock_guard<std::mutex> hold(lock_);
      size_t at = 0;
      if (CXPropertySingleValue* found = Probe(single, hash, at)) return found;
      if (count_ >= kMost) return nullptr;
      prepare(single);
      // Shared only when a copy made again holds just what it holds.
      const std::unique_ptr<CXPropertySingleValue> copy(CopyOf(single));
      if (!copy || !SameSingle(*copy, single)) return nullptr;
      if (2 * (count_ + 1) > slots_.size()) {
        Grow();
        (void)Probe(single, hash, at);
      }
      slots_[at] = Slot{hash, &single};
      ++count_;
      mark(single);
      return &single;
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
  }

 private:
  static constexpr size_t kMost = 4096;
  static constexpr size_t kFirstSlots = 64;
  struct Slot {
    uint64_t hash;
    CXPropertySingleValue* single;
  };

  // The kept value equal to the given one, or null with at the free slot
  // its probe ended at.
  CXPropertySingleValue* Probe(const CXPropertySingleValue& single, uint64_t hash, size_t& at) {
    if (slots_.empty()) slots_.resize(kFirstSlots);
    const size_t mask = slots_.size() - 1;
    for (at = size_t(hash) & mask; slots_[at].single; at = (at + 1) & mask) {
      if (slots_[at].hash == hash && SameSingle(*slots_[at].single, single)) return slots_[at].single;
    }
    return nullptr;
  }
  // Twice the slots, each kept value moved by its hash.
  void Grow() {
    std::vector<Slot> grown(2 * slots_.size());
    const size_t mask = grown.size() - 1;
    for (const Slot& slot : slots_) {
      if (!slot.single) continue;
      size_t at = size_t(slot.hash) & mask;
      while (grown[at].single) at = (at + 1) & mask;
      grown[at] = slot;
    }
    slots_.swap(grown);
  }

  std::mutex lock_;
  // Open addressing, a power of two of slots, at most half of them used.
  std::vector<Slot> slots_;
  size_t count_ = 0;
};

// The room is never destroyed, as the values it keeps are not: a set read
// while the process ends still finds it, and the kept values stay reachable
// through it to the end.
SharedSingles& Shared() {
  static auto* const singles = new SharedSingles;
  return *singles;
}

// The name GetName copies, without the copy: the name's own text where it
// has a buffer, else "", since a copy always has one.
const CXString& NameOf(const CXProperty& property) {
  static const CXString empty("");
  const CXAttribute* name = property.Attributes.FindAttribute(attribute_id::NAME);
  return name && name->text.HasBuffer() ? name->text : empty;
}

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
    if (CXProperty* present = FindProperty(NameOf(*property))) {
      present->Assign(*property);
    } else {
      AddProperty(property.release());
    }
  }
  Attributes.ShareLeaves(attribute_id::kPropertySharedTexts);
  ShareProperties();
  return true;
}

namespace {

void ShareLeavesOf(CXProperty& property) {
  property.Attributes.ShareLeaves(attribute_id::kPropertySharedTexts);
  if (property.Tag() == CXPropertyComplex::kTag) {
    auto* complex = static_cast<CXPropertyComplex*>(&property);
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
    if (!property || property->IsShared()) continue;
    if (property->Tag() != CXPropertySingleValue::kTag) {
      ShareLeavesOf(*property);
      continue;
    }
    // A value that finds its shared one goes, leaves and all, so its
    // leaves are shared only when it stays: sharing them changes no field
    // the table compares.
    auto& single = static_cast<CXPropertySingleValue&>(*property);
    bool leavesShared = false;
    CXPropertySingleValue* shared = Shared().Find(
        single,
        [&](CXPropertySingleValue& kept) {
          ShareLeavesOf(kept);
          leavesShared = true;
        },
        [](CXProperty& kept) { kept.shared_ = true; });
    if (shared && shared != &single) {
      property.reset(shared);
    } else if (!leavesShared) {
      ShareLeavesOf(single);
    }
  }
}
