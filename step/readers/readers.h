// The entity readers and the attribute-block Part 21 I/O of every entity
// type: ReadInstance<Entity>, ReadStep<Entity>Block, WriteStep<Entity>Block
// and, for the referring entities, LinkInverses<Entity>Block. Linking the
// library installs them at load; other areas include only this header.
#pragma once

#include "step/readers/block_io.h"
#include "step/readers/generated/readers_decls.h"

namespace ifc {

// Fills ReadInstanceTable, BlockReaders and BlockWriters for entities 0 to
// 622 and installs the chain reader; runs once at load, and again gives the
// tables back to the readers after a test replaced them.
void InitReadInstanceTable();

}  // namespace ifc
