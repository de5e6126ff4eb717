// A host wall read for the export: its relation record with its outline,
// and the doors and windows of its chains, or the opening heads of a wall
// part's script.
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "convert/walls/wall_item.h"
#include "convert/walls/wall_relations.h"
#include "shapes/shapes.h"

namespace convert {
namespace {

struct RelationArc {
  int32_t first;
  int32_t last;
  double angle;
};
static_assert(sizeof(RelationArc) == 16);

// Every entry of one list; the point and end lists begin with one that
// stands for nothing.
template <class T>
std::vector<T> ListOf(const PlHandle* holder, bool (*get)(const PlHandle*, void*, int32_t, int32_t*), bool skipFirst) {
  std::vector<T> out;
  int32_t count = 0;
  T entry{};
  if (!get(holder, &entry, 0, &count)) return out;
  if (count > 0) out.reserve(size_t(count));
  for (int32_t n = skipFirst ? 1 : 0; n < count; ++n)
    if (get(holder, &entry, n, nullptr)) out.push_back(entry);
  return out;
}

// The host counts points from 1; an index of 0 or less stands before the
// first point and stays below 0, the least one included, where a plain
// subtraction would overflow.
int32_t FromOneBased(int32_t index) { return std::max(index, INT32_MIN + 1) - 1; }

}  // namespace

bool ReadWallRelations(int32_t wallIndex, WallRelations* out) {
  if (!out) return false;
  *out = WallRelations();
  PlHandle holder = 0;
  const bool read = GetWallRelations(wallIndex, &holder);
  if (read) {
    struct Point {
      double x, y;
    };
    const std::vector<Point> points = ListOf<Point>(&holder, WallRelations_GetItem, true);
    out->points.reserve(points.size());
    for (const Point& p : points) out->points.emplace_back(p.x, p.y, 0);
    const std::vector<int32_t> ends = ListOf<int32_t>(&holder, WallRelations_GetItem2, true);
    out->contourEnds.reserve(ends.size());
    for (const int32_t end : ends) out->contourEnds.push_back(FromOneBased(end));
    const std::vector<RelationArc> arcs = ListOf<RelationArc>(&holder, WallRelations_GetItem3, false);
    out->arcs.reserve(arcs.size());
    for (const RelationArc& a : arcs) out->arcs.emplace_back(FromOneBased(a.first), FromOneBased(a.last), a.angle);
    out->atBegin = ListOf<int32_t>(&holder, WallRelations_GetItem4, false);
    out->atEnd = ListOf<int32_t>(&holder, WallRelations_GetItem5, false);
    out->endOnPath = ListOf<int32_t>(&holder, WallRelations_GetItem6, false);
    out->pathOf = ListOf<int32_t>(&holder, WallRelations_GetItem7, false);
  }
  FreeWallRelations(&holder);
  return read;
}

bool CXWallItem::ReadHostOutline(ElemRecArray records, int32_t i, const LocalTran& transform) {
  outline.points.clear();
  outline.arcs.clear();
  if (!outline.TakesPoints()) return false;
  LocalTran inverse = transform;
  WallRelations relations;
  if (ReadWallRelations(ElemRec_GetIndex(records, i), &relations) && !relations.points.empty()) {
    const int32_t last = relations.contourEnds.empty() ? int32_t(relations.points.size()) - 1
                                                       : std::min(relations.contourEnds.front(),
                                                                  int32_t(relations.points.size()) - 1);
    // A first end before the first point leaves no outline.
    if (last >= 0) outline.points.reserve(size_t(last) + 1);
    for (int32_t k = 0; k <= last; ++k) {
      P3Vector local;
      (void)inverse.InverseTransformPoint(relations.points[size_t(k)], &local);
      local.z = 0;
      outline.points.push_back(local);
    }
    for (const PolyArc& a : relations.arcs)
      if (a.first >= 0 && a.last >= 0 && a.first <= last && a.last <= last) outline.arcs.push_back(a);
    return true;
  }
  // A host that keeps no relation record for the wall: its outline is the
  // band its thickness makes along the axis, whose upper face lies at the
  // negated reference offset.
  const double y1 = -params.referenceOffset, y0 = y1 - params.thickness;
  P3Vector b, e;
  if (!inverse.InverseTransformPoint(params.axisBegin, &b) || !inverse.InverseTransformPoint(params.axisEnd, &e))
    return false;
  if (!IsCurved()) {
    const double length = std::hypot(e.x - b.x, e.y - b.y);
    outline.points = {P3Vector(0, y0, 0), P3Vector(length, y0, 0), P3Vector(length, y1, 0), P3Vector(0, y1, 0),
                      P3Vector(0, y0, 0)};
    return true;
  }
  // Curved: the two arcs at the side radii, in the tangent frame at the
  // begin, whose Y points to the centre of a counter-clockwise arc.
  P3Vector centre;
  if (!ArcCenterFromChord(P3Vector(b.x, b.y, 0), P3Vector(e.x, e.y, 0), params.arcAngle, &centre)) return false;
  const double r = std::hypot(b.x - centre.x, b.y - centre.y);
  const double side = params.arcAngle > 0 ? -1.0 : 1.0;
  const auto at = [&](const P3Vector& p, double y) {
    const P3Vector u = P3Vector::Normalized(P3Vector(p.x - centre.x, p.y - centre.y, 0));
    const double radius = r + side * y;
    return P3Vector(centre.x + u.x * radius, centre.y + u.y * radius, 0);
  };
  outline.points = {at(b, y0), at(e, y0), at(e, y1), at(b, y1), at(b, y0)};
  outline.arcs.emplace_back(0, 1, params.arcAngle);
  outline.arcs.emplace_back(2, 3, -params.arcAngle);
  return true;
}

bool CXWallItem::ReadHostOpenings(ElemRecArray records, int32_t i, const shapes::CXBrep* wallBody) {
  const PLElemRecord* r = ElemRec_At(records, i);
  if (!r) return false;
  const struct {
    int32_t type;
    int32_t first;
    std::vector<CXOpening>* list;
  } chains[] = {{ElemType_Door, r->wall.firstDoor, &doors}, {ElemType_Window, r->wall.firstWindow, &windows}};
  for (const auto& chain : chains) {
    int32_t next = chain.first;
    // A chain that comes back on itself ends where it would repeat.
    for (int32_t walked = 0; next > 0 && walked < 100000; ++walked) {
      // Read where it is kept, and let go when it is not read.
      CXOpening& opening = chain.list->emplace_back();
      int32_t after = 0;
      const bool read = opening.ReadFromHostElement(chain.type, next, *this, &after, wallBody);
      if (!read) chain.list->pop_back();
      if (after == next) break;
      next = after;
    }
  }
  return true;
}

bool CXWallItem::ReadPartOpenings(ElemRecArray records, int32_t i) {
  if (ElemRec_GetType(records, i) != ElemType_Object) return false;
  const std::unique_ptr<char[]> script(shapes::GetLibPartScript(records, i, ElemType_Object));
  PartParameters parameters;
  if (!script || !ReadPartParameters(records, i, &parameters)) return false;
  const int32_t ownId = ElemRec_GetUniqueId(records, i);
  int32_t position = 0;
  for (;;) {
    CXOpening opening;
    const int32_t before = position;
    if (!opening.ParseOpeningHead(script.get(), &position, parameters, body.points, ownId, placement.tran)) break;
    (opening.filling.IsDoor() ? doors : windows).push_back(opening);
    if (position <= before) break;
  }
  return true;
}

}  // namespace convert
