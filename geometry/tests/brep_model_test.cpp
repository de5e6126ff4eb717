// The face-list model: building faces, reading them back, mirroring, the
// shell split, the box, vertex search and comparison.
#include <gtest/gtest.h>

#include "geometry/geometry.h"
#include "geometry/tests/geometry_test_support.h"

namespace {

using geomtest::ExpectVector;
using Ints = std::vector<int32_t>;

// Three points are the fewest AddPolygon takes. The order matters to the vertex search below,
// which expects (1, 0, 0) at position 1.
const std::vector<P3Vector> kTriangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

// A model as the face-set reader leaves it: one shell of the given faces
// (each a run of vertex entries), the shell's end at its -3, faceStarts with
// one entry per face.
CXBrepModel ReadShell(const std::vector<Ints>& faceLoops, int32_t pointCount) {
  CXBrepModel m;
  // Each point carries its own index as x, so a test can tell from a coordinate which vertex was
  // read. The points are collinear, so these models serve for list bookkeeping and not for
  // geometry.
  for (int32_t i = 0; i < pointCount; ++i) m.points.emplace_back(i, 0, 0);
  for (const Ints& loop : faceLoops) {
    m.faceStarts.push_back(static_cast<int32_t>(m.faces.size()));
    m.faces.insert(m.faces.end(), loop.begin(), loop.end());
    m.faces.push_back(kFaceEnd);
  }
  m.faces.push_back(kShellEnd);
  // The end recorded here is the position of the -3 itself, 8 for two triangles. A model built by
  // AddPolygon records the position after it, 9 for the same two, so code that uses shellEnds
  // meets both forms.
  m.shellEnds.push_back(static_cast<int32_t>(m.faces.size() - 1));
  return m;
}

TEST(BrepModelTest, ADefaultModelIsEmpty) {
  const CXBrepModel m;
  EXPECT_EQ(m.skipShell, -1);
  EXPECT_EQ(m.FaceCount(), 0);
  EXPECT_EQ(m.ShellCount(), 0);
  EXPECT_TRUE(m.transform.Valid && m.transform.InverseCurrent);
  P3Vector lo, hi;
  EXPECT_FALSE(m.Bounds(&lo, &hi));
}

TEST(BrepModelTest, PolygonsAreAppendedToTheLastShell) {
  CXBrepModel m;
  int32_t face = -1;
  ASSERT_TRUE(m.AddPolygon(kTriangle, &face));
  EXPECT_EQ(m.faces, (Ints{0, 1, 2, -2, -3}));
  EXPECT_EQ(m.faceStarts, (Ints{0}));
  EXPECT_EQ(m.shellEnds, (Ints{5}));
  EXPECT_EQ(face, 0);
  ASSERT_TRUE(m.AddPolygon(kTriangle, &face));
  // The second polygon goes in at position 4, where the -3 stood, and the -3 moves behind it to
  // position 8. No second shell begins.
  EXPECT_EQ(m.faces, (Ints{0, 1, 2, -2, 3, 4, 5, -2, -3}));
  EXPECT_EQ(m.faceStarts, (Ints{0, 4}));
  EXPECT_EQ(m.shellEnds, (Ints{9}));
  EXPECT_EQ(face, 1);
  EXPECT_EQ(m.points.size(), 6u) << "every use of a point gets its own copy";
  EXPECT_FALSE(m.AddPolygon({{0, 0, 0}, {1, 0, 0}}, &face)) << "two points";
  EXPECT_EQ(m.faces.size(), 9u) << "unchanged";
}

TEST(BrepModelTest, FacesWithHolesAndTheirRefusals) {
  const std::vector<P3Vector> square = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0}, {2, 1, 0}, {1, 2, 0}};
  const struct {
    const char* what;
    Ints loops;
    bool accepted;
    Ints faces;
  } cases[] = {
      {"a hole", {0, 1, 2, 3, -1, 4, 6, 5}, true, {0, 1, 2, 3, -1, 4, 5, 6, -2, -3}},
      {"closed by -2 already", {0, 1, 2, 3, -2}, true, {0, 1, 2, 3, -2, -3}},
      {"a hole of two vertices", {0, 1, 2, 3, -1, 4, 5}, false, {}},
      {"an outer loop of two", {0, 1, -1, 4, 5, 6}, false, {}},
      {"an index outside the points", {0, 1, 9}, false, {}},
      {"nothing", {}, false, {}},
  };
  for (const auto& c : cases) {
    CXBrepModel m;
    int32_t face = -1;
    // The hole given as 4, 6, 5 is stored as 4, 5, 6, so entries read from the model must not be
    // taken for the caller's own indices.
    ASSERT_EQ(m.AddFace(square, c.loops, &face), c.accepted) << c.what;
    if (!c.accepted) {
      // A refusal leaves nothing behind, even where the outer loop is good and the hole alone is
      // too short.
      EXPECT_TRUE(m.faces.empty() && m.points.empty() && m.faceStarts.empty()) << c.what;
      continue;
    }
    EXPECT_EQ(m.faces, c.faces) << c.what;
    EXPECT_EQ(face, 0) << c.what;
  }
}

TEST(BrepModelTest, AFaceIsReadBackAsAStandalonePolygon) {
  CXBrepModel m;
  for (int32_t i = 0; i < 30; ++i) m.points.emplace_back(i, i, i);
  m.faces = {10, 11, 12, 13, -1, 20, 21, 22, -2, -3};
  m.faceStarts = {0};
  m.shellEnds = {9};
  std::vector<P3Vector> points;
  // The leftover 99 shows that the output is replaced and not appended to.
  Ints loops = {99};
  ASSERT_TRUE(m.GetFacePolygon(0, points, loops));
  // Vertices are renumbered in the order the face uses them: 10 to 13 become 0 to 3, and 20 to 22
  // become 4 to 6. The separators stay in place.
  EXPECT_EQ(loops, (Ints{0, 1, 2, 3, -1, 4, 5, 6, -2}));
  ASSERT_EQ(points.size(), 7u);
  ExpectVector(points[4], {20, 20, 20}, 0, "the hole's first point");
  EXPECT_FALSE(m.GetFacePolygon(1, points, loops)) << "face equal to the count";
  EXPECT_FALSE(m.GetFacePolygon(-1, points, loops));
  EXPECT_EQ(loops.size(), 9u) << "outputs untouched on refusal";
}

TEST(BrepModelTest, FacesOfEveryShellAreRealFaces) {
  // Two shells of two faces each. FaceCount sees the four faces and the last
  // one reads back as itself: no end-of-shell entry passes for a face.
  CXBrepModel m = ReadShell({{0, 1, 2}, {1, 2, 3}}, 8);
  const int32_t second = static_cast<int32_t>(m.faces.size());
  for (const Ints& loop : {Ints{4, 5, 6}, Ints{5, 6, 7}}) {
    // A start is recorded per face and none for the -3 at position 8. The second shell's faces
    // therefore start at 9 and 13, and face 3 is the last.
    m.faceStarts.push_back(static_cast<int32_t>(m.faces.size()));
    m.faces.insert(m.faces.end(), loop.begin(), loop.end());
    m.faces.push_back(kFaceEnd);
  }
  m.faces.push_back(kShellEnd);
  m.shellEnds.push_back(static_cast<int32_t>(m.faces.size() - 1));
  EXPECT_EQ(m.FaceCount(), 4);
  EXPECT_EQ(m.faceStarts[2], second);
  std::vector<P3Vector> points;
  Ints loops;
  ASSERT_TRUE(m.GetFacePolygon(3, points, loops));
  ASSERT_EQ(points.size(), 3u);
  ExpectVector(points[0], {5, 0, 0}, 0, "the last face's own first point");
  EXPECT_FALSE(m.GetFacePolygon(4, points, loops));
}

TEST(BrepModelTest, TheLastFaceOfOneShellSplitsIntoAShellOfItsOwn) {
  CXBrepModel m = ReadShell({{0, 1, 2}, {1, 2, 3}, {2, 3, 4}}, 5);
  ASSERT_TRUE(m.SplitLastFace());
  // The new -3 goes in at position 8, where the third face began. That face moves to 9 and the
  // closing -3 from 12 to 13, so faceStarts and shellEnds have to follow.
  EXPECT_EQ(m.faces, (Ints{0, 1, 2, -2, 1, 2, 3, -2, -3, 2, 3, 4, -2, -3}));
  EXPECT_EQ(m.shellEnds, (Ints{8, 13}));
  EXPECT_EQ(m.faceStarts, (Ints{0, 4, 9}));
  std::vector<P3Vector> points;
  Ints loops;
  ASSERT_TRUE(m.GetFacePolygon(2, points, loops));
  ExpectVector(points[0], {2, 0, 0}, 0, "the moved face reads back from its new start");
  EXPECT_FALSE(m.SplitLastFace()) << "now two shells";

  CXBrepModel one = ReadShell({{0, 1, 2}}, 3);
  const Ints before = one.faces;
  // A true result does not promise a second shell; the caller has to look at ShellCount for that.
  EXPECT_TRUE(one.SplitLastFace()) << "one face: nothing to split";
  EXPECT_EQ(one.faces, before);
  CXBrepModel none;
  EXPECT_FALSE(none.SplitLastFace());
}

TEST(BrepModelTest, MirroringTurnsEveryLoop) {
  const struct {
    const char* what;
    Ints faces, expected;
  } cases[] = {
      {"a face with a hole", {0, 1, 2, 3, -1, 4, 5, 6, -2, -3}, {3, 2, 1, 0, -1, 4, 6, 5, -2, -3}},
      {"two faces of one shell", {0, 1, 2, -2, 3, 4, 5, -2, -3}, {2, 1, 0, -2, 3, 5, 4, -2, -3}},
      {"a face after -2, -3", {0, 1, 2, -2, -3, 3, 4, 5, -2, -3}, {2, 1, 0, -2, -3, 5, 4, 3, -2, -3}},
  };
  for (const auto& c : cases) {
    CXBrepModel m;
    for (int32_t i = 0; i < 7; ++i) m.points.emplace_back(i, i + 1, 0);
    m.faces = c.faces;
    // Negating y turns the sense of every loop, so the vertex order is reversed to keep the faces'
    // sides. A loop at the start or after -3 is reversed whole, while one after -1 or a plain -2
    // keeps its first vertex: 3, 4, 5 becomes 3, 5, 4, the same cycle as 5, 4, 3. The loops are
    // found by their separators, since faceStarts and shellEnds are empty here.
    ASSERT_TRUE(m.MirrorY());
    EXPECT_EQ(m.faces, c.expected) << c.what;
    EXPECT_EQ(m.points[2].y, -3.0) << c.what;
  }
}

TEST(BrepModelTest, ScalingBoundsAndTransforms) {
  CXBrepModel m;
  m.points = {{1, 2, 3}, {-1, 5, 0}};
  ASSERT_TRUE(m.ScalePoints({1, 1.000001, 1}));
  // A factor this close to 1 is not applied at all; otherwise y would be 2.000002.
  EXPECT_EQ(m.points[0].y, 2.0) << "within 0.00001 of (1, 1, 1)";
  ASSERT_TRUE(m.ScalePoints({1, 1, 2}));
  EXPECT_EQ(m.points[0].z, 6.0);
  P3Vector lo, hi;
  ASSERT_TRUE(m.Bounds(&lo, &hi));
  // The corners are taken per coordinate: x and z of the low corner come from the second point, y
  // from the first.
  ExpectVector(lo, {-1, 2, 0}, 0, "low");
  ExpectVector(hi, {1, 5, 6}, 0, "high");
  EXPECT_FALSE(m.Bounds(&lo, nullptr));
  const LocalTran moved(GlobalXAxis, GlobalYAxis, GlobalZAxis, {10, 0, 0});
  ASSERT_TRUE(m.TransformPoints(moved));
  ASSERT_TRUE(m.InverseTransformPoints(moved));
  ExpectVector(m.points[1], {-1, 5, 0}, 1e-12, "there and back");
  CXBrepModel empty;
  EXPECT_FALSE(empty.TransformPoints(moved));
}

TEST(BrepModelTest, VerticesAreFoundInAShellOrAmongAllPoints) {
  CXBrepModel m;
  ASSERT_TRUE(m.AddPolygon(kTriangle, nullptr));
  m.points.emplace_back(5, 5, 5);
  EXPECT_EQ(m.FindVertex({1, 0.000009, 0}, 0), 1) << "the position in faces, within 0.00001";
  EXPECT_EQ(m.FindVertex({5, 5, 5}, 0), -1) << "not used by the shell";
  // The answer's meaning depends on the shell index: a position in faces for a shell, an index
  // into points here. Reading this 3 as a position in faces would hit the -2.
  EXPECT_EQ(m.FindVertex({5, 5, 5}, m.ShellCount()), 3) << "a shell index equal to the count searches all points";
  EXPECT_EQ(m.FindVertex({1, 0.00002, 0}, -1), -1);
}

TEST(BrepModelTest, ComparisonNeedsEqualCountsAndAPartnerForEveryPoint) {
  CXBrepModel a, b;
  a.points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  b.points = {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}};
  EXPECT_EQ(a.Compare(b), 1) << "the same points in another order";
  b.points.emplace_back(0, 0, 0);
  EXPECT_EQ(a.Compare(b), 3) << "different counts";
  a.points = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}};
  b.points = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}};
  // Partners may be shared, so a result of 1 does not prove that repeated points occur equally
  // often in both models.
  EXPECT_EQ(a.Compare(b), 1) << "{A, A, B} against {A, B, B}";
  // The points are unchanged from the comparison above, which gave 1, so the placement alone makes
  // the difference: models are compared as placed.
  b.transform = LocalTran(GlobalXAxis, GlobalYAxis, GlobalZAxis, {0, 0, 0.00002});
  EXPECT_EQ(a.Compare(b), 3) << "placed, they lie 0.00002 apart";
}

TEST(BrepModelTest, AnAssignedModelIsACopy) {
  CXBrepModel a;
  ASSERT_TRUE(a.AddPolygon(kTriangle, nullptr));
  a.skipShell = 4;
  a.closed = true;
  CXBrepModel b;
  // The fifty old points must be gone after the assignment, not merely overwritten at the front.
  b.points.resize(50);
  b.AssignModel(a);
  EXPECT_EQ(b.points.size(), 3u);
  EXPECT_EQ(b.faces, a.faces);
  EXPECT_EQ(b.skipShell, 4);
  EXPECT_TRUE(b.closed);
  // Assigning a model to itself must keep its contents; clearing the target before reading the
  // source would leave it empty.
  b.AssignModel(b);
  EXPECT_EQ(b.points.size(), 3u);
}

}  // namespace
