// CXBrep: one polyhedral boundary representation, the kernel's face-list
// model with the IFC shape representation it is read from and the record
// of the library part whose geometry it is.
#pragma once

#include <cstdint>
#include <memory>

#include "addon/elements/elements.h"
#include "exchange/session/session.h"
#include "geometry/geometry.h"
#include "shapes/any_handle.h"
#include "shapes/mapped_item.h"
#include "step/typed/typed.h"

namespace shapes {

class CXBrep : public CXAnyHandle, public CXBrepModel {
 public:
  CXBrep() = default;
  explicit CXBrep(const ifc::IfcRepresentation_Hnd& representation) : handle(representation) {}
  CXBrep(const CXBrep&) = delete;
  CXBrep& operator=(const CXBrep&) = delete;
  ~CXBrep() override = default;

  // Copies everything; the mappable record becomes a copy of the other's
  // (null when it has none or memory fails).
  CXBrep& Assign(const CXBrep& other);

  // Empties the lists, clears loaded and reads the representation's faceted
  // solids, surface models and geometric sets. Until their readers are
  // wired nothing is read and the answer is false.
  bool ReadRepresentation();
  // Reads a host element's 3D model placed by its matrix (row by row,
  // columns the local X, Y and Z axes and the origin): the transform is set
  // from the matrix, and until the host-model reader is wired nothing is
  // read and the answer is false.
  bool ReadPlacedItem(ElemRecArray records, int32_t entry, const RotationMatrix& matrix, bool compare);
  bool ReadPlacedItemWithoutOpenings(ElemRecArray records, int32_t entry, const RotationMatrix& matrix,
                                     bool compare);

  // The IFC placement of the transform: location times GeomLengthFactor,
  // the images of the Z and X axes, relative to the parent placement.
  ifc::IfcLocalPlacement_Hnd NewLocalPlacement(exchange::ExportContext& context,
                                               const ifc::IfcObjectPlacement_Hnd& parent) const;

  ifc::IfcRepresentation_Hnd handle;
  std::unique_ptr<CXMappableObj> mappable;
};

}  // namespace shapes
