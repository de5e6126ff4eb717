// The import converter of slabs and roofs: an IfcSlab becomes a host slab,
// or a host roof when it is of type ROOF, when its body is an extrusion the
// host element can express or a faceted prism with suitable sides; any
// other body an object of a library part made from it. The element gets its
// material and is linked to its instance.
#pragma once

#include <cstdint>
#include <vector>

#include "addon/elements/elements.h"
#include "exchange/session/session.h"
#include "geometry/geometry.h"
#include "shapes/shapes.h"
#include "step/typed/typed.h"

namespace convert {

// Library-part kinds of bodies that no host slab or roof expresses.
inline constexpr const char* kFloorSlabPartKind = "IFCFLOORSLAB_ARBITRARY";
inline constexpr const char* kFloorSlabPartCode = "SL";
inline constexpr const char* kRoofSlabPartKind = "IFCROOFSLAB_ARBITRARY";
inline constexpr const char* kRoofSlabPartCode = "RO";

// The import step of IfcSlab.
void ImportSlab(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object);

// Entry `entry` filled as a host slab or roof, or as an object; 0 on
// success, -1 when the body cannot be converted. The caller creates it.
int16_t ImportHostSlab(const ifc::IfcSlab_Hnd& slab, exchange::ImportContext& context, ElemRecArray records,
                       int32_t entry);
int16_t ImportHostRoof(const ifc::IfcSlab_Hnd& slab, exchange::ImportContext& context, ElemRecArray records,
                       int32_t entry);

// The material association of the slab on the entry, after the warnings
// of where its layer set usage disagrees with the extruded body (if any).
bool ImportSlabMaterials(const ifc::IfcSlab_Hnd& slab, const shapes::CXExtruded* body, ElemRecArray records,
                         int32_t entry);

// Faceted prisms: a host slab (upright sides) or roof (any sides) from the
// base face, else an object of a part drawing the body.
bool ImportArbitrarySlab(ElemRecArray records, int32_t entry, const LocalTran& transform,
                         const ifc::IfcRepresentation_Hnd& representation, const ifc::IfcObject_Hnd& object,
                         const shapes::CXProduct& product);
bool ImportArbitraryRoof(ElemRecArray records, int32_t entry, const LocalTran& transform,
                         const ifc::IfcRepresentation_Hnd& representation, const ifc::IfcObject_Hnd& object,
                         const shapes::CXProduct& product);

// The point after `point` on the outline when it lies along the placement's
// X direction from it (the pivot line's end); false, next unchanged, else.
bool FindNextOutlinePoint(const std::vector<P3Vector>& outline, const LocalPlace& basePlacement, const P3Vector& point,
                          P3Vector* next);

}  // namespace convert
