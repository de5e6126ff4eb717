// The selection: 16-byte entries {kind, index, selector} of the host's entry
// kinds (1 to 4 walls, 5 columns, ... 45 and 46 the further 2D kind), kept
// in the order they were selected. A selection that spans all stories is
// handed out whole; otherwise only its entries on the current story.
#pragma once

#include <cstdint>
#include <vector>

namespace planora {

struct SelectionEntry {
  int32_t kind = 0;
  int32_t index = 0;
  int16_t selector = 0;
  bool operator==(const SelectionEntry&) const = default;
};

// The element type of an entry kind, 0 for a kind that names none.
int32_t ElemTypeOfEntryKind(int32_t kind);
// The entry kind the host gives an element of that type, 0 for none.
int32_t EntryKindOfElemType(int32_t type);

class Selection {
 public:
  const std::vector<SelectionEntry>& Entries() const { return entries_; }
  bool AllStories() const { return allStories_; }
  void SetAllStories(bool on) { allStories_ = on; }
  void Add(const SelectionEntry& e);
  void Clear() { entries_.clear(); }
  bool Contains(int32_t type, int32_t index) const;
  void Replace(std::vector<SelectionEntry> entries, bool allStories);

 private:
  std::vector<SelectionEntry> entries_;
  bool allStories_ = false;
};

} // namespace planora
