// Stories: the story list and its entries, story commands, the current-story
// cache and the host story made for an IFC storey.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "addon/elements/host_lookups.h"
#include "addon/hostapi/hostapi.h"
#include "addon/elements/record_fields.h"

using namespace hostapi;

namespace {

// set tells ElemRec_CreateStory whether the first storey of a run has found its place; only that
// function turns it on, and ClearCurrentStoryCache starts over. SetCurrentStory changes story and
// level but leaves set alone.
struct StoryCache {
  bool set = false;
  int16_t story = 0;
  double level = 0.0;
} g_cache;

// The story list as one reading gives it: the list record and a copy of
// its entries, taken from the entries' block in one piece (the block's
// address asked for once), the block disposed of at once.
class StoryList {
 public:
  StoryList() : answer_(EnvQuery(1, list_, nullptr)) {
    PlHandle entries = Get<PlHandle>(list_, PlStoryList_Entries);
    const auto* at = entries ? static_cast<const uint8_t*>(HandleAddress(entries)) : nullptr;
    const int32_t size = at ? HandleSize(entries) : 0;
    if (size > 0) entries_.assign(at, at + size);
    HostMemDispose(entries);
  }
  StoryList(const StoryList&) = delete;
  StoryList& operator=(const StoryList&) = delete;

  bool Ok() const { return answer_ == PlErr_None; }
  PlErr Answer() const { return answer_; }
  int16_t First() const { return GetI16(list_, PlStoryList_First); }
  int16_t Last() const { return GetI16(list_, PlStoryList_Last); }
  int16_t Current() const { return GetI16(list_, PlStoryList_Current); }
  // Entries the list claims and its block held.
  int32_t Count() const {
    // Both ends count: first -1 and last 3 claim 5 stories. If the block holds only 4 entries the
    // answer is 4, so a loop up to Count() stays inside the copy; a last below first - 1 gives 0.
    const int32_t claimed = Last() - First() + 1;
    const auto held = int32_t(entries_.size() / PlStoryEntrySize);
    return claimed < held ? (claimed > 0 ? claimed : 0) : held;
  }
  // Does no range check: n must be from 0 to Count() - 1, as the positions from Find and FindUid
  // are once -1 is ruled out.
  const uint8_t* Entry(int32_t n) const { return entries_.data() + size_t(n) * PlStoryEntrySize; }
  int16_t Number(int32_t n) const { return GetI16(Entry(n), PlStoryEntry_Number); }
  int16_t UniqueId(int32_t n) const { return GetI16(Entry(n), PlStoryEntry_UniqueId); }
  double Level(int32_t n) const { return GetF64(Entry(n), PlStoryEntry_Level); }
  // The position of the story of that number, -1 when there is none.
  int32_t Find(int16_t number) const {
    for (int32_t n = 0, count = Count(); n < count; ++n)
      if (Number(n) == number) return n;
    return -1;
  }
  int32_t FindUid(int16_t uid) const {
    for (int32_t n = 0, count = Count(); n < count; ++n)
      if (UniqueId(n) == uid) return n;
    return -1;
  }

 private:
  // Must stay declared before answer_: members are initialized in this order, and the query that
  // gives answer_ writes into list_. The other way round, the zeroing would wipe the reading.
  uint8_t list_[PlStoryListSize] = {};
  PlErr answer_;
  std::vector<uint8_t> entries_;
};

// The reading the lookups share while a StoryListScope lives; dropped by
// every story command sent and when the last scope ends.
struct SharedStoryList {
  int32_t scopes = 0;
  std::optional<StoryList> list;
} g_shared;

// The story list for a lookup that sends no story command: within a scope
// the shared reading (read when there is none or the last one failed),
// else a reading of its own in `own`.
const StoryList& ListForLookup(std::optional<StoryList>& own) {
  // The reference returned points into own or into the shared reading, and a Send drops the
  // latter. Callers that go on using a list after a command therefore make a StoryList of their
  // own.
  if (g_shared.scopes <= 0) return own.emplace();
  if (!g_shared.list || !g_shared.list->Ok()) g_shared.list.emplace();
  return *g_shared.list;
}

struct StoryCommand {
  uint8_t bytes[PlStoryCommandSize] = {};
  StoryCommand(int16_t story, const char* name) {
    PutI16(bytes, PlStoryCommand_Story, story);
    CopyText(reinterpret_cast<char*>(bytes + PlStoryCommand_Name), name,
             PlStoryCommandSize - PlStoryCommand_Name);
  }
  // Fills in code, story and value anew but keeps the name, so one command object can serve a
  // whole sequence of sends.
  PlErr Send(int32_t code, int16_t story, double value) {
    PutI32(bytes, PlStoryCommand_Code, code);
    PutI16(bytes, PlStoryCommand_Story, story);
    PutF64(bytes, PlStoryCommand_Value, value);
    // The stories may be renumbered, moved or renamed: the shared reading
    // is no longer theirs.
    g_shared.list.reset();
    // Code 5 goes through ChangeStoryRecord, the other codes through the environment query.
    return code == 5 ? ChangeStoryRecord(bytes) : EnvQuery(2, bytes, nullptr);
  }
};

// Answers null for a missing block, a negative n or an entry not wholly inside the block. The
// pointer leads into the block itself and is good only as long as that stays in place.
const uint8_t* EntryOf(const PlHandle* holder, int32_t n) {
  if (!holder || !*holder || n < 0) return nullptr;
  const auto* data = static_cast<const uint8_t*>(HandleAddress(*holder));
  if (!data || HandleSize(*holder) < (n + 1) * PlStoryEntrySize) return nullptr;
  return data + n * PlStoryEntrySize;
}

// The unique id of story `number` in a list asked for now (stories may have
// been renumbered by the commands sent since the last one).
int16_t UniqueIdNow(int16_t number) {
  // The commands sent before have dropped the shared reading, so this reads anew even inside a
  // StoryListScope.
  std::optional<StoryList> own;
  const StoryList& list = ListForLookup(own);
  const int32_t at = list.Ok() ? list.Find(number) : -1;
  return at < 0 ? int16_t(0) : list.UniqueId(at);
}

void SetRecordUid(ElemRecArray array, int32_t i, int16_t uid) {
  PutI32(ElemRec_Element(array, i), PlElem_UniqueId, uid);
}

} // namespace

// With a listHolder the entries' block passes to the caller, who must dispose of it; without one
// it is freed here. If the query fails the answer is 0 and listHolder is not written.
int32_t GetStoryCount(PlHandle* listHolder) {
  uint8_t list[PlStoryListSize] = {};
  if (EnvQuery(1, list, nullptr) != PlErr_None) return 0;
  auto entries = Get<PlHandle>(list, PlStoryList_Entries);
  if (listHolder) *listHolder = entries;
  else HostMemDispose(entries);
  return GetI16(list, PlStoryList_Last) - GetI16(list, PlStoryList_First) + 1;
}

// A missing entry gives 0, which is also the ground story's number, so the caller should keep n
// within the list.
int16_t HandleListEntryId(const PlHandle* holder, int32_t n) {
  const uint8_t* e = EntryOf(holder, n);
  return e ? GetI16(e, PlStoryEntry_Number) : int16_t(0);
}

int16_t StoryEntryUniqueId(const PlHandle* holder, int32_t n) {
  const uint8_t* e = EntryOf(holder, n);
  return e ? GetI16(e, PlStoryEntry_UniqueId) : int16_t(0);
}

double StoryEntryLevel(const PlHandle* holder, int32_t n) {
  const uint8_t* e = EntryOf(holder, n);
  return e ? GetF64(e, PlStoryEntry_Level) : 0.0;
}

// Answers the length copied, or the negated length when the name and its NUL do not fit: a name of
// 8 characters and a size of 8 give -8 and an empty buffer.
int32_t HandleListEntryName(const PlHandle* holder, int32_t n, char* buffer, int32_t size) {
  const uint8_t* e = EntryOf(holder, n);
  if (!buffer || size < 1) return 0;
  buffer[0] = 0;
  if (!e) return 0;
  const char* name = reinterpret_cast<const char*>(e + PlStoryEntry_Name);
  // The name may fill its field without a NUL, so the search stops at the end of the entry.
  const auto length = int32_t(strnlen(name, PlStoryEntrySize - PlStoryEntry_Name));
  if (length >= size) return -length;
  std::memcpy(buffer, name, size_t(length));
  buffer[length] = 0;
  return length;
}

// An unknown story or a failed reading gives 0.0, the same as a story at level 0.
double GetStoryLevel(int16_t story) {
  std::optional<StoryList> own;
  const StoryList& list = ListForLookup(own);
  const int32_t at = list.Ok() ? list.Find(story) : -1;
  return at < 0 ? 0.0 : list.Level(at);
}

int16_t GetStoryUniqueId(int16_t story) {
  std::optional<StoryList> own;
  const StoryList& list = ListForLookup(own);
  const int32_t at = list.Ok() ? list.Find(story) : -1;
  return at < 0 ? int16_t(0) : list.UniqueId(at);
}

bool GetStoryOfLevel(int16_t uniqueId, int16_t* story) {
  std::optional<StoryList> own;
  const StoryList& list = ListForLookup(own);
  const int32_t at = list.Ok() ? list.FindUid(uniqueId) : -1;
  if (at < 0) return false;
  if (story) *story = list.Number(at);
  return true;
}

StoryListScope::StoryListScope() { ++g_shared.scopes; }

// Scopes may nest; only the end of the outermost one drops the shared reading.
StoryListScope::~StoryListScope() {
  if (--g_shared.scopes <= 0) {
    g_shared.scopes = 0;
    g_shared.list.reset();
  }
}

bool RenameStory(const char* name, int16_t uniqueId) {
  if (!name) return false;
  // A reading of its own, since Send drops the shared one while this list is still in use.
  StoryList list;
  const int32_t at = list.Ok() ? list.FindUid(uniqueId) : -1;
  if (at < 0) return false;
  // One byte longer than the field, so a name that fills it still ends in a NUL.
  char current[PlStoryEntrySize - PlStoryEntry_Name + 1] = {};
  std::memcpy(current, list.Entry(at) + PlStoryEntry_Name, PlStoryEntrySize - PlStoryEntry_Name);
  if (CompareText(current, name, true)) return false;
  StoryCommand(list.Number(at), name).Send(5, list.Number(at), 0.0);
  return true;
}

PlErr SetCurrentStory(int16_t story, bool refresh) {
  const PlErr e = StoryCommand(story, "").Send(0, story, 0.0);
  if (e == PlErr_None && refresh) {
    g_cache.story = story;
    // Send has dropped the shared reading, so the level comes from a list read after the change.
    g_cache.level = GetStoryLevel(story);
  }
  return e;
}

bool GetCurrentStory(int16_t* story, double* level) {
  if (story) *story = g_cache.story;
  if (level) *level = g_cache.level;
  return g_cache.set;
}

void ClearCurrentStoryCache() { g_cache = StoryCache{}; }

double ElemRec_StoreyLevel(ElemRecArray array, int32_t i) {
  if (ElemRec_GetType(array, i) != RecType_IfcStorey) return 0.0;
  return ElemRec_At(array, i)->storey.elevation;
}

// Answers 0 when the name was copied. A record of another type gets an error text in the buffer
// and the answer 24.
int32_t ElemRec_StoreyName(ElemRecArray array, int32_t i, char* buffer, int32_t size) {
  if (ElemRec_GetType(array, i) != RecType_IfcStorey) {
    CopyText(buffer, "Internal Error (Story)!", size_t(size));
    return 24;
  }
  const char* name = ElemRec_At(array, i)->storey.name;
  char bounded[sizeof StoreyConv::name + 1] = {};
  std::memcpy(bounded, name, sizeof bounded - 1);
  CopyText(buffer, bounded, size_t(size));
  return 0;
}

// Gives the record's storey a host story and writes that story's unique id into the record. The
// first call after the cache is cleared works from a reference story; later calls look for a story
// at the same level, then for the nearest below, then for the nearest above.
PlErr ElemRec_CreateStory(ElemRecArray array, int32_t i, StoreyLevelContext* context) {
  // Read once before a command is sent: the numbers and levels below are those from before the
  // change, and no Send can take this list away.
  StoryList list;
  if (!list.Ok()) return list.Answer();
  g_cache.story = list.Current();
  if (list.Count() == 0) return PlErr_None;
  double level = ElemRec_StoreyLevel(array, i);
  if (context) level = context->Snap(level);
  g_cache.level = level;
  char name[PlStoryCommandSize - PlStoryCommand_Name];
  ElemRec_StoreyName(array, i, name, sizeof name);

  // First storey. With the reference at level 0, a storey at 0 takes that story over under its own
  // name, one at 3 is made above it and one at -3 below it.
  if (!g_cache.set) {
    // The reference story is story 0, the ground story, when there is one;
    // otherwise the lowest story.
    int32_t ref = list.Find(0);
    if (ref < 0) ref = 0;
    const int16_t r = list.Number(ref);
    const double lr = list.Level(ref);
    const int16_t refUid = list.UniqueId(ref);
    StoryCommand command(r, name);
    int16_t chosen = r;
    PlErr last = PlErr_None;
    // The rename is sent only when the levels agree to within 0.00001; last then holds its answer.
    if (std::fabs(level - lr) < 0.00001 && (last = command.Send(5, r, 0.0)) == PlErr_None) {
      chosen = r;
    } else if (level > lr) {
      last = command.Send(2, r, 2.7);
      if (last == PlErr_None) {
        command.Send(4, r, level - lr);
        last = command.Send(0, int16_t(r + 1), 0.0);
        chosen = int16_t(r + 1);
        // Set as soon as the story above exists: should making it current fail, the next storey is
        // still placed by the search below.
        g_cache.set = true;
      }
    } else {
      last = command.Send(3, r, lr - level);
      if (last == PlErr_None) {
        command.Send(4, r, 0.0);
        last = command.Send(1, r, 0.0);
        chosen = r;
      }
    }
    // The commands may have renumbered the stories, so the id is read from a fresh list; after a
    // failure the record gets the reference story's id.
    SetRecordUid(array, i, last == PlErr_None ? UniqueIdNow(chosen) : refUid);
    if (last != PlErr_None) return -1;
    g_cache.story = chosen;
    g_cache.set = true;
    return PlErr_None;
  }

  // Finds the nearest story on either side. With stories at 0, 3 and 6 and a new level of 4, below
  // is the one at 3 and above the one at 6.
  int32_t below = -1, above = -1;
  double belowLevel = -1e20, aboveLevel = 1e20;
  for (int32_t n = 0; n < list.Count(); ++n) {
    const double at = list.Level(n);
    // A story already at this level is renamed instead of a second one being made there.
    if (std::fabs(at - level) < 1e-12) {
      StoryCommand(list.Number(n), name).Send(5, list.Number(n), 0.0);
      SetRecordUid(array, i, list.UniqueId(n));
      g_cache.story = list.Number(n);
      return PlErr_None;
    }
    if (at < level && at > belowLevel) {
      belowLevel = at;
      below = n;
    } else if (at > level && at < aboveLevel) {
      aboveLevel = at;
      above = n;
    }
  }
  // The story below is preferred; in the example above, the new one is made over the story at 3
  // with the value 4 - 3 = 1 and gets the number n + 1.
  if (below >= 0) {
    const int16_t n = list.Number(below);
    StoryCommand command(n, name);
    const PlErr made = command.Send(2, n, level - belowLevel);
    if (made != PlErr_None) return made;
    g_cache.story = int16_t(n + 1);
    SetRecordUid(array, i, UniqueIdNow(int16_t(n + 1)));
    // The cache and the record's id are set before this send, and its answer is the one returned.
    const PlErr answer = command.Send(0, int16_t(n + 1), 0.0);
    command.Send(4, n, level - belowLevel);
    return answer;
  }
  // Reached when no story lies below the new level: with the lowest at 0 and a new level of -3 the
  // value sent is 0 - (-3) = 3, and the new story is looked up as n - 1.
  if (above >= 0) {
    const int16_t n = list.Number(above);
    StoryCommand command(n, name);
    const PlErr made = command.Send(3, n, aboveLevel - level);
    if (made != PlErr_None) return made;
    g_cache.story = int16_t(n - 1);
    SetRecordUid(array, i, UniqueIdNow(int16_t(n - 1)));
    return command.Send(0, int16_t(n - 1), 0.0);
  }
  return PlErr_None;
}
