/*
 * Stores elements in one list per type and reads their head fields straight out of the record
 * bytes. Append numbers an element, gives it a unique id if it has none, enters it in the id index
 * and marks it stale. Look-ups by id take candidate indices from that id index and pass them
 * through Live, which refuses deleted elements, down to Find, which checks the range. Beside the
 * store stand the default records, the masked copy that changes a record, and the table of type
 * names, read both ways.
 */
#include "platform/project/elements.h"

#include "platform/project/record_bytes.h"

namespace planora {

int32_t Element::Type() const { return Field<int32_t>(bytes.data(), PlElem_Type); }
int32_t Element::Index() const { return Field<int32_t>(bytes.data(), PlElem_Index); }
int32_t Element::UniqueId() const { return Field<int32_t>(bytes.data(), PlElem_UniqueId); }
int16_t Element::Story() const { return Field<int16_t>(bytes.data(), PlElem_Story); }
int16_t Element::Layer() const { return Field<int16_t>(bytes.data(), PlElem_Layer); }

int32_t Element::LibPart() const {
  const int32_t type = Type();
  if (type >= 4 && type <= 7) return Field<int32_t>(bytes.data(), PlElem_LibPart);
  if (type == 17) return Field<int32_t>(bytes.data(), PlElem_ZoneLibPart);
  return 0;
}

int32_t RelationEntrySize(int32_t type, int32_t kind) {
  if (type == 17) return kind == 3 ? 24 : (kind >= 2 && kind <= 7 ? 4 : 0);
  if (type == 1) return kind == 1 || kind == 3 ? 16 : (kind >= 2 && kind <= 7 ? 4 : 0);
  return 0;
}

int32_t Elements::Count(int32_t type) const {
  return ValidType(type) ? int32_t(byType_[size_t(type - 1)].size()) : 0;
}

Element* Elements::Find(int32_t type, int32_t index) {
  // Asked for every part of every body the 3D model hands out: one bound
  // check on the list itself, not a second type check through Count.
  if (!ValidType(type) || index < 1) return nullptr;
  List& list = byType_[size_t(type - 1)];
  if (size_t(index) > list.size()) return nullptr;
  return &list[size_t(index - 1)];
}

Element* Elements::Live(int32_t type, int32_t index) {
  Element* e = Find(type, index);
  return e && !e->deleted ? e : nullptr;
}

// The id index still lists deleted elements, and the id a record had when appended, so each
// candidate is checked for being live and for its present id. Of several live elements repeating
// an id, the lowest index wins.
Element* Elements::LiveByUniqueId(int32_t type, int32_t uniqueId) {
  if (!ValidType(type)) return nullptr;
  const UniqueIdIndex::Indices at = byUniqueId_.Find(type, uniqueId);
  const auto match = [&](int32_t index) {
    Element* e = Live(type, index);
    return e && e->UniqueId() == uniqueId ? e : nullptr;
  };
  if (at.first == 0) return nullptr;
  if (Element* e = match(at.first)) return e;
  if (at.more)
    for (const int32_t index : *at.more)
      if (Element* e = match(index)) return e;
  return nullptr;
}

Element* Elements::LiveByUniqueId(int32_t uniqueId) {
  for (int32_t type = 1; type <= PlElemTypeMax; ++type)
    if (Element* e = LiveByUniqueId(type, uniqueId)) return e;
  return nullptr;
}

// The record's type must already be valid, since it picks the list unchecked. Index and id are
// written into the record before the id index and the list take them; the third element of a type
// gets index 3.
int32_t Elements::Append(Element e) {
  const int32_t type = e.Type();
  auto& list = byType_[size_t(type - 1)];
  const auto index = int32_t(list.size() + 1);
  SetField<int32_t>(e.bytes.data(), PlElem_Index, index);
  if (e.UniqueId() == 0) SetField<int32_t>(e.bytes.data(), PlElem_UniqueId, TakeUniqueId());
  byUniqueId_.Add(type, e.UniqueId(), index);
  list.push_back(std::move(e));
  Touch(type, index);
  return index;
}

void ApplyMask(ElementBytes& target, const uint8_t* source, const uint8_t* mask) {
  for (size_t k = 0; k < target.size(); ++k) {
    // The type is taken to fill the first four bytes, and anything lying between the index and the
    // unique id is kept too. A mask byte of 254 changes nothing.
    const bool fixed = k < 4 || (k >= PlElem_Index && k < PlElem_UniqueId + 4);
    if (!fixed && mask[k] == 255) target[k] = source[k];
  }
}

// Index and unique id stay 0, so an element started from a default's bytes gets its own in Append.
std::array<Element, PlElemTypeMax> Elements::MakeDefaults() {
  std::array<Element, PlElemTypeMax> d;
  for (int32_t type = 1; type <= PlElemTypeMax; ++type) {
    uint8_t* e = d[size_t(type - 1)].bytes.data();
    SetField<int32_t>(e, PlElem_Type, type);
    SetField<int16_t>(e, PlElem_Layer, 1);
  }
  // The type of the value decides the width written: int16_t(1) fills two bytes and 3.0 eight, so
  // a bare 1 would also overwrite the two bytes after a short field.
  const auto set = [&](int32_t type, size_t offset, auto value) {
    SetField(d[size_t(type - 1)].bytes.data(), offset, value);
  };
  // Pens and fills at each type's place; the sizes of a plain element.
  for (int32_t type : {1, 2, 10, 17}) set(type, 64, int16_t(1));
  set(3, 72, int16_t(1));
  for (int32_t type : {4, 5, 6, 7}) set(type, 76, int16_t(1));
  for (int32_t type : {8, 9}) set(type, 74, int16_t(1));
  set(1, 74, int16_t(1));
  set(2, 66, int16_t(1));
  set(3, 78, int16_t(1));
  for (int32_t type : {6, 10}) set(type, 70, int16_t(1));
  for (int32_t type : {8, 9}) set(type, 68, int16_t(1));
  set(1, 96, 3.0);
  set(1, 112, 0.3);
  set(1, 120, 0.3);
  set(1, 92, int32_t(1));
  for (int at : {76, 78, 80}) set(1, size_t(at), int16_t(1));
  set(2, 96, 0.3);
  set(2, 104, 0.3);
  set(2, 120, 3.0);
  set(3, 112, 0.2);
  set(3, 120, 0.4);
  for (int32_t type : {4, 5}) set(type, 88, 0.9);
  set(4, 104, 1.2);
  set(5, 104, 2.1);
  for (int32_t type : {6, 7}) {
    set(type, 104, 1.0);
    set(type, 112, 1.0);
  }
  set(8, 88, 0.2);
  set(9, 104, 0.2);
  set(9, 112, 0.5);
  set(17, 384, 3.0);
  return d;
}

namespace {

struct TypeName {
  int32_t type;
  const char* name;
};
constexpr TypeName kTypeNames[] = {
    {1, "wall"}, {2, "column"}, {3, "beam"}, {4, "window"}, {5, "door"},  {6, "object"},
    {7, "lamp"}, {8, "slab"},   {9, "roof"}, {10, "mesh"},  {17, "zone"},
};

} // namespace

const char* ElemTypeName(int32_t type) {
  for (const TypeName& t : kTypeNames)
    if (t.type == type) return t.name;
  return nullptr;
}

int32_t ElemTypeOfName(const std::string& text) {
  for (const TypeName& t : kTypeNames)
    if (text == t.name) return t.type;
  // At most two digits get past this, so std::stoi cannot throw: "28" gives 28 though it has no
  // name, "07" gives 7, and "29" or "-1" gives 0.
  if (text.empty() || text.size() > 2 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
  const int32_t type = std::stoi(text);
  return Elements::ValidType(type) ? type : 0;
}

} // namespace planora
