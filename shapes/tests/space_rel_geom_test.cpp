// Space-boundary geometry: zone faces split against the faces of the
// elements around them, owned by the element that covers them first, with
// the covered area checked against GEOS on random walls; faces in an
// opening's box emptied; opening panels facing both ways.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "geometry/tests/geos_oracle.h"
#include "shapes/space_rel_geom.h"
#include "shapes/tests/space_support.h"

namespace shapes {
namespace {

using Points = std::vector<P3Vector>;
using spacetest::FaceArea;

// An axis-aligned box as six outward faces.
void AddBox(CXBrepModel& body, const P3Vector& lo, const P3Vector& hi) {
  const double x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
  // Each face is a one-element array of points listed counter-clockwise as seen from outside the
  // box, which turns its normal outward. For the bottom, the first edge +y crossed with the next
  // edge +x gives -z. Reordering the points would flip the normal and change what the face
  // matches.
  const Points faces[6][1] = {
      {{{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}}},  // bottom, down
      {{{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}},  // top, up
      {{{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}},  // -x
      {{{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}},  // +x
      {{{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}},  // -y
      {{{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}},  // +y
  };
  for (const auto& f : faces) {
    int32_t index = -1;
    // A failed assertion here returns from AddBox only; the calling test carries on with the faces
    // added so far.
    ASSERT_TRUE(body.AddPolygon(f[0], &index));
  }
}

// The faces of the zone whose normal is n, with the area owned by each
// element index (0 for none).
std::vector<double> OwnedAreas(CXSpaceRelGeom& zone, const P3Vector& n, int32_t elements) {
  // Slot 0 collects the unowned area, so an element's index is also its slot, and no owner index
  // may exceed elements.
  std::vector<double> areas(size_t(elements + 1), 0);
  for (int32_t i = 0; i < zone.FaceCount(); ++i) {
    CXFace3D* face = nullptr;
    if (!zone.GetFace(i, &face)) continue;
    // Emptied faces are passed over. Comparing normals by distance keeps the opposite face out: -x
    // against +x gives 2.
    if (!face->planeValid || P3Vector::Length(P3Vector::Subtract(face->normal, n)) > 1e-9) continue;
    const int32_t owner = zone.HasOwner(i) ? zone.owners[size_t(i)].elementIndex : 0;
    areas[size_t(owner)] += FaceArea(*face);
  }
  return areas;
}

class SpaceRelGeomTest : public ::testing::Test {
 protected:
  // A zone 4 by 3 by 2.5 with the collection's tolerances.
  void SetUp() override { Fresh(); }
  // Matching splits the zone's faces and gives them owners, so a test with several cases calls
  // this before each one to start from whole, unowned faces. Owners go by face index, hence the
  // reset after the faces are built.
  void Fresh() {
    zone = std::make_unique<CXSpaceRelGeom>(kSpaceFaceAngle, kSpaceFrontBack, kSpaceFrontBack);
    AddBox(*zone, {0, 0, 0}, {4, 3, 2.5});
    ASSERT_TRUE(zone->BuildFaces());
    ASSERT_TRUE(zone->ResetOwners());
  }
  std::unique_ptr<CXSpaceRelGeom> zone;
};

TEST_F(SpaceRelGeomTest, AWallAlongAZoneFaceOwnsWhatItCovers) {
  struct Case {
    const char* name;
    P3Vector lo, hi;
    double covered;
  };
  // The zone face at x = 0 measures 3 by 2.5, so 7.5 is the most a wall can own, however far it
  // runs past in y. The band from y = 1 to 2 owns 1 * 2.5 = 2.5. The gaps 0.005 and 0.02 lie on
  // either side of what the zone's tolerance admits.
  const Case cases[] = {
      {"whole face", {-0.3, -1, 0}, {0, 4, 2.5}, 7.5},
      {"a band across", {-0.3, 1, 0}, {0, 2, 2.5}, 2.5},
      {"0.005 away", {-0.305, -1, 0}, {-0.005, 4, 2.5}, 7.5},
      {"0.02 away", {-0.32, -1, 0}, {-0.02, 4, 2.5}, 0},
      {"inside the zone, facing the same way", {0.02, 0, 0}, {0.3, 3, 2.5}, 0},
  };
  for (const Case& c : cases) {
    Fresh();
    CXSpaceRelGeom wall(kSpaceFaceAngle, kSpaceFrontBack, kSpaceFrontBack);
    AddBox(wall, c.lo, c.hi);
    ASSERT_TRUE(wall.BuildFaces());
    // The third argument is the element index, read back below as areas[7].
    ASSERT_TRUE(zone->MatchFaces(wall, 1, 7, 0, 0, 0)) << c.name;
    const std::vector<double> areas = OwnedAreas(*zone, {-1, 0, 0}, 7);
    EXPECT_NEAR(areas[7], c.covered, 1e-9) << c.name;
    EXPECT_NEAR(areas[0] + areas[7], 7.5, 1e-9) << c.name << ": the pieces tile the face";
    // In the last case the box's top lies in the ceiling's plane and over part of it, but both
    // face up, so sharing a plane is not enough to own a face.
    EXPECT_NEAR(OwnedAreas(*zone, {0, 0, 1}, 7)[7], 0, 1e-12) << c.name << ": the ceiling is not the wall's";
  }
}

TEST_F(SpaceRelGeomTest, TheFirstElementWinsAFaceTwoCover) {
  CXSpaceRelGeom column, wall;
  AddBox(column, {-0.5, 0.5, 0}, {0, 1, 2.5});
  AddBox(wall, {-0.3, -1, 0}, {0, 4, 2.5});
  // The order of the two calls decides the result. The column takes y from 0.5 to 1, an area of
  // 1.25, and the wall, which spans the whole face, gets the remaining 6.25. With the calls
  // swapped the wall would own all 7.5.
  ASSERT_TRUE(zone->MatchFaces(column, 2, 1, 0, 0, 0));
  ASSERT_TRUE(zone->MatchFaces(wall, 1, 2, 0, 0, 0));
  const std::vector<double> areas = OwnedAreas(*zone, {-1, 0, 0}, 2);
  EXPECT_NEAR(areas[1], 0.5 * 2.5, 1e-9);
  EXPECT_NEAR(areas[2], 7.5 - 0.5 * 2.5, 1e-9);
  EXPECT_NEAR(areas[0], 0, 1e-9);
}

TEST_F(SpaceRelGeomTest, CoveredAreaOfRandomWallsIsGeosArea) {
  // Walls against the face x = 0 at random heights, lengths and gaps: the
  // area the zone face gives the wall is the overlap of the rectangles.
  const geomtest::Geos geos;
  // The fixed seed repeats the same walls on each run of the test; an extra draw would change all
  // the later ones.
  std::mt19937_64 engine(12201);
  const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(engine); };
  for (int run = 0; run < 60; ++run) {
    Fresh();
    // y0 may lie beyond 3, or y1 below 0, which puts the wall beside the face and makes the
    // expected area 0.
    const double y0 = uniform(-1, 3.5), y1 = y0 + uniform(0.2, 3), z0 = uniform(-0.5, 2), z1 = z0 + uniform(0.2, 2);
    // A positive gap pushes the wall into the zone and a negative one leaves space between them.
    const double gap = uniform(-0.009, 0.009);
    CXSpaceRelGeom wall;
    AddBox(wall, {-0.3 + gap, y0, z0}, {gap, y1, z1});
    ASSERT_TRUE(zone->MatchFaces(wall, 1, 3, 0, 0, 0));
    const auto rectangle = [&](double a0, double b0, double a1, double b1) {
      return geos.Polygon({{{a0, b0, 0}, {a1, b0, 0}, {a1, b1, 0}, {a0, b1, 0}}});
    };
    // Both rectangles take y as their first coordinate and z as their second. A wall from y = 1 to
    // 2 and z = 0.5 to 3 is cut off at 2.5 and gives 1 * 2 = 2.
    const double want = geos.Area(geos.Intersection(rectangle(0, 0, 3, 2.5), rectangle(y0, z0, y1, z1)));
    const std::vector<double> areas = OwnedAreas(*zone, {-1, 0, 0}, 3);
    EXPECT_NEAR(areas[3], want, 1e-9) << "run " << run;
    EXPECT_NEAR(areas[0] + areas[3], 7.5, 1e-9) << "run " << run;
  }
}

TEST_F(SpaceRelGeomTest, TolerancesAreClampedAndFacesInABoxEmptied) {
  CXSpaceRelGeom object;
  EXPECT_DOUBLE_EQ(object.angleTolerance, kPi / 16);
  EXPECT_DOUBLE_EQ(object.frontTolerance, 0.00002);
  // The angle 2 is more than a right angle and is cut down to it; the zero and negative distances
  // are raised to CoarseTolerance.
  object.SetTolerances(2, 0, -1);
  EXPECT_DOUBLE_EQ(object.angleTolerance, kHalfPi);
  EXPECT_DOUBLE_EQ(object.frontTolerance, CoarseTolerance);
  EXPECT_DOUBLE_EQ(object.backTolerance, CoarseTolerance);

  // A box round the zone's face x = 0 only.
  const LocalPlace centre({0, 1.5, 1.25}, GlobalZAxis, GlobalXAxis);
  // The box is thin along x, so the face at x = 0 is the one that fits in it; the floor, ceiling
  // and side faces touch it but reach to x = 4 and stay.
  ASSERT_TRUE(zone->ClearFacesInBox(LocalTran(&centre), {0.1, 3, 2.5}));
  int32_t cleared = 0;
  for (int32_t i = 0; i < zone->FaceCount(); ++i) {
    CXFace3D* face = nullptr;
    ASSERT_TRUE(zone->GetFace(i, &face));
    // An emptied face keeps its index and can still be fetched; planeValid tells it apart.
    cleared += face->planeValid ? 0 : 1;
  }
  EXPECT_EQ(cleared, 1);
  CXSpaceRelGeom copy;
  copy.Assign(*zone);
  EXPECT_EQ(copy.FaceCount(), zone->FaceCount());
  EXPECT_EQ(copy.frontTolerance, zone->frontTolerance);
}

TEST(OpeningPanels, RectanglesAndSectionsFaceTheirNormals) {
  CXBrepModel body;
  ASSERT_TRUE(AddOpeningRectangles({1, 0, 0.9}, {0, -1, 0}, 1.2, 1.5, {0, 1, 0}, body));
  CXSpaceRelGeom panels;
  panels.AssignModel(body);
  ASSERT_EQ(panels.FaceCount(), 2);
  CXFace3D* face = nullptr;
  ASSERT_TRUE(panels.GetFace(0, &face));
  EXPECT_NEAR(face->normal.y, -1, 1e-12);
  ASSERT_TRUE(face->ComputeCorners());
  EXPECT_NEAR(face->corners[0].z, 0.9, 1e-12);
  EXPECT_NEAR(FaceArea(*face), 1.8, 1e-12);
  ASSERT_TRUE(panels.GetFace(1, &face));
  EXPECT_NEAR(face->normal.y, 1, 1e-12);

  // An arched outline about the centre, across the wall along +y.
  const Points outline = {{-0.5, -0.5, 0}, {0.5, -0.5, 0}, {0.5, 0.5, 0}, {0, 0.8, 0}, {-0.5, 0.5, 0}};
  CXBrepModel sections;
  // The outline is drawn in x and y about its own origin and placed at the fourth argument's
  // point. The two faces come in the order of the last two directions, +y and then -y.
  ASSERT_TRUE(AddOpeningSections(outline, {0, 1, 0}, {2, 0.15, 1}, {0, 1, 0}, {0, -1, 0}, sections));
  CXSpaceRelGeom both;
  both.AssignModel(sections);
  ASSERT_EQ(both.FaceCount(), 2);
  ASSERT_TRUE(both.GetFace(0, &face));
  EXPECT_NEAR(face->normal.y, 1, 1e-12);
  ASSERT_TRUE(both.GetFace(1, &face));
  EXPECT_NEAR(face->normal.y, -1, 1e-12);
  // A direction with a z part is refused, as is the two-point outline below, which encloses no
  // area.
  EXPECT_FALSE(AddOpeningSections(outline, {0, 1, 0.1}, {2, 0.15, 1}, {0, 1, 0}, {0, -1, 0}, sections));
  EXPECT_FALSE(AddOpeningSections({{0, 0, 0}, {1, 0, 0}}, {0, 1, 0}, {2, 0.15, 1}, {0, 1, 0}, {0, -1, 0}, sections));
}

}  // namespace
}  // namespace shapes
