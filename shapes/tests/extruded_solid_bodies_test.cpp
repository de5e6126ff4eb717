// Extruded area solids read as polyhedra: every solid a closed shell of
// its own whose faces face out, holding the volume its profile sweeps.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>

#include "shapes/tests/shapes_fixture.h"

namespace shapes::test {
namespace {

using namespace ifc;

// Profiles #20 to #24 (millimetres), positions #30 to #32, directions #40
// to #44.
const char* kParts =
    "#1=IFCCARTESIANPOINT((0.,0.,0.));\n"
    "#2=IFCAXIS2PLACEMENT3D(#1,$,$);\n"
    "#3=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#2,$);\n"
    "#4=IFCCARTESIANPOINT((1000.,1500.));\n"
    "#5=IFCAXIS2PLACEMENT2D(#4,$);\n"
    "#10=IFCCARTESIANPOINT((0.,0.));\n"
    "#11=IFCCARTESIANPOINT((4000.,0.));\n"
    "#12=IFCCARTESIANPOINT((4000.,3000.));\n"
    "#13=IFCCARTESIANPOINT((0.,3000.));\n"
    "#14=IFCCARTESIANPOINT((1000.,1000.));\n"
    "#15=IFCCARTESIANPOINT((2000.,1000.));\n"
    "#16=IFCCARTESIANPOINT((2000.,2000.));\n"
    "#17=IFCCARTESIANPOINT((1000.,2000.));\n"
    // Clockwise, so that its own turn is not what orients the faces.
    "#18=IFCPOLYLINE((#10,#13,#12,#11,#10));\n"
    "#19=IFCPOLYLINE((#14,#15,#16,#17,#14));\n"
    "#20=IFCRECTANGLEPROFILEDEF(.AREA.,$,#5,2000.,3000.);\n"
    "#21=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$,#18);\n"
    "#22=IFCARBITRARYPROFILEDEFWITHVOIDS(.AREA.,$,#18,(#19));\n"
    "#23=IFCCIRCLEPROFILEDEF(.AREA.,$,#5,500.);\n"
    "#30=IFCCARTESIANPOINT((5000.,-2000.,300.));\n"
    "#31=IFCDIRECTION((1.,0.,0.));\n"
    "#32=IFCDIRECTION((0.,1.,0.));\n"
    "#33=IFCAXIS2PLACEMENT3D(#30,#31,#32);\n"
    "#34=IFCAXIS2PLACEMENT3D(#30,$,$);\n"
    "#40=IFCDIRECTION((0.,0.,1.));\n"
    "#41=IFCDIRECTION((0.,0.,-1.));\n"
    "#42=IFCDIRECTION((0.,0.6,0.8));\n"
    "#43=IFCDIRECTION((1.,0.,0.));\n";

// The three strings are references into kParts, such as "#20". Depth is in the file's millimetres,
// whereas the tests compare volumes and bounds in metres: the 2000 by 3000 rectangle swept 4000
// must give 2 x 3 x 4 = 24.
struct Solid {
  const char* profile;
  const char* position;
  const char* direction;
  double depth;
};

// Appends the solids to kParts from #100 upwards and gathers them in one representation, #200,
// which the tests look up by that number. A list must stay under 100 solids, or its numbers would
// run into #200.
std::string Representation(const std::vector<Solid>& solids) {
  std::string s = kParts, items;
  uint32_t n = 100;
  for (const Solid& solid : solids) {
    // to_string prints a double with six decimals, so the depth 4000 becomes 4000.000000 and reads
    // as a STEP real, which needs its decimal point.
    s += "#" + std::to_string(n) + "=IFCEXTRUDEDAREASOLID(" + solid.profile + "," + solid.position + "," +
         solid.direction + "," + std::to_string(solid.depth) + ");\n";
    items += (items.empty() ? "#" : ",#") + std::to_string(n++);
  }
  return s + "#200=IFCSHAPEREPRESENTATION(#3,'Body','SweptSolid',(" + items + "));\n";
}

// The points of shell s's faces, loop by loop: each face's loops.
using Loops = std::vector<std::vector<std::vector<P3Vector>>>;
// Splits one shell's stretch of the flat face list at its markers. Entries that are not markers
// are indices into the model's points, so the loops come back as coordinates and can be compared
// without regard to how points are shared.
Loops FacesOfShell(const CXBrepModel& brep, int32_t shell) {
  Loops out;
  // shellEnds holds the end of each shell and no starts: shell 0 starts at 0 and a later one where
  // the shell before it ended.
  const int32_t from = shell == 0 ? 0 : brep.shellEnds[size_t(shell - 1)];
  const int32_t to = brep.shellEnds[size_t(shell)];
  bool open = false;
  for (int32_t k = from; k < to; ++k) {
    const int32_t v = brep.faces[size_t(k)];
    if (v == kShellEnd) continue;
    if (v == kFaceEnd) {
      open = false;
      continue;
    }
    // A face is opened by its first entry, not by the end marker of the face before, so the last
    // end marker leaves no empty face behind. SignedVolume depends on this, as it takes the first
    // point of each face's first loop.
    if (!open) {
      out.emplace_back(1);
      open = true;
    }
    // A hole's loop joins the face already open, so that its area is later summed with that of the
    // outer loop.
    if (v == kHoleSeparator) {
      out.back().emplace_back();
      continue;
    }
    out.back().back().push_back(brep.points[size_t(v)]);
  }
  return out;
}

// Closed: every edge between welded points is walked once each way.
bool IsClosed(const Loops& faces) {
  // Counts directed edges. Points are keyed by their coordinates printed to six decimals, so
  // corners stored several times under different indices still meet as one.
  std::map<std::pair<std::string, std::string>, int> edges;
  const auto key = [](const P3Vector& p) {
    char b[96];
    std::snprintf(b, sizeof b, "%.6f %.6f %.6f", p.x, p.y, p.z);
    return std::string(b);
  };
  for (const auto& face : faces)
    for (const auto& loop : face)
      for (size_t i = 0; i < loop.size(); ++i) ++edges[{key(loop[i]), key(loop[(i + 1) % loop.size()])}];
  for (const auto& [edge, count] : edges) {
    const auto back = edges.find({edge.second, edge.first});
    // An edge found twice in the same direction means two neighbouring faces turn opposite ways,
    // and one without its reverse means a gap. A box passes with 24 entries, its 12 edges once
    // each way.
    if (count != 1 || back == edges.end() || back->second != 1) return false;
  }
  // A shell without edges would pass the loop above unchecked, so it is refused here.
  return !edges.empty();
}

// The divergence theorem over the planar faces: positive when they face out.
double SignedVolume(const Loops& faces) {
  double v = 0;
  for (const auto& face : faces) {
    const P3Vector& p0 = face[0][0];
    // Sums the cross products of successive points, which gives twice the face's area along its
    // normal. Hole loops have to run against the outer loop to be subtracted.
    P3Vector area;
    for (const auto& loop : face)
      for (size_t i = 0; i < loop.size(); ++i)
        area = P3Vector::Add(area, P3Vector::Cross(loop[i], loop[(i + 1) % loop.size()]));
    // A third of the distance to the plane times the area, with the doubled area making it a
    // sixth. The top of a unit cube at the origin gives (0,0,1) . (0,0,2) / 6 = 1/3. Any point of
    // the plane would serve as p0.
    v += P3Vector::Dot(p0, area) / 6;
  }
  return v;
}

class ExtrudedSolidsBodyTest : public ShapesTest {};

TEST_F(ExtrudedSolidsBodyTest, EachSolidIsAClosedShellFacingOutWithTheVolumeItSweeps) {
  // A circle by chords of at most 10 degrees lies between the 36-gon and
  // the circle itself.
  const double disc = kPi * 0.25, polygon = 0.5 * 36 * 0.25 * std::sin(2 * kPi / 36);
  // The midpoint of the two areas with half their difference as tolerance, about 0.7834 and
  // 0.0020, accepts whatever lies between the 36-gon and the disc. The sweep is one metre deep, so
  // areas and volumes have the same numbers.
  const double circle = (disc + polygon) / 2, chords = (disc - polygon) / 2;
  const struct {
    const char* what;
    std::vector<Solid> solids;
    std::vector<double> volumes;
    // The lower corner of the box around all shells, in metres. It shows that the position was
    // applied, which a volume cannot: swept down 2 from z = 0.3, the outline ends at -1.7.
    P3Vector lowest;
    double tolerance = 1e-9;
  } cases[] = {
      {"a placed rectangle swept up", {{"#20", "#2", "#40", 4000}}, {24}, {0, 0, 0}},
      {"a clockwise outline swept sideways", {{"#21", "#33", "#40", 500}}, {6}, {5, -2, 0.3}},
      {"an outline with a hole", {{"#22", "#2", "#40", 1000}}, {11}, {0, 0, 0}},
      {"swept down", {{"#21", "#34", "#41", 2000}}, {24}, {5, -2, -1.7}},
      {"swept aslant", {{"#20", "#2", "#42", 5000}}, {24}, {0, 0, 0}},
      {"a circle by its chords", {{"#23", "#2", "#40", 1000}}, {circle}, {0.5, 1.0, 0}, chords},
      {"a stair's treads: one shell each",
       {{"#20", "#2", "#40", 100}, {"#21", "#33", "#40", 100}},
       {0.6, 1.2},
       {0, -2, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Read(Representation(c.solids));
    CXBrepModel brep;
    ASSERT_TRUE(ReadExtrudedSolidsBody(Handle<IfcRepresentation_Hnd>(200), brep));
    EXPECT_TRUE(brep.loaded);
    ASSERT_EQ(brep.ShellCount(), static_cast<int32_t>(c.volumes.size()));
    for (int32_t s = 0; s < brep.ShellCount(); ++s) {
      const Loops faces = FacesOfShell(brep, s);
      EXPECT_TRUE(IsClosed(faces)) << "shell " << s;
      EXPECT_NEAR(SignedVolume(faces), c.volumes[size_t(s)], c.tolerance) << "shell " << s;
    }
    P3Vector lo, hi;
    ASSERT_TRUE(brep.Bounds(&lo, &hi));
    // The circle's wider tolerance also covers its box: a chord of 10 degrees stays within 0.5 x
    // (1 - cos 5°), about 0.0019, of the round.
    EXPECT_NEAR(lo.x, c.lowest.x, c.tolerance);
    EXPECT_NEAR(lo.y, c.lowest.y, c.tolerance);
    EXPECT_NEAR(lo.z, c.lowest.z, c.tolerance);
  }
}

// A sweep within the profile's plane or of no depth has no volume. Such a solid is dropped without
// failing the body, so a sound one beside it still gives its shell.
TEST_F(ExtrudedSolidsBodyTest, SolidsThatEncloseNothingAddNothing) {
  const struct {
    const char* what;
    std::vector<Solid> solids;
    int32_t shells;
  } cases[] = {
      {"swept within its profile's plane", {{"#20", "#2", "#43", 1000}}, 0},
      {"of no depth", {{"#20", "#2", "#40", 0}}, 0},
      {"beside one that encloses", {{"#20", "#2", "#43", 1000}, {"#20", "#2", "#40", 1000}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Read(Representation(c.solids));
    CXBrepModel brep;
    // The return value and the loaded flag both have to follow the shell count: a body left
    // without shells counts as not read.
    EXPECT_EQ(ReadExtrudedSolidsBody(Handle<IfcRepresentation_Hnd>(200), brep), c.shells > 0);
    EXPECT_EQ(brep.loaded, c.shells > 0);
    EXPECT_EQ(brep.ShellCount(), c.shells);
  }
}

}  // namespace
}  // namespace shapes::test
