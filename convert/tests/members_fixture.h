// A small building for the tests of beams, columns and coverings through
// planora, and what those tests read of project files and IFC files: the
// elements with their records and GlobalIds, and the records of a file by
// number with the instances they refer to.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "convert/tests/ifc_records.h"
#include "convert/tests/project_records.h"
#include "platform/harness/test_files.h"

namespace memberstest {

using Json = nlohmann::json;
using converttest::Field;
using converttest::FromBase64;
using converttest::ToBase64;
using pltest::Slurp;

constexpr const char* kNewFile = "--answer 'dialog 32610 set 7=on click 1' --answer 'dialog 32595 set 5=on click 1'";
constexpr const char* kRevit = PL_SHARED_DIR "/ifc/2x2/revit2011-testfile.ifc";
constexpr const char* kIntoReadFile = "--answer 'dialog 32610 set 5=on click 1'";

enum : int32_t { kWall = 1, kColumn = 2, kBeam = 3, kObject = 6 };

constexpr const char* kBeamId = "1beamAAAAAAAAAAAAAAAAA";
constexpr const char* kUpperBeamId = "1beamBBBBBBBBBBBBBBBBB";
constexpr const char* kColumnId = "1columnAAAAAAAAAAAAAAA";
constexpr const char* kProxyId = "0proxyAAAAAAAAAAAAAAAA";
constexpr const char* kCeilingIds[2] = {"1ceilingAAAAAAAAAAAAAA", "1ceilingBBBBBBBBBBBBBB"};
constexpr const char* kWallIds[2] = {"2IvY5b0G4uhfcs8FwoSOr2", "2IvY5b0G4uhfcs8FwoSOr3"};

// Two storeys (0 and 3000 mm): on the first two walls (the second with an
// ObjectType), a beam of 300 x 400
// along x, a column of 400 x 400 and two ceilings of 3 x 3 m, 20 thick; on
// the second a beam along y.
inline std::string Building() {
  std::ostringstream f;
  f << std::fixed << std::setprecision(1);
  f << converttest::SmallBuildingHead("members.ifc")
     << "#26=IFCCARTESIANPOINT((0.,0.,3000.));\n#27=IFCAXIS2PLACEMENT3D(#26,#12,#13);\n"
       "#28=IFCLOCALPLACEMENT(#20,#27);\n"
       "#29=IFCBUILDINGSTOREY('2_xK3ZpyeXDy0IfqE8076t',#5,'Upper',$,$,#28,$,$,.ELEMENT.,3000.);\n"
       "#30=IFCRELAGGREGATES('2fSnYI082yrKJRa7TPEiQY',#5,$,$,#21,(#25,#29));\n";
  int n = 100;
  // A solid of the rectangle (centred at cx, cy in its plane) swept by the
  // depth along the position's z; the position at (x, y, z) with its z axis
  // and x axis.
  const auto body = [&](double cx, double cy, double w, double h, double depth, const char* axis, const char* ref) {
    const int first = n;
    f << "#" << n++ << "=IFCCARTESIANPOINT((" << cx << "," << cy << "));\n";
    f << "#" << n++ << "=IFCAXIS2PLACEMENT2D(#" << first << ",$);\n";
    f << "#" << n++ << "=IFCRECTANGLEPROFILEDEF(.AREA.,$,#" << first + 1 << "," << w << "," << h << ");\n";
    f << "#" << n++ << "=IFCDIRECTION((" << axis << "));\n";
    f << "#" << n++ << "=IFCDIRECTION((" << ref << "));\n";
    f << "#" << n++ << "=IFCAXIS2PLACEMENT3D(#11,#" << first + 3 << ",#" << first + 4 << ");\n";
    f << "#" << n++ << "=IFCEXTRUDEDAREASOLID(#" << first + 2 << ",#" << first + 5 << ",#12," << depth << ");\n";
    f << "#" << n++ << "=IFCSHAPEREPRESENTATION(#16,'Body','SweptSolid',(#" << first + 6 << "));\n";
    f << "#" << n++ << "=IFCPRODUCTDEFINITIONSHAPE($,$,(#" << first + 7 << "));\n";
    return n - 1;
  };
  // A faceted box of the sizes with a corner at the origin.
  const auto box = [&](double x, double y, double z) {
    int corners[8];
    for (int i = 0; i < 8; ++i) {
      corners[i] = n;
      f << "#" << n++ << "=IFCCARTESIANPOINT((" << (i & 1 ? x : 0.) << "," << (i & 2 ? y : 0.) << ","
        << (i & 4 ? z : 0.) << "));\n";
    }
    return converttest::WriteFacetedBoxBody(f, n, corners);
  };
  const auto placement = [&](int storey, double x, double y, double z) {
    const int first = n;
    n += 3;
    f << "#" << first << "=IFCCARTESIANPOINT((" << x << "," << y << "," << z << "));\n";
    f << "#" << first + 1 << "=IFCAXIS2PLACEMENT3D(#" << first << ",#12,#13);\n";
    f << "#" << first + 2 << "=IFCLOCALPLACEMENT(#" << storey << ",#" << first + 1 << ");\n";
    return first + 2;
  };
  const auto product = [&](const char* entity, const char* id, const char* name, int place, int shape,
                           const char* tail, const char* objectType = "$") {
    f << "#" << n++ << "=" << entity << "('" << id << "',#5,'" << name << "',$," << objectType << ",#" << place
      << ",#" << shape << ",$" << tail << ");\n";
    return n - 1;
  };
  std::vector<int> ground, upper;
  int shape = body(5000., 150., 10000., 300., 2800., "0.,0.,1.", "1.,0.,0.");
  ground.push_back(
      product("IFCWALLSTANDARDCASE", kWallIds[0], "Wall 1", placement(24, 0, 0, 0), shape, ""));
  shape = body(5000., 150., 10000., 300., 2800., "0.,0.,1.", "1.,0.,0.");
  ground.push_back(
      product("IFCWALLSTANDARDCASE", kWallIds[1], "Wall 2", placement(24, 0, 6000, 0), shape, "", "'Partition'"));
  // The beam's section stands upright in the position's x-y plane (y up),
  // swept along the position's z, which is the placement's x.
  shape = body(0., 0., 300., 400., 5000., "1.,0.,0.", "0.,1.,0.");
  ground.push_back(product("IFCBEAM", kBeamId, "Beam", placement(24, 1000, 3000, 2600), shape, ""));
  shape = body(0., 0., 400., 400., 2800., "0.,0.,1.", "1.,0.,0.");
  ground.push_back(product("IFCCOLUMN", kColumnId, "Column", placement(24, 8000, 3000, 0), shape, ""));
  for (int k = 0; k < 2; ++k) {
    shape = box(3000., 3000., 20.);
    ground.push_back(
        product("IFCCOVERING", kCeilingIds[k], "Ceiling", placement(24, 3000. * k, 500, 2700), shape, ",.CEILING."));
  }
  // A proxy without a body, which becomes no element.
  const int proxyPlacement = placement(24, 0, 0, 0);
  f << "#" << n << "=IFCBUILDINGELEMENTPROXY('" << kProxyId << "',#5,'Proxy',$,$,#" << proxyPlacement << ",$,$,$);\n";
  ground.push_back(n++);
  shape = body(0., 0., 300., 400., 4000., "0.,1.,0.", "-1.,0.,0.");
  upper.push_back(product("IFCBEAM", kUpperBeamId, "Upper beam", placement(28, 2000, 1000, 2600), shape, ""));
  const auto contain = [&](int storey, const std::vector<int>& products, const char* id) {
    f << "#" << n++ << "=IFCRELCONTAINEDINSPATIALSTRUCTURE('" << id << "',#5,$,$,(";
    for (size_t k = 0; k < products.size(); ++k) f << (k ? "," : "") << "#" << products[k];
    f << "),#" << storey << ");\n";
  };
  contain(25, ground, "3contAAAAAAAAAAAAAAAAA");
  contain(29, upper, "3contBBBBBBBBBBBBBBBBB");
  f << "ENDSEC;\nEND-ISO-10303-21;\n";
  return f.str();
}

// A host element as the project file holds it.
struct Element {
  int32_t type = 0;
  int32_t index = 0;
  int32_t uniqueId = 0;
  std::string globalId;
  std::vector<uint8_t> bytes;
  double F(size_t at) const { return Field<double>(bytes, at); }
};

inline std::vector<Element> Elements(const std::string& project) {
  std::vector<Element> out;
  const Json json = Json::parse(Slurp(project), nullptr, false);
  if (!json.is_object()) return out;
  for (const Json& e : json["elements"]) {
    if (e.value("deleted", false)) continue;
    Element element;
    element.type = e["type"].get<int32_t>();
    element.index = e["index"].get<int32_t>();
    element.bytes = FromBase64(e["record"].get<std::string>());
    element.uniqueId = Field<int32_t>(element.bytes, 12);
    if (e.contains("userData")) {
      const std::vector<uint8_t> data = FromBase64(e["userData"]["data"].get<std::string>());
      if (data.size() >= 34) element.globalId.assign(reinterpret_cast<const char*>(data.data() + 12), 22);
    }
    out.push_back(element);
  }
  return out;
}

// Into the vector, which must outlive the answer.
inline const Element* ByGlobalId(const std::vector<Element>& elements, const std::string& id) {
  for (const Element& e : elements)
    if (e.globalId == id) return &e;
  return nullptr;
}

// The records of a file by instance number.
inline std::map<int, std::string> Records(const std::string& file) {
  std::map<int, std::string> out;
  std::istringstream lines(Slurp(file));
  const std::regex head("^#([0-9]+) ?= ?(.*)");
  std::smatch m;
  for (std::string line; std::getline(lines, line);)
    if (std::regex_search(line, m, head)) out[std::stoi(m[1])] = m[2];
  return out;
}

inline size_t Count(const std::map<int, std::string>& records, const std::string& entity) {
  size_t n = 0;
  for (const auto& [number, text] : records)
    n += text.rfind(entity, 0) == 0 && text.size() > entity.size() &&
         (text[entity.size()] == '(' || text[entity.size()] == ' ');
  return n;
}

// The live record of the GlobalId, "" for none.
inline std::string RecordOf(const std::map<int, std::string>& records, const std::string& id, int* number = nullptr) {
  for (const auto& [k, text] : records)
    if (text.find("('" + id + "'") != std::string::npos) {
      if (number) *number = k;
      return text;
    }
  return "";
}

// The instances a record refers to, in order.
inline std::vector<int> References(const std::string& record) {
  std::vector<int> out;
  const std::regex ref("#([0-9]+)");
  for (auto it = std::sregex_iterator(record.begin(), record.end(), ref); it != std::sregex_iterator(); ++it)
    out.push_back(std::stoi((*it)[1]));
  return out;
}

// How many records of the entity refer to the instance.
inline size_t Referring(const std::map<int, std::string>& records, const std::string& entity, int instance) {
  size_t n = 0;
  for (const auto& [k, text] : records) {
    if (text.rfind(entity, 0) != 0) continue;
    for (const int r : References(text)) n += r == instance;
  }
  return n;
}

// The project with the element's record fields moved by the amounts, or
// its stored GlobalId and instance number replaced.
inline void EditElement(const std::string& from, const std::string& to, const std::string& globalId,
                        const std::vector<std::pair<size_t, double>>& moves, const std::string& newId = "",
                        int32_t newNumber = 0) {
  Json project = Json::parse(Slurp(from));
  for (Json& e : project["elements"]) {
    if (!e.contains("userData")) continue;
    std::vector<uint8_t> data = FromBase64(e["userData"]["data"].get<std::string>());
    if (data.size() < 34 || std::string(reinterpret_cast<const char*>(data.data() + 12), 22) != globalId) continue;
    std::vector<uint8_t> b = FromBase64(e["record"].get<std::string>());
    for (const auto& [at, by] : moves) {
      const double v = Field<double>(b, at) + by;
      std::memcpy(b.data() + at, &v, sizeof v);
    }
    e["record"] = ToBase64(b);
    if (!newId.empty()) {
      std::memcpy(data.data() + 12, newId.data(), 22);
      std::memcpy(data.data() + 8, &newNumber, 4);
      e["userData"]["data"] = ToBase64(data);
    }
  }
  std::ofstream(to) << project.dump();
}

class MembersRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = pltest::TestFolder("members_", true);
    std::ofstream(dir + "members.ifc") << Building();
  }
  // planora with the answers and arguments; the exit status.
  int Planora(const std::string& args) {
    const std::string cmd = std::string(PL_BIN_DIR) + "/planora -q --clock 2003-10-17T12:00:00 --guid-seed 7 " +
                            "--data-dir " + dir + "data " + args + " >" + dir + "out.txt 2>" + dir +
                            "err.txt </dev/null";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  int Run(const std::string& script, const std::string& options = "") {
    std::ofstream(dir + "script.txt") << script;
    return Planora(options + " run " + dir + "script.txt");
  }
  std::string P21Read(const std::string& file) {
    const std::string cmd = std::string(PL_BIN_DIR) + "/p21tool read " + file + " >" + dir + "p21.txt 2>&1";
    (void)std::system(cmd.c_str());
    return Slurp(dir + "p21.txt");
  }
  int ValidationErrors(const std::string& file) {
    const std::string out = P21Read(file);
    const size_t at = out.find("errors ");
    return at == std::string::npos ? -1 : std::stoi(out.substr(at + 7));
  }
  std::string Report() { return Slurp(dir + "out.txt"); }

  std::string dir;
};

}  // namespace memberstest
