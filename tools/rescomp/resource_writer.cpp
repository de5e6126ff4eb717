/*
 * Sorts the resources, refuses duplicates, then emits header, directory and payloads in that same
 * order, on which the computed offsets depend.
 */
#include "tools/rescomp/resource_writer.h"

#include <algorithm>

namespace rescomp {

namespace {
void U32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
} // namespace

bool BuildResourceFile(std::vector<Resource> resources, std::vector<uint8_t>& out,
                       std::string& error) {
  // A stable sort keeps equal keys in source order, so the error below names the earlier
  // definition as the first.
  std::stable_sort(resources.begin(), resources.end(), [](const Resource& a, const Resource& b) {
    return a.type != b.type ? a.type < b.type : a.id < b.id;
  });
  for (size_t i = 1; i < resources.size(); ++i)
    if (resources[i].type == resources[i - 1].type && resources[i].id == resources[i - 1].id) {
      error = resources[i].origin + ": resource defined twice (first at " +
              resources[i - 1].origin + ")";
      return false;
    }
  out = {'P', 'N', 'R', 'S'};
  U32(out, 1);
  U32(out, uint32_t(resources.size()));
  // Payloads begin after 12 header bytes and 16 per entry: with two resources of 5 and 3 bytes, at
  // 44 and 49.
  uint32_t offset = uint32_t(12 + 16 * resources.size());
  for (const Resource& r : resources) {
    U32(out, r.type);
    U32(out, uint32_t(r.id));
    U32(out, offset);
    U32(out, uint32_t(r.bytes.size()));
    offset += uint32_t(r.bytes.size());
  }
  for (const Resource& r : resources) out.insert(out.end(), r.bytes.begin(), r.bytes.end());
  return true;
}

} // namespace rescomp
