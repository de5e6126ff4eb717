// Readers of the host's relation records: a zone's lists kind by kind, and
// the seven lists of a wall.
#include <cstring>

#include "addon/elements/api_element.h"
#include "addon/hostapi/hostapi.h"
#include "addon/elements/record_fields.h"

using namespace hostapi;

namespace {

// Byte offsets, in the host's zone relation record, of a list's handle and of its entry count.
struct ListPlace {
  int32_t handle, count;
};

// Each count lies 52 bytes after its handle, as 4 and 56 for columns. Lamps, kind 7, use the
// default.
ListPlace ZoneList(int32_t kind) {
  switch (kind) {
    case 2: return {4, 56};
    case 3: return {28, 80};
    case 4: return {16, 68};
    case 5: return {20, 72};
    case 6: return {8, 60};
    default: return {12, 64};
  }
}

// Entry n of a list, copied when it lies inside the list's handle.
bool CopyEntry(PlHandle list, int32_t n, int32_t size, void* entry) {
  // Entry 2 of 24 bytes needs a handle of 72. A null entry only asks whether the item exists.
  if (!list || n < 0 || HandleSize(list) < (n + 1) * size) return false;
  if (entry) std::memcpy(entry, static_cast<const uint8_t*>(HandleAddress(list)) + n * size, size_t(size));
  return true;
}

// Lists are numbered from 1 to 7, and the number is not checked. The count is delivered even when
// n is out of range, so a caller can ask for it alone.
bool WallItem(const PlHandle* holder, int32_t list, void* entry, int32_t n, int32_t* count) {
  static const struct {
    int32_t handle, count, size;
  } kLists[7] = {{0, 12, 16}, {4, 16, 4}, {8, 20, 16}, {28, 72, 4}, {32, 76, 4}, {36, 80, 4}, {40, 84, 4}};
  if (!holder || !*holder || HandleSize(*holder) < PlWallRelationSize) return false;
  const auto& place = kLists[list - 1];
  const uint8_t* r = static_cast<const uint8_t*>(HandleAddress(*holder));
  int32_t c = GetI32(r, size_t(place.count));
  // The first two lists are read one entry beyond their stored count: a stored 3 allows n from 0
  // to 3.
  if (list <= 2) ++c;
  if (count) *count = c;
  return n >= 0 && n < c && CopyEntry(Get<PlHandle>(r, size_t(place.handle)), n, place.size, entry);
}

} // namespace

ZoneRelationReader::ZoneRelationReader(ElemRecArray array, int32_t i) {
  record_ = HandleNew(PlZoneRelationSize);
  if (!record_) return;
  // Load disposes the record's lists before each query, the first included, so the record must
  // start out with null handles.
  Kv().memClear(HandleAddress(record_), PlZoneRelationSize);
  if (array && ElemRec_GetType(array, i) == ElemType_Zone) {
    zone_ = ElemRec_GetIndex(array, i);
    Load(1);
  }
}

ZoneRelationReader::~ZoneRelationReader() {
  if (!record_) return;
  // The lists hang on handles inside the record, so they go before the record itself.
  HostApi_DisposeZoneRelations(HandleAddress(record_));
  HostMemDispose(record_);
}

bool ZoneRelationReader::Load(int32_t kind) {
  ok_ = true;
  // Repeated reads of one kind use the lists already loaded and cost no host call.
  if (kind == kind_) return ok_;
  if (!record_) return ok_ = false;
  HostApi_DisposeZoneRelations(HandleAddress(record_));
  // Forgotten before the query, so after a failure the old kind is not taken for loaded and the
  // next call asks again.
  kind_ = 0;
  ++queries_;
  if (HostApi_ElemGetRelations(ElemType_Zone, zone_, kind, HandleAddress(record_)) == PlErr_None)
    kind_ = kind;
  else
    ok_ = false;
  return ok_;
}

bool ZoneRelationReader::Get(int32_t kind, int32_t n, int32_t* count, uint8_t* entry,
                             int32_t entrySize) {
  if (!Load(kind)) return false;
  const uint8_t* r = static_cast<const uint8_t*>(HandleAddress(record_));
  const ListPlace place = ZoneList(kind);
  const int32_t c = GetI32(r, size_t(place.count));
  if (count) *count = c;
  // The qualifier is needed because the member Get hides the field reader of that name.
  return n >= 0 && n < c && CopyEntry(hostapi::Get<PlHandle>(r, size_t(place.handle)), n, entrySize, entry);
}

namespace {
bool IndexEntry(bool found, const uint8_t* entry, int32_t* index) {
  // Without a found entry the buffer was never filled, so index keeps its value.
  if (found && index) *index = GetI32(entry, 0);
  return found;
}
} // namespace

bool ZoneRelationReader::GetColumn(int32_t n, int32_t* count, int32_t* index) {
  uint8_t e[4];
  return IndexEntry(Get(2, n, count, e, 4), e, index);
}

bool ZoneRelationReader::GetBeam(int32_t n, int32_t* count, int32_t* index, double* d1, double* d2) {
  // The index takes the first 4 bytes and the two doubles start at 8 and 16; bytes 4 to 7 are
  // skipped.
  uint8_t e[24];
  if (!Get(3, n, count, e, 24)) return false;
  if (index) *index = GetI32(e, 0);
  if (d1) *d1 = GetF64(e, 8);
  if (d2) *d2 = GetF64(e, 16);
  return true;
}

bool ZoneRelationReader::GetWindow(int32_t n, int32_t* count, int32_t* index) {
  uint8_t e[4];
  return IndexEntry(Get(4, n, count, e, 4), e, index);
}
bool ZoneRelationReader::GetDoor(int32_t n, int32_t* count, int32_t* index) {
  uint8_t e[4];
  return IndexEntry(Get(5, n, count, e, 4), e, index);
}
bool ZoneRelationReader::GetObject(int32_t n, int32_t* count, int32_t* index) {
  uint8_t e[4];
  return IndexEntry(Get(6, n, count, e, 4), e, index);
}
bool ZoneRelationReader::GetLamp(int32_t n, int32_t* count, int32_t* index) {
  uint8_t e[4];
  return IndexEntry(Get(7, n, count, e, 4), e, index);
}

// The holder is set before the query, so even after false it may own a record that
// FreeWallRelations must release.
bool GetWallRelations(int32_t wallIndex, PlHandle* holder) {
  if (!holder) return false;
  const PlHandle h = HandleNew(128);
  if (!h) return false;
  Kv().memClear(HandleAddress(h), 128);
  *holder = h;
  return HostApi_ElemGetRelations(ElemType_Wall, wallIndex, 1, HandleAddress(h)) == PlErr_None;
}

// The entry buffer needs 16 bytes for lists 1 and 3 and 4 bytes for the others.
bool WallRelations_GetItem(const PlHandle* h, void* e, int32_t n, int32_t* c) { return WallItem(h, 1, e, n, c); }
bool WallRelations_GetItem2(const PlHandle* h, void* e, int32_t n, int32_t* c) { return WallItem(h, 2, e, n, c); }
bool WallRelations_GetItem3(const PlHandle* h, void* e, int32_t n, int32_t* c) { return WallItem(h, 3, e, n, c); }
bool WallRelations_GetItem4(const PlHandle* h, void* e, int32_t n, int32_t* c) { return WallItem(h, 4, e, n, c); }
bool WallRelations_GetItem5(const PlHandle* h, void* e, int32_t n, int32_t* c) { return WallItem(h, 5, e, n, c); }
bool WallRelations_GetItem6(const PlHandle* h, void* e, int32_t n, int32_t* c) { return WallItem(h, 6, e, n, c); }
bool WallRelations_GetItem7(const PlHandle* h, void* e, int32_t n, int32_t* c) { return WallItem(h, 7, e, n, c); }

// Releases the inner lists, then the record. The caller's handle keeps its value and must not be
// used again.
void FreeWallRelations(PlHandle* holder) {
  if (!holder || !*holder) return;
  HostApi_DisposeWallRelations(HandleAddress(*holder));
  HostMemDispose(*holder);
}
