// The registry of library-part geometry that IFC shares between elements:
// the bodies written so far, each with its shape representation and, once
// reused, its IfcRepresentationMap. Entries are indexed by their part and
// by their shape representation, so that a model's lookups stay linear.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "exchange/session/session.h"
#include "shapes/mapped_item.h"

namespace shapes {

class CXMappableRegistry {
 public:
  int32_t Count() const { return static_cast<int32_t>(objects_.size()); }
  const CXMappableObj* Entry(int32_t i) const;
  // A copy, unless an equal object is registered (then false).
  bool Add(const CXMappableObj& object);
  // The first registered object equal to the given one (CXMappableObj::
  // Equals) whose sizes scale to the given one (per axis new / registered,
  // from a registered size of at least 0.00001; windows, doors, objects and
  // lamps only at equal sizes; scale 1 when either has no sizes loaded):
  // its index, a copy and the scale; -1 when none.
  int32_t FindEqual(const CXMappableObj& object, CXMappableObj* found, P3Vector* scale) const;
  // The map of entry i, made on first use: MappingOrigin the world frame,
  // MappedRepresentation the entry's shape representation.
  ifc::IfcRepresentationMap_Hnd At(exchange::ExportContext& context, int32_t i);
  // The first entry whose shape representation has that instance number;
  // -1 when none.
  int32_t FindByShape(uint32_t instanceNumber) const;

 private:
  // What CXMappableObj::Equals compares before the parameter values.
  static std::string PartKey(const CXMappableObj& object);

  std::vector<CXMappableObj> objects_;
  // The entries of each part key, in the order they came.
  std::unordered_map<std::string, std::vector<int32_t>> byPart_;
  std::unordered_map<uint32_t, int32_t> byShape_;
  std::vector<ifc::IfcRepresentationMap_Hnd> maps_;
};

// The export's registry, made on first use; null when it cannot be had.
CXMappableRegistry* ExportRegistry(exchange::ExportContext& context);

}  // namespace shapes
