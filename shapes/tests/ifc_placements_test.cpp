// IFC points, directions and placements: the list and direction rules, the
// reference direction made perpendicular, chains with their reports, scaled
// transforms and refused factors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "geometry/tests/geometry_test_support.h"
#include "shapes/tests/shapes_fixture.h"

namespace shapes::test {
namespace {

using namespace ifc;
using geomtest::ExpectVector;

// The tests feed numbered IFC records to Read, fetch them by number with Handle and compare what
// the placement readers return. They climb from coordinate lists through axis placements to whole
// chains of local placements, which become one transform. Report lines pile up in Lines() during a
// test, so an expected count includes the lines of earlier calls in that test. Later tests read
// the same chains with and without kept frames and demand identical doubles and identical reports.
// Tests that install a resolver or a transform hook set it back to null before they end.
class IfcPlacementsTest : public ShapesTest {};

TEST_F(IfcPlacementsTest, PointsAndDirectionsByTheListRule) {
  Read(
      "#1=IFCCARTESIANPOINT((5.));\n"
      "#2=IFCCARTESIANPOINT((1.,2.));\n"
      "#3=IFCCARTESIANPOINT((1.,2.,3.));\n"
      "#4=IFCCARTESIANPOINT((1.,2.,3.,4.));\n"
      "#5=IFCDIRECTION((0.,0.,0.));\n"
      "#6=IFCDIRECTION((0.,1.,5.));\n"
      "#7=IFCDIRECTION((3.,4.));\n");
  // A list of one or four coordinates is dropped as a whole, so (5.) does not become (5, 0, 0) and
  // the fourth value is not simply cut off.
  const struct {
    const char* what;
    uint32_t number;
    P3Vector expected;
  } points[] = {
      {"one coordinate reads as the origin", 1, {0, 0, 0}},
      {"two as (x, y, 0)", 2, {1, 2, 0}},
      {"three", 3, {1, 2, 3}},
      {"four as the origin", 4, {0, 0, 0}},
  };
  for (const auto& c : points) ExpectVector(ReadCartesianPoint(Handle<IfcCartesianPoint_Hnd>(c.number)), c.expected, 0, c.what);
  // Starting from (7, 7, 7) makes a stale component visible: a reader that left z alone would show
  // 7 where 0 is expected.
  P3Vector d(7, 7, 7);
  EXPECT_EQ(ReadDirection(Handle<IfcDirection_Hnd>(5), &d, false), kNotRead) << "a zero direction is not read";
  // The last argument forces two dimensions. ReadDirectionRatios below takes no such flag, so it
  // hands on the 5 of the same record.
  EXPECT_EQ(ReadDirection(Handle<IfcDirection_Hnd>(6), &d, true), kRead);
  ExpectVector(d, {0, 1, 0}, 0, "two dimensions drop z");
  EXPECT_EQ(ReadDirectionRatios(Handle<IfcDirection_Hnd>(6), &d), kRead);
  ExpectVector(d, {0, 1, 5}, 0, "ratios keep it");
  EXPECT_EQ(ReadDirection(Handle<IfcDirection_Hnd>(7), &d, false), kRead) << "two entries force two dimensions";
  ExpectVector(d, {3, 4, 0}, 0, "");
  EXPECT_EQ(ReadDirection(IfcDirection_Hnd(), &d, false), kNotRead) << "an absent handle";
  // The zero direction and the absent handle were refused silently, so the single line counted
  // below can only come from the null output pointer.
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(ReadDirection(Handle<IfcDirection_Hnd>(6), nullptr, false), kNotRead);
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines()[0], "Error:   NULL Parameter passed to vector!\r");
}

TEST_F(IfcPlacementsTest, UnsetRealsAreNotRead) {
  // An unset coordinate is the largest double: taken as read it would put a
  // point at 1.8e308.
  Read(
      "#1=IFCCARTESIANPOINT((1.,$,3.));\n"
      "#2=IFCDIRECTION((1.,$,0.));\n");
  // One unset entry costs the whole point: the result is the origin, not (1, 0, 3).
  ExpectVector(ReadCartesianPoint(Handle<IfcCartesianPoint_Hnd>(1)), GlobalOrigin, 0, "unset y");
  P3Vector d;
  EXPECT_EQ(ReadDirectionRatios(Handle<IfcDirection_Hnd>(2), &d), kNotRead);
  // The list reader refuses the unset entry itself when it is given the coordinates directly, here
  // without the two-dimension flag.
  EXPECT_EQ(ReadCoordinateList(Handle<IfcCartesianPoint_Hnd>(1).GetCoordinates(), &d, false), kNotRead);
}

TEST_F(IfcPlacementsTest, AxisPlacementsAndTheirReferenceDirections) {
  Read(
      "#1=IFCCARTESIANPOINT((10.,20.,30.));\n"
      "#2=IFCDIRECTION((0.,0.,2.));\n"
      "#3=IFCDIRECTION((1.,0.,1.));\n"
      "#4=IFCAXIS2PLACEMENT3D(#1,#2,#3);\n"
      "#5=IFCDIRECTION((0.,1.,5.));\n"
      "#6=IFCCARTESIANPOINT((4.,5.));\n"
      "#7=IFCAXIS2PLACEMENT2D(#6,#5);\n"
      "#8=IFCAXIS2PLACEMENT3D(#1,#2,#2);\n");
  P3Vector l, a, r;
  ASSERT_TRUE(ReadAxis2Placement3D(Handle<IfcAxis2Placement3D_Hnd>(4), &l, &a, &r));
  // With axis a = (0, 0, 2) and reference r = (1, 0, 1), a x (r x a) = 4r - 2a = (4, 0, 0). The
  // factor 4 is the squared length of the axis, so the length of this vector carries no meaning
  // and a user of it has to normalise.
  ExpectVector(r, {4, 0, 0}, 0, "made perpendicular, not normalised");
  ASSERT_TRUE(ReadAxis2Placement3D(Handle<IfcAxis2Placement3D_Hnd>(8), &l, &a, &r));
  // Here r equals a, so the same product is 4a - 4a = 0. The read still returns true, which means
  // that success does not promise a usable reference direction.
  ExpectVector(r, {0, 0, 0}, 0, "parallel to the axis: the zero vector");
  // Starts as true so that the false expected below must have been written by the call for a
  // two-dimensional placement.
  bool three = true;
  ReadAxis2Placement(IfcAxis2Placement(Handle<IfcAxis2Placement2D_Hnd>(7)), &l, &a, &r, &three);
  ExpectVector(r, {0, 1, 5}, 0, "the plain list rule keeps z");
  ExpectVector(l, {4, 5, 0}, 0, "location");
  ExpectVector(a, GlobalZAxis, 0, "axis");
  EXPECT_FALSE(three);
  // The same record gives (0, 1, 5) through the select and (0, 1, 0) through this function, so the
  // two ways of reading a 2D placement are not interchangeable.
  const LocalPlace p = LocalPlaceFromAxis2Placement2D(Handle<IfcAxis2Placement2D_Hnd>(7));
  ExpectVector(p.RefDirection, {0, 1, 0}, 0, "two dimensions drop z");
  // The vector l still holds (4, 5, 0) from the call above, so the origin shows that an empty
  // select overwrites its outputs.
  ReadAxis2Placement(IfcAxis2Placement(), &l, &a, &r, &three);
  ExpectVector(l, GlobalOrigin, 0, "defaults for an empty select");
}

TEST_F(IfcPlacementsTest, ChainsResolveFromTheHeadOutward) {
  Read(
      "#1=IFCCARTESIANPOINT((0.,0.,5000.));\n"
      "#2=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
      "#3=IFCLOCALPLACEMENT($,#2);\n"
      "#4=IFCCARTESIANPOINT((1000.,0.,0.));\n"
      "#5=IFCDIRECTION((0.,1.,0.));\n"
      "#6=IFCAXIS2PLACEMENT3D(#4,$,#5);\n"
      "#7=IFCLOCALPLACEMENT(#3,#6);\n"
      "#8=IFCDIRECTION((0.,1.));\n"
      "#9=IFCCARTESIANPOINT((2000.,0.));\n"
      "#10=IFCAXIS2PLACEMENT2D(#9,#8);\n"
      "#11=IFCLOCALPLACEMENT(#7,#10);\n");
  // Frame #7 has its X axis along the parent's Y. The point (1000, 0, 0) turns to (0, 1000, 0),
  // moves by (1000, 0, 0) to (1000, 1000, 0), and #3 then lifts it to z = 5000. Applying the
  // frames in the other order would not matter for this lift, but moving before turning would give
  // another point.
  const LocalTran t = LocalTranFromPlacement(Handle<IfcObjectPlacement_Hnd>(7));
  ExpectVector(t.TransformPoint({1000, 0, 0}), {1000, 1000, 5000}, 1e-9, "a quarter turn, moved, in its parent");
  // The origin of #11 lies at (2000, 0, 0) in #7, which turns it to (0, 2000, 0) and moves it to
  // (1000, 2000, 0). With the lift of #3 and the division by 1000 this is (1, 2, 5). The factor
  // divides lengths only; the direction below keeps length 1.
  const LocalTran scaled = LocalTranFromPlacementScaled(Handle<IfcObjectPlacement_Hnd>(11), 1000);
  ExpectVector(scaled.Translation, {1, 2, 5}, 1e-12, "metres");
  ExpectVector(scaled.TransformDirection(GlobalXAxis), {-1, 0, 0}, 1e-12, "two quarter turns");
  // The list starts at the placement asked for and follows Next outward: #11, #7, #3. The caller
  // owns it, so the frames are counted before the delete.
  LocalPlace* chain = PlacementToLocalPlace(Handle<IfcObjectPlacement_Hnd>(11), 0);
  int frames = 0;
  for (const LocalPlace* f = chain; f; f = f->Next) ++frames;
  delete chain;
  EXPECT_EQ(frames, 3);
  ExpectVector(LocalTranFromPlacement(IfcObjectPlacement_Hnd()).Translation, GlobalOrigin, 0, "an absent placement");
  EXPECT_TRUE(Lines().empty()) << "all silent";
}

TEST_F(IfcPlacementsTest, AFactorThatCannotDivideIsRefused) {
  Read(
      "#1=IFCCARTESIANPOINT((2000.,0.,3000.));\n"
      "#2=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
      "#3=IFCLOCALPLACEMENT($,#2);\n");
  const LocalTran metres = LocalTranFromPlacementScaled(Handle<IfcObjectPlacement_Hnd>(3), 1000);
  ExpectVector(metres.Translation, {2, 0, 3}, 1e-12, "factor 1000");
  EXPECT_TRUE(metres.Valid);
  // Infinity is the case that only Valid can show: 2000 divided by it is 0, which would pass the
  // check on x. Zero and 1e-13 would instead give an infinite or a huge translation, and NaN would
  // give NaN, which does not compare equal to 0.
  for (double f : {0.0, 1e-13, std::numeric_limits<double>::infinity(), std::nan("")}) {
    const LocalTran refused = LocalTranFromPlacementScaled(Handle<IfcObjectPlacement_Hnd>(3), f);
    EXPECT_FALSE(refused.Valid) << f;
    EXPECT_EQ(refused.Translation.x, 0.0) << f << ": never a translation of 1e12 scale";
  }
}

TEST_F(IfcPlacementsTest, CircularPlacementsAreCutAfter101FramesWithOneReport) {
  Read(
      "#1=IFCCARTESIANPOINT((1.,0.,0.));\n"
      "#2=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
      "#3=IFCLOCALPLACEMENT(#4,#2);\n"
      "#4=IFCLOCALPLACEMENT(#3,#2);\n");
  // #3 and #4 name each other as parent, so the walk has no natural end and stops only at the
  // limit on depth.
  LocalPlace* chain = PlacementToLocalPlace(Handle<IfcObjectPlacement_Hnd>(3), 0);
  int frames = 0;
  for (const LocalPlace* f = chain; f; f = f->Next) ++frames;
  delete chain;
  EXPECT_EQ(frames, 101);
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines()[0], "Error:   Too deep or circular LocalPlacement references!\r");
  const LocalTran t = LocalTranFromPlacement(Handle<IfcObjectPlacement_Hnd>(3));
  // Every frame moves by 1 along x without turning, so 101 frames add up to 101. The chain is cut,
  // not thrown away, and the second read reports once more.
  EXPECT_DOUBLE_EQ(t.Translation.x, 101) << "the transform of the 101 frames is used";
  EXPECT_EQ(Lines().size(), 2u);
}

TEST_F(IfcPlacementsTest, BrokenPlacementsAreReportedWithTheirNumbers) {
  Read(
      "#1=IFCCARTESIANPOINT((0.,0.,7.));\n"
      "#2=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
      "#3=IFCLOCALPLACEMENT($,#2);\n"
      "#4=IFCLOCALPLACEMENT(#3,$);\n"
      "#5=IFCGRIDPLACEMENT($,$);\n");
  // #4 has no relative placement. It counts as a frame that neither moves nor turns, so the 7 of
  // its parent #3 still comes through.
  const LocalTran t = LocalTranFromPlacement(Handle<IfcObjectPlacement_Hnd>(4));
  ExpectVector(t.Translation, {0, 0, 7}, 0, "a frame at the origin, still placed in its parent");
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines()[0], "Error: Invalid Relative Placement (#4)!");
  (void)LocalTranFromPlacement(Handle<IfcObjectPlacement_Hnd>(5));
  ASSERT_EQ(Lines().size(), 2u);
  EXPECT_EQ(Lines()[1], "Error: Invalid Grid Placement (#5)!") << "no grid resolution yet";
  // The resolver fills in the location alone and leaves its other two vectors untouched; returning
  // true makes the placement count as resolved.
  SetGridPlacementResolver([](P3Vector* location, P3Vector*, const IfcGridPlacement_Hnd&, P3Vector*) {
    *location = P3Vector(3, 4, 0);
    return true;
  });
  ExpectVector(LocalTranFromPlacement(Handle<IfcObjectPlacement_Hnd>(5)).Translation, {3, 4, 0}, 0, "resolved");
  // The resolver is set by a free function and not held by the fixture. Left in place, it would
  // outlive this test, and the grid chains read further down could resolve instead of reporting.
  SetGridPlacementResolver(nullptr);
  EXPECT_EQ(Lines().size(), 2u);
}

// Chains for the kept frames' tests: a storey (#7) on a site (#3) with
// products on it (#10, #11), a chain with a broken placement (#12), one on a
// grid (#15), a circular one (#18, #19), and one of 100 frames.
std::string ChainRecords() {
  // The values suit a comparison by bits: -0. differs from 0. only in its sign bit, and the turn
  // by (0.6, 0.8) has no exact binary form, so composing frames in another order can show in the
  // last digits.
  std::string data =
      "#1=IFCCARTESIANPOINT((0.,0.,5000.));\n"
      "#2=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
      "#3=IFCLOCALPLACEMENT($,#2);\n"
      "#4=IFCCARTESIANPOINT((1000.,-0.,0.));\n"
      "#5=IFCDIRECTION((0.6,0.8,0.));\n"
      "#6=IFCAXIS2PLACEMENT3D(#4,$,#5);\n"
      "#7=IFCLOCALPLACEMENT(#3,#6);\n"
      "#8=IFCCARTESIANPOINT((250.,120.));\n"
      "#9=IFCAXIS2PLACEMENT2D(#8,$);\n"
      "#10=IFCLOCALPLACEMENT(#7,#9);\n"
      "#11=IFCLOCALPLACEMENT(#10,#6);\n"
      "#12=IFCLOCALPLACEMENT(#3,$);\n"
      "#13=IFCLOCALPLACEMENT(#12,#6);\n"
      "#14=IFCLOCALPLACEMENT(#13,#9);\n"
      "#15=IFCGRIDPLACEMENT($,$);\n"
      "#16=IFCLOCALPLACEMENT(#15,#6);\n"
      "#17=IFCLOCALPLACEMENT(#16,#9);\n"
      "#18=IFCLOCALPLACEMENT(#19,#6);\n"
      "#19=IFCLOCALPLACEMENT(#18,#6);\n"
      "#20=IFCLOCALPLACEMENT(#18,#9);\n";
  // A chain of 100 frames: a placement in it, one frame more, reaches the
  // depth a chain may have; one more than that is cut.
  data += "#100=IFCLOCALPLACEMENT($,#6);\n";
  // Runs from #101 to #199, each placed in the one before it, so with #100 the chain that starts
  // at #199 has 100 frames.
  for (int k = 101; k < 200; ++k) data += "#" + std::to_string(k) + "=IFCLOCALPLACEMENT(#" + std::to_string(k - 1) + ",#6);\n";
  // The chain from #200 has 101 frames, the same number at which the circular chain is cut, and
  // the one from #201 would need 102.
  data += "#200=IFCLOCALPLACEMENT(#199,#9);\n#201=IFCLOCALPLACEMENT(#200,#9);\n";
  return data;
}

// A transform's doubles, to be compared bit for bit.
std::vector<double> Bits(const LocalTran& t) {
  std::vector<double> v;
  // Twelve doubles, the three rows and then the translation. Valid is not among them and has to be
  // compared on its own.
  for (const P3Vector& r : {t.Rows[0], t.Rows[1], t.Rows[2], t.Translation}) v.insert(v.end(), {r.x, r.y, r.z});
  return v;
}

// The sizes are compared first so that memcmp does not run past the shorter vector. Comparing
// bytes tells -0.0 from 0.0, which == would not, and lets a NaN match itself.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// A chain built through the kept frames of another is the chain read
// afresh: the same doubles and the same report lines, for chains that reach
// the kept placement, that do not, whose kept part was broken, ran through
// a grid, was cut as circular or would pass the depth a chain may have.
TEST_F(IfcPlacementsTest, AChainThroughKeptFramesIsTheChainReadAgain) {
  Read(ChainRecords());
  const struct {
    const char* what;
    // The frames of kept are stored first; placement is the chain then built through them.
    uint32_t kept, placement;
  } cases[] = {
      {"an opening in its wall", 7, 10},
      {"a filling in its opening", 7, 11},
      {"the wall's own placement", 7, 7},
      {"a chain not through the wall", 7, 3},
      {"the kept chain reported a broken placement", 13, 14},
      {"the kept chain ends at a grid", 16, 17},
      {"the kept chain is circular", 18, 20},
      {"at the deepest a chain may have", 199, 200},
      {"a frame deeper than a chain may have", 199, 201},
  };
  const auto bits = Bits;
  const auto same = SameBits;
  // Copies the lines added since the count n, so the result stays as it is while later reads
  // append more.
  const auto linesFrom = [&](size_t n) { return std::vector<std::string>(Lines().begin() + std::ptrdiff_t(n), Lines().end()); };
  size_t reports = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    size_t n = Lines().size();
    const LocalTran keptAfresh = LocalTranFromPlacement(Handle<IfcObjectPlacement_Hnd>(c.kept));
    const std::vector<std::string> keptLines = linesFrom(n);
    n = Lines().size();
    PlacementFrames frames;
    // Read both returns the transform and keeps the frames, so it has to come before Through. Its
    // own result must already match the plain read.
    const LocalTran keptRead = frames.Read(Handle<IfcObjectPlacement_Hnd>(c.kept));
    EXPECT_TRUE(same(bits(keptRead), bits(keptAfresh)));
    EXPECT_EQ(linesFrom(n), keptLines);
    n = Lines().size();
    const LocalTran afresh = LocalTranFromPlacement(Handle<IfcObjectPlacement_Hnd>(c.placement));
    const std::vector<std::string> lines = linesFrom(n);
    n = Lines().size();
    const LocalTran through = frames.Through(Handle<IfcObjectPlacement_Hnd>(c.placement));
    EXPECT_TRUE(same(bits(through), bits(afresh)));
    EXPECT_EQ(through.Valid, afresh.Valid);
    // Reports of the kept part have to be repeated, although Read has given them once: #14 runs
    // through the broken #12, and a fresh read of it would name #12 again.
    EXPECT_EQ(linesFrom(n), lines);
    reports += lines.size();
    frames.Clear();
    n = Lines().size();
    EXPECT_TRUE(same(bits(frames.Through(Handle<IfcObjectPlacement_Hnd>(c.placement))), bits(afresh)));
    EXPECT_EQ(linesFrom(n), lines) << "cleared, every frame is read";
  }
  // Without this the comparisons of lines could pass with nothing but empty lists on both sides.
  EXPECT_GE(reports, 4u) << "the broken, grid, circular and too deep chains report";
}

// Chains read while a spatial element's frames are kept are the chains read
// afresh, with the same doubles and report lines: the first through the
// kept placement and every one after it, the element's own, a wall's kept
// chain and a chain through it, for a kept chain that is broken, ends at a
// grid, is circular or reaches the depth a chain may have; and opening the
// scope reads and reports nothing.
TEST_F(IfcPlacementsTest, ChainsInASpatialScopeAreTheChainsReadAgain) {
  Read(ChainRecords());
  const struct {
    const char* what;
    uint32_t kept;
    // The order counts, since the first chain in a scope may take another path than the later
    // ones. Repeated numbers check that an earlier read left nothing behind that changes the next.
    std::vector<uint32_t> placements;
  } cases[] = {
      {"products on a storey", 7, {10, 11, 10, 7, 3, 11}},
      {"the storey first", 7, {7, 10, 11}},
      {"a storey with a broken placement above it", 13, {14, 14, 13}},
      {"a storey on a grid", 16, {17, 17, 16}},
      {"a circular chain", 18, {20, 20, 19, 18}},
      {"at the deepest a chain may have, and deeper", 199, {200, 201, 200, 199, 201}},
      {"deeper first", 199, {201, 200, 201}},
  };
  const auto linesFrom = [&](size_t n) { return std::vector<std::string>(Lines().begin() + std::ptrdiff_t(n), Lines().end()); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<double>> afresh;
    std::vector<std::vector<std::string>> lines;
    // The expected values are gathered before the scope opens, because inside it
    // LocalTranFromPlacement is the very function under test.
    for (const uint32_t p : c.placements) {
      const size_t n = Lines().size();
      afresh.push_back(Bits(LocalTranFromPlacement(Handle<IfcObjectPlacement_Hnd>(p))));
      lines.push_back(linesFrom(n));
    }
    size_t n = Lines().size();
    // Lives until the end of this round of the loop, so the next case gathers its expected values
    // with this scope closed.
    const SpatialFramesScope scope(Handle<IfcObjectPlacement_Hnd>(c.kept));
    EXPECT_EQ(Lines().size(), n) << "opening the scope reports nothing";
    for (size_t i = 0; i < c.placements.size(); ++i) {
      SCOPED_TRACE("chain " + std::to_string(i) + ", #" + std::to_string(c.placements[i]));
      n = Lines().size();
      EXPECT_TRUE(SameBits(Bits(LocalTranFromPlacement(Handle<IfcObjectPlacement_Hnd>(c.placements[i]))), afresh[i]));
      EXPECT_EQ(linesFrom(n), lines[i]);
      n = Lines().size();
      // A new object for every chain, so its frames come from this read alone. Through is then
      // asked for the same placement that Read has just kept.
      PlacementFrames wall;
      EXPECT_TRUE(SameBits(Bits(wall.Read(Handle<IfcObjectPlacement_Hnd>(c.placements[i]))), afresh[i]));
      EXPECT_EQ(linesFrom(n), lines[i]) << "a wall's chain read in the scope";
      n = Lines().size();
      EXPECT_TRUE(SameBits(Bits(wall.Through(Handle<IfcObjectPlacement_Hnd>(c.placements[i]))), afresh[i]));
      EXPECT_EQ(linesFrom(n), lines[i]) << "a chain through the wall's";
    }
  }
}

TEST_F(IfcPlacementsTest, TheExportContextMovesPlacementsThroughTheseReaders) {
  InstallPlacementTransform();
  // EXPECT and not ASSERT: a failed ASSERT would return here and leave the hook installed for
  // later tests.
  EXPECT_EQ(exchange::GetPlacementTransform(), &LocalTranFromPlacement);
  exchange::SetPlacementTransform(nullptr);
}

}  // namespace
}  // namespace shapes::test
