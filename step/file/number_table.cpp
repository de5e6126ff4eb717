/*
 * Stores, replaces and removes the record of an instance number, where record 0 stands for no
 * entry. A set that does not simply extend the last run comes through SetOther, which stores the
 * entry and then looks for a run the next set could extend. PageFor decides whether the number
 * gets a page or goes to the hash table, and a page stays a run until an entry breaks it.
 */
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
  // Only reserves room, rounded up to whole pages: 32768 slots give 8. The pages are made by
  // PageFor.
  pages_.reserve(static_cast<size_t>((slots_ + kPageSize - 1) / kPageSize));
  open_ = true;
}

void IfcNumberTable::Close() {
  for (Page& page : pages_) std::free(page.entries);
  std::vector<Page>().swap(pages_);
  std::unordered_map<uint32_t, uint32_t>().swap(sparse_);
  pageCount_ = highest_ = 0;
  // Must be cleared with the pages, or the quick path of Set could index a page that is gone.
  runRecordNext_ = 0;
  pagesMade_ = arrays_ = entries_ = 0;
  slots_ = 1;
  open_ = false;
}

uint32_t IfcNumberTable::FindSparse(uint32_t number) const {
  const auto it = sparse_.find(number);
  return it == sparse_.end() ? 0 : it->second;
}

IfcNumberTable::Page* IfcNumberTable::PageFor(uint32_t number) {
  const uint32_t page = number >> kPageBits;
  if (page < pageCount_ && pages_[page].made) return &pages_[page];
  // A new page, and the page table up to it, while the pages stay within a
  // few times what the numbers entered so far need.
  const uint64_t allowed = 4 * (entries_ / kPageSize + 1) + 16;
  // In an empty table allowed is 20, so page 80 and above, numbers from 327680, are turned away.
  if (pagesMade_ >= allowed || page >= 4 * (pages_.size() + allowed)) return nullptr;
  if (page >= pageCount_) {
    pages_.resize(page + 1);
    pageCount_ = page + 1;
  }
  pages_[page].made = true;
  ++pagesMade_;
  if (pagesMade_ * kPageSize > slots_) slots_ = pagesMade_ * kPageSize;
  return &pages_[page];
}

void IfcNumberTable::MakeArray(Page& page) {
  auto* entries = static_cast<uint32_t*>(std::calloc(kPageSize, sizeof(uint32_t)));
  if (!entries) std::abort();
  // The zeros from calloc already mark every other position as empty.
  for (uint32_t i = 0; i < page.length; ++i) entries[page.first + i] = page.base + i;
  page.entries = entries;
  ++arrays_;
}

uint32_t IfcNumberTable::SetInPage(Page& page, uint32_t at, uint32_t record) {
  if (!page.entries) {
    const uint32_t end = uint32_t{page.first} + page.length;
    // A run grows at its end by the entry after its last, and gives its
    // last one back; anything else breaks it.
    if (page.length == 0 && record != 0) {
      page.first = static_cast<uint16_t>(at);
      page.base = record;
      page.length = 1;
      return 0;
    }
    if (page.length != 0 && at == end && record != 0 && record == page.base + page.length) {
      // With first 5, base 10 and length 3, positions 5 to 7 hold 10 to 12. Record 13 at position
      // 8 grows the run; clearing position 7 shortens it and answers 12.
      ++page.length;
      return 0;
    }
    if (page.length != 0 && at + 1 == end && record == 0) {
      --page.length;
      return page.base + page.length;
    }
    const bool inRun = at >= page.first && at < end;
    if (!inRun && record == 0) return 0;
    MakeArray(page);
  }
  uint32_t& entry = page.entries[at];
  const uint32_t replaced = entry;
  entry = record;
  return replaced;
}

void IfcNumberTable::FindRun(uint32_t number, uint32_t record) {
  runRecordNext_ = 0;
  const uint32_t page = number >> kPageBits;
  const uint32_t at = number & (kPageSize - 1);
  // The quick path of Set does not look in sparse_, so it is offered only while that is empty.
  // After a page's last position the next number lies on another page.
  if (!sparse_.empty() || record == 0 || page >= pageCount_ || at + 1 == kPageSize) return;
  const Page& p = pages_[page];
  if (p.entries || p.length == 0 || at + 1 != uint32_t{p.first} + p.length || record + 1 != p.base + p.length) return;
  runPage_ = page;
  runNext_ = number + 1;
  runRecordNext_ = record + 1;
}

uint32_t IfcNumberTable::SetOther(uint32_t number, uint32_t record) {
  // Stored first, since this may turn the run into an array or move the pages.
  const uint32_t replaced = SetEntry(number, record);
  FindRun(number, record);
  return replaced;
}

uint32_t IfcNumberTable::SetEntry(uint32_t number, uint32_t record) {
  uint32_t replaced = 0;
  if (Page* page = PageFor(number)) {
    // A number that went to the hash table before its page was made stays
    // there until it is set again.
    if (!sparse_.empty()) {
      if (const auto it = sparse_.find(number); it != sparse_.end()) {
        replaced = it->second;
        sparse_.erase(it);
      }
    }
    const uint32_t inPage = SetInPage(*page, number & (kPageSize - 1), record);
    if (inPage != 0) replaced = inPage;
  } else if (record != 0) {
    uint32_t& entry = sparse_[number];
    replaced = entry;
    entry = record;
  } else if (const auto it = sparse_.find(number); it != sparse_.end()) {
    replaced = it->second;
    sparse_.erase(it);
  }
  if (record != 0 && number > highest_) highest_ = number;
  // Replacing one record by another leaves the count alone; PageFor derives its allowance from it.
  if (replaced == 0 && record != 0) ++entries_;
  if (replaced != 0 && record == 0) --entries_;
  return replaced;
}

}  // namespace ifc
