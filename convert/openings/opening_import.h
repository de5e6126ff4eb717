// An IfcOpeningElement of an imported wall into an opening record: its
// place, outline, size and position along the wall, and the door or window
// that fills it with its texts, place in the wall and style data.
#pragma once

#include "convert/openings/opening_records.h"
#include "step/typed/typed.h"

namespace convert {

class CXWallItem;

// On a fresh record; answers isValid.
bool ReadOpening(CXOpening& record, const ifc::IfcOpeningElement_Hnd& opening, const CXWallItem& wall);
bool ReadOpeningExtrusion(CXOpening& record, const ifc::IfcSet<ifc::IfcRepresentationItem_Hnd>& items,
                          const CXWallItem& wall);
bool ReadFilling(CXOpening& record, const CXWallItem& wall);
bool ReadDoorStyle(CXDWParam& filling, const ifc::IfcDoor_Hnd& door);
bool ReadWindowStyle(CXDWParam& filling, const ifc::IfcWindow_Hnd& window);
void ReadDoorLining(CXDoorParameters& door, const ifc::IfcDoorLiningProperties_Hnd& lining);
void ReadWindowLining(CXWindowParameters& window, const ifc::IfcWindowLiningProperties_Hnd& lining);
void ReadDoorPanel(CXDoorPanel& panel, const ifc::IfcDoorPanelProperties_Hnd& properties);
void ReadWindowPanel(CXWindowPanel& panel, const ifc::IfcWindowPanelProperties_Hnd& properties);

// The style indices of the IFC enumerations' names; an unset name counts
// as the first value.
int32_t DoorStyleOfOperation(const char* name, bool* mirrored);
int32_t WindowStyleOfOperation(const char* name);
int32_t DoorConstructionOf(const char* name);
int32_t WindowConstructionOf(const char* name);

// A host element's field as its extended property on the object; the
// element property sets are not read yet, so none is found.
bool ReadExtendedPropertyValue(const ifc::IfcObject_Hnd& object, const char* name, double* value);

}  // namespace convert
