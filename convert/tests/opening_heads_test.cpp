// The opening heads of a wall part's 3D script: the cut polygon of an
// opening written in the part's unit box and read back into the opening's
// outline, place, depth and GlobalId, whichever way the opening faces in
// the part; and the heads that are not whole.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "convert/openings/opening_records.h"
#include "shapes/shapes.h"

namespace convert {
namespace {

using Points = std::vector<P3Vector>;

class OpeningHeadTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterLibPartServices(shapes::TheLibPartServices()); }

  // An opening 1 wide and 2 high whose outline's bottom centre lies at
  // `centre`, in a wall face running along `direction`.
  static CXOpening Opening(const P3Vector& centre, const P3Vector& direction) {
    CXOpening o;
    o.guid = "1aj$VJZFn2TxepZUBcKp$i";
    o.params.depth = 0.3;
    o.outlineCentre = centre;
    o.wallDirection = direction;
    o.outline = {{-0.5, 0, 0}, {0.5, 0, 0}, {0.5, 2, 0}, {-0.5, 2, 0}, {-0.5, 0, 0}};
    return o;
  }
  static std::string Head(const CXOpening& o, const LocalTran& part, const P3Vector& size, std::string* cutEnds) {
    shapes::ScriptText head, ends;
    if (!o.WriteOpeningHead(part, size, head, ends)) return "";
    *cutEnds = shapes::ScriptTextOf(ends);
    return shapes::ScriptTextOf(head);
  }
  static PartParameters Sizes(const P3Vector& size) {
    const auto text = [](double v) { return std::to_string(v); };
    return {{"A", shapes::kParamLength, text(size.x)},
            {"B", shapes::kParamLength, text(size.y)},
            {"ZZYZX", shapes::kParamLength, text(size.z)}};
  }
};

LocalTran Frame(const P3Vector& origin, const P3Vector& x) {
  LocalTranEx t;
  t.SetAxes(origin, GlobalZAxis, x);
  return t.tran;
}

void ExpectNear(const P3Vector& got, const P3Vector& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-9) << what;
  EXPECT_NEAR(got.y, want.y, 1e-9) << what;
  EXPECT_NEAR(got.z, want.z, 1e-9) << what;
}

// The part's example: 2 by 1 by 3, the opening along the part's x. The
// outline's x is halved and its height divided by 3 in the script, the
// translation is the centre divided by the size; both come back.
TEST_F(OpeningHeadTest, WritesTheOutlineInThePartsUnitBox) {
  const CXOpening o = Opening(P3Vector(1, 0.15, 0.6), GlobalXAxis);
  std::string ends;
  const std::string head = Head(o, Frame(GlobalOrigin, GlobalXAxis), P3Vector(2, 1, 3), &ends);
  EXPECT_EQ(head.rfind("\n\n!Begin opening head\nGUID=\"1aj$VJZFn2TxepZUBcKp$i\"\nDEPTH=0.3", 0), 0u) << head;
  // The columns are the wall's direction, up and the face's normal; the
  // translation is the last of each row.
  EXPECT_NE(head.find("\nMUL A, B, ZZYZX\nXFORM\t1.000000000000000, "), std::string::npos) << head;
  EXPECT_NE(head.find(", 0.500000000000000, \n\t\t"), std::string::npos) << head;
  EXPECT_NE(head.find(", 0.150000000000000, \n\t\t"), std::string::npos) << head;
  EXPECT_NE(head.find(", 0.200000000000000\nCUTPOLY 5,"), std::string::npos) << head;
  EXPECT_NE(head.find("\nCUTPOLY 5,\n  -0.250000000000000, 0.000000000000000,\n  0.250000000000000, "
                      "0.000000000000000,\n  0.250000000000000, 0.666666666666667,"),
            std::string::npos)
      << head;
  EXPECT_NE(head.find("\nDEL 2\n!End opening head\n"), std::string::npos) << head;
  EXPECT_EQ(ends, "\nCUTEND");
}

// Read back into the opening's frame in the part: x along the wall face,
// z up; the cut outline mirrored in x, as the export draws it. Before the
// mend the script's factors were taken from the part's axes instead of the
// opening's, so an opening along the part's y came back 3 times narrower,
// and one facing the other way came back mirrored.
TEST_F(OpeningHeadTest, ReadsEveryOpeningBackWhicheverWayItFaces) {
  const struct Case {
    const char* name;
    LocalTran part;
    P3Vector size, centre, direction;
  } cases[] = {
      {"along the part's x", Frame(GlobalOrigin, GlobalXAxis), {2, 1, 3}, {1, 0.15, 0.6}, GlobalXAxis},
      {"along the part's y", Frame(GlobalOrigin, GlobalXAxis), {2, 1, 3}, {0.15, 0.5, 0.6}, GlobalYAxis},
      {"against the part's x", Frame(GlobalOrigin, GlobalXAxis), {2, 1, 3}, {1, 0.15, 0.6}, {-1, 0, 0}},
      {"in a placed, turned part", Frame({1, 2, 0.5}, GlobalYAxis), {4, 0.3, 2.8}, {0.85, 4, 1.5}, GlobalYAxis},
      {"in a part of no height", Frame(GlobalOrigin, GlobalXAxis), {2, 1, 0}, {1, 0.15, 0.6}, GlobalXAxis},
  };
  for (const Case& c : cases) {
    const CXOpening o = Opening(c.centre, c.direction);
    std::string ends;
    const std::string head = Head(o, c.part, c.size, &ends);
    ASSERT_FALSE(head.empty()) << c.name;
    CXOpening back;
    int32_t pos = 0;
    const P3Vector stored(c.size.x, c.size.y, c.size.z <= 1e-5 ? 1 : c.size.z);
    ASSERT_TRUE(back.ParseOpeningHead(head.c_str(), &pos, Sizes(stored), {}, 0, c.part)) << c.name;
    EXPECT_EQ(back.guid, o.guid) << c.name;
    EXPECT_EQ(back.isValid, 1) << c.name;
    EXPECT_EQ(size_t(pos), head.find("\n!End opening head")) << c.name;
    ASSERT_EQ(back.cutOutline.points.size(), o.outline.size()) << c.name;
    for (size_t k = 0; k < o.outline.size(); ++k)
      ExpectNear(back.cutOutline.points[k], P3Vector(-o.outline[k].x, o.outline[k].y, 0), c.name);
    // The place and the frame, in the part: x along the wall face, z up.
    LocalTran part = c.part;
    P3Vector centre, along;
    ASSERT_TRUE(part.InverseTransformPoint(c.centre, &centre));
    ASSERT_TRUE(part.InverseTransformDirection(c.direction, &along));
    ExpectNear(back.params.location, centre, c.name);
    ExpectNear(back.placement.tran.TransformDirection(GlobalXAxis), along, c.name);
    ExpectNear(back.placement.tran.TransformDirection(GlobalZAxis), GlobalZAxis, c.name);
  }
}

// The depth is the wall part's extent along the opening's normal, and the
// place moves to the part's face the normal starts from.
TEST_F(OpeningHeadTest, TakesTheDepthFromTheWallsPoints) {
  const CXOpening o = Opening(P3Vector(1, 0.15, 0), GlobalXAxis);
  std::string ends;
  const std::string head = Head(o, Frame(GlobalOrigin, GlobalXAxis), P3Vector(2, 0.3, 3), &ends);
  const Points wall = {{0, 0, 0}, {2, 0, 0}, {2, 0.3, 0}, {0, 0.3, 3}};
  CXOpening back;
  int32_t pos = 0;
  ASSERT_TRUE(back.ParseOpeningHead(head.c_str(), &pos, Sizes({2, 0.3, 3}), wall, 0, LocalTran()));
  EXPECT_NEAR(back.params.depth, 0.3, 1e-9);
  ExpectNear(back.params.location, P3Vector(1, 0, 0), "on the face y = 0");
}

// Two heads one after the other, read in turn from the position each read
// leaves; then no more.
TEST_F(OpeningHeadTest, ReadsHeadsInTurn) {
  CXOpening first = Opening(P3Vector(1, 0, 0), GlobalXAxis), second = Opening(P3Vector(3, 0, 0), GlobalXAxis);
  second.guid = "2O2Fr$t4X7Zf8NOew3FKaw";
  std::string ends;
  const LocalTran part = Frame(GlobalOrigin, GlobalXAxis);
  const std::string script = "\nBODY 1\n" + Head(first, part, {4, 1, 3}, &ends) + "\nPRISM 4\n" +
                             Head(second, part, {4, 1, 3}, &ends) + "\nDEL 1\n";
  int32_t pos = 0;
  std::vector<std::string> ids;
  for (CXOpening back; back.ParseOpeningHead(script.c_str(), &pos, Sizes({4, 1, 3}), {}, 0, part); back = CXOpening())
    ids.push_back(back.guid);
  EXPECT_EQ(ids, (std::vector<std::string>{"1aj$VJZFn2TxepZUBcKp$i", "2O2Fr$t4X7Zf8NOew3FKaw"}));
}

// What is not a whole head reads as none; the GlobalId may already be set.
TEST_F(OpeningHeadTest, AHeadThatIsNotWholeIsNone) {
  std::string ends;
  const std::string head = Head(Opening(P3Vector(1, 0, 0), GlobalXAxis), LocalTran(), {2, 1, 3}, &ends);
  const auto replaced = [&](const std::string& what, const std::string& with) {
    std::string s = head;
    const size_t at = s.find(what);
    return at == std::string::npos ? std::string("<missing ") + what + ">" : s.replace(at, what.size(), with);
  };
  const struct Case {
    const char* name;
    std::string script;
    bool guidSet;
  } cases[] = {
      {"DEL 3 for DEL 2", replaced("\nDEL 2", "\nDEL 3"), true},
      {"a point short", replaced("\nCUTPOLY 5", "\nCUTPOLY 6"), true},
      {"no MUL", replaced("\nMUL A, B, ZZYZX", "\nMUL A, B"), true},
      {"an XFORM number short", replaced(", 0.500000000000000, \n", ", \n"), true},
      {"no GlobalId text", replaced("GUID=\"", "GUID="), false},
      {"no head", "\nBODY 1\n", false},
  };
  for (const Case& c : cases) {
    CXOpening back;
    int32_t pos = 0;
    EXPECT_FALSE(back.ParseOpeningHead(c.script.c_str(), &pos, Sizes({2, 1, 3}), {}, 0, LocalTran())) << c.name;
    EXPECT_EQ(back.guid.empty(), !c.guidSet) << c.name;
    EXPECT_EQ(pos, 0) << c.name;
  }
  // The marker is found without case.
  std::string upper = head;
  upper.replace(upper.find("!Begin opening head"), 19, "!BEGIN OPENING HEAD");
  CXOpening back;
  int32_t pos = 0;
  EXPECT_TRUE(back.ParseOpeningHead(upper.c_str(), &pos, Sizes({2, 1, 3}), {}, 0, LocalTran()));
}

TEST_F(OpeningHeadTest, NoHeadForAnOutlineOfTwoPoints) {
  CXOpening o = Opening(P3Vector(1, 0, 0), GlobalXAxis);
  o.outline.resize(2);
  shapes::ScriptText head, ends;
  EXPECT_FALSE(o.WriteOpeningHead(LocalTran(), P3Vector(2, 1, 3), head, ends));
  EXPECT_EQ(head.Count(), 0);
  EXPECT_EQ(ends.Count(), 0);
}

}  // namespace
}  // namespace convert
