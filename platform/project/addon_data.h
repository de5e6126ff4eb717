// The add-ons' module data in the project: one block of bytes per add-on id
// pair, stored with the version and byte-order sign the add-on gave. The
// host never looks inside a block; the helpers below build and split blocks
// the way the add-ons lay them out (a record count, then records with 16-byte
// headers) so that tests can prepare blocks of either byte order and read
// back what an add-on stored.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace planora {

using IdPair = std::pair<uint32_t, uint32_t>;

constexpr uint16_t kSignThisOrder = 0x5757;  // 'WW'
constexpr uint16_t kSignOtherOrder = 0x4D4D; // 'MM'

struct ModuleData {
  int32_t version = 1;
  uint16_t sign = kSignThisOrder;
  std::vector<uint8_t> bytes;
};

class AddonData {
 public:
  const ModuleData* Find(IdPair owner) const;
  void Store(IdPair owner, ModuleData data);
  bool Erase(IdPair owner);
  const std::map<IdPair, ModuleData>& All() const { return blocks_; }
  void Clear() { blocks_.clear(); }

 private:
  std::map<IdPair, ModuleData> blocks_;
};

// One record of a block: its header's sign, id, version and its data.
struct ModuleDataRecordView {
  uint16_t sign = kSignThisOrder;
  uint32_t id = 0;
  int32_t version = 0;
  std::vector<uint8_t> data;
};

// A block as the platform of that byte order writes it: the count in the
// block's order, each header in its own sign's order.
ModuleData BuildModuleDataBlock(const std::vector<ModuleDataRecordView>& records,
                                uint16_t blockSign);
// The records of a block; false with a reason for a header or length that
// the block cannot hold.
bool SplitModuleDataBlock(const ModuleData& block, std::vector<ModuleDataRecordView>& out,
                          std::string& error);

// "4B762F64:751E6F7E"; the parse refuses anything else.
std::string IdPairText(IdPair pair);
bool ParseIdPair(const std::string& text, IdPair& out);

} // namespace planora
