// The export of beams and columns: a host beam or column, or an object of a
// beam or column part, written as an IfcBeam or IfcColumn with an extruded
// body where one can be made, else its faceted body, updating the instance
// the file read again holds for it: an unchanged element keeps its shape
// and placement, a moved one its shape.
#pragma once

#include <cstdint>

#include "exchange/session/session.h"
#include "shapes/shapes.h"
#include "step/typed/typed.h"

namespace convert {

// The comparison of an element with the instance the file holds for it.
inline constexpr int32_t kMemberSame = 1;
inline constexpr int32_t kMemberMoved = 2;
inline constexpr int32_t kMemberChanged = 3;

// The element's new shape: its extrusion ("SweptSolid") or its faceted body
// ("Brep"), in the element's own system under `tran`, relative to the
// story; kind kRepNotDefined when neither could be read.
struct MemberShape {
  int32_t kind = exchange::kRepNotDefined;
  shapes::CXExtruded extrusion;
  shapes::CXBrep body;
  LocalTran tran;
};

// A new instance of the entity's creator with the GlobalId and the save's
// owner history, every other attribute unset.
template <auto Create>
ifc::IfcProduct_Hnd NewMemberInstance(exchange::ExportContext& context, const char* globalId) {
  return ifc::IfcProduct_Hnd(Create(context.Factory(), ifc::IfcString(globalId), context.ownerHistory, ifc::IfcString(),
                                    ifc::IfcString(), ifc::IfcString(), ifc::IfcObjectPlacement_Hnd(),
                                    ifc::IfcProductRepresentation_Hnd(), ifc::IfcString())
                                 .instance);
}

// What tells a beam from a column.
struct MemberKind {
  // The host element type whose own extrusion is read first.
  int32_t hostType = 0;
  // The entity of the instance, which a linked instance must be of.
  int32_t entity = 0;
  // The tree node class of the element.
  int32_t nodeClass = 0;
  ifc::IfcProduct_Hnd (*create)(exchange::ExportContext& context, const char* globalId) = nullptr;
  // The placement of the element transform below the storey.
  ifc::IfcObjectPlacement_Hnd (*placement)(exchange::ExportContext& context, const LocalTran& tran,
                                           const ifc::IfcBuildingStorey_Hnd& storey) = nullptr;
};

// The element's extrusion (its own as a host element of the kind's type, or
// its library part's), else its faceted body; false when neither.
bool ReadMemberShape(const MemberKind& kind, ElemRecArray records, int32_t i, MemberShape* shape);

// kMemberSame, kMemberMoved or kMemberChanged for the new shape and the
// linked instance, placed below the storey: only two extrusions compare.
// Moved, the instance's placement moved with the element into `moved`;
// the same, the instance's placement as it is.
int32_t CompareMemberWithInstance(MemberShape& shape, const ifc::IfcProduct_Hnd& instance,
                                  const ifc::IfcBuildingStorey_Hnd& storey, LocalTran* moved);

// The local placement of the transform relative to the storey's.
ifc::IfcObjectPlacement_Hnd NewMemberPlacement(exchange::ExportContext& context, const LocalTran& tran,
                                               const ifc::IfcBuildingStorey_Hnd& storey);

// The element of entry i as its kind's instance; 0 when written, all bits
// set when no shape could be made (nothing is written then).
int16_t ExportMember(const MemberKind& kind, exchange::ExportContext& context, ElemRecArray records, int32_t i,
                     const ifc::IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products);

// The exporters of the element steps.
int16_t ExportBeam(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                   const ifc::IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products);
int16_t ExportColumn(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                     const ifc::IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products);

}  // namespace convert
