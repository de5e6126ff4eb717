// Joins of imported walls through planora: a generated file of wall pairs
// connected by IfcRelConnectsPathElements, each pair far from the others,
// and the ends the host walls have after the import.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "convert/tests/ifc_records.h"
#include "convert/tests/project_records.h"
#include "platform/harness/test_files.h"

namespace {

using Json = nlohmann::json;

using converttest::Field;
using converttest::FromBase64;

// A wall's line in plan, in metres, used both for what a test writes and for what it reads back
// from the host. Tests fill it by position, so the order of the fields matters, and a line given
// by four numbers is straight.
struct Line {
  double bx, by, ex, ey;
  // Counter-clockwise from the begin, radians; 0 for a straight wall.
  double arc = 0;
};

// A file in metres: one storey, walls 0.2 thick and 3 high along their
// lines (a curved one on its circle, its body's faces arcs about the same
// centre), and the connections given by wall numbers (1-based).
class WallFile {
 public:
  // The number is the wall's place in the list, counted from 1, and Text works the instance number
  // out again from that place. Walls may therefore only be appended: the first is wall 1 with
  // instance 1010, the second wall 2 with 1020.
  int Wall(const Line& l) {
    const int n = int(walls_.size()) + 1;
    walls_.push_back(l);
    return n;
  }
  // Takes numbers that Wall returned, unchecked. The entity name is kept as a pointer and read
  // only in Text, so it must outlive this object, as a string literal does.
  void Connect(int relating, int related, const char* entity = "IFCRELCONNECTSPATHELEMENTS") {
    connections_.push_back({relating, related, entity});
  }
  // The instance number of wall n.
  static int Instance(int n) { return 1000 + 10 * n; }
  // Writes the fixed head with the units, the storey and the shared directions, then the walls,
  // the record that puts them in the storey, and the connections. Angles are declared in radians,
  // so CurvedWall can write its arc parameters without converting them.
  std::string Text() const {
    std::string s =
        "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
        "FILE_NAME('joins.ifc','2003-10-17T12:00:00',(''),(''),'','','');\nFILE_SCHEMA(('IFC2X2_FINAL'));\n"
        "ENDSEC;\nDATA;\n"
        "#1=IFCPERSON('p',$,$,$,$,$,$,$);\n#2=IFCORGANIZATION($,'o',$,$,$);\n#3=IFCPERSONANDORGANIZATION(#1,#2,$);\n"
        "#4=IFCAPPLICATION(#2,'1','a','a');\n#5=IFCOWNERHISTORY(#3,#4,$,.ADDED.,$,$,$,1066392000);\n"
        "#6=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#9=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.);\n"
        "#10=IFCUNITASSIGNMENT((#6,#9));\n#11=IFCCARTESIANPOINT((0.,0.,0.));\n#12=IFCDIRECTION((0.,0.,1.));\n"
        "#13=IFCDIRECTION((1.,0.,0.));\n#14=IFCAXIS2PLACEMENT3D(#11,#12,#13);\n"
        "#16=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#14,$);\n"
        "#17=IFCPROJECT('2LVZWGpqcbNdjs4jnknQhK',#5,'P',$,$,$,$,(#16),#10);\n#19=IFCLOCALPLACEMENT($,#14);\n"
        "#20=IFCSITE('2g_61XcfDBl_gmDy4OL22I',#5,'Site',$,$,#19,$,$,.ELEMENT.,$,$,$,$,$);\n"
        "#22=IFCLOCALPLACEMENT(#19,#14);\n#23=IFCBUILDING('2$TgXnPUqm6cOdIfs67Tjc',#5,'B',$,$,#22,$,$,.ELEMENT.,$,$,$);\n"
        "#24=IFCRELAGGREGATES('2KzD22DJRMUzLXRu9mg44a',#5,$,$,#17,(#20));\n"
        "#25=IFCRELAGGREGATES('2fSnYI082yrKJRa7TPEiQX',#5,$,$,#20,(#23));\n#33=IFCLOCALPLACEMENT(#22,#14);\n"
        "#34=IFCBUILDINGSTOREY('2_xK3ZpyeXDy0IfqE8076s',#5,'S',$,$,#33,$,$,.ELEMENT.,0.);\n"
        "#35=IFCRELAGGREGATES('2KzD22DJRMUzLXRu9mg45a',#5,$,$,#23,(#34));\n";
    // Gathers the reference of each wall for the containment record, which can be written only
    // after the loop.
    std::string contained;
    for (size_t k = 0; k < walls_.size(); ++k) {
      const Line& l = walls_[k];
      // Instances step by ten, so a wall owns the nine numbers after its own: wall 1 is #1010 with
      // #1011 to #1019. Its further records lie 100000 higher for a straight wall, and from 500000
      // up for a curved one.
      const int n = Instance(int(k) + 1);
      if (l.arc != 0) {
        s += CurvedWall(l, n);
        // The continue below skips the end of the loop, so the curved wall has to be listed here.
        contained += (contained.empty() ? "#" : ",#") + std::to_string(n);
        continue;
      }
      // Begin and end must differ, since the direction below is divided by this length.
      const double length = std::hypot(l.ex - l.bx, l.ey - l.by);
      const auto num = [](double v) { return std::to_string(v); };
      const auto id = [&](int i) { return "#" + std::to_string(n + i); };
      // The wall gets its own frame, with the origin at its begin and x towards its end. The line
      // from (2, 23) to (2, 20.2) gives the direction (0, -1) and an axis from 0 to 2.8.
      s += id(1) + "=IFCCARTESIANPOINT((" + num(l.bx) + "," + num(l.by) + ",0.));\n";
      s += id(2) + "=IFCDIRECTION((" + num((l.ex - l.bx) / length) + "," + num((l.ey - l.by) / length) + ",0.));\n";
      s += id(3) + "=IFCAXIS2PLACEMENT3D(" + id(1) + ",#12," + id(2) + ");\n";
      s += id(4) + "=IFCLOCALPLACEMENT(#33," + id(3) + ");\n";
      s += id(5) + "=IFCCARTESIANPOINT((" + num(length) + ",0.));\n";
      // Refers to point n + 7, which is written on the next line; a STEP file may refer forward.
      s += id(6) + "=IFCPOLYLINE((#" + std::to_string(n + 7) + "," + id(5) + "));\n";
      s += id(7) + "=IFCCARTESIANPOINT((0.,0.));\n";
      s += id(8) + "=IFCSHAPEREPRESENTATION(#16,'Axis','Curve2D',(" + id(6) + "));\n";
      // A rectangle profile is centred on its position, so it is placed at half the length: for a
      // wall 4 long the centre is at 2 and the body covers 0 to 4, with 0.1 on either side of the
      // axis.
      s += "#" + std::to_string(n + 100000) + "=IFCCARTESIANPOINT((" + num(length / 2) + ",0.));\n";
      s += "#" + std::to_string(n + 100001) + "=IFCAXIS2PLACEMENT2D(#" + std::to_string(n + 100000) + ",$);\n";
      s += "#" + std::to_string(n + 100002) + "=IFCRECTANGLEPROFILEDEF(.AREA.,$,#" + std::to_string(n + 100001) + "," +
           num(length) + ",0.2);\n";
      s += "#" + std::to_string(n + 100003) + "=IFCEXTRUDEDAREASOLID(#" + std::to_string(n + 100002) + ",#14,#12,3.);\n";
      s += "#" + std::to_string(n + 100004) + "=IFCSHAPEREPRESENTATION(#16,'Body','SweptSolid',(#" +
           std::to_string(n + 100003) + "));\n";
      s += id(9) + "=IFCPRODUCTDEFINITIONSHAPE($,$,(" + id(8) + ",#" + std::to_string(n + 100004) + "));\n";
      // Five letters and digits and a number padded to 17 digits make the 22 characters of a
      // GlobalId, and the 23rd place holds the terminating zero. The save test builds the same
      // text to find its walls again.
      char gid[23];
      std::snprintf(gid, sizeof gid, "1wall%017d", n);
      s += "#" + std::to_string(n) + "=IFCWALLSTANDARDCASE('" + gid + "',#5,$,$,$," + id(4) + "," + id(9) + ",$);\n";
      contained += (contained.empty() ? "#" : ",#") + std::to_string(n);
    }
    s += "#36=IFCRELCONTAINEDINSPATIALSTRUCTURE('2KzD22DJRMUzLXRu9mg46a',#5,$,$,(" + contained + "),#34);\n";
    for (size_t k = 0; k < connections_.size(); ++k) {
      const Connection& c = connections_[k];
      char gid[23];
      std::snprintf(gid, sizeof gid, "1join%017d", int(k));
      const std::string walls = "#" + std::to_string(Instance(c.relating)) + ",#" + std::to_string(Instance(c.related));
      // A path connection has four attributes more than the plain one: two empty priority lists
      // and two connection types. The types are the same for each pair, whichever ends meet in the
      // case.
      s += "#" + std::to_string(900000 + k) + "=" + c.entity + "('" + gid + "',#5,$,$,$," + walls +
           (std::strcmp(c.entity, "IFCRELCONNECTSPATHELEMENTS") == 0 ? ",(),(),.ATSTART.,.ATEND.);\n" : ");\n");
    }
    return s + "ENDSEC;\nEND-ISO-10303-21;\n";
  }

 private:
  // A curved wall placed at its circle's centre: its axis a trimmed circle,
  // its body's profile the two arcs 0.1 either side with the straight ends.
  static std::string CurvedWall(const Line& l, int n) {
    // The centre lies on the chord's perpendicular through its middle, to the left of begin to end
    // for an arc below half a turn. From (5, 0) to (0, 5) with a quarter turn the chord is 7.071,
    // the radius 5 and inward 3.536, which puts the centre at (0, 0), a0 at 0 and a1 at a quarter
    // turn. The arc must be above 0 and below a full turn.
    const double dx = l.ex - l.bx, dy = l.ey - l.by, chord = std::hypot(dx, dy);
    const double r = chord / (2 * std::sin(l.arc / 2)), inward = chord / 2 / std::tan(l.arc / 2);
    const double cx = (l.bx + l.ex) / 2 - dy / chord * inward, cy = (l.by + l.ey) / 2 + dx / chord * inward;
    const double a0 = std::atan2(l.by - cy, l.bx - cx), a1 = a0 + l.arc;
    // Twelve decimals, where straight walls get six: sines and cosines seldom end early, and the
    // results are compared to within 1e-9.
    const auto num = [](double v) {
      char text[40];
      std::snprintf(text, sizeof text, "%.12f", v);
      return std::string(text);
    };
    const auto id = [&](int i) { return "#" + std::to_string(n + i); };
    // The wall instances are ten apart, so these blocks are 200 apart: wall 1 has 520200 and on,
    // of which the body uses 18.
    const auto big = [&](int i) { return "#" + std::to_string(500000 + 20 * n + i); };
    // Gives only the text after the equals sign, with its line end; the caller puts the instance
    // number in front. The same goes for the points below.
    const auto trimmed = [&](const std::string& circle, double from, double to, bool sense) {
      return "IFCTRIMMEDCURVE(" + circle + ",(IFCPARAMETERVALUE(" + num(from) + ")),(IFCPARAMETERVALUE(" + num(to) +
             ")),." + (sense ? "T" : "F") + ".,.PARAMETER.);\n";
    };
    const auto at = [&](double radius, double angle) {
      return "IFCCARTESIANPOINT((" + num(radius * std::cos(angle)) + "," + num(radius * std::sin(angle)) + "));\n";
    };
    std::string s;
    s += id(1) + "=IFCCARTESIANPOINT((" + num(cx) + "," + num(cy) + ",0.));\n";
    s += id(2) + "=IFCAXIS2PLACEMENT3D(" + id(1) + ",#12,#13);\n";
    s += id(3) + "=IFCLOCALPLACEMENT(#33," + id(2) + ");\n";
    // The wall's frame sits at the centre and is not turned, so the circle is at its origin and
    // the angles a0 and a1 hold in it unchanged.
    s += id(4) + "=IFCCARTESIANPOINT((0.,0.));\n" + id(5) + "=IFCAXIS2PLACEMENT2D(" + id(4) + ",$);\n";
    s += id(6) + "=IFCCIRCLE(" + id(5) + "," + num(r) + ");\n" + id(7) + "=" + trimmed(id(6), a0, a1, true);
    s += id(8) + "=IFCSHAPEREPRESENTATION(#16,'Axis','Curve2D',(" + id(7) + "));\n";
    // The outline runs in one closed loop: the outer arc from a0 to a1, the straight end inwards
    // at a1, the inner arc back to a0, and the straight end outwards. For radius 5 the arcs have
    // radii 5.1 and 4.9. Each piece must begin where the one before it ends.
    s += big(0) + "=IFCCIRCLE(" + id(5) + "," + num(r + 0.1) + ");\n" + big(1) + "=" + trimmed(big(0), a0, a1, true);
    s += big(2) + "=" + at(r + 0.1, a1) + big(3) + "=" + at(r - 0.1, a1);
    s += big(4) + "=IFCPOLYLINE((" + big(2) + "," + big(3) + "));\n";
    // The inner arc is trimmed from a1 to a0 against the circle's sense. With the sense true it
    // would go round the rest of the circle instead.
    s += big(5) + "=IFCCIRCLE(" + id(5) + "," + num(r - 0.1) + ");\n" + big(6) + "=" + trimmed(big(5), a1, a0, false);
    s += big(7) + "=" + at(r - 0.1, a0) + big(8) + "=" + at(r + 0.1, a0);
    s += big(9) + "=IFCPOLYLINE((" + big(7) + "," + big(8) + "));\n";
    // Picks the four curves of the loop in order, the two trimmed arcs (1 and 6) and the two
    // straight ends (4 and 9); the other numbers are their circles and points.
    for (int k = 0; k < 4; ++k)
      s += big(10 + k) + "=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.," + big(std::array{1, 4, 6, 9}[size_t(k)]) + ");\n";
    s += big(14) + "=IFCCOMPOSITECURVE((" + big(10) + "," + big(11) + "," + big(12) + "," + big(13) + "),.F.);\n";
    s += big(15) + "=IFCARBITRARYCLOSEDPROFILEDEF(.AREA.,$," + big(14) + ");\n";
    s += big(16) + "=IFCEXTRUDEDAREASOLID(" + big(15) + ",#14,#12,3.);\n";
    s += big(17) + "=IFCSHAPEREPRESENTATION(#16,'Body','SweptSolid',(" + big(16) + "));\n";
    s += id(9) + "=IFCPRODUCTDEFINITIONSHAPE($,$,(" + id(8) + "," + big(17) + "));\n";
    char gid[23];
    std::snprintf(gid, sizeof gid, "1wall%017d", n);
    s += "#" + std::to_string(n) + "=IFCWALLSTANDARDCASE('" + gid + "',#5,$,$,$," + id(3) + "," + id(9) + ",$);\n";
    return s;
  }

  struct Connection {
    int relating, related;
    const char* entity;
  };
  std::vector<Line> walls_;
  std::vector<Connection> connections_;
};

// Gives each test a folder of its own and a way to run an import in it. Import leaves the project
// there as j.pnf, which a test can open again.
class WallJoins : public ::testing::Test {
 protected:
  void SetUp() override { dir = pltest::TestFolder("joins_", true); }
  // The host walls' lines by the number of the wall they came from.
  std::map<int, Line> Import(const WallFile& file) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // planora starts.
    std::ofstream(dir + "joins.ifc") << file.Text();
    // Input comes from /dev/null, so the program cannot wait on a terminal. The paths are not
    // quoted, so the folder's name must hold no spaces.
    const std::string cmd = std::string(PL_BIN_DIR) + "/planora --data-dir " + dir + "data -o " + dir + "j.pnf open " +
                            dir + "joins.ifc >" + dir + "out.txt 2>" + dir + "err.txt </dev/null";
    const int raw = std::system(cmd.c_str());
    // An ASSERT cannot be used in a function that returns a value. After a failure the reading
    // goes on, and a project that does not parse gives an empty map, which the tests' checks on
    // the number of walls catch.
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << pltest::Slurp(dir + "out.txt");
    std::map<int, Line> out;
    const Json project = Json::parse(pltest::Slurp(dir + "j.pnf"), nullptr, false);
    if (!project.is_object()) return out;
    for (const Json& e : project["elements"]) {
      if (e["type"] != 1 || e.value("deleted", false) || !e.contains("userData")) continue;
      const auto b = FromBase64(e["record"].get<std::string>());
      const auto u = FromBase64(e["userData"]["data"].get<std::string>());
      // Undoes Instance: the user data holds the instance number from the file, so 1020 gives wall
      // 2. Host walls that share a number would share one entry.
      const int wall = (Field<int32_t>(u, 8) - 1000) / 10;
      // Begin x and y, end x and y, and the arc, in the order of Line's fields. The offsets follow
      // the host's wall record and must change with it.
      out[wall] = {Field<double>(b, 208), Field<double>(b, 216), Field<double>(b, 224), Field<double>(b, 232),
                   Field<double>(b, 280)};
    }
    return out;
  }
  std::string dir;
};

// Compares the ends in their order, so a wall turned round fails. The arc is not compared; a test
// of curved walls has to check it itself.
void ExpectLine(const Line& got, const Line& want, const char* what) {
  EXPECT_NEAR(got.bx, want.bx, 1e-9) << what;
  EXPECT_NEAR(got.by, want.by, 1e-9) << what;
  EXPECT_NEAR(got.ex, want.ex, 1e-9) << what;
  EXPECT_NEAR(got.ey, want.ey, 1e-9) << what;
}

TEST_F(WallJoins, MoveTheEndsThatStopShortOrRunPast) {
  // The pairs stand 10 apart in y and reach at most 3 up, so no wall comes near another pair. The
  // gap of 0.3 is closed and that of 1.5 is not. The last case repeats the gap of 0.3 with another
  // relationship and expects no move, which shows that the path connection causes the join.
  const struct {
    const char* name;
    Line a, b, joinedA, joinedB;
    const char* entity;
  } cases[] = {
      {"an L with a gap of 0.3", {0, 0, 3.7, 0}, {4, 0, 4, 3}, {0, 0, 4, 0}, {4, 0, 4, 3}, "IFCRELCONNECTSPATHELEMENTS"},
      {"an L with a gap of 1.5", {0, 10, 2.5, 10}, {4, 10, 4, 13}, {0, 10, 2.5, 10}, {4, 10, 4, 13},
       "IFCRELCONNECTSPATHELEMENTS"},
      {"a T whose end stops 0.2 short", {0, 20, 4, 20}, {2, 23, 2, 20.2}, {0, 20, 4, 20}, {2, 23, 2, 20},
       "IFCRELCONNECTSPATHELEMENTS"},
      {"a T whose begin stops 0.1 short", {0, 30, 4, 30}, {2, 30.1, 2, 33}, {0, 30, 4, 30}, {2, 30, 2, 33},
       "IFCRELCONNECTSPATHELEMENTS"},
      {"ends that touch", {0, 40, 3, 40}, {3, 40, 3, 43}, {0, 40, 3, 40}, {3, 40, 3, 43}, "IFCRELCONNECTSPATHELEMENTS"},
      // A wall that runs past the other's line holds the meeting point: it
      // is left as it is.
      {"a T running 0.2 past", {0, 70, 4, 70}, {2, 73, 2, 69.8}, {0, 70, 4, 70}, {2, 73, 2, 69.8},
       "IFCRELCONNECTSPATHELEMENTS"},
      {"on one line", {0, 50, 3, 50}, {3.5, 50, 6, 50}, {0, 50, 3, 50}, {3.5, 50, 6, 50}, "IFCRELCONNECTSPATHELEMENTS"},
      {"not a path connection", {0, 60, 3.7, 60}, {4, 60, 4, 63}, {0, 60, 3.7, 60}, {4, 60, 4, 63},
       "IFCRELCONNECTSELEMENTS"},
  };
  WallFile file;
  std::vector<std::pair<int, int>> numbers;
  for (const auto& c : cases) {
    const int a = file.Wall(c.a), b = file.Wall(c.b);
    file.Connect(a, b, c.entity);
    numbers.emplace_back(a, b);
  }
  const std::map<int, Line> walls = Import(file);
  // Eight cases make 16 walls. A wall missing here would make the at() calls below throw.
  ASSERT_EQ(walls.size(), 2 * std::size(cases));
  for (size_t k = 0; k < std::size(cases); ++k) {
    ExpectLine(walls.at(numbers[k].first), cases[k].joinedA, cases[k].name);
    ExpectLine(walls.at(numbers[k].second), cases[k].joinedB, cases[k].name);
  }
}

// A straight wall whose end stops short of a curved wall's begin is joined
// onto the curved wall's circle when the gap is within the curved wall's
// thickness, and left where it is beyond; the curved wall keeps its line.
TEST_F(WallJoins, AStraightWallMeetsACurvedOneWithinItsThickness) {
  const struct {
    const char* name;
    Line straight, joined;
  } cases[] = {
      {"0.1 short", {8, 0, 5.1, 0}, {8, 0, 5, 0}},
      {"0.3 short", {8, 20, 5.3, 20}, {8, 20, 5.3, 20}},
  };
  WallFile file;
  std::vector<std::pair<int, int>> numbers;
  for (const auto& c : cases) {
    const double y = c.straight.by;
    // The curved wall is a quarter circle of radius 5 about (0, y), beginning at (5, y). The
    // straight wall comes in along y, so its line meets the circle at x 5: 5.1 is 0.1 away, within
    // the thickness of 0.2, and 5.3 is not, although a gap of 0.3 between straight walls is
    // closed.
    const int curved = file.Wall({5, y, 0, y + 5, std::acos(0.0)}), straight = file.Wall(c.straight);
    file.Connect(curved, straight);
    numbers.emplace_back(curved, straight);
  }
  const std::map<int, Line> walls = Import(file);
  ASSERT_EQ(walls.size(), 2 * std::size(cases));
  for (size_t k = 0; k < std::size(cases); ++k) {
    const double y = cases[k].straight.by;
    ExpectLine(walls.at(numbers[k].first), {5, y, 0, y + 5}, cases[k].name);
    // The expected line above leaves the arc at 0 and ExpectLine passes over it, so the quarter
    // turn is checked here.
    EXPECT_NEAR(walls.at(numbers[k].first).arc, std::acos(0.0), 1e-9) << cases[k].name << ": a curved wall";
    ExpectLine(walls.at(numbers[k].second), cases[k].joined, cases[k].name);
  }
}

// Saved as a new file, each pair of walls the host joins (at an end, or
// with an end on the other's path, at the begin or the end of either) is
// written with one IfcRelConnectsPathElements between their instances;
// walls the host leaves apart are written with none.
TEST_F(WallJoins, EachJoinedPairIsWrittenWithOneConnection) {
  // No case calls Connect, so the connections in the saved file come from how the host finds the
  // walls to lie, not from the imported file.
  const struct {
    const char* name;
    Line a, b;
    int connections;
  } cases[] = {
      {"an L, the end of one at the begin of the other", {0, 0, 4, 0}, {4, 0, 4, 3}, 1},
      {"an L at both begins", {0, 10, 4, 10}, {0, 10, 0, 13}, 1},
      {"an L at both ends", {0, 20, 4, 20}, {4, 23, 4, 20}, 1},
      {"a T at the other's begin", {0, 30, 4, 30}, {2, 30, 2, 33}, 1},
      {"a T at the other's end", {0, 40, 4, 40}, {2, 43, 2, 40}, 1},
      {"apart", {0, 50, 2.5, 50}, {4, 50, 4, 53}, 0},
  };
  WallFile file;
  std::vector<std::pair<int, int>> numbers;
  // Which of the two calls runs first is not fixed, so the second wall may have the lower number.
  // Nothing below depends on it, as pairs are sorted before they are compared.
  for (const auto& c : cases) numbers.emplace_back(file.Wall(c.a), file.Wall(c.b));
  // The import has to come first, since the command below opens the j.pnf it leaves.
  ASSERT_EQ(Import(file).size(), 2 * std::size(cases));
  // The answer to the dialog is given on the command line, and its quotes keep it one argument for
  // the shell.
  const std::string cmd = std::string(PL_BIN_DIR) + "/planora -q --data-dir " + dir + "data -p " + dir + "j.pnf -o " +
                          dir + "k.pnf --answer 'dialog 32595 set 5=on click 1' save " + dir + "saved.ifc >" + dir +
                          "out.txt 2>" + dir + "err.txt </dev/null";
  const int raw = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << pltest::Slurp(dir + "err.txt");
  const auto written = converttest::RecordsOf(dir + "saved.ifc");
  // The saved file may number its instances differently, so walls are found by their GlobalId,
  // which has to last through import and save.
  std::map<std::string, int> number;
  for (const auto& [n, r] : written)
    if (r.keyword == "IFCWALLSTANDARDCASE" || r.keyword == "IFCWALL") number[r.GlobalId()] = n;
  const auto idOf = [](int wall) {
    char gid[23];
    std::snprintf(gid, sizeof gid, "1wall%017d", WallFile::Instance(wall));
    return std::string(gid);
  };
  std::map<std::pair<int, int>, int> connections;
  for (const auto& [n, r] : written)
    if (r.keyword == "IFCRELCONNECTSPATHELEMENTS" && r.refs.size() >= 2) {
      // The relating and the related wall are the last two references of the record, since the
      // priorities and types after them are not references. Sorting the two makes (7, 3) and (3,
      // 7) the same pair, so a second connection written the other way round counts as 2 and
      // fails.
      const int a = r.refs[r.refs.size() - 2], b = r.refs.back();
      ++connections[{std::min(a, b), std::max(a, b)}];
    }
  for (size_t k = 0; k < std::size(cases); ++k) {
    // A GlobalId that is not in the file gives 0, which is no instance number, so the check below
    // catches it.
    const int a = number[idOf(numbers[k].first)], b = number[idOf(numbers[k].second)];
    ASSERT_TRUE(a && b) << cases[k].name;
    const std::pair<int, int> pair(std::min(a, b), std::max(a, b));
    // A pair without a connection reads as 0 here, which is what the walls that stand apart
    // expect.
    EXPECT_EQ(connections[pair], cases[k].connections) << cases[k].name;
  }
}

}  // namespace
