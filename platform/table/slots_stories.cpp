// The story queries of slot 71 ('GSTO', 'CSTO') and the host polygons of
// slot 70 ('POLY').
#include <cstring>

#include "platform/kvbase/chars.h"
#include "platform/project/record_bytes.h"
#include "platform/table/handle_transfer.h"
#include "platform/table/slot_table.h"

namespace planora {

PlErr StoryListAnswer(Host& h, void* record) {
  const Stories& s = h.GetStories();
  std::memset(record, 0, PlStoryListSize);
  SetField<int16_t>(record, PlStoryList_First, s.First());
  SetField<int16_t>(record, PlStoryList_Last, s.Last());
  SetField<int16_t>(record, PlStoryList_Current, s.Current());
  // The add-on asks for the whole list for each story it looks up: the
  // entries go straight into the zeroed block it is handed, with no copy.
  const PlHandle handle = h.Memory().New(int32_t(s.All().size() * PlStoryEntrySize));
  if (!handle) return PlErr_OutOfMemory;
  auto* e = static_cast<uint8_t*>(h.Memory().Address(handle));
  for (const Story& story : s.All()) {
    SetField<int16_t>(e, PlStoryEntry_Number, story.number);
    SetField<int16_t>(e, PlStoryEntry_UniqueId, story.uid);
    SetField<double>(e, PlStoryEntry_Level, story.level);
    // Cut to the field, its last byte the zero that ends it, as a copy of
    // the C text would be (the block is zero already).
    std::memcpy(e + PlStoryEntry_Name, story.name.c_str(),
                strnlen(story.name.c_str(), PlStoryEntrySize - PlStoryEntry_Name - 1));
    e += PlStoryEntrySize;
  }
  SetField<PlHandle>(record, PlStoryList_Entries, handle);
  return PlErr_None;
}

PlErr StoryCommandAnswer(Host& h, const void* record) {
  const std::string name = TextField(record, PlStoryCommand_Name,
                                     PlStoryCommandSize - PlStoryCommand_Name);
  return h.GetProject().StoryCommand(Field<int32_t>(record, PlStoryCommand_Code),
                                     Field<int16_t>(record, PlStoryCommand_Story),
                                     Field<double>(record, PlStoryCommand_Value), name);
}

PlErr PolygonAnswer(Host& h, const void* id, void* polygon) {
  if (!id || !polygon) return PlErr_MissingArgument;
  const HostPolygon* p = h.GetProject().polygons.Find(Field<int32_t>(id, 0));
  if (!p) return PlErr_NotFound;
  StoredMemo memo;
  std::vector<uint8_t>& points = memo.slots[PlMemo_Coords];
  points.assign(16 * (p->points.size() + 1), 0);
  for (size_t k = 0; k < p->points.size(); ++k) {
    SetField<double>(points.data(), 16 * (k + 1), p->points[k][0]);
    SetField<double>(points.data(), 16 * (k + 1) + 8, p->points[k][1]);
  }
  std::vector<uint8_t>& ends = memo.slots[PlMemo_Ends];
  ends.assign(4 * (p->ends.size() + 1), 0);
  for (size_t k = 0; k < p->ends.size(); ++k) SetField<int32_t>(ends.data(), 4 * (k + 1), p->ends[k]);
  if (!p->arcs.empty()) {
    std::vector<uint8_t>& arcs = memo.slots[PlMemo_Arcs];
    arcs.assign(16 * p->arcs.size(), 0);
    for (size_t k = 0; k < p->arcs.size(); ++k) {
      SetField<int32_t>(arcs.data(), 16 * k, p->arcs[k].begin);
      SetField<int32_t>(arcs.data(), 16 * k + 4, p->arcs[k].end);
      SetField<double>(arcs.data(), 16 * k + 8, p->arcs[k].angle);
    }
  }
  return WriteMemo(h.Memory(), memo, polygon) ? PlErr_None : PlErr_OutOfMemory;
}

} // namespace planora
