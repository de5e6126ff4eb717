// The 3D bodies of elements and the host's 3D component queries. A body is
// vertices, edges (two vertices, two polygons), polygons as runs of signed
// edges (0 between a polygon's contours), a material and a 3 x 4 matrix.
// Bodies are numbered from 1 over all live elements in element order; the
// polygons, edge slots, edges and vertices of a body from 1 within it, for
// the body asked for last.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "addon/hostapi/host_table.h"

namespace planora {

struct BodyEdge {
  int32_t vertex1 = 0, vertex2 = 0, polygon1 = 0, polygon2 = 0;
  bool operator==(const BodyEdge&) const = default;
};
struct BodyPolygon {
  int16_t material = 0;
  std::vector<int32_t> edges; // signed edge numbers, 0 between contours
  bool operator==(const BodyPolygon&) const = default;
};
struct Body {
  std::vector<std::array<double, 3>> vertices;
  std::vector<BodyEdge> edges;
  std::vector<BodyPolygon> polygons;
  int16_t material = 0;
  int32_t flags = 0;
  std::array<double, 12> matrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};

  int32_t EdgeSlotCount() const;
  bool operator==(const Body&) const = default;
};

using PlanPoint = std::array<double, 2>;

// A closed box between two corners.
Body MakeBox(const std::array<double, 3>& low, const std::array<double, 3>& high,
             int16_t material);
// A prism over plan contours (the first is the outline, the others holes)
// from z0 to z1; the outline counter-clockwise, holes clockwise.
Body MakePrism(const std::vector<std::vector<PlanPoint>>& contours, double z0, double z1,
               int16_t material);
// One face that closes no volume: an open sheet at height z.
Body MakeOpenSheet(const std::vector<PlanPoint>& outline, double z, int16_t material);
// Any faces over the vertices (numbered from 1), each its outline and then
// its holes. An edge between the same two vertices is made once whatever
// the faces that use it and in which direction, so faces that meet on one
// edge in threes or fours, or walk it the same way, give a body that is not
// a manifold; the edge then names the last two faces that walked it.
using BodyLoop = std::vector<int32_t>;
using BodyFace = std::vector<BodyLoop>;
Body MakeBodyFromFaces(std::vector<std::array<double, 3>> vertices,
                       const std::vector<BodyFace>& faces, int16_t material);
// Two closed unit cubes, the second at (1, 1, 0), that share the vertical
// edge at x = y = 1: four faces meet on it, two of them walk it upwards and
// two downwards.
Body MakeEdgeSharingCubes(int16_t material);
// An open terrain over a grid of columns x rows heights (row by row, x
// fastest) with that spacing from the origin, each cell two triangles
// facing up.
Body MakeTerrain(int32_t columns, int32_t rows, double spacing, const std::vector<double>& heights,
                 int16_t material);

// Where a body number lies: the owner's type and index and the body's
// position among its bodies.
struct BodyRef {
  int32_t type = 0, index = 0;
  size_t position = 0;
};

// The query state and the failure switches of the 3D model.
class Model3DQueries {
 public:
  // Kind k answers the code (0 switches it off).
  void FailKind(int32_t kind, PlErr code) { failures_[kind] = code; }
  PlErr FailureOf(int32_t kind) const;
  // The body asked for last; its polygons' first slots and the edges of all
  // its slots are copied once here, in slot order in one array, so that slot
  // queries on a body of a million polygons cost the same as on a small one
  // and walk memory in the order they are asked, not polygon by polygon.
  void SetCurrent(const BodyRef& body, const Body& b);
  const BodyRef* Current() const { return hasCurrent_ ? &current_ : nullptr; }
  void Forget() { hasCurrent_ = false; }
  // Slot number of polygon k's first edge (k from 0), and the signed edge of
  // a slot (from 1; false past the last), over the current body; both as the
  // body stood when asked for.
  int32_t FirstSlot(size_t k) const { return k < firstSlots_.size() ? firstSlots_[k] : 0; }
  // The edge slots of the current body, Body::EdgeSlotCount() without a
  // second walk over its polygons.
  int32_t SlotCount() const { return int32_t(slotEdges_.size()); }
  bool SlotEdge(int32_t slot, int32_t* edge) const;

 private:
  std::map<int32_t, PlErr> failures_;
  BodyRef current_;
  bool hasCurrent_ = false;
  std::vector<int32_t> firstSlots_;
  std::vector<int32_t> slotEdges_;
};

} // namespace planora
