#include "step/model/block_lifecycle.h"

namespace ifc {

void ConstructAllBlocks(IfcInstance& instance) {
  for (int32_t e = 0; e < kEntityCount; ++e) {
    if (!instance.HasEntity(e)) continue;
    void* block = BlockAddress(instance, e);
    if (block != nullptr && BlockConstructors[e] != nullptr) BlockConstructors[e](block);
  }
}

void ReleaseAllBlocks(IfcInstance& instance) {
  for (int32_t e = 0; e < kEntityCount; ++e) {
    if (!instance.HasEntity(e) || BlockDestructors[e] == nullptr) continue;
    DestroyBlockOf(instance, e, BlockDestructors[e]);
  }
}

void DestroyBlockOf(IfcInstance& instance, int32_t entityIndex, IfcBlockDestructor destroy) {
  // A release runs on a resident body with the switch off, so the block is
  // found without BlockAddress's touch; a body that is out (which no release
  // meets) is still brought back first, as BlockAddress would.
  void* block = ResidentBlock(instance, entityIndex);
  if (block == nullptr) block = BlockAddress(instance, entityIndex);
  if (block != nullptr) destroy(block);
}

}  // namespace ifc
