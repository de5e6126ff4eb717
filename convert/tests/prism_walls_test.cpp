// Walls whose body is a faceted boundary representation of an upright
// prism that is no box, through planora and back: a trapezoid square to one
// side becomes the host's trapezoid wall along that side, an L-shaped plan
// the host's polygonal wall. Opened, saved (as a new file or into the file
// read again) and opened again, each is still that kind of host wall with
// its GlobalId, standing on the footprint and with the height of the
// file's body.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "convert/tests/ifc_records.h"
#include "convert/tests/project_records.h"
#include "platform/harness/test_files.h"

namespace {

using converttest::Field;
using pltest::Slurp;

constexpr const char* kNewFile = "--answer 'dialog 32595 set 5=on click 1'";
constexpr const char* kIntoReadFile = "--answer 'dialog 32610 set 5=on click 1'";
constexpr double kTolerance = 1e-5;

constexpr const char* kTrapezoidId = "1trapezoidAAAAAAAAAAAA";
constexpr const char* kPolygonId = "1polygonAAAAAAAAAAAAAA";

using Plan = std::vector<std::array<double, 2>>;

// The walls in metres: where each stands, its x axis in the world, its plan
// counter-clockwise in its own system and its height.
struct PrismWall {
  const char* id;
  double x, y, z, dirX, dirY;
  Plan plan;
  double height;
  int32_t hostKind;  // the host's wall kind: 1 trapezoid, 2 polygonal
};
const PrismWall kWalls[] = {
    // 4 long, 0.3 thick at its begin and 0.2 at its end, along the world's y.
    {kTrapezoidId, 1, 2, 0, 0, 1, {{0, 0}, {4, 0}, {4, 0.2}, {0, 0.3}}, 2.8, 1},
    // Two legs 0.3 thick meeting at a corner, 3 and 2 long.
    {kPolygonId, 5, 0, 0.5, 1, 0, {{0, 0}, {3, 0}, {3, 0.3}, {0.3, 0.3}, {0.3, 2}, {0, 2}}, 2.5, 2},
};

// A plan point of the wall in the world.
std::array<double, 2> World(const PrismWall& w, const std::array<double, 2>& p) {
  return {w.x + w.dirX * p[0] - w.dirY * p[1], w.y + w.dirY * p[0] + w.dirX * p[1]};
}

// The file in millimetres, each wall an IfcWall whose 'Body' is the
// faceted prism over its plan, with no axis.
std::string Building() {
  std::ostringstream f;
  f << std::fixed << std::setprecision(1) << converttest::SmallBuildingHead("prisms.ifc")
    << "#30=IFCRELAGGREGATES('2fSnYI082yrKJRa7TPEiQY',#5,$,$,#21,(#25));\n";
  int n = 100;
  std::vector<int> walls;
  const auto loop = [&](const std::vector<int>& points) {
    f << "#" << n << "=IFCPOLYLOOP((";
    for (size_t k = 0; k < points.size(); ++k) f << (k ? ",#" : "#") << points[k];
    f << "));\n#" << n + 1 << "=IFCFACEOUTERBOUND(#" << n << ",.T.);\n#" << n + 2 << "=IFCFACE((#" << n + 1 << "));\n";
    n += 3;
    return n - 1;
  };
  for (const PrismWall& w : kWalls) {
    std::vector<int> low, high;
    for (const int level : {0, 1})
      for (const auto& p : w.plan) {
        f << "#" << n << "=IFCCARTESIANPOINT((" << p[0] * 1000 << "," << p[1] * 1000 << "," << level * w.height * 1000
          << "));\n";
        (level ? high : low).push_back(n++);
      }
    // Every loop runs counter-clockwise about its face's outward normal.
    std::vector<int> faces{loop(std::vector<int>(low.rbegin(), low.rend())), loop(high)};
    for (size_t k = 0; k < low.size(); ++k) {
      const size_t next = (k + 1) % low.size();
      faces.push_back(loop({low[k], low[next], high[next], high[k]}));
    }
    f << "#" << n << "=IFCCLOSEDSHELL((";
    for (size_t k = 0; k < faces.size(); ++k) f << (k ? ",#" : "#") << faces[k];
    f << "));\n#" << n + 1 << "=IFCFACETEDBREP(#" << n << ");\n";
    f << "#" << n + 2 << "=IFCSHAPEREPRESENTATION(#16,'Body','Brep',(#" << n + 1 << "));\n";
    f << "#" << n + 3 << "=IFCPRODUCTDEFINITIONSHAPE($,$,(#" << n + 2 << "));\n";
    f << "#" << n + 4 << "=IFCCARTESIANPOINT((" << w.x * 1000 << "," << w.y * 1000 << "," << w.z * 1000 << "));\n";
    f << "#" << n + 5 << "=IFCDIRECTION((" << w.dirX << "," << w.dirY << ",0.));\n";
    f << "#" << n + 6 << "=IFCAXIS2PLACEMENT3D(#" << n + 4 << ",#12,#" << n + 5 << ");\n";
    f << "#" << n + 7 << "=IFCLOCALPLACEMENT(#24,#" << n + 6 << ");\n";
    f << "#" << n + 8 << "=IFCWALL('" << w.id << "',#5,'Prism wall',$,$,#" << n + 7 << ",#" << n + 3 << ",$);\n";
    walls.push_back(n + 8);
    n += 9;
  }
  f << "#" << n++ << "=IFCRELCONTAINEDINSPATIALSTRUCTURE('3contAAAAAAAAAAAAAAAAA',#5,$,$,(";
  for (size_t k = 0; k < walls.size(); ++k) f << (k ? ",#" : "#") << walls[k];
  f << "),#25);\nENDSEC;\nEND-ISO-10303-21;\n";
  return f.str();
}

// A host wall as the project file holds it: its type, its kind, its
// footprint's corners in the world, its bottom and height.
struct HostWall {
  int32_t type = 0, kind = -1;
  std::vector<std::array<double, 2>> footprint;
  double bottom = 0, height = 0;
};

// The host's footprint of a wall: a trapezoid's band across its line, from
// its left face (at the negated offset, its reference being a face) by its
// thickness, at its begin and at its end; a polygonal wall's own polygon,
// the memo's points after the first, which stands for none, without the
// one that closes it.
std::vector<std::array<double, 2>> FootprintOf(const nlohmann::json& e, const std::vector<uint8_t>& b) {
  std::vector<std::array<double, 2>> out;
  const int32_t kind = Field<int32_t>(b, 88);
  if (kind == 1) {
    const double bx = Field<double>(b, 208), by = Field<double>(b, 216), ex = Field<double>(b, 224),
                 ey = Field<double>(b, 232), l = std::hypot(ex - bx, ey - by);
    if (l == 0 || Field<int32_t>(b, 92) % 2 != 0) return out;
    const double nx = -(ey - by) / l, ny = (ex - bx) / l;
    const double high0 = -Field<double>(b, 128), high1 = -Field<double>(b, 136);
    const double low0 = high0 - Field<double>(b, 112), low1 = high1 - Field<double>(b, 120);
    out = {{bx + nx * low0, by + ny * low0},
           {ex + nx * low1, ey + ny * low1},
           {ex + nx * high1, ey + ny * high1},
           {bx + nx * high0, by + ny * high0}};
  } else if (kind == 2 && e.contains("memo")) {
    for (const nlohmann::json& slot : e["memo"]["slots"]) {
      if (slot["slot"].get<int32_t>() != 0) continue;
      const std::vector<uint8_t> coords = converttest::FromBase64(slot["data"].get<std::string>());
      for (size_t at = 16; at + 16 <= coords.size(); at += 16)
        out.push_back({Field<double>(coords, at), Field<double>(coords, at + 8)});
    }
    if (out.size() > 1) out.pop_back();
  }
  return out;
}

std::map<std::string, HostWall> HostElements(const std::string& project) {
  std::map<std::string, HostWall> out;
  const nlohmann::json json = nlohmann::json::parse(Slurp(project), nullptr, false);
  if (!json.is_object()) return out;
  for (const nlohmann::json& e : json["elements"]) {
    if (e.value("deleted", false) || !e.contains("userData")) continue;
    const std::vector<uint8_t> data = converttest::FromBase64(e["userData"]["data"].get<std::string>());
    if (data.size() < 34) continue;
    const std::vector<uint8_t> b = converttest::FromBase64(e["record"].get<std::string>());
    HostWall w;
    w.type = e["type"].get<int32_t>();
    if (w.type == 1) {
      w.kind = Field<int32_t>(b, 88);
      w.footprint = FootprintOf(e, b);
      w.bottom = Field<double>(b, 104);
      w.height = Field<double>(b, 96);
    }
    out[std::string(reinterpret_cast<const char*>(data.data() + 12), 22)] = w;
  }
  return out;
}

// Each wall of the file is the host wall of its kind on its body: every
// corner of its plan a corner of the host's footprint and no other, its
// bottom and height those of the body; nothing else holds a GlobalId.
void ExpectOnTheirBodies(const std::map<std::string, HostWall>& host, const std::string& when) {
  EXPECT_EQ(host.size(), std::size(kWalls)) << when;
  for (const PrismWall& w : kWalls) {
    SCOPED_TRACE(when + ", " + w.id);
    const auto at = host.find(w.id);
    ASSERT_NE(at, host.end()) << "is lost";
    const HostWall& h = at->second;
    EXPECT_EQ(h.type, 1) << "is no host wall";
    EXPECT_EQ(h.kind, w.hostKind);
    EXPECT_NEAR(h.bottom, w.z, kTolerance);
    EXPECT_NEAR(h.height, w.height, kTolerance);
    ASSERT_EQ(h.footprint.size(), w.plan.size());
    for (const auto& p : w.plan) {
      const std::array<double, 2> q = World(w, p);
      bool found = false;
      for (const auto& c : h.footprint) found = found || std::hypot(c[0] - q[0], c[1] - q[1]) <= kTolerance;
      EXPECT_TRUE(found) << "no corner at (" << q[0] << ", " << q[1] << ")";
    }
  }
}

struct SavePath {
  const char* name;
  const char* answer;
  bool intoReadFile;
};

class PrismWalls : public ::testing::TestWithParam<SavePath> {
 protected:
  void SetUp() override {
    dir = pltest::TestFolder("prism_walls_", true);
    std::ofstream(dir + "prisms.ifc") << Building();
  }
  int Planora(const std::string& args) { return converttest::RunQuietPlanora(dir, args); }
  std::string Errors() { return Slurp(dir + "err.txt") + Slurp(dir + "out.txt"); }

  std::string dir;
};

TEST_P(PrismWalls, ComeBackAsTheTrapezoidAndPolygonalWallsTheyWere) {
  const SavePath& path = GetParam();
  ASSERT_EQ(Planora("-o " + dir + "a.pnf -r " + dir + "report.txt open " + dir + "prisms.ifc"), 0) << Errors();
  EXPECT_EQ(Slurp(dir + "report.txt").find("library part"), std::string::npos) << Slurp(dir + "report.txt");
  ExpectOnTheirBodies(HostElements(dir + "a.pnf"), "opened");

  ASSERT_EQ(Planora("-p " + dir + "a.pnf -o " + dir + "b.pnf " + path.answer + " save " + dir + "saved.ifc"), 0)
      << Errors();
  EXPECT_EQ(converttest::P21ReadErrors(dir, dir + "saved.ifc"), 0) << Slurp(dir + "p21.txt");
  const std::map<int, converttest::Record> source = converttest::RecordsOf(dir + "prisms.ifc"),
                                           written = converttest::RecordsOf(dir + "saved.ifc");
  EXPECT_EQ(converttest::Repeated(written), std::vector<std::string>{});
  for (const PrismWall& w : kWalls) {
    int number = 0;
    for (const auto& [k, r] : written)
      if (r.GlobalId() == w.id) number = k;
    ASSERT_NE(number, 0) << w.id << " is not written";
    // A trapezoid or a polygon is no standard case.
    EXPECT_EQ(written.at(number).keyword, "IFCWALL") << w.id;
    if (path.intoReadFile) {
      // Unchanged, the wall keeps its instance as it was.
      ASSERT_TRUE(source.count(number)) << w.id;
      for (size_t k = 0; k < 8; ++k)
        EXPECT_EQ(written.at(number).Attribute(k), source.at(number).Attribute(k)) << w.id << " " << k;
    }
  }

  ASSERT_EQ(Planora("-o " + dir + "c.pnf -r " + dir + "again.txt open " + dir + "saved.ifc"), 0) << Errors();
  EXPECT_EQ(Slurp(dir + "again.txt").find("library part"), std::string::npos) << Slurp(dir + "again.txt");
  ExpectOnTheirBodies(HostElements(dir + "c.pnf"), "opened again");
}

INSTANTIATE_TEST_SUITE_P(SavePaths, PrismWalls,
                         ::testing::Values(SavePath{"AsANewFile", kNewFile, false},
                                           SavePath{"IntoTheFileReadAgain", kIntoReadFile, true}),
                         [](const ::testing::TestParamInfo<SavePath>& param) { return std::string(param.param.name); });

}  // namespace
