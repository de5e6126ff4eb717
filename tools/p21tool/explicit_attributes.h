// What the schema says of a record's values: the explicit attributes of an
// entity type in the order its records hold them (those of the supertypes
// first), and whether one entity type is a kind of another.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "step/model/model.h"

namespace p21tool {

// Position i holds the attribute of record value i; built once per entity.
const std::vector<const ifc::IfcBlockField*>& ExplicitAttributes(int32_t entityIndex);

// The position of the attribute of that name among the explicit ones; -1
// when the entity type has none.
int32_t AttributePosition(int32_t entityIndex, std::string_view name);

// True when the entity type is the ancestor or one of its subtypes.
bool IsKindOf(int32_t entityIndex, int32_t ancestor);

}  // namespace p21tool
