/*
 * Wraps the host's numbered function slots in typed calls, so callers need not know selectors,
 * byte offsets or handle handling. Environment, view and process-window requests go through
 * EnvQuery, which picks one of three host calls from a table; the other operations call their host
 * function directly. Host records are plain byte blocks read and written at fixed offsets by the
 * small accessors. Lists cross as temporary handles that are filled under a lock and disposed
 * after the call. The 3D queries depend on order: polygons, edge slots, edges and vertices are
 * numbered within the body read last, so Model3DGetBody comes before them.
 */
#include "addon/hostapi/host_services.h"

#include <cstring>
#include <initializer_list>

#include "addon/hostapi/host_functions.h"
#include "addon/hostapi/host_libraries_access.h"
#include "addon/hostapi/memory_handles.h"

namespace hostapi {

namespace {

// The slot number serves only as a case label in EnvQuery: 72 and 74 have their own calls, and the
// rest go to the environment call.
struct EnvRoute {
  uint32_t selector;
  int slot;
};

// By code 1 to 23.
const EnvRoute kEnvRoutes[23] = {
    {PlFourCC("GSTO"), 71}, {PlFourCC("CSTO"), 71}, {PlFourCC("ZOOM"), 74},
    {PlFourCC("IPWD"), 72}, {PlFourCC("SPRP"), 72}, {PlFourCC("SPRV"), 72},
    {PlFourCC("CPWD"), 72}, {PlFourCC("CANC"), 72}, {PlFourCC("EDRW"), 71},
    {PlFourCC("RDRW"), 74}, {PlFourCC("RBLD"), 74}, {PlFourCC("GLIB"), 71},
    {PlFourCC("SLIB"), 71}, {PlFourCC("RLIB"), 71}, {PlFourCC("NLIB"), 71},
    {PlFourCC("ALIB"), 71}, {PlFourCC("CLIB"), 71}, {PlFourCC("OWLP"), 71},
    {PlFourCC("PROJ"), 71}, {PlFourCC("SHAR"), 71}, {PlFourCC("GPLA"), 71},
    {PlFourCC("CPLA"), 71}, {PlFourCC("APPL"), 71},
};

// The tolerance is absolute, not relative: near 1.0 a difference of 1e-13 counts as unchanged and
// one of 1e-9 does not. A NaN on either side fails both comparisons and so counts as changed.
bool Unchanged(double current, double wanted) {
  return current + kChangeTolerance > wanted && wanted + kChangeTolerance > current;
}

// Offsets are in bytes. Copying with memcpy keeps the access valid for byte buffers that have no
// double or int32 alignment.
double DoubleAt(const void* p, int offset) {
  double v;
  std::memcpy(&v, static_cast<const uint8_t*>(p) + offset, 8);
  return v;
}
void SetDouble(void* p, int offset, double v) {
  std::memcpy(static_cast<uint8_t*>(p) + offset, &v, 8);
}
int32_t I32At(const void* p, int offset) {
  int32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(p) + offset, 4);
  return v;
}
void SetI32(void* p, int offset, int32_t v) {
  std::memcpy(static_cast<uint8_t*>(p) + offset, &v, 4);
}
int16_t I16At(const void* p, int offset) {
  int16_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(p) + offset, 2);
  return v;
}
void SetI16(void* p, int offset, int16_t v) {
  std::memcpy(static_cast<uint8_t*>(p) + offset, &v, 2);
}

// Only type and index are filled in; the other bytes of the 64 are zero, which is enough to name
// an element.
void MakeHead(uint8_t (&head)[kElemHeadSize], int32_t type, int32_t index) {
  std::memset(head, 0, sizeof head);
  SetI32(head, 0, type);
  SetI32(head, 8, index);
}

// A handle holding a copy of the bytes; none when no handle can be made.
PlHandle HandleWith(const void* bytes, int32_t size) {
  const PlHandle h = HandleNew(size);
  if (!h) return 0;
  // The address is taken only under the lock, because a block may move while it is unlocked. The
  // caller owns the returned handle and disposes it.
  HandleLock(h);
  std::memcpy(HandleAddress(h), bytes, size_t(size));
  HandleUnlock(h);
  return h;
}

// Kind and index are inputs in the same record that receives the answer. The rest is zeroed first,
// so fields the host leaves alone read as 0.
PlErr Component(int32_t kind, int32_t index, uint8_t (&rec)[kComponentRecordSize]) {
  std::memset(rec, 0, sizeof rec);
  SetI32(rec, 0, kind);
  SetI32(rec, 4, index);
  return HostApi_Model3DGet(rec);
}

// The bound on n keeps n * entrySize within 2^30 and free of overflow: at most 134217728 entries
// of 8 bytes or 33554432 of 32. A handle id already at the offset is overwritten without being
// disposed, and a failed allocation leaves 0 there.
bool NewEntryList(void* block, int32_t n, int32_t entrySize, int offset) {
  if (!block || n < 0 || n > PlMaxHandleSize / entrySize) return false;
  const PlHandle h = HandleNew(n * entrySize);
  SetI32(block, offset, int32_t(h));
  return h != 0;
}

} // namespace

PlErr EnvQuery(int32_t code, void* record, void* extra) {
  if (code < 1 || code > 23) return PlErr_None;
  const EnvRoute& r = kEnvRoutes[code - 1];
  // Codes 21 and 22 are GPLA and CPLA; whatever the caller passes as extra is dropped for them.
  if (code == 21 || code == 22) extra = nullptr;
  switch (r.slot) {
    case 72: return HostApi_ProcessWindow(r.selector, record, extra);
    case 74: return HostApi_Automate(r.selector, record, extra);
    default: return HostApi_Environment(r.selector, record, extra);
  }
}

void GetProductInfoRecord(PlProductRecord* record) {
  if (record) EnvQuery(23, record, nullptr);
}

int16_t GetProductInfo(int16_t* mainVersion, int16_t* release) {
  // Zeroed because the query's result is not checked: if the host writes nothing, variant and both
  // versions read as 0.
  PlProductRecord r{};
  EnvQuery(23, &r, nullptr);
  if (mainVersion) *mainVersion = r.mainVersion;
  if (release) *release = r.release;
  return int16_t(r.variant & 0xFFFF);
}

bool IsFullApplication() { return GetProductInfo(nullptr, nullptr) == 0; }
bool IsEngineVariant() { return GetProductInfo(nullptr, nullptr) == 2; }

bool GetHostVersion(double* version, int16_t* release) {
  int16_t main = 0, rel = 0;
  const int16_t variant = GetProductInfo(&main, &rel);
  // Main versions 1, 2 and 3 map to 6.0, 6.5 and 7.0; any other number, 0 included, gives 8.0.
  if (version) *version = main == 1 ? 6.0 : main == 2 ? 6.5 : main == 3 ? 7.0 : 8.0;
  if (release) *release = rel;
  return variant == 0 || variant == 2;
}

// Reads the library record with GLIB and hands the same record back with SLIB. The handle at
// offset 4 is disposed only after the second call, which still needs it, and whether or not that
// call succeeds.
bool RefreshLibraries() {
  uint8_t rec[24] = {};
  if (EnvQuery(12, rec, nullptr) != PlErr_None) return false;
  const bool ok = EnvQuery(13, rec, nullptr) == PlErr_None;
  PlHandle h = PlHandle(I32At(rec, 4));
  HostMemDispose(h);
  return ok;
}

// Overwrites the command code in word 0 of the caller's record; the other fields must already be
// filled in.
PlErr ChangeStoryRecord(void* storyRecord) {
  if (!storyRecord) return -1;
  SetI32(storyRecord, 0, 5);
  return EnvQuery(2, storyRecord, nullptr);
}

PlErr PolygonQuery(int32_t polygonId, void* polygon) {
  return HostApi_PolygonUtility(PlFourCC("POLY"), &polygonId, polygon);
}
PlErr GetLibPartSubtypeId(void* value, char* text) {
  return HostApi_Goodies(PlFourCC("GLUI"), value, text);
}
PlErr CheckLibPartSubtype(void* value, char* text) {
  return HostApi_Goodies(PlFourCC("CLST"), value, text);
}

PlErr SetCallbackMode(bool flag) { return HostApi_SetCallbackMode(flag); }
PlErr ZoomAll() { return EnvQuery(3, nullptr, nullptr); }

PlErr ProcessWindowOpen(const char* title) {
  int32_t one = 1;
  return EnvQuery(4, const_cast<char*>(title), &one);
}
PlErr ProcessWindowSetPhase(const char* title, int32_t n) {
  return EnvQuery(5, const_cast<char*>(title), &n);
}
PlErr ProcessWindowSetValue(int32_t value) { return EnvQuery(6, &value, nullptr); }
PlErr ProcessWindowClose() { return EnvQuery(7, nullptr, nullptr); }
// Only the cancel code counts; any other error reads as not cancelled.
bool ProcessWindowCancelled() { return EnvQuery(8, nullptr, nullptr) == PlErr_Cancelled; }

// Asks twice: first without a buffer to learn the size, then with a handle of that size. A null
// holder makes it a mere test for existence. The holder is written only on success, and the caller
// then owns the handle.
bool QuerySizedData(PlHandle* holder) {
  int32_t word = 0, size = 0;
  HostApi_GetSizedData(&word, &size, nullptr);
  if (size <= 0) return false;
  if (!holder) return true;
  const PlHandle h = HandleNew(size);
  if (!h) return false;
  HandleLock(h);
  HostApi_GetSizedData(&word, &size, HandleAddress(h));
  HandleUnlock(h);
  *holder = h;
  return true;
}

// The handle stays the caller's. With no bytes to store, true means that the host accepted the
// request to forget its block.
bool StoreSizedData(PlHandle data) {
  const int32_t size = data ? HandleSize(data) : 0;
  if (size <= 0) return HostApi_SetSizedData(0, nullptr) == PlErr_None;
  HandleLock(data);
  const PlErr e = HostApi_SetSizedData(size, HandleAddress(data));
  HandleUnlock(data);
  return e == PlErr_None;
}

bool NewEntryList8(void* block, int32_t n) { return NewEntryList(block, n, 8, 28); }
bool NewEntryList32(void* block, int32_t n) { return NewEntryList(block, n, 32, 32); }

// Counts from 0: a 96-byte handle has items 0 to 2. No lock is taken here, so the pointer holds
// only until the block is resized or otherwise moves.
void* EntryList32Item(void* block, int32_t i) {
  if (!block || i < 0) return nullptr;
  const auto h = PlHandle(I32At(block, 32));
  if (i >= HandleSize(h) / 32) return nullptr;
  return static_cast<uint8_t*>(HandleAddress(h)) + 32 * i;
}

void FreeFillDefHandles(void* record) {
  if (!record) return;
  // Together these are the nine consecutive words from 8 to 40. The ids are disposed through a
  // local copy, so the record still shows the old numbers and must not be used for them again.
  for (int offset : {8, 12, 24, 32, 16, 20, 40, 28, 36}) {
    auto h = PlHandle(I32At(record, offset));
    HostMemDispose(h);
  }
}

PlErr Elem3DBodyRange(int32_t type, const void* element, int32_t* first, int32_t* last) {
  int32_t range[2] = {0, 0};
  const PlErr e = HostApi_Elem3DGetBodies(type, element, range);
  if (first) *first = range[0];
  if (last) *last = range[1];
  return e;
}

PlErr Model3DCount(int32_t* count) { return HostApi_Model3DGetNum(1, count); }

PlErr Model3DGetBody(int32_t index, BodyInfo* out) {
  uint8_t rec[kComponentRecordSize];
  PlErr e = Component(1, index, rec);
  // These three codes are treated as success, so the record is still unpacked for them.
  if (e == int32_t(0x8106012Fu) || e == int32_t(0x81060130u) || e == int32_t(0x81060132u))
    e = PlErr_None;
  if (!out) return e;
  if (e != PlErr_None) {
    *out = BodyInfo{};
    // Elements 0, 5 and 10 are the diagonal of a matrix of 3 rows by 4, so a failed read leaves an
    // identity transform with all counts 0.
    out->matrix[0] = out->matrix[5] = out->matrix[10] = 1.0;
    return e;
  }
  // In order: vertex, edge, polygon and edge-slot counts, flags, owner type and owner index.
  // Callers rely on these positions in words.
  const int offsets[7] = {80, 124, 120, 116, 112, 16, 24};
  for (int i = 0; i < 7; ++i) out->words[i] = I32At(rec, offsets[i]);
  out->value = I16At(rec, 86);
  std::memcpy(out->matrix, rec + 136, sizeof out->matrix);
  return e;
}

// Kind 2 is read at the polygon offsets: a and b receive the first and last edge slot, c the
// material.
PlErr Model3DGetVertex(int32_t index, int32_t* a, int32_t* b, int16_t* c) {
  uint8_t rec[kComponentRecordSize];
  const PlErr e = Component(2, index, rec);
  if (a) *a = I32At(rec, 32);
  if (b) *b = I32At(rec, 36);
  if (c) *c = I16At(rec, 22);
  return e;
}

// Answers an edge slot: a signed edge number, where 0 separates contours.
PlErr Model3DGetKind3(int32_t index, int32_t* out) {
  uint8_t rec[kComponentRecordSize];
  const PlErr e = Component(3, index, rec);
  if (out) *out = I32At(rec, 16);
  return e;
}

// Answers an edge: its two vertices in a and b, then its two polygons in c and d.
PlErr Model3DGetKind4(int32_t index, int32_t* a, int32_t* b, int32_t* c, int32_t* d) {
  uint8_t rec[kComponentRecordSize];
  const PlErr e = Component(4, index, rec);
  if (a) *a = I32At(rec, 24);
  if (b) *b = I32At(rec, 28);
  if (c) *c = I32At(rec, 32);
  if (d) *d = I32At(rec, 36);
  return e;
}

// The 24 bytes are the vertex's three coordinates as raw doubles.
PlErr Model3DGetKind5(int32_t index, uint8_t* out24) {
  uint8_t rec[kComponentRecordSize];
  const PlErr e = Component(5, index, rec);
  if (out24) std::memcpy(out24, rec + 16, 24);
  return e;
}

PlErr Model3DGetMaterial(int32_t index, int32_t* number, char* text, int32_t textSize) {
  uint8_t rec[kComponentRecordSize];
  const PlErr e = Component(7, index, rec);
  // Ends the name inside the record even if the host filled it to the last byte, so the copy
  // cannot read past it.
  rec[kComponentRecordSize - 1] = 0;
  if (number) *number = I32At(rec, 0);
  if (text) Kv().strCopy(text, reinterpret_cast<const char*>(rec + 24), textSize);
  return e;
}

// Moves one end of a wall. If the begin point is unchanged the end moves, otherwise the begin
// moves and endX and endY are ignored. Stretching (0,0)-(5,0) to (0,0)-(8,0) sends selector 2, old
// point (5,0) and new point (8,0).
bool ElemStretchWall(const void* wall, double beginX, double beginY, double endX, double endY) {
  if (!wall || I32At(wall, 0) != 1) return false;
  uint8_t entry[kElemEntrySize] = {};
  SetI32(entry, 0, 1);
  SetI32(entry, 4, I32At(wall, 8));
  const bool beginStays =
      Unchanged(DoubleAt(wall, 208), beginX) && Unchanged(DoubleAt(wall, 216), beginY);
  SetI16(entry, 8, int16_t(beginStays ? 2 : 1));
  PlHandle h = HandleWith(entry, sizeof entry);
  if (!h) return false;
  uint8_t edit[kEditRecordSize];
  std::memset(edit, 0x30, sizeof edit);
  SetI32(edit, 0, int32_t(PlFourCC("STRE")));
  edit[4] = 1;
  edit[5] = 0;
  SetDouble(edit, 24, DoubleAt(wall, beginStays ? 224 : 208));
  SetDouble(edit, 32, DoubleAt(wall, beginStays ? 232 : 216));
  SetDouble(edit, 48, beginStays ? endX : beginX);
  SetDouble(edit, 56, beginStays ? endY : beginY);
  const PlErr e = HostApi_ElemEdit(h, 1, edit);
  HostMemDispose(h);
  return e == PlErr_None;
}

bool ElemChangeWallGeometry(const void* wall, double beginX, double beginY, double endX,
                            double endY, double arcAngle) {
  if (!wall || I32At(wall, 0) != 1) return false;
  uint8_t copy[kHostElementSize], mask[kHostElementSize] = {};
  std::memcpy(copy, wall, sizeof copy);
  const int offsets[5] = {208, 216, 224, 232, 280};
  const double values[5] = {beginX, beginY, endX, endY, arcAngle};
  bool changed = false;
  // Only fields that differ are written and masked, eight bytes each: a new endX alone masks bytes
  // 224 to 231. With no difference the host is not called and the answer is true.
  for (int i = 0; i < 5; ++i) {
    if (Unchanged(DoubleAt(copy, offsets[i]), values[i])) continue;
    SetDouble(copy, offsets[i], values[i]);
    std::memset(mask + offsets[i], 255, 8);
    changed = true;
  }
  if (!changed) return true;
  return HostApi_ElemChange(copy, mask, 0, 0, 1) == PlErr_None;
}

// Accepts types 4 and 5 only, since offset 216 means something else in other elements, such as the
// begin y of a wall.
bool ElemChangeOpeningPosition(const void* element, double value) {
  if (!element) return false;
  const int32_t type = I32At(element, 0);
  if (type != 4 && type != 5) return false;
  if (Unchanged(DoubleAt(element, 216), value)) return true;
  uint8_t copy[kHostElementSize], mask[kHostElementSize] = {};
  std::memcpy(copy, element, sizeof copy);
  SetDouble(copy, 216, value);
  std::memset(mask + 216, 255, 8);
  return ElemChangeWithFlag(copy, mask, 0, 0, 1, 1) == PlErr_None;
}

// Sets the SECF switch to flag just for this change and then to 0 even when the change fails; an
// earlier setting is not restored. Only the low 8 bits of c reach the host.
PlErr ElemChangeWithFlag(void* element, const void* mask, int32_t a, int32_t b, int32_t c,
                         uint8_t flag) {
  uint8_t on = flag, off = 0;
  HostApi_DatabaseControl(PlFourCC("SECF"), &on, nullptr);
  const PlErr e = HostApi_ElemChange(element, mask, a, b, uint8_t(c));
  HostApi_DatabaseControl(PlFourCC("SECF"), &off, nullptr);
  return e;
}

// Every byte is masked as changed, so the element must be completely filled in, not just the
// fields of interest.
PlErr ElemChangeListFullMask(PlHandle list, int32_t count, void* element, void* memo) {
  uint8_t mask[kHostElementSize];
  std::memset(mask, 255, sizeof mask);
  return HostApi_ElemChangeList(list, count, element, memo, mask);
}

// The entry must have 16 readable bytes; they are copied to a temporary handle that is released
// before returning.
PlErr ElemSelectOne(const void* entry, uint8_t add) {
  if (!entry) return PlErr_MissingArgument;
  PlHandle h = HandleWith(entry, kElemEntrySize);
  if (!h) return -1;
  const PlErr e = HostApi_ElemSelect(h, 1, add);
  HostMemDispose(h);
  return e;
}

bool ElemPassesFilterBits(int32_t type, int32_t index, int32_t bits) {
  return HostApi_ElemFilter(type, index, bits) != 0;
}

PlErr ElemGetMemoOfHead(const void* head, void* memo) {
  if (!head) return PlErr_MissingArgument;
  return HostApi_ElemGetMemo(I32At(head, 0), I32At(head, 8), memo);
}

PlErr ElemGetUserDataOf(int32_t type, int32_t index, void* userData) {
  uint8_t head[kElemHeadSize];
  MakeHead(head, type, index);
  return HostApi_ElemGetUserData(head, userData);
}

PlErr ElemSetUserDataOf(int32_t type, int32_t index, const void* userData) {
  uint8_t head[kElemHeadSize];
  MakeHead(head, type, index);
  return HostApi_ElemSetUserData(head, userData);
}

PlErr ObserveElementOf(int32_t type, int32_t index) {
  uint8_t head[kElemHeadSize];
  MakeHead(head, type, index);
  return HostApi_ObserveElement(head, 0);
}

} // namespace hostapi
