#include "platform/project/selection.h"

namespace planora {

int32_t ElemTypeOfEntryKind(int32_t kind) {
  struct Range {
    int32_t first, last, type;
  };
  static const Range kRanges[] = {{1, 4, 1},   {5, 5, 2},   {6, 8, 3},   {9, 10, 4},
                                  {11, 12, 5}, {13, 13, 6}, {14, 14, 7}, {15, 16, 8},
                                  {17, 19, 9}, {20, 21, 10}, {33, 35, 17}, {39, 40, 19},
                                  {43, 44, 21}, {45, 46, 22}};
  for (const Range& r : kRanges)
    if (kind >= r.first && kind <= r.last) return r.type;
  return 0;
}

int32_t EntryKindOfElemType(int32_t type) {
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
