// Faceted solids, surface models and geometric sets read from IFC records:
// welding within a face set, loops with their closing repeat, reversed and
// inner bounds, faces with two outer bounds, non-planar faces, voids that
// the volume loses, open shells, and the short polyline's report line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "shapes/instance_access.h"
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

// The face pass as a second walk of the records, bound by bound, each point
// looked up in the face set's finished weld: what a face set read before its
// faces were put together from one walk.
bool LiteralBound(const IfcFaceBound_Hnd& bound, bool isOuter, std::vector<int32_t>& starts,
                  std::vector<int32_t>& faces, CXHash<P3Vector>& hash, bool reversed) {
  const IfcBool orientation = bound.GetOrientation();
  const auto loop = detail::As<IfcPolyLoop_Hnd>(bound.GetBound());
  if (!loop.instance) return false;
  std::vector<P3Vector> points;
  CXHash<P3Vector> unused;
  ReadLoopPoints(loop, points, false, unused, 1000);
  if (points.size() < 3) return false;
  if (isOuter) starts.push_back(int32_t(faces.size()));
  else faces.push_back(kHoleSeparator);
  if ((orientation.Value() == IfcBool::kTrue) == reversed) std::reverse(points.begin(), points.end());
  for (const P3Vector& p : points) faces.push_back(hash.Find(p));
  return true;
}

void LiteralFaceSet(const IfcSet<IfcFace_Hnd>& set, CXBrepModel& brep, bool reversed) {
  std::vector<P3Vector> points;
  std::vector<int32_t> faces, starts;
  CXHash<P3Vector> hash;
  ReadFaceSetPoints(set, points, hash, 1000);
  FaceSetCleanup cleanup;
  for (const IfcAggrNode* n = set.First(); n; n = set.Next(n)) {
    const IfcFace_Hnd face(IfcSet<IfcFace_Hnd>::ValueOf(n));
    if (!detail::Holds<IfcFace_Hnd>(face)) continue;
    const auto start = int32_t(faces.size());
    std::vector<IfcFaceBound_Hnd> bounds;
    const auto& list = face.GetBounds();
    for (const IfcAggrNode* b = list.First(); b; b = list.Next(b)) bounds.emplace_back(list.ValueOf(b));
    int32_t outers = 0;
    IfcFaceBound_Hnd outer;
    for (const IfcFaceBound_Hnd& b : bounds)
      if (outers < 2 && detail::Holds<IfcFaceOuterBound_Hnd>(b)) {
        ++outers;
        outer = b;
      }
    if (outers != 1) {
      if (outers == 0 && bounds.size() == 1) outer = bounds[0];
      else continue;
    }
    if (!LiteralBound(outer, true, starts, faces, hash, reversed)) continue;
    for (const IfcFaceBound_Hnd& b : bounds)
      if (detail::Holds<IfcFaceBound_Hnd>(b) && !detail::Holds<IfcFaceOuterBound_Hnd>(b) && b.instance != outer.instance)
        LiteralBound(b, false, starts, faces, hash, reversed);
    faces.push_back(kFaceEnd);
    if (bounds.size() == 1) TriangulateNonPlanarFace(points, faces, start);
    cleanup.FaceAppended(points, int32_t(points.size()), faces, start, bounds.size() == 1);
  }
  cleanup.Finish(faces, &starts);
  CXHash<P3Vector> merged;
  MergeFaceSet(brep, points, faces, merged);
}

// Three x coordinates in millimetres whose points (x, 1000, 0), read in
// metres, fall into one chain of the weld with the second within 1e-12 of
// both others and the first and third farther apart: the second welds to
// the first, and once the third is added the hash answers the third for it.
std::vector<double> ChainedTriple() {
  const auto key = [](double x) { return P3Vector::Divide({x, 1000, 0}, 1000); };
  const double xa = 1000, step = std::nextafter(xa, 2000.0) - xa;
  const uint8_t chain = CXHash<P3Vector>::HashKey(key(xa));
  for (int b = 1; b < 9000; b += 7) {
    const double xb = xa + b * step;
    if (CXHash<P3Vector>::HashKey(key(xb)) != chain || !P3Vector::Equals(key(xa), key(xb))) continue;
    for (int c = 1; c < 9000; c += 3) {
      const double xc = xb + c * step;
      if (CXHash<P3Vector>::HashKey(key(xc)) == chain && P3Vector::Equals(key(xb), key(xc)) &&
          !P3Vector::Equals(key(xa), key(xc)))
        return {xa, xb, xc};
    }
  }
  return {};
}

// Random face sets: points shared by faces, repeated in other records and
// lying within the weld's tolerance of one another in chains (so that a
// point welds to a key the next point added lies nearer to), loops with
// repeats and closing repeats, two or no outer bounds, holes, bounds of
// either sense, a loop standing among the bounds, and non-planar quads.
std::string RandomFaceSet(std::mt19937_64& rng, uint32_t set, const std::vector<double>& triple) {
  std::string t;
  char line[200];
  uint32_t n = 1;
  for (double x : triple) {
    std::snprintf(line, sizeof line, "#%u=IFCCARTESIANPOINT((%.17E,1000.,0.));\n", n++, x);
    t += line;
  }
  std::uniform_int_distribution<int> grid(0, 4), jitter(-6, 6), roll(0, 99);
  std::vector<uint32_t> points;
  for (int k = 0; k < 120; ++k) {
    // Coordinates in millimetres; 4e-10 mm apart is 4e-13 m, within the weld's 1e-12.
    const double x = 1000.0 * grid(rng) + 4e-10 * jitter(rng), y = 1000.0 * grid(rng) + 4e-10 * jitter(rng);
    const double z = roll(rng) < 20 ? 250.0 * grid(rng) : 0.0;
    std::snprintf(line, sizeof line, "#%u=IFCCARTESIANPOINT((%.17E,%.17E,%.17E));\n", n, x, y, z);
    t += line;
    points.push_back(n++);
  }
  std::uniform_int_distribution<size_t> point(0, points.size() - 1);
  const auto loop = [&](size_t corners) {
    std::string refs;
    uint32_t first = 0;
    for (size_t c = 0; c < corners; ++c) {
      const uint32_t p = points[point(rng)];
      if (c == 0) first = p;
      refs += (refs.empty() ? "#" : ",#") + std::to_string(p);
      if (roll(rng) < 10) refs += ",#" + std::to_string(p);
    }
    if (roll(rng) < 30) refs += ",#" + std::to_string(first);
    t += "#" + std::to_string(n) + "=IFCPOLYLOOP((" + refs + "));\n";
    return n++;
  };
  const auto bound = [&](bool outer) {
    const uint32_t l = loop(3 + size_t(roll(rng) % 3));
    t += "#" + std::to_string(n) + (outer ? "=IFCFACEOUTERBOUND(#" : "=IFCFACEBOUND(#") + std::to_string(l) +
         (roll(rng) < 25 ? ",.F.);\n" : ",.T.);\n");
    return "#" + std::to_string(n++);
  };
  std::string faces;
  // The triple's points in turn, each in a triangle of its own.
  for (uint32_t k = 1; k <= uint32_t(triple.size()); ++k) {
    t += "#" + std::to_string(n) + "=IFCPOLYLOOP((#" + std::to_string(k) + ",#" + std::to_string(points[point(rng)]) +
         ",#" + std::to_string(points[point(rng)]) + "));\n";
    t += "#" + std::to_string(n + 1) + "=IFCFACEOUTERBOUND(#" + std::to_string(n) + ",.T.);\n";
    t += "#" + std::to_string(n + 2) + "=IFCFACE((#" + std::to_string(n + 1) + "));\n";
    faces += (faces.empty() ? "#" : ",#") + std::to_string(n + 2);
    n += 3;
  }
  for (int f = 0; f < 60; ++f) {
    const int kind = roll(rng);
    std::string bounds = bound(kind >= 10);
    if (kind < 5) bounds += "," + bound(false);
    else if (kind < 10) bounds += "," + bound(true) + "," + bound(true);
    else if (kind < 30) bounds += "," + bound(false);
    else if (kind < 35) bounds += ",#" + std::to_string(loop(3));
    t += "#" + std::to_string(n) + "=IFCFACE((" + bounds + "));\n";
    faces += (faces.empty() ? "#" : ",#") + std::to_string(n++);
  }
  t += "#" + std::to_string(set) + "=IFCCONNECTEDFACESET((" + faces + "));\n";
  return t;
}

TEST_F(IfcBrepReaderTest, AFaceSetReadInOneWalkIsTheFaceSetOfAPointWalkAndAFaceWalk) {
  const std::vector<double> triple = ChainedTriple();
  ASSERT_EQ(triple.size(), 3u);
  std::mt19937_64 rng(2131);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    Read(RandomFaceSet(rng, 9000, triple));
    const auto set = Handle<IfcConnectedFaceSet_Hnd>(9000).GetCfsFaces();
    for (const bool reversed : {false, true}) {
      // Twice into one model: the second set's points follow the first's.
      CXBrepModel literal, walked;
      for (int pass = 0; pass < 2; ++pass) {
        LiteralFaceSet(set, literal, reversed);
        ASSERT_TRUE(AppendFaceSet(set, walked, 1000, 1, reversed));
      }
      ASSERT_EQ(walked.faces, literal.faces);
      ASSERT_EQ(walked.faceStarts, literal.faceStarts);
      ASSERT_EQ(walked.shellEnds, literal.shellEnds);
      ASSERT_EQ(walked.points.size(), literal.points.size());
      for (size_t k = 0; k < walked.points.size(); ++k)
        ASSERT_EQ(std::memcmp(&walked.points[k], &literal.points[k], sizeof(P3Vector)), 0) << k;
    }
  }
}

}  // namespace
}  // namespace shapes::test
