// The host's grids saved through planora: each grid of a storey an IfcGrid
// placed at its storey, with an IfcGridAxis per marker whose curve is its
// line or arc (arcs of more than a half turn in two pieces), the axes of the
// kind of the first in UAxes and the others in VAxes whatever their order;
// axes of no length and grids whose axes all run one way are reported and
// not written; the crossings of lines with arcs report where a line meets
// an arc twice or not at all. p21tool reads every file written.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/harness/harness.h"
#include "platform/harness/test_files.h"

namespace {

using planora::GridAxis;
using pltest::Slurp;

constexpr double kPi = 3.14159265358979323846;
constexpr const char* kNewFile = "--answer 'dialog 32595 set 5=on click 1'";

// The records of a Part 21 file by number: entity name and the text of
// its attributes split at their top level.
struct Record {
  std::string entity;
  std::vector<std::string> args;
};

std::vector<std::string> SplitTopLevel(const std::string& text) {
  std::vector<std::string> out(1);
  int depth = 0;
  bool quoted = false;
  for (const char c : text) {
    if (c == '\'') quoted = !quoted;
    if (!quoted && c == '(') ++depth;
    if (!quoted && c == ')') --depth;
    if (!quoted && depth == 0 && c == ',') {
      out.emplace_back();
      continue;
    }
    if (c != ' ' || quoted) out.back() += c;
  }
  return out;
}

std::map<int, Record> ReadRecords(const std::string& text) {
  std::map<int, Record> out;
  const std::regex record(R"(#(\d+)\s*=\s*([A-Z0-9_]+)\s*\((.*)\);)");
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (std::regex_search(line, m, record)) out[std::stoi(m[1])] = {m[2], SplitTopLevel(m[3])};
  }
  return out;
}

// "(#1,#2)" as its numbers.
std::vector<int> References(const std::string& list) {
  std::vector<int> out;
  const std::regex ref(R"(#(\d+))");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), ref); it != std::sregex_iterator(); ++it)
    out.push_back(std::stoi((*it)[1]));
  return out;
}

std::vector<double> Numbers(const std::string& list) {
  std::vector<double> out;
  std::string cleaned;
  for (const char c : list) cleaned += (c == '(' || c == ')' || c == ',') ? ' ' : c;
  std::istringstream in(cleaned);
  for (double v; in >> v;) out.push_back(v);
  return out;
}

// One axis as written: its tag and curve, in file units.
struct WrittenAxis {
  std::string tag;
  std::string curve;  // IFCPOLYLINE or IFCTRIMMEDCURVE
  std::vector<std::vector<double>> points;
  double radius = 0;
};

struct WrittenGrid {
  std::string globalId;
  std::vector<WrittenAxis> u, v;
  bool wAxesUnset = false;
  int placement = 0;
};

class GridsWholeFile : public ::testing::Test {
 protected:
  void SetUp() override { dir = pltest::TestFolder("grids_file_", true); }

  int Planora(const std::string& args) {
    const std::string cmd = std::string(PL_BIN_DIR) + "/planora -q --data-dir " + dir + "data -r " + dir + "report.txt " + args + " >" + dir +
                            "out.txt 2>" + dir + "err.txt </dev/null";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  int Errors(const std::string& file) {
    const std::string cmd = std::string(PL_BIN_DIR) + "/p21tool read --quiet " + file + " >" + dir + "p21.txt 2>&1";
    (void)std::system(cmd.c_str());
    const std::string out = Slurp(dir + "p21.txt");
    const size_t at = out.find("errors ");
    return at == std::string::npos ? -1 : std::stoi(out.substr(at + 7));
  }
  // The project saved, then saved through planora into out.ifc.
  void Save() {
    h.saveProject(dir + "grid.pnf");
    ASSERT_EQ(Planora("-p " + dir + "grid.pnf " + kNewFile + " save " + dir + "out.ifc"), 0) << Slurp(dir + "err.txt");
    records = ReadRecords(Slurp(dir + "out.ifc"));
    report = Slurp(dir + "report.txt");
  }
  WrittenAxis AxisAt(int number) {
    WrittenAxis a;
    const Record& axis = records[number];
    a.tag = axis.args[0];
    const Record& curve = records[References(axis.args[1]).at(0)];
    a.curve = curve.entity;
    std::vector<int> points;
    if (curve.entity == "IFCPOLYLINE") {
      points = References(curve.args[0]);
    } else if (curve.entity == "IFCTRIMMEDCURVE") {
      points = {References(curve.args[1]).at(0), References(curve.args[2]).at(0)};
      a.radius = Numbers(records[References(curve.args[0]).at(0)].args[1]).at(0);
    }
    for (const int p : points) a.points.push_back(Numbers(records[p].args[0]));
    return a;
  }
  std::vector<WrittenGrid> Grids() {
    std::vector<WrittenGrid> out;
    for (const auto& [number, r] : records) {
      if (r.entity != "IFCGRID") continue;
      WrittenGrid g;
      g.globalId = r.args[0];
      g.placement = References(r.args[5]).at(0);
      for (const int a : References(r.args[7])) g.u.push_back(AxisAt(a));
      for (const int a : References(r.args[8])) g.v.push_back(AxisAt(a));
      g.wAxesUnset = r.args[9] == "$";
      out.push_back(g);
    }
    return out;
  }
  static std::vector<std::string> Tags(const std::vector<WrittenAxis>& axes) {
    std::vector<std::string> out;
    for (const WrittenAxis& a : axes) out.push_back(a.tag);
    return out;
  }
  size_t ReportLinesStartingWith(const std::string& lead) {
    size_t n = 0;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) n += line.rfind(lead, 0) == 0;
    return n;
  }

  void Line(int16_t story, const char* mark, int32_t axisGroup, int32_t gridGroup, planora::PlanPoint a,
            planora::PlanPoint b) {
    h.project().addGridAxis({story, mark, axisGroup, gridGroup, false, a, b});
  }
  void Arc(int16_t story, const char* mark, int32_t axisGroup, int32_t gridGroup, planora::PlanPoint c, double r,
           double a0, double a1) {
    h.project().addGridAxis({story, mark, axisGroup, gridGroup, true, {}, {}, c, r, a0, a1});
  }

  planora::Harness h;
  std::string dir;
  std::map<int, Record> records;
  std::string report;
};

TEST_F(GridsWholeFile, AStoreysGridsWithTheirAxesByDirectionAndTheirArcsInPiecesOfAtMostAHalfTurn) {
  h.project().addStory(0, 0.0, "Ground");
  // Grid 1: straight axes whose directions alternate in marker order.
  Line(0, "A", 11, 1, {0, 0}, {0, 20});
  Line(0, "1", 12, 1, {0, 0}, {30, 0});
  Line(0, "B", 13, 1, {10, 0}, {10, 20});
  Line(0, "2", 14, 1, {0, 10}, {30, 10});
  // Grid 2, radial: a three-quarter turn, a half turn, two radial lines and
  // a line that crosses the circle of the half turn but not its arc.
  Arc(0, "R1", 21, 2, {100, 0}, 5, 0, 1.5 * kPi);
  Arc(0, "R2", 22, 2, {100, 0}, 10, 0, kPi);
  Line(0, "L1", 23, 2, {88, 0}, {112, 0});
  Line(0, "L2", 24, 2, {100, -12}, {100, 12});
  Line(0, "L3", 25, 2, {90, -3}, {110, -3});
  Save();
  EXPECT_EQ(Errors(dir + "out.ifc"), 0) << Slurp(dir + "p21.txt");
  const std::vector<WrittenGrid> grids = Grids();
  ASSERT_EQ(grids.size(), 2u);

  const WrittenGrid& straight = grids[0];
  EXPECT_EQ(Tags(straight.u), (std::vector<std::string>{"'A'", "'B'"}));
  EXPECT_EQ(Tags(straight.v), (std::vector<std::string>{"'1'", "'2'"}));
  EXPECT_TRUE(straight.wAxesUnset);
  ASSERT_EQ(straight.u[1].points.size(), 2u);
  EXPECT_EQ(straight.u[1].curve, "IFCPOLYLINE");
  EXPECT_EQ(straight.u[1].points[0], (std::vector<double>{10000, 0})) << "millimetres, two coordinates";
  EXPECT_EQ(straight.u[1].points[1], (std::vector<double>{10000, 20000}));

  const WrittenGrid& radial = grids[1];
  EXPECT_EQ(Tags(radial.u), (std::vector<std::string>{"'R1'", "'R1'", "'R2'"}))
      << "the three-quarter turn in two pieces, the half turn in one";
  EXPECT_EQ(Tags(radial.v), (std::vector<std::string>{"'L1'", "'L2'", "'L3'"})) << "lines beside arcs all one kind";
  const struct {
    size_t axis;
    double radius;
    std::vector<double> begin, end;
  } pieces[] = {{0, 5000, {105000, 0}, {95000, 0}}, {1, 5000, {95000, 0}, {100000, -5000}},
                {2, 10000, {110000, 0}, {90000, 0}}};
  for (const auto& piece : pieces) {
    SCOPED_TRACE(piece.axis);
    const WrittenAxis& a = radial.u[piece.axis];
    EXPECT_EQ(a.curve, "IFCTRIMMEDCURVE");
    EXPECT_NEAR(a.radius, piece.radius, 1e-6);
    ASSERT_EQ(a.points.size(), 2u);
    for (size_t k = 0; k < 2; ++k) {
      EXPECT_NEAR(a.points[0][k], piece.begin[k], 1e-6);
      EXPECT_NEAR(a.points[1][k], piece.end[k], 1e-6);
    }
  }
  EXPECT_NE(straight.globalId, radial.globalId);
  // L1 runs through the whole first half turn of R1 and across R2's ends;
  // L3 crosses R2's circle below its arc.
  EXPECT_EQ(ReportLinesStartingWith("!2!Arc x Line ("), 2u) << report;
  EXPECT_EQ(ReportLinesStartingWith("!0!Arc x Line ("), 2u) << report;
  EXPECT_NE(report.find("!0!Arc x Line ((100.0000000000, 0.0000000000, 0.0000000000)"), std::string::npos)
      << report;
}

// Markers without a line or arc of their own, lines of no length, and grids
// whose axes all run one way are left out with a warning each; an arc of a
// millimetre's radius is measured by its angle, so a quarter turn stays one
// quarter turn.
TEST_F(GridsWholeFile, AxesOfNoLengthAndGridsOfOneDirectionAreReportedAndLeftOut) {
  h.project().addStory(0, 0.0, "Ground");
  Line(0, "X1", 11, 1, {0, 0}, {10, 0});
  Line(0, "X2", 12, 1, {0, 5}, {10, 5});
  Line(0, "P", 21, 2, {0, 20}, {10, 20});
  // A second marker of P's axis, as at the other end of its line.
  Line(0, "P'", 29, 2, {0, 30}, {1, 30});
  planora::PutField<int32_t>(h.project().element(6, h.project().last()).bytes.data(), planora::kHeadWord5, 21);
  planora::PutField<int32_t>(h.project().element(19, 4).bytes.data(), planora::kHeadWord5, 999);
  Line(0, "Q", 22, 2, {5, 25}, {5, 25});
  Line(0, "S", 23, 2, {2, 15}, {2, 30});
  Arc(0, "T", 31, 3, {50, 50}, 0.001, 0, kPi / 2);
  Line(0, "U", 32, 3, {49.99, 50}, {50.01, 50});
  Save();
  EXPECT_EQ(Errors(dir + "out.ifc"), 0) << Slurp(dir + "p21.txt");
  const std::vector<WrittenGrid> grids = Grids();
  ASSERT_EQ(grids.size(), 2u) << report;
  EXPECT_EQ(Tags(grids[0].u), std::vector<std::string>{"'P'"});
  EXPECT_EQ(Tags(grids[0].v), std::vector<std::string>{"'S'"});
  ASSERT_EQ(grids[1].u.size(), 1u) << "one piece";
  const WrittenAxis& t = grids[1].u[0];
  EXPECT_EQ(t.curve, "IFCTRIMMEDCURVE");
  EXPECT_NEAR(t.radius, 1, 1e-9);
  ASSERT_EQ(t.points.size(), 2u);
  EXPECT_NEAR(t.points[0][0], 50001, 1e-6);
  EXPECT_NEAR(t.points[1][1], 50001, 1e-6);
  for (const char* line : {"Warning: The axes of grid 1 all run one way: the grid is not written!\r",
                           "Warning: The grid axis 'P'' of grid 2 has no length: it is not written!\r",
                           "Warning: The grid axis 'Q' of grid 2 has no length: it is not written!\r"})
    EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
  EXPECT_EQ(ReportLinesStartingWith("!"), 0u) << "the line meets the small arc once";
}

// The markers of a save are read once, however many storeys it writes.
TEST_F(GridsWholeFile, MarkersAreReadOncePerSave) {
  const auto loadsOfTheFirstMarker = [this](int16_t stories) {
    planora::Harness fresh;
    for (int16_t s = 0; s < stories; ++s) fresh.project().addStory(s, 3.0 * s, "S" + std::to_string(s));
    fresh.project().addGridAxis({0, "A", 1, 1, false, {0, 0}, {0, 10}});
    fresh.project().addGridAxis({0, "1", 2, 1, false, {0, 0}, {10, 0}});
    fresh.saveProject(dir + "stories.pnf");
    EXPECT_EQ(Planora("-p " + dir + "stories.pnf --trace " + dir + "trace.txt " + kNewFile + " save " + dir +
                      "stories.ifc"),
              0);
    std::istringstream trace(Slurp(dir + "trace.txt"));
    size_t n = 0;
    for (std::string line; std::getline(trace, line);) n += line.find("slot ElemGet(6, 1) ") != std::string::npos;
    return n;
  };
  const size_t one = loadsOfTheFirstMarker(1);
  EXPECT_GT(one, 0u);
  EXPECT_EQ(loadsOfTheFirstMarker(6), one);
}

}  // namespace
