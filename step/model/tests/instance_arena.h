#pragma once
// Instances built in memory for the entity model's tests: layouts by the
// layout rule with the descriptors' block sizes, data blocks with default
// blocks, and the release of every body still held when the arena goes.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

#include "step/model/model.h"
#include "step/model/tests/schema_test_support.h"

namespace ifc::test {

class InstanceArena {
 public:
  InstanceArena() = default;
  InstanceArena(const InstanceArena&) = delete;
  InstanceArena& operator=(const InstanceArena&) = delete;
  ~InstanceArena() {
    for (IfcInstance* instance : instances_) Release(*instance);
  }

  // The list that holds the records and the back-references of the
  // instances; they are in no list order, so block access never moves them.
  class Records : public IfcInstanceList {
   public:
    void ReportRestoredWithDefaults(IfcInstance&) override {}
    void Restore(IfcInstance&) override {}
  };
  Records& List() { return list_; }

  // A layout holding the entities in this order, with the given leaf.
  const IfcLayout& Layout(const std::vector<int>& entities, int leaf) {
    std::vector<int32_t>& offsets = offsetArrays_.emplace_back(kEntityCount, -1);
    IfcLayout& layout = layouts_.emplace_back();
    layout.offsets = offsets.data();
    layout.leaf = leaf;
    for (int e : entities) {
      int32_t& offset = offsets[static_cast<size_t>(e)];
      if (offset != -1) continue;
      layout.dataSize = (layout.dataSize + 7) / 8 * 8;
      offset = layout.dataSize;
      layout.dataSize += EntityDescriptors[e].blockSize;
      layout.key = (layout.key % 134217689u) * 32u + static_cast<uint32_t>(e + 1);
      ++layout.blockCount;
    }
    return layout;
  }

  // An instance of the layout whose blocks are default-constructed in a data
  // block that held the fill byte before.
  IfcInstance& Make(const IfcLayout& layout, unsigned char fill = 0xA5) {
    IfcInstance& instance = *instances_.emplace_back(list_.NewRecord());
    // Owned by nobody until it takes back-references: block access asks
    // nobody to touch or restore it.
    instance.SetOwner(nullptr);
    instance.SetLayout(&layout);
    instance.number = ++lastNumber_;
    // A body of blocks without attributes has no bytes; it still has an
    // address.
    instance.body = std::malloc(std::max<size_t>(static_cast<size_t>(layout.dataSize), 1));
    std::memset(instance.body, fill, static_cast<size_t>(layout.dataSize));
    ConstructAllBlocks(instance);
    return instance;
  }

  // A simple instance: the entity's supertype chain, root first.
  IfcInstance& Simple(int entity) {
    int chain[16];
    const int n = ChainOf(entity, chain);
    return Make(Layout(std::vector<int>(chain, chain + n), entity));
  }

  // Releases the blocks the way the engine does for a resident body, then
  // frees the data block.
  static void Release(IfcInstance& instance) {
    if (instance.body == nullptr || (instance.flags & kInstanceSwappedOut) != 0) return;
    if (instance.Layout()->leaf >= 0) {
      ReleaseBlocksTable[instance.Layout()->leaf](instance, *instance.Layout());
    } else {
      ReleaseAllBlocks(instance);
    }
    std::free(instance.body);
    instance.body = nullptr;
  }

 private:
  std::deque<IfcLayout> layouts_;
  std::deque<std::vector<int32_t>> offsetArrays_;
  Records list_;
  std::vector<IfcInstance*> instances_;
  uint32_t lastNumber_ = 0;
};

}  // namespace ifc::test
