#pragma once
// Construction and release of an instance's attribute blocks: every block is
// built in place inside the data block before anything fills it, and gives
// back its strings, select boxes and aggregate lists before the data block is
// freed. Blocks are never allocated or freed one by one.

#include <cstdint>

#include "step/model/block_access.h"
#include "step/model/user_defined_block.h"

namespace ifc {

// Builds the default block of one entity type at the given address.
using IfcBlockConstructor = void (*)(void* block);
// Gives back what the block owns; its storage stays.
using IfcBlockDestructor = void (*)(void* block);
// Releases the blocks of a simple instance whose layout's leaf is the entry;
// the layout is the instance's own, which the caller has in hand.
using IfcReleaseBlocks = void (*)(IfcInstance& instance, const IfcLayout& layout);

// By entity index; null for the blocks without attributes (construction
// writes nothing) and for those that own nothing (release does nothing).
// Entry 623 serves the user-defined block.
extern const IfcBlockConstructor BlockConstructors[kEntityCount];
extern const IfcBlockDestructor BlockDestructors[kEntityCount];
// Entry E releases the blocks of E's supertype chain; entry 623 a
// user-defined instance's record. Called on a resident body with the
// owner's least-recently-used switch off.
extern const IfcReleaseBlocks ReleaseBlocksTable[kEntityCount];

// Default-constructs every block the layout holds, in entity-index order,
// overwriting what was there without releasing it.
void ConstructAllBlocks(IfcInstance& instance);

// Releases every block the layout holds, in entity-index order, the
// user-defined block last: the release of complex instances.
void ReleaseAllBlocks(IfcInstance& instance);

// One step of the release of a complex instance: the destructor on the
// block of the entity, which the instance's layout holds.
void DestroyBlockOf(IfcInstance& instance, int32_t entityIndex, IfcBlockDestructor destroy);

}  // namespace ifc
