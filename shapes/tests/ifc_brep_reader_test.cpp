// Faceted solids, surface models and geometric sets read from IFC records:
// welding within a face set, loops with their closing repeat, reversed and
// inner bounds, faces with two outer bounds, non-planar faces, voids that
// the volume loses, open shells, and the short polyline's report line.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "shapes/tests/shapes_fixture.h"

namespace shapes::test {
namespace {

using namespace ifc;

// Records of a cube of side s (mm) at the corner (x0, x0, x0) as a closed
// shell from #first on: eight points, six loops, bounds and faces, the
// shell last; `flipped` writes every bound .F. with its loop reversed, which
// reads the same.
struct Records {
  std::string text;
  uint32_t next;
};
Records Cube(uint32_t first, double x0, double s, bool flipped = false) {
  std::string t;
  uint32_t n = first;
  const uint32_t p0 = n;
  for (int k = 0; k < 8; ++k) {
    char line[160];
    std::snprintf(line, sizeof line, "#%u=IFCCARTESIANPOINT((%.1f,%.1f,%.1f));\n", n++, x0 + (k & 1 ? s : 0),
                  x0 + (k & 2 ? s : 0), x0 + (k & 4 ? s : 0));
    t += line;
  }
  const int f[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  std::string faces;
  for (const auto& l : f) {
    const uint32_t loop = n++;
    t += "#" + std::to_string(loop) + "=IFCPOLYLOOP((";
    for (int j = 0; j < 4; ++j) t += (j ? ",#" : "#") + std::to_string(p0 + uint32_t(l[flipped ? 3 - j : j]));
    t += "));\n";
    const uint32_t bound = n++;
    t += "#" + std::to_string(bound) + "=IFCFACEOUTERBOUND(#" + std::to_string(loop) + (flipped ? ",.F.);\n" : ",.T.);\n");
    const uint32_t face = n++;
    t += "#" + std::to_string(face) + "=IFCFACE((#" + std::to_string(bound) + "));\n";
    faces += (faces.empty() ? "#" : ",#") + std::to_string(face);
  }
  t += "#" + std::to_string(n++) + "=IFCCLOSEDSHELL((" + faces + "));\n";
  return {t, n};
}

class IfcBrepReaderTest : public ShapesTest {
 protected:
  // The representation read into a holder of the test's.
  CXBrep& ReadShape(uint32_t representation) {
    brep_ = std::make_unique<CXBrep>(Handle<IfcRepresentation_Hnd>(representation));
    brep_->ReadRepresentation();
    return *brep_;
  }

 private:
  std::unique_ptr<CXBrep> brep_;
};

TEST_F(IfcBrepReaderTest, AFacetedBrepIsOneWeldedClosedShell) {
  const Records cube = Cube(1, 0, 1000);
  Read(cube.text + "#100=IFCFACETEDBREP(#" + std::to_string(cube.next - 1) +
       ");\n#101=IFCSHAPEREPRESENTATION($,'Body','Brep',(#100));\n");
  CXBrep& b = ReadShape(101);
  ASSERT_TRUE(b.loaded);
  EXPECT_EQ(b.points.size(), 8u);
  EXPECT_EQ(b.FaceCount(), 6);
  EXPECT_EQ(b.ShellCount(), 1);
  double v = 0;
  ASSERT_TRUE(b.GetVolume(&v));
  EXPECT_NEAR(v, 1, 1e-12) << "millimetres read as metres";
}

TEST_F(IfcBrepReaderTest, VoidsAreShellsTheVolumeLoses) {
  const Records outer = Cube(1, 0, 3000);
  const Records inner = Cube(outer.next, 1000, 1000);
  Read(outer.text + inner.text + "#200=IFCFACETEDBREPWITHVOIDS(#" + std::to_string(outer.next - 1) + ",(#" +
       std::to_string(inner.next - 1) + "));\n#201=IFCSHAPEREPRESENTATION($,'Body','Brep',(#200));\n");
  CXBrep& b = ReadShape(201);
  ASSERT_TRUE(b.loaded);
  EXPECT_EQ(b.ShellCount(), 2);
  double v = 0;
  ASSERT_TRUE(b.GetVolume(&v));
  EXPECT_NEAR(v, 26, 1e-9) << "27 less the void's 1";
}

TEST_F(IfcBrepReaderTest, BoundsLoopsAndNonPlanarFaces) {
  Read(R"(#1=IFCCARTESIANPOINT((0.,0.,0.));
#2=IFCCARTESIANPOINT((4000.,0.,0.));
#3=IFCCARTESIANPOINT((4000.,4000.,0.));
#4=IFCCARTESIANPOINT((0.,4000.,0.));
#5=IFCCARTESIANPOINT((1000.,1000.,0.));
#6=IFCCARTESIANPOINT((1000.,2000.,0.));
#7=IFCCARTESIANPOINT((2000.,2000.,0.));
#8=IFCCARTESIANPOINT((2000.,1000.,0.));
#9=IFCCARTESIANPOINT((3000.,3000.,0.));
#10=IFCCARTESIANPOINT((3000.,3500.,0.));
#11=IFCCARTESIANPOINT((3500.,3500.,0.));
#12=IFCCARTESIANPOINT((4000.,4000.,2000.));
#20=IFCPOLYLOOP((#1,#2,#3,#4,#1));
#21=IFCPOLYLOOP((#5,#6,#7,#8));
#22=IFCPOLYLOOP((#9,#10,#11));
#23=IFCPOLYLOOP((#1,#2,#12,#4));
#24=IFCPOLYLOOP((#1,#2,#2));
#30=IFCFACEOUTERBOUND(#20,.T.);
#31=IFCFACEBOUND(#21,.T.);
#32=IFCFACEBOUND(#22,.T.);
#33=IFCFACEOUTERBOUND(#23,.F.);
#34=IFCFACEOUTERBOUND(#24,.T.);
#35=IFCFACEOUTERBOUND(#21,.T.);
#40=IFCFACE((#30,#31,#32));
#41=IFCFACE((#33));
#42=IFCFACE((#30,#35));
#43=IFCFACE((#34));
#50=IFCCONNECTEDFACESET((#40,#41,#42,#43));
#60=IFCFACEBASEDSURFACEMODEL((#50));
#61=IFCSHAPEREPRESENTATION($,'Body','SurfaceModel',(#60));
)");
  CXBrep& b = ReadShape(61);
  ASSERT_TRUE(b.loaded);
  // The square with two holes (its closing repeat dropped), then the lifted
  // quadrilateral reversed as two triangles; two outer bounds and a loop of
  // two distinct points give nothing.
  const std::vector<int32_t> want = {0, 1, 2, 3, -1, 4, 5, 6, 7, -1, 8, 9, 10, -2, 3, 11, 1, -2, 3, 1, 0, -2, -3};
  EXPECT_EQ(b.faces, want);
  EXPECT_EQ(b.FaceCount(), 3);
  EXPECT_EQ(b.points.size(), 12u);
}

TEST_F(IfcBrepReaderTest, OpenShellsAndTheShortPolylineOfAGeometricSet) {
  const Records cube = Cube(1, 0, 1000, true);
  Read(cube.text + "#100=IFCOPENSHELL((#11,#17));\n#101=IFCSHELLBASEDSURFACEMODEL((#100,#" +
       std::to_string(cube.next - 1) + "));\n#102=IFCSHAPEREPRESENTATION($,'Body','SurfaceModel',(#101));\n" +
       "#110=IFCPOLYLINE((#1));\n#111=IFCPOLYLINE((#1,#2,#4));\n#112=IFCGEOMETRICSET((#7,#110,#111));\n"
       "#113=IFCSHAPEREPRESENTATION($,'Body','GeometricSet',(#112));\n");
  CXBrep& shells = ReadShape(102);
  ASSERT_TRUE(shells.loaded);
  EXPECT_EQ(shells.ShellCount(), 2);
  EXPECT_EQ(shells.points.size(), 6u + 8u) << "the shells never share points";
  CXBrep& set = ReadShape(113);
  ASSERT_TRUE(set.loaded);
  EXPECT_EQ(set.faces, (std::vector<int32_t>{1, 2, 3, -2}));
  EXPECT_EQ(set.points.size(), 4u) << "the lone point and the polyline's three";
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines()[0], "Error:   Less than two points for a polyline! InstNum : #110\r");
}

}  // namespace
}  // namespace shapes::test
