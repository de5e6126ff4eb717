// The standard property sets of imported objects, kept for the property
// data of the project: each set whose Name the object's kind lists is
// registered with the host element made of the object.
#pragma once

#include "addon/elements/elements.h"
#include "exchange/session/session.h"
#include "step/typed/typed.h"

namespace convert {

// Registers the object's listed sets for entry i's element; false for a
// missing or deleted object and for one of none of the seven kinds (wall,
// window, door, beam, column, slab, space).
bool ReadObjectPropertySets(ElemRecArray records, int32_t i, const ifc::IfcObject_Hnd& object);
// The same for the live object whose GlobalId the entry's conversion
// fields carry; false when the roots have none.
bool ReadObjectPsetsToParams(ElemRecArray records, int32_t i, const exchange::GlobalIdIndex& roots);

}  // namespace convert
