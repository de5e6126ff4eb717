// Slabs recognised in boundary representations: boxes in either face order,
// tilted tops and pyramids refused, a face with a hole, and the outline
// placement at the lowest horizontal edge with the side angles; random
// prisms proven against Eigen's plane distances.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "geometry/slab_recognition.h"

namespace {

using Points = std::vector<P3Vector>;
using List = std::vector<int32_t>;

// A prism over a counter-clockwise outline from z0 to z1 (the top lifted by
// tilt along x): bottom face first unless topFirst, then the sides, one
// shell.
void Prism(const Points& outline, double z0, double z1, double tilt, bool topFirst, Points* points, List* faces) {
  const int32_t n = static_cast<int32_t>(outline.size());
  points->clear();
  faces->clear();
  for (const P3Vector& p : outline) points->push_back({p.x, p.y, z0});
  for (const P3Vector& p : outline) points->push_back({p.x, p.y, z1 + tilt * p.x});
  List bottom, top;
  for (int32_t i = n - 1; i >= 0; --i) bottom.push_back(i);
  for (int32_t i = 0; i < n; ++i) top.push_back(n + i);
  const List& first = topFirst ? top : bottom;
  const List& second = topFirst ? bottom : top;
  faces->insert(faces->end(), first.begin(), first.end());
  faces->push_back(-2);
  faces->insert(faces->end(), second.begin(), second.end());
  faces->push_back(-2);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t j = (i + 1) % n;
    faces->insert(faces->end(), {i, j, n + j, n + i, -2});
  }
  faces->push_back(-3);
}

const Points kRectangle = {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}};

TEST(SlabRecognition, BoxesInEitherOrderTiltsAndPyramids) {
  struct Case {
    const char* name;
    double tilt;
    bool topFirst, found;
  };
  const Case cases[] = {
      {"bottom first", 0, false, true},
      {"top first", 0, true, true},
      {"top tilted by two degrees", std::tan(2 * kRadiansPerDegree), false, false},
  };
  for (const Case& c : cases) {
    Points points;
    List faces;
    Prism(kRectangle, 0, 0.3, c.tilt, c.topFirst, &points, &faces);
    int32_t bottom = -1, top = -1;
    double thickness = 0;
    EXPECT_EQ(FindSlabFaces(points, faces, &bottom, &top, &thickness), c.found) << c.name;
    if (!c.found) continue;
    EXPECT_EQ(bottom, c.topFirst ? 5 : 0) << c.name;
    EXPECT_EQ(top, c.topFirst ? 0 : 5) << c.name;
    EXPECT_NEAR(thickness, 0.3, 1e-12) << c.name;
  }
  // A pyramid: no face opposite another.
  const Points apex = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 1, 1}};
  const List pyramid = {3, 2, 1, 0, -2, 0, 1, 4, -2, 1, 2, 4, -2, 2, 3, 4, -2, 3, 0, 4, -2, -3};
  int32_t bottom = -1, top = -1, first = -1, second = -1;
  double thickness = 0;
  EXPECT_FALSE(FindSlabFaces(apex, pyramid, &bottom, &top, &thickness));
  EXPECT_FALSE(FindOppositeFaces(apex, pyramid, &first, &second));
}

TEST(SlabRecognition, OutlinePlacementAndSideAngles) {
  Points points;
  List faces;
  Prism(kRectangle, 0, 0.3, 0, false, &points, &faces);
  LocalPlace place;
  std::vector<double> angles;
  std::string trace;
  ASSERT_TRUE(SlabOutlinePlacement(points, faces, 5, &place, &angles, &trace));
  EXPECT_EQ(angles, std::vector<double>(4, kHalfPi));
  EXPECT_EQ(place.Location.x, 0);
  EXPECT_EQ(place.Location.z, 0.3);
  EXPECT_NEAR(place.RefDirection.x, 1, 1e-12);
  EXPECT_NEAR(place.Axis.z, 1, 1e-12);
  EXPECT_EQ(trace, "Angle: 1.5708 fok: 90\n");

  // A sloped side: the side face at x = 10 leans out by 30 degrees.
  const Points leaning = {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0},
                          {0, 0, 1}, {10 + std::tan(kPi / 6), 0, 1}, {10 + std::tan(kPi / 6), 5, 1}, {0, 5, 1}};
  const List box = {3, 2, 1, 0, -2, 4, 5, 6, 7, -2, 0, 1, 5, 4, -2, 1, 2, 6, 5, -2, 2, 3, 7, 6, -2, 3, 0, 4, 7, -2, -3};
  angles.clear();
  ASSERT_TRUE(SlabOutlinePlacement(leaning, box, 5, &place, &angles));
  ASSERT_EQ(angles.size(), 4u);
  EXPECT_NEAR(angles[1], kHalfPi + kPi / 6, 1e-12) << "the edge from 5 to 6 borders the leaning side";
  EXPECT_NEAR(angles[0], kHalfPi, 1e-12);
}

TEST(SlabRecognition, HolesAndFacesWithoutHorizontalEdges) {
  // A top with a hole, the hole's sides missing: pi/2 at the separator and
  // for the hole's edges, false as they have no side face.
  Points points;
  List faces;
  Prism(kRectangle, 0, 0.3, 0, false, &points, &faces);
  const int32_t h = static_cast<int32_t>(points.size());
  for (const P3Vector& p : Points{{2, 2, 0.3}, {2, 3, 0.3}, {3, 3, 0.3}, {3, 2, 0.3}}) points.push_back(p);
  faces.insert(faces.begin() + 9, {-1, h, h + 1, h + 2, h + 3});
  LocalPlace place;
  std::vector<double> angles;
  EXPECT_FALSE(SlabOutlinePlacement(points, faces, 5, &place, &angles));
  EXPECT_EQ(angles.size(), 9u);
  EXPECT_EQ(angles[4], kHalfPi);
  EXPECT_EQ(place.Location.z, 0.3) << "holes give no placement";

  // A triangle whose edges all climb: the fallback placement.
  const Points sloped = {{0, 0, 0}, {1, 0, 1}, {0, 1, 2}};
  const List triangle = {0, 1, 2, -2, -3};
  angles.clear();
  EXPECT_FALSE(SlabOutlinePlacement(sloped, triangle, 0, &place, &angles));
  EXPECT_EQ(place.Location.x, 0);
  EXPECT_GT(P3Vector::Length(place.Axis), 1.0) << "the area vector, not normalised";
}

TEST(SlabRecognition, RandomPrismsAgainstPlaneDistances) {
  // Prisms over random convex outlines, at random heights and thicknesses:
  // the thickness is the distance between the planes of top and bottom as
  // Eigen fits them, and a point moved out of that band is refused.
  std::mt19937_64 engine(11701);
  const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(engine); };
  for (int run = 0; run < 100; ++run) {
    const int n = 3 + run % 6;
    Points outline;
    for (int i = 0; i < n; ++i) {
      const double a = kTwoPi * i / n;
      outline.push_back({3 * std::cos(a) + 5, 2 * std::sin(a), 0});
    }
    const double z0 = uniform(-5, 5), t = uniform(0.05, 1);
    Points points;
    List faces;
    Prism(outline, z0, z0 + t, 0, run % 2 == 0, &points, &faces);
    Eigen::MatrixXd top(n, 3);
    for (int i = 0; i < n; ++i) top.row(i) << points[size_t(n + i)].x, points[size_t(n + i)].y, points[size_t(n + i)].z;
    const Eigen::Vector3d centroid = top.colwise().mean();
    const Eigen::JacobiSVD<Eigen::MatrixXd> svd(top.rowwise() - centroid.transpose(), Eigen::ComputeFullV);
    const Eigen::Vector3d normal = svd.matrixV().col(2);
    const Eigen::Vector3d b(points[0].x, points[0].y, points[0].z);
    const double want = std::fabs(normal.dot(centroid - b));
    int32_t bottom = -1, topFace = -1;
    double thickness = 0;
    ASSERT_TRUE(FindSlabFaces(points, faces, &bottom, &topFace, &thickness)) << run;
    EXPECT_NEAR(thickness, want, 1e-9) << run;
    points.push_back({5, 0, z0 + t + 0.001});
    EXPECT_FALSE(FindSlabFaces(points, faces, &bottom, &topFace, &thickness)) << run << ": a point above the top";
  }
}

}  // namespace
