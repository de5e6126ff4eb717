// A grid in the host: its axes' lines and arcs and their markers, tied by
// head word 5, grouped into grids by head word 6, the markers of one marker
// part that the host takes for the grid-marker subtype, each with its mark;
// all of it kept by the project file.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/harness/harness.h"
#include "platform/harness/test_files.h"

namespace planora {
namespace {

constexpr double kPi = 3.14159265358979323846;

template <typename T> T Field(const void* record, size_t at) { return RecordView(record).get<T>(at); }

class GridMarkersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.project().addStory(1, 0.0, "Ground").addStory(2, 3.0, "Upper");
    GridAxis a{1, "A", 11, 1, false, {0, 0}, {0, 10}};
    GridAxis b{1, "B", 12, 1, false, {6, 0}, {6, 10}};
    GridAxis ring{1, "R", 13, 1, true, {}, {}, {3, 5}, 4.0, 0.0, 1.5 * kPi};
    GridAxis other{2, "1", 21, 2, false, {0, 0}, {10, 0}};
    for (const GridAxis& axis : {a, b, ring, other}) h.project().addGridAxis(axis);
  }
  Project& p() { return h.project().model(); }

  Harness h;
};

TEST_F(GridMarkersTest, EachAxisIsALineOrArcWithAMarkerOfTheSameAxisGroup) {
  ASSERT_EQ(p().elements.Count(19), 3);
  ASSERT_EQ(p().elements.Count(21), 1);
  ASSERT_EQ(p().elements.Count(6), 4);
  EXPECT_EQ(p().library.Count(), 1) << "one marker part for all markers";
  const struct {
    int32_t marker, lineType, line;
    const char* mark;
    int32_t axisGroup, gridGroup;
    int16_t story;
  } expected[] = {{1, 19, 1, "A", 11, 1, 1}, {2, 19, 2, "B", 12, 1, 1}, {3, 21, 1, "R", 13, 1, 1},
                  {4, 19, 3, "1", 21, 2, 2}};
  for (const auto& x : expected) {
    SCOPED_TRACE(x.mark);
    const Element& m = *p().elements.Find(6, x.marker);
    const Element& l = *p().elements.Find(x.lineType, x.line);
    EXPECT_EQ(GridMark(p(), m), x.mark);
    EXPECT_EQ(Field<int32_t>(m.bytes.data(), kHeadWord5), x.axisGroup);
    EXPECT_EQ(Field<int32_t>(l.bytes.data(), kHeadWord5), x.axisGroup);
    EXPECT_EQ(Field<int32_t>(m.bytes.data(), kHeadWord6), x.gridGroup);
    EXPECT_EQ(m.Story(), x.story);
    EXPECT_EQ(l.Story(), x.story);
  }
  // The arc's fields as the host keeps them: centre, radius, begin and end
  // angles; its marker stands at its begin.
  const uint8_t* arc = p().elements.Find(21, 1)->bytes.data();
  EXPECT_EQ(Field<double>(arc, 144), 3.0);
  EXPECT_EQ(Field<double>(arc, 152), 5.0);
  EXPECT_EQ(Field<double>(arc, 160), 4.0);
  EXPECT_EQ(Field<double>(arc, 192), 1.5 * kPi);
  EXPECT_NEAR(Field<double>(p().elements.Find(6, 3)->bytes.data(), 216), 7.0, 1e-12);
  // Any other object has no mark.
  EXPECT_EQ(GridMark(p(), *p().elements.Find(19, 1)), "");
}

TEST_F(GridMarkersTest, TheMarkerPartIsOfTheGridMarkerSubtype) {
  h.host().SetActiveModule(h.linkInProcess("torvex"));
  const auto clst = PlSlotAs<73>(h.host().Table());
  const LibPart& part = p().library.All().front();
  std::string own = part.ownGuid, pair = kGridMarkerSubtype;
  EXPECT_EQ(clst(0, PlFourCC("CLST"), own.data(), pair.data()), PlErr_None);
  std::string door = "{1C5E3F21-0D4B-4A8E-9B7C-2E6F8A1D3B02}-{00000000-0000-0000-0000-000000000000}";
  EXPECT_EQ(clst(0, PlFourCC("CLST"), own.data(), door.data()), PlErr_NotFound);
}

TEST_F(GridMarkersTest, TheProjectFileKeepsTheGrid) {
  const std::string path = pltest::TestFolder("grid_markers_") + "grid.pnf";
  h.saveProject(path);
  Harness again;
  again.loadProject(path);
  Project& q = again.project().model();
  ASSERT_EQ(q.elements.Count(6), 4);
  for (int32_t k = 1; k <= 4; ++k) {
    EXPECT_EQ(GridMark(q, *q.elements.Find(6, k)), GridMark(p(), *p().elements.Find(6, k)));
    EXPECT_EQ(q.elements.Find(6, k)->bytes, p().elements.Find(6, k)->bytes);
  }
  EXPECT_EQ(q.elements.Find(21, 1)->bytes, p().elements.Find(21, 1)->bytes);
}

}  // namespace
}  // namespace planora
