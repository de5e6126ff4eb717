// Boundary representations from the host's 3D model: one shell per
// connected group, closed only when every group of every body is, a
// non-manifold edge read as an open group with the rest of the body,
// failing queries, the storey level and the box of the used points.
#include <gtest/gtest.h>

#include "addon/elements/tests/element_fixture.h"
#include "shapes/shapes.h"

namespace {

using planora::Body;

class HostModelTest : public ElementTest {
 protected:
  // A wall with these bodies, loaded into record 0.
  void Wall(std::vector<Body> bodies) {
    const int32_t index = Add(Defaults(ElemType_Wall));
    element(ElemType_Wall, index).bodies = std::move(bodies);
    Load(ElemType_Wall, index);
  }
  CXBrepModel Read(bool* answer = nullptr, bool compare = false) {
    CXBrepModel m;
    RotationMatrix identity;
    identity.SetIdentity();
    const bool ok = shapes::ReadHostModel(m, records, 0, identity, compare);
    if (answer) *answer = ok;
    return m;
  }
  static int32_t Faces(const CXBrepModel& m) { return m.FaceCount(); }
};

TEST_F(HostModelTest, ABoxIsOneClosedShellOfSixFaces) {
  Wall({planora::MakeBox({0, 0, 0}, {2, 1, 3}, 1)});
  bool ok = false;
  const CXBrepModel m = Read(&ok);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(m.loaded);
  EXPECT_TRUE(m.closed);
  EXPECT_EQ(m.ShellCount(), 1);
  EXPECT_EQ(Faces(m), 6);
  EXPECT_EQ(m.points.size(), 8u);
  double v = 0;
  ASSERT_TRUE(BrepVolume(m, 1, &v));
  EXPECT_NEAR(v, 6, 1e-12) << "faces read outward";
  EXPECT_TRUE(m.boxMax.Equals(P3Vector(2, 1, 3)));
}

TEST_F(HostModelTest, GroupsBecomeShellsAndClosedNeedsEveryGroupOfEveryBody) {
  // Two disjoint boxes in one body: two closed shells.
  planora::Body two = planora::MakeBox({0, 0, 0}, {1, 1, 1}, 1);
  const planora::Body second = planora::MakeBox({3, 0, 0}, {4, 1, 1}, 1);
  std::vector<planora::BodyFace> faces;
  std::vector<std::array<double, 3>> v = two.vertices;
  v.insert(v.end(), second.vertices.begin(), second.vertices.end());
  const int f[6][4] = {{1, 3, 4, 2}, {5, 6, 8, 7}, {1, 2, 6, 5}, {3, 7, 8, 4}, {1, 5, 7, 3}, {2, 4, 8, 6}};
  for (int base : {0, 8})
    for (const auto& l : f) faces.push_back({{l[0] + base, l[1] + base, l[2] + base, l[3] + base}});
  Wall({planora::MakeBodyFromFaces(v, faces, 1)});
  CXBrepModel m = Read();
  EXPECT_EQ(m.ShellCount(), 2);
  EXPECT_TRUE(m.closed);

  // A sheet before a box: the element is not closed, whatever the last body is.
  ElemRec_FreeMemo(records, 0);
  Wall({planora::MakeOpenSheet({{0, 0}, {1, 0}, {1, 1}}, 0, 1), planora::MakeBox({0, 0, 0}, {1, 1, 1}, 1)});
  m = Read();
  EXPECT_EQ(m.ShellCount(), 2);
  EXPECT_FALSE(m.closed) << "the sheet's group is open";
  EXPECT_EQ(m.points.size(), 8u) << "the sheet's corners are the box's: one point each";
  double volume = 0;
  ASSERT_TRUE(BrepVolume(m, 1, &volume));
  EXPECT_NEAR(volume, 1, 1e-12) << "the box still has its volume";
}

TEST_F(HostModelTest, ANonManifoldEdgeMakesItsGroupOpenAndTheRestIsRead) {
  Wall({planora::MakeEdgeSharingCubes(1)});
  const CXBrepModel m = Read();
  EXPECT_TRUE(m.loaded);
  EXPECT_EQ(Faces(m), 12) << "both cubes are read";
  EXPECT_FALSE(m.closed);
}

TEST_F(HostModelTest, FailingQueriesAndTheStoreyLevel) {
  Wall({planora::MakeBox({0, 0, 0}, {1, 1, 1}, 1)});
  model().model3d.FailKind(2, int32_t(0x8106012Eu));
  bool ok = false;
  CXBrepModel m = Read(&ok);
  EXPECT_TRUE(ok) << "there are bodies";
  EXPECT_FALSE(m.loaded);
  EXPECT_TRUE(m.faces.empty());
  model().model3d.FailKind(2, 0);
  model().model3d.FailKind(1, int32_t(0x8106012Eu));
  m = Read(&ok);
  EXPECT_FALSE(m.loaded) << "the body query fails: the walk ends";
  model().model3d.FailKind(1, 0);

  // On a storey at 2.5 the bodies come storey-relative.
  h.project().addStory(1, 2.5, "First");
  planora::ElementBytes w = Defaults(ElemType_Wall);
  PutField<int16_t>(w.data(), PlElem_Story, 1);
  const int32_t index = Add(w);
  element(ElemType_Wall, index).bodies = {planora::MakeBox({0, 0, 0}, {1, 1, 1}, 1)};
  Load(ElemType_Wall, index);
  m = Read();
  ASSERT_TRUE(m.loaded);
  EXPECT_DOUBLE_EQ(m.boxMin.z, -2.5);
}

TEST_F(HostModelTest, AModelWithoutBodiesAnswersFalse) {
  Wall({});
  bool ok = true;
  const CXBrepModel m = Read(&ok);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(m.loaded);
}

TEST_F(HostModelTest, ObjectRotationMatrixIsForObjectsAndLamps) {
  Wall({});
  RotationMatrix m;
  m.m[0][3] = 9;
  EXPECT_FALSE(shapes::ObjectRotationMatrix(records, 0, m));
  EXPECT_EQ(m.m[0][0] + m.m[1][1] + m.m[2][2] + m.m[0][3], 3.0) << "the identity";
}

}  // namespace
