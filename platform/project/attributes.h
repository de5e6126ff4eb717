// The project's attribute tables, types 1 to 7 (pen, layer, line type,
// fill, composite, material, city), each indexed from 1. An attribute is its
// 232-byte record, its 56-byte definition (handle words kept as zero) and,
// for a composite, the skins the definition's handle holds.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "addon/hostapi/host_table.h"

namespace planora {

struct Attribute {
  std::array<uint8_t, PlAttrSize> record{};
  std::array<uint8_t, PlAttrDefSize> definition{};
  std::vector<uint8_t> skins; // 24 bytes a skin

  int16_t Index() const;
  std::string Name() const;
  int16_t Flags() const;
};

class Attributes {
 public:
  // A new project: pens 1 to 8, one layer, fill, line type and material.
  Attributes();

  static bool ValidType(int32_t type) { return type >= 1 && type <= PlAttrTypeMax; }
  int32_t Count(int32_t type) const;
  const std::vector<Attribute>& OfType(int32_t type) const { return tables_[size_t(type - 1)]; }
  Attribute* Find(int32_t type, int32_t index);
  // The material a body is drawn in: `wanted` when the project has it, else
  // the project's first (0 only for a project without materials), so that
  // every polygon the host hands out has a material it answers for.
  int16_t MaterialToDraw(int16_t wanted) const;
  // The first of that type whose name is exactly the text.
  Attribute* FindByName(int32_t type, const std::string& name);
  // A new attribute named in the record (not empty, not taken in its
  // type); its index is written into the record. 0 with the reason in
  // `error` when it is refused.
  int16_t Create(int32_t type, Attribute attribute, PlErr& error);
  // Replaces the record (keeping type and index) and, when given, the
  // definition and skins.
  bool Modify(int32_t type, int32_t index, const Attribute& changed, bool withDefinition);
  // Loading a project: the tables as stored, indices checked by the caller.
  void ReplaceAll(std::array<std::vector<Attribute>, PlAttrTypeMax> tables);
  void Clear(int32_t type) { tables_[size_t(type - 1)].clear(); }

  // Refuses every creation while set (a host that cannot add attributes).
  void SetRefuseCreation(bool on) { refuseCreation_ = on; }
  int32_t Creations() const { return creations_; }

 private:
  std::array<std::vector<Attribute>, PlAttrTypeMax> tables_;
  bool refuseCreation_ = false;
  int32_t creations_ = 0;
};

// A new attribute record of that type, index and name.
Attribute MakeAttribute(int32_t type, int16_t index, const std::string& name);
// A pen of the colour (components 0 to 1).
Attribute MakePen(int16_t index, const std::string& name, double red, double green, double blue);

} // namespace planora
