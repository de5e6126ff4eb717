/*
 * Add and Contains compare elements, not entries: kinds are turned into element types first, so
 * two kinds of one type with the same index are one element. Replace takes its list as given.
 */
#include "platform/project/selection.h"

#include "addon/hostapi/host_table.h"

namespace planora {

int32_t ElemTypeOfEntryKind(int32_t kind) { return PlElemTypeOfEntryKind(kind); }

int32_t EntryKindOfElemType(int32_t type) {
  // The lowest matching kind wins: a wall, whose kinds are 1 to 4, gets 1.
  for (int32_t kind = 1; kind <= 46; ++kind)
    if (ElemTypeOfEntryKind(kind) == type) return kind;
  return 0;
}

void Selection::Add(const SelectionEntry& e) {
  const int32_t type = ElemTypeOfEntryKind(e.kind);
  for (const SelectionEntry& s : entries_)
    if (ElemTypeOfEntryKind(s.kind) == type && s.index == e.index) return;
  entries_.push_back(e);
}

bool Selection::Contains(int32_t type, int32_t index) const {
  for (const SelectionEntry& s : entries_)
    if (ElemTypeOfEntryKind(s.kind) == type && s.index == index) return true;
  return false;
}

void Selection::Replace(std::vector<SelectionEntry> entries, bool allStories) {
  entries_ = std::move(entries);
  allStories_ = allStories;
}

} // namespace planora
