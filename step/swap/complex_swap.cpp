/*
 * Saves and loads a complex instance's blocks by two matching walks: same order, same tests for
 * skipping, because the record has no marks to tell which block comes next.
 */
#include "step/swap/swap.h"

namespace ifc {

bool SwapOutComplexBlocks(IfcInstance& instance, IfcSwapStream& stream) {
  for (int32_t e = 0; e < kUserDefinedEntity; ++e) {
    const IfcBlockSaver save = BlockSavers[e];
    if (save && instance.HasEntity(e) && !SaveBlock(instance, e, save, stream)) return false;
  }
  return true;
}

bool SwapInComplexBlocks(IfcInstance& instance, IfcSwapStream& stream) {
  for (int32_t e = 0; e < kUserDefinedEntity; ++e) {
    const IfcBlockLoader load = BlockLoaders[e];
    if (load && instance.HasEntity(e) && !LoadBlock(instance, e, load, stream)) return false;
  }
  return true;
}

// Initialized at compile time, so code running during static initialization already finds them
// set.
constinit IfcSwapBlocks SwapOutComplex = SwapOutComplexBlocks;
constinit IfcSwapBlocks SwapInComplex = SwapInComplexBlocks;

}  // namespace ifc
