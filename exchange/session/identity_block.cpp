// The stored form of the identity data: the block start (byte-order sign
// 'WW', version 2), record 101 with the entry table, then one tagged record
// per value, little-endian, each record's length counting its own 8 bytes.
// The block comes back from the project, which is outside input: every
// record is checked against the block before anything is taken from it.
#include <cstring>

#include "addon/foundation/foundation.h"
#include "addon/hostapi/hostapi.h"
#include "exchange/session/identity_data.h"

namespace exchange {
namespace {

enum : int32_t {
  kTagEntries = 101,
  kTagFile = 102,
  kTagProject = 103,
  kTagSite = 104,
  kTagBuilding = 105,
  kTagStorey = 106,
  kTagPropertyData = 107,
  kTagPsetConfig = 108,
  kTagUnused = 109,
  kTagTreeState = 110,
  kTagEnd = 111,
};
constexpr int32_t kRecordHead = 8;
// Each length is the 8-byte head plus the fields: a file record is 8 + 40 + 300 + 2 + 2 + 4 = 356,
// a storey 8 + 24 + 8 = 40, a file name 8 + 256 + 1 + 1 + 2 = 268, the tree state 8 + 4 + 64 = 76.
// A changed field needs its record length changed too, or the records after it land out of place.
constexpr int32_t kFileRecord = 356, kGlobalIdRecord = 32, kStoreyRecord = 40, kFileNameRecord = 268,
                  kTreeStateRecord = 76, kEndRecord = 8;
constexpr int32_t kBlockStart = 4;
constexpr size_t kFileNameField = 40, kPathField = 300, kGlobalIdField = 24, kStoredNameField = 256;
constexpr size_t kGlobalIdLength = 22;

class BlockWriter {
 public:
  explicit BlockWriter(size_t size) : bytes_(size, 0) {}
  void I16(int16_t v) { Raw(&v, 2); }
  void U16(uint16_t v) { Raw(&v, 2); }
  void I32(int32_t v) { Raw(&v, 4); }
  void F64(double v) { Raw(&v, 8); }
  void Byte(uint8_t v) { Raw(&v, 1); }
  // The text cut to room - 1 characters, NUL-padded to room bytes.
  void Text(const std::string& text, size_t room) {
    // With room 40, a text of 50 characters gives n = 39 and one NUL; an empty text gives 40 NULs,
    // as the buffer starts zeroed and only the position moves. A room of 0 would wrap round, so
    // callers pass at least 1.
    const size_t n = std::min(text.size(), room - 1);
    Put(text.data(), n);
    at_ += room - n;
  }
  void Zeros(size_t n) { at_ += n; }
  void Raw(const void* p, size_t n) { Put(p, n); }
  void Head(int32_t tag, int32_t length) {
    I32(tag);
    I32(length);
  }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  // The writer was sized for exactly what it writes.
  void Put(const void* p, size_t n) {
    // A write that would pass the end is dropped whole and the position stays, so the size given
    // to the constructor must match what BuildIdentityBlock writes.
    if (n == 0 || at_ + n > bytes_.size()) return;
    std::memcpy(&bytes_[at_], p, n);
    at_ += n;
  }

  std::vector<uint8_t> bytes_;
  size_t at_ = 0;
};

// Copied rather than cast, because a record can start at an address not aligned for int32_t. The
// caller makes sure that 4 bytes are there.
int32_t I32At(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// A NUL-terminated text of a field; false when the field holds no NUL.
bool FieldText(const uint8_t* field, size_t room, std::string& out) {
  const size_t n = strnlen(reinterpret_cast<const char*>(field), room);
  if (n == room) return false;
  out.assign(reinterpret_cast<const char*>(field), n);
  return true;
}

// The -1 equals no length that RecordFits lets through, so a record with another tag fails the
// comparison in ReadIdentityBlock.
int32_t FixedLength(int32_t tag) {
  switch (tag) {
    case kTagFile: return kFileRecord;
    case kTagProject:
    case kTagSite:
    case kTagBuilding: return kGlobalIdRecord;
    case kTagStorey: return kStoreyRecord;
    case kTagPropertyData:
    case kTagPsetConfig: return kFileNameRecord;
    case kTagTreeState: return kTreeStateRecord;
    default: return -1;
  }
}

void ReportMalformed(int32_t tag, size_t at) {
  ReportStream().Format(
      "Warning: The identity data stored with the project holds a malformed record (tag %ld at byte %lu); "
      "it and what follows it are not read.\n",
      static_cast<long>(tag), static_cast<unsigned long>(at));
}

// The record at `at` lies inside the block; the length of record 101 has
// room for its count and the entries it counts.
bool RecordFits(const uint8_t* bytes, size_t size, size_t at) {
  if (size - at < kRecordHead) return false;
  const int32_t tag = I32At(bytes + at), length = I32At(bytes + at + 4);
  // A length of 0 passes because the writer gives the end record that length; the caller has to
  // stop there, as such a record cannot be stepped over.
  if (length == 0 && tag != kTagEntries) return true;
  // The lower bound goes first: it turns away negative lengths before the cast would make them
  // huge.
  if (length < kRecordHead || static_cast<size_t>(length) > size - at) return false;
  if (tag != kTagEntries) return true;
  if (length < kRecordHead + 4) return false;
  const int32_t n = I32At(bytes + at + kRecordHead);
  // Dividing the length keeps a large stored count from overflowing a product. A length of 2812
  // leaves 2800 bytes, so n may be at most 2; bytes beyond the entries are allowed.
  return n >= 0 && n <= (length - 12) / kIdentityEntrySize;
}

void TakeGlobalId(std::vector<std::string>& list, const std::string& id) {
  if (list.empty()) list.push_back(id);
}

void TakeStoredName(const uint8_t* data, StoredFileName& name) {
  (void)FieldText(data, kStoredNameField, name.text);
  // The flags sit at bytes 256 and 257, behind the text field, and are taken even when the text
  // has no NUL and is left as it was.
  name.use = data[kStoredNameField] != 0;
  name.set = data[kStoredNameField + 1] != 0;
}

// One record behind record 101; false ends the reading.
bool TakeRecord(int32_t tag, const uint8_t* data, ProjectIdentityData& out) {
  // Reads at fixed offsets with no bounds checks of its own, so the caller must first have matched
  // the record's length against FixedLength. data points behind the 8-byte head.
  std::string text;
  switch (tag) {
    case kTagFile: {
      // Filled apart and assigned last, so a record that fails leaves the associated file
      // untouched.
      IfcFileLocation file;
      if (!FieldText(data, kFileNameField, file.name) || !FieldText(data + kFileNameField, kPathField, file.path))
        return false;
      // The name field holds 39 characters; the path holds the whole name.
      if (!file.path.empty()) file.name = hostapi::FileNameOfPath(file.path.c_str());
      // The numbers lie at offsets 340 and 344; the two bytes between them are padding that the
      // writer leaves zero.
      std::memcpy(&file.number16, data + kFileNameField + kPathField, 2);
      std::memcpy(&file.number32, data + kFileNameField + kPathField + 4, 4);
      out.associatedFile = file;
      return true;
    }
    case kTagProject:
    case kTagSite:
    case kTagBuilding:
    case kTagStorey:
      // A GlobalId that is not exactly 22 characters long ends the reading, even though its record
      // had the right length.
      if (!FieldText(data, kGlobalIdField, text) || text.size() != kGlobalIdLength) return false;
      if (tag == kTagProject) TakeGlobalId(out.projects, text);
      if (tag == kTagSite) TakeGlobalId(out.sites, text);
      if (tag == kTagBuilding) TakeGlobalId(out.buildings, text);
      if (tag == kTagStorey) {
        double elevation = 0;
        std::memcpy(&elevation, data + kGlobalIdField, 8);
        out.storeys.push_back({text, elevation});
      }
      return true;
    case kTagPropertyData: TakeStoredName(data, out.propertyDataFile); return true;
    case kTagPsetConfig: TakeStoredName(data, out.psetConfigFile); return true;
    case kTagTreeState: out.treeViewState = I32At(data); return true;
    default: return false;
  }
}

void WriteStoredName(BlockWriter& w, int32_t tag, const StoredFileName& name) {
  w.Head(tag, kFileNameRecord);
  w.Text(name.text, kStoredNameField);
  w.Byte(name.use ? 1 : 0);
  w.Byte(name.set ? 1 : 0);
  w.Zeros(2);
}

void WriteGlobalId(BlockWriter& w, int32_t tag, const std::string& id) {
  // A storey's head already counts the 8 bytes of the elevation, which the caller must write
  // straight after this call.
  w.Head(tag, tag == kTagStorey ? kStoreyRecord : kGlobalIdRecord);
  w.Text(id, kGlobalIdLength + 1);
  w.Zeros(kGlobalIdField - kGlobalIdLength - 1);
}

// A block that says no more than a fresh object does is not stored over
// the one the project holds: the add-on saves on every reset of its state,
// also right after the host opened a project that keeps its own block.
bool SaysNothing(const ProjectIdentityData& d) {
  // The entry table is left out of the test. A stored file name counts by its set flag, so a
  // choice not to use a file is still worth storing.
  return d.associatedFile.name.empty() && d.associatedFile.path.empty() && d.projects.empty() && d.sites.empty() &&
         d.buildings.empty() && d.storeys.empty() && !d.propertyDataFile.set && !d.psetConfigFile.set &&
         d.treeViewState == 0;
}

}  // namespace

// Must count just what BuildIdentityBlock writes behind the entries; the end record takes 8 bytes
// though its length field says 0. With no file, one project, site and building and two storeys:
// 536 + 76 + 8 + 96 + 80 = 796.
int32_t IdentityRecordsSize(const ProjectIdentityData& d) {
  const auto spatial = static_cast<int32_t>(d.projects.size() + d.sites.size() + d.buildings.size());
  const int32_t file = d.associatedFile.name.empty() ? 0 : kFileRecord;
  return file + kFileNameRecord * 2 + kTreeStateRecord + kEndRecord + kGlobalIdRecord * spatial +
         kStoreyRecord * static_cast<int32_t>(d.storeys.size());
}

std::vector<uint8_t> BuildIdentityBlock(const ProjectIdentityData& d) {
  const int32_t n = d.EntryCount();
  // The 16 is 4 bytes of block start, 8 of record head and 4 of entry count. One entry and 796
  // bytes of records make 16 + 1400 + 796 = 2212.
  const size_t size = 16 + size_t{kIdentityEntrySize} * static_cast<size_t>(n) +
                      static_cast<size_t>(IdentityRecordsSize(d));
  BlockWriter w(size);
  w.U16(kIdentityBlockSign);
  w.U16(kIdentityBlockVersion);
  w.Head(kTagEntries, kIdentityEntrySize * n + 12);
  w.I32(n);
  w.Raw(d.Entries().data(), d.Entries().size());
  if (!d.associatedFile.name.empty()) {
    w.Head(kTagFile, kFileRecord);
    w.Text(d.associatedFile.name, kFileNameField);
    w.Text(d.associatedFile.path, kPathField);
    w.I16(d.associatedFile.number16);
    w.Zeros(2);
    w.I32(d.associatedFile.number32);
  }
  for (const std::string& id : d.projects) WriteGlobalId(w, kTagProject, id);
  for (const std::string& id : d.sites) WriteGlobalId(w, kTagSite, id);
  for (const std::string& id : d.buildings) WriteGlobalId(w, kTagBuilding, id);
  for (const StoreyIdentity& s : d.storeys) {
    WriteGlobalId(w, kTagStorey, s.globalId);
    w.F64(s.elevation);
  }
  WriteStoredName(w, kTagPropertyData, d.propertyDataFile);
  WriteStoredName(w, kTagPsetConfig, d.psetConfigFile);
  w.Head(kTagTreeState, kTreeStateRecord);
  w.I32(d.treeViewState);
  w.Zeros(64);
  w.Head(kTagEnd, 0);
  return w.Take();
}

bool ReadIdentityBlock(const uint8_t* bytes, size_t size, ProjectIdentityData& out) {
  if (!bytes || size < kBlockStart) return false;
  uint16_t sign = 0, version = 0;
  std::memcpy(&sign, bytes, 2);
  std::memcpy(&version, bytes + 2, 2);
  if (sign != kIdentityBlockSign || version != kIdentityBlockVersion) return false;
  size_t at = kBlockStart;
  // Looks for record 101, stepping over the records before it. The test at >= size must come
  // before RecordFits, whose unsigned size - at would otherwise wrap.
  for (;;) {
    if (at >= size) return false;
    if (!RecordFits(bytes, size, at)) {
      ReportMalformed(size - at >= 4 ? I32At(bytes + at) : 0, at);
      return false;
    }
    const int32_t tag = I32At(bytes + at), length = I32At(bytes + at + 4);
    if (tag == kTagEntries) break;
    // A record of length 0 before the entries leads nowhere.
    if (length == 0) return false;
    at += static_cast<size_t>(length);
  }
  const int32_t n = I32At(bytes + at + kRecordHead);
  // From here on the answer is true: a bad later record only ends the loop.
  if (!out.SetTable(n, bytes + at + kRecordHead + 4)) return false;
  at += static_cast<size_t>(I32At(bytes + at + 4));
  while (at < size) {
    if (!RecordFits(bytes, size, at)) {
      ReportMalformed(size - at >= 4 ? I32At(bytes + at) : 0, at);
      break;
    }
    const int32_t tag = I32At(bytes + at), length = I32At(bytes + at + 4);
    // A second record 101 also ends the loop, since its tag is below 102. Stopping at length 0
    // keeps the loop from standing still.
    if (tag == kTagEnd || length == 0 || tag == kTagUnused || tag < kTagFile || tag > kTagTreeState) break;
    if (length != FixedLength(tag) || !TakeRecord(tag, bytes + at + kRecordHead, out)) break;
    at += static_cast<size_t>(length);
  }
  return true;
}

bool LoadProjectIdentityData() {
  // The old object goes first, so a project without a block does not inherit the data held before.
  FreeProjectIdentityData();
  PlHandle block = 0;
  if (!hostapi::QuerySizedData(&block)) return false;
  bool read = false;
  if (RefreshProjectIdentityData(1)) {
    hostapi::HandleLock(block);
    read = ReadIdentityBlock(static_cast<const uint8_t*>(hostapi::HandleAddress(block)),
                             static_cast<size_t>(hostapi::HandleSize(block)), *ExistingIdentityData());
    hostapi::HandleUnlock(block);
  }
  hostapi::HostMemDispose(block);
  return read;
}

bool SaveProjectIdentityData(const FileNamePath* location) {
  ProjectIdentityData* data = IdentityData();
  if (!data) return false;
  if (location) {
    // Both numbers of this file are 0, so a save with a location resets the ones held. If the path
    // is refused, the save goes on with the file already there.
    IfcFileLocation file;
    file.name = location->name;
    file.path = location->path;
    (void)SetAssociatedIfcFile(&file);
  }
  if (!data->HasTable() && !RefreshProjectIdentityData(1)) return false;
  // A loaded block may hold a table of 0 entries, which counts as a table and so gets no default
  // above; it is not saved back.
  if (data->EntryCount() <= 0) return false;
  if (SaysNothing(*data)) return true;
  const std::vector<uint8_t> bytes = BuildIdentityBlock(*data);
  PlHandle block = hostapi::HandleNew(static_cast<int32_t>(bytes.size()));
  if (!block) return false;
  hostapi::HandleLock(block);
  std::memcpy(hostapi::HandleAddress(block), bytes.data(), bytes.size());
  hostapi::HandleUnlock(block);
  const bool stored = hostapi::StoreSizedData(block);
  hostapi::HostMemDispose(block);
  return stored;
}

}  // namespace exchange
