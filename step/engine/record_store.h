// Fixed-size records numbered from 1 in the order they are handed out, for
// the instance records and back-reference nodes of a list. Links between
// records are 32-bit numbers instead of pointers, which halves them; a record
// never moves, so pointers to it stay valid until the store is reset.
//
// The records lie in at most 16 segments of address space, each twice the
// size of the one before, reserved when first needed and committed as they
// fill: the first segment (65536 records) in small steps, so that a small
// file stays small, the later ones in steps of 2 MiB, few enough calls to
// the system for a large file. The pages are ordinary ones: huge pages,
// which would fault in faster on an idle machine, take a whole second or
// more per 256 MiB on a shared one, where each must first be gathered.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ifc {

class IfcRecordStore {
 public:
  explicit IfcRecordStore(size_t recordSize) : size_(recordSize) {}
  IfcRecordStore(const IfcRecordStore&) = delete;
  IfcRecordStore& operator=(const IfcRecordStore&) = delete;
  ~IfcRecordStore() { Reset(); }

  // A record of zero bytes and its number; the numbers run from 1 without
  // a gap.
  void* New(uint32_t* number) {
    // The record after the last one, in room already committed: what nearly
    // every call asks for, here rather than behind a call.
    if (next_ < roomEnd_) {
      *number = next_++;
      char* record = roomNext_;
      roomNext_ += size_;
      return record;
    }
    return NewInNewRoom(number);
  }
  // The record of a number that New handed out.
  void* At(uint32_t number) const {
    return reinterpret_cast<void*>(segments_[SegmentOf(number)].origin + uintptr_t{number} * size_);
  }
  // The number of a record of this store, or 0 for any other address.
  uint32_t NumberOf(const void* record) const;
  // Records handed out.
  uint32_t Count() const { return next_ - 1; }
  // Gives every record up; numbering starts again at 1.
  void Reset();
  // Bytes of address space committed to records.
  uint64_t CommittedBytes() const;

 private:
  static constexpr int kSegments = 16;
  static constexpr uint32_t kFirstBits = 16;
  static uint32_t SegmentOf(uint32_t number) {
    const uint32_t k = (number >> kFirstBits) + 1;
    return 31u - static_cast<uint32_t>(__builtin_clz(k));
  }
  static uint32_t SegmentStart(uint32_t s) { return ((1u << s) - 1u) << kFirstBits; }
  static uint64_t SegmentRecords(uint32_t s) { return uint64_t{1} << (kFirstBits + s); }
  void Commit(uint32_t s, size_t upTo);
  // New for a record past the committed room of the segment at hand: it
  // commits more, or starts the next segment.
  void* NewInNewRoom(uint32_t* number);

  struct Segment {
    char* base = nullptr;
    size_t reserved = 0;
    size_t committed = 0;
    // Where record 0 would lie if the segment started there: a record is
    // found from its number by one multiplication, which every reference
    // and every step along the list takes. An address, not a pointer, since
    // it lies outside the segment.
    uintptr_t origin = 0;
  };
  size_t size_;
  Segment segments_[kSegments];
  // The number the next record gets; record 0 is never handed out.
  uint32_t next_ = 1;
  // The committed room after the last record of its segment: the number
  // past it (0 while there is none, as every number is at least 1) and the
  // address of the next record.
  uint32_t roomEnd_ = 0;
  char* roomNext_ = nullptr;
};

}  // namespace ifc
