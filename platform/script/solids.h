// Solids for the cuts of library-part scripts: a closed body as convex
// planar facets facing out, the difference of two such solids (a binary
// space partition of each clips the other), and the way back into a host
// body, whose faces are the facets of each plane joined again, with their
// holes, and whose edges meet faces on both sides.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/project/model3d.h"
#include "platform/script/space.h"

namespace planora::script {

struct Facet {
  std::vector<Vec3> points;  // convex, counter-clockwise seen from outside
  Vec3 normal{};
  double offset = 0;  // normal . p for the points p of the facet
};
using Solid = std::vector<Facet>;

// A planar face (its outline, then its holes) cut into triangles, each
// turning as the outline does about the normal.
std::vector<std::vector<Vec3>> Triangulate(const std::vector<std::vector<Vec3>>& loops, const Vec3& normal);

// The facets of a body's polygons, in the body's own coordinates.
Solid SolidOfBody(const Body& body);
// A prism over plan loops (an outline and holes, in any turn) of the plane
// z = 0 of `frame`, from `from` to `to` times the direction `along`
// (frame coordinates), closed and facing out.
Solid Prism(const std::vector<std::vector<std::array<double, 2>>>& loops, const Matrix34& frame, const Vec3& along,
            double from, double to);
// The half-space z > 0 of `frame` within `reach` of its origin.
Solid HalfSpace(const Matrix34& frame, double reach);

Solid Subtract(Solid a, Solid b);
double Volume(const Solid& s);
// The box of a solid's points: low corner, high corner; false when empty.
bool Bounds(const Solid& s, Vec3& low, Vec3& high);

// The host body of a solid: points within 0.000001 made one, the facets of
// each plane joined into faces with holes, points on other faces' edges
// put into them and corners on a straight run left out.
Body BodyOfSolid(const Solid& s, int16_t material);

}  // namespace planora::script
