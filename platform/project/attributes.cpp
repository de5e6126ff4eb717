/*
 * Holds one vector of attributes per type, where the attribute of index n lies at position n - 1
 * of the table type - 1. Creating appends and modifying rewrites in place, and both write type and
 * index into the record themselves, so that the record agrees with its position whatever the
 * caller passed.
 */
#include "platform/project/attributes.h"

#include "platform/project/record_bytes.h"

namespace planora {

int16_t Attribute::Index() const { return Field<int16_t>(record.data(), PlAttr_Index); }
std::string Attribute::Name() const { return TextField(record.data(), PlAttr_Name, 32); }
int16_t Attribute::Flags() const { return Field<int16_t>(record.data(), PlAttr_Flags); }

Attribute MakeAttribute(int32_t type, int16_t index, const std::string& name) {
  Attribute a;
  SetField<int32_t>(a.record.data(), PlAttr_Type, type);
  SetField<int16_t>(a.record.data(), PlAttr_Index, index);
  SetTextField(a.record.data(), PlAttr_Name, 32, name);
  return a;
}

Attribute MakePen(int16_t index, const std::string& name, double red, double green, double blue) {
  Attribute a = MakeAttribute(1, index, name);
  SetField<double>(a.record.data(), PlAttr_PenRed, red);
  SetField<double>(a.record.data(), PlAttr_PenGreen, green);
  SetField<double>(a.record.data(), PlAttr_PenBlue, blue);
  return a;
}

Attributes::Attributes() {
  const struct {
    const char* name;
    double r, g, b;
  } pens[8] = {{"Black", 0, 0, 0},  {"Red", 1, 0, 0},     {"Green", 0, 1, 0},
               {"Blue", 0, 0, 1},   {"Yellow", 1, 1, 0},  {"Cyan", 0, 1, 1},
               {"Magenta", 1, 0, 1}, {"White", 1, 1, 1}};
  // The loop counts from 0 but indices from 1, so "Black" becomes pen 1 and "White" pen 8.
  for (int16_t i = 0; i < 8; ++i)
    tables_[0].push_back(MakePen(int16_t(i + 1), pens[i].name, pens[i].r, pens[i].g, pens[i].b));
  tables_[1].push_back(MakeAttribute(2, 1, "Base Layer"));
  tables_[2].push_back(MakeAttribute(3, 1, "Solid Line"));
  tables_[3].push_back(MakeAttribute(4, 1, "Solid Fill"));
  // Types 5 and 7 get no entry, so their tables start empty.
  tables_[5].push_back(MakeAttribute(6, 1, "Generic"));
}

int32_t Attributes::Count(int32_t type) const {
  return ValidType(type) ? int32_t(tables_[size_t(type - 1)].size()) : 0;
}

Attribute* Attributes::Find(int32_t type, int32_t index) {
  // The type is tested first because Count gives 0 for a bad type, while the table access below
  // has no check of its own.
  if (!ValidType(type) || index < 1 || index > Count(type)) return nullptr;
  return &tables_[size_t(type - 1)][size_t(index - 1)];
}

int16_t Attributes::MaterialToDraw(int16_t wanted) const {
  constexpr int32_t kMaterial = 6;
  if (wanted >= 1 && wanted <= Count(kMaterial)) return wanted;
  // With three materials, 3 is kept, while 0 or 4 falls back to the index in the first record.
  return Count(kMaterial) > 0 ? OfType(kMaterial).front().Index() : int16_t(0);
}

Attribute* Attributes::FindByName(int32_t type, const std::string& name) {
  if (!ValidType(type)) return nullptr;
  for (Attribute& a : tables_[size_t(type - 1)])
    if (a.Name() == name) return &a;
  return nullptr;
}

int16_t Attributes::Create(int32_t type, Attribute attribute, PlErr& error) {
  error = PlErr_None;
  if (!ValidType(type)) error = PlErr_BadParameter;
  else if (refuseCreation_) error = PlErr_BadParameter;
  else if (attribute.Name().empty()) error = PlErr_BadParameter;
  else if (FindByName(type, attribute.Name())) error = PlErr_NameTaken;
  else if (Count(type) >= 0x7FFF) error = PlErr_OutOfMemory;
  if (error != PlErr_None) return 0;
  const auto index = int16_t(Count(type) + 1);
  SetField<int32_t>(attribute.record.data(), PlAttr_Type, type);
  SetField<int16_t>(attribute.record.data(), PlAttr_Index, index);
  // Appending may move the table, so pointers from Find or FindByName into this type must not be
  // kept across a creation.
  tables_[size_t(type - 1)].push_back(std::move(attribute));
  ++creations_;
  return index;
}

bool Attributes::Modify(int32_t type, int32_t index, const Attribute& changed,
                        bool withDefinition) {
  Attribute* a = Find(type, index);
  if (!a) return false;
  a->record = changed.record;
  // The copied record brings the type and index of wherever it came from; both are put back to
  // this slot's.
  SetField<int32_t>(a->record.data(), PlAttr_Type, type);
  SetField<int16_t>(a->record.data(), PlAttr_Index, int16_t(index));
  // Without the flag the old definition and skins stay, so a caller that filled in only the record
  // does not wipe them.
  if (withDefinition) {
    a->definition = changed.definition;
    a->skins = changed.skins;
  }
  return true;
}

void Attributes::ReplaceAll(std::array<std::vector<Attribute>, PlAttrTypeMax> tables) {
  tables_ = std::move(tables);
}

} // namespace planora
