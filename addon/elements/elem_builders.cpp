/*
 * Fills element records in memory and reads geometry back from them, addressing the host element
 * by byte offset and its lists through the handles in the memo slots. A caller first makes the
 * memo lists and then sets points or details into them, because the setters refuse an index the
 * existing list has no room for. Opening names fall back on running numbers that last as long as
 * the process. Edits stay in the record until the host layer creates or stores it; stretching a
 * wall is different and changes the wall and its openings in the host directly.
 */
#include "addon/elements/elem_builders.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "addon/elements/elem_host.h"
#include "addon/elements/elem_params.h"
#include "addon/elements/host_lookups.h"
#include "addon/hostapi/hostapi.h"
#include "addon/elements/arc_points.h"
#include "addon/elements/record_fields.h"

using namespace hostapi;

namespace {

// Raised before it is handed to MakeOpeningName, so numbering starts at 1; a 0 there would select
// g_namingNumber instead.
int32_t g_openingNumber = 0; // the running opening number of InitOpening
int32_t g_namingNumber = 0;  // grows on every naming

uint8_t* Memo(ElemRecArray a, int32_t i) { return ElemRec_At(a, i)->memo; }

// A fresh handle of `size` bytes in memo slot `slot`; a handle the slot held
// before is freed first.
PlHandle NewSlot(ElemRecArray a, int32_t i, int32_t slot, int64_t size) {
  auto old = Get<PlHandle>(Memo(a, i), size_t(slot));
  HostMemDispose(old);
  // A size that is zero, negative or above PlMaxHandleSize gives 0, and that 0 is still written to
  // the slot, so the memo never keeps the handle just freed. Callers multiply in 64 bits so that a
  // large count reaches this test without overflowing.
  const PlHandle h = size > 0 && size <= PlMaxHandleSize ? HandleNew(int32_t(size)) : 0;
  if (h) Kv().memClear(HandleAddress(h), size);
  Put<PlHandle>(Memo(a, i), size_t(slot), h);
  return h;
}

PlHandle Slot(ElemRecArray a, int32_t i, int32_t slot) { return Get<PlHandle>(Memo(a, i), size_t(slot)); }

bool TypeIs(ElemRecArray a, int32_t i, int32_t type) { return a && ElemRec_GetType(a, i) == type; }

double Double(ElemRecArray a, int32_t i, size_t at) { return GetF64(ElemRec_Element(a, i), at); }

// The pen record of that index; false when it cannot be read.
bool ReadPen(int16_t index, double (&rgb)[3]) {
  uint8_t r[PlAttrSize] = {};
  PutI32(r, PlAttr_Type, 1);
  PutI16(r, PlAttr_Index, index);
  // Pen indices start at 1, so 0 and negative values fail here without asking the host.
  if (index < 1 || HostApi_AttributeGet(r) != PlErr_None) return false;
  rgb[0] = GetF64(r, PlAttr_PenRed);
  rgb[1] = GetF64(r, PlAttr_PenGreen);
  rgb[2] = GetF64(r, PlAttr_PenBlue);
  return true;
}

uint32_t Component(double c) {
  // A component of 1.0 is full intensity: 255, not 256 cut to its low 8 bits.
  const double scaled = c * 256.0;
  // Written as a negated test so that NaN gives 0 as well as zero and negative input. For example
  // 0.5 gives 128, and 0.999 scales to 255.7 and is capped at 255.
  if (!(scaled > 0.0)) return 0;
  return scaled >= 255.0 ? 255u : uint32_t(scaled);
}

// Sums the squared differences of the three colour bytes. The largest result is 3 * 255 * 255 =
// 195075, so it cannot overflow.
int32_t SquaredDistance(uint32_t a, uint32_t b) {
  int32_t d = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const int32_t x = int32_t((a >> shift) & 255) - int32_t((b >> shift) & 255);
    d += x * x;
  }
  return d;
}

// Appends the first contour of a host polygon, with z 0, and adds nothing when the query fails.
// The answer memo belongs to this function and is disposed on both paths.
void AppendPolygonOutline(int32_t polygonId, CXPagedArray<P3Vector>& points) {
  uint8_t answer[PlMemoSize] = {};
  if (PolygonQuery(polygonId, answer) != PlErr_None) {
    HostApi_DisposeElemMemo(answer);
    return;
  }
  const auto coords = Get<PlHandle>(answer, PlMemo_Coords);
  const auto ends = Get<PlHandle>(answer, PlMemo_Ends);
  const auto arcs = Get<PlHandle>(answer, PlMemo_Arcs);
  const int32_t pointCount = coords ? HandleSize(coords) / 16 : 0;
  if (ends && HandleSize(ends) >= 8) {
    // Entry 1 of the ends list is the index of the last point of the first contour. Entry 0
    // belongs to the unused coordinate 0, which is why the loop below starts at 1.
    const int32_t last = GetI32(HandleAddress(ends), 4);
    const bool hasArc = arcs && HandleSize(arcs) >= 16;
    const int32_t arcBegin = hasArc ? GetI32(HandleAddress(arcs), 0) : -1;
    const int32_t arcEnd = hasArc ? GetI32(HandleAddress(arcs), 4) : -1;
    const double arcAngle = hasArc ? GetF64(HandleAddress(arcs), 8) : 0.0;
    const auto point = [&](int32_t k) {
      const auto* p = static_cast<const uint8_t*>(HandleAddress(coords)) + 16 * k;
      return P3Vector(GetF64(p, 0), GetF64(p, 8), 0.0);
    };
    for (int32_t k = 1; k <= last && k < pointCount; ++k) {
      points.Append(point(k));
      // The arc is put in right after its begin point, so the outline stays in drawing order. The
      // angle pi / 18 is 10 degrees.
      if (k == arcBegin && arcEnd > 0 && arcEnd < pointCount)
        plan_geometry::ArcPoints(point(k), point(arcEnd), arcAngle, std::numbers::pi / 18, points, false);
    }
  }
  HostApi_DisposeElemMemo(answer);
}

} // namespace

// Replaces the coordinate and ends lists, so any points set earlier are lost. With fewer than one
// point nothing changes, and with no arcs the arc slot keeps what it held.
void ElemRec_NewPolygonMemo(ElemRecArray array, int32_t i, int32_t points, int32_t ends,
                            int32_t arcs) {
  if (points < 1) return;
  NewSlot(array, i, PlMemo_Coords, int64_t(points) * 16);
  NewSlot(array, i, PlMemo_Ends, int64_t(ends) * 4);
  if (arcs > 0) NewSlot(array, i, PlMemo_Arcs, int64_t(arcs) * 16);
}

// The point lists, the records and the ids are replaced independently: a count of zero or less
// leaves that group as it was. Each coordinate takes 16 bytes and each point id 8.
void ElemRec_NewPolygonMemoWithIds(ElemRecArray array, int32_t i, int32_t points, int32_t ends,
                                   int32_t records, int32_t ids) {
  if (points > 0) {
    NewSlot(array, i, PlMemo_Coords, int64_t(points) * 16);
    NewSlot(array, i, PlMemo_PointIds, int64_t(points) * 8);
    NewSlot(array, i, PlMemo_Ends, int64_t(ends) * 4);
  }
  if (records > 0) NewSlot(array, i, PlMemo_Records, int64_t(records) * 32);
  if (ids > 0) NewSlot(array, i, PlMemo_Ids, int64_t(ids) * 4);
}

// Must be paired with ElemRec_UnlockPolygonMemo, which walks the same five slots. Empty slots are
// passed over, and the arc slot is not among them.
void ElemRec_LockPolygonMemo(ElemRecArray array, int32_t i) {
  for (int32_t slot : {PlMemo_Coords, PlMemo_PointIds, PlMemo_Ends, PlMemo_Records, PlMemo_Ids})
    if (const PlHandle h = Slot(array, i, slot)) HandleLock(h);
}

void ElemRec_UnlockPolygonMemo(ElemRecArray array, int32_t i) {
  for (int32_t slot : {PlMemo_Coords, PlMemo_PointIds, PlMemo_Ends, PlMemo_Records, PlMemo_Ids})
    if (const PlHandle h = Slot(array, i, slot)) HandleUnlock(h);
}

void ElemRec_NewMemoList16(ElemRecArray array, int32_t i, int32_t n) {
  if (n < 1) return;
  NewSlot(array, i, PlMemo_Edges, int64_t(n) * 16);
}

// The old list is freed even when the new one cannot be made, so after false, as with n of 0, the
// record has no detail list.
bool ElemRec_NewDetail88(ElemRecArray array, int32_t i, int32_t n) {
  return NewSlot(array, i, PlMemo_Details, int64_t(n) * 88) != 0;
}

// Overwrites only the first 64 bytes of an 88-byte entry; the last 24, among them the polygon id
// at byte 68, keep their value. For n = 2 that is bytes 176 to 239 of the list.
bool ElemRec_SetDetail88(ElemRecArray array, int32_t i, int32_t n, const double (&d)[8]) {
  const PlHandle h = Slot(array, i, PlMemo_Details);
  const int32_t count = ElemRec_WallDetailCount(array, i);
  if (!h || n < 0 || n >= count) return false;
  // The wall block holds the same handle as the memo slot, not a copy of the list, so it has to be
  // refreshed after ElemRec_NewDetail88 has replaced the handle.
  ElemRec_At(array, i)->wall.detailList = h;
  ElemRec_At(array, i)->wall.detailCount = count;
  std::memcpy(static_cast<uint8_t*>(HandleAddress(h)) + 88 * n, d, sizeof d);
  return true;
}

// Reads the eight doubles that ElemRec_SetDetail88 writes. The outline is appended to points
// without clearing it, and only when points is given and the entry has a positive polygon id; a
// failed outline query still answers true.
bool ElemRec_GetPolygon(ElemRecArray array, int32_t i, int32_t n, double (&d)[8],
                        CXPagedArray<P3Vector>* points) {
  const PlHandle h = Slot(array, i, PlMemo_Details);
  const int32_t count = ElemRec_WallDetailCount(array, i);
  if (!h || n < 0 || n >= count) return false;
  ElemRec_At(array, i)->wall.detailList = h;
  ElemRec_At(array, i)->wall.detailCount = count;
  const auto* entry = static_cast<const uint8_t*>(HandleAddress(h)) + 88 * n;
  std::memcpy(d, entry, sizeof d);
  const int32_t polygon = GetI32(entry, 68);
  if (points && polygon > 0) AppendPolygonOutline(polygon, *points);
  return true;
}

// Makes room for n points plus two: coordinate 0 is unused, and the last one repeats the first
// point to close the contour. For n = 4 there are 6 coordinates, and 5 is stored at 240, which
// ElemRec_SetPolyPoint reads back as its count.
void ElemRec_InitPolyLine(ElemRecArray array, int32_t i, double e96, int32_t n) {
  ElemRec_NewPolygonMemo(array, i, n + 2, 2, 0);
  uint8_t* e = ElemRec_Element(array, i);
  PutF64(e, 96, e96);
  PutI32(e, 88, 2);
  PutI32(e, 92, 0);
  PutI32(e, 240, n + 1);
  PutI32(e, 244, 1);
  PutI32(e, 248, 0);
}

bool ElemRec_SetPolyPoint(ElemRecArray array, int32_t i, int32_t n, double x, double y) {
  const uint8_t* e = ElemRec_Element(array, i);
  const int32_t count = GetI32(e, 240);
  const PlHandle coords = Slot(array, i, PlMemo_Coords);
  const PlHandle ends = Slot(array, i, PlMemo_Ends);
  // The last valid n is count - 2, since coordinate count is reserved for the closing point. With
  // a count of 5, n runs from 0 to 3 and the list must hold at least 96 bytes.
  if (n < 0 || n >= count - 1 || !coords || HandleSize(coords) < (count + 1) * 16) return false;
  SetMemoCoord(coords, n + 1, x, y);
  // Point 0 also writes the closing coordinate and the ends list, so a contour is complete only
  // once point 0 has been set. With a count of 5 the point goes to coordinates 1 and 5, and the
  // ends become 0 and 5.
  if (n == 0) {
    SetMemoCoord(coords, 0, 0.0, 0.0);
    SetMemoCoord(coords, count, x, y);
    if (ends && HandleSize(ends) >= 8) {
      ElemRec_SetPolyEnd(array, i, 0, 0);
      ElemRec_SetPolyEnd(array, i, 1, count);
    }
  }
  return true;
}

// A given name is used only when a brace occurs within its first 15 characters, and then only the
// part before it: "Door{#12}" gives "Door". Any other name, or none, is replaced by a generated
// one such as "IfcWiHo-7".
void MakeOpeningName(char* field, const char* name, bool isWindow, int32_t number) {
  ++g_namingNumber;
  std::memset(field, 0, 16);
  if (name && name[0]) {
    char given[16] = {};
    CopyText(given, name, sizeof given);
    if (char* brace = std::strchr(given, '{')) {
      *brace = 0;
      std::memcpy(field, given, sizeof given);
      return;
    }
  }
  // The fixed part takes 8 characters, which leaves 7 digits in the 16-byte field; snprintf cuts
  // longer numbers and still terminates the text.
  std::snprintf(field, 16, "Ifc%s-%d", isWindow ? "WiHo" : "DoHo",
                int(number ? number : g_namingNumber));
}

// Fills the opening fields of a record whose type the caller has already chosen. A layer of 0
// keeps the record's layer, and library parameters are loaded only when the record has none yet,
// so parameters set earlier survive.
void ElemRec_InitOpening(ElemRecArray array, int32_t i, const char* name, int16_t layer, double x,
                         double e112, double e96, double width, double height, bool isWindow,
                         int32_t libIndex, bool mirrored, bool keep, bool flip) {
  ++g_openingNumber;
  uint8_t* e = ElemRec_Element(array, i);
  int16_t story = 0;
  GetCurrentStory(&story, nullptr);
  PutI16(e, PlElem_Story, story);
  if (layer != 0) PutI16(e, PlElem_Layer, layer);
  PutF64(e, 88, width);
  PutF64(e, 96, e96);
  PutF64(e, 104, height);
  PutF64(e, 112, e112);
  MakeOpeningName(reinterpret_cast<char*>(e + 160), name, isWindow, g_openingNumber);
  PutI32(e, 208, libIndex);
  std::memset(e + 224, 0, 16);
  // The host field holds the centre of the opening, while x is its near edge: x = 2.0 with width
  // 0.9 stores 2.45.
  PutF64(e, 216, x + width / 2);
  e[244] = e[245] = e[246] = 0;
  if (!keep) e[245] = e[246] = 1;
  if (mirrored) e[244] = 1;
  // Flip inverts what keep has just chosen for byte 246, so it must come after it: without keep
  // the byte goes from 1 to 0, with keep from 0 to 1.
  if (flip) e[246] = e[246] ? 0 : 1;
  if (libIndex != 0 && !*ElemRec_ParamHolder(array, i)) ElemRec_LoadLibParams(array, i, libIndex);
}

// Moves the value at 216, the centre that ElemRec_InitOpening stores, by dx; the height at 104 is
// not touched. Elements other than windows and doors are left alone.
bool ElemRec_OffsetOpeningHeight(ElemRecArray array, int32_t i, double dx) {
  const int32_t type = ElemRec_GetType(array, i);
  if (type != ElemType_Window && type != ElemType_Door) return false;
  uint8_t* e = ElemRec_Element(array, i);
  PutF64(e, 216, GetF64(e, 216) + dx);
  return true;
}

int32_t ElemRec_InitStorey(ElemRecArray array, int32_t i, double level, const char* name,
                           int32_t number) {
  StoreyConv& storey = ElemRec_At(array, i)->storey;
  storey.elevation = level;
  ElemRec_SetType(array, i, RecType_IfcStorey);
  ElemRec_At(array, i)->host.head.uniqueId = number;
  char* text = storey.name;
  constexpr size_t kRoom = sizeof storey.name;
  if (name && name[0]) return CopyText(text, name, kRoom) + 1;
  // The result counts the terminator: number 12 gives "Ifc_Storey{#12}", 15 characters, and so 16.
  // For a text too long for the field, snprintf reports the full length, not the cut one.
  return std::snprintf(text, kRoom, "Ifc_Storey{#%ld}", long(number)) + 1;
}

// Points into the record itself, so the caller must not free it or use it after the array is gone.
// Null for elements that are not zones.
char* ElemRec_ZoneNameField(ElemRecArray array, int32_t i) {
  return TypeIs(array, i, ElemType_Zone) ? ElemRec_At(array, i)->zone.roomName : nullptr;
}

char* ElemRec_ZoneNumberField(ElemRecArray array, int32_t i) {
  return TypeIs(array, i, ElemType_Zone) ? ElemRec_At(array, i)->zone.roomNumber : nullptr;
}

namespace {

// Writes the same text, cut to 24 characters, to the conversion block, the host element and the
// matching library parameter, so that the three agree. A zone without parameters, or without that
// parameter, still answers true.
bool SetZoneText(ElemRecArray array, int32_t i, const char* text, size_t position, size_t hostAt,
                 const char* param) {
  if (!TypeIs(array, i, ElemType_Zone)) return false;
  char value[25] = {};
  CopyText(value, text, sizeof value);
  CopyText(reinterpret_cast<char*>(ElemRec_At(array, i)->conv + position), value, sizeof value);
  CopyText(reinterpret_cast<char*>(ElemRec_Element(array, i) + hostAt), value, sizeof value);
  const PlHandle params = *ElemRec_ParamHolder(array, i);
  if (!params) return true;
  const int32_t n = ParamEntryCount(params);
  const int32_t state = HandleLock(params);
  auto* entries = static_cast<ParamEntry*>(HandleAddress(params));
  for (int32_t k = 0; k < n; ++k) {
    // A stored name may fill all 32 bytes without a terminator; the extra zero byte ends it before
    // the comparison.
    char name[33] = {};
    std::memcpy(name, entries[k].name, 32);
    if (entries[k].type == 12 && CompareNoCase(name, param) == 0) {
      std::memset(entries[k].value, 0, sizeof entries[k].value);
      CopyText(reinterpret_cast<char*>(entries[k].value), value, sizeof value);
      break;
    }
  }
  // Puts back the state from before the lock, so a handle the caller had already locked stays
  // locked.
  HostMemSetState(params, state);
  return true;
}

} // namespace

bool ElemRec_SetZoneName(ElemRecArray array, int32_t i, const char* text) {
  return SetZoneText(array, i, text, 560, 88, "ROOM_NAME");
}

bool ElemRec_SetZoneNumber(ElemRecArray array, int32_t i, const char* text) {
  return SetZoneText(array, i, text, 592, 344, "ROOM_NUMBER");
}

// Orders like strcmp but folds only the letters a to z; other bytes compare as unsigned values.
// Null sorts before any text and equals null.
int CompareNoCase(const char* a, const char* b) {
  if (!a) return b ? -1 : 0;
  if (!b) return 1;
  const auto up = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
  for (;; ++a, ++b) {
    const char x = up(*a), y = up(*b);
    if (x != y) return uint8_t(x) < uint8_t(y) ? -1 : 1;
    if (!x) return 0;
  }
}

// The buffer must have room for whatever GetLayerName writes; ElemRec_SetLayerFromName gives it 32
// bytes.
void ElemRec_GetLayerName(ElemRecArray array, int32_t i, char* buffer) {
  GetLayerName(buffer, ElemRec_GetLayer(array, i));
}

bool ElemRec_SetLayerFromName(ElemRecArray array, int32_t i, const char* name) {
  if (!array || !name) return false;
  char current[32];
  // The current layer is tried first, so an element already on a matching layer is not moved to
  // another one that also matches.
  if (GetLayerName(current, ElemRec_GetLayer(array, i)) && HostCompareText(current, name, 1) == 0)
    return true;
  const int32_t count = GetLayerCount();
  // The index is stored in 16 bits, hence the bound of 0x7FFF. When no layer matches, the record
  // stays unchanged and none is created.
  for (int32_t k = 1; k <= count && k <= 0x7FFF; ++k) {
    char layer[32];
    if (GetLayerName(layer, int16_t(k)) && HostCompareText(layer, name, 1) == 0) {
      ElemRec_SetLayer(array, i, int16_t(k));
      return true;
    }
  }
  return false;
}

// For example 1.0, 0.5 and 0.0 give 255, 128 and 0, packed as 0x0080FF.
uint32_t PackPenColor(double red, double green, double blue) {
  return Component(red) | Component(green) << 8 | Component(blue) << 16;
}

bool ElemRec_GetPenColor(ElemRecArray array, int32_t i, uint32_t* color) {
  const int32_t at = PenOffsetOfType(ElemRec_GetType(array, i));
  if (at < 0 || !color) return false;
  double rgb[3];
  if (!ReadPen(GetI16(ElemRec_Element(array, i), size_t(at)), rgb)) return false;
  *color = PackPenColor(rgb[0], rgb[1], rgb[2]);
  return true;
}

// Gives the element the pen whose colour is nearest to the one asked for, so true does not mean an
// exact match. It fails without searching when the type has no pen field or the current pen cannot
// be read.
bool ElemRec_SetPenByColor(ElemRecArray array, int32_t i, uint32_t color) {
  if (!array) return false;
  const int32_t at = PenOffsetOfType(ElemRec_GetType(array, i));
  if (at < 0) return false;
  uint8_t* e = ElemRec_Element(array, i);
  const int16_t current = GetI16(e, size_t(at));
  double rgb[3];
  if (!ReadPen(current, rgb)) return false;
  const uint32_t mine = PackPenColor(rgb[0], rgb[1], rgb[2]);
  if (mine == color) return true;
  int16_t best = current;
  // The search starts from the current pen and needs a strictly smaller distance to change it, so
  // a tie keeps the current pen, or the lower index among the others.
  int32_t bestDistance = SquaredDistance(mine, color);
  int32_t count = 0;
  HostApi_AttributeGetNum(1, &count);
  for (int32_t m = 1; m <= count && m <= 0x7FFF; ++m) {
    // Indices without a readable pen are skipped and do not end the search.
    if (m == current || !ReadPen(int16_t(m), rgb)) continue;
    const uint32_t packed = PackPenColor(rgb[0], rgb[1], rgb[2]);
    if (packed == color) {
      best = int16_t(m);
      break;
    }
    const int32_t d = SquaredDistance(packed, color);
    if (d < bestDistance) {
      bestDistance = d;
      best = int16_t(m);
    }
  }
  PutI16(e, size_t(at), best);
  return true;
}

// The origin's z is the element's own height field, which ElemRec_SetElevation stores relative to
// the storey level. The origin and z axis may already be written when false comes back for a line
// too short to give a direction.
bool ElemRec_GetPlacement(ElemRecArray array, int32_t i, P3Vector* origin, P3Vector* zAxis,
                          P3Vector* xAxis) {
  if (!origin || !zAxis || !xAxis) return false;
  const auto setZ = [&] {
    // A caller may pass the global axis itself as the target; it is then left unwritten.
    if (zAxis != &GlobalZAxis) *zAxis = GlobalZAxis;
  };
  const auto d = [&](size_t at) { return Double(array, i, at); };
  const auto direction = [&](double x0, double y0, double x1, double y1) {
    const P3Vector v(x1 - x0, y1 - y0, 0.0);
    // Ends closer than 1e-5 give no usable direction, and normalizing them would divide by almost
    // zero.
    if (P3Vector::Length(v) <= 1e-5) return false;
    *xAxis = P3Vector::Normalized(v);
    return true;
  };
  switch (ElemRec_GetType(array, i)) {
    case ElemType_Wall:
      *origin = P3Vector(d(208), d(216), d(104));
      setZ();
      return direction(d(208), d(216), d(224), d(232));
    case ElemType_Column:
      *origin = P3Vector(d(184), d(192), d(128));
      setZ();
      *xAxis = P3Vector(std::cos(d(200)), std::sin(d(200)), 0.0);
      return true;
    case ElemType_Beam:
      *origin = P3Vector(d(216), d(224), d(160));
      setZ();
      return direction(d(216), d(224), d(232), d(240));
    case ElemType_Object:
    case ElemType_Lamp:
      *origin = P3Vector(d(216), d(224), d(96));
      setZ();
      *xAxis = P3Vector(std::cos(d(88)), std::sin(d(88)), 0.0);
      return true;
    case ElemType_Slab:
    case ElemType_Mesh: {
      const PlHandle coords = Slot(array, i, PlMemo_Coords);
      // More than two points: entry 0 is not a point.
      if (!coords || HandleSize(coords) < 4 * 16) return false;
      const auto* p = static_cast<const uint8_t*>(HandleAddress(coords));
      *origin = P3Vector(GetF64(p, 16), GetF64(p, 24), d(96));
      return direction(GetF64(p, 16), GetF64(p, 24), GetF64(p, 32), GetF64(p, 40));
    }
    case ElemType_Roof:
      *origin = P3Vector(d(184), d(192), d(96));
      setZ();
      return direction(d(184), d(192), d(200), d(208));
    default: return false;
  }
}

// Accepts only geometry kinds 0 and 1, and leaves the outputs untouched for others. Both points
// get z 0; the arc angle is passed on as stored.
bool ElemRec_GetWallLine(ElemRecArray array, int32_t i, P3Vector* begin, P3Vector* end,
                         double* arcAngle) {
  if (!TypeIs(array, i, ElemType_Wall) || !begin || !end || !arcAngle) return false;
  const int32_t kind = GetI32(ElemRec_Element(array, i), 88);
  if (kind != 0 && kind != 1) return false;
  *begin = P3Vector(Double(array, i, 208), Double(array, i, 216), 0.0);
  *end = P3Vector(Double(array, i, 224), Double(array, i, 232), 0.0);
  *arcAngle = Double(array, i, 280);
  return true;
}

// The answer does not tell whether the height was stored: walls, columns, beams, slabs and roofs
// get theirs and still answer false. Only meshes, objects and lamps answer true.
bool ElemRec_SetElevation(ElemRecArray array, int32_t i, const P3Vector* up, const P3Vector* dir,
                          const P3Vector* point, bool useUp) {
  if (!array || !point) return false;
  uint8_t* e = ElemRec_Element(array, i);
  int16_t story = 0;
  double level = 0.0;
  GetCurrentStory(&story, &level);
  PutI16(e, PlElem_Story, story);
  // Heights are kept relative to the current storey: a point at 5.8 on a storey at 3.0 is stored
  // as 2.8.
  const double z = point->z - level;
  switch (ElemRec_GetType(array, i)) {
    case ElemType_Wall: PutF64(e, 104, z); return false;
    case ElemType_Column: PutF64(e, 128, z); return false;
    case ElemType_Beam: PutF64(e, 160, z); return false;
    case ElemType_Slab: case ElemType_Roof: PutF64(e, 96, z); return false;
    case ElemType_Mesh: PutF64(e, 96, z); return true;
    case ElemType_Object:
    case ElemType_Lamp: {
      if (!dir) return false;
      double a = Atan2Guarded(dir->y, dir->x);
      const bool lamp = ElemRec_GetType(array, i) == ElemType_Lamp;
      if (lamp || useUp) {
        // For lamps, and for objects with useUp, the rotation counts only when up points straight
        // along positive z. A tilted, downward or null up gives angle 0.
        const bool vertical = up && std::fabs(up->x) <= 1e-5 && std::fabs(up->y) <= 1e-5 && up->z >= 1e-5;
        if (!vertical) a = 0.0;
      }
      std::memset(e + 120, 0, 16);
      PutF64(e, 216, point->x);
      PutF64(e, 224, point->y);
      PutF64(e, 96, z);
      // Brings negative angles into the range up to a full turn: direction (0, -1) gives -pi/2,
      // stored as 3/2 pi.
      PutF64(e, 88, a < 0 ? a + 2 * std::numbers::pi : a);
      return true;
    }
    default: return false;
  }
}

// Needs a wall record loaded from the host, since the old ends, the arc and the first door and
// window come from it. The position argument is the distance the openings are moved; below 1e-5
// they are left alone.
bool ElemRec_StretchWall(ElemRecArray array, int32_t i, double bx, double by, double ex,
                         double ey, double position) {
  if (!TypeIs(array, i, ElemType_Wall)) return false;
  const uint8_t* wall = ElemRec_Element(array, i);
  bool ok = true;
  const double arc = GetF64(wall, 280);
  if (std::fabs(arc) > 1e-5) {
    P3Vector centre;
    const P3Vector b(GetF64(wall, 208), GetF64(wall, 216), 0), e(GetF64(wall, 224), GetF64(wall, 232), 0);
    if (ArcCenterFromChord(b, e, arc, &centre)) {
      // The angle between the ends keeps the turning sense of the wall.
      double angle = P3Vector::AngleTo(P3Vector::Subtract(P3Vector(bx, by, 0), centre),
                                 P3Vector::Subtract(P3Vector(ex, ey, 0), centre));
      if (arc < 0) angle = -angle;
      // The call stands before "&& ok" so that it runs even after an earlier failure; the other
      // host calls here follow the same pattern.
      ok = ElemChangeWallGeometry(wall, bx, by, ex, ey, angle) && ok;
    }
  }
  ok = ElemStretchWall(wall, bx, by, ex, ey) && ok;
  if (std::fabs(position) > 1e-5) {
    const struct {
      int32_t type;
      // Offset in the wall of the index of its first opening of this type; each opening holds the
      // index of the next one at 232, and 0 or less ends the chain.
      size_t first;
    } chains[2] = {{ElemType_Door, 296}, {ElemType_Window, 292}};
    ElemRecArray opening = ElemRec_NewArray(1);
    if (!opening) return false;
    for (const auto& chain : chains) {
      int32_t count = 0;
      ElemGetCount(chain.type, &count);
      int32_t next = GetI32(wall, chain.first);
      // A chain visits each opening once at most, so a looping chain ends.
      for (int32_t steps = 0; next > 0 && steps < count; ++steps) {
        ElemRec_Clear(opening, 0);
        ElemRec_SetType(opening, 0, chain.type);
        ElemRec_SetIndex(opening, 0, next);
        if (!ElemRec_Load(opening, 0)) break;
        next = GetI32(ElemRec_Element(opening, 0), 232);
        // Each opening keeps its place on the wall: it moves by the distance
        // the begin moved, not to it.
        const double centre = GetF64(ElemRec_Element(opening, 0), 216);
        // With a centre of 2.45 and a position of 0.5 the opening goes to 2.95.
        ok = ElemChangeOpeningPosition(ElemRec_Element(opening, 0), centre + position) && ok;
      }
    }
    ElemRec_FreeArray(&opening);
  }
  return ok;
}
