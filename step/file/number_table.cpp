#include "step/file/number_table.h"

#include <cstdlib>

#include "step/engine/engine.h"

namespace ifc {
namespace {

constexpr int64_t kBytesPerNumber = 60;
constexpr int64_t kInitialLimit = 16384;

}  // namespace

void IfcNumberTable::Open(int64_t fileBytes) {
  Close();
  const int64_t a = fileBytes / kBytesPerNumber;
  slots_ = uint64_t{BucketMask(a < kInitialLimit ? a : kInitialLimit, kInitialLimit)} + 1;
  pages_.reserve(static_cast<size_t>((slots_ + kPageSize - 1) / kPageSize));
  open_ = true;
}

void IfcNumberTable::Close() {
  for (uint32_t* page : pages_) std::free(page);
  std::vector<uint32_t*>().swap(pages_);
  std::unordered_map<uint32_t, uint32_t>().swap(sparse_);
  pagesMade_ = entries_ = 0;
  slots_ = 1;
  open_ = false;
}

uint32_t IfcNumberTable::FindSparse(uint32_t number) const {
  const auto it = sparse_.find(number);
  return it == sparse_.end() ? 0 : it->second;
}

uint32_t* IfcNumberTable::PageFor(uint32_t number) {
  const uint32_t page = number >> kPageBits;
  if (page < pages_.size() && pages_[page]) return pages_[page];
  // A new page, and the page table up to it, while the pages stay within a
  // few times what the numbers entered so far need.
  const uint64_t allowed = 4 * (entries_ / kPageSize + 1) + 16;
  if (pagesMade_ >= allowed || page >= 4 * (pages_.size() + allowed)) return nullptr;
  if (page >= pages_.size()) pages_.resize(page + 1, nullptr);
  auto* made = static_cast<uint32_t*>(std::calloc(kPageSize, sizeof(uint32_t)));
  if (!made) std::abort();
  pages_[page] = made;
  ++pagesMade_;
  if (pagesMade_ * kPageSize > slots_) slots_ = pagesMade_ * kPageSize;
  return made;
}

uint32_t IfcNumberTable::Set(uint32_t number, uint32_t record) {
  uint32_t replaced = 0;
  if (uint32_t* page = PageFor(number)) {
    // A number that went to the hash table before its page was made stays
    // there until it is set again.
    uint32_t& entry = page[number & (kPageSize - 1)];
    replaced = entry;
    if (replaced == 0 && !sparse_.empty()) {
      if (const auto it = sparse_.find(number); it != sparse_.end()) {
        replaced = it->second;
        sparse_.erase(it);
      }
    }
    entry = record;
  } else if (record != 0) {
    uint32_t& entry = sparse_[number];
    replaced = entry;
    entry = record;
  } else if (const auto it = sparse_.find(number); it != sparse_.end()) {
    replaced = it->second;
    sparse_.erase(it);
  }
  if (replaced == 0 && record != 0) ++entries_;
  if (replaced != 0 && record == 0) --entries_;
  return replaced;
}

}  // namespace ifc
