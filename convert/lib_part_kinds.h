// The kinds of the library parts the import generates: the parent GUID
// pair a kind name gives a new part, the one pair after which the created
// element is a system element, and the IFC tree's node class of a root
// type.
#pragma once

#include <cstdint>

#include "addon/foundation/foundation.h"

namespace convert {

// The GUID pair of the kind name (with case); null outside the table.
const char* GetLibPartTypeGuid(const char* kindName);
// The pair of "IFCSTAIR".
bool IsAddOnLibPartGuid(const char* guidPair);
// The node class of the root type (without case); false outside the table.
bool TreeClassOfRootType(const CXString& rootType, int32_t* nodeClass);

}  // namespace convert
