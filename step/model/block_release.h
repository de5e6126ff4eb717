#pragma once
// The blocks of one resident body as its per-entity release meets them: the
// body and its layout are found once, before the first block goes, and each
// block after that costs its presence test and offset alone.

#include <cstdint>

#include "step/model/block_lifecycle.h"

namespace ifc {

class IfcReleasedBlocks {
 public:
  // The body must be in memory, as for every entry of ReleaseBlocksTable;
  // the layout is the instance's.
  IfcReleasedBlocks(const IfcInstance& instance, const IfcLayout& layout)
      : body_(static_cast<char*>(instance.body)), layout_(layout) {}

  // The destructor on the entity's block, where the layout holds one.
  void Destroy(int32_t entityIndex, IfcBlockDestructor destroy) const {
    if (layout_.HasEntity(entityIndex)) destroy(body_ + layout_.offsets[entityIndex]);
  }

 private:
  char* body_;
  const IfcLayout& layout_;
};

}  // namespace ifc
