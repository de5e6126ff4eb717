// A wall whose begin the host moves when it is created: planora's wall
// snap takes the begin of a new wall onto the end of a wall within reach.
// The import keeps the wall's doors and windows, and its gables with the
// strips they are bounded to, where the file had them in the world,
// whether the begin moved or not.
#include <gtest/gtest.h>

#include <algorithm>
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

constexpr const char* kSecondWallId = "2wallBBBBBBBBBBBBBBBBB";
constexpr const char* kDoorId = "2doorBBBBBBBBBBBBBBBBB";

// In millimetres: a wall from (0, 0) to (6000, 0) and, in line with it, a
// second from (6200, 0) to (10000, 0), both 300 thick and 2800 high; the
// second holds a door 900 wide from 1000 along it. A gabled second wall is
// clipped over its last metre (from x 9000) by a plane that falls from
// 2800 there to 2000 at its end, the half-space bounded in plan.
std::string TwoWalls(bool gabled = false) {
  std::ostringstream f;
  f << std::fixed << std::setprecision(1) << converttest::SmallBuildingHead("snap.ifc")
    << "#26=IFCRELAGGREGATES('2fSnYI082yrKJRa7TPEiQY',#5,$,$,#21,(#25));\n"
       "#27=IFCDIRECTION((0.,-1.,0.));\n";
  int n = 100;
  std::vector<int> products;
  const auto wall = [&](const char* id, double x, double length) {
    const int first = n;
    f << "#" << n++ << "=IFCCARTESIANPOINT((" << x << ",0.,0.));\n";
    f << "#" << n++ << "=IFCAXIS2PLACEMENT3D(#" << first << ",#12,#13);\n";
    f << "#" << n++ << "=IFCLOCALPLACEMENT(#24,#" << first + 1 << ");\n";
    f << "#" << n++ << "=IFCCARTESIANPOINT((0.,0.));\n";
    f << "#" << n++ << "=IFCCARTESIANPOINT((" << length << ",0.));\n";
    f << "#" << n++ << "=IFCPOLYLINE((#" << first + 3 << ",#" << first + 4 << "));\n";
    f << "#" << n++ << "=IFCSHAPEREPRESENTATION(#16,'Axis','Curve2D',(#" << first + 5 << "));\n";
    f << "#" << n++ << "=IFCCARTESIANPOINT((" << length / 2 << ",0.));\n";
    f << "#" << n++ << "=IFCAXIS2PLACEMENT2D(#" << first + 7 << ",$);\n";
    f << "#" << n++ << "=IFCRECTANGLEPROFILEDEF(.AREA.,$,#" << first + 8 << "," << length << ",300.);\n";
    f << "#" << n++ << "=IFCEXTRUDEDAREASOLID(#" << first + 9 << ",#14,#12,2800.);\n";
    int body = first + 10;
    const char* kind = "SweptSolid";
    if (gabled && id == std::string(kSecondWallId)) {
      const int at = n;
      f << "#" << n++ << "=IFCCARTESIANPOINT((" << length - 1000 << ",0.,2800.));\n";
      f << "#" << n++ << "=IFCDIRECTION((0.8,0.,1.));\n";
      f << "#" << n++ << "=IFCDIRECTION((1.,0.,-0.8));\n";
      f << "#" << n++ << "=IFCAXIS2PLACEMENT3D(#" << at << ",#" << at + 1 << ",#" << at + 2 << ");\n";
      f << "#" << n++ << "=IFCPLANE(#" << at + 3 << ");\n";
      f << "#" << n++ << "=IFCCARTESIANPOINT((" << length - 1000 << ",-1000.,0.));\n";
      f << "#" << n++ << "=IFCAXIS2PLACEMENT3D(#" << at + 5 << ",#12,#13);\n";
      f << "#" << n++ << "=IFCCARTESIANPOINT((0.,0.));\n";
      f << "#" << n++ << "=IFCCARTESIANPOINT((2000.,0.));\n";
      f << "#" << n++ << "=IFCCARTESIANPOINT((2000.,2000.));\n";
      f << "#" << n++ << "=IFCCARTESIANPOINT((0.,2000.));\n";
      f << "#" << n++ << "=IFCPOLYLINE((#" << at + 7 << ",#" << at + 8 << ",#" << at + 9 << ",#" << at + 10 << ",#"
        << at + 7 << "));\n";
      // Its material above the plane, which the clipping takes away.
      f << "#" << n++ << "=IFCPOLYGONALBOUNDEDHALFSPACE(#" << at + 4 << ",.F.,#" << at + 6 << ",#" << at + 11
        << ");\n";
      body = n;
      f << "#" << n++ << "=IFCBOOLEANCLIPPINGRESULT(.DIFFERENCE.,#" << first + 10 << ",#" << at + 12 << ");\n";
      kind = "Clipping";
    }
    const int representation = n;
    f << "#" << n++ << "=IFCSHAPEREPRESENTATION(#16,'Body','" << kind << "',(#" << body << "));\n";
    f << "#" << n++ << "=IFCPRODUCTDEFINITIONSHAPE($,$,(#" << first + 6 << ",#" << representation << "));\n";
    f << "#" << n << "=IFCWALLSTANDARDCASE('" << id << "',#5,$,$,$,#" << first + 2 << ",#" << n - 1 << ",$);\n";
    products.push_back(n);
    return std::pair{n++, first + 2};
  };
  (void)wall("2wallAAAAAAAAAAAAAAAAA", 0, 6000);
  const auto [second, place] = wall(kSecondWallId, 6200, 3800);
  // The opening 900 by 2100 from 1000 along the wall, swept through it
  // from its far face; the door at the opening's origin.
  const int first = n;
  f << "#" << n++ << "=IFCCARTESIANPOINT((1000.,-150.,0.));\n";
  f << "#" << n++ << "=IFCAXIS2PLACEMENT3D(#" << first << ",#12,#13);\n";
  f << "#" << n++ << "=IFCLOCALPLACEMENT(#" << place << ",#" << first + 1 << ");\n";
  f << "#" << n++ << "=IFCCARTESIANPOINT((450.,1050.));\n";
  f << "#" << n++ << "=IFCAXIS2PLACEMENT2D(#" << first + 3 << ",$);\n";
  f << "#" << n++ << "=IFCRECTANGLEPROFILEDEF(.AREA.,$,#" << first + 4 << ",900.,2100.);\n";
  f << "#" << n++ << "=IFCCARTESIANPOINT((0.,300.,0.));\n";
  f << "#" << n++ << "=IFCAXIS2PLACEMENT3D(#" << first + 6 << ",#27,#13);\n";
  f << "#" << n++ << "=IFCEXTRUDEDAREASOLID(#" << first + 5 << ",#" << first + 7 << ",#12,300.);\n";
  f << "#" << n++ << "=IFCSHAPEREPRESENTATION(#16,'Body','SweptSolid',(#" << first + 8 << "));\n";
  f << "#" << n++ << "=IFCPRODUCTDEFINITIONSHAPE($,$,(#" << first + 9 << "));\n";
  const int opening = n;
  f << "#" << n++ << "=IFCOPENINGELEMENT('3openingBBBBBBBBBBBBBB',#5,$,$,$,#" << first + 2 << ",#" << first + 10
    << ",$);\n";
  f << "#" << n++ << "=IFCRELVOIDSELEMENT('0voidsBBBBBBBBBBBBBBBB',#5,$,$,#" << second << ",#" << opening << ");\n";
  const int doorPlace = n++, door = n++, fills = n++, style = n++, type = n++;
  f << "#" << doorPlace << "=IFCLOCALPLACEMENT(#" << first + 2 << ",#14);\n";
  f << "#" << door << "=IFCDOOR('" << kDoorId << "',#5,'Door',$,$,#" << doorPlace << ",$,$,2100.,900.);\n";
  f << "#" << fills << "=IFCRELFILLSELEMENT('1fillsBBBBBBBBBBBBBBBB',#5,$,$,#" << opening << ",#" << door << ");\n";
  f << "#" << style << "=IFCDOORSTYLE('0doorstyleBBBBBBBBBBBB',#5,'Door style',$,$,$,$,$,.SINGLE_SWING_LEFT.,"
       ".WOOD.,.F.,.F.);\n";
  f << "#" << type << "=IFCRELDEFINESBYTYPE('3typeBBBBBBBBBBBBBBBBB',#5,$,$,(#" << door << "),#" << style << ");\n";
  products.push_back(door);
  f << "#" << n << "=IFCRELCONTAINEDINSPATIALSTRUCTURE('3contAAAAAAAAAAAAAAAAA',#5,$,$,(";
  for (size_t k = 0; k < products.size(); ++k) f << (k ? ",#" : "#") << products[k];
  f << "),#25);\nENDSEC;\nEND-ISO-10303-21;\n";
  return f.str();
}

struct Placed {
  std::vector<double> wallLine;  // begin x, y, end x, y
  double doorX = 0, doorY = 0, sill = -1;
};

// The second wall's line and the middle of its door in the world.
Placed Read(const std::string& project) {
  Placed out;
  const nlohmann::json json = nlohmann::json::parse(Slurp(project), nullptr, false);
  if (!json.is_object()) return out;
  std::map<int32_t, std::vector<uint8_t>> walls;
  std::vector<uint8_t> door;
  for (const nlohmann::json& e : json["elements"]) {
    if (e.value("deleted", false) || !e.contains("userData")) continue;
    const std::vector<uint8_t> data = converttest::FromBase64(e["userData"]["data"].get<std::string>());
    const std::string id = data.size() >= 34 ? std::string(reinterpret_cast<const char*>(data.data() + 12), 22) : "";
    const std::vector<uint8_t> b = converttest::FromBase64(e["record"].get<std::string>());
    if (id == kSecondWallId) walls[e["index"].get<int32_t>()] = b;
    if (id == kDoorId) door = b;
  }
  if (walls.size() != 1 || door.empty()) return out;
  const std::vector<uint8_t>& w = walls.begin()->second;
  out.wallLine = {Field<double>(w, 208), Field<double>(w, 216), Field<double>(w, 224), Field<double>(w, 232)};
  const double dx = out.wallLine[2] - out.wallLine[0], dy = out.wallLine[3] - out.wallLine[1], l = std::hypot(dx, dy);
  if (Field<int32_t>(door, 224) != walls.begin()->first || l == 0) return out;
  out.doorX = out.wallLine[0] + dx / l * Field<double>(door, 216);
  out.doorY = out.wallLine[1] + dy / l * Field<double>(door, 216);
  out.sill = Field<double>(door, 96);
  return out;
}

// Without the snap the second wall begins where the file has it; with a
// reach of 0.25 the host takes its begin 0.2 back onto the first wall's
// end. Either way its door stands with its middle at x 7.65 (1.45 along
// the wall as the file has it), on the floor.
TEST(WallBeginSnap, KeepsTheDoorsWhereTheFileHasThem) {
  const std::string dir = pltest::TestFolder("wall_snap_", true);
  std::ofstream(dir + "snap.ifc") << TwoWalls();
  const struct {
    const char* reach;
    double begin;
  } cases[] = {{"0", 6.2}, {"0.25", 6.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reach);
    const std::string project = dir + "snap" + c.reach + ".pnf";
    ASSERT_EQ(converttest::RunQuietPlanora(dir, std::string("--wall-snap ") + c.reach + " -o " + project + " open " +
                                                    dir + "snap.ifc"),
              0)
        << Slurp(dir + "err.txt") << Slurp(dir + "out.txt");
    const Placed p = Read(project);
    ASSERT_EQ(p.wallLine.size(), 4u) << "the wall and its door";
    EXPECT_NEAR(p.wallLine[0], c.begin, 1e-5);
    EXPECT_NEAR(p.wallLine[2], 10.0, 1e-5);
    EXPECT_NEAR(p.doorX, 7.65, 1e-5);
    EXPECT_NEAR(p.doorY, 0.0, 1e-5);
    EXPECT_NEAR(p.sill, 0.0, 1e-5);
  }
}

// A gable of the second wall in the world: its plane (unit normal into
// what it cuts away, and its distance from the origin along it) and the
// strip it is bounded to in plan, between two distances along a horizontal
// unit direction. The host keeps each gable in the frame at the wall's
// begin on its bottom, with x along the wall.
struct WorldGable {
  double normal[3] = {}, offset = 0, strip[2] = {}, low = 0, high = 0;
};

std::vector<WorldGable> GablesOfSecondWall(const std::string& project) {
  std::vector<WorldGable> out;
  const nlohmann::json json = nlohmann::json::parse(Slurp(project), nullptr, false);
  if (!json.is_object()) return out;
  for (const nlohmann::json& e : json["elements"]) {
    if (e.value("deleted", false) || !e.contains("userData") || !e.contains("memo")) continue;
    const std::vector<uint8_t> data = converttest::FromBase64(e["userData"]["data"].get<std::string>());
    if (data.size() < 34 || std::string(reinterpret_cast<const char*>(data.data() + 12), 22) != kSecondWallId) continue;
    const std::vector<uint8_t> w = converttest::FromBase64(e["record"].get<std::string>());
    const double bx = Field<double>(w, 208), by = Field<double>(w, 216), bottom = Field<double>(w, 104);
    const double dx = Field<double>(w, 224) - bx, dy = Field<double>(w, 232) - by, l = std::hypot(dx, dy);
    if (l == 0) return out;
    const double c = dx / l, s = dy / l;
    for (const nlohmann::json& slot : e["memo"]["slots"]) {
      if (slot["slot"].get<int32_t>() != 20) continue;
      const std::vector<uint8_t> g = converttest::FromBase64(slot["data"].get<std::string>());
      for (size_t at = 0; at + 88 <= g.size(); at += 88) {
        const auto v = [&](size_t k) { return Field<double>(g, at + 8 * k); };
        WorldGable world;
        world.normal[0] = c * v(0) - s * v(1);
        world.normal[1] = s * v(0) + c * v(1);
        world.normal[2] = v(2);
        world.offset = v(3) + world.normal[0] * bx + world.normal[1] * by + world.normal[2] * bottom;
        const double sl = std::hypot(v(6), v(7));
        if (sl > 0) {
          world.strip[0] = (c * v(6) - s * v(7)) / sl;
          world.strip[1] = (s * v(6) + c * v(7)) / sl;
          const double shift = world.strip[0] * bx + world.strip[1] * by;
          world.low = v(4) + shift;
          world.high = v(5) + shift;
        }
        out.push_back(world);
      }
    }
  }
  return out;
}

// The host's wall snap takes the second wall's begin 0.2 back: its gable
// must still cut what the file's clipping cuts, in the world: the plane
// through (9, 0, 2.8) and (10, 0, 2.0) across the wall, over the strip
// from x 9 to 11 that its bounding polygon covers, as it does when the
// begin stays.
TEST(WallBeginSnap, MovesTheGablesIntoTheWallsNewLine) {
  const std::string dir = pltest::TestFolder("wall_snap_", true);
  std::ofstream(dir + "snap.ifc") << TwoWalls(true);
  const double length = std::hypot(0.8, 1.0);
  const double normal[3] = {0.8 / length, 0, 1 / length};
  const double offset = normal[0] * 9 + normal[2] * 2.8;
  for (const char* reach : {"0", "0.25"}) {
    SCOPED_TRACE(reach);
    const std::string project = dir + "snap" + reach + ".pnf";
    ASSERT_EQ(converttest::RunQuietPlanora(dir, std::string("--wall-snap ") + reach + " -o " + project + " -r " +
                                                    dir + "report.txt open " + dir + "snap.ifc"),
              0)
        << Slurp(dir + "err.txt") << Slurp(dir + "out.txt");
    EXPECT_EQ(Slurp(dir + "report.txt").find("gable correction"), std::string::npos) << Slurp(dir + "report.txt");
    const std::vector<WorldGable> gables = GablesOfSecondWall(project);
    ASSERT_EQ(gables.size(), 1u);
    const WorldGable& g = gables[0];
    for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(g.normal[k], normal[k], 1e-5) << "normal " << k;
    EXPECT_NEAR(g.offset, offset, 1e-5) << "the plane";
    // Either way along x.
    const double sense = g.strip[0] < 0 ? -1 : 1;
    EXPECT_NEAR(sense * g.strip[0], 1, 1e-5) << "the strip's direction";
    EXPECT_NEAR(g.strip[1], 0, 1e-5) << "the strip's direction";
    EXPECT_NEAR(std::min(sense * g.low, sense * g.high), 9, 1e-5) << "the strip's begin";
    EXPECT_NEAR(std::max(sense * g.low, sense * g.high), 11, 1e-5) << "the strip's end";
    // The wall made again with its gable holds the door where it stood.
    const Placed p = Read(project);
    ASSERT_EQ(p.wallLine.size(), 4u) << "the wall and its door";
    EXPECT_NEAR(p.doorX, 7.65, 1e-5);
  }
}

}  // namespace
