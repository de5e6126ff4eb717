/*
 * Converts building elements between two halves of the same array record: the data as the host
 * delivers it, under r.host, and a converted form beside it. Each Prepare function checks the
 * element type, fills the converted half in place and returns a pointer into the array, or nullptr
 * when the type does not match. Two functions go the other way, for objects and meshes, and copy
 * what the converted half holds, so the matching Prepare call has to come first. Small helpers
 * carry the parts that several element types share, such as the head, the opening body and the
 * plane attributes.
 */
#include "addon/elements/conversion_fields.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "addon/elements/elem_params.h"
#include "addon/elements/host_lookups.h"
#include "addon/hostapi/hostapi.h"
#include "addon/elements/record_fields.h"

using namespace hostapi;

namespace {

// Lower bound for thicknesses, so that none ends up zero or negative. The comparison in Floored is
// false for NaN as well, which therefore also becomes this value.
constexpr double kFloor = 1e-5;

// A value that is not at least 1e-5 (negative ones included) becomes 1e-5.
double Floored(double v) { return v >= kFloor ? v : kFloor; }

// Any nonzero byte becomes exactly 1, so converted flags can be compared with each other directly.
uint8_t Bool(uint8_t flag) { return flag ? 1 : 0; }

// The 16 bytes of an element text, the last one 0.
void CopyText16(char (&to)[16], const char (&from)[16]) {
  // All 16 bytes are copied whether or not the source is terminated; overwriting the last one
  // limits the text to 15 characters.
  std::memcpy(to, from, 16);
  to[15] = 0;
}

// The head of walls, columns, beams, meshes, objects, lamps, slabs, roofs.
void Head(ConvElementHead& c, const HostElementHead& e, const char (&text)[16], bool headWords) {
  c.index = e.index;
  c.uniqueId = e.uniqueId;
  // Only slabs and roofs pass true here. For the other types the two words in the converted head
  // keep whatever they held before.
  if (headWords) {
    c.headWord5 = e.headWord5;
    c.headWord6 = e.headWord6;
  }
  c.story = e.story;
  c.layer = e.layer;
  GetLayerName(c.layerName, e.layer);
  CopyText16(c.text, text);
}

// The null test comes first, so a null array yields false without a type lookup. The index is
// handed on unchecked.
bool Is(ElemRecArray a, int32_t i, int32_t type) { return a && ElemRec_GetType(a, i) == type; }

// The older host: main version 1 with a release below 5.
bool OlderHost() {
  // Starting from zero means that a version which is not filled in counts as the newer host,
  // because main is then not 1.
  int16_t main = 0, release = 0;
  GetProductInfo(&main, &release);
  return main == 1 && release < 5;
}

// Derives three face offsets from the scaled reference offset h and the floored thickness ht;
// signs and order depend on the host version. With h = 0.1 and ht = 0.3, location 0 gives -0.2,
// 0.1, -0.1 on the newer host and -0.4, -0.1, 0.1 on the older one. Locations other than 0, 1 and
// 3 give -0.1, -0.1, -0.2 or, on the older host, -0.4, -0.4, 0.1.
void FaceOffsets(WallConv& w, int32_t location, double h, double ht) {
  // Location 3 is handled like 1: h plays no part and all three offsets are minus half the
  // thickness, -0.15 for a thickness of 0.3.
  const int32_t r = location == 3 ? 1 : location;
  const bool older = OlderHost();
  double f[3];
  if (r == 1) f[0] = f[1] = f[2] = -0.5 * ht;
  else if (r == 0 && older) f[0] = -(h + ht), f[1] = -h, f[2] = h;
  else if (r == 0) f[0] = h - ht, f[1] = h, f[2] = -h;
  else if (older) f[0] = f[1] = -(h + ht), f[2] = h;
  else f[0] = f[1] = -h, f[2] = h - ht;
  w.faceOffsets[0] = f[0];
  w.faceOffsets[1] = f[1];
  w.faceOffsets[2] = f[2];
}

// Reads the zone stamp's parameters by name. A parameter whose lookup fails leaves its field in z
// as it was, so earlier contents survive.
void ZoneStampParams(ElemRecArray a, int32_t i, ZoneConv& z) {
  const struct {
    char* field;
    const char* name;
  } texts[] = {{z.roomName, "ROOM_NAME"}, {z.roomNumber, "ROOM_NUMBER"}};
  for (const auto& t : texts) {
    char buffer[32];
    if (ElemRec_GetParamText(a, i, t.name, 0, buffer, sizeof buffer)) CopyText(t.field, buffer, 32);
  }
  // The position in this list is the index into stampNumbers: ROOM_LSIZE lands at 0 and
  // ROOM_HEIGHT at 14. Reordering the names silently changes what readers of that array get.
  static const char* const kNumbers[] = {
      "ROOM_LSIZE",     "ROOM_AREA",       "ROOM_PERIM",      "ROOM_HOLES_PRM",
      "ROOM_WALLS_PRM", "ROOM_CORNERS",    "ROOM_CONCAVES",   "ROOM_WALLS_SURF",
      "ROOM_DOORS_WID", "ROOM_DOORS_SURF", "ROOM_WINDS_WID",  "ROOM_WINDS_SURF",
      "ROOM_BASELEV",   "ROOM_FL_THICK",   "ROOM_HEIGHT"};
  // Stops the build if a name is added without enlarging stampNumbers, since the loop below would
  // then write past its end.
  static_assert(std::size(kNumbers) == sizeof(ZoneConv::stampNumbers) / sizeof(double));
  for (size_t k = 0; k < std::size(kNumbers); ++k) {
    double v = 0.0;
    if (ElemRec_GetParamNumber(a, i, kNumbers[k], 0, &v)) z.stampNumbers[k] = v;
  }
}

// Pens, fill, materials and their names of slabs and roofs.
void PlaneFields(ConvPlaneAttributes& c, const PlaneAttributes& e) {
  c.field64 = e.field64;
  c.field70 = e.field70;
  c.field72 = e.field72;
  c.pen = e.pen;
  c.field76 = Bool(e.field76);
  c.field77 = Bool(e.field77);
  c.fill = e.fill;
  c.material78 = e.material78;
  c.material80 = e.material80;
  c.material82 = e.material82;
  GetMaterialName(e.material78, c.materialName78);
  GetMaterialName(e.material80, c.materialName80);
  GetMaterialName(e.material82, c.materialName82);
}

// Three flag bytes of slabs and roofs, zero-extended.
void PlaneFlags(ConvPlaneFlags& c, const PlaneAttributes& e) {
  c.field85 = int16_t(e.field85);
  c.field84 = int16_t(e.field84);
  c.field86 = int16_t(e.field86);
}

// The fields from the library part to the sizes, the same for windows and
// doors but for the text.
void OpeningBody(ConvOpeningBody& o, const OpeningElement& e, double s) {
  o.libPart = e.libPart;
  o.width = s * e.width;
  o.height = s * e.height;
  // The host gives the centre of the opening, while the converted form holds its start, half a
  // width earlier. With s = 2, centre 2.0 and width 0.9, this is 4.0 - 0.9 = 3.1.
  o.start = s * e.centre - 0.5 * s * e.width;
  o.alwaysZero = 0.0;
  o.field96 = s * e.field96;
  o.field85 = Bool(e.field85);
  o.field112 = s * e.field112;
  o.field120 = s * e.field120;
  o.field128 = s * e.field128;
  o.field136 = s * e.field136;
  o.field144 = e.field144;
}

} // namespace

// Takes s as the factor for lengths and t as the factor for the arc angle alone. Both the type and
// the geometry kind are checked before the first write, so a rejected wall leaves its converted
// half unchanged.
PLElemRecord* ElemRec_PrepareWall(ElemRecArray array, int32_t i, double s, double t) {
  if (!Is(array, i, ElemType_Wall)) return nullptr;
  PLElemRecord& r = *ElemRec_At(array, i);
  WallConv& w = r.wall;
  const WallElement& e = r.host.wall;
  const int32_t kind = e.geometryKind;
  if (kind < 0 || kind > 2) return nullptr;
  Head(w.head, e.head, e.text, false);
  // Kind 0 splits into 1 for a straight wall and 2 for a curved one, judged on the host angle
  // before t is applied; an angle below 1e-12 in size counts as straight. Kind 1 becomes 4 and
  // kind 2 becomes 5.
  w.geometryCode = kind == 0 ? (std::fabs(e.arcAngle) < 1e-12 ? 1 : 2) : (kind == 1 ? 4 : 5);
  const int32_t location = e.referenceLocation;
  // Reduces the host location to two values: 0 and 3 become 0, the rest 1. FaceOffsets needs the
  // raw location instead, because it treats 0 and 3 differently.
  w.referenceLocation = location != 0 && location != 3 ? 1 : 0;
  w.bottomElevation = s * e.bottomElevation;
  w.field96 = s * e.field96;
  // The floor is applied after scaling, and this one value feeds both the stored thickness and the
  // face offsets, so they agree even for a wall of zero thickness.
  const double ht = Floored(s * e.thickness);
  w.thickness = ht;
  w.beginX = s * e.beginX;
  w.beginY = s * e.beginY;
  w.endX = s * e.endX;
  w.endY = s * e.endY;
  const double h = s * e.referenceOffset;
  w.referenceOffset = h;
  FaceOffsets(w, location, h, ht);
  w.arcAngle = t * e.arcAngle;
  // Only kind 1 has a second thickness and offset of its own. The other kinds repeat the first
  // pair, so a reader can use both pairs without testing the kind.
  w.secondThickness = kind == 1 ? Floored(e.field120) : ht;
  w.secondOffset = kind == 1 ? e.secondOffset : h;
  // Cleared first so that a record converted earlier as a polygon wall does not keep old polygon
  // values when its kind is now 0 or 1.
  w.polygonPoints = w.polygonContours = w.polygonArcs = 0;
  w.field256 = w.field264 = w.field272 = 0.0;
  if (kind == 2) {
    w.polygonPoints = e.polygonPoints;
    w.polygonContours = e.polygonContours;
    w.polygonArcs = e.polygonArcs;
    w.field256 = e.field256;
    w.field264 = e.field264;
    w.field272 = e.field272;
  }
  w.firstWindow = e.firstWindow;
  w.firstDoor = e.firstDoor;
  w.pen = e.pen;
  w.field66 = e.field66;
  w.field68 = e.field68;
  w.fill = e.fill;
  w.field70 = e.field70;
  w.field72 = e.field72;
  w.detailCount = ElemRec_WallDetailCount(array, i);
  w.field82 = Bool(e.field82);
  w.field83 = Bool(e.field83);
  w.material76 = e.material76;
  w.material78 = e.material78;
  w.material80 = e.material80;
  GetMaterialName(e.material76, w.materialName76);
  GetMaterialName(e.material80, w.materialName80);
  GetMaterialName(e.material78, w.materialName78);
  w.field288 = e.field288;
  return &r;
}

// Fills the converted column, with lengths multiplied by s and the angle taken over as it is.
PLElemRecord* ElemRec_PrepareColumn(ElemRecArray array, int32_t i, double s) {
  if (!Is(array, i, ElemType_Column)) return nullptr;
  PLElemRecord& r = *ElemRec_At(array, i);
  ColumnConv& c = r.column;
  const ColumnElement& e = r.host.column;
  Head(c.head, e.head, e.text, false);
  c.field85 = Bool(e.field85);
  c.field88 = e.field88;
  // The outer size adds field112 on both sides. With s = 1, a field96 of 0.4 and a field112 of
  // 0.02 give 0.44. The next line does the same for field104.
  c.field96Outer = s * e.field96 + 2 * s * e.field112;
  c.field104Outer = s * e.field104 + 2 * s * e.field112;
  c.field120 = s * e.field120;
  c.bottomElevation = s * e.bottomElevation;
  c.originX = s * e.originX;
  c.originY = s * e.originY;
  c.angle = e.angle;
  c.field112 = s * e.field112;
  c.field92 = e.field92;
  c.field94 = e.field94;
  c.pen = e.pen;
  c.fill = e.fill;
  c.field68 = e.field68;
  c.field70 = e.field70;
  c.field72 = e.field72;
  c.field74 = e.field74;
  c.field76 = e.field76;
  c.field78 = e.field78;
  c.field80 = e.field80;
  c.field82 = e.field82;
  c.field84 = e.field84;
  c.field208 = e.field208;
  c.prepared = 1;
  return &r;
}

// Takes no scale factor: lengths and coordinates keep the host's units, unlike those of columns or
// slabs.
PLElemRecord* ElemRec_PrepareBeam(ElemRecArray array, int32_t i) {
  if (!Is(array, i, ElemType_Beam)) return nullptr;
  PLElemRecord& r = *ElemRec_At(array, i);
  BeamConv& b = r.beam;
  const BeamElement& e = r.host.beam;
  Head(b.head, e.head, e.text, false);
  b.field64 = e.field64;
  b.field66 = e.field66;
  b.field68 = e.field68;
  b.field70 = e.field70;
  b.pen = e.pen;
  b.field74 = e.field74;
  b.field76 = e.field76;
  b.fill = e.fill;
  b.material80 = e.material80;
  b.material82 = e.material82;
  b.material84 = e.material84;
  b.material86 = e.material86;
  b.material88 = e.material88;
  b.field92 = Bool(e.field92);
  b.field93 = Bool(e.field93);
  b.field94 = Bool(e.field94);
  b.field100 = e.field100;
  b.field104 = e.field104;
  b.field108 = Bool(e.field108);
  b.field112 = e.field112;
  b.field120 = e.field120;
  b.field128 = e.field128;
  b.field136 = e.field136;
  b.field144 = e.field144;
  b.field152 = e.field152;
  b.elevation = e.elevation;
  b.beginX = e.beginX;
  b.beginY = e.beginY;
  b.endX = e.endX;
  b.endY = e.endY;
  // The names are looked up from the host indices at this moment. Changing an index in the
  // converted half later does not update the name beside it.
  GetMaterialName(e.material82, b.materialName82);
  GetMaterialName(e.material88, b.materialName88);
  GetMaterialName(e.material86, b.materialName86);
  GetMaterialName(e.material80, b.materialName80);
  GetMaterialName(e.material84, b.materialName84);
  GetFillName(e.fill, b.fillName);
  b.field248 = e.field248;
  b.prepared = 1;
  return &r;
}

// Fills the converted mesh without scaling, which lets ElemRec_StoreMesh copy the elevation
// straight back.
PLElemRecord* ElemRec_PrepareMesh(ElemRecArray array, int32_t i) {
  if (!Is(array, i, ElemType_Mesh)) return nullptr;
  PLElemRecord& r = *ElemRec_At(array, i);
  MeshConv& m = r.mesh;
  const MeshElement& e = r.host.mesh;
  Head(m.head, e.head, e.text, false);
  // Both halves use the same attribute type, but the members are copied one by one so that three
  // flags can be reduced to 0 or 1. ElemRec_StoreMesh returns the whole struct, so a member added
  // to it needs a line here too, or a stale value reaches the host half.
  MeshAttributes& c = m.attributes;
  const MeshAttributes& a = e.attributes;
  c.pen = a.pen;
  c.field66 = a.field66;
  c.field68 = a.field68;
  c.fill = a.fill;
  c.field72 = a.field72;
  c.field74 = a.field74;
  c.field76 = a.field76;
  c.field78 = a.field78;
  c.field80 = a.field80;
  c.field82 = a.field82;
  c.field84 = Bool(a.field84);
  c.field85 = Bool(a.field85);
  c.field87 = Bool(a.field87);
  c.field90 = a.field90;
  m.elevation = e.elevation;
  m.field104 = e.field104;
  m.polygonPoints = e.polygonPoints;
  m.polygonContours = e.polygonContours;
  m.polygonArcs = e.polygonArcs;
  m.field176 = e.field176;
  m.field180 = e.field180;
  m.field184 = e.field184;
  m.prepared = 1;
  return &r;
}

// Objects and lamps share one layout and one path. The conversion does not set libPartChosen,
// which ElemRec_ApplyObjectFlags consults later together with mirrored.
PLElemRecord* ElemRec_PrepareObject(ElemRecArray array, int32_t i) {
  if (!Is(array, i, ElemType_Object) && !Is(array, i, ElemType_Lamp)) return nullptr;
  PLElemRecord& r = *ElemRec_At(array, i);
  ObjectConv& o = r.object;
  const ObjectElement& e = r.host.object;
  Head(o.head, e.head, e.text, false);
  o.field64 = e.field64;
  o.field68 = e.field68;
  o.field66 = e.field66;
  o.fill = e.fill;
  o.field72 = e.field72;
  o.field74 = e.field74;
  o.pen = e.pen;
  o.mirrored = int16_t(e.mirrored);
  o.field86 = e.field86;
  o.field177 = int16_t(e.field177);
  o.field178 = int16_t(e.field178);
  o.field179 = int16_t(e.field179);
  o.angle = e.angle;
  o.elevation = e.elevation;
  o.originX = e.originX;
  o.originY = e.originY;
  std::memcpy(o.field120, e.field120, sizeof o.field120);
  o.sizeA = e.sizeA;
  o.sizeB = e.sizeB;
  o.libPart = e.libPart;
  o.field84 = e.field84;
  o.field80 = e.field80;
  o.field81 = e.field81;
  o.field82 = e.field82;
  o.field200 = e.field200;
  o.field204 = e.field204;
  o.prepared = 1;
  return &r;
}

// Of the host head only the unique id is taken over; index, story and layer are not copied for
// windows.
PLElemRecord* ElemRec_PrepareWindow(ElemRecArray array, int32_t i, double s) {
  if (!Is(array, i, ElemType_Window)) return nullptr;
  PLElemRecord& r = *ElemRec_At(array, i);
  WindowConv& w = r.window;
  const OpeningElement& e = r.host.window;
  w.uniqueId = e.head.uniqueId;
  CopyText16(w.opening.text, e.text);
  OpeningBody(w.opening, e, s);
  // Inverted on purpose of the field's meaning: a host value of 0 gives 1, anything else gives 0.
  w.side245Clear = e.side245 == 0 ? 1 : 0;
  w.side246 = Bool(e.side246);
  w.mirrored = Bool(e.mirrored);
  w.field152 = s * e.field152;
  w.field247 = e.field247;
  w.field248 = e.field248;
  w.field252 = e.field252;
  return &r;
}

// Shares OpeningBody with windows but writes neither the unique id nor the opening's text, so
// those must not be read as results of this call.
PLElemRecord* ElemRec_PrepareDoor(ElemRecArray array, int32_t i, double s) {
  if (!Is(array, i, ElemType_Door)) return nullptr;
  PLElemRecord& r = *ElemRec_At(array, i);
  DoorConv& d = r.door;
  const OpeningElement& e = r.host.door;
  OpeningBody(d.opening, e, s);
  // Compares the raw host values before any reduction to 0 or 1: two zeros give 1, while 1 and 0
  // give 0.
  d.sidesEqual = e.mirrored == e.side245 ? 1 : 0;
  d.side245Clear = e.side245 == 0 ? 1 : 0;
  d.side246 = Bool(e.side246);
  d.field152 = s * e.field152;
  d.field247 = e.field247;
  d.field248 = e.field248;
  d.field252 = e.field252;
  return &r;
}

// Fills the converted slab; together with roofs it is the case where Head also copies the two
// extra head words.
PLElemRecord* ElemRec_PrepareSlab(ElemRecArray array, int32_t i, double s) {
  if (!Is(array, i, ElemType_Slab)) return nullptr;
  PLElemRecord& r = *ElemRec_At(array, i);
  SlabConv& sl = r.slab;
  const SlabElement& e = r.host.slab;
  Head(sl.head, e.head, e.text, true);
  sl.elevation = s * e.elevation;
  sl.thickness = Floored(s * e.thickness);
  PlaneFields(sl.attributes, e.attributes);
  PlaneFlags(sl.flags, e.attributes);
  sl.field168 = e.field168;
  sl.prepared = 1;
  return &r;
}

PLElemRecord* ElemRec_PrepareRoof(ElemRecArray array, int32_t i, double s) {
  if (!Is(array, i, ElemType_Roof)) return nullptr;
  PLElemRecord& r = *ElemRec_At(array, i);
  RoofConv& c = r.roof;
  const RoofElement& e = r.host.roof;
  Head(c.head, e.head, e.text, true);
  c.elevation = s * e.elevation;
  // The thickness is multiplied by the cosine of the slope, an angle in radians: 0.3 at a slope of
  // pi/3 gives 0.15 with s = 1. The slope's sign does not matter here, and the floor catches a
  // cosine that is zero or negative.
  c.verticalThickness = Floored(s * std::cos(e.slopeAngle) * e.thickness);
  // The direction of the slope is folded into its sign: a nonzero field216 keeps the host angle,
  // zero negates it.
  c.slopeAngle = e.field216 ? e.slopeAngle : -e.slopeAngle;
  c.lineBeginX = s * e.lineBeginX;
  c.lineBeginY = s * e.lineBeginY;
  // The roof line is stored flat, with both z values 0; the height is found in elevation alone.
  c.lineBeginZ = 0.0;
  c.lineEndX = s * e.lineEndX;
  c.lineEndY = s * e.lineEndY;
  c.lineEndZ = 0.0;
  PlaneFields(c.attributes, e.attributes);
  c.kind = e.kind;
  PlaneFlags(c.flags, e.attributes);
  c.field220 = e.field220;
  c.prepared = 1;
  return &r;
}

// Copies the head members itself instead of calling Head, then adds data from two lookups: the
// stamp's library part and the stamp's parameters.
PLElemRecord* ElemRec_PrepareZone(ElemRecArray array, int32_t i, double s) {
  if (!Is(array, i, ElemType_Zone)) return nullptr;
  PLElemRecord& r = *ElemRec_At(array, i);
  ZoneConv& z = r.zone;
  const ZoneElement& e = r.host.zone;
  z.index = e.head.index;
  z.uniqueId = e.head.uniqueId;
  z.story = e.head.story;
  z.layer = e.head.layer;
  GetLayerName(z.layerName, e.head.layer);
  z.pen = e.pen;
  z.field66 = e.field66;
  z.field68 = Bool(e.field68);
  z.field69 = Bool(e.field69);
  z.field70 = Bool(e.field70);
  CopyText16(z.text, e.text);
  // The copy is sized by the destination, and its last byte is then set to 0, so a name that fills
  // the array loses its final character. The number below is treated the same way.
  std::memcpy(z.name, e.name, sizeof z.name);
  z.name[sizeof z.name - 1] = 0;
  std::memcpy(z.number, e.number, sizeof z.number);
  z.number[sizeof z.number - 1] = 0;
  z.field376 = s * e.field376;
  z.field384 = s * e.field384;
  z.field392 = s * e.field392;
  z.field400 = s * e.field400;
  PlLibPartRecord part;
  std::memset(&part, 0, sizeof part);
  part.index = e.stampLibPart;
  // Without a positive index no lookup is made. In that case, or when the lookup fails,
  // stampFileName and stampType keep their earlier values while the rest of the zone is still
  // converted.
  if (part.index > 0 && HostApi_LibPartGet(&part) == PlErr_None) {
    // Terminated before CopyText reads it, so the name ends within the buffer.
    part.fileName[sizeof part.fileName - 1] = 0;
    CopyText(z.stampFileName, part.fileName, 31);
    z.stampType = part.type;
  }
  z.polygonPoints = e.polygonPoints;
  z.polygonContours = e.polygonContours;
  z.polygonArcs = e.polygonArcs;
  z.field464 = s * e.field464;
  z.field472 = s * e.field472;
  z.field480 = s * e.field480;
  z.field488 = s * e.field488;
  ZoneStampParams(array, i, z);
  z.prepared = 1;
  return &r;
}

// Writes an edited object or lamp back to the host half of the record. It returns false without
// changing anything if the type is wrong or the object was not prepared. Position, angle,
// elevation and library part are not written back.
bool ElemRec_ApplyObjectFlags(ElemRecArray array, int32_t i) {
  if (!Is(array, i, ElemType_Object) && !Is(array, i, ElemType_Lamp)) return false;
  PLElemRecord& r = *ElemRec_At(array, i);
  const ObjectConv& c = r.object;
  ObjectElement& e = r.host.object;
  if (!c.prepared) return false;
  std::memcpy(e.field120, c.field120, sizeof e.field120);
  e.sizeA = c.sizeA;
  e.sizeB = c.sizeB;
  e.field64 = c.field64;
  e.field68 = c.field68;
  e.field66 = c.field66;
  e.fill = c.fill;
  e.field72 = c.field72;
  e.field74 = c.field74;
  e.pen = c.pen;
  e.field84 = c.field84;
  e.field80 = c.field80;
  e.field81 = c.field81;
  e.field82 = c.field82;
  e.field200 = c.field200;
  e.field204 = c.field204;
  // These flags can only be raised. A converted 0 leaves a host value of 1 standing, so a flag
  // cannot be cleared this way.
  if (c.field177) e.field177 = 1;
  if (c.field178) e.field178 = 1;
  if (c.field179) e.field179 = 1;
  // Mirroring is passed on only when a library part was chosen as well; otherwise the host value
  // stays.
  if (c.libPartChosen && c.mirrored) e.mirrored = 1;
  return true;
}

// Writes the converted mesh to the host half, with the polygon size and three fields supplied by
// the caller. It does nothing on a type mismatch and does not test prepared, so the caller must
// make sure the converted half is filled.
void ElemRec_StoreMesh(ElemRecArray array, int32_t i, int32_t points, int32_t e176, int32_t e180,
                       double z) {
  if (!Is(array, i, ElemType_Mesh)) return;
  PLElemRecord& r = *ElemRec_At(array, i);
  const MeshConv& c = r.mesh;
  MeshElement& e = r.host.mesh;
  e.head.index = c.head.index;
  e.head.uniqueId = c.head.uniqueId;
  e.head.story = c.head.story;
  e.head.layer = c.head.layer;
  e.attributes = c.attributes;
  e.elevation = c.elevation;
  std::memcpy(e.text, c.head.text, sizeof e.text);
  e.text[15] = 0;
  e.polygonPoints = c.polygonPoints;
  e.polygonContours = c.polygonContours;
  e.polygonArcs = c.polygonArcs;
  // Comes from the argument z, not from the converted field104; the elevation set above is
  // independent of it.
  e.field104 = z;
  // These values replace the counts copied just above: the stored mesh has a single contour with
  // the given number of points and no arcs, whatever it had before.
  e.polygonPoints = points;
  e.polygonContours = 1;
  e.polygonArcs = 0;
  e.field176 = e176;
  e.field180 = e180;
}
