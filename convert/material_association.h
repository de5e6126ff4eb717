// The material of an imported element: its IfcRelAssociatesMaterial read
// into a material association (a material, a layer set usage or a material
// list) and given to the host element as a fill or a composite found again
// by name or made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "addon/elements/elements.h"
#include "step/typed/typed.h"

namespace convert {

// The reserved fill names, items 1 and 2 of the name list.
inline constexpr int16_t kNoMaterialName = 1;   // "IFC_NOMATERIAL"
inline constexpr int16_t kInvalidMaterialName = 2;  // "IFC_INVALID"

// The composite usage flags an element asks for.
inline constexpr int16_t kCompositeForWalls = 1;
inline constexpr int16_t kCompositeForSlabs = 2;
inline constexpr int16_t kCompositeForRoofs = 4;

// The most skins a host composite holds.
inline constexpr int32_t kMaxCompositeSkins = 8;

// 2 for walls, slabs and roofs (composites), 1 for columns, beams, objects
// and meshes (fills), 0 for every other type.
int32_t MaterialClassOfElement(int32_t elemType);

// The fill of that name, found or made from fill 1; an empty name is "1".
int16_t FillIndexByName(const std::string& name);

struct MaterialLayerEntry {
  std::string name;
  double thickness = 0;  // metres
};

struct MaterialLayerSetRecord {
  std::string name;
  int32_t instanceNumber = 0;
  std::vector<MaterialLayerEntry> layers;
  double totalThickness = 0;
  double offset = 0;       // from the reference line, metres
  int32_t direction = 0;   // 1, 2, 3 for AXIS1, AXIS2, AXIS3
  uint8_t positiveSense = 1;

  // Sense, offset and direction of the usage, then its layer set.
  bool ReadUsage(const ifc::IfcMaterialLayerSetUsage_Hnd& usage, double lengthFactor);
  // The set's name, number and layers (a layer without a named material
  // is "Undefined 1"); false for a null or deleted set.
  bool ReadLayerSet(const ifc::IfcMaterialLayerSet_Hnd& set, double lengthFactor);
  // The layers the other way round, the offset moved to the other face.
  bool Reverse();
  // The host composite of the layers with these usage flags: an equal one
  // found again, a fill that carries the name, or a new one; the fill
  // "IFC_NOMATERIAL" when none can be had.
  int16_t ToHostComposite(int16_t flags);
  // An equal composite (negative) or a fill carrying a candidate name
  // (positive) under the name or its suffixed forms; 0 when a free name was
  // found, which usedName then holds.
  int16_t FindEqualComposite(const std::string& wanted, int16_t flags, std::string* usedName) const;

 private:
  bool EqualsComposite(int16_t composite, int16_t ownFlags, int16_t flags) const;
  // Layer i's thickness as a skin: the last skin takes the layers past it.
  double SkinThickness(int32_t i) const;
};

// Reads the element's material relation: kind 0 none, 1 an IfcMaterial,
// 2 a layer set usage, 3 a material list. False when the element has none
// that gives a kind, or its usage cannot be read.
bool ReadElementMaterial(const ifc::IfcHandle& element, int32_t* kind, double lengthFactor,
                         std::vector<std::string>* names, MaterialLayerSetRecord* layerSet);

struct MaterialAssociation {
  int32_t kind = 0;
  std::vector<std::string> names;
  MaterialLayerSetRecord layerSet;

  bool Read(const ifc::IfcHandle& element, double lengthFactor) {
    return ReadElementMaterial(element, &kind, lengthFactor, &names, &layerSet);
  }
  // The host material index the association stands for, set on the entry.
  bool ApplyToElement(ElemRecArray records, int32_t entry) const;
};

}  // namespace convert
