// The generated rows that the entity readers, the block readers and the
// block writers are installed from, by entity index.
#pragma once

#include "step/engine/engine.h"
#include "step/file/file.h"
#include "step/model/model.h"

namespace ifc {

extern const IfcReadInstance EntityReaderRows[kUserDefinedEntity];
extern const IfcBlockReader BlockReaderRows[kUserDefinedEntity];
extern const IfcBlockWriter BlockWriterRows[kUserDefinedEntity];

}  // namespace ifc
