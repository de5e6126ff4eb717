// The wall item's geometry along straight and curved walls, and walls read
// from IFC records in memory: their axis, body and kind.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "convert/walls/wall_item.h"
#include "geometry/tests/geometry_test_support.h"
#include "shapes/tests/shapes_fixture.h"

namespace {

using convert::CXWallItem;
using geomtest::ExpectVector;
using namespace ifc;

class WallItemTest : public shapes::test::ShapesTest {
 protected:
  void SetUp() override {
    ShapesTest::SetUp();
    SetFactors(1.0, kRadianFactor);
  }
  size_t Count(const std::string& text) {
    ReportStream().Put("\n");
    size_t n = 0;
    for (const std::string& line : Lines()) n += line.find(text) != std::string::npos;
    return n;
  }
};

// A wall from (0, 0) to (4, 0), or the quarter circle of radius 2 about the
// origin from (2, 0) to (0, 2) counter-clockwise, or the same arc read
// clockwise from (0, 2) to (2, 0).
void Straight(CXWallItem& w) {
  w.params.kind = convert::kWallStraight;
  w.params.axisBegin = P3Vector(0, 0, 0);
  w.params.axisEnd = P3Vector(4, 0, 0);
  w.params.thickness = w.params.endThickness = 0.3;
}
void Curved(CXWallItem& w, bool clockwise) {
  w.params.kind = convert::kWallStraight;
  w.params.axisBegin = clockwise ? P3Vector(0, 2, 0) : P3Vector(2, 0, 0);
  w.params.axisEnd = clockwise ? P3Vector(2, 0, 0) : P3Vector(0, 2, 0);
  w.params.arcAngle = clockwise ? -kHalfPi : kHalfPi;
  w.params.thickness = w.params.endThickness = 0.3;
}

TEST_F(WallItemTest, PointsAlongTheWallAndBack) {
  const struct {
    const char* name;
    int shape;  // 0 straight, 1 counter-clockwise arc, 2 clockwise arc
    double along, height;
    P3Vector point;
  } cases[] = {
      {"straight, middle", 0, 2.0, 0.5, {2, 0, 0.5}},
      {"straight, past the end", 0, 5.0, 0, {5, 0, 0}},
      {"arc, halfway", 1, kPi / 2, 0, {std::sqrt(2.0), std::sqrt(2.0), 0}},
      {"arc, near the end", 1, kPi * 0.9, 1, {2 * std::cos(kHalfPi * 0.9), 2 * std::sin(kHalfPi * 0.9), 1}},
      // A clockwise arc is as curved as a counter-clockwise one: it must not
      // count as straight by the sign of its angle.
      {"clockwise arc, halfway", 2, kPi / 2, 0, {std::sqrt(2.0), std::sqrt(2.0), 0}},
      {"clockwise arc, a quarter", 2, kPi / 4, 0, {2 * std::sin(kPi / 8), 2 * std::cos(kPi / 8), 0}},
  };
  for (const auto& c : cases) {
    CXWallItem w;
    if (c.shape == 0) Straight(w);
    else Curved(w, c.shape == 2);
    EXPECT_EQ(w.IsCurved(), c.shape != 0) << c.name;
    P3Vector p;
    LocalTran frame;
    ASSERT_TRUE(w.PointOnWall(c.along, 0, c.height, &p, &frame)) << c.name;
    ExpectVector(p, c.point, 1e-12, c.name);
    double along[3] = {0, 0, 0};
    P3Vector tangent;
    ASSERT_TRUE(w.LocateOnAxis(p, along, &tangent)) << c.name;
    EXPECT_NEAR(along[0], c.along, 1e-12) << c.name;
    EXPECT_NEAR(along[2], c.height, 1e-12) << c.name;
    ExpectVector(tangent, frame.TransformDirection(GlobalXAxis), 1e-12, c.name);
  }
}

TEST_F(WallItemTest, AcrossTheWallGoesToItsLeftOrOutward) {
  CXWallItem straight, arc;
  Straight(straight);
  Curved(arc, false);
  P3Vector p;
  ASSERT_TRUE(straight.PointOnWall(1, 0.3, 0, &p, nullptr));
  ExpectVector(p, {1, 0.3, 0}, 1e-12, "left of a straight wall");
  ASSERT_TRUE(arc.PointOnWall(0, 0.3, 0, &p, nullptr));
  ExpectVector(p, {1.7, 0, 0}, 1e-12, "towards the centre of a counter-clockwise arc");
}

// A curved axis whose centre cannot be found is no place along the wall.
TEST_F(WallItemTest, LocateOnAxisFailsWithoutACentre) {
  CXWallItem w;
  Curved(w, false);
  w.params.axisEnd = w.params.axisBegin;
  double along[3] = {0, 0, 0};
  P3Vector tangent;
  EXPECT_FALSE(w.LocateOnAxis(P3Vector(1, 1, 0), along, &tangent));
  EXPECT_EQ(Count("Bad wall radius!"), 1u);
}

TEST_F(WallItemTest, OpeningsInCurvedWalls) {
  CXWallItem straight;
  Straight(straight);
  double inner = 0.1, outer = 7;
  P3Vector location(1, 2, 3), direction(5, 5, 5);
  ASSERT_TRUE(straight.FitOpeningToArc(1.0, &inner, &outer, &location, &direction));
  EXPECT_EQ(inner, 0.1);
  EXPECT_EQ(outer, 7);
  ExpectVector(location, {1, 2, 3}, 0, "unchanged on a straight wall");

  CXWallItem arc;
  Curved(arc, false);
  inner = 0;
  location = P3Vector(0, 0, 0);
  ASSERT_TRUE(arc.FitOpeningToArc(1.0, &inner, &outer, &location, &direction));
  EXPECT_NEAR(inner, 2 * (1 - std::sqrt(1 - 0.0625)), 1e-12);
  EXPECT_NEAR(outer, -2.3 * (1 - std::sqrt(1 - std::pow(0.5 / 2.3, 2))), 1e-12);
  EXPECT_FALSE(arc.FitOpeningToArc(4.1, &inner, &outer, &location, &direction));
  EXPECT_EQ(Count("Opening width too large!"), 1u);

  double depth = 0;
  ASSERT_TRUE(straight.OpeningDepthInArc(1.0, true, 0.1, &depth));
  EXPECT_NEAR(depth, 0.2, 1e-15);
  ASSERT_TRUE(straight.OpeningDepthInArc(1.0, false, 0.1, &depth));
  EXPECT_NEAR(depth, 0.1, 1e-15);
}

// A filling 0.1 in from the right face of a 0.3 wall that lies right of
// its axis (reference offset 0, layers counted against the axis's left).
TEST_F(WallItemTest, FillingsSitInTheWallBySideAndDirection) {
  const struct {
    const char* name;
    P3Vector direction;
    bool fromOtherSide, invert;
    double offset;
    uint8_t flipped;
  } cases[] = {
      {"along the wall", {1, 0, 0}, false, false, 0.2, 0},
      {"against the wall", {-1, 0, 0}, false, false, 0.1, 1},
      {"against, inverted", {-1, 0, 0}, false, true, 0.2, 0},
      {"along, from the other side", {1, 0, 0}, true, false, 0.1, 0},
  };
  for (const auto& c : cases) {
    CXWallItem w;
    Straight(w);
    double offset = -1;
    uint8_t flipped = 9;
    P3Vector out;
    ASSERT_TRUE(w.FitFillingToWall(P3Vector(2, -0.2, 1), P3Vector(2, -0.15, 1), c.direction, 2, 1, c.fromOtherSide,
                                   c.invert, &offset, &flipped, &out))
        << c.name;
    EXPECT_NEAR(offset, c.offset, 1e-12) << c.name;
    EXPECT_EQ(flipped, c.flipped) << c.name;
    ExpectVector(out, {2, -0.2, 1}, 1e-12, c.name);
  }
  CXWallItem w;
  Straight(w);
  double offset = 0;
  uint8_t flipped = 0;
  ASSERT_TRUE(w.FitFillingToWall(P3Vector(2, 0.1, 0), P3Vector(), P3Vector(0, 1, 0), 2, 1, false, false, &offset,
                                 &flipped, nullptr));
  EXPECT_EQ(Count("The door/window is not parallel with the wall in the middle of the related opening. "
                  "Door/window insertion point: (2.00000;0.10000;0.00000)"),
            1u);
}

// A wall placed at (1, 2, 3) turned a quarter, its axis 4 long and its body
// a rectangle 0.3 by 4 centred on the axis, 2.5 high.
const std::string kPlacedWall =
    "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCDIRECTION((0.,0.,1.));\n#3=IFCDIRECTION((1.,0.,0.));\n"
    "#4=IFCCARTESIANPOINT((1.,2.,3.));\n#5=IFCDIRECTION((0.,1.,0.));\n#6=IFCAXIS2PLACEMENT3D(#4,#2,#5);\n"
    "#7=IFCLOCALPLACEMENT($,#6);\n#8=IFCAXIS2PLACEMENT3D(#1,#2,#3);\n"
    "#10=IFCCARTESIANPOINT((0.,0.));\n#11=IFCCARTESIANPOINT((4.,0.));\n#12=IFCPOLYLINE((#10,#11));\n"
    "#20=IFCCARTESIANPOINT((2.,0.));\n#21=IFCAXIS2PLACEMENT2D(#20,$);\n"
    "#22=IFCRECTANGLEPROFILEDEF(.AREA.,$,#21,4.,0.3);\n#23=IFCEXTRUDEDAREASOLID(#22,#8,#2,2.5);\n";

std::string Wall(const std::string& axisId, const std::string& bodyItems, const std::string& more = "") {
  return kPlacedWall + more + "#30=IFCSHAPEREPRESENTATION($,'" + axisId + "','Curve2D',(#12));\n" +
         "#31=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(" + bodyItems + "));\n" +
         "#32=IFCPRODUCTDEFINITIONSHAPE($,$,(#30,#31));\n"
         "#40=IFCWALLSTANDARDCASE('0YvctVUKr0kugbFTf53O9L',$,$,$,$,#7,#32,$);\n";
}

TEST_F(WallItemTest, AStraightWallFromItsAxisAndExtrusion) {
  for (const char* axis : {"Axis", "curve2d"}) {
    Read(Wall(axis, "#23"));
    CXWallItem w;
    ASSERT_TRUE(w.ReadIfcWall(Handle<IfcWall_Hnd>(40))) << axis;
    EXPECT_EQ(w.params.kind, convert::kWallStraight) << axis;
    ExpectVector(w.params.axisBegin, {1, 2, 3}, 1e-12, axis);
    ExpectVector(w.params.axisEnd, {1, 6, 3}, 1e-12, axis);
    EXPECT_NEAR(w.params.thickness, 0.3, 1e-12) << axis;
    EXPECT_NEAR(w.params.height, 2.5, 1e-12) << axis;
    EXPECT_NEAR(w.params.referenceOffset, 0.15, 1e-12) << axis;
    EXPECT_EQ(w.params.fillIndex, 1) << axis;
    EXPECT_TRUE(w.heightKnown && w.thicknessKnown && w.offsetKnown) << axis;
    EXPECT_GE(w.footprint.points.size(), 4u) << axis;
  }
}

// The offset of a wall read from its body is that of the face its layers
// start at, signed: a body wholly on one side of its axis keeps that side.
// Without layers they run the negative way from the upper face (to the
// axis's left); layers running the positive way start at the lower face,
// whatever offset the file gave them.
TEST_F(WallItemTest, TheOffsetIsThatOfTheFaceTheLayersStartAt) {
  const struct {
    const char* name;
    double middle;  // of the body, across the axis
    double upper, lower;
  } cases[] = {
      {"centred on the axis", 0, 0.15, -0.15},
      {"left of the axis", 0.15, 0.3, 0},
      {"right of the axis", -0.15, 0, -0.3},
      {"beside the axis", 0.5, 0.65, 0.35},
  };
  for (const auto& c : cases) {
    std::string file = Wall("Axis", "#23");
    const std::string centre = "#20=IFCCARTESIANPOINT((2.,0.));";
    file.replace(file.find(centre), centre.size(), "#20=IFCCARTESIANPOINT((2.," + std::to_string(c.middle) + "));");
    Read(file);
    CXWallItem w;
    ASSERT_TRUE(w.ReadIfcWall(Handle<IfcWall_Hnd>(40))) << c.name;
    EXPECT_NEAR(w.params.thickness, 0.3, 1e-12) << c.name;
    EXPECT_EQ(w.params.positiveSense, 0) << c.name;
    EXPECT_NEAR(w.params.referenceOffset, c.upper, 1e-12) << c.name;
    w.params.positiveSense = 1;
    w.params.referenceOffset = 7;
    w.AlignOffsetWithBody();
    EXPECT_NEAR(w.params.referenceOffset, c.lower, 1e-12) << c.name << ", the layers the positive way";
  }
}

TEST_F(WallItemTest, AClockwiseArcAxisIsStoredCounterClockwise) {
  const std::string arc =
      "#50=IFCAXIS2PLACEMENT2D(#10,$);\n#51=IFCCIRCLE(#50,2.);\n"
      "#52=IFCTRIMMEDCURVE(#51,(IFCPARAMETERVALUE(1.5707963267948966)),(IFCPARAMETERVALUE(0.)),.F.,.PARAMETER.);\n"
      "#53=IFCSHAPEREPRESENTATION($,'Axis','Curve2D',(#52));\n";
  Read(kPlacedWall + arc);
  CXWallItem w;
  w.placement.SetAxes(P3Vector(), GlobalZAxis, GlobalXAxis);
  ASSERT_TRUE(w.ReadAxis(Handle<IfcRepresentation_Hnd>(53).GetItems()));
  EXPECT_NEAR(w.params.arcAngle, kHalfPi, 1e-12);
  ExpectVector(w.params.axisBegin, {2, 0, 0}, 1e-12, "begin");
  ExpectVector(w.params.axisEnd, {0, 2, 0}, 1e-12, "end");
}

// A body the extrusion reader cannot take (here two items) would lose the
// wall: it is read by the kernel for a library part instead. A body of
// nothing readable still leaves the wall invalid.
TEST_F(WallItemTest, OtherBodiesBecomeLibraryParts) {
  const std::string faces =
      "#60=IFCCARTESIANPOINT((0.,0.,0.));\n#61=IFCCARTESIANPOINT((1.,0.,0.));\n#62=IFCCARTESIANPOINT((0.,1.,0.));\n"
      "#63=IFCPOLYLOOP((#60,#61,#62));\n#64=IFCFACEOUTERBOUND(#63,.T.);\n#65=IFCFACE((#64));\n"
      "#66=IFCOPENSHELL((#65));\n#67=IFCSHELLBASEDSURFACEMODEL((#66));\n";
  Read(Wall("Axis", "#67,#23", faces));
  CXWallItem w;
  ASSERT_TRUE(w.ReadIfcWall(Handle<IfcWall_Hnd>(40)));
  EXPECT_EQ(w.params.kind, convert::kWallLibraryPart);
  EXPECT_TRUE(w.body.loaded);

  Read(Wall("Axis", "#12"));
  CXWallItem line;
  EXPECT_FALSE(line.ReadIfcWall(Handle<IfcWall_Hnd>(40))) << "a body of a polyline";
}

// A faceted B-rep 'Body' of the given faces, each an outer loop and holes,
// numbered from #100 on; the wall is #40 with kPlacedWall's placement and
// axis.
std::string BrepWall(const std::vector<std::vector<std::vector<P3Vector>>>& faces, const std::string& more = "") {
  std::string s = kPlacedWall + more;
  int n = 100;
  std::string faceRefs;
  for (const auto& face : faces) {
    std::string bounds;
    for (size_t l = 0; l < face.size(); ++l) {
      std::string loop;
      for (const P3Vector& p : face[l]) {
        s += "#" + std::to_string(n) + "=IFCCARTESIANPOINT((" + std::to_string(p.x) + "," + std::to_string(p.y) + "," +
             std::to_string(p.z) + "));\n";
        loop += (loop.empty() ? "#" : ",#") + std::to_string(n++);
      }
      s += "#" + std::to_string(n) + "=IFCPOLYLOOP((" + loop + "));\n";
      s += "#" + std::to_string(n + 1) + (l == 0 ? "=IFCFACEOUTERBOUND(#" : "=IFCFACEBOUND(#") + std::to_string(n) +
           ",.T.);\n";
      bounds += (bounds.empty() ? "#" : ",#") + std::to_string(n + 1);
      n += 2;
    }
    s += "#" + std::to_string(n) + "=IFCFACE((" + bounds + "));\n";
    faceRefs += (faceRefs.empty() ? "#" : ",#") + std::to_string(n++);
  }
  s += "#" + std::to_string(n) + "=IFCCLOSEDSHELL((" + faceRefs + "));\n";
  s += "#" + std::to_string(n + 1) + "=IFCFACETEDBREP(#" + std::to_string(n) + ");\n";
  s += "#30=IFCSHAPEREPRESENTATION($,'Axis','Curve2D',(#12));\n";
  s += "#31=IFCSHAPEREPRESENTATION($,'Body','Brep',(#" + std::to_string(n + 1) + "));\n";
  s += "#32=IFCPRODUCTDEFINITIONSHAPE($,$,(#30,#31));\n";
  s += "#40=IFCWALL('0YvctVUKr0kugbFTf53O9L',$,$,$,$,#7,#32,$);\n";
  return s;
}

// The faces of a box 4 long, 0.3 thick (across its axis), from z 0 to its
// top, which falls from `top0` at x 0 to `top1` at x 4; with a hole 1 wide
// and 1 high through both long faces, from x 1 and z 1, when asked.
std::vector<std::vector<std::vector<P3Vector>>> BoxFaces(double top0, double top1, bool hole) {
  const double y0 = -0.15, y1 = 0.15;
  using Loop = std::vector<P3Vector>;
  const Loop front = {{0, y0, 0}, {4, y0, 0}, {4, y0, top1}, {0, y0, top0}};
  const Loop back = {{0, y1, 0}, {0, y1, top0}, {4, y1, top1}, {4, y1, 0}};
  const Loop frontHole = {{1, y0, 1}, {1, y0, 2}, {2, y0, 2}, {2, y0, 1}};
  const Loop backHole = {{1, y1, 1}, {2, y1, 1}, {2, y1, 2}, {1, y1, 2}};
  std::vector<std::vector<Loop>> faces = {
      hole ? std::vector<Loop>{front, frontHole} : std::vector<Loop>{front},
      hole ? std::vector<Loop>{back, backHole} : std::vector<Loop>{back},
      {{{0, y0, 0}, {0, y1, 0}, {4, y1, 0}, {4, y0, 0}}},
      {{{0, y0, top0}, {4, y0, top1}, {4, y1, top1}, {0, y1, top0}}},
      {{{0, y0, 0}, {0, y0, top0}, {0, y1, top0}, {0, y1, 0}}},
      {{{4, y0, 0}, {4, y1, 0}, {4, y1, top1}, {4, y0, top1}}},
  };
  if (hole) {
    // The hole's reveals: bottom, top, left and right.
    faces.push_back({{{1, y0, 1}, {2, y0, 1}, {2, y1, 1}, {1, y1, 1}}});
    faces.push_back({{{1, y0, 2}, {1, y1, 2}, {2, y1, 2}, {2, y0, 2}}});
    faces.push_back({{{1, y0, 1}, {1, y1, 1}, {1, y1, 2}, {1, y0, 2}}});
    faces.push_back({{{2, y0, 1}, {2, y0, 2}, {2, y1, 2}, {2, y1, 1}}});
  }
  return faces;
}

// A boundary representation of a box along the wall is a straight wall of
// the box's height and thickness: its sloped top is a cut that takes away
// what lies above it, its hole through both faces one window opening, along
// the axis from its begin.
TEST_F(WallItemTest, ABrepBoxIsAStraightWallWithItsCutsAndHoles) {
  const struct {
    const char* name;
    double top1;
    bool hole;
    int32_t cuts;
    size_t windows;
  } cases[] = {{"a plain box", 2.5, false, 0, 0}, {"a sloped top and a hole", 2.0, true, 1, 1}};
  CXWallItem items[std::size(cases)];
  for (size_t k = 0; k < std::size(cases); ++k) {
    const auto& c = cases[k];
    CXWallItem& w = items[k];
    Read(BrepWall(BoxFaces(2.5, c.top1, c.hole)));
    ASSERT_TRUE(w.ReadIfcWall(Handle<IfcWall_Hnd>(40))) << c.name;
    EXPECT_EQ(w.params.kind, convert::kWallStraight) << c.name;
    EXPECT_NEAR(w.params.height, 2.5, 1e-12) << c.name;
    EXPECT_NEAR(w.params.thickness, 0.3, 1e-12) << c.name;
    ExpectVector(w.params.axisBegin, {1, 2, 3}, 1e-12, c.name);
    ExpectVector(w.params.axisEnd, {1, 6, 3}, 1e-12, c.name);
    EXPECT_EQ(w.cuts.Count(), c.cuts) << c.name;
    EXPECT_EQ(w.windows.size(), c.windows) << c.name << ": one opening for the hole's two contours";
    EXPECT_TRUE(w.doors.empty()) << c.name;
  }
  const CXWallItem& w = items[1];
  ASSERT_EQ(w.cuts.Count(), 1);
  ASSERT_EQ(w.windows.size(), 1u);
  // The top falls 0.5 over the 4 along the axis, which runs along the
  // world's y; the point of the top at the wall's begin lies in the plane.
  const CutParams& cut = w.cuts.items[0];
  const P3Vector n = P3Vector::Normalized(P3Vector(0, 0.5, 4));
  ExpectVector(cut.normal, {n.x, n.y, n.z}, 1e-9, "the cut's normal");
  EXPECT_NEAR(P3Vector::Dot(cut.normal, P3Vector(1, 2, 5.5)), cut.offset, 1e-9);
  const convert::CXOpening& o = w.windows[0];
  EXPECT_NEAR(o.params.width, 1, 1e-12);
  EXPECT_NEAR(o.params.height, 1, 1e-12);
  EXPECT_NEAR(o.params.location.x, 1.5, 1e-12) << "its middle along the axis";
  EXPECT_NEAR(o.params.location.z, 1, 1e-12) << "its sill";
  EXPECT_EQ(o.outline.size(), 4u);
}

// The faces of an upright prism over a plan that runs counter-clockwise
// seen from above, its bottom and top each a plane falling linearly along
// x (from `bottom0` and `top0` at x 0 to `bottom1` and `top1` at x 4), the
// bottom's loop facing down; the top one face, or the plan's part on each
// side of x 1 apart.
std::vector<std::vector<std::vector<P3Vector>>> PrismFaces(const std::vector<P3Vector>& plan, double bottom0,
                                                           double bottom1, double top0, double top1, bool splitTop) {
  using Loop = std::vector<P3Vector>;
  const auto at = [](double z0, double z1, const P3Vector& p) { return P3Vector(p.x, p.y, z0 + (z1 - z0) * p.x / 4); };
  Loop bottom, top;
  for (auto p = plan.rbegin(); p != plan.rend(); ++p) bottom.push_back(at(bottom0, bottom1, *p));
  for (const P3Vector& p : plan) top.push_back(at(top0, top1, p));
  std::vector<std::vector<Loop>> faces = {{bottom}};
  if (splitTop) {
    // The L's top as the square of its foot and the rest of it.
    faces.push_back({{at(top0, top1, {0, 0, 0}), at(top0, top1, {1, 0, 0}), at(top0, top1, {1, 2, 0}),
                      at(top0, top1, {0, 2, 0})}});
    faces.push_back({{at(top0, top1, {1, 0, 0}), at(top0, top1, {2, 0, 0}), at(top0, top1, {2, 1, 0}),
                      at(top0, top1, {1, 1, 0})}});
  } else {
    faces.push_back({top});
  }
  for (size_t k = 0; k < plan.size(); ++k) {
    const P3Vector a = plan[k], b = plan[(k + 1) % plan.size()];
    faces.push_back({{at(bottom0, bottom1, a), at(bottom0, bottom1, b), at(top0, top1, b), at(top0, top1, a)}});
  }
  return faces;
}

// A boundary representation that is no box but an upright prism over a
// level bottom: four corners square to one side make a trapezoid wall along
// that side, thick as the sides at its ends; any other plan a polygonal wall
// of that plan, its axis from its first corner along the wall's x. A top of
// two faces is too much for a polygon, a sloped bottom or openings for
// either: those stay library parts. The wall stands at (1, 2, 3) with its
// x along the world's y. Layers the file counts from an axis the wall no
// longer has give it its material, not its side.
TEST_F(WallItemTest, ABrepPrismIsATrapezoidOrPolygonalWall) {
  const std::string layers =
      "#70=IFCMATERIAL('Brick');\n#71=IFCMATERIALLAYER(#70,0.3,$);\n#72=IFCMATERIALLAYERSET((#71),'Set');\n"
      "#73=IFCMATERIALLAYERSETUSAGE(#72,.AXIS2.,.NEGATIVE.,0.15);\n"
      "#74=IFCRELASSOCIATESMATERIAL('0Wk5ubSWb5bBC4TL3shxGJ',$,$,$,(#40),#73);\n";
  const std::string opening =
      "#75=IFCOPENINGELEMENT('3openingAAAAAAAAAAAAAA',$,$,$,$,$,$,$);\n"
      "#76=IFCRELVOIDSELEMENT('0voidsAAAAAAAAAAAAAAAA',$,$,$,#40,#75);\n";
  const std::vector<P3Vector> trapezoid = {{0, 0, 0}, {4, 0, 0}, {4, 0.2, 0}, {0, 0.3, 0}};
  const std::vector<P3Vector> ell = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
  const auto world = [](const P3Vector& p) { return P3Vector(1 - p.y, 2 + p.x, 0); };
  const struct {
    const char* name;
    const std::vector<P3Vector>& plan;
    double bottom1, top1;
    bool splitTop, withLayers;
    int32_t kind, cuts;
    double thickness, endThickness;
    P3Vector axisEnd;
    bool opening = false;
  } cases[] = {
      {"a trapezoid", trapezoid, 0, 2.5, false, false, convert::kWallTrapezoid, 0, 0.3, 0.2, {1, 6, 3}},
      {"a trapezoid with a sloped top", trapezoid, 0, 2.0, false, false, convert::kWallTrapezoid, 1, 0.3, 0.2,
       {1, 6, 3}},
      {"a trapezoid with layers the other way", trapezoid, 0, 2.5, false, true, convert::kWallTrapezoid, 0, 0.3, 0.2,
       {1, 6, 3}},
      {"an L", ell, 0, 2.5, false, false, convert::kWallPolygonal, 0, 2, 2, {1, 3, 3}},
      {"an L whose top is two faces", ell, 0, 2.5, true, false, convert::kWallLibraryPart, 0, 0, 0, {}},
      {"a trapezoid on a sloped bottom", trapezoid, 0.2, 2.5, false, false, convert::kWallLibraryPart, 0, 0, 0, {}},
      {"a trapezoid with an opening", trapezoid, 0, 2.5, false, false, convert::kWallLibraryPart, 0, 0, 0, {}, true},
  };
  for (const auto& c : cases) {
    Read(BrepWall(PrismFaces(c.plan, 0, c.bottom1, 2.5, c.top1, c.splitTop),
                  std::string(c.withLayers ? layers : "") + (c.opening ? opening : "")));
    CXWallItem w;
    ASSERT_TRUE(w.ReadIfcWall(Handle<IfcWall_Hnd>(40))) << c.name;
    EXPECT_EQ(w.params.kind, c.kind) << c.name;
    EXPECT_EQ(w.cuts.Count(), c.cuts) << c.name;
    if (c.kind == convert::kWallLibraryPart) {
      EXPECT_TRUE(w.body.loaded) << c.name;
      continue;
    }
    EXPECT_TRUE(w.heightKnown && w.thicknessKnown && w.offsetKnown) << c.name;
    EXPECT_NEAR(w.params.bottom, 0, 1e-12) << c.name;
    EXPECT_NEAR(w.params.height, 2.5, 1e-12) << c.name;
    EXPECT_NEAR(w.params.thickness, c.thickness, 1e-12) << c.name;
    EXPECT_NEAR(w.params.endThickness, c.endThickness, 1e-12) << c.name;
    EXPECT_NEAR(w.params.referenceOffset, 0, 1e-12) << c.name;
    EXPECT_NE(w.params.fillIndex, 0) << c.name;
    EXPECT_EQ(w.params.arcAngle, 0) << c.name;
    ExpectVector(w.params.axisBegin, {1, 2, 3}, 1e-12, c.name);
    ExpectVector(w.params.axisEnd, c.axisEnd, 1e-12, c.name);
    // The plan lies to the axis's left, the way the layers run.
    if (c.kind == convert::kWallTrapezoid) {
      EXPECT_EQ(w.params.positiveSense, 1) << c.name;
    }
    ASSERT_EQ(w.outline.points.size(), c.plan.size()) << c.name;
    for (size_t k = 0; k < c.plan.size(); ++k)
      ExpectVector(w.outline.points[k], world(c.plan[k]), 1e-12, std::string(c.name) + ", corner " + std::to_string(k));
  }
}

// Three radii of a faceted footprint of 8 points about the axis centre give
// back the curved wall; 7 points are not enough.
TEST_F(WallItemTest, AFacetedCurvedFootprintTurnsBackIntoArcs) {
  for (const size_t n : {8u, 7u}) {
    CXWallItem w;
    Curved(w, false);
    CurveEvaluator profile(kCurveArea, 1.0);
    for (size_t k = 0; k < n; ++k) {
      const double r = k < n / 2 ? 2.15 : 1.85;
      const double a = kHalfPi * double(k % (n / 2)) / double(n / 2 - 1);
      profile.points.emplace_back(r * std::cos(a), r * std::sin(a), 0);
    }
    const bool restored = w.RestoreCurvedFootprint(profile, LocalTran());
    EXPECT_EQ(restored, n == 8) << n;
    if (!restored) continue;
    EXPECT_EQ(profile.arcs.size(), 2u);
    ASSERT_TRUE(w.MeasureFootprint(profile, LocalTran()));
    EXPECT_NEAR(w.params.thickness, 0.3, 1e-9);
    EXPECT_NEAR(w.params.referenceOffset, 0.15, 1e-9);
  }
  EXPECT_EQ(Count("Warning : Polygon faceted wall converted back to curved wall!"), 1u);
}

// A host wall's outline runs from its relation record's first point to its
// first contour's end: an end before the first point leaves no outline, as
// a record without points does, the least end a record can hold included,
// and the wall is read all the same. An arc is kept only between points of
// the outline.
TEST_F(WallItemTest, AHostWallsOutlineEndsWhereItsFirstContourEnds) {
  struct Case {
    int32_t firstEnd;
    size_t points;
    size_t arcs;
  } const cases[] = {{5, 5, 1}, {3, 3, 1}, {9, 5, 1}, {1, 1, 0}, {0, 0, 0}, {-1, 0, 0}, {-7, 0, 0}, {INT32_MIN, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstEnd);
    const int32_t index = h.project().addElement(planora::DefaultElement(ElemType_Wall)).last();
    // Entry 0 of the point and end lists stands for nothing.
    std::vector<uint8_t> points(6 * 16, 0), ends(2 * 4, 0), arcs(3 * 16, 0);
    for (int k = 1; k < 6; ++k) planora::PutField<double>(points.data(), size_t(16 * k), 0.5 * k);
    planora::PutField<int32_t>(ends.data(), 4, c.firstEnd);
    // Points 2 to 3, and two arcs from and to the least index.
    const int32_t arcEnds[3][2] = {{2, 3}, {INT32_MIN, 3}, {2, INT32_MIN}};
    for (size_t k = 0; k < 3; ++k) {
      planora::PutField<int32_t>(arcs.data(), 16 * k, arcEnds[k][0]);
      planora::PutField<int32_t>(arcs.data(), 16 * k + 4, arcEnds[k][1]);
      planora::PutField<double>(arcs.data(), 16 * k + 8, 0.25);
    }
    h.project().element(ElemType_Wall, index).relations[1] = points;
    h.project().element(ElemType_Wall, index).relations[2] = ends;
    h.project().element(ElemType_Wall, index).relations[3] = arcs;
    ElemRecArray records = ElemRec_NewArray(1);
    ASSERT_NE(records, 0u);
    ElemRec_SetType(records, 0, ElemType_Wall);
    ElemRec_SetIndex(records, 0, index);
    ASSERT_TRUE(ElemRec_Load(records, 0));
    CXWallItem wall;
    bool read = false;
    EXPECT_NO_THROW(read = wall.ReadHostWall(records, 0));
    EXPECT_TRUE(read);
    EXPECT_EQ(wall.outline.points.size(), c.points);
    ASSERT_EQ(wall.outline.arcs.size(), c.arcs);
    if (c.arcs) {
      EXPECT_EQ(wall.outline.arcs[0].first, 1);
      EXPECT_EQ(wall.outline.arcs[0].last, 2);
    }
    ElemRec_FreeMemo(records, 0);
    ElemRec_FreeArray(&records);
  }
}

}  // namespace
