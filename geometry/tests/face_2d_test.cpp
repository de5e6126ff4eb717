// Planar faces: the loop list and its accessors, the caches, orientation and
// convexity, the relations of two faces, containment of a point, and the
// faces placed in space.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometry/face_2d.h"
#include "geometry/face_3d.h"
#include "geometry/tests/face_test_support.h"
#include "geometry/tests/geometry_test_support.h"

namespace {

using Points = std::vector<P3Vector>;
using List = std::vector<int32_t>;
using geomtest::ExpectVector;

using facetest::Polygon;
using facetest::Reversed;
using facetest::Square;
using facetest::WithHoles;

// In a loop list -1 separates two loops and -2 ends the list. The first loop is the outer one and
// the later ones are holes.
TEST(Face2D, LoopListWithAHoleAndItsAccessors) {
  const Points points = {{0, 0, 1}, {4, 0, 1}, {4, 4, 1}, {0, 4, 1}, {1, 1, 0}, {2, 1, 0}, {1, 2, 0}};
  CXFace2D face;
  ASSERT_TRUE(face.SetPolygon(points, {0, 1, 2, 3, -1, 4, 5, 6, -2}, nullptr));
  EXPECT_EQ(face.points.size(), 7u);
  EXPECT_EQ(face.loops, (List{0, 1, 2, 3, -1, 4, 5, 6, -2}));
  // A hole start is an index into loops, not into points: the outer loop fills 0 to 3, the
  // separator sits at 4, and the hole begins at 5.
  EXPECT_EQ(face.holeStarts, (List{5}));
  for (const P3Vector& p : face.points) EXPECT_EQ(p.z, 0);
  P3Vector v;
  EXPECT_TRUE(face.GetOuterVertex(3, &v));
  ExpectVector(v, {0, 4, 0}, 0, "outer 3");
  // Index 4 lands on the separator, so the accessor has to stop there instead of running on into
  // the hole.
  EXPECT_FALSE(face.GetOuterVertex(4, &v));
  EXPECT_FALSE(face.GetOuterVertex(-1, &v));
  EXPECT_TRUE(face.GetHoleVertex(0, 2, &v));
  ExpectVector(v, {1, 2, 0}, 0, "hole 0 vertex 2");
  // The hole's vertices sit at 5 to 7 of the list, so its vertex 3 would be the end mark at 8.
  EXPECT_FALSE(face.GetHoleVertex(0, 3, &v));
  EXPECT_FALSE(face.GetHoleVertex(1, 0, &v));
  EXPECT_FALSE(face.GetHoleVertex(0, -1, &v));
}

// Points are stored once per list entry, even when the input names one twice, so the entries are
// renumbered: 0, 1, 2, 0 becomes 0, 1, 2, 3 with four points.
TEST(Face2D, EveryEntryOwnsItsPointAndTheTransformMapsIntoTheFace) {
  CXFace2D face;
  face.SetPolygon({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {0, 1, 2, 0, -2}, nullptr);
  EXPECT_EQ(face.points.size(), 4u);
  EXPECT_EQ(face.loops, (List{0, 1, 2, 3, -2}));

  // A frame moved by (10, 0, 3): the points come out in its coordinates.
  const LocalPlace place({10, 0, 3}, GlobalZAxis, GlobalXAxis);
  LocalTran frame(&place);
  // The last point minus the frame's origin is (2, 1, 2); its height of 2 above the plane is then
  // dropped.
  face.SetPolygon({{10, 0, 3}, {12, 0, 3}, {12, 1, 5}}, {0, 1, 2, -2}, &frame);
  ExpectVector(face.points[1], {2, 0, 0}, 1e-12, "moved");
  ExpectVector(face.points[2], {2, 1, 0}, 1e-12, "flattened");
}

// Starting a contour turns the end mark into a separator and adds a new end mark. Appending puts
// the vertex before that mark, so the list stays terminated after either call.
TEST(Face2D, StartContourAndAppendVertexBuildHoles) {
  CXFace2D face = Polygon({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  ASSERT_TRUE(face.StartContour());
  EXPECT_EQ(face.loops, (List{0, 1, 2, -1, -2}));
  // The new hole has no vertices yet, so its start is the place of the end mark, where the next
  // appended vertex will go.
  EXPECT_EQ(face.holeStarts, (List{4}));
  face.AppendVertex({0.2, 0.2, 7});
  EXPECT_EQ(face.loops, (List{0, 1, 2, -1, 3, -2}));
  EXPECT_EQ(face.points[3].z, 0);

  CXFace2D empty;
  EXPECT_EQ(empty.loops, (List{-2}));
  P3Vector v;
  EXPECT_FALSE(empty.GetBounds(&v, &v));
  EXPECT_FALSE(empty.ComputeAreaVector());
  EXPECT_FALSE(empty.GetOuterVertex(0, &v));
  // Without a StartContour call the vertex belongs to the outer loop, so an empty face can be
  // built up from here.
  empty.AppendVertex({1, 2, 0});
  EXPECT_TRUE(empty.GetOuterVertex(0, &v));
}

TEST(Face2D, BoundsAndAreaDescribeTheOuterLoopAndAreClearedByNewVertices) {
  // The hole lies outside the square on purpose: had it entered the bounds, the minimum would be
  // -5 rather than 0.
  CXFace2D face = WithHoles({Square(0, 0, 4), {{-5, -5, 0}, {-4, -5, 0}, {-4, -4, 0}}});
  P3Vector min, max;
  ASSERT_TRUE(face.GetBounds(&min, &max));
  ExpectVector(min, {0, 0, 0}, 0, "min: holes never enter");
  ExpectVector(max, {4, 4, 0}, 0, "max");
  ASSERT_TRUE(face.ComputeAreaVector());
  // The vector has twice the area as its length: the square of side 4 gives 2 * 16 = 32, and the
  // hole is not subtracted.
  ExpectVector(face.areaVector, {0, 0, 32}, 1e-12, "twice the area");

  CXFace2D grown = Polygon(Square(0, 0, 1));
  ASSERT_TRUE(grown.GetBounds(&min, &max));
  // Convexity is asked for only to fill its cache, so that the flag checked after AppendVertex has
  // something to lose.
  bool isConvex = false;
  ASSERT_TRUE(grown.IsConvex(&isConvex));
  grown.AppendVertex({-3, 0.5, 0});
  EXPECT_FALSE(grown.boundsValid);
  EXPECT_FALSE(grown.convexityKnown);
  ASSERT_TRUE(grown.GetBounds(&min, &max));
  // The flag alone would not prove a recalculation; the new minimum of -3 does.
  EXPECT_EQ(min.x, -3);
}

// Neither question is answered for points on one line, which enclose no area. Collinear corners
// and repeated vertices within a proper outline do not spoil convexity.
TEST(Face2D, OrientationAndConvexity) {
  struct Case {
    const char* name;
    Points points;
    bool answers, ccw, convex;
  };
  // The arrowhead shows why one corner cannot decide the winding. At (0, 0) the edges (2, 1) and
  // (2, -1) turn clockwise, with cross product -4, yet twice the signed area of the whole loop is
  // +8, so it is counter-clockwise.
  const Case cases[] = {
      {"unit square", Square(0, 0, 1), true, true, true},
      {"clockwise square", Reversed(Square(0, 0, 1)), true, false, true},
      {"arrowhead with its reflex corner first", {{0, 0, 0}, {2, -1, 0}, {0, 2, 0}, {-2, -1, 0}}, true, true, false},
      {"reflex corner last", {{2, -1, 0}, {0, 2, 0}, {-2, -1, 0}, {0, 0, 0}}, true, true, false},
      {"clockwise L", Reversed({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}}), true, false, false},
      {"collinear corner keeps it convex", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, true, true, true},
      {"repeated vertex", {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true, true, true},
      {"collinear points only", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false, false, false},
  };
  for (const Case& c : cases) {
    const CXFace2D face = Polygon(c.points);
    // Both results start as the opposite of what is wanted, so a call that returns true without
    // writing them fails.
    bool ccw = !c.ccw, isConvex = !c.convex;
    EXPECT_EQ(face.IsCounterClockwise(&ccw), c.answers) << c.name;
    EXPECT_EQ(face.IsConvex(&isConvex), c.answers) << c.name;
    if (!c.answers) continue;
    EXPECT_EQ(ccw, c.ccw) << c.name;
    EXPECT_EQ(isConvex, c.convex) << c.name;
  }
}

TEST(Face2D, Relations) {
  const Points triangleOnEdge = {{0.2, 0, 0}, {0.8, 0.2, 0}, {0.5, 0.8, 0}};
  // The lowest corner is 0.001 above the square's edge, against 0 in the triangle above. That
  // alone separates inside from General, since touching the edge does not count as inside.
  const Points triangleInside = {{0.2, 0.001, 0}, {0.8, 0.2, 0}, {0.5, 0.8, 0}};
  struct Case {
    const char* name;
    CXFace2D a, b;
    FaceRelation want;
  };
  // Coincident needs the same outline run in the opposite direction; the same order gives General.
  // The starting vertex and repeated vertices do not matter. A container with a hole is never
  // reported as containing, even when the hole is well away from the triangle.
  const Case cases[] = {
      {"boxes 0.00001 apart", Polygon(Square(0, 0, 1)), Polygon(Square(1.00001, 0, 1)), General},
      {"boxes 0.00003 apart", Polygon(Square(0, 0, 1)), Polygon(Square(1.00003, 0, 1)), Disjoint},
      {"apart in y", Polygon(Square(0, 0, 1)), Polygon(Square(0, -1.1, 1)), Disjoint},
      {"vertex on an edge line", Polygon(triangleOnEdge), Polygon(Square(0, 0, 1)), General},
      {"strictly inside", Polygon(triangleInside), Polygon(Square(0, 0, 1)), FirstInside},
      {"container first", Polygon(Square(0, 0, 1)), Polygon(triangleInside), SecondInside},
      {"clockwise container", Polygon(triangleInside), Polygon(Reversed(Square(0, 0, 1))), FirstInside},
      {"container with a hole", Polygon(triangleInside),
       WithHoles({Square(0, 0, 1), {{0.9, 0.9, 0}, {0.95, 0.9, 0}, {0.95, 0.95, 0}}}), General},
      {"same square reversed", Polygon(Square(0, 0, 1)), Polygon(Reversed(Square(0, 0, 1))), Coincident},
      {"reversed from another start", Polygon(Square(0, 0, 1)),
       Polygon({{1, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 1, 0}}), Coincident},
      {"reversed with a repeat", Polygon(Square(0, 0, 1)),
       Polygon({{0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}), Coincident},
      {"same square same order", Polygon(Square(0, 0, 1)), Polygon(Square(0, 0, 1)), General},
      {"square on a larger one", Polygon(Square(0, 0, 1)), Polygon(Reversed(Square(0, 0, 2))), General},
  };
  for (const Case& c : cases) {
    // Starting from Disjoint exposes a result left unwritten in the rows that want another
    // relation.
    FaceRelation got = Disjoint;
    ASSERT_TRUE(c.a.Relation(c.b, &got)) << c.name;
    EXPECT_EQ(got, c.want) << c.name;
  }
  // Faces apart only in z are never disjoint: their points are flattened.
  CXFace2D high;
  high.SetPolygon(Square(0, 0, 1), {0, 1, 2, 3, -2}, nullptr);
  FaceRelation got = Disjoint;
  Points lifted = Square(0, 0, 1);
  for (P3Vector& p : lifted) p.z = 50;
  high.Relation(Polygon(lifted), &got);
  EXPECT_EQ(got, General);
}

// A point is inside when a ray from it crosses the loops, holes included, an odd number of times.
// Towards +x, (0.5, 1.5) in the ring crosses x = 1, 2 and 3 and is inside, while (1.5, 1.5)
// crosses 2 and 3 and is not.
TEST(Face2D, ContainsByRayParity) {
  // An L with its reflex corner at (1, 1), and a square with a square hole.
  const CXFace2D ell = Polygon({{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}});
  const CXFace2D ring = WithHoles({Square(0, 0, 3), Reversed(Square(1, 1, 1))});
  struct Case {
    const char* name;
    const CXFace2D* face;
    P3Vector point;
    bool inside;
  };
  // Several points share their y with a vertex or a level edge, where counting both edges that
  // meet at a corner would flip the parity. Points on an edge or a vertex count as outside, and so
  // does a point off the plane by 0.001.
  const Case cases[] = {
      {"L inner corner region", &ell, {0.5, 0.5, 0}, true},
      {"L arm", &ell, {1.5, 0.5, 0}, true},
      {"on the line of the reflex edge", &ell, {0.5, 1, 0}, true},
      {"ray along the top edge from outside", &ell, {-1, 2, 0}, false},
      {"ray along the top edge, below its end", &ell, {-0.5, 2, 0}, false},
      {"in the notch", &ell, {1.5, 1.5, 0}, false},
      {"on an edge", &ell, {1, 1.5, 0}, false},
      {"at a vertex", &ell, {2, 0, 0}, false},
      {"outside left", &ell, {-1, 0.5, 0}, false},
      {"above the face plane", &ell, {0.5, 0.5, 0.001}, false},
      {"ring body", &ring, {0.5, 1.5, 0}, true},
      {"ring body right of the hole", &ring, {2.5, 1.5, 0}, true},
      {"in the hole", &ring, {1.5, 1.5, 0}, false},
      {"ray along the hole's edge", &ring, {0.5, 1, 0}, true},
      {"on the hole's edge", &ring, {1.5, 1, 0}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(c.face->Contains(c.point), c.inside) << c.name;
}

// The face works out its own frame from the body points: here its origin is the first vertex and
// its x axis runs along the first edge. The stored points are flat, and the frame leads back to
// the body.
TEST(Face3D, PlacedFromBodyCoordinates) {
  const CXFace3D face({{0, 0, 5}, {2, 0, 5}, {2, 3, 5}, {0, 3, 5}}, {0, 1, 2, 3, -2});
  ASSERT_TRUE(face.planeValid);
  ExpectVector(face.frame.TransformPoint({0, 0, 0}), {0, 0, 5}, 1e-12, "origin");
  ExpectVector(face.frame.TransformDirection(GlobalXAxis), {1, 0, 0}, 1e-12, "x axis");
  ExpectVector(face.normal, {0, 0, 1}, 1e-12, "normal");
  const Points want2d = {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}, {0, 3, 0}};
  for (size_t i = 0; i < want2d.size(); ++i) ExpectVector(face.points[i], want2d[i], 1e-12, "2d point");
  CXFace3D copy = face;
  ASSERT_TRUE(copy.ComputeCorners());
  // Corners are given in body coordinates, hence z = 5, in the order minimum, maximum, then
  // minimum x with maximum y.
  ExpectVector(copy.corners[0], {0, 0, 5}, 1e-12, "corner min");
  ExpectVector(copy.corners[1], {2, 3, 5}, 1e-12, "corner max");
  ExpectVector(copy.corners[2], {0, 3, 5}, 1e-12, "corner min x max y");

  Points back;
  List loops;
  ASSERT_TRUE(face.GetPolygon3D(back, loops));
  ExpectVector(back[2], {2, 3, 5}, 1e-12, "round trip");

  // Points on one line define no plane. The face then stays empty, with only the end mark in its
  // list, and planeValid has to be checked before the frame or normal is used.
  const CXFace3D collinear({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {0, 1, 2, -2});
  EXPECT_FALSE(collinear.planeValid);
  EXPECT_EQ(collinear.loops, (List{-2}));
  P3Vector v;
  EXPECT_FALSE(collinear.GetOuterVertex3D(0, &v));
}

TEST(Face3D, VerticalFaceWithAHoleKeepsItsHoleInThePlane) {
  // A wall face in the plane y = 2 seen from -y, with a window hole.
  const Points points = {{0, 2, 0}, {4, 2, 0}, {4, 2, 3}, {0, 2, 3}, {1, 2, 1}, {1, 2, 2}, {2, 2, 2}, {2, 2, 1}};
  // The normal follows the outer loop: the first edges (4, 0, 0) and (0, 0, 3) have the cross
  // product (0, -12, 0), which points to -y. Seen against that normal the loop is
  // counter-clockwise, as checked at the end.
  const CXFace3D face(points, {0, 1, 2, 3, -1, 4, 5, 6, 7, -2});
  ASSERT_TRUE(face.planeValid);
  ExpectVector(face.normal, {0, -1, 0}, 1e-12, "normal");
  for (const P3Vector& p : face.points) EXPECT_NEAR(p.z, 0, 1e-12);
  P3Vector v;
  ASSERT_TRUE(face.GetHoleVertex(0, 2, &v));
  ExpectVector(face.frame.TransformPoint(v), {2, 2, 2}, 1e-12, "hole vertex in the body");
  bool ccw = false;
  ASSERT_TRUE(face.IsCounterClockwise(&ccw));
  EXPECT_TRUE(ccw);
}

TEST(Face3D, LiesInBoxAndChangeFrame) {
  const CXFace3D face({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, {0, 1, 2, 3, -2});
  const LocalPlace centre({0.5, 0.5, 1}, GlobalZAxis, GlobalXAxis);
  const LocalTran box(&centre);
  struct Case {
    P3Vector size;
    bool inside;
  };
  const Case cases[] = {{{1, 1, 0}, true}, {{0.99996, 1, 0}, false}, {{1.00001, 1.00001, 0}, true}, {{2, 0.5, 2}, false}};
  for (const Case& c : cases) {
    bool got = !c.inside;
    ASSERT_TRUE(face.LiesInBox(box, c.size, &got));
    EXPECT_EQ(got, c.inside) << c.size.x << " x " << c.size.y;
  }
  CXFace3D cleared;
  bool got = false;
  // A face without vertices has nothing that could stick out, so it lies even in a box of size
  // zero.
  cleared.LiesInBox(box, {0, 0, 0}, &got);
  EXPECT_TRUE(got);

  // Into a frame shifted by (1, 0, 0) and turned a quarter about z.
  CXFace3D moved = face;
  const LocalPlace turned({1, 0, 1}, GlobalZAxis, GlobalYAxis);
  const LocalTran target(&turned);
  // The first argument is the frame the points are in now, the second the one they go to. The
  // first corner is (0, 0, 1) in the body, (-1, 0, 0) from the new origin, and (0, 1, 0) once
  // turned, because the new y axis is the body's -x.
  ASSERT_TRUE(moved.ChangeFrame(face.frame, target));
  ExpectVector(moved.points[0], {0, 1, 0}, 1e-12, "origin moved");
  ExpectVector(moved.points[2], {1, 0, 0}, 1e-12, "far corner");
  // Bounds belong to the old coordinates, so moving the points has to discard them.
  EXPECT_FALSE(moved.boundsValid);
}

}  // namespace
