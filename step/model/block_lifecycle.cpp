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
  if (void* block = BlockAddress(instance, entityIndex)) destroy(block);
}

}  // namespace ifc
