// The table that resolves instance numbers while a file is read: for each
// number, the record (by its number in the list's store) that a reference to
// it finds. Files number their records densely from 1 in most cases, so the
// table is an array by instance number in pages of 4096 numbers, made as
// numbers reach them; a number far from all others, which would take a page
// of its own for one entry, goes to a hash table instead.
//
// Most files also define their records in the order of their numbers, and
// the store numbers its records in the order they come: a page then holds
// one run, each entry one above the one before. Such a page keeps the run
// alone (its first entry and length), and takes its whole array only when a
// number breaks the run, so that a large file's table costs next to nothing.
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
    // A number above every one entered has none: what a read asks of nearly
    // every record it defines, and of a reference to a record still to come.
    if (number > highest_) return 0;
    const uint32_t page = number >> kPageBits;
    if (page < pageCount_) {
      const Page& p = pages_[page];
      if (p.entries) {
        if (const uint32_t entry = p.entries[number & (kPageSize - 1)]) return entry;
      } else if (const uint32_t at = (number & (kPageSize - 1)) - p.first; at < p.length) {
        return p.base + at;
      }
    }
    return sparse_.empty() ? 0 : FindSparse(number);
  }
  // Makes the record the number's entry (0 removes it); answers the entry
  // it replaces.
  uint32_t Set(uint32_t number, uint32_t record) {
    // What a read does for nearly every record, here rather than behind a
    // call: the number after the run set last, for the record after its.
    if (record == runRecordNext_ && record != 0 && number == runNext_) {
      ++pages_[runPage_].length;
      ++entries_;
      if (number > highest_) highest_ = number;
      if (((number + 1) & (kPageSize - 1)) != 0) {
        ++runNext_;
        ++runRecordNext_;
      } else {
        runRecordNext_ = 0;
      }
      return 0;
    }
    return SetOther(number, record);
  }
  // The numbers the table has room for without growing, 1 once closed.
  uint64_t Slots() const { return open_ ? slots_ : 1; }
  // Pages that hold their whole array: those whose entries are not one run.
  uint64_t ArrayPages() const { return arrays_; }

 private:
  static constexpr uint32_t kPageBits = 12;
  static constexpr uint32_t kPageSize = 1u << kPageBits;
  // A page that was made: either its array of entries, or, while entries is
  // null, the run of `length` entries from position `first` whose values
  // start at `base`; every other position is empty.
  struct Page {
    uint32_t* entries = nullptr;
    uint32_t base = 0;
    uint16_t first = 0;
    uint16_t length = 0;
    bool made = false;
  };
  uint32_t FindSparse(uint32_t number) const;
  // Set for every entry but the one that grows the run set last; it then
  // looks for the run the entry ends.
  uint32_t SetOther(uint32_t number, uint32_t record);
  uint32_t SetEntry(uint32_t number, uint32_t record);
  void FindRun(uint32_t number, uint32_t record);
  Page* PageFor(uint32_t number);
  // The page's run written out into an array of its own.
  void MakeArray(Page& page);
  // Sets the entry of the page's position; answers the one it replaces.
  uint32_t SetInPage(Page& page, uint32_t at, uint32_t record);

  std::vector<Page> pages_;
  // The size of pages_, kept apart: the vector's own size divides by the
  // size of a page at every look-up.
  uint32_t pageCount_ = 0;
  // The highest number ever given an entry; it stays when the entry goes.
  uint32_t highest_ = 0;
  std::unordered_map<uint32_t, uint32_t> sparse_;
  // The entry that would grow the run set last by one, while the table
  // holds nothing in sparse_: its page, its number and its record, which is
  // 0 while there is no such run. Set changes a page otherwise only through
  // SetOther, which finds the run anew each time.
  uint32_t runPage_ = 0;
  uint32_t runNext_ = 0;
  uint32_t runRecordNext_ = 0;
  uint64_t pagesMade_ = 0;
  uint64_t arrays_ = 0;
  uint64_t entries_ = 0;
  uint64_t slots_ = 1;
  bool open_ = false;
};

}  // namespace ifc
