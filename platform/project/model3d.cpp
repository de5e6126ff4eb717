/*
 * Builds bodies as numbered vertices, shared edges and polygons, and answers edge-slot queries on
 * one current body. The box, prism, sheet, cube and terrain makers lay out vertices and vertex
 * loops and hand both to MakeBodyFromFaces, which finds the shared edges. Numbers start at 1, so
 * that 0 can mean none and an edge's sign can carry the direction it is walked in. Model3DQueries
 * copies a body's edges in SetCurrent and SlotEdge reads that copy, so a body changed later needs
 * SetCurrent again.
 */
#include "platform/project/model3d.h"

#include <algorithm>

#include "platform/project/flat_table.h"

namespace planora {

namespace {

using Loop = BodyLoop;
using Face = BodyFace;

// The edges of a body by their two vertices, lower first, in one number.
struct EdgeSlot {
  uint64_t key = 0;
  // 0 marks a free slot, which works because edge numbers start at 1.
  int32_t number = 0;
  bool Used() const { return number != 0; }
};
// The lower vertex sits in the upper 32 bits of the key; the shift brings it down to bit 3, so
// that it also affects the low bits of the hash. Key (1, 3) ends in 3 ^ 8 = 11.
struct EdgeKeyHash {
  size_t operator()(uint64_t k) const { return size_t(k ^ (k >> 29)); }
};

} // namespace

// A face walks an edge forwards (+e) when it goes from the edge's first
// vertex to its second.
Body MakeBodyFromFaces(std::vector<std::array<double, 3>> vertices,
                       const std::vector<BodyFace>& faces, int16_t material) {
  Body body;
  body.vertices = std::move(vertices);
  body.material = material;
  size_t slots = 0;
  for (const Face& face : faces)
    for (const Loop& loop : face) slots += loop.size();
  // Sized once for every edge slot: a body of thousands of edges would
  // otherwise allocate a tree node for each.
  FlatTable<uint64_t, EdgeSlot, EdgeKeyHash> edgeOf(slots);
  for (const Face& face : faces) {
    BodyPolygon polygon;
    polygon.material = material;
    const auto number = int32_t(body.polygons.size() + 1);
    for (size_t l = 0; l < face.size(); ++l) {
      // The separator takes a slot of its own: a face with one hole has one slot more than it has
      // edges.
      if (l > 0) polygon.edges.push_back(0);
      const Loop& loop = face[l];
      for (size_t k = 0; k < loop.size(); ++k) {
        const int32_t a = loop[k], b = loop[(k + 1) % loop.size()];
        const auto [low, high] = std::minmax(a, b);
        int32_t& edge = edgeOf.Insert((uint64_t(uint32_t(low)) << 32) | uint32_t(high)).number;
        // The first face to walk an edge fixes its direction. In MakeBox, face {1, 3, 4, 2} makes
        // edge 4 from 2 to 1; face {1, 2, 6, 5} later walks it from 1 to 2, so it stores -4 and
        // becomes the edge's polygon2.
        if (edge == 0) {
          body.edges.push_back({a, b, 0, 0});
          edge = int32_t(body.edges.size());
        }
        BodyEdge& e = body.edges[size_t(edge - 1)];
        const bool forwards = e.vertex1 == a;
        (forwards ? e.polygon1 : e.polygon2) = number;
        polygon.edges.push_back(forwards ? edge : -edge);
      }
    }
    body.polygons.push_back(std::move(polygon));
  }
  return body;
}

// Contour separators are counted too, as they are in SlotCount().
int32_t Body::EdgeSlotCount() const {
  size_t n = 0;
  for (const BodyPolygon& p : polygons) n += p.edges.size();
  return int32_t(n);
}

// Polygons 1 to 6 are the low z, high z, low y, high y, low x and high x faces. Vertex 6, for
// example, comes from k = 5 (binary 101): high x, low y, high z.
Body MakeBox(const std::array<double, 3>& low, const std::array<double, 3>& high,
             int16_t material) {
  std::vector<std::array<double, 3>> v;
  for (int k = 0; k < 8; ++k)
    v.push_back({(k & 1) ? high[0] : low[0], (k & 2) ? high[1] : low[1],
                 (k & 4) ? high[2] : low[2]});
  // Vertex k + 1 has bit 0 for x, bit 1 for y, bit 2 for z; every face runs
  // counter-clockwise seen from outside.
  const std::vector<Face> faces = {
      {{1, 3, 4, 2}}, {{5, 6, 8, 7}}, {{1, 2, 6, 5}},
      {{3, 7, 8, 4}}, {{1, 5, 7, 3}}, {{2, 4, 8, 6}},
  };
  return MakeBodyFromFaces(std::move(v), faces, material);
}

// Each contour adds its bottom points, then its top points: a lone triangle has 1, 2, 3 below and
// 4, 5, 6 above, with sides {1, 2, 5, 4}, {2, 3, 6, 5} and {3, 1, 4, 6}. Polygon 1 is the bottom,
// 2 the top, and the sides follow contour by contour.
Body MakePrism(const std::vector<std::vector<PlanPoint>>& contours, double z0, double z1,
               int16_t material) {
  std::vector<std::array<double, 3>> v;
  std::vector<Loop> bottoms, tops;
  for (const auto& contour : contours) {
    Loop bottom, top;
    for (const PlanPoint& p : contour) {
      v.push_back({p[0], p[1], z0});
      bottom.push_back(int32_t(v.size()));
    }
    for (const PlanPoint& p : contour) {
      v.push_back({p[0], p[1], z1});
      top.push_back(int32_t(v.size()));
    }
    bottoms.push_back(bottom);
    tops.push_back(top);
  }
  std::vector<Face> faces;
  Face bottomFace, topFace;
  for (size_t c = 0; c < bottoms.size(); ++c) {
    // The bottom faces down, so its loops run backwards. The sides walk the same edges the other
    // way, which fills both polygons of each edge.
    Loop reversed(bottoms[c].rbegin(), bottoms[c].rend());
    bottomFace.push_back(reversed);
    topFace.push_back(tops[c]);
  }
  faces.push_back(bottomFace);
  faces.push_back(topFace);
  for (size_t c = 0; c < bottoms.size(); ++c) {
    const size_t n = bottoms[c].size();
    for (size_t k = 0; k < n; ++k) {
      const size_t m = (k + 1) % n;
      faces.push_back({{bottoms[c][k], bottoms[c][m], tops[c][m], tops[c][k]}});
    }
  }
  return MakeBodyFromFaces(std::move(v), faces, material);
}

Body MakeOpenSheet(const std::vector<PlanPoint>& outline, double z, int16_t material) {
  std::vector<std::array<double, 3>> v;
  Loop loop;
  for (const PlanPoint& p : outline) {
    v.push_back({p[0], p[1], z});
    loop.push_back(int32_t(v.size()));
  }
  // With three or more points, each edge is walked once, by this face, so its polygon2 stays 0.
  Body body = MakeBodyFromFaces(std::move(v), {{loop}}, material);
  body.flags = 1;
  return body;
}

void Model3DQueries::SetCurrent(const BodyRef& body, const Body& b) {
  current_ = body;
  hasCurrent_ = true;
  // One entry more than there are polygons: with 4 and 3 slots the entries are 1, 5, 8, so the
  // difference of two neighbours is a polygon's slot count, the last one's included.
  firstSlots_.assign(b.polygons.size() + 1, 1);
  slotEdges_.clear();
  for (size_t k = 0; k < b.polygons.size(); ++k) {
    const std::vector<int32_t>& edges = b.polygons[k].edges;
    firstSlots_[k + 1] = firstSlots_[k] + int32_t(edges.size());
    slotEdges_.insert(slotEdges_.end(), edges.begin(), edges.end());
  }
}

// A 0 answered with true is a contour separator, not a failure. On false the target is left as it
// was.
bool Model3DQueries::SlotEdge(int32_t slot, int32_t* edge) const {
  if (slot < 1 || size_t(slot) > slotEdges_.size()) return false;
  *edge = slotEdges_[size_t(slot) - 1];
  return true;
}

PlErr Model3DQueries::FailureOf(int32_t kind) const {
  const auto it = failures_.find(kind);
  return it == failures_.end() ? PlErr_None : it->second;
}

} // namespace planora

namespace planora {

namespace {

// The six faces of the box over vertices first + 0 ... first + 7, numbered
// as MakeBox numbers them.
void AddBoxFaces(int32_t first, std::vector<BodyFace>& faces) {
  // For first = 9 the loop {1, 3, 4, 2} becomes {9, 11, 12, 10}.
  const int32_t f = first - 1;
  const int32_t loops[6][4] = {{1, 3, 4, 2}, {5, 6, 8, 7}, {1, 2, 6, 5},
                               {3, 7, 8, 4}, {1, 5, 7, 3}, {2, 4, 8, 6}};
  for (const auto& l : loops) faces.push_back({{l[0] + f, l[1] + f, l[2] + f, l[3] + f}});
}

void AddBoxVertices(const std::array<double, 3>& low, const std::array<double, 3>& high,
                    std::vector<std::array<double, 3>>& v) {
  for (int k = 0; k < 8; ++k)
    v.push_back({(k & 1) ? high[0] : low[0], (k & 2) ? high[1] : low[1],
                 (k & 4) ? high[2] : low[2]});
}

} // namespace

Body MakeEdgeSharingCubes(int16_t material) {
  std::vector<std::array<double, 3>> v;
  std::vector<BodyFace> faces;
  AddBoxVertices({0, 0, 0}, {1, 1, 1}, v);
  AddBoxFaces(1, faces);
  AddBoxVertices({1, 1, 0}, {2, 2, 1}, v);
  // The second cube's corners (1, 1, 0) and (1, 1, 1) are the first cube's
  // vertices 4 and 8, so that both cubes use one edge between them.
  std::vector<BodyFace> second;
  // Vertices 9 and 13 stay in the list though no face names them, so the other numbers need no
  // shift. The shared edge, made from 8 to 4 by polygon 4, ends up naming polygons 9 and 11.
  AddBoxFaces(9, second);
  for (BodyFace& face : second)
    for (BodyLoop& loop : face)
      for (int32_t& n : loop) n = n == 9 ? 4 : n == 13 ? 8 : n;
  faces.insert(faces.end(), second.begin(), second.end());
  return MakeBodyFromFaces(std::move(v), faces, material);
}

Body MakeTerrain(int32_t columns, int32_t rows, double spacing, const std::vector<double>& heights,
                 int16_t material) {
  std::vector<std::array<double, 3>> v;
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c) {
      // Grid points beyond the given heights lie at 0.
      const size_t k = size_t(r) * size_t(columns) + size_t(c);
      v.push_back({c * spacing, r * spacing, k < heights.size() ? heights[k] : 0.0});
    }
  std::vector<BodyFace> faces;
  for (int32_t r = 0; r + 1 < rows; ++r)
    for (int32_t c = 0; c + 1 < columns; ++c) {
      // With 3 columns, the cell at r = 0, c = 1 has a = 2, b = 3, d = 5, e = 6 and gives {2, 3,
      // 6} and {2, 6, 5}, which share the diagonal 2-6. Fewer than two rows or columns give no
      // faces.
      const int32_t a = r * columns + c + 1, b = a + 1, d = a + columns, e = d + 1;
      faces.push_back({{a, b, e}});
      faces.push_back({{a, e, d}});
    }
  Body body = MakeBodyFromFaces(std::move(v), faces, material);
  body.flags = 1;
  return body;
}

} // namespace planora
