// The real IFC 2x2 model through planora: its walls become host walls on
// their storeys, and the openings in them doors and windows with the sizes
// and sills of the file, each in its wall where its opening stands.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>
#include <algorithm>
#include <array>

#include "convert/tests/ifc_bodies.h"
#include "convert/tests/ifc_records.h"
#include "convert/tests/project_records.h"
#include "platform/harness/test_files.h"

namespace {

using Json = nlohmann::json;

const std::string kShared = PL_SHARED_DIR;

using converttest::Field;
using converttest::FromBase64;

struct Element {
  int32_t type = 0;
  int32_t index = 0;
  std::vector<uint8_t> bytes;
  // The IFC instance it came from, by its user data.
  int32_t instance = 0;
  // The gables of a wall: the 88-byte entries of its memo's details.
  size_t gables = 0;
  double F(size_t at) const { return Field<double>(bytes, at); }
  int32_t I(size_t at) const { return Field<int32_t>(bytes, at); }
  int16_t S(size_t at) const { return Field<int16_t>(bytes, at); }
};

class RealModelWalls : public ::testing::Test {
 protected:
  // ctest runs each test in a process of its own, side by side: each
  // imports the model into a folder of its own.
  void Import() {
    const std::string file = kShared + "/ifc/2x2/revit2011-testfile.ifc";
    if (!std::filesystem::exists(file)) return;
    dir_ = pltest::TestFolder("walls_", true);
    const std::string cmd = std::string(PL_BIN_DIR) + "/planora --data-dir " + dir_ + "data -o " + dir_ +
                            "r.pnf open " + file + " >" + dir_ + "out.txt 2>" + dir_ + "err.txt </dev/null";
    const int raw = std::system(cmd.c_str());
    status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    report_ = pltest::Slurp(dir_ + "out.txt");
    const Json project = Json::parse(pltest::Slurp(dir_ + "r.pnf"), nullptr, false);
    if (!project.is_object()) return;
    for (const Json& e : project["elements"]) {
      if (e.value("deleted", false)) continue;
      Element element{e["type"].get<int32_t>(), e["index"].get<int32_t>(), FromBase64(e["record"].get<std::string>())};
      if (e.contains("userData")) element.instance = Field<int32_t>(FromBase64(e["userData"]["data"].get<std::string>()), 8);
      if (e.contains("memo"))
        for (const Json& slot : e["memo"]["slots"])
          if (slot["slot"] == 20) element.gables = FromBase64(slot["data"].get<std::string>()).size() / 88;
      elements_.push_back(element);
    }
    read_ = true;
  }
  void SetUp() override {
    Import();
    if (!read_) GTEST_SKIP() << "the real model is absent or was not imported";
  }
  std::vector<const Element*> OfType(int32_t type) const {
    std::vector<const Element*> out;
    for (const Element& e : elements_)
      if (e.type == type) out.push_back(&e);
    return out;
  }
  std::string dir_, report_;
  int status_ = -1;
  bool read_ = false;
  std::vector<Element> elements_;
};

// The toolkit's own errors of the file make the exit status 1; the walls
// add no error line of their own.
TEST_F(RealModelWalls, GiveStraightHostWallsOnTheirStoreys) {
  EXPECT_EQ(status_, 1);
  const auto walls = OfType(1);
  ASSERT_EQ(walls.size(), 56u);
  std::map<int16_t, int> perStory;
  for (const Element* w : walls) {
    ++perStory[w->S(28)];
    EXPECT_EQ(w->I(88), 0) << "a simple wall along its axis";
    EXPECT_EQ(w->F(280), 0.0) << "straight";
    EXPECT_GT(w->F(112), 0.05) << "thickness";
    EXPECT_GT(w->F(96), 0.2) << "height";
    EXPECT_GT(std::hypot(w->F(224) - w->F(208), w->F(232) - w->F(216)), 0.3) << "a wall line";
  }
  EXPECT_EQ(perStory, (std::map<int16_t, int>{{0, 7}, {1, 21}, {2, 24}, {3, 4}}));
  EXPECT_EQ(std::count_if(walls.begin(), walls.end(), [](const Element* w) { return w->gables > 0; }), 4)
      << "the walls the file clips";
  EXPECT_EQ(report_.find("Creation of Wall element is failed"), std::string::npos);
  EXPECT_EQ(report_.find("The conversion of IFCWALLSTANDARDCASE is not built yet"), std::string::npos);
  // Every error line is the toolkit's, of the file's own records.
  std::istringstream lines(report_);
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("Error", 0) == 0) {
      EXPECT_EQ(line.rfind("Error     2", 0), 0u) << line;
    }
}

// The one IfcWall, #5399, is a surface model of a wall 16.966 long, 0.55
// thick and 2.9 high with a niche 4.16 wide in each face, whose faces run
// either way round: it becomes a library-part object that draws its body,
// reported with the volume the faces enclose.
TEST_F(RealModelWalls, GiveTheSurfaceModelWallAsAReportedWallPart) {
  // The objects made of the file's walls; the beams, coverings and stair
  // parts are objects as well.
  const std::string text = pltest::Slurp(kShared + "/ifc/2x2/revit2011-testfile.ifc");
  std::vector<const Element*> parts;
  for (const Element* o : OfType(6)) {
    const std::string head = "\n#" + std::to_string(o->instance) + "=IFCWALL";
    if (text.find(head) != std::string::npos) parts.push_back(o);
  }
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0]->instance, 5399);
  EXPECT_GT(parts[0]->I(208), 0) << "a library part";
  EXPECT_EQ(OfType(1).size() + parts.size(), 57u);
  EXPECT_NE(report_.find("Warning : The wall becomes a library part that draws its body (a body that is no extruded "
                         "wall), of volume 25.830 m3 (InstNum: #5399)"),
            std::string::npos)
      << report_;
}

// The library parts of the kind "IFCWALL_ARBITRARY" in a saved project.
size_t WallPartsIn(const std::string& project) {
  const Json json = Json::parse(pltest::Slurp(project), nullptr, false);
  if (!json.is_object()) return 0;
  size_t n = 0;
  for (const Json& p : json["library"])
    for (const Json& s : p["sections"])
      if (s["code"] == "IFCS") {
        const std::vector<uint8_t> bytes = FromBase64(s["data"].get<std::string>());
        const std::string text(bytes.begin(), bytes.end());
        n += text.substr(0, text.find('\n')) == "IFCWALL_ARBITRARY";
      }
  return n;
}

// A second import of the file into the same project gives #5399 the part
// the first one made for it.
TEST_F(RealModelWalls, ASecondImportReusesTheWallPart) {
  ASSERT_EQ(WallPartsIn(dir_ + "r.pnf"), 1u);
  converttest::RunPlanora(dir_, "open " + kShared + "/ifc/2x2/revit2011-testfile.ifc", "r.pnf", "r2.pnf");
  const Json second = Json::parse(pltest::Slurp(dir_ + "r2.pnf"), nullptr, false);
  ASSERT_TRUE(second.is_object()) << pltest::Slurp(dir_ + "r2.pnf.err");
  EXPECT_EQ(WallPartsIn(dir_ + "r2.pnf"), 1u);
  size_t objects = 0;
  for (const Json& e : second["elements"])
    if (!e.value("deleted", false) && e["type"].get<int32_t>() == 6 && e.contains("userData") &&
        Field<int32_t>(FromBase64(e["userData"]["data"].get<std::string>()), 8) == 5399)
      ++objects;
  EXPECT_EQ(objects, 2u) << "both imports make the wall's object";
}

// Wall #4131: its axis runs 3.583 from (2.538, -0.417) along -y, its body is
// a rectangle 0.124 thick centred on the axis and 2.795 high; its begin,
// which stops at the face of the outer wall #3797, is joined onto that
// wall's axis at y -0.2085.
TEST_F(RealModelWalls, KeepTheAxisThicknessAndHeightOfTheirBodies) {
  const Element* found = nullptr;
  for (const Element* w : OfType(1))
    if (std::fabs(w->F(224) - 2.538) < 1e-9 && std::fabs(w->F(232) + 4.0) < 1e-9 && std::fabs(w->F(112) - 0.124) < 1e-9)
      found = w;
  ASSERT_NE(found, nullptr);
  EXPECT_NEAR(found->F(208), 2.538, 1e-5);
  EXPECT_NEAR(found->F(216), -0.2085, 1e-5);
  EXPECT_NEAR(found->F(96), 2.795, 1e-5);
  // The host counts the offset from the reference line to the wall's
  // upper face, negated: the export writes the layer set's offset back
  // from it.
  EXPECT_NEAR(found->F(128), -0.062, 1e-5) << "the reference line half the thickness from the face";
}

TEST_F(RealModelWalls, GiveDoorsAndWindowsWithTheirSillsInTheirWalls) {
  std::map<std::pair<int32_t, long>, int> sills;
  std::map<int32_t, int> hosts;
  const auto walls = OfType(1);
  for (const int32_t type : {4, 5})
    for (const Element* o : OfType(type)) {
      ++sills[{type, std::lround(o->F(96) * 10000)}];
      const int32_t wall = o->I(224);
      ++hosts[wall];
      EXPECT_GT(o->I(208), 0) << "a library part";
      EXPECT_GT(o->F(88), 0.3) << "width";
      EXPECT_GT(o->F(104), 0.3) << "height";
      const auto in = std::find_if(walls.begin(), walls.end(), [&](const Element* w) { return w->index == wall; });
      ASSERT_NE(in, walls.end()) << "its wall";
      const Element& w = **in;
      const double length = std::hypot(w.F(224) - w.F(208), w.F(232) - w.F(216));
      EXPECT_GT(o->F(216) - o->F(88) / 2, -1e-5) << "within its wall";
      EXPECT_LT(o->F(216) + o->F(88) / 2, length + 1e-5) << "within its wall";
      EXPECT_LE(o->F(96) + o->F(104), w.F(96) + 1e-5) << "below the wall's top";
      EXPECT_EQ(o->S(28), w.S(28)) << "on its wall's story";
    }
  const std::map<std::pair<int32_t, long>, int> expected = {
      {{5, 0}, 12}, {{5, 4880}, 2}, {{4, 1000}, 14}, {{4, 9255}, 4}, {{4, 17510}, 4}};
  EXPECT_EQ(sills, expected);
  EXPECT_EQ(hosts.size(), 18u) << "the walls the openings are in";
}

// Every door and window stands where the opening it fills stands in the
// world: its middle along its wall is that of the opening's swept body,
// its sill the body's bottom above the wall's.
TEST_F(RealModelWalls, GiveDoorsAndWindowsTheirOpeningsPlaces) {
  const auto records = converttest::RecordsOf(kShared + "/ifc/2x2/revit2011-testfile.ifc");
  const converttest::BodyReader bodies(records);
  const double perMetre = converttest::UnitsPerMetre(records);
  std::map<int, int> openingOf;
  for (const auto& [n, r] : records)
    if (r.keyword == "IFCRELFILLSELEMENT" && r.refs.size() >= 2) openingOf[r.refs.back()] = r.refs[r.refs.size() - 2];
  std::map<int32_t, const Element*> walls;
  for (const Element* w : OfType(1)) walls[w->index] = w;
  // The extent of the body, swept, in metres.
  const auto extent = [&](const converttest::SweptBody& b, converttest::Vec3* lo, converttest::Vec3* hi) {
    *lo = *hi = b.footprint.front();
    for (const converttest::Vec3& p : b.footprint)
      for (const double t : {0.0, b.depth})
        for (size_t k = 0; k < 3; ++k) {
          (*lo)[k] = std::min((*lo)[k], p[k] + t * b.sweep[k]);
          (*hi)[k] = std::max((*hi)[k], p[k] + t * b.sweep[k]);
        }
    for (size_t k = 0; k < 3; ++k) (*lo)[k] /= perMetre, (*hi)[k] /= perMetre;
  };
  size_t compared = 0;
  for (const int32_t type : {4, 5})
    for (const Element* o : OfType(type)) {
      ASSERT_TRUE(openingOf.count(o->instance)) << "#" << o->instance << " fills no opening";
      const auto opening = bodies.Of(records.at(openingOf.at(o->instance)).GlobalId());
      ASSERT_TRUE(walls.count(o->I(224))) << "#" << o->instance;
      const Element& w = *walls.at(o->I(224));
      const auto wall = bodies.Of([&] {
        for (const auto& [n, r] : records)
          if (n == w.instance) return r.GlobalId();
        return std::string();
      }());
      ASSERT_TRUE(opening && wall) << "#" << o->instance;
      converttest::Vec3 lo, hi, wallLo, wallHi;
      extent(*opening, &lo, &hi);
      extent(*wall, &wallLo, &wallHi);
      const double dx = w.F(224) - w.F(208), dy = w.F(232) - w.F(216), l = std::hypot(dx, dy);
      const double along = ((lo[0] + hi[0]) / 2 - w.F(208)) * dx / l + ((lo[1] + hi[1]) / 2 - w.F(216)) * dy / l;
      EXPECT_NEAR(o->F(216), along, 1e-5) << "#" << o->instance << " along its wall";
      EXPECT_NEAR(o->F(96), lo[2] - wallLo[2], 1e-5) << "#" << o->instance << " sill";
      ++compared;
    }
  EXPECT_EQ(compared, 36u);
}

// Every door and window has the OverallWidth and OverallHeight of its
// IfcDoor or IfcWindow, which its opening's outline gives; the file's two
// windows of 634.8 x 1172.5 lie in the roof, not in a wall.
TEST_F(RealModelWalls, GiveFillingsTheSizesOfTheFile) {
  std::map<std::tuple<int32_t, long, long>, int> sizes;
  for (const int32_t type : {4, 5})
    for (const Element* o : OfType(type)) ++sizes[{type, std::lround(o->F(88) * 100000), std::lround(o->F(104) * 100000)}];
  const std::map<std::tuple<int32_t, long, long>, int> expected = {
      {{4, 75000, 220000}, 4},  {{4, 81900, 75900}, 12}, {{4, 280000, 241000}, 4}, {{4, 483500, 242000}, 2},
      {{5, 76200, 203200}, 4},  {{5, 81300, 242000}, 2}, {{5, 86400, 203200}, 6},  {{5, 125000, 201000}, 2},
  };
  EXPECT_EQ(sizes, expected);
}

// After the joins the two walls of each IfcRelConnectsPathElements meet:
// an end of one on the other, or the two crossing. The rules leave the
// pairs whose lines are parallel (three, 0.014 apart), and six pairs hold the
// IfcWall #5399, which is not imported.
TEST_F(RealModelWalls, MeetWhereTheFileConnectsThem) {
  std::map<int32_t, std::array<double, 4>> byInstance;
  for (const Element* w : OfType(1)) byInstance[w->instance] = {w->F(208), w->F(216), w->F(224), w->F(232)};
  const std::string text = pltest::Slurp(kShared + "/ifc/2x2/revit2011-testfile.ifc");
  int pairs = 0, meet = 0, parallel = 0, missing = 0;
  for (size_t at = text.find("IFCRELCONNECTSPATHELEMENTS("); at != std::string::npos;
       at = text.find("IFCRELCONNECTSPATHELEMENTS(", at + 1)) {
    const std::string line = text.substr(at, text.find(';', at) - at);
    std::vector<int32_t> refs;
    for (size_t h = line.find('#'); h != std::string::npos; h = line.find('#', h + 1))
      refs.push_back(std::atoi(line.c_str() + h + 1));
    ASSERT_GE(refs.size(), 2u);
    ++pairs;
    const auto a = byInstance.find(refs[refs.size() - 2]), b = byInstance.find(refs[refs.size() - 1]);
    if (a == byInstance.end() || b == byInstance.end()) {
      ++missing;
      continue;
    }
    const auto& p = a->second;
    const auto& q = b->second;
    const auto side = [](double ax, double ay, double bx, double by, double x, double y) {
      return (bx - ax) * (y - ay) - (by - ay) * (x - ax);
    };
    const auto onSegment = [&](const std::array<double, 4>& s, double x, double y) {
      const double length = std::hypot(s[2] - s[0], s[3] - s[1]);
      const double t = ((x - s[0]) * (s[2] - s[0]) + (y - s[1]) * (s[3] - s[1])) / (length * length);
      return std::fabs(side(s[0], s[1], s[2], s[3], x, y)) / length < 1e-5 && t > -1e-5 && t < 1 + 1e-5;
    };
    const bool crossing = side(p[0], p[1], p[2], p[3], q[0], q[1]) * side(p[0], p[1], p[2], p[3], q[2], q[3]) < 0 &&
                          side(q[0], q[1], q[2], q[3], p[0], p[1]) * side(q[0], q[1], q[2], q[3], p[2], p[3]) < 0;
    if (crossing || onSegment(q, p[0], p[1]) || onSegment(q, p[2], p[3]) || onSegment(p, q[0], q[1]) ||
        onSegment(p, q[2], q[3]))
      ++meet;
    else if (std::fabs((p[2] - p[0]) * (q[3] - q[1]) - (p[3] - p[1]) * (q[2] - q[0])) < 1e-9)
      ++parallel;
  }
  EXPECT_EQ(pairs, 82);
  EXPECT_EQ(meet, 73);
  EXPECT_EQ(parallel, 3);
  EXPECT_EQ(missing, 6);
}

// The project's sample gives its walls no axis: each runs along the middle
// of its rectangular body, 0.3 thick and 2.8 high, which is reported. Its
// door and window openings are swept upright from their footprints: each is
// its box in the wall's face, reported, with the filling's size.
TEST(SampleWalls, RunAlongTheMiddleOfTheirBodies) {
  const std::string dir = pltest::TestFolder("walls_", true);
  const std::string cmd = std::string(PL_BIN_DIR) + "/planora --data-dir " + dir + "data -o " + dir + "s.pnf open " +
                          PL_SOURCE_DIR + "/samples/two_storey_building.ifc >" + dir + "out.txt 2>" + dir +
                          "err.txt </dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string report = pltest::Slurp(dir + "out.txt");
  size_t reported = 0;
  for (size_t at = report.find("The wall has no axis: it runs along the middle of its rectangular body");
       at != std::string::npos; at = report.find("The wall has no axis", at + 1))
    ++reported;
  EXPECT_EQ(reported, 8u);
  EXPECT_NE(report.find("The opening is swept upright: it is taken as its box in the wall's face (InstNum: #125)"),
            std::string::npos);
  const Json project = Json::parse(pltest::Slurp(dir + "s.pnf"), nullptr, false);
  ASSERT_TRUE(project.is_object());
  std::vector<std::array<double, 4>> lines;
  std::map<int, std::array<double, 5>> fillings;
  for (const Json& e : project["elements"]) {
    const auto b = FromBase64(e["record"].get<std::string>());
    if (e["type"] == 4 || e["type"] == 5)
      fillings[e["type"].get<int>()] = {Field<double>(b, 88), Field<double>(b, 104), Field<double>(b, 96),
                                        Field<double>(b, 216), double(Field<int32_t>(b, 224))};
    if (e["type"] != 1) continue;
    EXPECT_NEAR(Field<double>(b, 112), 0.3, 1e-9) << "thickness";
    EXPECT_NEAR(Field<double>(b, 96), 2.8, 1e-9) << "height";
    lines.push_back({Field<double>(b, 208), Field<double>(b, 216), Field<double>(b, 224), Field<double>(b, 232)});
  }
  ASSERT_EQ(lines.size(), 8u);
  // The front wall: 10 long, its axis 0.15 in from the outer face.
  EXPECT_NEAR(lines[0][0], 0, 1e-9);
  EXPECT_NEAR(lines[0][1], 0.15, 1e-9);
  EXPECT_NEAR(lines[0][2], 10, 1e-9);
  EXPECT_NEAR(lines[0][3], 0.15, 1e-9);
  // width, height, sill, centre along the wall, wall
  const std::map<int, std::array<double, 5>> expected = {{5, {1.0, 2.1, 0, 5.0, 1}}, {4, {1.5, 1.2, 0.9, 3.75, 5}}};
  ASSERT_EQ(fillings.size(), 2u);
  for (const auto& [type, want] : expected)
    for (size_t k = 0; k < 5; ++k) EXPECT_NEAR(fillings[type][k], want[k], 1e-9) << type << " field " << k;
}

}  // namespace
