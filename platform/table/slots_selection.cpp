// Selection slots: selecting entries (158) and the selection (190), whose
// information record comes without an entry handle.
#include <cstring>

#include "platform/project/record_bytes.h"
#include "platform/table/handle_transfer.h"
#include "platform/table/slot_call.h"
#include "platform/table/slot_table.h"

namespace planora {

namespace {

// An entry holds the kind at byte 0, the index at byte 4 and a 16-bit selector at byte 8. The
// remaining bytes are not read, and are given out as zeros.
constexpr int32_t kEntrySize = 16;

// Works in two passes, so that one entry without a live element leaves the selection exactly as it
// was.
PlErr ElemSelect(PlToken t, PlHandle entries, int32_t count, uint8_t add) {
  SlotCall c("ElemSelect", t, std::to_string(count) + ", " + std::to_string(add));
  if (!c.Ok()) return c.Refused();
  Project& p = c.host->GetProject();
  std::vector<uint8_t> list;
  // A count of 0 needs no handle, and without add it simply clears the selection. Otherwise the
  // handle must hold at least 16 bytes an entry, so 3 entries need 48; extra bytes are ignored.
  if (count < 0 || (count > 0 && (!ReadHandleBytes(c.host->Memory(), entries, list) ||
                                  list.size() < size_t(count) * kEntrySize)))
    return c.Done(PlErr_BadParameter);
  std::vector<SelectionEntry> picked;
  for (int32_t k = 0; k < count; ++k) {
    const uint8_t* e = list.data() + size_t(k) * kEntrySize;
    const SelectionEntry entry{Field<int32_t>(e, 0), Field<int32_t>(e, 4), Field<int16_t>(e, 8)};
    if (!p.elements.Live(ElemTypeOfEntryKind(entry.kind), entry.index))
      return c.Done(PlErr_NotFound);
    picked.push_back(entry);
  }
  if (!add) p.selection.Clear();
  for (const SelectionEntry& e : picked) p.selection.Add(e);
  return c.Done(PlErr_None);
}

PlErr GetSelection(PlToken t, void* info, PlHandle* entries, int32_t) {
  SlotCall c("GetSelection", t, entries ? "entries" : "information");
  if (!c.Ok()) return c.Refused();
  // Cleared early, so that a failure further down leaves no old handle for the caller to mistake
  // for a new one.
  if (entries) *entries = 0;
  Project& p = c.host->GetProject();
  std::vector<uint8_t> given;
  int32_t onStory = 0;
  for (const SelectionEntry& s : p.selection.Entries()) {
    const Element* e = p.elements.Live(ElemTypeOfEntryKind(s.kind), s.index);
    const bool here = e && e->Story() == p.stories.Current();
    onStory += here ? 1 : 0;
    // Say 5 entries are selected, one without a live element, 3 on the current story and 1 on
    // another. The handle gets 3 entries, or 4 with all stories on, while the record shows a count
    // of 5 and 3 on the story.
    if (!e || (!here && !p.selection.AllStories())) continue;
    uint8_t entry[kEntrySize] = {};
    SetField<int32_t>(entry, 0, s.kind);
    SetField<int32_t>(entry, 4, s.index);
    SetField<int16_t>(entry, 8, s.selector);
    given.insert(given.end(), entry, entry + kEntrySize);
  }
  if (info) {
    std::memset(info, 0, PlSelectionInfoSize);
    SetField<int32_t>(info, PlSelInfo_AllStories, p.selection.AllStories() ? 1 : 0);
    SetField<int32_t>(info, PlSelInfo_Count, int32_t(p.selection.Entries().size()));
    SetField<int32_t>(info, PlSelInfo_OnStory, onStory);
  }
  // Comes after the record is filled, so a caller with nothing selected still gets valid zero
  // counts.
  if (p.selection.Entries().empty()) return c.Done(PlErr_NothingSelected);
  if (!entries) return c.Done(PlErr_None);
  // Reached when entries exist but none can be given, as when all of them lie on other stories.
  if (given.empty()) return c.Done(PlErr_NothingSelected);
  *entries = NewHandleWith(c.host->Memory(), given);
  return c.Done(*entries ? PlErr_None : PlErr_OutOfMemory);
}

} // namespace

void AddSelectionSlots(PlHostTable& t) {
  PlSlotSet<PlSlot_ElemSelect>(t, ElemSelect);
  PlSlotSet<PlSlot_GetSelection>(t, GetSelection);
}

} // namespace planora
