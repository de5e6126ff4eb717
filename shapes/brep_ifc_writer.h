// Boundary representations written as IFC items: closed shells as faceted
// solids, open ones in one shell-based surface model, a library part's body
// met before as a mapped item of the first one's map; and the survey points
// and face sets of a site's up-facing faces.
#pragma once

#include <cstdint>

#include "shapes/brep.h"

namespace shapes {

// Into a new representation (stored in `representation`) or the Items of a
// live one. False, with a report line, when nothing could be written.
bool ExportBodyRepresentation(CXBrep& brep, exchange::ExportContext& context,
                              ifc::IfcShapeRepresentation_Hnd& representation, bool allowMapped,
                              const char* identifier);
// The faceted solids and the surface model of the body; true when items
// holds something afterwards.
bool WriteBrepItems(const CXBrepModel& brep, exchange::ExportContext& context,
                    ifc::IfcSet<ifc::IfcRepresentationItem_Hnd>& items);
// A loop whose indices repeat, unless the repeat is its last entry (which is
// dropped), is rejected, and so is one of fewer than three vertices.
bool CheckPolyLoop(std::vector<int32_t>& loop);
bool WriteBrepPoints(const CXBrepModel& brep, exchange::ExportContext& context,
                     ifc::IfcSet<ifc::IfcGeometricSetSelect>& elements, int32_t shell);
bool WriteBrepFaceSet(const CXBrepModel& brep, exchange::ExportContext& context,
                      ifc::IfcSet<ifc::IfcConnectedFaceSet_Hnd>& faceSets);

}  // namespace shapes
