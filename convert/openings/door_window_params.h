// The door and window data of a host door, window or filling object, read
// from and written into the parameters of its library part: style,
// construction, lining slots with their switches, panels, the four IFC
// attribute texts, and whether the part is a wall hole.
#pragma once

#include <cstdint>

#include "addon/elements/elements.h"
#include "convert/openings/opening_records.h"

namespace convert {

// Host parameter types the tables use.
enum : int32_t {
  kParamInteger = 1, kParamLength = 2, kParamReal = 4, kParamText = 12, kParamBoolean = 13, kParamSeparator = 14,
  kParamTitle = 15,
};

// False for an element of another type. A host door (authoritative) gets
// its panels; a filling object none and the answer false.
bool ReadDoorParameters(CXDoorParameters& door, ElemRecArray records, int32_t i, bool authoritative, bool mirrored);
bool ReadWindowParameters(CXWindowParameters& window, ElemRecArray records, int32_t i, bool authoritative);
bool ReadDoorPanel(CXDoorPanel& panel, ElemRecArray records, int32_t i);
bool ReadWindowPanel(CXWindowPanel& panel, ElemRecArray records, int32_t i);
// The definitions of every parameter WriteFillingParams writes for the
// filling, each with its host type and an empty value, so that a part made
// for the filling takes all of them: the attribute texts, the style and
// construction texts, the lining values of the set slots with their
// switches and fits, and the panels' values.
void AppendFillingParameters(const CXDWParam& filling, shapes::CXParamList* parameters);

// True when every write succeeded; a failed scalar write suppresses the
// panel writes.
bool WriteDoorParameters(const CXDoorParameters& door, ElemRecArray records, int32_t i);
bool WriteWindowParameters(const CXWindowParameters& window, ElemRecArray records, int32_t i);
bool WriteDoorPanel(const CXDoorPanel& panel, ElemRecArray records, int32_t i);
bool WriteWindowPanel(const CXWindowPanel& panel, ElemRecArray records, int32_t i);

bool ReadIfcAttributeParams(CXDWParam& filling, ElemRecArray records, int32_t i);
bool WriteIfcAttributeParams(const CXDWParam& filling, ElemRecArray records, int32_t i);
// The attribute texts, then the door data (kinds 1, 2) or the window data
// (3, 4); true for kinds 1 to 4.
bool WriteFillingParams(const CXDWParam& filling, ElemRecArray records, int32_t i);

// Whether a host door or window uses a wall-hole part (one without a part
// is a hole); false for other element types.
bool IsWallHolePart(ElemRecArray records, int32_t i, bool* hole);

// Indices of the tables' names, compared without case; the defaults when
// the name is not in the table.
int32_t DoorStyleIndex(const char* name);
int32_t WindowStyleIndex(const char* name);
int32_t DoorConstructionIndex(const char* name);
int32_t WindowConstructionIndex(const char* name);
int32_t WindowPanelOperationIndex(const char* name);

}  // namespace convert
