// The conversion steps of the product converters: they fill entry 0 of the
// element array with a host object (or a native beam or column) and place
// it, and answer what they came to.
#pragma once

#include "addon/elements/elements.h"
#include "convert/products/product_import.h"
#include "convert/products/product_reports.h"
#include "geometry/geometry.h"
#include "shapes/shapes.h"

namespace convert {

// The product's transform T (identity without a placement) and R, the
// rotation alone: origin (0, 0, 0), T's images of the Z and X axes.
struct ProductFrames {
  LocalTran t;
  LocalTran r;
  bool upright = false;  // T maps Z onto (0, 0, 1) within 1e-12
};
ProductFrames FramesOf(const shapes::CXProduct& product);

// The entry completed from the object's own property set: its library
// part and parameters, its fields and its object flags; false when the
// object carries no such set.
bool RestoreOwnLibraryPart(const ifc::IfcObject_Hnd& object, ElemRecArray records);
// The object's material association, in the file's length unit, given to
// entry 0.
void ApplyObjectMaterial(const ifc::IfcObject_Hnd& object, ElemRecArray records);

Conversion ConvertObject(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object, const ProductKind& kind,
                         ElemRecArray records);
Conversion ConvertMember(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object, const ProductKind& kind,
                         ElemRecArray records);

}  // namespace convert
