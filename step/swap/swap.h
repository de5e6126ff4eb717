#pragma once
// The instance swap file's forms: what the instance file writes behind a
// body's memory size when it pages the body out, and reads back when the body
// is used again. A simple instance's record holds the blocks of its entity's
// supertype chain, root first; a complex instance's every block of its
// layout in ascending entity index; both leave out the blocks without
// attributes. A user-defined instance's record holds its record or record
// list. Nothing announces or separates the blocks: the layout says which
// follow, and the record is read back only into the instance that wrote it.
//
// The tables the instance file reaches them through (SwapOutTable,
// SwapInTable, SwapOutComplex, SwapInComplex) are defined here, fixed when
// the program is built. Every writer and reader answers false as soon as the
// stream refuses a write or comes short, or a value read back cannot be
// one of the field's: the instance file then keeps the body (a write) or
// rebuilds it with unset values and says so (a read). A reader assigns into
// blocks that the instance file has constructed, so that whatever a failing
// reader leaves behind can be released.
#include <array>

#include "step/engine/engine.h"
#include "step/model/model.h"
#include "step/swap/block_forms.h"

namespace ifc {

// The swap forms of the attribute blocks, by the leaf entity index of simple
// instances, and of complex instances; entry 623 is the user-defined block's.
// An instance whose entry is empty has no swap form and stays in memory.
// Each answers false when the stream failed or the record read back is
// damaged.
using IfcSwapBlocks = bool (*)(IfcInstance& instance, IfcSwapStream& stream);
extern std::array<IfcSwapBlocks, kEntityOffsetCount> SwapOutTable;
extern std::array<IfcSwapBlocks, kEntityOffsetCount> SwapInTable;
extern IfcSwapBlocks SwapOutComplex;
extern IfcSwapBlocks SwapInComplex;

// The complex forms: every block of the layout that has attributes, in
// ascending entity index.
bool SwapOutComplexBlocks(IfcInstance& instance, IfcSwapStream& stream);
bool SwapInComplexBlocks(IfcInstance& instance, IfcSwapStream& stream);

// Entries 623: the user-defined block's form word, then its record or its
// record list. The reader first gives back the record the block's
// construction made.
bool SwapOutUserDefined(IfcInstance& instance, IfcSwapStream& stream);
bool SwapInUserDefined(IfcInstance& instance, IfcSwapStream& stream);

}  // namespace ifc
