// A wall whose begin the host moves when it is created: planora's wall
// snap takes the begin of a new wall onto the end of a wall within reach.
// The import keeps the wall's doors and windows where the file had them in
// the world, whether the begin moved or not.
#include <gtest/gtest.h>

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
// second holds a door 900 wide from 1000 along it.
std::string TwoWalls() {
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
    f << "#" << n++ << "=IFCSHAPEREPRESENTATION(#16,'Body','SweptSolid',(#" << first + 10 << "));\n";
    f << "#" << n++ << "=IFCPRODUCTDEFINITIONSHAPE($,$,(#" << first + 6 << ",#" << first + 11 << "));\n";
    f << "#" << n << "=IFCWALLSTANDARDCASE('" << id << "',#5,$,$,$,#" << first + 2 << ",#" << first + 12 << ",$);\n";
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

}  // namespace
