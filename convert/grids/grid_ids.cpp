// The GlobalId of each host grid, which the host has no element of its own
// to keep: the markers of a grid keep it in a tagged block of their user
// data, written when the grid is saved.
#include "convert/grids/grid_axes.h"

#include "convert/openings/opening_records.h"

namespace convert {

namespace {

constexpr int32_t kBlockId = PlFourCC("IFGR");
constexpr int16_t kBlockVersion = 1;
constexpr int32_t kGlobalIdChars = 22;

std::string MarkerGridId(int32_t marker) {
  CXUserData data(ElemType_Object, 0, marker);
  CDataStream stream;
  UserDataBlockHeader header{};
  header.id = kBlockId;
  if (!data.ReadBlock(stream, header) || header.version != kBlockVersion) return std::string();
  char text[kGlobalIdChars] = {};
  if (!stream.Read(text, kGlobalIdChars)) return std::string();
  const std::string id(text, kGlobalIdChars);
  return IsGlobalIdText(id) ? id : std::string();
}

}  // namespace

std::string KeptGridId(const GridAxisList& entries, int32_t group) {
  for (const GridAxisEntry& e : entries) {
    if (e.gridGroup != group || e.marker <= 0) continue;
    const std::string id = MarkerGridId(e.marker);
    if (!id.empty()) return id;
  }
  return std::string();
}

void KeepGridId(const GridAxisList& entries, int32_t group, const std::string& id) {
  if (!IsGlobalIdText(id)) return;
  CDataStream stream;
  (void)stream.Write(id.data(), kGlobalIdChars);
  for (const GridAxisEntry& e : entries) {
    if (e.gridGroup != group || e.marker <= 0 || MarkerGridId(e.marker) == id) continue;
    CXUserData data(ElemType_Object, 0, e.marker);
    (void)data.WriteBlock(stream, kBlockId, kBlockVersion);
  }
}

}  // namespace convert
