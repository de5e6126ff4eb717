// The options record and its file: load, save, validity and defaults.
#include <cstring>
#include <memory>
#include <new>

#include "addon/foundation/foundation.h"
#include "addon/hostapi/hostapi.h"
#include "exchange/session/options.h"

namespace exchange {
namespace {

std::unique_ptr<OptionsRecord> g_options;

// The options file in the special folder; false when the folder is missing
// or its path leaves no room for the name. The host's paths take "/".
bool OptionsPath(const char* name, std::string& path) {
  const std::string file = name ? name : kOptionsFileName;
  // The default name has 16 characters and leaves a folder buffer of 282 bytes; a name of 297
  // characters or more is refused.
  const int32_t room = 298 - static_cast<int32_t>(file.size());
  if (room <= 1) return false;
  std::vector<char> folder(static_cast<size_t>(room), 0);
  if (!hostapi::GetSpecialFolderPath(folder.data(), room)) return false;
  path = folder.data();
  // Either slash counts as a trailing separator, so none is doubled.
  if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += '/';
  path += file;
  return true;
}

// A channel that is closed on every way out.
class OptionsFile {
 public:
  OptionsFile(const std::string& path, bool write) : location_(path.c_str()) {
    const hostapi::NameAndLocation record{hostapi::FileNameOfPath(path.c_str()), &location_};
    opened_ = hostapi::OpenHostFile(&record, &channel_, write) == 0 && channel_;
  }
  ~OptionsFile() {
    // Tests the channel and not opened_, so a channel handed out by an open that reported an error
    // is closed too.
    if (channel_) (void)hostapi::CloseHostFile(&channel_);
  }
  // A copy would close the same channel a second time.
  OptionsFile(const OptionsFile&) = delete;
  OptionsFile& operator=(const OptionsFile&) = delete;
  bool Opened() const { return opened_; }
  CFR::File* Channel() const { return channel_; }

 private:
  FR::Location location_;
  hostapi::ChannelHolder channel_ = nullptr;
  bool opened_ = false;
};

// Up to count bytes of the file; what the channel delivered.
std::vector<uint8_t> ReadUpTo(CFR::File* channel, int32_t count) {
  std::vector<uint8_t> bytes(static_cast<size_t>(count), 0);
  // Goes in as the count wanted and comes back as the count delivered, which is clamped to
  // 0..count before the resize.
  int32_t got = count;
  (void)hostapi::HostFileRead(channel, bytes.data(), &got);
  bytes.resize(static_cast<size_t>(got < 0 ? 0 : std::min(got, count)));
  return bytes;
}

}  // namespace

// Only the size, the units and the two site choices decide; the save filter, the flags and the
// paths may hold anything without costing the user the record.
bool OptionsRecord::IsValid() const {
  const OptionsImage& o = image;
  return o.recordSize == kOptionsRecordSize && o.lengthUnit >= 1 && o.lengthUnit <= 4 && o.angleUnit >= 1 &&
         o.angleUnit <= 3 && o.areaUnit >= 1 && o.areaUnit <= 3 && o.volumeUnit >= 1 && o.volumeUnit <= 3 &&
         o.siteExport >= 0 && o.siteExport <= 4 && o.siteRepresentation >= 1 && o.siteRepresentation <= 3;
}

void OptionsRecord::SetDefaults() {
  // Also empties both paths and leaves saveFilter at 0, which counts as 1.
  std::memset(&image, 0, sizeof image);
  image.recordSize = kOptionsRecordSize;
  image.lengthUnit = 2;
  image.areaUnit = 1;
  image.volumeUnit = 1;
  image.angleUnit = 1;
  image.siteExport = 4;
  image.siteRepresentation = 1;
  image.extendedProperties = 1;
  image.showOptionsBeforeSave = 1;
  image.propertyDataInUse = 1;
  layerBlock.clear();
  layers.Clear();
}

// Drops the layer names only; the other choices keep their values.
void OptionsRecord::Free() {
  layerBlock.clear();
  image.layerNamesFollow = 0;
  image.layerBlockLength = 0;
  layers.Clear();
}

bool OptionsRecord::HasLayerBlock() const {
  return image.layerNamesFollow != 0 && image.layerBlockLength != 0 && !layerBlock.empty();
}

bool OptionsRecord::ReadBytes(const uint8_t* bytes, size_t size) {
  // A shorter file replaces only the leading bytes of the record.
  if (bytes && size > 0) std::memcpy(&image, bytes, std::min(size, sizeof image));
  layerBlock.clear();
  const uint32_t length = image.layerBlockLength;
  // The test keeps the unsigned subtraction from wrapping on a short file. With 600 bytes, 28 lie
  // beyond the record: a block of 20 is taken, one of 30 is dropped.
  const size_t available = size > sizeof image ? size - sizeof image : 0;
  if (image.layerNamesFollow != 0 && length > 0 && length <= kMaxLayerBlock && available >= length) {
    layerBlock.assign(bytes + sizeof image, bytes + sizeof image + length);
  } else {
    image.layerNamesFollow = 0;
    image.layerBlockLength = 0;
  }
  // The lists are derived from the block just replaced, so they must be built again on next use.
  layers.Clear();
  if (IsValid()) return true;
  SetDefaults();
  return false;
}

bool OptionsRecord::Load(const char* name) {
  std::string path;
  if (!OptionsPath(name, path)) return false;
  OptionsFile file(path, false);
  if (!file.Opened()) return false;
  std::vector<uint8_t> bytes = ReadUpTo(file.Channel(), kOptionsRecordSize);
  // A separate copy of the head tells how much more to read, while the record itself stays
  // untouched until ReadBytes.
  OptionsImage head{};
  if (!bytes.empty()) std::memcpy(&head, bytes.data(), std::min(bytes.size(), sizeof head));
  // The length field counts only when all 572 bytes arrived; the block is then read from where the
  // first read stopped.
  const uint32_t blockLength = bytes.size() == sizeof head && head.layerNamesFollow != 0 ? head.layerBlockLength : 0;
  if (blockLength > 0 && blockLength <= kMaxLayerBlock) {
    const std::vector<uint8_t> block = ReadUpTo(file.Channel(), static_cast<int32_t>(blockLength));
    bytes.insert(bytes.end(), block.begin(), block.end());
  }
  return ReadBytes(bytes.data(), bytes.size());
}

// May change the record itself: an invalid one becomes the defaults, which also drops its layer
// names.
std::vector<uint8_t> OptionsRecord::FileBytes() {
  if (!IsValid()) SetDefaults();
  // Flag, length and block are brought into line, so that the file does not announce a block it
  // lacks.
  if (!HasLayerBlock()) {
    image.layerNamesFollow = 0;
    image.layerBlockLength = 0;
    layerBlock.clear();
  }
  std::vector<uint8_t> bytes(sizeof image + layerBlock.size());
  std::memcpy(bytes.data(), &image, sizeof image);
  if (!layerBlock.empty()) std::memcpy(bytes.data() + sizeof image, layerBlock.data(), layerBlock.size());
  return bytes;
}

bool OptionsRecord::Save(const char* name) {
  layers.Clear();
  std::string path;
  if (!OptionsPath(name, path)) return false;
  const std::vector<uint8_t> bytes = FileBytes();
  OptionsFile file(path, true);
  if (!file.Opened()) return false;
  (void)hostapi::HostFileWrite(file.Channel(), bytes.data(), static_cast<int32_t>(bytes.size()));
  return true;
}

OptionsRecord* GetOptions() {
  if (!g_options) {
    // When memory is short the pointer stays null, and the next call tries again.
    g_options.reset(new (std::nothrow) OptionsRecord());
    // The constructor has already set the defaults, so a failed load still leaves a usable record.
    if (g_options) g_options->fromFile = g_options->Load();
  }
  return g_options.get();
}

// Changes not saved before this are lost; a later GetOptions reads the file again.
void FreeOptions() {
  if (g_options) g_options->Free();
  g_options.reset();
}

}  // namespace exchange
