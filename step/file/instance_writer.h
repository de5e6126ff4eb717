// One instance as one record of the DATA section: a user-defined record,
// the internal mapping of a simple instance (one keyword, the attributes of
// every supertype root first) or the external mapping (one partial record
// per entity, in entity-index order).
#pragma once

#include "step/engine/engine.h"

namespace ifc {

struct IfcEntityDescriptor;

// Writes the whole record, up to and including ";" and a line feed; false
// when a block could not be written (its entity has no block writer yet).
[[nodiscard]] bool WriteInstance(IfcInstance& instance, IfcWriteFileBase& writer);
// The attributes of one entity block of the instance, for entity indices 0
// to 622; false when the entity has attributes but no block writer.
[[nodiscard]] bool WritePartialBlock(IfcInstance& instance, IfcWriteFileBase& writer,
                                     const IfcEntityDescriptor& descriptor);

}  // namespace ifc
