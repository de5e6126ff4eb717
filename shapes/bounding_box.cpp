/*
 * Turns a corner and extents in host units into a bounding box instance, kept in box, and wraps it
 * in a one-item representation.
 */
#include "shapes/bounding_box.h"

namespace shapes {

using namespace ifc;

IfcShapeRepresentation_Hnd CXBBox::ToIfcRepresentation(exchange::ExportContext& context, const P3Vector& corner,
                                                       const P3Vector& extents) {
  // Written as a negated conjunction so that a NaN extent, which fails every comparison, also
  // gives the null handle.
  if (!(extents.x >= CoarseTolerance && extents.y >= CoarseTolerance && extents.z >= CoarseTolerance)) {
    return IfcShapeRepresentation_Hnd();
  }
  const double f = GeomLengthFactor;
  box = CreateIfcBoundingBox(context.Factory(), context.NewCartesianPoint(P3Vector::Scale(f, corner)),
                             IfcReal(extents.x * f), IfcReal(extents.y * f), IfcReal(extents.z * f));
  IfcSet<IfcRepresentationItem_Hnd> items;
  items.Add(box.instance);
  return context.NewShapeRepresentation(exchange::kContextDesign, exchange::kContextPlan, exchange::kRepBoundingBox,
                                        items, nullptr);
}

}  // namespace shapes
