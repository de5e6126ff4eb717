// The host's grids saved through planora: each grid of a storey an IfcGrid
// placed at its storey, with an IfcGridAxis per marker whose curve is its
// line or arc (arcs of more than a half turn in two pieces), the axes of the
// kind of the first in UAxes and the others in VAxes whatever their order;
// axes of no length and grids whose axes all run one way are reported and
// not written; the crossings of lines with arcs report where a line meets
// an arc twice or not at all. p21tool reads every file written.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "convert/tests/project_records.h"
#include "platform/harness/harness.h"
#include "platform/harness/test_files.h"

namespace {

using planora::GridAxis;
using pltest::Slurp;

constexpr double kPi = 3.14159265358979323846;
constexpr const char* kNewFile = "--answer 'dialog 32595 set 5=on click 1'";
constexpr const char* kIntoReadFile = "--answer 'dialog 32610 set 5=on click 1'";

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

// A host column as the project file holds it: story, place, turn, bottom
// and height.
struct Column {
  int16_t story = 0;
  double x = 0, y = 0, angle = 0, bottom = 0, height = 3;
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
  // The findings of p21tool's check of the model the file holds.
  int Findings(const std::string& file) {
    const std::string cmd = std::string(PL_BIN_DIR) + "/p21tool check --quiet " + file + " >" + dir + "check.txt 2>&1";
    (void)std::system(cmd.c_str());
    const std::string out = Slurp(dir + "check.txt");
    const size_t at = out.find("findings ");
    return at == std::string::npos ? -1 : std::stoi(out.substr(at + 9));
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

  // The grid placements of the file that stand on an axis of a grid marked
  // deleted.
  static size_t AxesOfDeletedGrids(const std::string& file) {
    std::map<int, Record> all = ReadRecords(Slurp(file));
    std::map<int, bool> axisLive;
    for (const auto& [number, r] : all) {
      if (r.entity != "IFCGRID") continue;
      const bool deleted = all[References(r.args[1]).at(0)].args.at(3) == ".DELETED.";
      for (const int list : {7, 8})
        for (const int a : References(r.args[size_t(list)])) axisLive[a] = axisLive[a] || !deleted;
    }
    size_t out = 0;
    for (const auto& [number, r] : all) {
      if (r.entity != "IFCGRIDPLACEMENT") continue;
      for (const int a : References(all[References(r.args[0]).at(0)].args[0])) out += !axisLive[a];
    }
    return out;
  }
  // A column of 0.4 by 0.3.
  void AddColumn(const Column& c) {
    planora::ElementBytes e = planora::DefaultElement(2);
    planora::PutField<int16_t>(e.data(), PlElem_Story, c.story);
    planora::PutField<double>(e.data(), 96, 0.4);
    planora::PutField<double>(e.data(), 104, 0.3);
    planora::PutField<double>(e.data(), 120, c.height);
    planora::PutField<double>(e.data(), 128, c.bottom);
    planora::PutField<double>(e.data(), 184, c.x);
    planora::PutField<double>(e.data(), 192, c.y);
    planora::PutField<double>(e.data(), 200, c.angle);
    h.project().addElement(e);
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
  EXPECT_EQ(Findings(dir + "out.ifc"), 0) << Slurp(dir + "check.txt");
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
  EXPECT_EQ(Findings(dir + "out.ifc"), 0) << Slurp(dir + "check.txt");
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

std::vector<Column> ColumnsOf(const std::string& pnf) {
  std::vector<Column> out;
  const nlohmann::json project = nlohmann::json::parse(Slurp(pnf), nullptr, false);
  if (!project.is_object()) return out;
  for (const nlohmann::json& e : project["elements"]) {
    if (e["type"] != 2 || e.value("deleted", false)) continue;
    const std::vector<uint8_t> b = converttest::FromBase64(e["record"].get<std::string>());
    using converttest::Field;
    out.push_back({Field<int16_t>(b, PlElem_Story), Field<double>(b, 184), Field<double>(b, 192),
                   Field<double>(b, 200), Field<double>(b, 128), Field<double>(b, 120)});
  }
  return out;
}

// Columns on grid crossings, near them and off them are saved with a grid
// placement when they stand within 0.1 of a crossing of one grid's axes and
// opened again where they stood, at their height and turned as they were.
TEST_F(GridsWholeFile, ColumnsNearACrossingGetAGridPlacementAndOpenAgainWhereTheyStood) {
  h.project().addStory(0, 0.0, "Ground").addStory(1, 3.0, "Upper");
  Line(0, "A", 11, 1, {0, 0}, {0, 20});
  Line(0, "B", 12, 1, {10, 0}, {10, 20});
  Line(0, "1", 13, 1, {0, 0}, {30, 0});
  Line(0, "2", 14, 1, {0, 10}, {30, 10});
  // A radial grid above: a three-quarter turn and two radial lines.
  Arc(1, "R", 21, 2, {100, 0}, 5, 0, 1.5 * kPi);
  Line(1, "L1", 22, 2, {100, 0}, {112, 0});
  Line(1, "L2", 23, 2, {100, 0}, {100, 12});
  // Two grids whose axes follow each other in marker order: the first
  // grid's Y axis C and the second's X axis 4 cross at (0, 20), which is a
  // crossing of neither grid.
  Line(1, "C", 31, 3, {0, 0}, {0, 10});
  Line(1, "3", 32, 3, {0, 0}, {10, 0});
  Line(1, "4", 41, 4, {40, 20}, {60, 20});
  Line(1, "D", 42, 4, {50, 10}, {50, 30});
  const std::vector<std::pair<Column, bool>> columns = {
      {{0, 0, 0, 0, 0, 3}, true},                        // on A x 1, along 1
      {{0, 10.1 + 0.000005, 0, 0.3, 0, 3}, true},        // 0.1 + 0.000005 off B x 1
      {{0, 10, 10.1 + 0.00002, 0, 0, 3}, false},         // 0.1 + 0.00002 off B x 2
      {{0, 10.03, 9.98, kPi / 4, 0.05, 2.5}, true},      // at 45 degrees, raised
      {{0, 0.02, 10.01, kPi / 2, -0.04, 3}, true},       // along A
      {{1, 100, 5.03, 0.5, 0, 3}, true},                 // near L2 x R
      {{1, 104.99, 0.01, 2, 0.01, 3}, true},             // near L1 x R, where R begins
      {{1, 0, 20, 0, 0, 3}, false},                      // where C meets 4 of the next grid
      {{1, 50, 20, 0.2, 0, 3}, true},                    // on 4 x D
  };
  for (const auto& [c, onGrid] : columns) {
    AddColumn(c);
  }
  Save();
  EXPECT_EQ(Errors(dir + "out.ifc"), 0) << Slurp(dir + "p21.txt");
  EXPECT_EQ(Findings(dir + "out.ifc"), 0) << Slurp(dir + "check.txt");
  size_t gridPlaced = 0, written = 0;
  for (const auto& [number, r] : records) {
    if (r.entity != "IFCCOLUMN") continue;
    ++written;
    gridPlaced += records[References(r.args[5]).at(0)].entity == "IFCGRIDPLACEMENT";
  }
  EXPECT_EQ(written, columns.size());
  size_t expected = 0;
  for (const auto& c : columns) expected += c.second;
  EXPECT_EQ(gridPlaced, expected);

  ASSERT_EQ(Planora("-o " + dir + "back.pnf open " + dir + "out.ifc"), 0) << Slurp(dir + "err.txt");
  const std::vector<Column> back = ColumnsOf(dir + "back.pnf");
  ASSERT_EQ(back.size(), columns.size());
  for (const auto& [c, onGrid] : columns) {
    const Column* nearest = nullptr;
    for (const Column& b : back)
      if (b.story == c.story && (!nearest || std::hypot(b.x - c.x, b.y - c.y) <
                                                 std::hypot(nearest->x - c.x, nearest->y - c.y)))
        nearest = &b;
    ASSERT_NE(nearest, nullptr);
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    EXPECT_NEAR(nearest->x, c.x, 1e-5);
    EXPECT_NEAR(nearest->y, c.y, 1e-5);
    EXPECT_NEAR(nearest->bottom, c.bottom, 1e-5);
    EXPECT_NEAR(nearest->height, c.height, 1e-5);
    EXPECT_NEAR(std::remainder(nearest->angle - c.angle, 2 * kPi), 0, 1e-5);
  }
}

// Saved three times into the file read again, a project leaves what one
// save leaves: one live IfcGrid per grid and one live IfcColumn per column,
// the columns under the GlobalIds of the first save.
TEST_F(GridsWholeFile, SavesIntoTheFileReadAgainLeaveOneGridPerGridAndOneColumnPerColumn) {
  h.project().addStory(0, 0.0, "Ground").addStory(1, 3.0, "Upper");
  Line(0, "A", 11, 1, {0, 0}, {0, 20});
  Line(0, "1", 12, 1, {0, 0}, {30, 0});
  Line(1, "B", 21, 2, {0, 0}, {0, 20});
  Line(1, "2", 22, 2, {0, 0}, {30, 0});
  for (const int16_t story : {int16_t(0), int16_t(1)})
    for (const double x : {0.0, 5.0}) AddColumn({story, x, 0, 0, 0, 3});
  h.saveProject(dir + "p0.pnf");
  // The GlobalIds of the live grids and columns, by entity.
  const auto live = [&](const std::string& file) {
    std::map<std::string, std::vector<std::string>> out;
    const std::map<int, Record> all = ReadRecords(Slurp(file));
    for (const auto& [number, r] : all) {
      if (r.entity != "IFCGRID" && r.entity != "IFCCOLUMN") continue;
      const auto history = all.find(References(r.args[1]).empty() ? 0 : References(r.args[1]).at(0));
      const bool deleted = history != all.end() && history->second.args.size() > 3 &&
                           history->second.args[3] == ".DELETED.";
      if (!deleted) out[r.entity].push_back(r.args[0]);
    }
    for (auto& [entity, ids] : out) std::sort(ids.begin(), ids.end());
    return out;
  };
  ASSERT_EQ(Planora("-p " + dir + "p0.pnf -o " + dir + "p1.pnf " + kNewFile + " save " + dir + "out.ifc"), 0)
      << Slurp(dir + "err.txt");
  const std::map<std::string, std::vector<std::string>> once = live(dir + "out.ifc");
  ASSERT_EQ(once.count("IFCGRID") ? once.at("IFCGRID").size() : 0u, 2u);
  ASSERT_EQ(once.count("IFCCOLUMN") ? once.at("IFCCOLUMN").size() : 0u, 4u);
  for (int save = 1; save <= 3; ++save) {
    SCOPED_TRACE("save " + std::to_string(save) + " into the file read again");
    const std::string from = dir + "p" + std::to_string(save) + ".pnf",
                      to = dir + "p" + std::to_string(save + 1) + ".pnf";
    ASSERT_EQ(Planora("-p " + from + " -o " + to + " " + kIntoReadFile + " save " + dir + "out.ifc"), 0)
        << Slurp(dir + "err.txt");
    const std::map<std::string, std::vector<std::string>> again = live(dir + "out.ifc");
    EXPECT_EQ(again.at("IFCCOLUMN"), once.at("IFCCOLUMN"));
    EXPECT_EQ(again.count("IFCGRID") ? again.at("IFCGRID") : std::vector<std::string>(), once.at("IFCGRID"));
    size_t grids = 0;
    for (const auto& [number, r] : ReadRecords(Slurp(dir + "out.ifc"))) grids += r.entity == "IFCGRID";
    EXPECT_EQ(grids, 2u) << "an unchanged grid stays as it is, none is made again";
    EXPECT_EQ(AxesOfDeletedGrids(dir + "out.ifc"), 0u);
    EXPECT_EQ(Errors(dir + "out.ifc"), 0) << Slurp(dir + "p21.txt");
    EXPECT_EQ(Findings(dir + "out.ifc"), 0) << Slurp(dir + "check.txt");
  }
  // The project saved as a new file: its grids are those the file held.
  ASSERT_EQ(Planora("-p " + dir + "p4.pnf " + kNewFile + " save " + dir + "new.ifc"), 0) << Slurp(dir + "err.txt");
  const std::map<std::string, std::vector<std::string>> fresh = live(dir + "new.ifc");
  EXPECT_EQ(fresh.count("IFCGRID") ? fresh.at("IFCGRID") : std::vector<std::string>(), once.at("IFCGRID"));
}

TEST_F(GridsWholeFile, AGridThatChangedIsWrittenAgainWithItsGlobalIdAndTheOtherStaysAsItWas) {
  h.project().addStory(0, 0.0, "Ground");
  Line(0, "A", 11, 1, {0, 0}, {0, 20});
  Line(0, "1", 12, 1, {0, 0}, {30, 0});
  Line(0, "B", 21, 2, {40, 0}, {40, 20});
  Line(0, "2", 22, 2, {40, 0}, {70, 0});
  h.saveProject(dir + "p0.pnf");
  ASSERT_EQ(Planora("-p " + dir + "p0.pnf -o " + dir + "p1.pnf " + kNewFile + " save " + dir + "out.ifc"), 0)
      << Slurp(dir + "err.txt");
  records = ReadRecords(Slurp(dir + "out.ifc"));
  // The grid's number and GlobalId by its first U axis's tag.
  const auto byTag = [&]() {
    std::map<std::string, std::pair<int, std::string>> out;
    for (const auto& [number, r] : records) {
      if (r.entity != "IFCGRID" || records[References(r.args[1]).at(0)].args.at(3) == ".DELETED.") continue;
      out[AxisAt(References(r.args[7]).at(0)).tag] = {number, r.args[0]};
    }
    return out;
  };
  const auto first = byTag();
  ASSERT_EQ(first.size(), 2u);
  // A third axis for the second grid.
  h.loadProject(dir + "p1.pnf");
  Line(0, "C", 23, 2, {50, 0}, {50, 20});
  h.saveProject(dir + "p2.pnf");
  ASSERT_EQ(Planora("-p " + dir + "p2.pnf " + kIntoReadFile + " save " + dir + "out.ifc"), 0)
      << Slurp(dir + "err.txt");
  records = ReadRecords(Slurp(dir + "out.ifc"));
  const auto second = byTag();
  ASSERT_EQ(second.size(), 2u);
  const std::string a = "'A'", b = "'B'";
  ASSERT_TRUE(second.count(a) && second.count(b));
  EXPECT_EQ(second.at(a), first.at(a)) << "the unchanged grid is the same instance";
  EXPECT_EQ(second.at(b).second, first.at(b).second) << "the changed grid keeps its GlobalId";
  EXPECT_NE(second.at(b).first, first.at(b).first) << "on a grid written again";
  const Record& replaced = records[first.at(b).first];
  EXPECT_EQ(records[References(replaced.args[1]).at(0)].args.at(3), ".DELETED.");
  EXPECT_EQ(Errors(dir + "out.ifc"), 0) << Slurp(dir + "p21.txt");
  EXPECT_EQ(Findings(dir + "out.ifc"), 0) << Slurp(dir + "check.txt");
}

}  // namespace
