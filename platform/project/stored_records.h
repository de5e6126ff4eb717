// Handle-owning records as the host keeps them: the bytes of the record
// with every handle word zeroed, and the bytes each handle held beside it.
// Handle ids are the session's, so they never reach the project file.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "addon/hostapi/host_table.h"
#include "platform/project/sparse_map.h"

namespace planora {

// A parameter list: n entries of 568 bytes, each with the bytes of its
// array value (empty for entries that are not arrays). An entry's name,
// description and value are mostly zeros, so each is kept up to its last
// byte that is not zero; the rest of the entry is kept whole. Every entry
// reads back as the 568 bytes it was added with. The list is one block:
// the kept entries, then each one's first byte and their count (none of
// these for a list of no entries).
class StoredParams {
public:
  int32_t Count() const;
  PlParamEntry Entry(int32_t k) const;
  // Writes entry k's 568 bytes, every one of them, at `out`.
  void CopyEntry(int32_t k, uint8_t* out) const;
  // Every entry's 568 bytes, one after the other.
  std::vector<uint8_t> Entries() const;
  std::span<const uint8_t> Array(int32_t k) const;
  // Entry k's name up to its last byte that is not zero.
  std::span<const uint8_t> Name(int32_t k) const;

  void Append(const PlParamEntry& entry, std::span<const uint8_t> array = {});
  // Gives back the room kept for more entries.
  void ShrinkToFit();

  bool operator==(const StoredParams&) const = default;

private:
  std::vector<uint8_t> bytes_;

  // Where entry k's first byte is written, the entries' count being n.
  size_t StartAt(int32_t k, int32_t n) const { return bytes_.size() - 4 * size_t(n - k + 1); }
  size_t Start(int32_t k) const;
};

// A memo: the bytes of each slot that has a handle (by slot offset); the
// parameter slot as a parameter list.
struct StoredMemo {
  SparseMap<int32_t, std::vector<uint8_t>> slots;
  bool hasParams = false;
  StoredParams params;

  bool Empty() const { return slots.empty() && !hasParams; }
  bool operator==(const StoredMemo&) const = default;
};

} // namespace planora
