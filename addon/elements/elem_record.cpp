/*
 * Allocates, grows and frees arrays of fixed-size records inside one locked host handle, and reads
 * or writes single fields of a record at byte offsets. The accessors start from ElemRec_At, step
 * to the conversion block, host element or memo of that record, and do not check the index. Where
 * a field's place depends on the kind of element, the type number stored in the element picks the
 * offset, so the type must be set first. Pointers and slot addresses handed out here point into
 * the array and end with ElemRec_ResizeArray or ElemRec_FreeArray.
 */
#include "addon/elements/elem_record.h"

#include <cstring>

#include "addon/hostapi/hostapi.h"
#include "addon/elements/record_fields.h"

using namespace hostapi;

namespace {

uint8_t* MemoOf(ElemRecArray a, int32_t i) { return ElemRec_At(a, i)->memo; }

// Reads three consecutive 32-bit counts from the host element, not from the memo lists. The type
// must match because the same bytes mean something else in other elements; on a mismatch the
// outputs stay untouched. Null outputs are skipped.
bool PolyCounts(ElemRecArray a, int32_t i, int32_t type, size_t at, int32_t* points,
                int32_t* contours, int32_t* arcs) {
  if (!a || ElemRec_GetType(a, i) != type) return false;
  const uint8_t* e = ElemRec_Element(a, i);
  if (points) *points = GetI32(e, at);
  if (contours) *contours = GetI32(e, at + 4);
  if (arcs) *arcs = GetI32(e, at + 8);
  return true;
}

} // namespace

ElemRecArray ElemRec_NewArray(int32_t n) {
  // Dividing the limit, rather than multiplying n, keeps n * 2480 from overflowing before it is
  // tested.
  if (n < 0 || n > PlMaxHandleSize / kElemRecordSize) return 0;
  const PlHandle h = HandleNew(n * kElemRecordSize);
  if (!h) return 0;
  HandleLock(h);
  Kv().memClear(HandleAddress(h), int64_t(n) * kElemRecordSize);
  return h;
}

ElemRecArray ElemRec_ResizeArray(ElemRecArray array, int32_t n) {
  if (!array || n < 0 || n > PlMaxHandleSize / kElemRecordSize) return 0;
  const int32_t old = HandleSize(array);
  // The block has to be free to move while it is resized; it is locked again below.
  HandleUnlock(array);
  const PlHandle h = HandleResize(array, n * kElemRecordSize);
  if (!h) return 0;
  HandleLock(h);
  // Only growth is cleared: from 2 to 3 records, old is 4960 and the 2480 bytes from there on are
  // zeroed.
  if (n * kElemRecordSize > old)
    Kv().memClear(static_cast<uint8_t*>(HandleAddress(h)) + old, int64_t(n) * kElemRecordSize - old);
  return h;
}

// A location that is not owned is merely forgotten. Both fields are zeroed, so a second call
// releases nothing.
void ElemRec_ReleaseLocation(PLElemRecord& record) {
  if (record.location && !record.locationNotOwned) Ferrio().locationRelease(record.location);
  record.location = 0;
  record.locationNotOwned = 0;
}

void ElemRec_FreeArray(ElemRecArray* holder) {
  if (!holder || !*holder) return;
  const int32_t n = HandleSize(*holder) / kElemRecordSize;
  // Locations are released while the records can still be read, before the handle goes.
  for (int32_t i = 0; i < n; ++i) ElemRec_ReleaseLocation(*ElemRec_At(*holder, i));
  HandleUnlock(*holder);
  HostMemDispose(*holder);
}

PLElemRecord* ElemRec_At(ElemRecArray array, int32_t i) {
  auto* base = static_cast<PLElemRecord*>(HandleAddress(array));
  return base ? base + i : nullptr;
}
// Zeroes the location holder without releasing it, so an owned location needs
// ElemRec_ReleaseLocation beforehand.
void ElemRec_Clear(ElemRecArray array, int32_t i) {
  std::memset(ElemRec_At(array, i), 0, sizeof(PLElemRecord));
}
uint8_t* ElemRec_Element(ElemRecArray array, int32_t i) { return ElemRec_At(array, i)->element; }
uint8_t* ElemRec_Extra(ElemRecArray array, int32_t i) { return ElemRec_At(array, i)->extra; }

int32_t ElemRec_GetType(ElemRecArray a, int32_t i) { return GetI32(ElemRec_Element(a, i), PlElem_Type); }
void ElemRec_SetType(ElemRecArray a, int32_t i, int32_t v) { PutI32(ElemRec_Element(a, i), PlElem_Type, v); }
int32_t ElemRec_GetIndex(ElemRecArray a, int32_t i) { return GetI32(ElemRec_Element(a, i), PlElem_Index); }
void ElemRec_SetIndex(ElemRecArray a, int32_t i, int32_t v) { PutI32(ElemRec_Element(a, i), PlElem_Index, v); }
int32_t ElemRec_GetUniqueId(ElemRecArray a, int32_t i) {
  return GetI32(ElemRec_Element(a, i), PlElem_UniqueId);
}
void ElemRec_SetUniqueId(ElemRecArray a, int32_t i, int32_t v) {
  PutI32(ElemRec_Element(a, i), PlElem_UniqueId, v);
}
int16_t ElemRec_GetStory(ElemRecArray a, int32_t i) { return GetI16(ElemRec_Element(a, i), PlElem_Story); }
int16_t ElemRec_GetLayer(ElemRecArray a, int32_t i) { return GetI16(ElemRec_Element(a, i), PlElem_Layer); }
void ElemRec_SetLayer(ElemRecArray a, int32_t i, int16_t v) { PutI16(ElemRec_Element(a, i), PlElem_Layer, v); }
bool ElemRec_HasMemoData(ElemRecArray a, int32_t i) { return ElemRec_Element(a, i)[PlElem_HasMemo] != 0; }
void ElemRec_MarkSystem(ElemRecArray a, int32_t i) {
  PutI32(ElemRec_Element(a, i), PlElem_Kind, int32_t(PlFourCC("SYST")));
}

// This number shares its storage with the link's instanceNumber; setting one changes the other.
int32_t ElemRec_GetConvKind(ElemRecArray a, int32_t i) { return ElemRec_At(a, i)->link.instanceNumber; }
void ElemRec_SetConvKind(ElemRecArray a, int32_t i, int32_t v) { ElemRec_At(a, i)->link.instanceNumber = v; }
char* ElemRec_ConvFields(ElemRecArray a, int32_t i) { return ElemRec_At(a, i)->link.globalId; }
int32_t ElemRec_SetConvText(ElemRecArray a, int32_t i, const char* text) {
  return CopyText(ElemRec_ConvFields(a, i), text, sizeof(ConvLink::globalId)) + 1;
}

// The name counts from the start of the record: the element begins at 752, and 752 + 232 = 984.
// Likewise 752 + 224 = 976 for the setter below.
int32_t ElemRec_GetField984(ElemRecArray a, int32_t i) { return GetI32(ElemRec_Element(a, i), 232); }
void ElemRec_SetField976(ElemRecArray a, int32_t i, int32_t v) { PutI32(ElemRec_Element(a, i), 224, v); }

// Offsets count from the start of the host element, not of the record. Test for -1 before using
// the answer as a place.
int32_t PenOffsetOfType(int32_t type) {
  switch (type) {
    case ElemType_Wall: case ElemType_Column: case ElemType_Mesh: case ElemType_Zone: return 64;
    case ElemType_Beam: return 72;
    case ElemType_Window: case ElemType_Door: case ElemType_Object: case ElemType_Lamp: return 76;
    case ElemType_Slab: case ElemType_Roof: return 74;
    default: return -1;
  }
}

// Windows, doors and lamps have a pen place above but no fill place here, so the material
// accessors below answer false for them.
int32_t FillOffsetOfType(int32_t type) {
  switch (type) {
    case ElemType_Wall: return 74;
    case ElemType_Column: return 66;
    case ElemType_Beam: return 78;
    case ElemType_Object: case ElemType_Mesh: return 70;
    case ElemType_Slab: case ElemType_Roof: return 68;
    default: return -1;
  }
}

// On false, *index keeps its former value. For a wall, the 16-bit number at byte 74 of the element
// is read.
bool ElemRec_GetMaterialIndex(ElemRecArray a, int32_t i, int16_t* index) {
  const int32_t at = FillOffsetOfType(ElemRec_GetType(a, i));
  if (at < 0 || !index) return false;
  *index = GetI16(ElemRec_Element(a, i), size_t(at));
  return true;
}

bool ElemRec_SetMaterialIndex(ElemRecArray a, int32_t i, int16_t index) {
  const int32_t at = FillOffsetOfType(ElemRec_GetType(a, i));
  if (at < 0) return false;
  PutI16(ElemRec_Element(a, i), size_t(at), index);
  return true;
}

// Answers the address of the slot inside the record, so a caller can store a new handle there;
// ElemRec_MemoEnds and the two getters after it answer the handle itself.
PlHandle* ElemRec_MemoCoords(ElemRecArray a, int32_t i) {
  return reinterpret_cast<PlHandle*>(MemoOf(a, i) + PlMemo_Coords);
}
PlHandle* ElemRec_MemoArcs(ElemRecArray a, int32_t i) {
  return reinterpret_cast<PlHandle*>(MemoOf(a, i) + PlMemo_Arcs);
}
PlHandle* ElemRec_MemoList16(ElemRecArray a, int32_t i) {
  return reinterpret_cast<PlHandle*>(MemoOf(a, i) + PlMemo_Edges);
}
PlHandle ElemRec_MemoEnds(ElemRecArray a, int32_t i) { return Get<PlHandle>(MemoOf(a, i), PlMemo_Ends); }
PlHandle ElemRec_MemoSlot8(ElemRecArray a, int32_t i) {
  return Get<PlHandle>(MemoOf(a, i), PlMemo_PointIds);
}
PlHandle ElemRec_Field1388(ElemRecArray a, int32_t i) { return Get<PlHandle>(MemoOf(a, i), PlMemo_Ids); }

uint8_t* ElemRec_MemoList9Entry(ElemRecArray a, int32_t i, int32_t n) {
  const auto h = Get<PlHandle>(MemoOf(a, i), PlMemo_Records);
  // Entries take 32 bytes: a 96-byte handle holds 3, so n = 2 gives byte 64 and n = 3 gives null.
  if (n < 0 || !h || n >= HandleSize(h) / 32) return nullptr;
  return static_cast<uint8_t*>(HandleAddress(h)) + 32 * n;
}

// The ends list must already exist and hold at least (n + 1) * 4 bytes; nothing is checked here.
// The same holds for the entry setters below, with 16 bytes per entry.
void ElemRec_SetPolyEnd(ElemRecArray a, int32_t i, int32_t n, int32_t end) {
  PutI32(HandleAddress(ElemRec_MemoEnds(a, i)), size_t(n) * 4, end);
}

void SetMemoCoord(PlHandle list, int32_t n, double x, double y) {
  auto* e = static_cast<uint8_t*>(HandleAddress(list)) + 16 * n;
  PutF64(e, 0, x);
  PutF64(e, 8, y);
}

// Entry layout: begin index at byte 0, end index at 4, angle at 8.
void SetMemoArc(PlHandle list, int32_t n, int32_t begin, int32_t end, double angle) {
  auto* e = static_cast<uint8_t*>(HandleAddress(list)) + 16 * n;
  PutI32(e, 0, begin);
  PutI32(e, 4, end);
  PutF64(e, 8, angle);
}

// Bytes 0 to 3 of the entry are left as they were.
void SetMemoList16Entry(PlHandle list, int32_t n, int32_t value, double angle) {
  auto* e = static_cast<uint8_t*>(HandleAddress(list)) + 16 * n;
  PutI32(e, 4, value);
  PutF64(e, 8, angle);
}

// The counts lie at bytes 152, 156 and 160 of the element: points, contours, arcs. The roof, zone
// and mesh versions differ only in type and first offset.
bool ElemRec_GetSlabPolyCounts(ElemRecArray a, int32_t i, int32_t* p, int32_t* c, int32_t* r) {
  return PolyCounts(a, i, ElemType_Slab, 152, p, c, r);
}
bool ElemRec_GetRoofPolyCounts(ElemRecArray a, int32_t i, int32_t* p, int32_t* c, int32_t* r) {
  return PolyCounts(a, i, ElemType_Roof, 168, p, c, r);
}
bool ElemRec_GetZonePolyCounts(ElemRecArray a, int32_t i, int32_t* p, int32_t* c, int32_t* r) {
  return PolyCounts(a, i, ElemType_Zone, 448, p, c, r);
}
bool ElemRec_GetMeshPolyCounts(ElemRecArray a, int32_t i, int32_t* p, int32_t* c, int32_t* r) {
  return PolyCounts(a, i, ElemType_Mesh, 160, p, c, r);
}

// Details take 88 bytes each and a partial one is not counted: 200 bytes give 2. Without a handle
// the count is 0.
int32_t ElemRec_WallDetailCount(ElemRecArray a, int32_t i) {
  const auto h = Get<PlHandle>(MemoOf(a, i), PlMemo_Details);
  return h ? HandleSize(h) / 88 : 0;
}

// An element type with no library-part type stores 0 and answers false. A null libType also
// answers false, even for a type that has a match.
bool LibPartTypeOfElemType(int32_t elemType, int32_t* libType) {
  int32_t t = 0;
  switch (elemType) {
    case ElemType_Window: t = 2; break;
    case ElemType_Door: t = 3; break;
    case ElemType_Object: t = 4; break;
    case ElemType_Lamp: t = 5; break;
    case ElemType_Zone: t = 6; break;
    default: break;
  }
  if (libType) *libType = t;
  return t != 0 && libType;
}

// Reverses the mapping above except for zones: library type 6 stores 0 and answers false.
bool ElemTypeOfLibPartType(int32_t libType, int32_t* elemType) {
  int32_t t = 0;
  switch (libType) {
    case 2: t = ElemType_Window; break;
    case 3: t = ElemType_Door; break;
    case 4: t = ElemType_Object; break;
    case 5: t = ElemType_Lamp; break;
    default: break;
  }
  if (elemType) *elemType = t;
  return t != 0 && elemType;
}
