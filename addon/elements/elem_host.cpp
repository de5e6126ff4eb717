/*
 * Carries element records to and from the host: loading, defaults, memo data, storing, creating
 * and deleting, plus walks over the selection. A load needs the element head filled in first, with
 * the type and either an index or a unique id. Memo handles that the host fills in belong to the
 * record until ElemRec_FreeMemo releases them. The selection walks reuse a single record for each
 * entry, and the storey walk changes the host's current storey while it runs.
 */
#include "addon/elements/elem_host.h"

#include <cmath>
#include <cstring>

#include "addon/elements/host_lookups.h"
#include "addon/hostapi/hostapi.h"
#include "addon/elements/record_fields.h"

using namespace hostapi;

namespace {

// A new handle holding the record's 64-byte element head; none when memory fails.
PlHandle HeadHandle(ElemRecArray array, int32_t i) {
  // The host calls for changing and deleting take a list of heads in a handle; this makes a list
  // of one, which the caller must dispose.
  const PlHandle h = HandleNew(PlElemHeadSize);
  if (!h) return 0;
  std::memcpy(HandleAddress(h), ElemRec_Element(array, i), PlElemHeadSize);
  return h;
}

} // namespace

bool GetCurrentStoryNumber(int16_t* out) {
  if (!out) return false;
  uint8_t list[PlStoryListSize] = {};
  if (EnvQuery(1, list, nullptr) != PlErr_None) return false;
  *out = GetI16(list, PlStoryList_Current);
  // The storey query also returns a handle with the storey entries; it is not needed here but has
  // to be freed.
  auto entries = Get<PlHandle>(list, PlStoryList_Entries);
  HostMemDispose(entries);
  return true;
}

bool ElemRec_Load(ElemRecArray array, int32_t i) {
  return HostApi_ElemGet(ElemRec_Element(array, i)) == PlErr_None;
}

// The type must be in the record before the host is asked, because it selects whose defaults are
// returned.
bool ElemRec_LoadDefaults(ElemRecArray array, int32_t i, int32_t type, bool withMemo) {
  ElemRec_SetType(array, i, type);
  return HostApi_ElemGetDefaults(ElemRec_Element(array, i),
                                 withMemo ? ElemRec_At(array, i)->memo : nullptr) == PlErr_None;
}

bool ElemRec_LoadExtra(ElemRecArray array, int32_t i) {
  return HostApi_ElemGetExtra(ElemRec_Element(array, i), ElemRec_Extra(array, i)) == PlErr_None;
}

bool ElemRec_LoadMemo(ElemRecArray array, int32_t i) {
  if (!ElemRec_HasMemoData(array, i)) return false;
  return HostApi_ElemGetMemo(ElemRec_GetType(array, i), ElemRec_GetIndex(array, i),
                             ElemRec_At(array, i)->memo) == PlErr_None;
}

void ElemRec_FreeMemo(ElemRecArray array, int32_t i) { HostApi_DisposeElemMemo(ElemRec_At(array, i)->memo); }

// Accepts the types from window to lamp, and zones; others answer false without reaching the host.
bool ElemRec_Store(ElemRecArray array, int32_t i) {
  const int32_t type = ElemRec_GetType(array, i);
  if ((type < ElemType_Window || type > ElemType_Lamp) && type != ElemType_Zone) return false;
  PlHandle head = HeadHandle(array, i);
  if (!head) return false;
  const PlErr e = ElemChangeListFullMask(head, 1, ElemRec_Element(array, i), ElemRec_At(array, i)->memo);
  // Takes over the head as the host left it in the handle, whether or not the change succeeded.
  std::memcpy(ElemRec_Element(array, i), HandleAddress(head), PlElemHeadSize);
  HostMemDispose(head);
  return e == PlErr_None;
}

// Storeys go to their own routine, and other types above ElemType_28 are refused. For host version
// 4 with a release below 4, some wall and roof fields are converted just for the call.
PlErr ElemRec_Create(ElemRecArray array, int32_t i) {
  const int32_t type = ElemRec_GetType(array, i);
  if (type > ElemType_28) {
    if (type == RecType_IfcStorey) return ElemRec_CreateStory(array, i, nullptr);
    return PlErr_EmptySlot;
  }
  uint8_t* e = ElemRec_Element(array, i);
  int16_t main = 0, release = 0;
  GetProductInfo(&main, &release);
  const bool adjust = main == 4 && release < 4;
  // Saved before the conversions below, so the caller's offsets and thickness can be put back
  // after creation, also when it fails.
  const double offset = GetF64(e, 128), secondOffset = GetF64(e, 136), thickness = GetF64(e, 104);
  if (type == ElemType_Wall && adjust && std::fabs(GetF64(e, 112) - GetF64(e, 128)) < 1e-5) {
    PutF64(e, 128, 0.0);
    PutF64(e, 136, 0.0);
    const int32_t location = GetI32(e, 92);
    // Exchanges 0 and 2, while other values stay as they are.
    if (location == 0 || location == 2) PutI32(e, 92, 2 - location);
  }
  if (type == ElemType_Roof && adjust) {
    uint8_t roof[PlElemSize] = {};
    PutI32(roof, PlElem_Type, ElemType_Roof);
    double a = 0.0;
    // A default slope whose cosine is almost zero is ignored, which leaves a at 0 and avoids
    // dividing by zero below.
    if (HostApi_ElemGetDefaults(roof, nullptr) == PlErr_None && std::fabs(std::cos(GetF64(roof, 112))) >= 1e-5)
      a = GetF64(roof, 112);
    // Rescales the thickness from the default slope to the roof's own. With a default of 0, a
    // slope of 60 degrees and a thickness of 0.3, the host receives 0.15.
    PutF64(e, 104, GetF64(e, 104) / std::cos(a) * std::cos(GetF64(e, 112)));
  }
  const PlErr answer = HostApi_ElemCreate(e, ElemRec_At(array, i)->memo);
  if (type == ElemType_Wall) {
    PutF64(e, 128, offset);
    PutF64(e, 136, secondOffset);
  }
  if (type == ElemType_Roof) PutF64(e, 104, thickness);
  return answer;
}

PlErr ElemRec_Delete(ElemRecArray array, int32_t i) {
  PlHandle head = HeadHandle(array, i);
  if (!head) return PlErr_OutOfMemory;
  const PlErr e = HostApi_ElemDelete(head, 1);
  HostMemDispose(head);
  return e;
}

bool ElemGetCount(int32_t type, int32_t* count) {
  return count && HostApi_ElemGetNum(type, count) == PlErr_None;
}

// Answers 0 when n is beyond the count, memory fails or the element cannot be loaded.
int32_t GetElemUniqueId(int32_t n, int32_t type) {
  int32_t count = 0;
  if (!ElemGetCount(type, &count) || n > count) return 0;
  ElemRecArray a = ElemRec_NewArray(1);
  if (!a) return 0;
  ElemRec_SetType(a, 0, type);
  ElemRec_SetIndex(a, 0, n);
  const int32_t id = ElemRec_Load(a, 0) ? ElemRec_GetUniqueId(a, 0) : 0;
  ElemRec_FreeArray(&a);
  return id;
}

// Looks the element up by unique id, leaving the index at 0. Storeys are no host elements and
// answer false.
bool ElemExistsById(int32_t type, int32_t uniqueId) {
  if (type == RecType_IfcStorey) return false;
  uint8_t e[PlElemSize] = {};
  PutI32(e, PlElem_Type, type);
  PutI32(e, PlElem_UniqueId, uniqueId);
  return HostApi_ElemGet(e) == PlErr_None;
}

// Only the low five bits reach the host: flags of 0x25 are passed as 0x05.
bool ElemRec_PassesFilter(int32_t type, int32_t index, int32_t flags) {
  return ElemPassesFilterBits(type, index, flags & 0x1F);
}

int32_t ElemTypeOfSelectionKind(int32_t kind) { return PlElemTypeOfEntryKind(kind); }

// Answers true even with no selection or when the visitor stops early, so the result does not tell
// whether anything was visited.
bool ElemsOfSelection(ElemRecArray array, int32_t i, void* context, ElemVisitor visit) {
  uint8_t info[PlSelectionInfoSize] = {};
  PlHandle entries = 0;
  if (HostApi_GetSelection(info, &entries, 0) != PlErr_None || !entries) {
    HostMemDispose(entries);
    return true;
  }
  const int32_t n = HandleSize(entries) / 16;
  const int32_t state = HandleLock(entries);
  for (int32_t k = 0; k < n; ++k) {
    const uint8_t* entry = static_cast<const uint8_t*>(HandleAddress(entries)) + 16 * k;
    const int32_t type = ElemTypeOfSelectionKind(GetI32(entry, 0));
    // A selection kind without an element type is skipped. The visitor otherwise receives a record
    // with just type and index set anew, and must load the rest itself.
    if (!type) continue;
    ElemRec_SetType(array, i, type);
    ElemRec_SetIndex(array, i, GetI32(entry, 4));
    if (!visit || !visit(array, i, context)) break;
  }
  HostMemSetState(entries, state);
  HostMemDispose(entries);
  return true;
}

// Makes a single pass when the selection info starts with 1, and otherwise one pass per storey. A
// visitor that answers false ends only the pass for that storey.
bool ForSelectedElemsOnAllStories(ElemRecArray array, int32_t i, void* context, ElemVisitor visit) {
  uint8_t info[PlSelectionInfoSize] = {};
  if (HostApi_GetSelection(info, nullptr, 0) == PlErr_None && GetI32(info, 0) == 1)
    return ElemsOfSelection(array, i, context, visit);
  uint8_t list[PlStoryListSize] = {};
  if (EnvQuery(1, list, nullptr) != PlErr_None) return false;
  const int16_t first = GetI16(list, PlStoryList_First), last = GetI16(list, PlStoryList_Last);
  const int16_t current = GetI16(list, PlStoryList_Current);
  auto stories = Get<PlHandle>(list, PlStoryList_Entries);
  // The counter is wider than the 16-bit storey numbers, so the loop also ends when the last
  // storey is 32767.
  for (int32_t story = first; story <= last; ++story) {
    SetCurrentStory(int16_t(story), false);
    ElemsOfSelection(array, i, context, visit);
  }
  // Returns the host to the storey that was current before the walk.
  SetCurrentStory(current, false);
  HostMemDispose(stories);
  return true;
}
