#include "addon/hostapi/module_data.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "addon/hostapi/host_functions.h"
#include "addon/hostapi/host_libraries_access.h"
#include "addon/hostapi/host_services.h"
#include "addon/hostapi/memory_handles.h"
#include "addon/hostapi/report_sink.h"

namespace hostapi {

namespace {

uint32_t Get32(const uint8_t* p, bool swapped) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  if (swapped) Kv().swap4(&v);
  return v;
}

void Put32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

uint16_t SignAt(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

bool KnownSign(uint16_t sign) { return sign == PlatformSign || sign == OtherPlatformSign; }

// One record header as read, in this platform's order; the bytes of the
// block stay as they were.
struct Header {
  uint16_t sign;
  uint32_t id;
  int32_t version;
  uint32_t length;
};

// Walks the records of a block. Stops at the record that the block cannot
// hold: a header past the end, an unknown sign, a length below the header's
// or beyond the bytes left. `good` is then false and `at` where it stands.
class RecordWalk {
 public:
  RecordWalk(const uint8_t* block, size_t size, uint16_t blockSign)
      : b_(block), size_(size), count_(size >= 4 ? Get32(block, blockSign != PlatformSign) : 0),
        good_(size >= 4) {}

  bool Next(Header& h) {
    if (!good_ || index_ >= count_) return false;
    if (size_ - at_ < size_t(kModuleRecordHeaderSize) || !KnownSign(SignAt(b_ + at_))) {
      good_ = false;
      return false;
    }
    const bool swapped = SignAt(b_ + at_) != PlatformSign;
    h = {SignAt(b_ + at_), Get32(b_ + at_ + 4, swapped), int32_t(Get32(b_ + at_ + 8, swapped)),
         Get32(b_ + at_ + 12, swapped)};
    if (h.length < uint32_t(kModuleRecordHeaderSize) || h.length > size_ - at_) {
      good_ = false;
      return false;
    }
    return true;
  }
  void Advance(const Header& h) {
    at_ += h.length;
    ++index_;
  }

  size_t At() const { return at_; }
  uint32_t Index() const { return index_; }
  uint32_t Count() const { return count_; }
  bool Good() const { return good_; }

 private:
  const uint8_t* b_;
  size_t size_;
  uint32_t count_;
  bool good_;
  size_t at_ = 4;
  uint32_t index_ = 0;
};

void ReportBadRecord(const RecordWalk& walk) {
  char text[160];
  std::snprintf(text, sizeof text,
                "Error: Bad Module Data: record %u of %u cannot be read; it and the records "
                "after it are skipped\n",
                unsigned(walk.Index() + 1), unsigned(walk.Count()));
  ReportText(text);
}

int32_t MapInfoAnswer(PlErr e) {
  if (e == PlErr_MissingArgument) return kModuleDataBadArgument;
  if (e == PlErr_NoModuleData) return kModuleDataNone;
  return e == PlErr_None ? kModuleDataDone : kModuleDataHostFailure;
}

// A host handle of the add-on's, locked while it lives.
class LockedBlock {
 public:
  explicit LockedBlock(int32_t size) : h_(size > 0 ? HandleNew(size) : 0) {
    if (h_) HandleLock(h_);
  }
  ~LockedBlock() {
    if (h_) HandleUnlock(h_);
    HostMemDispose(h_);
  }
  LockedBlock(const LockedBlock&) = delete;
  LockedBlock& operator=(const LockedBlock&) = delete;
  bool Ok() const { return h_ != 0; }
  uint8_t* Bytes() const { return static_cast<uint8_t*>(HandleAddress(h_)); }
  size_t Size() const { return h_ ? size_t(HandleSize(h_)) : 0; }
  PlHandle Handle() const { return h_; }
  // The handle, unlocked, for the caller to dispose of; the block holds
  // none after.
  PlHandle Release() {
    const PlHandle h = h_;
    if (h) HandleUnlock(h);
    h_ = 0;
    return h;
  }

 private:
  PlHandle h_;
};

// The stored block in the handle the host hands it over in, fetched once
// and read in place: a record is read, or written into the block, with one
// copy of the block, not three.
class StoredBlock {
 public:
  StoredBlock() = default;
  ~StoredBlock() {
    if (h_) HandleUnlock(h_);
    HostMemDispose(h_);
  }
  StoredBlock(const StoredBlock&) = delete;
  StoredBlock& operator=(const StoredBlock&) = delete;
  // Done with the block and its sign; None for no block or an empty one.
  int32_t Fetch(uint16_t& sign) {
    PlModuleDataRecord record;
    Kv().memClear(&record, sizeof record);
    PlErr e = HostApi_ModuleDataGetInfo(&record);
    if (e == PlErr_None) e = HostApi_ModuleDataGet(&record);
    if (e != PlErr_None) {
      HostMemDispose(record.data);
      return MapInfoAnswer(e);
    }
    h_ = record.data;
    if (h_) HandleLock(h_);
    if (Size() == 0) return kModuleDataNone;
    sign = record.sign;
    return kModuleDataDone;
  }
  uint8_t* Bytes() const { return static_cast<uint8_t*>(HandleAddress(h_)); }
  size_t Size() const { return h_ && HandleSize(h_) > 0 ? size_t(HandleSize(h_)) : 0; }
  PlHandle Handle() const { return h_; }
  void Dispose() {
    if (h_) HandleUnlock(h_);
    HostMemDispose(h_);
    h_ = 0;
  }
  // The handle, unlocked, for the caller to dispose of.
  PlHandle Release() {
    const PlHandle h = h_;
    if (h) HandleUnlock(h);
    h_ = 0;
    return h;
  }

 private:
  PlHandle h_ = 0;
};

} // namespace

PlErr StoreModuleData(PlModuleDataRecord* record, const void* data, int32_t length) {
  if (!record) return PlErr_MissingArgument;
  if (length < 1) {
    const PlErr e = HostApi_ModuleDataStore(record);
    HostMemDispose(record->data);
    return e;
  }
  PlHandle h = HandleNew(length);
  if (!h) return -1;
  HandleLock(h);
  std::memcpy(HandleAddress(h), data, size_t(length));
  HandleUnlock(h);
  record->data = h;
  const PlErr e = HostApi_ModuleDataStore(record);
  HostMemDispose(h);
  record->data = 0;
  return e;
}

PlErr GetModuleDataInfo(PlModuleDataRecord* record, int32_t* size) {
  if (!record) return PlErr_MissingArgument;
  Kv().memClear(record, sizeof *record);
  PlErr e = HostApi_ModuleDataGetInfo(record);
  if (e != PlErr_None && e != PlErr_MissingArgument && e != PlErr_NoModuleData)
    e = PlErr_BeforeTable;
  if (e != PlErr_None || !size) return e;
  // The data are fetched only to learn their size, and freed again.
  PlModuleDataRecord copy = *record;
  copy.data = 0;
  e = HostApi_ModuleDataGet(&copy);
  if (e == PlErr_None) *size = HandleSize(copy.data);
  HostMemDispose(copy.data);
  if (e != PlErr_None && e != PlErr_MissingArgument && e != PlErr_NoModuleData)
    e = PlErr_BeforeTable;
  return e;
}

PlErr GetModuleData(PlModuleDataRecord* record, void* target, int32_t targetSize) {
  if (!record || !target) return PlErr_MissingArgument;
  Kv().memClear(record, sizeof *record);
  PlErr e = HostApi_ModuleDataGetInfo(record);
  if (e == PlErr_None) e = HostApi_ModuleDataGet(record);
  if (e != PlErr_None && e != PlErr_MissingArgument && e != PlErr_NoModuleData)
    e = PlErr_BeforeTable;
  if (e != PlErr_None) return e;
  const int32_t size = HandleSize(record->data);
  if (size < 0 || size > targetSize) {
    HostMemDispose(record->data);
    return PlErr_BadParameter;
  }
  HandleLock(record->data);
  if (size > 0) std::memcpy(target, HandleAddress(record->data), size_t(size));
  HandleUnlock(record->data);
  HostMemDispose(record->data);
  return PlErr_None;
}

int32_t PutModuleDataRecordHeader(void* target, const void* data, uint32_t id, int32_t version,
                                  int32_t length) {
  auto* p = static_cast<uint8_t*>(target);
  const uint16_t sign = PlatformSign;
  std::memcpy(p, &sign, 2);
  p[2] = p[3] = 0;
  Put32(p + 4, id);
  Put32(p + 8, uint32_t(version));
  Put32(p + 12, uint32_t(length + kModuleRecordHeaderSize));
  if (length > 0 && data) std::memcpy(p + kModuleRecordHeaderSize, data, size_t(length));
  return length + kModuleRecordHeaderSize;
}

int32_t ReadModuleDataRecord(uint32_t id, int32_t* version, uint16_t* sign, PlHandle* data) {
  if (!version || !data) return kModuleDataBadArgument;
  *data = 0;
  StoredBlock block;
  uint16_t blockSign = 0;
  const int32_t fetched = block.Fetch(blockSign);
  if (fetched != kModuleDataDone) return fetched;
  if (!KnownSign(blockSign)) {
    ReportText("Error: Bad Module Data\n");
    return kModuleDataBad;
  }
  RecordWalk walk(block.Bytes(), block.Size(), blockSign);
  Header h{};
  while (walk.Next(h)) {
    if (h.id == id) {
      const int32_t n = int32_t(h.length) - kModuleRecordHeaderSize;
      const PlHandle out = HandleNew(n);
      if (!out) return kModuleDataNoMemory;
      HandleLock(out);
      if (n > 0) std::memcpy(HandleAddress(out), block.Bytes() + walk.At() + 16, size_t(n));
      HandleUnlock(out);
      *version = h.version;
      if (sign) *sign = h.sign;
      *data = out;
      return kModuleDataDone;
    }
    walk.Advance(h);
  }
  if (!walk.Good()) ReportBadRecord(walk);
  return kModuleDataNone;
}

namespace {

// Where the records of the present block stand against the one written:
// the records before it and after it, and the bytes from an unreadable
// record on, all kept as they are.
struct BlockLayout {
  size_t keptEnd = 4, foundAt = 0, foundLength = 0, tailLength = 0;
  uint32_t keptCount = 0, tailCount = 0;
  bool found = false;

  size_t Before() const { return found ? foundAt : keptEnd; }
  size_t AfterLength() const { return found ? keptEnd - foundAt - foundLength : 0; }
  // The bytes of the present block that the new one keeps.
  size_t Others() const { return Before() - 4 + AfterLength() + tailLength; }
  size_t NewSize(int32_t length) const {
    return keptEnd - (found ? foundLength : 0) + size_t(length) + 16 + tailLength;
  }
  uint32_t NewCount() const {
    // A count that was wrong to begin with stays at most what it was.
    const uint64_t count = uint64_t(found ? keptCount : keptCount + 1) + tailCount;
    return uint32_t(std::min<uint64_t>(count, UINT32_MAX));
  }
};

// What of the present block can be read: its records up to the first one
// the block cannot hold, and where the record of this id stands. Headers
// are read into copies, so records of the other byte order stay intact.
// The bytes from an unreadable record on are kept as they are, behind the
// new record: they are reported at every read, and a write does not lose
// them. (A block of an unknown byte order cannot be walked at all, and is
// replaced.)
BlockLayout LayOut(uint32_t id, int32_t known, uint16_t presentSign, const StoredBlock& present) {
  BlockLayout l;
  if (known == kModuleDataDone) {
    if (!KnownSign(presentSign)) {
      ReportText("Error: Bad Module Data\n");
    } else {
      RecordWalk walk(present.Bytes(), present.Size(), presentSign);
      Header h{};
      while (walk.Next(h)) {
        if (h.id == id && !l.found) {
          l.found = true;
          l.foundAt = walk.At();
          l.foundLength = h.length;
        }
        walk.Advance(h);
      }
      if (!walk.Good()) ReportBadRecord(walk);
      if (walk.At() <= present.Size()) {
        l.keptEnd = walk.At();
        l.keptCount = walk.Index();
      }
      if (!walk.Good() && l.keptEnd < present.Size()) {
        l.tailLength = present.Size() - l.keptEnd;
        l.tailCount = walk.Count() - walk.Index();
      }
    }
  }
  if (l.keptEnd < 4 || l.keptCount == 0) l.keptEnd = 4;
  return l;
}

// The new block's bytes around the record: those of the present block
// before it at `before`, then at `rest` those after it and the unreadable
// rest, which follow one another in the present block too.
void PutBlock(uint8_t* out, const BlockLayout& l, const uint8_t* before, const uint8_t* rest, uint32_t id,
              int32_t version, const void* data, int32_t length) {
  Put32(out, l.NewCount());
  out += 4;
  const size_t beforeLength = l.Before() - 4;
  if (beforeLength > 0) std::memcpy(out, before, beforeLength);
  out += beforeLength;
  out += PutModuleDataRecordHeader(out, data, id, version, length);
  const size_t restLength = l.AfterLength() + l.tailLength;
  if (restLength > 0) std::memcpy(out, rest, restLength);
}

size_t RestAt(const BlockLayout& l) { return l.found ? l.foundAt + l.foundLength : l.keptEnd; }

// The bytes of the present block that the new one keeps, one after
// another.
std::vector<uint8_t> OthersOf(const BlockLayout& l, const uint8_t* present) {
  std::vector<uint8_t> others(present + 4, present + l.Before());
  others.insert(others.end(), present + RestAt(l), present + RestAt(l) + l.AfterLength() + l.tailLength);
  return others;
}

int32_t StoreBlock(PlHandle block) {
  PlModuleDataRecord record;
  Kv().memClear(&record, sizeof record);
  record.version = 1;
  record.sign = PlatformSign;
  record.data = block;
  const PlErr stored = HostApi_ModuleDataStore(&record);
  HostMemDispose(block);
  if (stored == PlErr_None) return kModuleDataDone;
  if (stored == -1) return kModuleDataNoMemory;
  return stored == PlErr_MissingArgument ? kModuleDataBadArgument : kModuleDataHostFailure;
}

// The record's bytes, or the caller's fill that writes them into the new
// block once the rest of it is in place.
class RecordSource {
 public:
  RecordSource(const void* data, int32_t length) : data_(data), length_(length) {}
  RecordSource(int32_t length, ModuleRecordFill fill, void* context)
      : length_(length), fill_(fill), context_(context) {}
  const void* Data() const { return data_; }
  int32_t Length() const { return length_; }
  bool Fill(PlHandle block, size_t offset) const {
    return !fill_ || fill_(context_, block, int32_t(offset), length_);
  }

 private:
  const void* data_ = nullptr;
  int32_t length_;
  ModuleRecordFill fill_ = nullptr;
  void* context_ = nullptr;
};

// The block's every record is held by the host, by the block fetched from
// it and by the new one. A record larger than the rest of the block leaves
// the rest in a copy of its own, so that the fetched block goes before the
// new one is made; one that keeps its length is written into the fetched
// block; else the new block is built from the fetched one.
int32_t WriteRecord(uint32_t id, int32_t version, const RecordSource& source) {
  StoredBlock present;
  uint16_t presentSign = PlatformSign;
  const int32_t known = present.Fetch(presentSign);
  if (known == kModuleDataBadArgument || known == kModuleDataHostFailure) return known;
  const BlockLayout l = LayOut(id, known, presentSign, present);
  const size_t newSize = l.NewSize(source.Length());
  if (newSize > size_t(PlMaxHandleSize)) return kModuleDataNoMemory;

  if (l.found && l.foundLength == size_t(source.Length()) + 16 && newSize == present.Size()) {
    uint8_t* bytes = present.Bytes();
    Put32(bytes, l.NewCount());
    (void)PutModuleDataRecordHeader(bytes + l.foundAt, source.Data(), id, version, source.Length());
    if (!source.Fill(present.Handle(), l.foundAt + kModuleRecordHeaderSize)) return kModuleDataBadArgument;
    return StoreBlock(present.Release());
  }
  // A record larger than the rest: the rest is copied out, so that the
  // fetched block goes before the new one is made.
  std::vector<uint8_t> others;
  const bool copyOthers = l.Others() <= size_t(source.Length());
  if (copyOthers) {
    if (l.Others() > 0) others = OthersOf(l, present.Bytes());
    present.Dispose();
  }
  LockedBlock block{int32_t(newSize)};
  if (!block.Ok()) return kModuleDataNoMemory;
  if (copyOthers)
    PutBlock(block.Bytes(), l, others.data(), others.data() + (l.Before() - 4), id, version, source.Data(),
             source.Length());
  else
    PutBlock(block.Bytes(), l, present.Bytes() + 4, present.Bytes() + RestAt(l), id, version, source.Data(),
             source.Length());
  present.Dispose();
  if (!source.Fill(block.Handle(), l.Before() + kModuleRecordHeaderSize)) return kModuleDataBadArgument;
  // The block goes to the host in the handle it was built in, not in a copy
  // of its own, and the present block goes before.
  return StoreBlock(block.Release());
}

} // namespace

int32_t WriteModuleDataRecord(uint32_t id, int32_t version, const void* data, int32_t length) {
  if (!data || length <= 0) return kModuleDataBadArgument;
  if (length > PlMaxHandleSize - 4 - kModuleRecordHeaderSize) return kModuleDataNoMemory;
  return WriteRecord(id, version, RecordSource(data, length));
}

int32_t WriteModuleDataRecordFilled(uint32_t id, int32_t version, int32_t length, ModuleRecordFill fill,
                                    void* context) {
  if (!fill || length <= 0) return kModuleDataBadArgument;
  if (length > PlMaxHandleSize - 4 - kModuleRecordHeaderSize) return kModuleDataNoMemory;
  return WriteRecord(id, version, RecordSource(length, fill, context));
}

} // namespace hostapi
