// The host's evaluation of 3D scripts: a golden cube and its faults, the
// transformations on a table of cases, conditions and values, profiles with
// holes and arcs, cut planes and cut polygons on boxes whose remains are
// known, and the statements that draw nothing here.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/script/profile_contours.h"
#include "platform/script/script_3d.h"
#include "platform/script/solids.h"

namespace planora::script {
namespace {

// The volume is worked out from the faces, so it also shows whether they are turned outwards.
double VolumeOf(const Body& b) { return Volume(SolidOfBody(b)); }

// Every edge between two faces, walked once each way.
void ExpectClosed(const Body& b) {
  // A 0 stands for no face, as on the border of an open sheet. An edge walked twice the same way
  // leaves one of the two empty.
  for (const BodyEdge& e : b.edges) {
    EXPECT_GT(e.polygon1, 0);
    EXPECT_GT(e.polygon2, 0);
  }
}

Vec3 Low(const Body& b) {
  Vec3 low = b.vertices.at(0);
  for (const auto& v : b.vertices)
    for (size_t k = 0; k < 3; ++k) low[k] = std::min(low[k], v[k]);
  return low;
}
Vec3 High(const Body& b) {
  Vec3 high = b.vertices.at(0);
  for (const auto& v : b.vertices)
    for (size_t k = 0; k < 3; ++k) high[k] = std::max(high[k], v[k]);
  return high;
}

// The unit cube as the body writer writes it: faces turned outwards.
std::string CubeScript(const std::string& before = "", const std::string& after = "") {
  // Nothing is put between before and the cube, so before has to end with a line break. Its lines
  // also count in the line numbers of errors. A negative edge in a PGON is walked from its second
  // vertex to its first.
  return before +
         "VERT 0, 0, 0\nVERT 1, 0, 0\nVERT 1, 1, 0\nVERT 0, 1, 0\n"
         "VERT 0, 0, 1\nVERT 1, 0, 1\nVERT 1, 1, 1\nVERT 0, 1, 1\n"
         "VECT 0, 0, -1\nVECT 0, 0, 1\nVECT 0, -1, 0\nVECT 1, 0, 0\nVECT 0, 1, 0\nVECT -1, 0, 0\n"
         // bottom 1-4-3-2, top 5-6-7-8, sides
         "EDGE 1, 4, 1, 6, 0\nEDGE 4, 3, 1, 5, 0\nEDGE 3, 2, 1, 4, 0\nEDGE 2, 1, 1, 3, 0\n"
         "EDGE 5, 6, 2, 3, 0\nEDGE 6, 7, 2, 4, 0\nEDGE 7, 8, 2, 5, 0\nEDGE 8, 5, 2, 6, 0\n"
         "EDGE 2, 6, 3, 4, 0\nEDGE 3, 7, 4, 5, 0\nEDGE 4, 8, 5, 6, 0\nEDGE 1, 5, 6, 3, 0\n"
         "PGON 4, 1, -1, 1, 2, 3, 4\nPGON 4, 2, -1, 5, 6, 7, 8\n"
         "PGON 4, 3, -1, -4, 9, -5, -12\nPGON 4, 4, -1, -3, 10, -6, -9\n"
         "PGON 4, 5, -1, -2, 11, -7, -10\nPGON 4, 6, -1, -1, 12, -8, -11\n"
         "BODY 1\n" +
         after;
}

TEST(Script3D, TheGoldenCubeIsOneClosedBodyOfItsLines) {
  // The last argument is the material of bodies whose script sets none, and it comes back as 3
  // below.
  const Evaluation e = Evaluate3D(CubeScript(), {}, 3);
  ASSERT_EQ(e.bodies.size(), 1u);
  const Body& b = e.bodies[0];
  EXPECT_EQ(b.vertices.size(), 8u);
  EXPECT_EQ(b.edges.size(), 12u);
  EXPECT_EQ(b.polygons.size(), 6u);
  EXPECT_EQ(b.flags, 0);
  EXPECT_EQ(b.material, 3);
  ExpectClosed(b);
  EXPECT_NEAR(VolumeOf(b), 1.0, 1e-12);
  EXPECT_EQ(b.polygons[2].edges, (std::vector<int32_t>{-4, 9, -5, -12}));
  EXPECT_TRUE(e.errors.empty());
  EXPECT_TRUE(e.notEvaluated.empty());
}

TEST(Script3D, ReferencesOutsideTheBodyDropItWithTheirLine) {
  // Each case has one wrong reference: a vertex that is not there, an edge that is not there, and
  // a count of 2 with only one edge given.
  const struct {
    const char* name;
    std::string script;
  } cases[] = {
      {"edge to vertex 9", "VERT 0,0,0\nVERT 1,0,0\nEDGE 1, 9, -1, -1, 0\nPGON 1, 0, -1, 1\nBODY 1\n"},
      {"polygon of edge 3", "VERT 0,0,0\nVERT 1,0,0\nEDGE 1, 2, -1, -1, 0\nPGON 1, 0, -1, 3\nBODY 1\n"},
      {"PGON count", "VERT 0,0,0\nVERT 1,0,0\nEDGE 1, 2, -1, -1, 0\nPGON 2, 0, -1, 1\nBODY 1\n"},
  };
  for (const auto& c : cases) {
    const Evaluation e = Evaluate3D(c.script, {}, 0);
    EXPECT_TRUE(e.bodies.empty()) << c.name;
    ASSERT_EQ(e.errors.size(), 1u) << c.name;
    EXPECT_EQ(e.errors[0].rfind("line 5: ", 0) == 0 || e.errors[0].rfind("line 4: ", 0) == 0, true) << e.errors[0];
  }
}

TEST(Script3D, TransformationsPlaceTheVerticesAfterThem) {
  // Later transformations work inside earlier ones, so the last is applied to the point first.
  // With ADD 10 and then ROTZ 90, (1, 2, 3) turns to (-2, 1, 3) and moves to (8, 1, 3); the other
  // way round it moves to (11, 2, 3) and turns to (-2, 11, 3). DEL takes back the latest ones, and
  // DEL TOP all of them.
  const struct {
    const char* before;
    Vec3 image;  // of the point (1, 2, 3)
  } cases[] = {
      {"ADD 1, 2, 3", {2, 4, 6}},
      {"ADDX 5\nADDZ -3", {6, 2, 0}},
      {"MUL 2, 3, 4", {2, 6, 12}},
      {"ROTZ 90", {-2, 1, 3}},
      {"ROTX 90", {1, -3, 2}},
      {"ROTY 90", {3, 2, -1}},
      {"ADD 10, 0, 0\nROTZ 90", {8, 1, 3}},
      {"ROTZ 90\nADD 10, 0, 0", {-2, 11, 3}},
      {"XFORM 0, -1, 0, 7,\n 1, 0, 0, 0,\n 0, 0, 1, 0", {5, 1, 3}},
      {"ADD 1, 1, 1\nMUL 2, 2, 2\nDEL 1", {2, 3, 4}},
      {"ADD 1, 1, 1\nMUL 2, 2, 2\nDEL 2", {1, 2, 3}},
      {"ADD 1, 1, 1\nROTZ 90\nMULX 3\nDEL TOP", {1, 2, 3}},
  };
  for (const auto& c : cases) {
    // The second vertex only gives the edge another end, because the body needs an edge and a
    // polygon to exist.
    const std::string script = std::string(c.before) +
                               "\nVERT 1, 2, 3\nVERT 1, 2, 3\nEDGE 1, 2, -1, -1, 0\nPGON 1, 0, -1, 1\nBODY 0\n";
    const Evaluation e = Evaluate3D(script, {}, 0);
    ASSERT_EQ(e.bodies.size(), 1u) << c.before;
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(e.bodies[0].vertices[0][k], c.image[k], 1e-12) << c.before;
    EXPECT_EQ(e.bodies[0].flags, 1) << "BODY 0 is open";
  }
}

TEST(Script3D, ConditionsAssignmentsAndParametersChooseTheBody) {
  // One IF block sets a variable, the other is a single line without ENDIF, and both feed the MUL.
  // For the last case x runs from 0 to 2 * -1 * 0.9 = -1.8. Names match in any case: the script's
  // ifc2x_left is the variable IFC2X_LEFT.
  const std::string script =
      "IF ifc2x_left = 1.0 THEN\n\txmul = -1.0\nELSE\n\txmul =  1.0\nENDIF\n"
      "IF name = \"big\" THEN MUL 2, 2, 2\n"
      "MUL xmul * A, B, ZZYZX\n" +
      CubeScript();
  const struct {
    double left;
    const char* name;
    Vec3 low, high;
  } cases[] = {
      {0, "small", {0, 0, 0}, {0.9, 2.1, 0.3}},
      {1, "small", {-0.9, 0, 0}, {0, 2.1, 0.3}},
      {1, "big", {-1.8, 0, 0}, {0, 4.2, 0.6}},
  };
  for (const auto& c : cases) {
    const Variables v = {{"A", Value::Of(0.9)},
                         {"B", Value::Of(2.1)},
                         {"ZZYZX", Value::Of(0.3)},
                         {"IFC2X_LEFT", Value::Of(c.left)},
                         {"NAME", Value::Of(std::string(c.name))}};
    const Evaluation e = Evaluate3D(script, v, 0);
    ASSERT_EQ(e.bodies.size(), 1u);
    // The message after the check is built only when it fails, and then there is a first error to
    // show.
    EXPECT_TRUE(e.errors.empty()) << e.errors.front();
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_NEAR(Low(e.bodies[0])[k], c.low[k], 1e-12) << c.left << c.name;
      EXPECT_NEAR(High(e.bodies[0])[k], c.high[k], 1e-12) << c.left << c.name;
    }
  }
  const Evaluation unknown = Evaluate3D("MUL w, 1, 1\n" + CubeScript(), {}, 0);
  ASSERT_EQ(unknown.errors.size(), 1u);
  // The name is reported in capitals, as it is looked up. The failed MUL is the only error.
  EXPECT_EQ(unknown.errors[0], "line 1: no value named W");
}

TEST(Script3D, ProfilesWithHolesAndArcsAreExtrudedAlongTheirVector) {
  const double pi = 3.14159265358979323846;
  // Arcs become chords of 10 degrees, so a full circle is a 36-sided polygon of area 0.5 * 36 *
  // sin(10 degrees), about 3.126 and not pi.
  const double polygonOfCircle = 0.5 * 36 * std::sin(2 * pi / 36);  // unit radius, 10 degree steps
  // The volume is the base times the rise in z, so the slanted vector (1, 0, -2) still gives 3 * 2
  // = 6. With the hole it is 16 - 1 = 15. The direction of the outline and the sign of z must not
  // matter, as a body turned inside out would have a negative volume.
  const struct {
    const char* name;
    std::string script;
    double volume;
  } cases[] = {
      {"rectangle", "EXTRUDE 4, 0, 0, 2, 1+2+4+16+32,\n0, 0, 0,\n3, 0, 0,\n3, 1, 0,\n0, 1, 0", 6},
      {"turned the other way", "EXTRUDE 4, 0, 0, 2, 63,\n0, 0, 0,\n0, 1, 0,\n3, 1, 0,\n3, 0, 0", 6},
      {"downwards and slanted", "EXTRUDE 4, 1, 0, -2, 63,\n0,0,0,\n3,0,0,\n3,1,0,\n0,1,0", 6},
      {"with a hole",
       "EXTRUDE 10, 0, 0, 1, 63,\n0,0,0,\n4,0,0,\n4,4,0,\n0,4,0,\n0,0,700,\n1,1,0,\n2,1,0,\n2,2,0,\n1,2,0,\n0,0,700",
       15},
      {"circle", "EXTRUDE 2, 0, 0, 1, 63,\n0, 0, 900,\n1, 360, 4000", polygonOfCircle},
      {"half disc", "EXTRUDE 3, 0, 0, 1, 63,\n0, 0, 900,\n1, 0, 0,\n0, 180, 4000", polygonOfCircle / 2},
  };
  for (const auto& c : cases) {
    const Evaluation e = Evaluate3D(c.script, {}, 0);
    ASSERT_EQ(e.bodies.size(), 1u) << c.name;
    EXPECT_TRUE(e.errors.empty()) << c.name << ": " << e.errors.front();
    EXPECT_NEAR(VolumeOf(e.bodies[0]), c.volume, 1e-9) << c.name;
    ExpectClosed(e.bodies[0]);
  }
  const Evaluation hole = Evaluate3D(cases[3].script, {}, 0);
  EXPECT_EQ(hole.bodies[0].polygons.size(), 10u) << "bottom and top with their holes, eight sides";
}

TEST(Script3D, TangentArcsGoOnFromTheirEdge) {
  std::vector<PlanLoop> loops;
  std::string why;
  // Along +x to (2, 0), then a quarter turn to the left of radius 1.
  ASSERT_TRUE(ContoursOfStatusList({{0, 0, 0}, {2, 0, 0}, {1, 90, 2000}, {0, 1, 0}}, loops, why)) << why;
  ASSERT_EQ(loops.size(), 1u);
  // The last point is the closing (0, 1), so the one before it is the end of the arc: around (2,
  // 1) with radius 1, from (2, 0) to (3, 1).
  const auto& corner = loops[0][loops[0].size() - 2];
  EXPECT_NEAR(corner[0], 3, 1e-12);
  EXPECT_NEAR(corner[1], 1, 1e-12);
  // The same to the right ends below the edge.
  ASSERT_TRUE(ContoursOfStatusList({{0, 0, 0}, {2, 0, 0}, {1, -90, 2000}}, loops, why));
  EXPECT_NEAR(loops[0].back()[1], -1, 1e-12);
  // An arc that goes on from an edge needs one before it, so a list that starts with it is
  // refused.
  EXPECT_FALSE(ContoursOfStatusList({{1, 90, 2000}}, loops, why));
  EXPECT_FALSE(ContoursOfStatusList({{0, 0, 3000}}, loops, why));
}

TEST(Script3D, CutsTakeAwayWhatLiesBeyondThemUntilTheirCutEnd) {
  // The box holds 4 * 0.3 * 3 = 3.6 and the slab 4 * 4 * 0.3 = 4.8. The expected volumes below are
  // these less what the cut takes.
  const std::string box = "EXTRUDE 4, 0, 0, 3, 63,\n0,0,0,\n4,0,0,\n4,0.3,0,\n0,0.3,0\n";
  const std::string slab = "EXTRUDE 4, 0, 0, 0.3, 63,\n0,0,0,\n4,0,0,\n4,4,0,\n0,4,0\n";
  // A cut stays where it was set: the DEL after it takes back only the moves that placed it, so
  // the body itself is not moved. The gable plane cuts a corner with legs of 1 and 1, which is 0.5
  // * 0.3, and adds a seventh face. A square hole adds four faces to six. The round end adds 19:
  // 18 chords for 180 degrees and one straight side.
  const struct {
    const char* name;
    std::string script;
    double volume;
    size_t polygons;
  } cases[] = {
      {"plane at half height", "ADDZ 1.5\nCUTPLANE\nDEL 1\n" + box + "CUTEND\n", 1.8, 6},
      {"plane turned down", "ADDZ 1.5\nROTY 180\nCUTPLANE\nDEL 2\n" + box + "CUTEND\n", 1.8, 6},
      {"gable", "ADD 4, 0, 2\nROTY 45\nCUTPLANE\nDEL 2\n" + box + "CUTEND\n", 3.6 - 0.3 * 0.5, 7},
      {"window through the wall",
       "ROTX 90\nCUTPOLY 4,\n1, 1,\n2, 1,\n2, 2,\n1, 2\nDEL 1\n" + box + "CUTEND\n", 3.6 - 0.3, 10},
      {"hole along a slant", "CUTPOLYA 4, 1, 0,\n1,1,15,\n2,1,15,\n2,2,15,\n1,2,15,\n1, 0, 1\n" + slab, 4.8 - 0.3, 10},
      {"hole with a round end", "CUTPOLYA 3, 1, 0,\n1,1,15,\n2,1,915,\n0,180,4000,\n0,0,1\n" + slab,
       4.8 - 0.3 * 0.5 * 36 * std::sin(2 * 3.14159265358979323846 / 36) / 2, 6 + 19},
      {"notch at the foot", "ADDZ 2\nCUTPLANE\nDEL 1\nROTX 90\nCUTPOLY 4, 1,0, 2,0, 2,1, 1,1\nDEL 1\n" + box,
       2.4 - 0.3, 10},
      {"ended before the body", "ADDZ 1.5\nCUTPLANE\nDEL 1\nCUTEND\n" + box, 3.6, 6},
      {"missing the body", "ADDZ 5\nCUTPLANE\nDEL 1\n" + box + "CUTEND\n", 3.6, 6},
  };
  for (const auto& c : cases) {
    const Evaluation e = Evaluate3D(c.script, {}, 0);
    ASSERT_EQ(e.bodies.size(), 1u) << c.name;
    EXPECT_TRUE(e.errors.empty()) << c.name << ": " << e.errors.front();
    const Body& b = e.bodies[0];
    EXPECT_NEAR(VolumeOf(b), c.volume, 1e-9) << c.name;
    EXPECT_EQ(b.polygons.size(), c.polygons) << c.name;
    ExpectClosed(b);
  }
  // The plane lies below the whole box and takes away what is above it. A body with nothing left
  // has to disappear, not stay as an empty one.
  const Evaluation all = Evaluate3D("ADDZ -1\nCUTPLANE\nDEL 1\n" + box, {}, 0);
  EXPECT_TRUE(all.bodies.empty()) << "a cut that takes everything leaves no body";
}

TEST(Script3D, AWallPartsOpeningHeadsCutItsBodyWhileOpeningsAreShown) {
  // A wall part 4 long, 0.3 thick and 3 high whose body is its unit box,
  // with the head of a window 1 wide and 1.2 high centred at (1.5, 0, 1.5):
  // its frame runs along the wall, up, and through the wall; its outline
  // is scaled by 1/A along and 1/ZZYZX up, its origin divided by the size.
  const std::string script =
      "\n!\n! 3D SCRIPT (Generated by Planora Torvex extension)\n! DocName:IFCWALL_ARBITRARY\n!"
      "\nIF ifc2x_hideop = 0.0 THEN"
      "\n\n!Begin opening head"
      "\nGUID=\"2Xk0Vq7sH1Ev4kpDb_0WnU\""
      "\nDEPTH=0.3"
      "\nMUL A, B, ZZYZX"
      "\nXFORM\t1, 0, 0, 0.375, \n\t\t0, 0, 1, 0, \n\t\t0, 1, 0, 0.5"
      "\nCUTPOLY 4,\n  -0.125, -0.2,\n  0.125, -0.2,\n  0.125, 0.2,\n  -0.125, 0.2"
      "\nDEL 2"
      "\n!End opening head\n"
      "\nENDIF\n"
      "\nmul a, b, zzyzx\n" +
      CubeScript() + "DEL 1\n\nIF ifc2x_hideop = 0.0 THEN\nCUTEND\nENDIF\n";
  // The outline is 0.25 by 0.4 in units of the wall, which the MUL turns into 0.25 * 4 = 1 and 0.4
  // * 3 = 1.2, centred at 0.375 * 4 = 1.5 and 0.5 * 3 = 1.5. The DEL 2 takes back the MUL and the
  // XFORM, so the body is scaled only by its own mul. CUTEND has the same condition as the cut, so
  // with the openings hidden neither is reached.
  for (const double hidden : {0.0, 1.0}) {
    const Evaluation e = Evaluate3D(
        script, {{"A", Value::Of(4.0)}, {"B", Value::Of(0.3)}, {"ZZYZX", Value::Of(3.0)}, {"IFC2X_HIDEOP", Value::Of(hidden)}},
        0);
    EXPECT_TRUE(e.errors.empty()) << e.errors.front();
    EXPECT_TRUE(e.notEvaluated.empty()) << e.notEvaluated.front();
    ASSERT_EQ(e.bodies.size(), 1u);
    EXPECT_NEAR(VolumeOf(e.bodies[0]), hidden == 0 ? 3.6 - 1 * 1.2 * 0.3 : 3.6, 1e-9) << hidden;
    ExpectClosed(e.bodies[0]);
    if (hidden == 0) {
      EXPECT_EQ(e.bodies[0].polygons.size(), 6u + 4u) << "the hole's four reveals";
    }
  }
}

TEST(Script3D, StatementsThatDrawNothingHereAreNamedOnce) {
  const Evaluation e = Evaluate3D(
      "HOTSPOT 0, 0, 0\nWALLHOLE 4, 1,\n 0,0,15,\n 1,0,15,\n 1,1,15,\n 0,1,15,\n 0, 0, 1\n"
      "LIN_ 0,0,0, 1,1,1\nWALLHOLE 3, 1, 0,0,15, 1,0,15, 1,1,15, 0,0,1\n"
      "CALL ifc2x_libname PARAMETERS A=A, B=B\n" +
          CubeScript(),
      {{"A", Value::Of(1.0)}, {"B", Value::Of(1.0)}}, 0);
  // Listed in the order first met, and WALLHOLE once though it occurs twice. HOTSPOT is not
  // listed, so not every statement without a body counts as not evaluated.
  EXPECT_EQ(e.notEvaluated, (std::vector<std::string>{"WALLHOLE", "LIN_", "CALL"}));
  EXPECT_EQ(e.bodies.size(), 1u);
  EXPECT_TRUE(e.errors.empty()) << e.errors.front();
}

TEST(Script3D, UnreadableLinesAreErrorsAndTheRestIsEvaluated) {
  const Evaluation e = Evaluate3D("ADD 1, , 2\nIF a THEN\n" + CubeScript() + "DEL 3\n", {{"A", Value::Of(1.0)}}, 0);
  ASSERT_EQ(e.errors.size(), 3u);
  EXPECT_EQ(e.errors[0], "line 2: IF without ENDIF");
  EXPECT_EQ(e.errors[1], "line 1: ADD takes 3 values, not these");
  EXPECT_EQ(e.errors[2], "line 36: DEL of more transformations than there are");
  EXPECT_EQ(e.bodies.size(), 1u);
}

// More texts than are kept, met again in other orders: each text gives
// its own script, read anew once it has been let go.
TEST(Script3D, ScriptsKeptByTheirTextAreTheScriptsOfThatText) {
  ReadScripts kept;
  std::vector<int> order;
  // Going up and then straight back down meets recent texts soon and old ones late, so both kept
  // and dropped scripts are asked for. The last five ask for one text twice in a row and then jump
  // about.
  for (int k = 0; k < 20; ++k) order.push_back(k);
  for (int k = 19; k >= 0; --k) order.push_back(k);
  for (int k : {3, 3, 17, 0, 19}) order.push_back(k);
  for (const int k : order) {
    // The height of the cube is k + 1, so a script mixed up with another shows in its body. Odd
    // ones also carry a line that cannot be read, so their errors have to be kept, or found again,
    // together with the script.
    const std::string text = "MULZ " + std::to_string(k + 1) + (k % 2 ? "\nADD 1, , 2\n" : "\n") + CubeScript();
    const Evaluation e = Evaluate3D(kept.Of(text), {}, 0);
    const Evaluation direct = Evaluate3D(text, {}, 0);
    ASSERT_EQ(e.bodies.size(), 1u) << k;
    EXPECT_DOUBLE_EQ(High(e.bodies[0])[2], k + 1.0) << k;
    EXPECT_EQ(e.errors, direct.errors) << k;
    EXPECT_EQ(e.errors.size(), k % 2 ? 1u : 0u) << k;
  }
}

}  // namespace
}  // namespace planora::script
