#include "addon/elements/conversion_fields.h"

#include <cmath>
#include <cstring>

#include "addon/elements/elem_params.h"
#include "addon/elements/host_lookups.h"
#include "addon/hostapi/hostapi.h"
#include "addon/elements/record_fields.h"

using namespace hostapi;

namespace {

constexpr double kFloor = 1e-5;

// A value that is not at least 1e-5 (negative ones included) becomes 1e-5.
double Floored(double v) { return v >= kFloor ? v : kFloor; }

// Copies from the host element e into the conversion block c of one record.
struct Conv {
  uint8_t* c;
  uint8_t* e;
  double s;

  Conv(ElemRecArray a, int32_t i, double factor)
      : c(ElemRec_At(a, i)->conv), e(ElemRec_Element(a, i)), s(factor) {}

  double E(size_t at) const { return GetF64(e, at); }
  void I32(size_t pos, size_t at) { PutI32(c, pos, GetI32(e, at)); }
  void I16(size_t pos, size_t at) { PutI16(c, pos, GetI16(e, at)); }
  void I16s(size_t pos, size_t at, int n) {
    for (int k = 0; k < n; ++k) I16(pos + size_t(2 * k), at + size_t(2 * k));
  }
  void U8AsI16(size_t pos, size_t at) { PutI16(c, pos, int16_t(e[at])); }
  void Bool(size_t pos, size_t at) { c[pos] = e[at] ? 1 : 0; }
  void Raw(size_t pos, size_t at) { c[pos] = e[at]; }
  void D(size_t pos, size_t at) { PutF64(c, pos, E(at)); }
  void S(size_t pos, size_t at) { PutF64(c, pos, s * E(at)); }
  void Set(size_t pos, double v) { PutF64(c, pos, v); }
  void Text16(size_t pos, size_t at) {
    std::memcpy(c + pos, e + at, 16);
    c[pos + 15] = 0;
  }
  char* Name(size_t pos) { return reinterpret_cast<char*>(c + pos); }
  void MaterialName(size_t pos, size_t at) { GetMaterialName(GetI16(e, at), Name(pos)); }

  // The head of walls, columns, beams, meshes, objects, lamps, slabs, roofs.
  void Head(bool headWords, size_t textAt) {
    I32(32, PlElem_Index);
    I32(36, PlElem_UniqueId);
    if (headWords) {
      I32(40, 20);
      I32(44, 24);
    }
    I16(48, PlElem_Story);
    I16(50, PlElem_Layer);
    GetLayerName(Name(52), GetI16(e, PlElem_Layer));
    Text16(88, textAt);
  }
};

bool Is(ElemRecArray a, int32_t i, int32_t type) { return a && ElemRec_GetType(a, i) == type; }

// The older host: main version 1 with a release below 5.
bool OlderHost() {
  int16_t main = 0, release = 0;
  GetProductInfo(&main, &release);
  return main == 1 && release < 5;
}

void FaceOffsets(Conv& w, int32_t location, double h, double ht) {
  const int32_t r = location == 3 ? 1 : location;
  const bool older = OlderHost();
  double f[3];
  if (r == 1) f[0] = f[1] = f[2] = -0.5 * ht;
  else if (r == 0 && older) f[0] = -(h + ht), f[1] = -h, f[2] = h;
  else if (r == 0) f[0] = h - ht, f[1] = h, f[2] = -h;
  else if (older) f[0] = f[1] = -(h + ht), f[2] = h;
  else f[0] = f[1] = -h, f[2] = h - ht;
  w.Set(176, f[0]);
  w.Set(184, f[1]);
  w.Set(192, f[2]);
}

void ZoneStampParams(ElemRecArray a, int32_t i, Conv& z) {
  const struct {
    size_t pos;
    const char* name;
  } texts[] = {{560, "ROOM_NAME"}, {592, "ROOM_NUMBER"}};
  for (const auto& t : texts) {
    char buffer[32];
    if (ElemRec_GetParamText(a, i, t.name, 0, buffer, sizeof buffer)) CopyText(z.Name(t.pos), buffer, 32);
  }
  static const char* const kNumbers[] = {
      "ROOM_LSIZE",     "ROOM_AREA",       "ROOM_PERIM",      "ROOM_HOLES_PRM",
      "ROOM_WALLS_PRM", "ROOM_CORNERS",    "ROOM_CONCAVES",   "ROOM_WALLS_SURF",
      "ROOM_DOORS_WID", "ROOM_DOORS_SURF", "ROOM_WINDS_WID",  "ROOM_WINDS_SURF",
      "ROOM_BASELEV",   "ROOM_FL_THICK",   "ROOM_HEIGHT"};
  size_t pos = 624;
  for (const char* name : kNumbers) {
    double v = 0.0;
    if (ElemRec_GetParamNumber(a, i, name, 0, &v)) z.Set(pos, v);
    pos += 8;
  }
}

// Pens, fill, materials and their names of slabs and roofs, from `base`.
void PlaneFields(Conv& p, size_t base) {
  p.I16(base, 64);
  p.I16(base + 2, 70);
  p.I16(base + 4, 72);
  p.I16(base + 6, 74);
  p.Bool(base + 8, 76);
  p.Bool(base + 9, 77);
  p.I16(base + 10, 68);
  p.I16s(base + 12, 78, 3);
  p.MaterialName(base + 18, 78);
  p.MaterialName(base + 50, 80);
  p.MaterialName(base + 82, 82);
}

// Three flag bytes of slabs and roofs, zero-extended, from `base`.
void PlaneFlags(Conv& p, size_t base) {
  p.U8AsI16(base, 85);
  p.U8AsI16(base + 2, 84);
  p.U8AsI16(base + 4, 86);
}

// Positions 36 and 56 to 152, the same for windows and doors.
void OpeningBody(Conv& o) {
  o.I32(36, 208);
  o.S(56, 88);
  o.S(64, 104);
  o.Set(72, o.s * o.E(216) - 0.5 * o.s * o.E(88));
  o.Set(80, 0.0);
  o.S(88, 96);
  o.Bool(112, 85);
  o.S(120, 112);
  o.S(128, 120);
  o.S(136, 128);
  o.S(144, 136);
  o.D(152, 144);
}

} // namespace

PLElemRecord* ElemRec_PrepareWall(ElemRecArray array, int32_t i, double s, double t) {
  if (!Is(array, i, ElemType_Wall)) return nullptr;
  Conv w(array, i, s);
  const int32_t kind = GetI32(w.e, 88);
  if (kind < 0 || kind > 2) return nullptr;
  w.Head(false, 160);
  PutI32(w.c, 104, kind == 0 ? (std::fabs(w.E(280)) < 1e-12 ? 1 : 2) : (kind == 1 ? 4 : 5));
  const int32_t location = GetI32(w.e, 92);
  PutI32(w.c, 108, location != 0 && location != 3 ? 1 : 0);
  w.S(112, 104);
  w.S(120, 96);
  const double ht = Floored(s * w.E(112));
  w.Set(128, ht);
  w.S(136, 208);
  w.S(144, 216);
  w.S(152, 224);
  w.S(160, 232);
  const double h = s * w.E(128);
  w.Set(168, h);
  FaceOffsets(w, location, h, ht);
  w.Set(200, t * w.E(280));
  w.Set(208, kind == 1 ? Floored(w.E(120)) : ht);
  w.Set(216, kind == 1 ? w.E(136) : h);
  std::memset(w.c + 224, 0, 36);
  if (kind == 2) {
    w.I32(224, 240);
    w.I32(228, 244);
    w.I32(232, 248);
    w.D(236, 256);
    w.D(244, 264);
    w.D(252, 272);
  }
  w.I32(260, 292);
  w.I32(264, 296);
  w.I16s(268, 64, 3);
  w.I16(274, 74);
  w.I16(276, 70);
  w.I16(278, 72);
  PutI32(w.c, 280, ElemRec_WallDetailCount(array, i));
  w.Bool(288, 82);
  w.Bool(289, 83);
  w.I16s(292, 76, 3);
  w.MaterialName(298, 76);
  w.MaterialName(330, 80);
  w.MaterialName(362, 78);
  w.I32(396, 288);
  return ElemRec_At(array, i);
}

PLElemRecord* ElemRec_PrepareColumn(ElemRecArray array, int32_t i, double s) {
  if (!Is(array, i, ElemType_Column)) return nullptr;
  Conv c(array, i, s);
  c.Head(false, 136);
  c.Bool(104, 85);
  c.I32(108, 88);
  c.Set(112, s * c.E(96) + 2 * s * c.E(112));
  c.Set(120, s * c.E(104) + 2 * s * c.E(112));
  c.S(128, 120);
  c.S(136, 128);
  c.S(144, 184);
  c.S(152, 192);
  c.I32(160, 200);
  c.I32(164, 204);
  c.S(168, 112);
  c.I16(176, 92);
  c.I16(178, 94);
  c.I16s(180, 64, 10);
  c.Raw(200, 84);
  c.I32(204, 208);
  c.c[208] = 1;
  return ElemRec_At(array, i);
}

PLElemRecord* ElemRec_PrepareBeam(ElemRecArray array, int32_t i) {
  if (!Is(array, i, ElemType_Beam)) return nullptr;
  Conv b(array, i, 1.0);
  b.Head(false, 168);
  b.I16s(104, 64, 13);
  b.Bool(132, 92);
  b.Bool(133, 93);
  b.Bool(134, 94);
  b.I32(140, 100);
  b.I32(144, 104);
  b.Bool(148, 108);
  b.D(152, 112);
  b.D(160, 120);
  b.D(168, 128);
  b.D(216, 136);
  b.D(224, 144);
  b.D(232, 152);
  b.D(240, 160);
  b.D(248, 216);
  b.D(256, 224);
  b.D(264, 232);
  b.D(272, 240);
  b.MaterialName(280, 82);
  b.MaterialName(312, 88);
  b.MaterialName(344, 86);
  b.MaterialName(376, 80);
  b.MaterialName(408, 84);
  GetFillName(GetI16(b.e, 78), b.Name(440));
  b.I32(472, 248);
  b.c[476] = 1;
  return ElemRec_At(array, i);
}

PLElemRecord* ElemRec_PrepareMesh(ElemRecArray array, int32_t i) {
  if (!Is(array, i, ElemType_Mesh)) return nullptr;
  Conv m(array, i, 1.0);
  m.Head(false, 112);
  m.I16s(104, 64, 10);
  m.Bool(124, 84);
  m.Bool(125, 85);
  m.Bool(127, 87);
  m.I16(130, 90);
  m.D(136, 96);
  m.D(144, 104);
  m.I32(152, 160);
  m.I32(156, 164);
  m.I32(160, 168);
  m.I32(164, 176);
  m.I32(168, 180);
  m.I32(172, 184);
  m.c[176] = 1;
  return ElemRec_At(array, i);
}

PLElemRecord* ElemRec_PrepareObject(ElemRecArray array, int32_t i) {
  if (!Is(array, i, ElemType_Object) && !Is(array, i, ElemType_Lamp)) return nullptr;
  Conv o(array, i, 1.0);
  o.Head(false, 136);
  const size_t pens[7] = {64, 68, 66, 70, 72, 74, 76};
  for (size_t k = 0; k < 7; ++k) o.I16(104 + 2 * k, pens[k]);
  o.U8AsI16(118, 83);
  o.I16(120, 86);
  o.U8AsI16(122, 177);
  o.U8AsI16(124, 178);
  o.U8AsI16(126, 179);
  o.D(128, 88);
  o.D(136, 96);
  o.D(144, 216);
  o.D(152, 224);
  std::memcpy(o.c + 160, o.e + 120, 16);
  o.D(176, 104);
  o.D(184, 112);
  o.I32(192, 208);
  o.Raw(197, 84);
  o.Raw(198, 80);
  o.Raw(199, 81);
  o.Raw(200, 82);
  o.I32(204, 200);
  o.I32(208, 204);
  o.c[212] = 1;
  return ElemRec_At(array, i);
}

PLElemRecord* ElemRec_PrepareWindow(ElemRecArray array, int32_t i, double s) {
  if (!Is(array, i, ElemType_Window)) return nullptr;
  Conv w(array, i, s);
  w.I32(32, PlElem_UniqueId);
  std::memcpy(w.c + 40, w.e + 160, 16);
  w.c[55] = 0;
  OpeningBody(w);
  w.c[176] = w.e[245] == 0 ? 1 : 0;
  w.Bool(177, 246);
  w.Bool(178, 244);
  w.S(224, 152);
  w.Raw(240, 247);
  w.I32(244, 248);
  w.I32(248, 252);
  return ElemRec_At(array, i);
}

PLElemRecord* ElemRec_PrepareDoor(ElemRecArray array, int32_t i, double s) {
  if (!Is(array, i, ElemType_Door)) return nullptr;
  Conv d(array, i, s);
  OpeningBody(d);
  d.c[160] = d.e[244] == d.e[245] ? 1 : 0;
  d.c[161] = d.e[245] == 0 ? 1 : 0;
  d.Bool(162, 246);
  d.S(208, 152);
  d.Raw(224, 247);
  d.I32(228, 248);
  d.I32(232, 252);
  return ElemRec_At(array, i);
}

PLElemRecord* ElemRec_PrepareSlab(ElemRecArray array, int32_t i, double s) {
  if (!Is(array, i, ElemType_Slab)) return nullptr;
  Conv sl(array, i, s);
  sl.Head(true, 104);
  sl.S(104, 96);
  sl.Set(112, Floored(s * sl.E(88)));
  PlaneFields(sl, 120);
  PlaneFlags(sl, 234);
  sl.I32(240, 168);
  sl.c[244] = 1;
  return ElemRec_At(array, i);
}

PLElemRecord* ElemRec_PrepareRoof(ElemRecArray array, int32_t i, double s) {
  if (!Is(array, i, ElemType_Roof)) return nullptr;
  Conv r(array, i, s);
  r.Head(true, 120);
  r.S(104, 96);
  r.Set(112, Floored(s * std::cos(r.E(112)) * r.E(104)));
  r.Set(120, r.e[216] ? r.E(112) : -r.E(112));
  r.S(128, 184);
  r.S(136, 192);
  r.Set(144, 0.0);
  r.S(152, 200);
  r.S(160, 208);
  r.Set(168, 0.0);
  PlaneFields(r, 176);
  r.I32(292, 88);
  PlaneFlags(r, 296);
  r.I32(304, 220);
  r.c[308] = 1;
  return ElemRec_At(array, i);
}

PLElemRecord* ElemRec_PrepareZone(ElemRecArray array, int32_t i, double s) {
  if (!Is(array, i, ElemType_Zone)) return nullptr;
  Conv z(array, i, s);
  z.I32(32, PlElem_Index);
  z.I32(36, PlElem_UniqueId);
  z.I16(52, PlElem_Story);
  z.I16(54, PlElem_Layer);
  GetLayerName(z.Name(68), GetI16(z.e, PlElem_Layer));
  z.I16(102, 64);
  z.I16(104, 66);
  z.Bool(106, 68);
  z.Bool(107, 69);
  z.Bool(108, 70);
  std::memcpy(z.c + 110, z.e + 72, 16);
  z.c[125] = 0;
  std::memcpy(z.c + 126, z.e + 88, 256);
  z.c[381] = 0;
  std::memcpy(z.c + 382, z.e + 344, 32);
  z.c[413] = 0;
  z.S(416, 376);
  z.S(424, 384);
  z.S(432, 392);
  z.S(440, 400);
  PlLibPartRecord part;
  std::memset(&part, 0, sizeof part);
  part.index = GetI32(z.e, PlElem_ZoneLibPart);
  if (part.index > 0 && HostApi_LibPartGet(&part) == PlErr_None) {
    part.fileName[sizeof part.fileName - 1] = 0;
    CopyText(z.Name(468), part.fileName, 31);
    PutI32(z.c, 500, part.type);
  }
  z.I32(512, 448);
  z.I32(516, 452);
  z.I32(520, 456);
  z.S(528, 464);
  z.S(536, 472);
  z.S(544, 480);
  z.S(552, 488);
  ZoneStampParams(array, i, z);
  z.c[744] = 1;
  return ElemRec_At(array, i);
}

bool ElemRec_ApplyObjectFlags(ElemRecArray array, int32_t i) {
  if (!Is(array, i, ElemType_Object) && !Is(array, i, ElemType_Lamp)) return false;
  uint8_t* c = ElemRec_At(array, i)->conv;
  uint8_t* e = ElemRec_Element(array, i);
  if (!c[212]) return false;
  std::memcpy(e + 120, c + 160, 16);
  std::memcpy(e + 104, c + 176, 16);
  const size_t pens[7] = {64, 68, 66, 70, 72, 74, 76};
  for (size_t k = 0; k < 7; ++k) PutI16(e, pens[k], GetI16(c, 104 + 2 * k));
  e[84] = c[197];
  e[80] = c[198];
  e[81] = c[199];
  e[82] = c[200];
  PutI32(e, 200, GetI32(c, 204));
  PutI32(e, 204, GetI32(c, 208));
  for (size_t k = 0; k < 3; ++k)
    if (GetI16(c, 122 + 2 * k)) e[177 + k] = 1;
  if (c[196] && GetI16(c, 118)) e[83] = 1;
  return true;
}

void ElemRec_StoreMesh(ElemRecArray array, int32_t i, int32_t points, int32_t e176, int32_t e180,
                       double z) {
  if (!Is(array, i, ElemType_Mesh)) return;
  const uint8_t* c = ElemRec_At(array, i)->conv;
  uint8_t* e = ElemRec_Element(array, i);
  PutI32(e, PlElem_Index, GetI32(c, 32));
  PutI32(e, PlElem_UniqueId, GetI32(c, 36));
  PutI16(e, PlElem_Story, GetI16(c, 48));
  PutI16(e, PlElem_Layer, GetI16(c, 50));
  std::memcpy(e + 64, c + 104, 28);
  PutF64(e, 96, GetF64(c, 136));
  std::memcpy(e + 112, c + 88, 16);
  e[127] = 0;
  PutI32(e, 160, GetI32(c, 152));
  PutI32(e, 164, GetI32(c, 156));
  PutI32(e, 168, GetI32(c, 160));
  PutF64(e, 104, z);
  PutI32(e, 160, points);
  PutI32(e, 164, 1);
  PutI32(e, 168, 0);
  PutI32(e, 176, e176);
  PutI32(e, 180, e180);
}
