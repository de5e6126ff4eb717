// Library parts of boundary representations as the host draws them: random
// solids (prisms of star-shaped outlines, sheared, some with a hole through
// them, some of two shells) written into a part, an object of that part
// placed and sized as the import does, and the bodies the host evaluates
// from the part's 3D script compared with the solid: the same points, as
// many faces, the same volume, every edge between two faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "shapes/tests/lib_part_fixture.h"
#include "shapes/tests/placed_bodies.h"

namespace shapes {
namespace {

constexpr double kPi = 3.14159265358979323846;

using test::Placed;
using test::Point3;
using test::VolumeOf;

struct Solid {
  CXBrepModel brep;
  int32_t faces = 0, shells = 0;
  double volume = 0;
};

// A star-shaped outline about the origin, counter-clockwise: n corners at
// jittered angles, at radii between low and high.
std::vector<std::array<double, 2>> Star(std::mt19937& rng, int n, double low, double high) {
  std::uniform_real_distribution<double> jitter(-0.25, 0.25), radius(low, high);
  std::vector<std::array<double, 2>> out;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * kPi * (k + jitter(rng)) / n, r = radius(rng);
    out.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return out;
}

double Area(const std::vector<std::array<double, 2>>& p) {
  double a = 0;
  for (size_t k = 0; k < p.size(); ++k) {
    const auto& u = p[k];
    const auto& v = p[(k + 1) % p.size()];
    a += u[0] * v[1] - v[0] * u[1];
  }
  return a / 2;
}

// One shell: the outline (with the hole when given) at z0, its copy moved by
// (sx, sy, height) on top, and the sides between them, faces outward.
void AddPrism(Solid& s, const std::vector<std::array<double, 2>>& outer, const std::vector<std::array<double, 2>>& hole,
              const Point3& at, double sx, double sy, double height) {
  std::vector<int32_t>& f = s.brep.faces;
  const auto add = [&](const std::array<double, 2>& q, bool top) {
    s.brep.points.emplace_back(at[0] + q[0] + (top ? sx : 0), at[1] + q[1] + (top ? sy : 0), at[2] + (top ? height : 0));
    return int32_t(s.brep.points.size() - 1);
  };
  const auto ring = [&](const std::vector<std::array<double, 2>>& loop, bool top) {
    std::vector<int32_t> ids;
    for (const auto& q : loop) ids.push_back(add(q, top));
    return ids;
  };
  const std::vector<int32_t> ob = ring(outer, false), ot = ring(outer, true);
  const std::vector<int32_t> hb = ring(hole, false), ht = ring(hole, true);
  const size_t n = outer.size(), m = hole.size();
  // The bottom faces down: its outline turns clockwise seen from above.
  for (size_t k = n; k-- > 0;) f.push_back(ob[k]);
  if (m) {
    f.push_back(kHoleSeparator);
    for (size_t k = 0; k < m; ++k) f.push_back(hb[k]);
  }
  f.push_back(kFaceEnd);
  for (size_t k = 0; k < n; ++k) f.push_back(ot[k]);
  if (m) {
    f.push_back(kHoleSeparator);
    for (size_t k = m; k-- > 0;) f.push_back(ht[k]);
  }
  f.push_back(kFaceEnd);
  for (size_t k = 0; k < n; ++k) f.insert(f.end(), {ob[k], ob[(k + 1) % n], ot[(k + 1) % n], ot[k], kFaceEnd});
  for (size_t k = 0; k < m; ++k) f.insert(f.end(), {hb[(k + 1) % m], hb[k], ht[k], ht[(k + 1) % m], kFaceEnd});
  f.push_back(kShellEnd);
  s.faces += int32_t(2 + n + m);
  ++s.shells;
  s.volume += (Area(outer) - (m ? Area(hole) : 0)) * height;
}

Solid RandomSolid(std::mt19937& rng, int shape) {
  std::uniform_real_distribution<double> unit(0, 1);
  std::uniform_int_distribution<int> corners(5, 9), holeCorners(3, 6);
  Solid s;
  const int shells = shape % 3 == 2 ? 2 : 1;
  for (int k = 0; k < shells; ++k) {
    const auto outer = Star(rng, corners(rng), 1.0, 1.6);
    // Corners at least 1.0 out, no two more than 108 degrees apart: the
    // outline holds the disc of radius 0.58, and the hole stays inside it.
    const auto hole = shape % 2 == 1 ? Star(rng, holeCorners(rng), 0.2, 0.45) : std::vector<std::array<double, 2>>{};
    const Point3 at{k * 4.0 + unit(rng), unit(rng) - 0.5, unit(rng) * 2 - 1};
    AddPrism(s, outer, hole, at, unit(rng) * 0.6 - 0.3, unit(rng) * 0.6 - 0.3, 0.5 + unit(rng) * 2);
  }
  return s;
}

class EvaluatedBrepPartTest : public LibPartTest {};

TEST_F(EvaluatedBrepPartTest, AnObjectOfAGeneratedPartHasTheBodiesOfItsSource) {
  std::mt19937 rng(20260217);
  std::uniform_real_distribution<double> unit(0, 1);
  for (int shape = 0; shape < 12; ++shape) {
    SCOPED_TRACE("solid " + std::to_string(shape));
    const Solid solid = RandomSolid(rng, shape);
    convert::CXLibNameCollection::Instance().Clear();
    Fresh(ElemType_Object);
    P3Vector size;
    const std::string code = "EV" + std::to_string(shape);
    ASSERT_TRUE(WriteBrepLibraryPartScripts(solid.brep, records, 0, kLibPartObject, "IFCBUILDINGELEMENTPROXY",
                                            code.c_str(), nullptr, nullptr, &size, nullptr, nullptr));
    // Placed as the import places it: turned, moved, at its size.
    const double angle = 2 * kPi * unit(rng);
    const P3Vector origin(10 * unit(rng), 10 * unit(rng), unit(rng));
    ASSERT_TRUE(ElemRec_PlaceObject(records, 0, ElemRec_GetLibIndex(records, 0), origin,
                                    P3Vector(std::cos(angle), std::sin(angle), 0)));
    for (const auto& [name, value] : {std::pair{"A", size.x}, {"B", size.y}, {"ZZYZX", size.z}})
      EXPECT_TRUE(ElemRec_SetParam(records, 0, name, 1, &value)) << name;
    ASSERT_EQ(ElemRec_Create(records, 0), PlErr_None);
    const int32_t index = ElemRec_GetIndex(records, 0);

    planora::Project& p = model();
    const auto [first, last] = p.BodyRange(ElemType_Object, index);
    ASSERT_GE(first, 1);
    ASSERT_EQ(last - first + 1, solid.shells);
    EXPECT_TRUE(p.scriptNotes.lines.empty()) << p.scriptNotes.lines.front();
    double volume = 0;
    size_t faces = 0;
    std::vector<Point3> drawn;
    for (int32_t n = first; n <= last; ++n) {
      planora::BodyRef ref;
      ASSERT_TRUE(p.FindBody(n, ref));
      const planora::Body& b = *p.BodyOf(ref);
      volume += VolumeOf(b);
      faces += b.polygons.size();
      for (const planora::BodyEdge& e : b.edges) {
        EXPECT_GT(e.polygon1, 0);
        EXPECT_GT(e.polygon2, 0);
      }
      for (const auto& v : b.vertices) drawn.push_back(Placed(b, v));
    }
    EXPECT_NEAR(volume, solid.volume, 1e-9 * solid.volume);
    EXPECT_EQ(faces, size_t(solid.faces));
    // The source's points, turned and moved, are the drawn ones.
    const double c = std::cos(angle), s = std::sin(angle);
    ASSERT_EQ(drawn.size(), solid.brep.points.size());
    for (const P3Vector& q : solid.brep.points) {
      const Point3 w{origin.x + c * q.x - s * q.y, origin.y + s * q.x + c * q.y, origin.z + q.z};
      EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [&](const Point3& d) {
        return std::hypot(d[0] - w[0], d[1] - w[1], d[2] - w[2]) < 1e-9;
      })) << "no drawn point at " << w[0] << ", " << w[1] << ", " << w[2];
    }
  }
}

}  // namespace
}  // namespace shapes
