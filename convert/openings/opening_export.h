// The export of a wall's openings: each an IfcOpeningElement voiding the
// wall, a door or window opening with the IfcDoor or IfcWindow that fills
// it and a style of its own with its lining and panel properties. An
// opening whose host door or window the current file holds already is
// given its new place and shape instead of a second instance.
#pragma once

#include <cstdint>

#include "convert/openings/opening_records.h"
#include "exchange/session/session.h"

namespace convert {

// The opening; null when none was made.
ifc::IfcOpeningElement_Hnd ExportOpeningElement(const CXOpening& opening, exchange::ExportContext& context,
                                                const ifc::IfcWall_Hnd& wall, exchange::StoreyProducts& products);
// The door or window; null, nothing else written, when no opening was made.
ifc::IfcDoor_Hnd ExportDoor(const CXOpening& opening, exchange::ExportContext& context, const ifc::IfcWall_Hnd& wall,
                            exchange::StoreyProducts& products, int32_t isExternal);
ifc::IfcWindow_Hnd ExportWindow(const CXOpening& opening, exchange::ExportContext& context,
                                const ifc::IfcWall_Hnd& wall, exchange::StoreyProducts& products, int32_t isExternal);
// The properties of the doors and windows of a wall whose instance is
// kept: each linked door or window instance gets its extended properties
// anew, its style when it has none, and the configured Save rows.
void ExportKeptFillingProperties(const CXWallItem& item, exchange::ExportContext& context);
// The style of the filling's kind, related to the door or window.
void ExportFillingStyle(const CXDWParam& filling, exchange::ExportContext& context, const ifc::IfcObject_Hnd& object);
// Whether a live type relation gives the door or window a live style.
bool HasLiveFillingStyle(const ifc::IfcObject_Hnd& object);
// The style of a door or window the file holds already, as a new one gets
// it, unless it has one.
void ExportKeptFillingStyle(const CXDWParam& filling, exchange::ExportContext& context,
                            const ifc::IfcObject_Hnd& object);

// A placement and a product's shape that a product gave up for new ones.
// ReleaseDropped marks them deleted, every shape and every placement that
// no other placement is placed relative to; the representations, items,
// relative placements and points only they named go with them once the
// save has written every element (exchange::ReleaseGivenUp).
void DropPlacement(const ifc::IfcObjectPlacement_Hnd& placement);
void DropProductShape(const ifc::IfcProductRepresentation_Hnd& shape);
void ReleaseDropped();

// The IFC enumeration values the host values are written as: the 1-based
// value of the name in the enumeration.
ifc::IfcDoorStyleOperationEnum DoorOperationEnumOf(int32_t style, bool mirrored);
ifc::IfcWindowStyleOperationEnum WindowOperationEnumOf(int32_t style);
ifc::IfcDoorStyleConstructionEnum DoorConstructionEnumOf(int32_t construction);
ifc::IfcWindowStyleConstructionEnum WindowConstructionEnumOf(int32_t construction);
ifc::IfcDoorPanelOperationEnum DoorPanelOperationEnumOf(int32_t operation);
ifc::IfcDoorPanelPositionEnum DoorPanelPositionEnumOf(int32_t position);
ifc::IfcWindowPanelOperationEnum WindowPanelOperationEnumOf(int32_t operation);
ifc::IfcWindowPanelPositionEnum WindowPanelPositionEnumOf(int32_t position);

}  // namespace convert
