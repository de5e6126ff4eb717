// The project and the spatial structure below it, as an export writes them:
// the owner history, the project with its units and context, one site, one
// building and a storey per host story, each storey's elements handed to
// their exporters. Into a file read earlier the project, site, building and
// storeys it holds are found again and reused, so that they keep their
// numbers and GlobalIds; only what cannot be matched is made.
#pragma once

#include "addon/elements/elements.h"
#include "exchange/session/session.h"

namespace exchange {

// The project of the save (the one added to the file last when the file has
// several, else a new one with units and the "Design"/"Plan" context),
// then the sites, building and storeys aggregated under it. Nothing without
// a tree.
void ExportProject(ExportContext& context);
// Marks DELETED every IfcRoot of the file, other than a storey, whose link
// names a host element that no longer exists (key 0: none claimed it).
void MarkDeletedInstances(ExportContext& context);

// New sites go to the project's list (or, without a site, new buildings).
void ExportSite(ExportContext& context, ifc::IfcSet<ifc::IfcObject_Hnd>& projectObjects);
// New buildings go to the parent's list.
void ExportBuilding(ExportContext& context, const ifc::IfcSite_Hnd& site,
                    ifc::IfcSet<ifc::IfcObject_Hnd>& parentObjects);
// New storeys go to the building's list.
void ExportStoreys(ExportContext& context, const ifc::IfcBuilding_Hnd& building,
                   ifc::IfcSet<ifc::IfcObject_Hnd>& buildingStoreys);
// RefLatitude and RefLongitude from the city of the host's place, as
// (degrees, minutes, 0); without one, an error line and both unset. True
// when the host gave the coordinates.
bool SaveSiteCoordinates(const ifc::IfcSite_Hnd& site);
// The live IfcBuildingStorey linked to the story of that unique id, or none.
ifc::IfcBuildingStorey_Hnd FindStoreyOfStory(int16_t storyUniqueId);

}  // namespace exchange
