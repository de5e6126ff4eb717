#include "addon/elements/elem_write_back.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "addon/elements/api_element.h"
#include "addon/elements/host_lookups.h"
#include "geometry/geometry.h"
#include "addon/elements/record_fields.h"

using namespace hostapi;
namespace pg = plan_geometry;

namespace {

constexpr double kEps = 0.00001;

struct Back {
  uint8_t* c;
  uint8_t* e;
  double level = 0.0;

  Back(ElemRecArray a, int32_t i) : c(ElemRec_At(a, i)->conv), e(ElemRec_Element(a, i)) {
    int16_t story = 0;
    GetCurrentStory(&story, &level);
    PutI16(e, PlElem_Story, story);
  }
  double C(size_t pos) const { return GetF64(c, pos); }
  void D(size_t at, size_t pos) { PutF64(e, at, C(pos)); }
  void I32(size_t at, size_t pos) { PutI32(e, at, GetI32(c, pos)); }
};

bool Is(ElemRecArray a, int32_t i, int32_t type) { return a && ElemRec_GetType(a, i) == type; }

// E+160 to E+216 as doors and windows share them.
void OpeningBack(Back& b) {
  std::memcpy(b.e + 160, b.c + 40, 16);
  b.D(88, 56);
  b.D(104, 64);
  b.D(96, 88);
  b.e[85] = b.c[112];
  b.D(112, 120);
  b.D(120, 128);
  b.D(128, 136);
  b.D(136, 144);
  b.D(144, 152);
  PutF64(b.e, 216, b.C(72) + 0.5 * b.C(56));
}

// Polygon point n of the memo, with the given z.
bool MemoPoint(ElemRecArray a, int32_t i, int32_t n, double z, P3Vector& out) {
  const PlHandle coords = *ElemRec_MemoCoords(a, i);
  if (!coords || HandleSize(coords) < (n + 1) * 16) return false;
  const auto* p = static_cast<const uint8_t*>(HandleAddress(coords)) + 16 * n;
  out = P3Vector(GetF64(p, 0), GetF64(p, 8), z);
  return true;
}

bool Parallel(const P3Vector& a, const P3Vector& b) { return pg::Length(pg::Cross(a, b)) <= kEps; }

} // namespace

bool ElemRec_StoreWall(ElemRecArray array, int32_t i) {
  // Wall fields written into another element would corrupt it.
  if (!Is(array, i, ElemType_Wall)) return false;
  Back b(array, i);
  b.D(208, 136);
  b.D(216, 144);
  b.D(224, 152);
  b.D(232, 160);
  b.D(280, 200);
  b.D(96, 120);
  PutF64(b.e, 104, b.C(112) - b.level);
  b.D(112, 128);
  b.D(120, 208);
  const int32_t code = GetI32(b.c, 104);
  PutI32(b.e, 88, code == 4 ? 1 : (code == 5 ? 2 : 0));
  PutI32(b.e, 92, 0);
  PutF64(b.e, 128, -b.C(176));
  PutF64(b.e, 136, -b.C(176));
  const int16_t material = GetI16(b.c, 274);
  if (material != 0) {
    PutI16(b.e, 74, material);
    b.D(128, 168);
    b.D(136, 216);
    PutI32(b.e, 92, GetI32(b.c, 108) ? 2 : 0);
  }
  return true;
}

bool ElemRec_StoreDoor(ElemRecArray array, int32_t i) {
  if (!Is(array, i, ElemType_Door)) return false;
  Back b(array, i);
  OpeningBack(b);
  b.D(152, 208);
  b.e[244] = b.c[160] != b.c[161] ? 1 : 0;
  b.e[245] = b.c[161] == 0 ? 1 : 0;
  b.e[246] = b.c[162];
  b.e[247] = b.c[224];
  b.I32(248, 228);
  b.I32(252, 232);
  return true;
}

bool ElemRec_StoreWindow(ElemRecArray array, int32_t i) {
  if (!Is(array, i, ElemType_Window)) return false;
  Back b(array, i);
  OpeningBack(b);
  b.D(152, 224);
  b.e[244] = b.c[178];
  b.e[245] = b.c[176] == 0 ? 1 : 0;
  b.e[246] = b.c[177];
  b.e[247] = b.c[240];
  b.I32(248, 244);
  b.I32(252, 248);
  return true;
}

bool ElemRec_StoreBeam(ElemRecArray array, int32_t i) {
  if (!Is(array, i, ElemType_Beam)) return false;
  Back b(array, i);
  b.D(160, 240);
  b.D(216, 248);
  b.D(224, 256);
  b.D(232, 264);
  b.D(240, 272);
  b.D(136, 216);
  b.D(144, 224);
  b.D(152, 232);
  return true;
}

bool ElemRec_StoreColumn(ElemRecArray array, int32_t i) {
  if (!Is(array, i, ElemType_Column)) return false;
  Back b(array, i);
  b.D(128, 136);
  b.D(184, 144);
  b.D(192, 152);
  b.D(120, 128);
  b.I32(200, 160);
  b.I32(204, 164);
  b.e[85] = b.c[104];
  b.D(104, 120);
  b.D(96, 112);
  PutF64(b.e, 112, 0.0);
  return true;
}

bool ElemRec_StoreZone(ElemRecArray array, int32_t i) {
  if (!Is(array, i, ElemType_Zone)) return false;
  Back b(array, i);
  b.D(376, 416);
  b.D(384, 424);
  b.D(464, 528);
  b.D(472, 536);
  b.e[69] = 1;
  return true;
}

bool ElemRec_StoreSlab(ElemRecArray array, int32_t i) {
  if (!Is(array, i, ElemType_Slab)) return false;
  Back b(array, i);
  b.D(96, 104);
  PutF64(b.e, 88, b.C(112) < kEps ? kEps : b.C(112));
  return true;
}

bool ElemRec_StoreRoof(ElemRecArray array, int32_t i) {
  if (!Is(array, i, ElemType_Roof)) return false;
  Back b(array, i);
  b.D(96, 104);
  PutF64(b.e, 104, b.C(112) < kEps ? kEps : b.C(112));
  b.D(112, 120);
  b.D(184, 128);
  b.D(192, 136);
  b.D(200, 152);
  b.D(208, 160);
  b.e[216] = 1;
  const int32_t kind = GetI32(b.c, 292);
  if (kind >= 0 && kind <= 3) PutI32(b.e, 88, kind == 0 ? 0 : (kind == 1 ? 1 : 3));
  PutI16(b.e, 68, 0);
  return true;
}

bool ElemRec_SetPolygonCounts(ElemRecArray array, int32_t i, int32_t points, int32_t contours,
                              int32_t arcs) {
  size_t at = 0;
  switch (array ? ElemRec_GetType(array, i) : 0) {
    case ElemType_Slab: at = 152; break;
    case ElemType_Roof: at = 168; break;
    case ElemType_Zone: at = 448; break;
    default: return false;
  }
  uint8_t* e = ElemRec_Element(array, i);
  PutI32(e, at, points);
  PutI32(e, at + 4, contours);
  PutI32(e, at + 8, arcs);
  return true;
}

bool ElemRec_PlaceObject(ElemRecArray array, int32_t i, int32_t libIndex, const P3Vector& point,
                         const P3Vector& direction) {
  if (!Is(array, i, ElemType_Object)) return false;
  Back b(array, i);
  PutI32(b.e, PlElem_LibPart, libIndex);
  PutF64(b.e, 96, point.z - b.level);
  PutF64(b.e, 216, point.x);
  PutF64(b.e, 224, point.y);
  PutF64(b.e, 88, pg::Atan2Guarded(direction.y, direction.x));
  return true;
}

bool ElemRec_IsMirroredDoor(ElemRecArray array, int32_t i) {
  return Is(array, i, ElemType_Door) && ElemRec_Element(array, i)[244] != 0;
}

bool ElemRec_IsMirroredObject(ElemRecArray array, int32_t i) {
  return Is(array, i, ElemType_Object) && ElemRec_Element(array, i)[83] != 0;
}

bool ElemRec_PlaceProfileObject(ElemRecArray array, int32_t i, ExtrusionFrame* f) {
  if (!array || !f) return false;
  const uint8_t* e = ElemRec_Element(array, i);
  const auto d = [&](size_t at) { return GetF64(e, at); };
  switch (ElemRec_GetType(array, i)) {
    case ElemType_Column: {
      f->origin = P3Vector(d(184), d(192), d(128));
      f->secondPoint = pg::Add(f->origin, P3Vector(std::cos(d(200)), std::sin(d(200)), 0));
      f->depth = d(120);
      f->direction = pg::kZAxis;
      f->reference = pg::kXAxis;
      f->value = 0.0;
      f->material = GetI16(e, 66);
      return true;
    }
    case ElemType_Beam:
      f->origin = P3Vector(d(216), d(224), d(160));
      f->secondPoint = P3Vector(d(232), d(240), d(160));
      f->depth = pg::Length(pg::Subtract(f->secondPoint, f->origin));
      f->direction = pg::kYAxis;
      f->reference = pg::kZAxis;
      f->value = -d(136);
      f->material = GetI16(e, 78);
      return true;
    case ElemType_Object: f->material = GetI16(e, 70); return true;
    case ElemType_Slab: {
      if (!ElemRec_GetSlabPolyCounts(array, i, nullptr, nullptr, nullptr)) return false;
      const double z = d(96) - d(88);
      if (!MemoPoint(array, i, 1, z, f->origin) || !MemoPoint(array, i, 2, z, f->secondPoint)) return false;
      f->depth = d(88);
      f->direction = pg::kZAxis;
      f->reference = pg::kXAxis;
      f->value = 0.0;
      f->material = GetI16(e, 68);
      return true;
    }
    case ElemType_Roof: {
      P3Vector p1(d(184), d(192), d(96)), p2(d(200), d(208), d(96));
      if (!e[216]) std::swap(p1, p2);
      f->origin = p1;
      f->secondPoint = p2;
      const double s = d(112);
      f->direction = P3Vector(0, -std::sin(s), std::cos(s));
      f->reference = pg::kXAxis;
      f->depth = std::cos(s) * d(104);
      f->value = 0.0;
      f->material = GetI16(e, 68);
      return true;
    }
    case ElemType_Zone: {
      if (!ElemRec_GetZonePolyCounts(array, i, nullptr, nullptr, nullptr)) return false;
      if (!MemoPoint(array, i, 1, d(376), f->origin) || !MemoPoint(array, i, 2, d(376), f->secondPoint))
        return false;
      f->depth = d(384);
      f->direction = pg::kZAxis;
      f->reference = pg::kXAxis;
      f->value = 0.0;
      return true;
    }
    default: return false;
  }
}

namespace {

// The walk of a kind-3 roof contour: the edge planes' normals crossed pair
// by pair must all give one direction.
bool ContourDirection(ElemRecArray array, int32_t i, int32_t contour, const P3Vector& e,
                      const P3Vector& h, P3Vector* direction) {
  const uint8_t* el = ElemRec_Element(array, i);
  const PlHandle coordsH = *ElemRec_MemoCoords(array, i);
  const PlHandle endsH = ElemRec_MemoEnds(array, i);
  const PlHandle arcsH = *ElemRec_MemoArcs(array, i);
  const PlHandle edgesH = *ElemRec_MemoList16(array, i);
  if (!coordsH || !endsH || HandleSize(endsH) < (contour + 2) * 4) return false;
  const auto* ends = static_cast<const uint8_t*>(HandleAddress(endsH));
  const int32_t first = GetI32(ends, size_t(contour) * 4) + 1;
  const int32_t last = GetI32(ends, size_t(contour + 1) * 4);
  const int32_t pointCount = HandleSize(coordsH) / 16;
  if (last - first + 1 <= 3 || first < 1 || last >= pointCount) return false;
  const auto* pts = static_cast<const uint8_t*>(HandleAddress(coordsH));
  const auto xy = [&](int32_t k) { return P3Vector(GetF64(pts, size_t(k) * 16), GetF64(pts, size_t(k) * 16 + 8), 0); };

  const P3Vector p0 = xy(first);
  double z = 0.0;
  for (int32_t k = first; k < last; ++k) z += pg::Cross(pg::Subtract(xy(k), p0), pg::Subtract(xy(k + 1), p0)).z;
  bool counterClockwise = z >= kEps;
  if (contour > 0) counterClockwise = !counterClockwise;

  const double planXY = std::sqrt(e.x * e.x + e.y * e.y);
  const double slope = e.z / planXY;
  const P3Vector r = pg::Normalized(P3Vector(e.x, e.y, 0));
  const double bx = GetF64(el, 184), by = GetF64(el, 192), l0 = GetF64(el, 96);
  const auto at = [&](int32_t k) {
    P3Vector p = xy(k);
    p.z = ((p.x - bx) * r.x + (p.y - by) * r.y) * slope + l0;
    return p;
  };
  const int32_t edgeCount = edgesH ? HandleSize(edgesH) / 16 : 0;
  const int32_t arcCount = arcsH ? HandleSize(arcsH) / 16 : 0;
  const auto* edges = static_cast<const uint8_t*>(HandleAddress(edgesH));
  const auto* arcs = static_cast<const uint8_t*>(HandleAddress(arcsH));
  P3Vector answer(0, 0, 0), previous;
  int32_t edgeNumber = 0;
  for (int32_t k = first; k < last; ++k) {
    const P3Vector o3 = pg::Subtract(at(k + 1), at(k));
    if (pg::Length(o3) < kEps) return false;
    const P3Vector o = pg::Normalized(o3);
    const int32_t kind = k < edgeCount ? GetI32(edges + size_t(k) * 16, 4) : 0;
    const double angle = k < edgeCount ? GetF64(edges + size_t(k) * 16, 8) : 0.0;
    bool isArc = false;
    for (int32_t a = 0; a < arcCount && !isArc; ++a) isArc = GetI32(arcs + size_t(a) * 16, 0) == k;
    P3Vector n;
    if (isArc) {
      if (kind == 0) n = pg::kZAxis;
      else if (kind == 1 || (kind == 3 && std::fabs(angle - std::numbers::pi / 2) <= kEps)) n = h;
      else return false;
      if (pg::Length(answer) > kEps) {
        if (!Parallel(answer, n)) return false;
        answer = n;
      }
    } else if (kind == 1) {
      n = pg::Cross(o, h);
    } else if (kind == 0) {
      n = pg::Cross(o, pg::kZAxis);
    } else if (kind == 2) {
      n = pg::kZAxis;
    } else {
      const P3Vector w = counterClockwise ? pg::Cross(h, o) : pg::Cross(o, h);
      n = pg::Subtract(pg::Scale(h, -std::cos(angle)), pg::Scale(w, std::sin(angle)));
    }
    n = pg::Normalized(n);
    if (++edgeNumber >= 2) {
      const P3Vector m = pg::Cross(previous, n);
      const double length = pg::Length(answer);
      const bool unset = edgeNumber == 2 ? length <= kEps : length < kEps;
      if (unset) {
        answer = m;
        if (pg::Length(answer) > kEps) answer = pg::Normalized(answer);
      } else if (!Parallel(answer, m)) {
        return false;
      }
    }
    previous = n;
  }
  if (pg::Length(answer) <= kEps) return false;
  *direction = answer;
  return true;
}

} // namespace

bool ElemRec_GetRoofEdgeGeometry(ElemRecArray array, int32_t i, int32_t contour,
                                 P3Vector* direction) {
  int32_t contours = 0;
  if (!direction || !ElemRec_GetRoofPolyCounts(array, i, nullptr, &contours, nullptr)) return false;
  if (contour < 0 || contour >= contours) return false;
  const uint8_t* e = ElemRec_Element(array, i);
  const int32_t kind = GetI32(e, 88);
  if (kind == 0) {
    *direction = pg::kZAxis;
    return true;
  }
  const P3Vector p1(GetF64(e, 184), GetF64(e, 192), GetF64(e, 96));
  const P3Vector p2(GetF64(e, 200), GetF64(e, 208), GetF64(e, 96));
  P3Vector p = pg::Subtract(p2, p1);
  if (pg::Length(p) <= kEps) return false;
  p = pg::Normalized(p);
  P3Vector up = pg::Cross(pg::kZAxis, p);
  if (pg::Length(up) <= kEps) return false;
  up = pg::Normalized(up);
  double a = e[216] ? GetF64(e, 112) : std::numbers::pi - GetF64(e, 112);
  if (a > std::numbers::pi) a -= std::numbers::pi;
  up = pg::Add(pg::Scale(pg::kZAxis, std::sin(a)), pg::Scale(up, std::cos(a)));
  P3Vector h = pg::Cross(p, up);
  if (h.z < kEps) {
    h = pg::Scale(h, -1.0);
    p = pg::Cross(up, h);
  }
  if (kind == 1) {
    *direction = h;
    return true;
  }
  return ContourDirection(array, i, contour, up, h, direction);
}

bool CollectConnectedElems(CXPagedArray<RelatedElement>& list, ElemRecArray array, int32_t i) {
  if (!array || ElemRec_GetType(array, i) != ElemType_Zone) return true;
  ZoneRelationReader relations(array, i);
  for (int32_t type : {ElemType_Wall, ElemType_Door, ElemType_Window, ElemType_Slab, ElemType_Roof,
                       ElemType_Column, ElemType_Beam}) {
    int32_t count = 0, index = 0;
    for (int32_t n = 0;; ++n) {
      bool found = false;
      switch (type) {
        case ElemType_Door: found = relations.GetDoor(n, &count, &index); break;
        case ElemType_Window: found = relations.GetWindow(n, &count, &index); break;
        case ElemType_Column: found = relations.GetColumn(n, &count, &index); break;
        case ElemType_Beam: found = relations.GetBeam(n, &count, &index, nullptr, nullptr); break;
        default: break;
      }
      if (!found) break;
      if (index > 0) list.Append(RelatedElement{type, index, 0});
    }
  }
  return true;
}
