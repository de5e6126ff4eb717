// CXBBox: the bounding box of an exported element as an IFC representation.
#pragma once

#include "exchange/session/session.h"
#include "geometry/geometry.h"
#include "shapes/any_handle.h"
#include "step/typed/typed.h"

namespace shapes {

class CXBBox : public CXAnyHandle {
 public:
  CXBBox() = default;
  ~CXBBox() override = default;

  // When every extent is at least 0.00001: an IfcBoundingBox at the corner
  // with the extents (host units, times GeomLengthFactor) and a new
  // "BoundingBox" representation holding it; else a null handle and nothing
  // created.
  ifc::IfcShapeRepresentation_Hnd ToIfcRepresentation(exchange::ExportContext& context, const P3Vector& corner,
                                                     const P3Vector& extents);

  ifc::IfcBoundingBox_Hnd box;
};

}  // namespace shapes
