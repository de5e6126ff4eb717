// The generated rows that the entity readers, the block readers and the
// block writers are installed from, by entity index, and the chain readers.
#pragma once

#include "step/engine/engine.h"
#include "step/file/file.h"
#include "step/model/model.h"
#include "step/readers/block_io.h"

namespace ifc {

extern const IfcReadInstance EntityReaderRows[kUserDefinedEntity];
extern const IfcBlockReader BlockReaderRows[kUserDefinedEntity];
extern const IfcBlockWriter BlockWriterRows[kUserDefinedEntity];

// By entity index: the generated reader of the blocks of the entity's chain
// that have attributes, root first, from the record's first parameter into a
// simple record's body at the layout's offsets, each default-constructed;
// null for an entity without attributes of its own. The block of an entity
// whose entry of BlockReaders is not its generated reader is read through
// that entry. Both answers come back in registers, so that the entity reader
// keeps no cursor of its own in memory and can end in a jump.
using IfcChainBlocksReader = IfcChainRead (*)(char* body, const StepParam* first, const IfcLayout& layout,
                                              IfcFile& file);
extern const IfcChainBlocksReader ChainReaderRows[kUserDefinedEntity];

}  // namespace ifc
