// The registry of library-part geometry that IFC shares between elements:
// the bodies written so far, each with its shape representation and, once
// reused, its IfcRepresentationMap. The least form the body writers need
// until the library-part converters build it in full.
#pragma once

#include <cstdint>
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

 private:
  std::vector<CXMappableObj> objects_;
  std::vector<ifc::IfcRepresentationMap_Hnd> maps_;
};

// The export's registry, made on first use; null when it cannot be had.
CXMappableRegistry* ExportRegistry(exchange::ExportContext& context);

}  // namespace shapes
