// Handle-owning records as the host keeps them: the bytes of the record
// with every handle word zeroed, and the bytes each handle held beside it.
// Handle ids are the session's, so they never reach the project file.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "addon/hostapi/host_table.h"

namespace planora {

// A parameter list: n entries of 568 bytes; arrays[k] holds the bytes of
// entry k's array value (empty for entries that are not arrays).
struct StoredParams {
  std::vector<uint8_t> entries;
  std::vector<std::vector<uint8_t>> arrays;

  int32_t Count() const { return int32_t(entries.size() / sizeof(PlParamEntry)); }
  bool operator==(const StoredParams&) const = default;
};

// A memo: the bytes of each slot that has a handle (by slot offset); the
// parameter slot as a parameter list.
struct StoredMemo {
  std::map<int32_t, std::vector<uint8_t>> slots;
  bool hasParams = false;
  StoredParams params;

  bool Empty() const { return slots.empty() && !hasParams; }
  bool operator==(const StoredMemo&) const = default;
};

} // namespace planora
