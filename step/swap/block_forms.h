#pragma once
// The swap form of one attribute block: its explicit attributes in
// declaration order, each in its value's swap form, with nothing around them.
// Blocks whose fields lie at the same offsets with the same forms share one
// saver and one loader, which walk the field table of the entity they are
// named after.

#include <cstdint>

#include "step/engine/engine.h"
#include "step/model/model.h"

namespace ifc {

// Writes or reads one block; false as soon as the stream refuses a write or
// comes short, or a value read back is not one the field can hold.
using IfcBlockSaver = bool (*)(const void* block, IfcSwapStream& stream);
using IfcBlockLoader = bool (*)(void* block, IfcSwapStream& stream);

// By entity index: the saver and the loader of the entity's block form; null
// for the blocks without attributes and for the user-defined block.
extern const IfcBlockSaver BlockSavers[kEntityCount];
extern const IfcBlockLoader BlockLoaders[kEntityCount];

// The cores of every saver and loader: the fields of the entity's table, in
// order. Scalars go as their bytes (4 for INTEGER, BOOLEAN, LOGICAL and
// enumeration words, 8 for REAL), a NUMBER as its value and kind, a
// reference as the instance record's address, which stays valid while the
// instance file is open; strings, selects and aggregates in their own forms.
// The loader assigns into a constructed block.
bool SaveBlockFields(const void* block, int32_t entityIndex, IfcSwapStream& stream);
bool LoadBlockFields(void* block, int32_t entityIndex, IfcSwapStream& stream);

// One step of a swap writer or reader: the instance's block of the entity
// through its saver or loader. The caller holds the least-recently-used
// switch off and the body is in memory (a swap-out writes only resident
// bodies, a swap-in reads into the body it has just made), so the block
// needs neither a touch nor a restore.
inline bool SaveBlock(IfcInstance& instance, int32_t entityIndex, IfcBlockSaver save, IfcSwapStream& stream) {
  const void* block = ResidentBlock(instance, entityIndex);
  return block != nullptr && save(block, stream);
}
inline bool LoadBlock(IfcInstance& instance, int32_t entityIndex, IfcBlockLoader load, IfcSwapStream& stream) {
  void* block = ResidentBlock(instance, entityIndex);
  return block != nullptr && load(block, stream);
}

// The writer and reader of the entity types without any attribute in their
// chain: their record is the memory size alone. It takes two arguments and
// does nothing with either.
bool NoOpOneArg(IfcInstance& instance, IfcSwapStream& stream);

}  // namespace ifc
