// KVBase's resource manager: the open resource files (one per module, the
// file's id is the module's id) and the one current file. Selector -2
// searches the current file first, then the others from the last opened.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "addon/hostapi/host_table.h"
#include "platform/resfile/resource_file.h"

namespace planora {

class ResourceManager {
 public:
  // The file stays owned by its module record.
  void Open(int32_t id, const ResourceFile* file);
  bool Close(int32_t id);
  bool IsOpen(int32_t id) const;
  int32_t Current() const { return current_; }
  // Makes id current and answers the previous one; an id that is not open
  // changes nothing and answers the current one.
  int32_t Use(int32_t id);

  bool String(uint32_t type, int32_t list, int32_t item, int32_t selector, std::string& out) const;
  int32_t StringCount(uint32_t type, int32_t list, int32_t selector) const;
  const std::vector<uint8_t>* Data(uint32_t type, int32_t id, int32_t selector) const;

 private:
  std::vector<const ResourceFile*> Search(int32_t selector) const;
  std::vector<std::pair<int32_t, const ResourceFile*>> open_; // in order of opening
  int32_t current_ = -1;
};

} // namespace planora
