// The doors and windows of a wall that becomes a library part, through
// planora and back: a wall whose body is a faceted box, turned a quarter
// about Z, with a door in one opening (placed at the opening's origin) and
// a window in another (placed apart from its opening). Opened, each filling
// is an object of its own; saved, as a new file or into the file read
// again, each comes back as the IfcDoor or IfcWindow it was, with its
// GlobalId, its place in the world and its sizes, filling the opening of
// its GlobalId; opened again each is the same object at the same place.
// The same wall whose body is a box along it is a host wall.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "convert/tests/ifc_bodies.h"
#include "convert/tests/ifc_records.h"
#include "convert/tests/project_records.h"
#include "platform/harness/test_files.h"

namespace {

using converttest::Field;
using converttest::Frame;
using converttest::Record;
using converttest::RecordsOf;
using converttest::Vec3;
using pltest::Slurp;

constexpr const char* kNewFile = "--answer 'dialog 32595 set 5=on click 1'";
constexpr const char* kIntoReadFile = "--answer 'dialog 32610 set 5=on click 1'";
constexpr int32_t kObject = 6;

constexpr const char* kWallId = "1wallpartAAAAAAAAAAAAA";
constexpr const char* kDoorId = "2doorAAAAAAAAAAAAAAAAA";
constexpr const char* kWindowId = "2windowAAAAAAAAAAAAAAA";
constexpr const char* kDoorOpeningId = "3openingDoorAAAAAAAAAA";
constexpr const char* kWindowOpeningId = "3openingWindowAAAAAAAA";

// The building in millimetres. The wall stands at (1000, 2000) with its x
// along the world's y; its body is a faceted prism 300 thick and 2800 high,
// 4000 long on its near face and, both ends slanted, 3600 on its far one
// (from 200 to 3800), else a box 4000 long. Each opening is a rectangle swept through the wall from its
// far face; the door (900 by 2100) stands at its opening's origin, the
// window (1200 by 1200, sill 900) 100 into the wall from its opening.
std::string Building(bool slanted = true) {
  std::ostringstream f;
  f << std::fixed << std::setprecision(1) << converttest::SmallBuildingHead("part.ifc")
    << "#30=IFCRELAGGREGATES('2fSnYI082yrKJRa7TPEiQY',#5,$,$,#21,(#25));\n";
  int n = 100;
  const auto point = [&](double x, double y, double z) {
    f << "#" << n << "=IFCCARTESIANPOINT((" << x << "," << y << "," << z << "));\n";
    return n++;
  };
  const auto direction = [&](double x, double y, double z) {
    f << "#" << n << "=IFCDIRECTION((" << x << "," << y << "," << z << "));\n";
    return n++;
  };
  // A placement at (x, y, z) relative to `to`, with its z and x axes.
  const auto placement = [&](int to, double x, double y, double z, int axis, int ref) {
    const int at = point(x, y, z);
    f << "#" << n << "=IFCAXIS2PLACEMENT3D(#" << at << ",#" << axis << ",#" << ref << ");\n";
    f << "#" << n + 1 << "=IFCLOCALPLACEMENT(#" << to << ",#" << n << ");\n";
    n += 2;
    return n - 1;
  };
  // A faceted box from lo to hi as a product's 'Body'.
  const auto box = [&](const Vec3& lo, const Vec3& hi) {
    int corners[8];
    for (int i = 0; i < 8; ++i) corners[i] = point(i & 1 ? hi[0] : lo[0], i & 2 ? hi[1] : lo[1], i & 4 ? hi[2] : lo[2]);
    return converttest::WriteFacetedBoxBody(f, n, corners);
  };
  // A rectangle w by h from the position's origin up, swept 300 through
  // the wall from its far face.
  const auto through = [&](double w, double h, int down, int along) {
    const int centre = n;
    f << "#" << n++ << "=IFCCARTESIANPOINT((" << w / 2 << "," << h / 2 << "));\n";
    f << "#" << n << "=IFCAXIS2PLACEMENT2D(#" << centre << ",$);\n";
    const int profile = n + 1;
    f << "#" << profile << "=IFCRECTANGLEPROFILEDEF(.AREA.,$,#" << n << "," << w << "," << h << ");\n";
    n += 2;
    const int at = point(0, 300, 0);
    f << "#" << n << "=IFCAXIS2PLACEMENT3D(#" << at << ",#" << down << ",#" << along << ");\n";
    f << "#" << n + 1 << "=IFCEXTRUDEDAREASOLID(#" << profile << ",#" << n << ",#12,300.);\n";
    f << "#" << n + 2 << "=IFCSHAPEREPRESENTATION(#16,'Body','SweptSolid',(#" << n + 1 << "));\n";
    f << "#" << n + 3 << "=IFCPRODUCTDEFINITIONSHAPE($,$,(#" << n + 2 << "));\n";
    n += 4;
    return n - 1;
  };
  const int up = 12, x = 13, y = direction(0, 1, 0), back = direction(0, -1, 0);
  const int wallPlace = placement(24, 1000, 2000, 0, up, y);
  // Its ends slanted, the body is no box along the wall, nor a trapezoid
  // square to a side: a polygon, whose openings make it a wall part.
  int corners[8];
  for (int i = 0; i < 8; ++i) {
    const bool far = slanted && (i & 2);
    corners[i] = point(i & 1 ? (far ? 3800 : 4000) : (far ? 200 : 0), i & 2 ? 300 : 0, i & 4 ? 2800 : 0);
  }
  const int wallShape = converttest::WriteFacetedBoxBody(f, n, corners);
  const int wall = n++;
  f << "#" << wall << "=IFCWALL('" << kWallId << "',#5,'Wall part',$,$,#" << wallPlace << ",#" << wallShape
    << ",$);\n";
  struct Filling {
    const char* openingId;
    const char* id;
    const char* entity;
    const char* name;
    double along, sill, w, h, inset;
  };
  const Filling fillings[] = {{kDoorOpeningId, kDoorId, "IFCDOOR", "Front door", 500, 0, 900, 2100, 0},
                              {kWindowOpeningId, kWindowId, "IFCWINDOW", "Hall window", 2300, 900, 1200, 1200, 100}};
  std::vector<int> products{wall};
  for (const Filling& g : fillings) {
    const int openingPlace = placement(wallPlace, g.along, 0, g.sill, up, x);
    const int openingShape = through(g.w, g.h, back, x);
    const int opening = n++;
    f << "#" << opening << "=IFCOPENINGELEMENT('" << g.openingId << "',#5,$,$,$,#" << openingPlace << ",#"
      << openingShape << ",$);\n";
    f << "#" << n++ << "=IFCRELVOIDSELEMENT('" << std::string(g.openingId).replace(0, 1, "0") << "',#5,$,$,#" << wall
      << ",#" << opening << ");\n";
    const int fillingPlace = placement(openingPlace, 0, g.inset, 0, up, x);
    const int fillingShape = box({0, 0, 0}, {g.w, 50, g.h});
    const int filling = n++;
    f << "#" << filling << "=" << g.entity << "('" << g.id << "',#5,'" << g.name << "',$,$,#" << fillingPlace << ",#"
      << fillingShape << ",$," << g.h << "," << g.w << ");\n";
    f << "#" << n++ << "=IFCRELFILLSELEMENT('" << std::string(g.id).replace(0, 1, "1") << "',#5,$,$,#" << opening
      << ",#" << filling << ");\n";
    const int style = n++;
    if (std::string(g.entity) == "IFCDOOR")
      f << "#" << style << "=IFCDOORSTYLE('0doorstyleAAAAAAAAAAAA',#5,'Door style',$,$,$,$,$,.SINGLE_SWING_LEFT.,"
        << ".WOOD.,.F.,.F.);\n";
    else
      f << "#" << style << "=IFCWINDOWSTYLE('0windowstyleAAAAAAAAAA',#5,'Window style',$,$,$,$,$,.WOOD.,"
        << ".SINGLE_PANEL.,.F.,.F.);\n";
    f << "#" << n++ << "=IFCRELDEFINESBYTYPE('" << std::string(g.id).replace(0, 1, "3") << "',#5,$,$,(#" << filling
      << "),#" << style << ");\n";
    products.push_back(filling);
  }
  f << "#" << n++ << "=IFCRELCONTAINEDINSPATIALSTRUCTURE('3contAAAAAAAAAAAAAAAAA',#5,$,$,(";
  for (size_t k = 0; k < products.size(); ++k) f << (k ? ",#" : "#") << products[k];
  f << "),#25);\nENDSEC;\nEND-ISO-10303-21;\n";
  return f.str();
}

// Where a host object stands: x, y, angle and elevation.
struct Object {
  std::string globalId;
  std::vector<double> place;
};
std::map<std::string, Object> Objects(const std::string& project) {
  std::map<std::string, Object> out;
  const nlohmann::json json = nlohmann::json::parse(Slurp(project), nullptr, false);
  if (!json.is_object()) return out;
  for (const nlohmann::json& e : json["elements"]) {
    if (e.value("deleted", false) || e["type"].get<int32_t>() != kObject || !e.contains("userData")) continue;
    const std::vector<uint8_t> data = converttest::FromBase64(e["userData"]["data"].get<std::string>());
    const std::vector<uint8_t> b = converttest::FromBase64(e["record"].get<std::string>());
    if (data.size() < 34) continue;
    Object o;
    o.globalId.assign(reinterpret_cast<const char*>(data.data() + 12), 22);
    o.place = {Field<double>(b, 216), Field<double>(b, 224), Field<double>(b, 88), Field<double>(b, 96)};
    out[o.globalId] = o;
  }
  return out;
}

// What a file holds of a filling: its world frame in metres, its sizes and
// Name, and the GlobalIds of the opening it fills and of the wall that
// opening voids.
struct FillingFacts {
  Frame frame;
  double width = 0, height = 0;
  std::string name, opening, wall;
};

std::string IdOf(const std::map<int, Record>& records, const std::string& reference) {
  const auto it = records.find(std::atoi(reference.c_str() + 1));
  return it == records.end() ? "" : it->second.GlobalId();
}

bool FactsOf(const std::map<int, Record>& records, const std::string& id, FillingFacts* out) {
  const double perMetre = converttest::UnitsPerMetre(records);
  const converttest::BodyReader reader(records);
  int number = 0;
  for (const auto& [k, r] : records)
    if (r.GlobalId() == id) number = k;
  if (number == 0) return false;
  const Record& filling = records.at(number);
  out->frame = reader.Placement(filling);
  for (double& c : out->frame.origin) c /= perMetre;
  out->height = std::atof(filling.Attribute(8).c_str()) / perMetre;
  out->width = std::atof(filling.Attribute(9).c_str()) / perMetre;
  out->name = filling.Attribute(2);
  // The last attribute as written ends with the record's bracket.
  for (const auto& [k, r] : records)
    if (r.keyword == "IFCRELFILLSELEMENT" && IdOf(records, r.Attribute(5)) == id)
      out->opening = IdOf(records, r.Attribute(4));
  for (const auto& [k, r] : records)
    if (r.keyword == "IFCRELVOIDSELEMENT" && !out->opening.empty() && IdOf(records, r.Attribute(5)) == out->opening)
      out->wall = IdOf(records, r.Attribute(4));
  return true;
}

void ExpectSameVector(const Vec3& was, const Vec3& now, const std::string& what) {
  for (size_t k = 0; k < 3; ++k) EXPECT_NEAR(now[k], was[k], 1e-5) << what << " " << k;
}

struct SavePath {
  const char* name;
  const char* answer;
  bool intoReadFile;
};

class WallPartFillings : public ::testing::TestWithParam<SavePath> {
 protected:
  void SetUp() override {
    dir = pltest::TestFolder("wall_part_fillings_", true);
    std::ofstream(dir + "part.ifc") << Building();
  }
  int Planora(const std::string& args) { return converttest::RunQuietPlanora(dir, args); }
  std::string Errors() { return Slurp(dir + "err.txt") + Slurp(dir + "out.txt"); }

  std::string dir;
};

TEST_P(WallPartFillings, ComeBackWithTheirGlobalIdsPlacesAndSizes) {
  const SavePath& path = GetParam();
  ASSERT_EQ(Planora("-o " + dir + "a.pnf -r " + dir + "report.txt open " + dir + "part.ifc"), 0) << Errors();
  const std::string report = Slurp(dir + "report.txt");
  EXPECT_NE(report.find("The wall becomes a library part"), std::string::npos) << report;
  EXPECT_EQ(report.find("could not be made"), std::string::npos) << report;
  const std::map<std::string, Object> first = Objects(dir + "a.pnf");
  for (const char* id : {kWallId, kDoorId, kWindowId}) ASSERT_TRUE(first.count(id)) << id << " is no object";

  ASSERT_EQ(Planora("-p " + dir + "a.pnf -o " + dir + "b.pnf " + path.answer + " save " + dir + "saved.ifc"), 0)
      << Errors();
  EXPECT_EQ(converttest::P21ReadErrors(dir, dir + "saved.ifc"), 0) << Slurp(dir + "p21.txt");
  const std::map<int, Record> source = RecordsOf(dir + "part.ifc"), written = RecordsOf(dir + "saved.ifc");
  EXPECT_EQ(converttest::Repeated(written), std::vector<std::string>{});
  const struct {
    const char* id;
    const char* entity;
    const char* opening;
  } expected[] = {{kDoorId, "IFCDOOR", kDoorOpeningId}, {kWindowId, "IFCWINDOW", kWindowOpeningId}};
  for (const auto& e : expected) {
    FillingFacts was, now;
    ASSERT_TRUE(FactsOf(source, e.id, &was));
    ASSERT_EQ(was.opening, e.opening);
    ASSERT_TRUE(FactsOf(written, e.id, &now)) << e.id << " is not written";
    int number = 0;
    for (const auto& [k, r] : written)
      if (r.GlobalId() == e.id) number = k;
    EXPECT_EQ(written.at(number).keyword, e.entity);
    EXPECT_EQ(now.opening, e.opening) << e.id;
    EXPECT_EQ(now.wall, kWallId) << e.id;
    EXPECT_EQ(now.name, was.name) << e.id;
    EXPECT_NEAR(now.width, was.width, 1e-5) << e.id;
    EXPECT_NEAR(now.height, was.height, 1e-5) << e.id;
    ExpectSameVector(was.frame.origin, now.frame.origin, std::string(e.id) + " origin");
    ExpectSameVector(was.frame.x, now.frame.x, std::string(e.id) + " x");
    ExpectSameVector(was.frame.z, now.frame.z, std::string(e.id) + " z");
    if (path.intoReadFile) {
      // Unchanged, the wall part keeps its fillings' instances as they were.
      int before = 0;
      for (const auto& [k, r] : source)
        if (r.GlobalId() == e.id) before = k;
      ASSERT_TRUE(written.count(before)) << e.id;
      for (size_t k = 0; k < 8; ++k)
        EXPECT_EQ(written.at(before).Attribute(k), source.at(before).Attribute(k)) << e.id << " " << k;
    }
  }

  ASSERT_EQ(Planora("-o " + dir + "c.pnf -r " + dir + "again.txt open " + dir + "saved.ifc"), 0) << Errors();
  EXPECT_EQ(Slurp(dir + "again.txt").find("could not be made"), std::string::npos) << Slurp(dir + "again.txt");
  const std::map<std::string, Object> again = Objects(dir + "c.pnf");
  for (const char* id : {kWallId, kDoorId, kWindowId}) {
    ASSERT_TRUE(again.count(id)) << id << " is lost";
    for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(again.at(id).place[k], first.at(id).place[k], 1e-5) << id << " " << k;
  }
}

// Whose body is a box along it, the wall is a host wall 0.3 thick and 2.8
// high, its door and window host ones in it (the window's sill 0.9); a new
// file writes it as its IfcWallStandardCase with them in their openings.
TEST_F(WallPartFillings, ABoxShapedBrepWallIsAHostWallWithItsDoorAndWindow) {
  std::ofstream(dir + "box.ifc") << Building(false);
  ASSERT_EQ(Planora("-o " + dir + "a.pnf -r " + dir + "report.txt open " + dir + "box.ifc"), 0) << Errors();
  EXPECT_EQ(Slurp(dir + "report.txt").find("library part"), std::string::npos) << Slurp(dir + "report.txt");
  const nlohmann::json json = nlohmann::json::parse(Slurp(dir + "a.pnf"), nullptr, false);
  ASSERT_TRUE(json.is_object());
  std::map<std::string, std::pair<int32_t, std::vector<uint8_t>>> byId;
  for (const nlohmann::json& e : json["elements"]) {
    if (e.value("deleted", false) || !e.contains("userData")) continue;
    const std::vector<uint8_t> data = converttest::FromBase64(e["userData"]["data"].get<std::string>());
    if (data.size() < 34) continue;
    byId[std::string(reinterpret_cast<const char*>(data.data() + 12), 22)] = {
        e["type"].get<int32_t>(), converttest::FromBase64(e["record"].get<std::string>())};
  }
  ASSERT_TRUE(byId.count(kWallId) && byId.count(kDoorId) && byId.count(kWindowId));
  const auto& wall = byId.at(kWallId).second;
  EXPECT_EQ(byId.at(kWallId).first, 1);
  EXPECT_NEAR(Field<double>(wall, 112), 0.3, 1e-9) << "thickness";
  EXPECT_NEAR(Field<double>(wall, 96), 2.8, 1e-9) << "height";
  EXPECT_EQ(byId.at(kDoorId).first, 5);
  EXPECT_EQ(byId.at(kWindowId).first, 4);
  EXPECT_NEAR(Field<double>(byId.at(kDoorId).second, 96), 0.0, 1e-9) << "the door's sill";
  EXPECT_NEAR(Field<double>(byId.at(kWindowId).second, 96), 0.9, 1e-9) << "the window's sill";

  ASSERT_EQ(Planora("-p " + dir + "a.pnf -o " + dir + "b.pnf " + kNewFile + " save " + dir + "saved.ifc"), 0)
      << Errors();
  EXPECT_EQ(converttest::P21ReadErrors(dir, dir + "saved.ifc"), 0) << Slurp(dir + "p21.txt");
  const std::map<int, Record> written = RecordsOf(dir + "saved.ifc");
  for (const auto& [id, opening] : {std::pair{kDoorId, kDoorOpeningId}, std::pair{kWindowId, kWindowOpeningId}}) {
    FillingFacts now;
    ASSERT_TRUE(FactsOf(written, id, &now)) << id;
    EXPECT_EQ(now.opening, opening) << id;
    EXPECT_EQ(now.wall, kWallId) << id;
  }
  for (const auto& [n, r] : written)
    if (r.GlobalId() == kWallId) {
      EXPECT_EQ(r.keyword, "IFCWALLSTANDARDCASE");
    }
}

// The project file with the wall part marked deleted.
void DeleteWallPart(const std::string& from, const std::string& to) {
  nlohmann::json json = nlohmann::json::parse(Slurp(from), nullptr, false);
  ASSERT_TRUE(json.is_object());
  int deleted = 0;
  for (nlohmann::json& e : json["elements"]) {
    if (!e.contains("userData")) continue;
    const std::vector<uint8_t> data = converttest::FromBase64(e["userData"]["data"].get<std::string>());
    if (data.size() >= 34 && std::string(reinterpret_cast<const char*>(data.data() + 12), 22) == kWallId)
      e["deleted"] = true, ++deleted;
  }
  ASSERT_EQ(deleted, 1);
  std::ofstream(to) << json.dump();
}

// Saved as a new file, the doors and windows of a wall part are written
// once each, by the wall part; with the wall part deleted nothing writes
// them, and each is named in the report as not exported rather than left
// out without a word (the host draws no body of their parts, so they
// cannot be written as objects of their own).
TEST_F(WallPartFillings, ThatNoWallPartWritesAreReportedNotLost) {
  ASSERT_EQ(Planora("-o " + dir + "a.pnf open " + dir + "part.ifc"), 0) << Errors();
  DeleteWallPart(dir + "a.pnf", dir + "deleted.pnf");
  const struct {
    const char* project;
    bool wallPart;
  } cases[] = {{"a.pnf", true}, {"deleted.pnf", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.project);
    ASSERT_EQ(Planora("-p " + dir + c.project + " -o " + dir + "b.pnf -r " + dir + "saving.txt " + kNewFile +
                      " save " + dir + "saved.ifc"),
              0)
        << Errors();
    const std::string report = Slurp(dir + "saving.txt");
    EXPECT_EQ(converttest::P21ReadErrors(dir, dir + "saved.ifc"), 0) << Slurp(dir + "p21.txt");
    const std::map<int, Record> written = RecordsOf(dir + "saved.ifc");
    EXPECT_EQ(converttest::Repeated(written), std::vector<std::string>{});
    for (const auto& [id, entity] : {std::pair{kDoorId, "IFCDOOR"}, std::pair{kWindowId, "IFCWINDOW"}}) {
      std::vector<std::string> as;
      for (const auto& [k, r] : written)
        if (r.GlobalId() == id) as.push_back(r.keyword);
      const std::string line = std::string("(GlobalId '") + id + "') stands in no wall part of the save";
      if (c.wallPart) {
        EXPECT_EQ(as, std::vector<std::string>{entity}) << id;
        EXPECT_EQ(report.find(line), std::string::npos) << report;
      } else {
        EXPECT_EQ(as, std::vector<std::string>{}) << id;
        const size_t at = report.find(line);
        ASSERT_NE(at, std::string::npos) << report;
        EXPECT_EQ(report.rfind("Warning: The door or window #", at), report.rfind('\n', at) + 1) << report;
        EXPECT_NE(report.find("it is not exported!", at), std::string::npos) << report;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(SavePaths, WallPartFillings,
                         ::testing::Values(SavePath{"AsANewFile", kNewFile, false},
                                           SavePath{"IntoTheFileReadAgain", kIntoReadFile, true}),
                         [](const ::testing::TestParamInfo<SavePath>& param) { return std::string(param.param.name); });

}  // namespace
