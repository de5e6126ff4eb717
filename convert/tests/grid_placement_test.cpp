// Grid placements: read on import from IFC records in memory (the crossing
// of two axes, straight or one of them an arc, moved by the offsets along
// the axes' left normals and raised by the third offset, in the placement of
// the grid that owns the first axis), and written for columns near a
// crossing so that they read back to the column's place, height and X
// direction at any angle between the axes (random grids, fixed seed).
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <random>
#include <string>

#include "convert/grids/grid_export.h"
#include "convert/grids/grid_exporter.h"
#include "shapes/tests/shapes_fixture.h"

namespace {

using namespace convert;
using namespace ifc;

constexpr double kPi = 3.14159265358979323846;

// Millimetres. Grid #60 at (1000, 2000, 3000) holds A (x = 0, along +y),
// 1 (y = 0, along +x), 2 (parallel to 1), R and S (quarter arcs about the
// origin), 3 (y = 20000, away from A's segment) and P (a polyline whose
// first segment runs along 1); axis N is in no grid.
const std::string kFile =
    "#1=IFCCARTESIANPOINT((0.,0.,0.));\n"
    "#2=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
    "#11=IFCAXIS2PLACEMENT3D(#13,$,$);\n"
    "#12=IFCLOCALPLACEMENT($,#11);\n"
    "#13=IFCCARTESIANPOINT((1000.,2000.,3000.));\n"
    "#20=IFCCARTESIANPOINT((0.,0.));\n"
    "#21=IFCCARTESIANPOINT((0.,10000.));\n"
    "#22=IFCPOLYLINE((#20,#21));\n"
    "#23=IFCGRIDAXIS('A',#22,.T.);\n"
    "#25=IFCCARTESIANPOINT((10000.,0.));\n"
    "#26=IFCPOLYLINE((#20,#25));\n"
    "#27=IFCGRIDAXIS('1',#26,.T.);\n"
    "#28=IFCCARTESIANPOINT((0.,5000.));\n"
    "#29=IFCCARTESIANPOINT((10000.,5000.));\n"
    "#30=IFCPOLYLINE((#28,#29));\n"
    "#31=IFCGRIDAXIS('2',#30,.T.);\n"
    "#32=IFCCARTESIANPOINT((2000.,20000.));\n"
    "#33=IFCCARTESIANPOINT((9000.,20000.));\n"
    "#34=IFCPOLYLINE((#32,#33));\n"
    "#35=IFCGRIDAXIS('3',#34,.T.);\n"
    "#40=IFCCIRCLE(#41,5000.);\n"
    "#41=IFCAXIS2PLACEMENT2D(#20,$);\n"
    "#43=IFCCARTESIANPOINT((5000.,0.));\n"
    "#44=IFCCARTESIANPOINT((0.,5000.));\n"
    "#45=IFCTRIMMEDCURVE(#40,(#43),(#44),.T.,.CARTESIAN.);\n"
    "#46=IFCGRIDAXIS('R',#45,.T.);\n"
    "#47=IFCGRIDAXIS('S',#45,.T.);\n"
    "#50=IFCCARTESIANPOINT((2000.,1000.));\n"
    "#51=IFCCARTESIANPOINT((5000.,1000.));\n"
    "#52=IFCCARTESIANPOINT((5000.,-1000.));\n"
    "#53=IFCPOLYLINE((#50,#51,#52));\n"
    "#54=IFCGRIDAXIS('P',#53,.T.);\n"
    "#60=IFCGRID('0aaaaaaaaaaaaaaaaaaaa1',$,$,$,$,#12,$,(#23,#54,#35),(#27,#31,#46,#47),$);\n"
    "#70=IFCGRIDAXIS('N',#26,.T.);\n"
    "#100=IFCVIRTUALGRIDINTERSECTION((#23,#27),(0.,0.));\n"
    "#101=IFCVIRTUALGRIDINTERSECTION((#23,#27),(0.,0.,2500.));\n"
    "#102=IFCVIRTUALGRIDINTERSECTION((#23,#27),(1000.,0.,2500.));\n"
    "#103=IFCVIRTUALGRIDINTERSECTION((#27,#31),(0.,0.));\n"
    "#104=IFCVIRTUALGRIDINTERSECTION((#46,#47),(0.,0.));\n"
    "#105=IFCVIRTUALGRIDINTERSECTION((#23,#35),(0.,0.));\n"
    "#106=IFCVIRTUALGRIDINTERSECTION((#27,#46),(0.,0.));\n"
    "#107=IFCVIRTUALGRIDINTERSECTION((#54,#27),(0.,0.));\n"
    "#108=IFCVIRTUALGRIDINTERSECTION((#70,#23),(0.,0.));\n"
    "#109=IFCVIRTUALGRIDINTERSECTION((#23,#27),(0.));\n"
    "#110=IFCVIRTUALGRIDINTERSECTION((#46,#23),(0.,300.,-100.));\n"
    "#200=IFCGRIDPLACEMENT(#100,$);\n"
    "#201=IFCGRIDPLACEMENT(#101,$);\n"
    "#202=IFCGRIDPLACEMENT(#102,$);\n"
    "#203=IFCGRIDPLACEMENT(#103,$);\n"
    "#204=IFCGRIDPLACEMENT(#104,$);\n"
    "#205=IFCGRIDPLACEMENT(#105,$);\n"
    "#206=IFCGRIDPLACEMENT(#106,$);\n"
    "#207=IFCGRIDPLACEMENT(#107,$);\n"
    "#208=IFCGRIDPLACEMENT(#108,$);\n"
    "#209=IFCGRIDPLACEMENT(#109,$);\n"
    "#210=IFCGRIDPLACEMENT(#100,#100);\n"
    "#211=IFCGRIDPLACEMENT(#100,#106);\n"
    "#212=IFCGRIDPLACEMENT($,$);\n"
    "#213=IFCGRIDPLACEMENT(#110,$);\n";

void ExpectNear(const P3Vector& v, const P3Vector& want, double tolerance, const std::string& what) {
  EXPECT_NEAR(v.x, want.x, tolerance) << what;
  EXPECT_NEAR(v.y, want.y, tolerance) << what;
  EXPECT_NEAR(v.z, want.z, tolerance) << what;
}

class GridPlacementImport : public shapes::test::ShapesTest {
 protected:
  void SetUp() override {
    ShapesTest::SetUp();
    Read(kFile);
    import.grids.push_back(At(60));
    exchange::SetImportContext(&import);
  }
  void TearDown() override {
    exchange::SetImportContext(nullptr);
    ShapesTest::TearDown();
  }

  exchange::ImportContext import;
};

TEST_F(GridPlacementImport, TheCrossingOfTwoAxesMovedByItsOffsetsInItsGridsPlacement) {
  const struct {
    uint32_t placement;
    bool resolves;
    P3Vector location, refDirection;
    const char* what;
  } cases[] = {
      {200, true, {1000, 2000, 3000}, {0, 1, 0}, "on the crossing; the first axis gives the direction"},
      {201, true, {1000, 2000, 5500}, {0, 1, 0}, "raised by the third offset"},
      {202, true, {0, 2000, 5500}, {0, 1, 0}, "moved along A's left normal, and raised still"},
      {203, false, {0, 0, 0}, {1, 0, 0}, "parallel axes"},
      {204, false, {0, 0, 0}, {1, 0, 0}, "two arcs"},
      {205, true, {1000, 22000, 3000}, {0, 1, 0}, "lines that cross beyond their segments"},
      {206, true, {6000, 2000, 3000}, {1, 0, 0}, "a line and an arc, the line first"},
      {207, true, {6000, 2000, 3000}, {0, -1, 0}, "the first segment pair that meets"},
      {208, true, {0, 0, 0}, {1, 0, 0}, "an axis of no grid: in file coordinates"},
      {209, false, {0, 0, 0}, {1, 0, 0}, "fewer than two offsets"},
      {210, true, {1000, 2000, 3000}, {1, 0, 0}, "a reference crossing at the same point"},
      {211, true, {1000, 2000, 3000}, {1, 0, 0}, "the reference crossing's direction"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    P3Vector location(9, 9, 9), axis(9, 9, 9), ref(9, 9, 9);
    EXPECT_EQ(convert::ResolveGridAxisPlacement(&location, &axis, Handle<IfcGridPlacement_Hnd>(c.placement), &ref),
              c.resolves);
    ExpectNear(location, c.location, 1e-6, "location");
    ExpectNear(ref, c.refDirection, 1e-9, "reference direction");
    ExpectNear(axis, GlobalZAxis, 0, "axis");
  }
  P3Vector location(9, 9, 9), axis(9, 9, 9), ref(9, 9, 9);
  EXPECT_FALSE(convert::ResolveGridAxisPlacement(&location, &axis, Handle<IfcGridPlacement_Hnd>(212), &ref));
  ExpectNear(location, {9, 9, 9}, 0, "untouched without a location");
  EXPECT_FALSE(convert::ResolveGridAxisPlacement(nullptr, &axis, Handle<IfcGridPlacement_Hnd>(200), &ref));
}

TEST_F(GridPlacementImport, AnArcFirstGivesItsTangentAndTheOffsetsMoveAlongBothNormals) {
  // R meets A at (0, 5000), where R runs towards -x: its left normal points
  // to -y; A's to -x. Offsets (0, 300, -100): 300 to the left of A.
  P3Vector location, axis, ref;
  ASSERT_TRUE(convert::ResolveGridAxisPlacement(&location, &axis, Handle<IfcGridPlacement_Hnd>(213), &ref));
  ExpectNear(location, {1000 - 300, 2000 + 5000, 3000 - 100}, 1e-6, "location");
  ExpectNear(ref, {-1, 0, 0}, 1e-9, "the arc's counter-clockwise tangent");
}

// The offsets move the point to where its distances from the two axes'
// lines, measured along their left normals, are the first two offsets:
// checked against Eigen's solution of those two equations.
TEST(GridOffsets, MoveThePointAlongTheLeftNormalsAtAnyAngle) {
  std::mt19937 random(28);
  std::uniform_real_distribution<double> angle(-kPi, kPi), coordinate(-50, 50), offset(-5, 5);
  for (int k = 0; k < 500; ++k) {
    const double a1 = angle(random), gap = angle(random);
    if (std::fabs(std::sin(gap)) < 0.01) continue;
    const P3Vector d1(std::cos(a1), std::sin(a1), 0), d2(std::cos(a1 + gap), std::sin(a1 + gap), 0);
    const P3Vector p(coordinate(random), coordinate(random), coordinate(random));
    const P3Vector o(offset(random), offset(random), offset(random));
    P3Vector moved;
    ASSERT_TRUE(ApplyGridOffsets(P3Vector::Scale(3, d1), d2, p, o, &moved));
    Eigen::Matrix2d normals;
    normals << -d1.y, d1.x, -d2.y, d2.x;
    const Eigen::Vector2d shift = normals.fullPivLu().solve(Eigen::Vector2d(o.x, o.y));
    EXPECT_NEAR(moved.x, p.x + shift.x(), 1e-8);
    EXPECT_NEAR(moved.y, p.y + shift.y(), 1e-8);
    EXPECT_NEAR(moved.z, p.z + o.z, 1e-12) << "the rise applies with any in-plane offset";
  }
  P3Vector moved;
  EXPECT_FALSE(ApplyGridOffsets(GlobalXAxis, P3Vector(-2, 0, 0), P3Vector(1, 2, 3), P3Vector(1, 1, 4), &moved));
  ExpectNear(moved, {1, 2, 7}, 0, "parallel axes: only raised");
  EXPECT_TRUE(ApplyGridOffsets(GlobalXAxis, GlobalXAxis, P3Vector(1, 2, 3), P3Vector(0, 0, 4), &moved));
  ExpectNear(moved, {1, 2, 7}, 0, "no in-plane offset");
}

TEST(GridPointTests, OnSegmentAndOnArc) {
  const P3Vector a(0, 0, 0), b(10, 0, 0);
  EXPECT_TRUE(IsPointOnSegment(a, b, P3Vector(5, 0.0000009, 0)));
  EXPECT_FALSE(IsPointOnSegment(a, b, P3Vector(5, 0.000002, 0))) << "the cross product grows with the segment";
  EXPECT_TRUE(IsPointOnSegment(a, b, P3Vector(10.000009, 0, 0)));
  EXPECT_FALSE(IsPointOnSegment(a, b, P3Vector(10.00002, 0, 0)));
  EXPECT_TRUE(IsPointOnSegment(a, a, P3Vector(0.000005, 0, 0))) << "at an end";
  EXPECT_FALSE(IsPointOnSegment(a, a, P3Vector(1, 0, 0)));
  const P3Vector c(0, 0, 0);
  const struct {
    double radius, sweep, at;
    bool on;
  } arcs[] = {{1, kPi / 2, kPi / 4, true},     {1, kPi / 2, 3 * kPi / 4, false}, {1, kPi, kPi - 1e-3, true},
              {1, kPi, -1e-3, false},          {0.001, kPi / 2, kPi / 4, true},   {0.001, kPi / 2, kPi, false},
              {0.001, kPi / 2, 3 * kPi / 2, false}, {50, 0.1, 0.05, true},        {50, 0.1, -0.05, false}};
  for (const auto& arc : arcs) {
    const auto on = [&](double t) { return P3Vector(arc.radius * std::cos(t), arc.radius * std::sin(t), 0); };
    EXPECT_EQ(IsPointOnArc(c, on(0), on(arc.sweep), on(arc.at)), arc.on)
        << "radius " << arc.radius << " sweep " << arc.sweep << " at " << arc.at;
  }
}

// A column within the tolerance of a crossing, at any angle between the
// axes and any turn of its own, is written on the crossing with offsets
// that read back to its place, height and X direction.
class ColumnGridPlacement : public shapes::test::ShapesExportTest {
 protected:
  GridAxisEntry Axis(const char* mark, int16_t kind, const P3Vector& begin, const P3Vector& end, bool inV,
                     const P3Vector& centre = {}, double sweep = 0) {
    GridAxisEntry e;
    e.mark = mark;
    e.kind = kind;
    e.gridGroup = 1;
    e.begin = begin;
    e.end = end;
    e.centre = centre;
    e.sweep = sweep;
    e.placed = true;
    e.inV = inV;
    e.axis = CreateIfcGridAxis(context.Factory(), IfcString(mark), NewGridAxisCurve(context, LocalTran(), e),
                               IfcBool::Of(true));
    return e;
  }
  // The column placed and read back: its place in metres and X direction.
  bool RoundTrip(const GridExporter& exporter, const P3Vector& position, double turn, P3Vector* place,
                 P3Vector* x) {
    const LocalPlace frame(position, GlobalZAxis, P3Vector(std::cos(turn), std::sin(turn), 0));
    const IfcGridPlacement_Hnd placement = exporter.FindGridPlacement(context, LocalTran(&frame), 0.1);
    if (!IsLiveInstance(placement.instance)) return false;
    P3Vector axis;
    if (!convert::ResolveGridAxisPlacement(place, &axis, placement, x)) return false;
    *place = P3Vector::Scale(1 / LengthUnitFactor, *place);
    return true;
  }
  // The crossings of the upper half circle of radius 5 about the origin
  // with the line from x = -6 to 6 at the height.
  GridExporter AcrossAHalfTurn(double y) {
    GridAxisList entries{Axis("R", kAxisArc, {5, 0, 0}, {-5, 0, 0}, false, {0, 0, 0}, kPi),
                         Axis("T", kAxisAlongX, {-6, y, 0}, {6, y, 0}, true)};
    GridExporter exporter;
    exporter.IntersectGridAxes({1}, entries);
    return exporter;
  }
  void ExpectRoundTrip(const GridExporter& exporter, const P3Vector& position, double turn,
                       const std::string& what) {
    P3Vector place, x;
    ASSERT_TRUE(RoundTrip(exporter, position, turn, &place, &x)) << what;
    ExpectNear(place, position, 1e-5, what + ": place");
    ExpectNear(x, {std::cos(turn), std::sin(turn), 0}, 1e-9, what + ": X direction");
  }
};

TEST_F(ColumnGridPlacement, ReadsBackToItsPlaceHeightAndDirectionAtAnyAngle) {
  std::mt19937 random(120);
  std::uniform_real_distribution<double> angle(-kPi, kPi), coordinate(-30, 30), near(-0.05, 0.05);
  for (int k = 0; k < 200; ++k) {
    const double a = angle(random), gap = angle(random);
    if (std::fabs(std::sin(gap)) < 0.1) continue;
    const P3Vector p(coordinate(random), coordinate(random), 0);
    const P3Vector du(std::cos(a), std::sin(a), 0), dv(std::cos(a + gap), std::sin(a + gap), 0);
    GridAxisList entries{Axis("U", kAxisAlongX, P3Vector::Subtract(p, P3Vector::Scale(5, du)),
                              P3Vector::Add(p, P3Vector::Scale(7, du)), false),
                         Axis("V", kAxisAlongY, P3Vector::Subtract(p, P3Vector::Scale(4, dv)),
                              P3Vector::Add(p, P3Vector::Scale(6, dv)), true)};
    GridExporter exporter;
    exporter.IntersectGridAxes({1}, entries);
    ASSERT_EQ(exporter.Intersections().size(), 1u);
    const P3Vector column(p.x + near(random), p.y + near(random), near(random));
    const std::string what = "crossing " + std::to_string(k);
    ExpectRoundTrip(exporter, column, angle(random), what + " turned");
    ExpectRoundTrip(exporter, column, a, what + " along U");
    ExpectRoundTrip(exporter, column, a + gap, what + " along V");
  }
}

TEST_F(ColumnGridPlacement, OnAnArcAndARadialLine) {
  std::mt19937 random(119);
  std::uniform_real_distribution<double> angle(-kPi, kPi), unit(0, 1), near(-0.05, 0.05);
  for (int k = 0; k < 200; ++k) {
    const P3Vector c(30 * unit(random), 30 * unit(random), 0);
    const double r = 1 + 20 * unit(random), start = angle(random), sweep = 0.3 + (kPi - 0.3) * unit(random);
    const double at = start + sweep * unit(random);
    const auto on = [&](double t, double radius) {
      return P3Vector(c.x + radius * std::cos(t), c.y + radius * std::sin(t), 0);
    };
    GridAxisList entries{Axis("R", kAxisArc, on(start, r), on(start + sweep, r), false, c, sweep),
                         Axis("L", kAxisAlongX, c, on(at, r + 3), true)};
    GridExporter exporter;
    exporter.IntersectGridAxes({1}, entries);
    ASSERT_FALSE(exporter.Intersections().empty()) << k;
    const P3Vector p = on(at, r);
    const P3Vector column(p.x + near(random), p.y + near(random), near(random));
    ExpectRoundTrip(exporter, column, angle(random), "arc " + std::to_string(k));
    ExpectRoundTrip(exporter, column, at + kPi / 2, "along the arc " + std::to_string(k));
  }
}

TEST_F(ColumnGridPlacement, OnlyWithinTheToleranceAndTheFirstOfEquallyNearCrossings) {
  GridAxisList entries{Axis("A", kAxisAlongY, {0, 0, 0}, {0, 10, 0}, false),
                       Axis("B", kAxisAlongY, {2, 0, 0}, {2, 10, 0}, false),
                       Axis("1", kAxisAlongX, {-1, 0, 0}, {5, 0, 0}, true)};
  GridExporter exporter;
  exporter.IntersectGridAxes({1}, entries);
  ASSERT_EQ(exporter.Intersections().size(), 2u);
  P3Vector place, x;
  EXPECT_TRUE(RoundTrip(exporter, {0.1 + 0.000005, 0, 0}, 0, &place, &x));
  EXPECT_FALSE(RoundTrip(exporter, {0.1 + 0.00002, 0, 0}, 0, &place, &x));
  EXPECT_FALSE(RoundTrip(exporter, {0, 0, 0.2}, 0, &place, &x)) << "measured in three dimensions";
  const LocalPlace between(P3Vector(1, 0, 0), GlobalZAxis, GlobalYAxis);
  const IfcGridPlacement_Hnd placed = exporter.FindGridPlacement(context, LocalTran(&between), 1.5);
  ASSERT_TRUE(IsLiveInstance(placed.instance));
  IfcInstance* const* first = placed.GetPlacementLocation().GetIntersectingAxes().At(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, entries[0].axis.instance) << "A's crossing, found first";
}

// Where a line meets an arc twice, the two axes read back as the crossing
// the line meets first: a column on the other crossing is written with the
// offsets that carry that first one to it.
TEST_F(ColumnGridPlacement, AtTheSecondPointWhereALineMeetsAnArc) {
  const GridExporter exporter = AcrossAHalfTurn(3);
  ASSERT_EQ(exporter.Intersections().size(), 2u);
  ExpectNear(exporter.Intersections()[1].point, {-4, 3, 0}, 1e-9, "the second crossing");
  for (const double turn : {0.0, 0.7, kPi / 2 + std::atan2(4, 3)}) {
    ExpectRoundTrip(exporter, {-4, 3, 0}, turn, "on the second crossing, turned " + std::to_string(turn));
    ExpectRoundTrip(exporter, {-4.03, 3.02, 0.05}, turn, "near the second crossing, turned " + std::to_string(turn));
    ExpectRoundTrip(exporter, {4, 3, 0}, turn, "on the first crossing, turned " + std::to_string(turn));
  }
}

// A grid of the file kept as it is, placed turned and moved in its storey,
// which stands above the ground: columns near its crossings are written on
// its axes with offsets measured in the grid's system and read back, in the
// grid exporter's grids, to their places in the storey and their X
// directions; their placements stand on the storey's grids, those on an
// axis of no grid do not.
class KeptFileGrid : public ColumnGridPlacement {
 protected:
  void SetUp() override {
    ColumnGridPlacement::SetUp();
    // The storey 3000 above the origin; the grid 1000, 2000 off it and
    // turned 30 degrees. A and B run along the grid's y, 1 along its x and
    // P is a polyline whose second segment crosses A and B.
    Read(
        "#1=IFCCARTESIANPOINT((0.,0.,3000.));\n"
        "#2=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
        "#3=IFCLOCALPLACEMENT($,#2);\n"
        "#4=IFCCARTESIANPOINT((1000.,2000.,0.));\n"
        "#5=IFCDIRECTION((0.8660254037844387,0.5,0.));\n"
        "#6=IFCDIRECTION((0.,0.,1.));\n"
        "#7=IFCAXIS2PLACEMENT3D(#4,#6,#5);\n"
        "#8=IFCLOCALPLACEMENT(#3,#7);\n"
        "#20=IFCCARTESIANPOINT((0.,0.));\n"
        "#21=IFCCARTESIANPOINT((0.,10000.));\n"
        "#22=IFCPOLYLINE((#20,#21));\n"
        "#23=IFCGRIDAXIS('A',#22,.T.);\n"
        "#24=IFCCARTESIANPOINT((6000.,0.));\n"
        "#25=IFCCARTESIANPOINT((6000.,10000.));\n"
        "#26=IFCPOLYLINE((#24,#25));\n"
        "#27=IFCGRIDAXIS('B',#26,.T.);\n"
        "#28=IFCCARTESIANPOINT((9000.,0.));\n"
        "#29=IFCPOLYLINE((#20,#28));\n"
        "#30=IFCGRIDAXIS('1',#29,.T.);\n"
        "#31=IFCCARTESIANPOINT((-1000.,4000.));\n"
        "#32=IFCCARTESIANPOINT((-1000.,5000.));\n"
        "#33=IFCCARTESIANPOINT((8000.,5000.));\n"
        "#34=IFCPOLYLINE((#31,#32,#33));\n"
        "#35=IFCGRIDAXIS('P',#34,.T.);\n"
        "#40=IFCGRID('0aaaaaaaaaaaaaaaaaaaa2',$,$,$,$,#8,$,(#23,#27),(#30,#35),$);\n"
        "#41=IFCGRIDAXIS('N',#29,.T.);\n"
        "#42=IFCVIRTUALGRIDINTERSECTION((#41,#23),(0.,0.));\n"
        "#43=IFCGRIDPLACEMENT(#42,$);\n");
    ExportGrids();
    exporter = CurrentGridExporter();
    inStorey = shapes::LocalTranRelativeTo(Handle<IfcObjectPlacement_Hnd>(8), Handle<IfcObjectPlacement_Hnd>(3),
                                           shapes::GeomLengthFactor);
    exporter->IntersectFileGrid(Handle<IfcGrid_Hnd>(40), inStorey);
  }
  void TearDown() override {
    FreeGridExporter();
    ColumnGridPlacement::TearDown();
  }
  // A point of the grid's plan, in metres, in the storey's system.
  P3Vector InStorey(double x, double y) { return inStorey.TransformPoint(P3Vector(x, y, 0)); }

  GridExporter* exporter = nullptr;
  LocalTran inStorey;
};

TEST_F(KeptFileGrid, ColumnsNearItsCrossingsReadBackWhereTheyStandInTheStorey) {
  ASSERT_EQ(exporter->Intersections().size(), 4u);
  ASSERT_EQ(exporter->Grids().size(), 1u);
  exporter->IntersectFileGrid(Handle<IfcGrid_Hnd>(40), inStorey);
  EXPECT_EQ(exporter->Intersections().size(), 4u) << "a grid whose axes are known adds nothing";
  const struct {
    double x, y;
  } crossings[] = {{0, 0}, {0, 5}, {6, 0}, {6, 5}};
  const double turn30 = kPi / 6;
  for (const auto& c : crossings) {
    const P3Vector on = InStorey(c.x, c.y);
    for (const double turn : {0.0, turn30, turn30 + kPi / 2, 1.1}) {
      const std::string what = std::to_string(c.x) + ", " + std::to_string(c.y) + " turned " + std::to_string(turn);
      for (const P3Vector& off : {P3Vector(0, 0, 0), P3Vector(0.04, -0.07, 0.05)}) {
        const P3Vector column = P3Vector::Add(on, off);
        const LocalPlace frame(column, GlobalZAxis, P3Vector(std::cos(turn), std::sin(turn), 0));
        const IfcGridPlacement_Hnd placement = exporter->FindGridPlacement(context, LocalTran(&frame), 0.1);
        ASSERT_TRUE(IsLiveInstance(placement.instance)) << what;
        EXPECT_TRUE(StandsOnStoreyGrids(placement)) << what;
        P3Vector place, axis, x;
        ASSERT_TRUE(convert::ResolveGridAxisPlacement(&place, &axis, placement, &x)) << what;
        ExpectNear(P3Vector::Scale(1 / LengthUnitFactor, place), P3Vector::Add(column, P3Vector(0, 0, 3)), 1e-8,
                   what + ": place above the ground");
        ExpectNear(x, {std::cos(turn), std::sin(turn), 0}, 1e-9, what + ": X direction");
      }
    }
  }
  EXPECT_FALSE(StandsOnStoreyGrids(Handle<IfcGridPlacement_Hnd>(43))) << "N is in no grid";
}

// A line that touches an arc within the tolerance meets it twice at one
// point: two equal crossings and a line of the report that says so.
TEST_F(ColumnGridPlacement, ALineTouchingAnArcGivesTwoEqualCrossings) {
  const GridExporter exporter = AcrossAHalfTurn(5.000001);
  ASSERT_EQ(exporter.Intersections().size(), 2u);
  ExpectNear(exporter.Intersections()[0].point, exporter.Intersections()[1].point, 0, "one point");
  ExpectNear(exporter.Intersections()[0].point, {0, 5.000001, 0}, 1e-9, "the foot of the perpendicular");
  ExpectNear(exporter.Intersections()[0].direction2, {-1, 0, 0}, 1e-6, "the arc's tangent");
  EXPECT_EQ(LinesStartingWith("!2!Arc x Line ((0.0000000000, 0.0000000000, 0.0000000000)(5.0000000000, "), 1u);
}

}  // namespace
