// Element slots (140 to 166): counts, defaults, the filter, elements with
// their memos and extra areas, relations, creation, changes by mask, list
// changes, deletion, the 'STRE' edit, user data and observation.
#include <strings.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <map>
#include <span>
#include <vector>

#include "platform/project/record_bytes.h"
#include "platform/table/handle_transfer.h"
#include "platform/table/slot_call.h"
#include "platform/table/slot_table.h"

namespace planora {

namespace {

Project& Proj(SlotCall& c) { return c.host->GetProject(); }

std::string TypeIndex(int32_t type, int32_t index) {
  return std::to_string(type) + ", " + std::to_string(index);
}
std::string HeadArg(const void* head) {
  if (!head) return "null";
  return TypeIndex(Field<int32_t>(head, PlElem_Type), Field<int32_t>(head, PlElem_Index));
}

// Null when no live element has this type and index. The head itself must not be null; callers
// check that first.
Element* LiveOfHead(SlotCall& c, const void* head) {
  return Proj(c).elements.Live(Field<int32_t>(head, PlElem_Type), Field<int32_t>(head, PlElem_Index));
}

// The heads a list handle holds; false for a bad handle or a short one.
bool ReadHeads(SlotCall& c, PlHandle heads, int32_t count, std::vector<uint8_t>& bytes) {
  // The upper bound keeps count times the head size within what one handle can hold, so the
  // products below cannot overflow.
  if (count < 1 || count > PlMaxHandleSize / PlElemHeadSize) return false;
  if (!ReadHandleBytes(c.host->Memory(), heads, bytes)) return false;
  return bytes.size() >= size_t(count) * PlElemHeadSize;
}

PlErr ElemGetNum(PlToken t, int32_t type, int32_t* count) {
  SlotCall c("ElemGetNum", t, std::to_string(type));
  if (!c.Ok()) return c.Refused();
  if (!count) return c.Done(PlErr_MissingArgument);
  if (!Elements::ValidType(type)) return c.Done(PlErr_BadParameter);
  *count = Proj(c).elements.Count(type);
  return c.Done(PlErr_None);
}

PlErr ElemGetDefaults(PlToken t, void* element, void* memo) {
  SlotCall c("ElemGetDefaults", t, element ? std::to_string(Field<int32_t>(element, 0)) : "null");
  if (!c.Ok()) return c.Refused();
  if (!element) return c.Done(PlErr_MissingArgument);
  const auto type = Field<int32_t>(element, PlElem_Type);
  if (!Elements::ValidType(type)) return c.Done(PlErr_BadParameter);
  const Element& d = Proj(c).elements.Default(type);
  // The memo goes first: when its handles cannot be made, the element record is still as the
  // caller sent it.
  if (memo && !WriteMemo(c.host->Memory(), d.memo, memo)) return c.Done(PlErr_OutOfMemory);
  std::memcpy(element, d.bytes.data(), PlElemSize);
  SetField<int16_t>(element, PlElem_Story, Proj(c).stories.Current());
  return c.Done(PlErr_None);
}

uint8_t ElemFilter(PlToken t, int32_t type, int32_t index, int32_t bits) {
  SlotCall c("ElemFilter", t, TypeIndex(type, index) + ", " + std::to_string(bits));
  if (!c.Ok()) {
    // The return value is a filter result and not an error code, so Refused handles the error and
    // the caller gets 0.
    c.Refused();
    return 0;
  }
  const uint8_t answer = Proj(c).Filter(type, index, bits);
  c.Done(answer);
  return answer;
}

PlErr ElemGet(PlToken t, void* element) {
  SlotCall c("ElemGet", t, [&] { return HeadArg(element); });
  if (!c.Ok()) return c.Refused();
  if (!element) return c.Done(PlErr_MissingArgument);
  const auto type = Field<int32_t>(element, PlElem_Type);
  const auto index = Field<int32_t>(element, PlElem_Index);
  Elements& elements = Proj(c).elements;
  // With index 0 the unique id in the record decides: type 1 with index 12 goes to Live, type 1
  // with index 0 and unique id 40 to LiveByUniqueId.
  const Element* e = index != 0 ? elements.Live(type, index)
                                : elements.LiveByUniqueId(type, Field<int32_t>(element, PlElem_UniqueId));
  if (!e) return c.Done(PlErr_NotFound);
  std::memcpy(element, e->bytes.data(), PlElemSize);
  return c.Done(PlErr_None);
}

// A parameter's name as the entries compare it: to its first NUL, case aside.
using ParamName = std::array<char, sizeof(PlParamEntry::name) + 1>;
// The array is one longer than the name field and starts as zeros, so a name filling the whole
// field still ends in a NUL. The span must not be longer than the field.
ParamName NameOf(std::span<const uint8_t> stored) {
  ParamName name{};
  std::memcpy(name.data(), stored.data(), stored.size());
  return name;
}

// The part's parameters, by their place in its list, that an element placed
// before the part's list grew does not have by name.
std::vector<int32_t> PartParametersLacking(const StoredMemo& memo, const LibPart* part) {
  std::vector<int32_t> lacking;
  // An element without a parameter list is given none of the part's parameters, and neither is one
  // whose part was not found.
  if (!part || !memo.hasParams) return lacking;
  std::vector<ParamName> own;
  own.reserve(size_t(memo.params.Count()));
  for (int32_t j = 0; j < memo.params.Count(); ++j) own.push_back(NameOf(memo.params.Name(j)));
  for (int32_t k = 0; k < part->params.Count(); ++k) {
    const ParamName name = NameOf(part->params.Name(k));
    const auto same = [&](const ParamName& e) { return strncasecmp(e.data(), name.data(), name.size() - 1) == 0; };
    // Own names A and zz against part names a and B: a matches A, B matches none, so the result is
    // {1}, a place in the part's list.
    if (std::none_of(own.begin(), own.end(), same)) lacking.push_back(k);
  }
  return lacking;
}

// The element's memo with the part's parameters it lacks, with the part's
// values, after its own; the element's own memo when it lacks none.
bool WriteMemoWithPart(MemoryManager& m, const StoredMemo& memo, const LibPart* part, void* out) {
  const std::vector<int32_t> lacking = PartParametersLacking(memo, part);
  if (lacking.empty()) return WriteMemo(m, memo, out);
  // Works on a copy, so asking for a memo does not change the stored element.
  StoredMemo grown = memo;
  for (int32_t k : lacking) grown.params.Append(part->params.Entry(k), part->params.Array(k));
  return WriteMemo(m, grown, out);
}

PlErr ElemGetMemo(PlToken t, int32_t type, int32_t index, void* memo) {
  SlotCall c("ElemGetMemo", t, [&] { return TypeIndex(type, index); });
  if (!c.Ok()) return c.Refused();
  if (!memo) return c.Done(PlErr_MissingArgument);
  const Element* e = Proj(c).elements.Live(type, index);
  if (!e) return c.Done(PlErr_NotFound);
  // Only types 4 to 7 look up a library part. For other types, and when Find gives null,
  // WriteMemoWithPart hands out the element's own memo.
  const LibPart* part = type >= 4 && type <= 7 ? Proj(c).library.Find(Field<int32_t>(e->bytes.data(), PlElem_LibPart))
                                               : nullptr;
  return c.Done(WriteMemoWithPart(c.host->Memory(), e->memo, part, memo) ? PlErr_None : PlErr_OutOfMemory);
}

PlErr ElemGetExtra(PlToken t, const void* element, void* extra) {
  SlotCall c("ElemGetExtra", t, HeadArg(element));
  if (!c.Ok()) return c.Refused();
  if (!element || !extra) return c.Done(PlErr_MissingArgument);
  const Element* e = LiveOfHead(c, element);
  if (!e) return c.Done(PlErr_NotFound);
  // An element without an extra area reads as zeros and still succeeds.
  if (e->extra.empty())
    std::memset(extra, 0, PlElemSize);
  else
    std::memcpy(extra, e->extra.data(), PlElemSize);
  return c.Done(PlErr_None);
}

// One row per list: its number, then the byte offsets of its handle and of its count in the
// relations record. Row {2, 4, 56} puts the handle of list 2 at byte 4 and its count at byte 56.
struct ListPlace {
  int32_t list, handle, count;
};
// Where each list of a zone (by kind) and of a wall (by list) lies in its record.
constexpr ListPlace kZoneLists[] = {{2, 4, 56},  {3, 28, 80}, {4, 16, 68},
                                    {5, 20, 72}, {6, 8, 60},  {7, 12, 64}};
constexpr ListPlace kWallLists[] = {{1, 0, 12},  {2, 4, 16},  {3, 8, 20}, {4, 28, 72},
                                    {5, 32, 76}, {6, 36, 80}, {7, 40, 84}};

bool PutList(SlotCall& c, const Element& e, const std::map<int32_t, std::vector<uint8_t>>& lists,
             const ListPlace& place, void* record) {
  const auto it = lists.find(place.list);
  // Nothing to hand out is a success; handle and count stay at the 0 the caller's memset gave
  // them.
  if (it == lists.end() || it->second.empty()) return true;
  const int32_t size = RelationEntrySize(e.Type(), place.list);
  int32_t count = int32_t(it->second.size()) / size;
  // For lists 1 and 2 of a wall the count is one less than the entries in the handle: 40 bytes at
  // an entry size of 8 are 5 entries, reported as 4. The handle still gets all 40 bytes.
  if (e.Type() == 1 && place.list <= 2) --count;
  const PlHandle h = NewHandleWith(c.host->Memory(), it->second);
  SetField<PlHandle>(record, size_t(place.handle), h);
  SetField<int32_t>(record, size_t(place.count), count);
  return h != 0;
}

// A zone answers one list, the one whose number equals kind; a kind not in the table gives a
// zeroed record and no error. A wall takes only kind 1 and fills the lists of its whole table at
// once. Other types are refused.
PlErr ElemGetRelations(PlToken t, int32_t type, int32_t index, int32_t kind, void* relations) {
  SlotCall c("ElemGetRelations", t, [&] { return TypeIndex(type, index) + ", " + std::to_string(kind); });
  if (!c.Ok()) return c.Refused();
  if (!relations) return c.Done(PlErr_MissingArgument);
  const Element* e = Proj(c).elements.Live(type, index);
  if (!e) return c.Done(PlErr_NotFound);
  bool ok = true;
  if (type == 17) {
    std::memset(relations, 0, PlZoneRelationSize);
    for (const ListPlace& p : kZoneLists)
      if (p.list == kind) ok = PutList(c, *e, e->relations, p, relations);
  } else if (type == 1 && kind == 1) {
    std::memset(relations, 0, PlWallRelationSize);
    // A wall given no lists has those of how it meets the others now.
    const auto lists = e->relations.empty() ? Proj(c).Joins().RelationLists(index) : e->relations;
    // PutList stands before ok so that it runs for each list even after a failure; turned round,
    // && would skip the remaining lists.
    for (const ListPlace& p : kWallLists) ok = PutList(c, *e, lists, p, relations) && ok;
  } else {
    return c.Done(PlErr_BadParameter);
  }
  return c.Done(ok ? PlErr_None : PlErr_OutOfMemory);
}

// Hosts of 8.0 before release 4 take the thickness (at 104) of a roof
// they create as measured at the slope (at 112) of the default roof, a
// default standing upright counting as flat, and keep it measured at the
// roof's own slope.
double RoofThicknessOfOlderRelease(double sent, double defaultSlope, double slope) {
  double atDefault = std::cos(defaultSlope);
  const double atOwn = std::cos(slope);
  if (std::fabs(atDefault) < 1e-5) atDefault = 1.0;
  // An upright roof would divide by nearly zero, so its thickness is kept as sent.
  if (std::fabs(atOwn) < 1e-5) return sent;
  return sent / atOwn * atDefault;
}

// Works on the copy e and gives it back to the caller only on success, a converted roof thickness
// included, so a refused creation leaves the record as sent.
PlErr ElemCreate(PlToken t, void* element, void* memo) {
  SlotCall c("ElemCreate", t, element ? std::to_string(Field<int32_t>(element, 0)) : "null");
  if (!c.Ok()) return c.Refused();
  if (!element) return c.Done(PlErr_MissingArgument);
  Element e;
  std::memcpy(e.bytes.data(), element, PlElemSize);
  const HostConfig& cfg = c.host->Config();
  if (Field<int32_t>(element, PlElem_Type) == 9 && cfg.mainVersion == 4 && cfg.release < 4) {
    const double slope = Field<double>(Proj(c).elements.Default(9).bytes.data(), 112);
    SetField<double>(e.bytes.data(), 104,
                     RoofThicknessOfOlderRelease(Field<double>(element, 104), slope, Field<double>(element, 112)));
  }
  if (!ReadMemo(c.host->Memory(), memo, e.memo)) return c.Done(PlErr_BadId);
  const PlErr answer = Proj(c).Create(e);
  if (answer == PlErr_None) std::memcpy(element, e.bytes.data(), PlElemSize);
  return c.Done(answer);
}

PlErr ElemChangeDefaults(PlToken t, void* element, void* memo, const void* mask) {
  SlotCall c("ElemChangeDefaults", t, element ? std::to_string(Field<int32_t>(element, 0)) : "null");
  if (!c.Ok()) return c.Refused();
  if (!element || !mask) return c.Done(PlErr_MissingArgument);
  const auto type = Field<int32_t>(element, PlElem_Type);
  if (!Elements::ValidType(type)) return c.Done(PlErr_BadParameter);
  StoredMemo stored;
  // Read before the default is touched, so a bad memo handle leaves the default as it was.
  if (memo && !ReadMemo(c.host->Memory(), memo, stored)) return c.Done(PlErr_BadId);
  Element& d = Proj(c).elements.Default(type);
  ApplyMask(d.bytes, static_cast<const uint8_t*>(element), static_cast<const uint8_t*>(mask));
  // Takes the place of the whole default memo, where MergeMemo would keep the slots not sent. A
  // null memo leaves the stored one alone.
  if (memo) d.memo = std::move(stored);
  return c.Done(PlErr_None);
}

PlErr ElemChange(PlToken t, void* element, const void* mask, int32_t, int32_t, uint8_t) {
  SlotCall c("ElemChange", t, HeadArg(element));
  if (!c.Ok()) return c.Refused();
  if (!element || !mask) return c.Done(PlErr_MissingArgument);
  return c.Done(Proj(c).Change(static_cast<const uint8_t*>(element),
                               static_cast<const uint8_t*>(mask)));
}

// A memo handed to a change replaces the slots it has handles for.
void MergeMemo(Element& e, StoredMemo&& changed) {
  for (auto& [slot, bytes] : changed.slots) e.memo.slots[slot] = std::move(bytes);
  if (changed.hasParams) {
    e.memo.hasParams = true;
    e.memo.params = std::move(changed.params);
  }
  e.bytes[PlElem_HasMemo] = e.memo.Empty() ? 0 : 1;
}

// Gives the same masked values to each listed element in turn. The first failure ends the run and
// the elements before it stay changed: with three heads and the second not live, the first is
// changed and the third untouched.
PlErr ElemChangeList(PlToken t, PlHandle heads, int32_t count, void* element, void* memo,
                     const void* mask) {
  SlotCall c("ElemChangeList", t, std::to_string(count));
  if (!c.Ok()) return c.Refused();
  if (!element || !mask) return c.Done(PlErr_MissingArgument);
  std::vector<uint8_t> list;
  if (!ReadHeads(c, heads, count, list)) return c.Done(PlErr_BadParameter);
  StoredMemo changed;
  if (memo && !ReadMemo(c.host->Memory(), memo, changed)) return c.Done(PlErr_BadId);
  // A private copy of the caller's record, as type and index are overwritten for each head.
  std::vector<uint8_t> record(static_cast<const uint8_t*>(element),
                              static_cast<const uint8_t*>(element) + PlElemSize);
  for (int32_t k = 0; k < count; ++k) {
    const uint8_t* head = list.data() + size_t(k) * PlElemHeadSize;
    Element* e = LiveOfHead(c, head);
    if (!e) return c.Done(PlErr_NotFound);
    std::memcpy(record.data(), head, 4);
    std::memcpy(record.data() + PlElem_Index, head + PlElem_Index, 4);
    if (const PlErr bad = Proj(c).Change(record.data(), static_cast<const uint8_t*>(mask)))
      return c.Done(bad);
    if (memo) MergeMemo(*e, StoredMemo(changed));
    // Puts the element's head as it now stands back into the caller's handle. The address is asked
    // for on each pass, so no pointer into the handle is held across Change.
    std::memcpy(static_cast<uint8_t*>(c.host->Memory().Address(heads)) + size_t(k) * PlElemHeadSize,
                e->bytes.data(), PlElemHeadSize);
  }
  return c.Done(PlErr_None);
}

// Works from a copy of the heads and stops at the first error; deletions already made are not
// undone.
PlErr ElemDelete(PlToken t, PlHandle heads, int32_t count) {
  SlotCall c("ElemDelete", t, std::to_string(count));
  if (!c.Ok()) return c.Refused();
  std::vector<uint8_t> list;
  if (!ReadHeads(c, heads, count, list)) return c.Done(PlErr_BadParameter);
  for (int32_t k = 0; k < count; ++k) {
    const uint8_t* head = list.data() + size_t(k) * PlElemHeadSize;
    if (const PlErr e = Proj(c).Delete(Field<int32_t>(head, PlElem_Type), Field<int32_t>(head, PlElem_Index)))
      return c.Done(e);
  }
  return c.Done(PlErr_None);
}

// Each entry takes 16 bytes: a kind at 0, the wall's index at 4 and a 16-bit number at 8 that
// StretchWall gets with the index.
PlErr ElemEdit(PlToken t, PlHandle entries, int32_t count, void* edit) {
  SlotCall c("ElemEdit", t, std::to_string(count));
  if (!c.Ok()) return c.Refused();
  if (!edit) return c.Done(PlErr_MissingArgument);
  if (Field<uint32_t>(edit, 0) != PlFourCC("STRE")) return c.Done(PlErr_BadParameter);
  std::vector<uint8_t> list;
  if (count < 1 || !ReadHandleBytes(c.host->Memory(), entries, list) ||
      list.size() < size_t(count) * 16)
    return c.Done(PlErr_BadParameter);
  // The stretch is given by two points, each a pair of doubles in the edit record: the reference
  // at 24 and 32, the target at 48 and 56.
  const double reference[2] = {Field<double>(edit, 24), Field<double>(edit, 32)};
  const double target[2] = {Field<double>(edit, 48), Field<double>(edit, 56)};
  for (int32_t k = 0; k < count; ++k) {
    const uint8_t* entry = list.data() + size_t(k) * 16;
    const auto kind = Field<int32_t>(entry, 0);
    // The kind is checked as each entry comes up, so a bad one in third place is refused after the
    // first two walls were stretched.
    if (kind < 1 || kind > 4) return c.Done(PlErr_BadParameter);
    if (const PlErr e = Proj(c).StretchWall(Field<int32_t>(entry, 4), Field<int16_t>(entry, 8),
                                            reference, target))
      return c.Done(e);
  }
  return c.Done(PlErr_None);
}

PlErr ElemGetUserData(PlToken t, const void* head, void* userData) {
  SlotCall c("ElemGetUserData", t, [&] { return HeadArg(head); });
  if (!c.Ok()) return c.Refused();
  if (!head || !userData) return c.Done(PlErr_MissingArgument);
  // Cleared before the lookup, so a caller that gets PlErr_NotFound finds a data handle of 0 and
  // no stale one.
  std::memset(userData, 0, sizeof(PlUserDataRecord));
  const Element* e = LiveOfHead(c, head);
  if (!e) return c.Done(PlErr_NotFound);
  if (!e->userData) return c.Done(PlErr_NotFound);
  auto* r = static_cast<PlUserDataRecord*>(userData);
  r->version = e->userData->version;
  r->sign = e->userData->sign;
  r->flags = e->userData->flags;
  r->data = NewHandleWith(c.host->Memory(), e->userData->bytes);
  return c.Done(r->data ? PlErr_None : PlErr_OutOfMemory);
}

PlErr ElemSetUserData(PlToken t, const void* head, const void* userData) {
  SlotCall c("ElemSetUserData", t, [&] { return HeadArg(head); });
  if (!c.Ok()) return c.Refused();
  if (!head || !userData) return c.Done(PlErr_MissingArgument);
  Element* e = LiveOfHead(c, head);
  if (!e) return c.Done(PlErr_NotFound);
  const auto* r = static_cast<const PlUserDataRecord*>(userData);
  // No data handle means removal: the element's user data is dropped, version, sign and flags with
  // it.
  if (!r->data) {
    e->userData.reset();
    return c.Done(PlErr_None);
  }
  // Built apart and moved in at the end, so a bad data handle leaves the old user data in place.
  ElementUserData d{r->version, r->sign, r->flags, {}};
  if (!ReadHandleBytes(c.host->Memory(), r->data, d.bytes)) return c.Done(PlErr_BadId);
  e->userData = std::move(d);
  return c.Done(PlErr_None);
}

// The head may still be null when the log text is made, which HeadArg allows for; the mark is set
// only on a live element.
PlErr ObserveElement(PlToken t, const void* head, int32_t flag) {
  SlotCall c("ObserveElement", t, [&] { return HeadArg(head) + ", " + std::to_string(flag); });
  if (!c.Ok()) return c.Refused();
  if (!head) return c.Done(PlErr_MissingArgument);
  Element* e = LiveOfHead(c, head);
  if (!e) return c.Done(PlErr_NotFound);
  e->observed = true;
  return c.Done(PlErr_None);
}

} // namespace

void AddElementSlots(PlHostTable& t) {
  PlSlotSet<PlSlot_ElemGetNum>(t, ElemGetNum);
  PlSlotSet<PlSlot_ElemGetDefaults>(t, ElemGetDefaults);
  PlSlotSet<PlSlot_ElemFilter>(t, ElemFilter);
  PlSlotSet<PlSlot_ElemGet>(t, ElemGet);
  PlSlotSet<PlSlot_ElemGetMemo>(t, ElemGetMemo);
  PlSlotSet<PlSlot_ElemGetExtra>(t, ElemGetExtra);
  PlSlotSet<PlSlot_ElemGetRelations>(t, ElemGetRelations);
  PlSlotSet<PlSlot_ElemCreate>(t, ElemCreate);
  PlSlotSet<PlSlot_ElemChangeDefaults>(t, ElemChangeDefaults);
  PlSlotSet<PlSlot_ElemChange>(t, ElemChange);
  PlSlotSet<PlSlot_ElemChangeList>(t, ElemChangeList);
  PlSlotSet<PlSlot_ElemDelete>(t, ElemDelete);
  PlSlotSet<PlSlot_ElemEdit>(t, ElemEdit);
  PlSlotSet<PlSlot_ElemGetUserData>(t, ElemGetUserData);
  PlSlotSet<PlSlot_ElemSetUserData>(t, ElemSetUserData);
  PlSlotSet<PlSlot_ObserveElement>(t, ObserveElement);
}

} // namespace planora
