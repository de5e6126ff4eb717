// Meshes from contours: the outline written reversed and closed behind its
// placeholder, level lines from the list and from further faces (their
// holes left out), the refused outline, and the layer an element names.
#include <gtest/gtest.h>

#include <cstring>

#include "addon/elements/tests/element_fixture.h"
#include "shapes/shapes.h"

namespace {

// Each test fills the mesh in entry 0 of the records and reads its memo back, so a change in the
// memo layout shows up in the helpers here first.
class SiteMeshTest : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    ASSERT_TRUE(ElemRec_LoadDefaults(records, 0, ElemType_Mesh, false));
    ASSERT_NE(ElemRec_PrepareMesh(records, 0), nullptr);
  }
  // Coordinate j of the memo: x, y and its height.
  P3Vector Coord(int32_t j) {
    // Plan coordinates are packed as x, y pairs while heights sit in a list of their own; both use
    // index j, and index 0 is the placeholder, so real points start at 1.
    const auto* c = static_cast<const double*>(hostapi::HandleAddress(*ElemRec_MemoCoords(records, 0)));
    const auto* z = static_cast<const double*>(hostapi::HandleAddress(ElemRec_MemoSlot8(records, 0)));
    return {c[2 * j], c[2 * j + 1], z[j]};
  }
  std::vector<int32_t> Ints(PlHandle list) {
    const auto* v = static_cast<const int32_t*>(hostapi::HandleAddress(list));
    // HandleSize counts bytes, so dividing by 4 gives the number of 32-bit entries.
    return std::vector<int32_t>(v, v + hostapi::HandleSize(list) / 4);
  }
  // The ten points all differ, so comparing coordinates is enough to tell which index was written.
  std::vector<P3Vector> points = {{0, 0, 1}, {1, 0, 2}, {1, 1, 3}, {0, 1, 4}, {5, 5, 5},
                                  {6, 5, 5}, {6, 6, 5}, {7, 7, 7}, {8, 8, 8}, {9, 9, 9}};
};

TEST_F(SiteMeshTest, TheOutlineIsWrittenReversedAndClosed) {
  ASSERT_TRUE(shapes::CreateMeshFromContour(records, 0, points, {1, 2, 3, 0, -2, -3}, {0}, {}, 0));
  // The loop 1, 2, 3, 0 closed with its first point is 1, 2, 3, 0, 1; read backwards that gives 1,
  // 0, 3, 2, 1.
  const int32_t want[] = {1, 0, 3, 2, 1};
  EXPECT_TRUE(Coord(0).Equals(P3Vector()));
  for (int32_t j = 1; j <= 5; ++j) EXPECT_TRUE(Coord(j).Equals(points[size_t(want[j - 1])])) << j;
  EXPECT_EQ(Ints(ElemRec_MemoEnds(records, 0)), (std::vector<int32_t>{0, 5}));
  EXPECT_EQ(RecordView(host()).i32(160), 5) << "the outline's points with the closing one";
}

TEST_F(SiteMeshTest, LevelLinesComeFromTheListAndFromFurtherFacesWithoutTheirHoles) {
  // In the loops -1 opens a hole, -2 ends a face and -3 ends the list. The second face starts at
  // position 5, so 4, 5, 6 become a level line and the hole of 9s must not appear.
  const std::vector<int32_t> loops = {0, 1, 2, 3, -2, 4, 5, 6, -1, 9, 9, 9, -2, -3};
  ASSERT_TRUE(shapes::CreateMeshFromContour(records, 0, points, loops, {0, 5}, {7, 8, -1}, 1));
  // The ends are running totals: two points from the list, then three from the face, give 2 and 5.
  EXPECT_EQ(Ints(ElemRec_Field1388(records, 0)), (std::vector<int32_t>{2, 5}));
  const int32_t want[] = {7, 8, 4, 5, 6};
  for (int32_t m = 0; m < 5; ++m) {
    double xyz[3];
    std::memcpy(xyz, ElemRec_MemoList9Entry(records, 0, m), sizeof xyz);
    EXPECT_TRUE(P3Vector(xyz[0], xyz[1], xyz[2]).Equals(points[size_t(want[m])])) << m;
  }
  EXPECT_EQ(ElemRec_MemoList9Entry(records, 0, 5), nullptr);
  // Packs both counts into one number: 5 points and 2 lines give 52.
  EXPECT_EQ(RecordView(host()).i32(176) * 10 + RecordView(host()).i32(180), 52) << "level points and lines";
}

TEST_F(SiteMeshTest, AnOutlineOfTwoPointsMakesNoMesh) {
  // The second face has three points, but it does not stand in for the refused outline.
  EXPECT_FALSE(shapes::CreateMeshFromContour(records, 0, points, {0, 1, -2, 2, 3, 4, -2, -3}, {0, 3}, {}, 0));
  ASSERT_EQ(h.reportLines().size(), 0u) << "the text has no line end of its own";
  ReportStream().Put("\n");
  ASSERT_EQ(h.reportLines().size(), 1u);
  EXPECT_EQ(h.reportLines()[0], "ERROR: Mesh contour has less than 3 points!");
}

TEST_F(SiteMeshTest, AHiddenLayerIsShownAndAssigned) {
  int16_t layer = 0;
  ASSERT_TRUE(CreateLayer("Terrain", &layer));
  ASSERT_TRUE(SetLayerFlags(layer, true, true));
  std::strcpy(reinterpret_cast<char*>(conv() + 52), "Terrain");
  ASSERT_TRUE(shapes::SetElementLayer(records, 0));
  EXPECT_TRUE(IsLayerVisible(layer));
  EXPECT_EQ(ElemRec_GetLayer(records, 0), layer);
  EXPECT_EQ(RecordView(conv()).i16(50), layer);
  // With creation refused, a name that matches no layer cannot be given a new one, so the call has
  // to fail.
  model().attributes.SetRefuseCreation(true);
  std::strcpy(reinterpret_cast<char*>(conv() + 52), "Missing");
  EXPECT_FALSE(shapes::SetElementLayer(records, 0));
}

}  // namespace
