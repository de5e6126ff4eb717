// The table that resolves instance numbers while a file is read: for each
// number, the record (by its number in the list's store) that a reference to
// it finds. Files number their records densely from 1 in most cases, so the
// table is an array by instance number in pages of 4096 entries, made as
// numbers reach them; a number far from all others, which would take a page
// of its own for one entry, goes to a hash table instead.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace ifc {

class IfcNumberTable {
 public:
  IfcNumberTable() = default;
  IfcNumberTable(const IfcNumberTable&) = delete;
  IfcNumberTable& operator=(const IfcNumberTable&) = delete;
  ~IfcNumberTable() { Close(); }

  // An empty table sized from the file: room for one number per 60 bytes,
  // at most 32768 to start with.
  void Open(int64_t fileBytes);
  void Close();
  bool IsOpen() const { return open_; }

  // The entry of the number, 0 when there is none.
  uint32_t Find(uint32_t number) const {
    const uint32_t page = number >> kPageBits;
    if (page < pages_.size() && pages_[page]) {
      if (const uint32_t entry = pages_[page][number & (kPageSize - 1)]) return entry;
    }
    return sparse_.empty() ? 0 : FindSparse(number);
  }
  // Makes the record the number's entry (0 removes it); answers the entry
  // it replaces.
  uint32_t Set(uint32_t number, uint32_t record);
  // The numbers the table has room for without growing, 1 once closed.
  uint64_t Slots() const { return open_ ? slots_ : 1; }

 private:
  static constexpr uint32_t kPageBits = 12;
  static constexpr uint32_t kPageSize = 1u << kPageBits;
  uint32_t FindSparse(uint32_t number) const;
  uint32_t* PageFor(uint32_t number);

  std::vector<uint32_t*> pages_;
  std::unordered_map<uint32_t, uint32_t> sparse_;
  uint64_t pagesMade_ = 0;
  uint64_t entries_ = 0;
  uint64_t slots_ = 1;
  bool open_ = false;
};

}  // namespace ifc
