#pragma once
// What the typed interface offers beyond the schema: the accessors of the
// typed handles and the entity types that have creators, resolved against
// the schema model.

#include <vector>

#include "emit_support.h"

namespace exprgen {

struct AccessorInfo {
  int entity = -1;     // the entity that declares the attribute
  int attribute = -1;  // its position among the entity's own attributes
  bool getter = false;
  bool setter = false;
  // The inverse keys whose forward attribute this is, in key order: the
  // setter keeps their back-references.
  std::vector<int> inverseKeys;
};

struct TypedCatalogue {
  std::vector<AccessorInfo> accessors;  // by handle, then as listed
  std::vector<int> creators;            // entity indices, ascending
};

// Throws std::logic_error for a name that the schema does not have.
TypedCatalogue ResolveTypedCatalogue(const SchemaModel& model);

}  // namespace exprgen
