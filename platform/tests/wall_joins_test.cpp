// How the host's walls meet: the walls at each end and on each path, the
// outlines they take where they meet (mitred at an L, reaching the other
// wall's face at a T, apart across a gap, a curved wall as it stands), the
// relation record the host hands out from them, and the snap that moves a
// new wall's begin onto a nearby wall end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/harness/harness.h"

namespace planora {
namespace {

constexpr double kPi = 3.14159265358979323846;

template <typename T> T Field(const void* record, size_t at) { return RecordView(record).get<T>(at); }

struct Line {
  PlanPoint from, to;
  double arc = 0;
};

struct JoinCase {
  const char* name;
  Line first, second;
  // The connections of the second wall, and its outline (any order of
  // corners, counter-clockwise as a set).
  std::vector<int32_t> atBegin, atEnd, endOnPath, pathOfFirst;
  std::vector<PlanPoint> secondOutline;
};

int32_t AddWall(Project& p, const Line& l, double thickness = 0.3) {
  Element w;
  w.bytes = DefaultElement(1);
  uint8_t* e = w.bytes.data();
  PutField<int16_t>(e, PlElem_Story, 1);
  PutField<int32_t>(e, 92, 1);  // the line in the middle
  PutField<double>(e, 96, 3.0);
  PutField<double>(e, 104, 0.0);
  PutField<double>(e, 112, thickness);
  PutField<double>(e, 208, l.from[0]);
  PutField<double>(e, 216, l.from[1]);
  PutField<double>(e, 224, l.to[0]);
  PutField<double>(e, 232, l.to[1]);
  PutField<double>(e, 280, l.arc);
  EXPECT_EQ(p.Create(w), PlErr_None);
  return w.Index();
}

// A project of its own with two walls on its one story.
struct TwoWalls {
  TwoWalls(const Line& a, const Line& b) {
    own.project().addStory(1, 0.0, "Ground");
    first = planora::AddWall(own.project().model(), a);
    second = planora::AddWall(own.project().model(), b);
  }
  const WallJoins& Joins() { return own.project().model().Joins(); }

  Harness own;
  int32_t first = 0, second = 0;
};

class WallJoinsTest : public ::testing::Test {
 protected:
  void SetUp() override { h.project().addStory(1, 0.0, "Ground"); }
  Project& p() { return h.project().model(); }
  int32_t AddWall(const Line& l, double thickness = 0.3) { return planora::AddWall(p(), l, thickness); }
  PlanPoint Begin(int32_t wall) {
    const uint8_t* e = p().elements.Find(1, wall)->bytes.data();
    return {Field<double>(e, 208), Field<double>(e, 216)};
  }

  Harness h;
};

void ExpectSameCorners(const std::vector<PlanPoint>& got, const std::vector<PlanPoint>& expected) {
  ASSERT_EQ(got.size(), expected.size());
  for (const PlanPoint& e : expected)
    EXPECT_TRUE(std::any_of(got.begin(), got.end(),
                            [&](const PlanPoint& g) { return std::hypot(g[0] - e[0], g[1] - e[1]) < 1e-9; }))
        << "no corner at " << e[0] << ", " << e[1];
}

TEST(WallJoins, WallsMeetAtTheirEndsOrOnAPathAndTakeTheirOutlinesFromIt) {
  // The first wall runs from (0, 0) to (6, 0), 0.3 thick on its middle line.
  const JoinCase cases[] = {
      {"an L: mitred where the first ends and the second begins",
       {{0, 0}, {6, 0}}, {{6, 0}, {6, 4}}, {-1}, {}, {}, {},
       {{5.85, 0.15}, {6.15, -0.15}, {6.15, 4}, {5.85, 4}}},
      {"a gap of 0.3: apart and square",
       {{0, 0}, {6, 0}}, {{6.3, 0}, {6.3, 4}}, {}, {}, {}, {},
       {{6.15, 0}, {6.45, 0}, {6.45, 4}, {6.15, 4}}},
      {"a gap of 1.5 along the line: apart",
       {{0, 0}, {6, 0}}, {{7.5, 0}, {9, 0}}, {}, {}, {}, {},
       {{7.5, -0.15}, {9, -0.15}, {9, 0.15}, {7.5, 0.15}}},
      {"a T: the second ends on the first's path and reaches its face",
       {{0, 0}, {6, 0}}, {{3, 4}, {3, 0}}, {}, {}, {-1}, {-2},
       {{3.15, 4}, {3.15, 0.15}, {2.85, 0.15}, {2.85, 4}}},
      {"a T from the other side: the far face is the near one",
       {{0, 0}, {6, 0}}, {{3, -4}, {3, 0}}, {}, {}, {-1}, {-2},
       {{2.85, -4}, {2.85, -0.15}, {3.15, -0.15}, {3.15, -4}}},
      {"a curved first wall: joined, the straight wall square",
       {{0, 0}, {6, 0}, kPi / 2}, {{6, 0}, {6, 4}}, {-1}, {}, {}, {},
       {{5.85, 0}, {6.15, 0}, {6.15, 4}, {5.85, 4}}},
  };
  for (const JoinCase& c : cases) {
    SCOPED_TRACE(c.name);
    TwoWalls walls(c.first, c.second);
    const int32_t first = walls.first, second = walls.second;
    ASSERT_EQ(first, 1);
    const WallJoins& joins = walls.Joins();
    const WallConnections s = joins.Connections(second);
    EXPECT_EQ(s.atBegin, c.atBegin);
    EXPECT_EQ(s.atEnd, c.atEnd);
    EXPECT_EQ(s.endOnPath, c.endOnPath);
    EXPECT_EQ(joins.Connections(first).pathOf, c.pathOfFirst);
    // What one wall finds at its end, the other finds at its begin.
    EXPECT_EQ(joins.Connections(first).atEnd, c.atBegin.empty() ? std::vector<int32_t>{} : std::vector<int32_t>{2});
    ExpectSameCorners(joins.JoinedOutline(second), c.secondOutline);
  }
}

TEST(WallJoins, AnEndOnAPathIsFoundInTheCellBesideTheLineAndNotBeyondTheReach) {
  // The second wall runs up to (or down to) the first; its end lies within
  // or beyond the reach of a join across the first's line, in the cell the
  // line lies in or in the next one.
  struct PathCase {
    const char* name;
    Line path, other;
    std::vector<int32_t> pathOf, endOnPath;
  };
  const PathCase cases[] = {
      {"a long line just below a cell's edge, the end just above it",
       {{0.5, 1.9995}, {40.5, 1.9995}}, {{20.25, 6}, {20.25, 2.0004}}, {-2}, {-1}},
      {"the same line, the end beyond the reach",
       {{0.5, 1.9995}, {40.5, 1.9995}}, {{30.25, 6}, {30.25, 2.0012}}, {}, {}},
      {"a long line just left of a cell's edge, the end just right of it",
       {{3.9996, -10}, {3.9996, 30}}, {{10, 7}, {4.0003, 7}}, {-2}, {-1}},
      {"the end below the line, its begin on it",
       {{-20, 4.0004}, {20, 4.0004}}, {{7, 3.9996}, {7, -3}}, {2}, {1}},
      {"a diagonal line, the end beside its middle",
       {{0, 0}, {30, 30}}, {{15.0007, 0}, {15.0007, 14.9993}}, {-2}, {-1}},
      {"a line of 1.5 mm, the end beside it across a cell's edge",
       {{0.5, 1.9995}, {0.5015, 1.9995}}, {{0.50075, 5}, {0.50075, 2.00049}}, {-2}, {-1}},
  };
  for (const PathCase& c : cases) {
    SCOPED_TRACE(c.name);
    TwoWalls walls(c.path, c.other);
    EXPECT_EQ(walls.Joins().Connections(walls.first).pathOf, c.pathOf);
    EXPECT_EQ(walls.Joins().Connections(walls.second).endOnPath, c.endOnPath);
  }
}

TEST_F(WallJoinsTest, TheFirstWallOfAnLSharesTheMitreWithTheSecond) {
  const int32_t first = AddWall({{0, 0}, {6, 0}}), second = AddWall({{6, 0}, {6, 4}}, 0.2);
  // Faces 0.15 and 0.1 off the lines meet at (6.1, -0.15) and (5.9, 0.15).
  const std::vector<PlanPoint> a = p().Joins().JoinedOutline(first), b = p().Joins().JoinedOutline(second);
  ExpectSameCorners(a, {{0, -0.15}, {6.1, -0.15}, {5.9, 0.15}, {0, 0.15}});
  ExpectSameCorners(b, {{5.9, 0.15}, {6.1, -0.15}, {6.1, 4}, {5.9, 4}});
  // Moving the second wall away parts them again.
  const double from[2] = {6, 0}, to[2] = {6, 1};
  ASSERT_EQ(p().StretchWall(second, 1, from, to), PlErr_None);
  ExpectSameCorners(p().Joins().JoinedOutline(first), {{0, -0.15}, {6, -0.15}, {6, 0.15}, {0, 0.15}});
}

TEST_F(WallJoinsTest, TheRelationRecordHoldsTheJoinedOutlineAndTheSignedLists) {
  const PlObjectId module = h.linkInProcess("torvex");
  h.host().SetActiveModule(module);
  AddWall({{0, 0}, {6, 0}});
  AddWall({{6, 0}, {6, 4}});
  AddWall({{3, 4}, {3, 0}});
  uint8_t record[PlWallRelationSize] = {};
  ASSERT_EQ(PlSlotAs<146>(h.host().Table())(0, 1, 1, 1, record), PlErr_None);
  const auto list = [&](size_t handleAt) {
    PlHandle handle;
    std::memcpy(&handle, record + handleAt, 4);
    return static_cast<const uint8_t*>(h.memory().Address(handle));
  };
  // The outline and its one contour, each after an entry that is none.
  ASSERT_EQ(Field<int32_t>(record, 12), 4);
  ASSERT_EQ(Field<int32_t>(record, 16), 1);
  EXPECT_EQ(Field<int32_t>(list(4), 4), 4);
  std::vector<PlanPoint> outline;
  for (size_t k = 1; k <= 4; ++k) outline.push_back({Field<double>(list(0), 16 * k), Field<double>(list(0), 16 * k + 8)});
  ExpectSameCorners(outline, {{0, -0.15}, {6.15, -0.15}, {5.85, 0.15}, {0, 0.15}});
  // Nothing at its begin; the second wall's begin at its end; nothing of its
  // own on another's path; the third wall's end on its path.
  EXPECT_EQ(Field<int32_t>(record, 72), 0);
  ASSERT_EQ(Field<int32_t>(record, 76), 1);
  EXPECT_EQ(Field<int32_t>(list(32), 0), 2);
  EXPECT_EQ(Field<int32_t>(record, 80), 0);
  ASSERT_EQ(Field<int32_t>(record, 84), 1);
  EXPECT_EQ(Field<int32_t>(list(40), 0), -3);
  // Lists given to a wall are handed out as given.
  p().elements.Find(1, 1)->relations[4] = {9, 0, 0, 0};
  std::memset(record, 0, sizeof record);
  ASSERT_EQ(PlSlotAs<146>(h.host().Table())(0, 1, 1, 1, record), PlErr_None);
  EXPECT_EQ(Field<int32_t>(record, 12), 0);
  ASSERT_EQ(Field<int32_t>(record, 72), 1);
  EXPECT_EQ(Field<int32_t>(list(28), 0), 9);
}

TEST_F(WallJoinsTest, ANewWallsBeginSnapsOntoTheNearestWallEndWithinReach) {
  struct SnapCase {
    const char* name;
    double reach;
    PlanPoint begin, expected;
  };
  const SnapCase cases[] = {
      {"no snap: stays", 0, {6.2, 0}, {6.2, 0}},
      {"within reach of the first wall's end", 0.25, {6.2, 0}, {6, 0}},
      {"within reach of its begin", 0.25, {-0.1, 0.1}, {0, 0}},
      {"out of reach", 0.25, {6.3, 0}, {6.3, 0}},
  };
  AddWall({{0, 0}, {6, 0}});
  for (const SnapCase& c : cases) {
    SCOPED_TRACE(c.name);
    p().wallSnap = c.reach;
    const int32_t wall = AddWall({c.begin, {c.begin[0], 4}});
    EXPECT_NEAR(Begin(wall)[0], c.expected[0], 1e-12);
    EXPECT_NEAR(Begin(wall)[1], c.expected[1], 1e-12);
    const uint8_t* e = p().elements.Find(1, wall)->bytes.data();
    EXPECT_EQ(Field<double>(e, 224), c.begin[0]) << "the end stays";
    p().Delete(1, wall);
  }
}

}  // namespace
}  // namespace planora
