// Walls with their openings, doors and windows through planora and back:
// a file opened, saved (as a new file, or into the file read again) and
// opened anew gives every wall, door and window of the first opening with
// its GlobalId, ends, thickness, height, sill, place and size; no GlobalId
// is written twice; p21tool reads what the save writes. Saved into the file
// read again an unchanged wall keeps its instance as it was, a moved one
// only its placement, and a changed one its instance with a new placement
// and shape, its openings and fillings taken up again. Every wall, door and
// window written carries exactly one set of its own fields.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "convert/tests/ifc_bodies.h"
#include "convert/tests/ifc_records.h"
#include "convert/tests/project_records.h"
#include "platform/harness/test_files.h"

namespace {

using Json = nlohmann::json;
using converttest::Field;
using converttest::FromBase64;
using pltest::Slurp;
using converttest::Record;
using converttest::RecordsOf;
using converttest::Repeated;
using converttest::ToBase64;
using converttest::Vec3;

constexpr const char* kSample = PL_SOURCE_DIR "/samples/two_storey_building.ifc";
constexpr const char* kRevit = PL_SHARED_DIR "/ifc/2x2/revit2011-testfile.ifc";
constexpr const char* kNewFile = "--answer 'dialog 32595 set 5=on click 1'";
constexpr const char* kIntoReadFile = "--answer 'dialog 32610 set 5=on click 1'";
constexpr double kTolerance = 1e-5;

enum : int32_t { kWall = 1, kWindow = 4, kDoor = 5, kObject = 6 };

// The real file's IfcWall #5399, whose body is no host wall: a wall part.
constexpr const char* kWallPartId = "2O2Fr$t4X7Zf8NOew3FKau";
constexpr const char* kWallPartVolume = "a body that is no extruded wall), of volume 25.830 m3";

// A host element as the project file holds it.
struct Element {
  int32_t type = 0;
  int32_t index = 0;
  std::string globalId;
  std::vector<uint8_t> bytes;
  double F(size_t at) const { return Field<double>(bytes, at); }
  int32_t I(size_t at) const { return Field<int32_t>(bytes, at); }
  int16_t S(size_t at) const { return Field<int16_t>(bytes, at); }
};

struct Project {
  std::vector<Element> elements;
  const Element* Find(int32_t type, int32_t index) const {
    for (const Element& e : elements)
      if (e.type == type && e.index == index) return &e;
    return nullptr;
  }
  std::map<std::string, const Element*> ByGlobalId(int32_t type) const {
    std::map<std::string, const Element*> out;
    for (const Element& e : elements)
      if (e.type == type && !e.globalId.empty()) out[e.globalId] = &e;
    return out;
  }
};

// What the comparison looks at of a wall, a door or a window. A filling's
// place is its middle on its wall's line, in the story's plane.
struct Facts {
  int16_t story = 0;
  std::vector<double> values;
  std::string wall;
};

Facts FactsOf(const Project& project, const Element& e) {
  Facts f;
  f.story = e.S(28);
  if (e.type == kWall) {
    f.values = {e.F(208), e.F(216), e.F(224), e.F(232), e.F(112), e.F(96), e.F(104)};
    return f;
  }
  const Element* wall = project.Find(kWall, e.I(224));
  double x = 0, y = 0;
  if (wall) {
    f.wall = wall->globalId;
    const double dx = wall->F(224) - wall->F(208), dy = wall->F(232) - wall->F(216), l = std::hypot(dx, dy);
    x = wall->F(208) + dx / l * e.F(216);
    y = wall->F(216) + dy / l * e.F(216);
  }
  f.values = {e.F(88), e.F(104), e.F(96), x, y};
  return f;
}

// The real file's first wall that holds doors or windows, and what it holds.
struct WallWithFillings {
  const Element* wall = nullptr;
  size_t fillings = 0;
};
WallWithFillings FirstWallWithFillings(const Project& p) {
  WallWithFillings out;
  for (const Element& e : p.elements) {
    if (e.type != kDoor && e.type != kWindow) continue;
    const Element* wall = p.Find(kWall, e.I(224));
    if (!out.wall) out.wall = wall;
    if (wall == out.wall) ++out.fillings;
  }
  return out;
}

class WallsRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { dir = pltest::TestFolder("walls_trip_", true); }

  int Planora(const std::string& args) { return converttest::RunQuietPlanora(dir, args); }
  Project Read(const std::string& pnf) {
    Project p;
    const Json project = Json::parse(Slurp(pnf), nullptr, false);
    if (!project.is_object()) return p;
    for (const Json& e : project["elements"]) {
      if (e.value("deleted", false)) continue;
      Element element{e["type"].get<int32_t>(), e["index"].get<int32_t>(), "",
                      FromBase64(e["record"].get<std::string>())};
      if (e.contains("userData")) {
        const auto data = FromBase64(e["userData"]["data"].get<std::string>());
        if (data.size() >= 34) element.globalId.assign(reinterpret_cast<const char*>(data.data()) + 12, 22);
      }
      p.elements.push_back(element);
    }
    return p;
  }
  // The project file with the doubles at those offsets of one element
  // changed by the amounts.
  void Edit(const std::string& from, const std::string& to, int32_t type, int32_t index,
            const std::vector<std::pair<size_t, double>>& changes) {
    Json project = Json::parse(Slurp(from));
    for (Json& e : project["elements"]) {
      if (e["type"] != type || e["index"] != index) continue;
      std::vector<uint8_t> b = FromBase64(e["record"].get<std::string>());
      for (const auto& [at, by] : changes) {
        double v = Field<double>(b, at) + by;
        std::memcpy(b.data() + at, &v, sizeof v);
      }
      e["record"] = ToBase64(b);
    }
    std::ofstream(to) << project.dump();
  }
  int Errors(const std::string& file) { return converttest::P21ReadErrors(dir, file); }
  int CopyErrors(const std::string& file) { return converttest::P21CopyErrors(dir, file); }

  // Every wall, door and window of the first project is in the second with
  // its GlobalId and, within the tolerance, its facts, moved by `shift` for
  // the wall of that GlobalId and what it holds.
  void ExpectSameElements(const Project& first, const Project& again, const std::string& moved = "",
                          double shift = 0) {
    for (const int32_t type : {kWall, kDoor, kWindow}) {
      const auto before = first.ByGlobalId(type), after = again.ByGlobalId(type);
      EXPECT_EQ(after.size(), before.size()) << "type " << type;
      for (const auto& [id, e] : before) {
        const auto at = after.find(id);
        if (at == after.end()) {
          ADD_FAILURE() << "type " << type << " " << id << " is lost";
          continue;
        }
        const Facts a = FactsOf(first, *e), b = FactsOf(again, *at->second);
        EXPECT_EQ(a.story, b.story) << id;
        EXPECT_EQ(a.wall, b.wall) << id;
        ASSERT_EQ(a.values.size(), b.values.size());
        const bool isMoved = !moved.empty() && (id == moved || a.wall == moved);
        if (isMoved && type == kWall) {
          // The joins of the file read again may move its ends along its
          // line: they lie on the line moved.
          const double x0 = a.values[0] + shift, y0 = a.values[1], dx = a.values[2] - a.values[0],
                       dy = a.values[3] - a.values[1], l = std::hypot(dx, dy);
          for (const size_t k : {size_t(0), size_t(2)})
            EXPECT_NEAR(((b.values[k] - x0) * dy - (b.values[k + 1] - y0) * dx) / l, 0, kTolerance) << id;
          for (size_t k = 4; k < a.values.size(); ++k) EXPECT_NEAR(b.values[k], a.values[k], kTolerance) << id;
          continue;
        }
        for (size_t k = 0; k < a.values.size(); ++k) {
          // x of the wall's ends, x of a filling's place.
          const bool isX = type == kWall ? (k == 0 || k == 2) : k == 3;
          const double want = a.values[k] + (isMoved && isX ? shift : 0.0);
          EXPECT_NEAR(b.values[k], want, kTolerance) << "type " << type << " " << id << " value " << k;
        }
      }
    }
  }

  // The real file opened, the first wall with fillings edited in the
  // project, saved into the file read again (again.ifc).
  void SaveWithOneWallEdited(const std::vector<std::pair<size_t, double>>& changes, Project* first,
                             WallWithFillings* wall) {
    std::filesystem::copy_file(kRevit, dir + "model.ifc");
    ASSERT_EQ(Planora("-o " + dir + "a.pnf open " + dir + "model.ifc"), 1) << Slurp(dir + "err.txt");
    *first = Read(dir + "a.pnf");
    *wall = FirstWallWithFillings(*first);
    ASSERT_NE(wall->wall, nullptr);
    Edit(dir + "a.pnf", dir + "edited.pnf", kWall, wall->wall->index, changes);
    ASSERT_EQ(Planora("-p " + dir + "edited.pnf -o " + dir + "b.pnf " + kIntoReadFile + " save " + dir + "again.ifc"),
              1)
        << Slurp(dir + "err.txt");
  }

  std::string dir;
};

bool IsWallKeyword(const std::string& k) { return k == "IFCWALL" || k == "IFCWALLSTANDARDCASE"; }

// The GlobalIds of the openings voiding walls, with the GlobalIds of what
// fills each (empty for a hole).
std::map<std::string, std::string> WallOpenings(const std::map<int, Record>& records) {
  std::map<int, std::string> fillingOf;
  for (const auto& [n, r] : records)
    if (r.keyword == "IFCRELFILLSELEMENT" && r.refs.size() >= 2) {
      const auto filling = records.find(r.refs.back());
      if (filling != records.end()) fillingOf[r.refs[r.refs.size() - 2]] = filling->second.GlobalId();
    }
  std::map<std::string, std::string> out;
  for (const auto& [n, r] : records) {
    if (r.keyword != "IFCRELVOIDSELEMENT" || r.refs.size() < 2) continue;
    const auto wall = records.find(r.refs[r.refs.size() - 2]), opening = records.find(r.refs.back());
    if (wall == records.end() || opening == records.end() || !IsWallKeyword(wall->second.keyword)) continue;
    out[opening->second.GlobalId()] = fillingOf[r.refs.back()];
  }
  return out;
}

// Every opening of the source whose filling became a host door or window is
// written with its GlobalId, filled by that door or window.
void ExpectOpeningsKept(const std::map<int, Record>& source, const std::map<int, Record>& written,
                        const Project& first) {
  const auto fillings = [&] {
    std::set<std::string> ids;
    for (const int32_t type : {kDoor, kWindow})
      for (const auto& [id, e] : first.ByGlobalId(type)) ids.insert(id);
    return ids;
  }();
  const auto before = WallOpenings(source), after = WallOpenings(written);
  size_t kept = 0;
  for (const auto& [opening, filling] : before) {
    if (!fillings.count(filling)) continue;
    const auto at = after.find(opening);
    ASSERT_NE(at, after.end()) << "the opening " << opening << " of " << filling;
    EXPECT_EQ(at->second, filling) << opening;
    ++kept;
  }
  EXPECT_EQ(kept, fillings.size());
}

// The wall of that GlobalId keeps its record and shape with a new
// placement.
void ExpectOnlyANewPlacement(const std::map<int, Record>& source, const std::map<int, Record>& written,
                             const std::string& globalId) {
  bool found = false;
  for (const auto& [n, r] : source) {
    if (!IsWallKeyword(r.keyword) || r.GlobalId() != globalId) continue;
    found = true;
    const auto at = written.find(n);
    ASSERT_NE(at, written.end()) << globalId;
    const Record& now = at->second;
    // GlobalId, owner history, name ... placement, representation, tag.
    ASSERT_EQ(now.refs.size(), r.refs.size());
    EXPECT_EQ(now.refs.front(), r.refs.front()) << "the owner history";
    EXPECT_NE(now.refs[1], r.refs[1]) << "a new placement";
    EXPECT_EQ(now.refs[2], r.refs[2]) << "the same shape";
  }
  EXPECT_TRUE(found) << globalId;
}

// Per instance number, the names of the sets of extended properties that
// live "Planora"/"ExtendedProperties" relationships give it.
std::map<int, std::vector<std::string>> ExtendedSetsOf(const std::map<int, Record>& records) {
  std::map<int, std::vector<std::string>> out;
  for (const auto& [n, r] : records) {
    if (r.keyword != "IFCRELDEFINESBYPROPERTIES" || r.text.find(",'Planora','ExtendedProperties',") == std::string::npos ||
        r.refs.size() < 3)
      continue;
    const auto set = records.find(r.refs.back());
    std::string name;
    if (set != records.end() && set->second.keyword == "IFCPROPERTYSET") {
      const size_t at = set->second.text.find(",'", set->second.text.find('#'));
      if (at != std::string::npos) name = set->second.text.substr(at + 2, set->second.text.find('\'', at + 2) - at - 2);
    }
    for (size_t k = 1; k + 1 < r.refs.size(); ++k) out[r.refs[k]].push_back(name);
  }
  return out;
}

// Every wall, door and window of the project is written with exactly one
// set of its own fields, named by its kind.
void ExpectOneExtendedSetEach(const std::map<int, Record>& written, const Project& project) {
  const auto sets = ExtendedSetsOf(written);
  std::map<std::string, int> numbers;
  for (const auto& [n, r] : written)
    if (IsWallKeyword(r.keyword) || r.keyword == "IFCDOOR" || r.keyword == "IFCWINDOW") numbers[r.GlobalId()] = n;
  for (const auto& [type, kind] : std::vector<std::pair<int32_t, std::string>>{
           {kWall, "WALL"}, {kDoor, "DOOR"}, {kWindow, "WINDOW"}}) {
    for (const auto& [id, e] : project.ByGlobalId(type)) {
      const auto number = numbers.find(id);
      if (number == numbers.end()) {
        ADD_FAILURE() << kind << " " << id << " is not written";
        continue;
      }
      const auto found = sets.find(number->second);
      const std::vector<std::string> names = found == sets.end() ? std::vector<std::string>{} : found->second;
      EXPECT_EQ(names, std::vector<std::string>{"Velmark PL70 " + kind}) << kind << " " << id;
    }
  }
}

// A footprint seen along its longest edge: the extent along that edge and
// across it, from the edge's first corner.
struct Extent {
  double along0 = 0, along1 = 0, across0 = 0, across1 = 0;
};
struct EdgeFrame {
  Vec3 origin{}, along{1, 0, 0};
  Extent Of(const std::vector<Vec3>& points, double scale = 1) const {
    Extent e;
    bool first = true;
    for (const Vec3& q : points) {
      const double dx = q[0] * scale - origin[0], dy = q[1] * scale - origin[1];
      const double a = dx * along[0] + dy * along[1], c = dy * along[0] - dx * along[1];
      e.along0 = first ? a : std::min(e.along0, a);
      e.along1 = first ? a : std::max(e.along1, a);
      e.across0 = first ? c : std::min(e.across0, c);
      e.across1 = first ? c : std::max(e.across1, c);
      first = false;
    }
    return e;
  }
};
EdgeFrame LongestEdge(const std::vector<Vec3>& points) {
  EdgeFrame f;
  double longest = -1;
  for (size_t k = 0; k < points.size(); ++k) {
    const Vec3& a = points[k];
    const Vec3& b = points[(k + 1) % points.size()];
    const double l = std::hypot(b[0] - a[0], b[1] - a[1]);
    if (l <= longest) continue;
    longest = l;
    f.origin = a;
    f.along = {(b[0] - a[0]) / l, (b[1] - a[1]) / l, 0};
  }
  return f;
}

// The plan rectangle a host wall's body stands on, in metres: the host
// spans it across its line to the left, from a face at minus the offset
// (the centre for references 1 and 3) over the thickness.
std::vector<Vec3> HostFootprint(const Element& wall) {
  const double bx = wall.F(208), by = wall.F(216), ex = wall.F(224), ey = wall.F(232), t = wall.F(112);
  const int32_t reference = wall.I(92);
  const double high = reference == 1 || reference == 3 ? t / 2 : -wall.F(128), low = high - t;
  const double l = std::hypot(ex - bx, ey - by), nx = -(ey - by) / l, ny = (ex - bx) / l;
  return {{bx + nx * low, by + ny * low, 0}, {ex + nx * low, ey + ny * low, 0},
          {ex + nx * high, ey + ny * high, 0}, {bx + nx * high, by + ny * high, 0}};
}

void ExpectSameExtent(const Extent& was, const Extent& now, bool endsKept, double tolerance, const std::string& what) {
  EXPECT_NEAR(now.across0, was.across0, tolerance) << what << ": a face across the wall";
  EXPECT_NEAR(now.across1, was.across1, tolerance) << what << ": a face across the wall";
  if (!endsKept) return;
  EXPECT_NEAR(now.along0, was.along0, tolerance) << what << ": an end";
  EXPECT_NEAR(now.along1, was.along1, tolerance) << what << ": an end";
}

// Every wall of the source with a swept body stands in the host on that
// body, and is written into the new file with a body where the source had
// it (in the source's units, within 0.00001 of them): its faces across the
// wall, its ends where the joins leave them, its bottom and its height.
void ExpectWallsOnTheirBodies(const std::map<int, Record>& source, const Project& host,
                              const std::map<int, Record>& written, bool endsKept, size_t walls) {
  const converttest::BodyReader was(source), now(written);
  const double units = converttest::UnitsPerMetre(source);
  const double scale = units / converttest::UnitsPerMetre(written);
  const auto hostWalls = host.ByGlobalId(kWall);
  size_t compared = 0;
  for (const auto& [n, r] : source) {
    if (!IsWallKeyword(r.keyword)) continue;
    const std::string id = r.GlobalId(), what = id + " " + r.Attribute(2);
    const auto body = was.Of(id);
    if (!body) continue;
    ++compared;
    const EdgeFrame frame = LongestEdge(body->footprint);
    const Extent sourceExtent = frame.Of(body->footprint);
    const auto inHost = hostWalls.find(id);
    if (inHost == hostWalls.end()) {
      ADD_FAILURE() << what << " is no host wall";
    } else {
      ExpectSameExtent(sourceExtent, frame.Of(HostFootprint(*inHost->second), units), endsKept, kTolerance * units,
                       what + " in the host");
    }
    const auto again = now.Of(id);
    if (!again) {
      ADD_FAILURE() << what << " is written without a swept body";
      continue;
    }
    ExpectSameExtent(sourceExtent, frame.Of(again->footprint, scale), endsKept, kTolerance, what + " written");
    EXPECT_NEAR(again->footprint.front()[2] * scale, body->footprint.front()[2], kTolerance) << what << ": its bottom";
    EXPECT_NEAR(again->depth * scale * again->sweep[2], body->depth * body->sweep[2], kTolerance) << what << ": its height";
  }
  EXPECT_EQ(compared, walls);
}

// A host wall's line on its story.
struct WallLine {
  int16_t story = 0;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
std::map<std::string, WallLine> HostWallLines(const Project& project) {
  std::map<std::string, WallLine> out;
  for (const auto& [id, e] : project.ByGlobalId(kWall))
    out[id] = {e->S(28), e->F(208), e->F(216), e->F(224), e->F(232)};
  return out;
}

// Whether the point lies on the line within the reach: near an end, or
// across from a point between them.
bool OnLine(const WallLine& l, double x, double y, double reach) {
  if (std::hypot(x - l.x0, y - l.y0) <= reach || std::hypot(x - l.x1, y - l.y1) <= reach) return true;
  const double dx = l.x1 - l.x0, dy = l.y1 - l.y0, length = std::hypot(dx, dy);
  if (length <= 0) return false;
  const double t = ((x - l.x0) * dx + (y - l.y0) * dy) / length;
  return t > 0 && t < length && std::fabs((y - l.y0) * dx - (x - l.x0) * dy) / length <= reach;
}

double Side(const WallLine& l, double x, double y) { return (l.x1 - l.x0) * (y - l.y0) - (l.y1 - l.y0) * (x - l.x0); }

// Two walls of a story join where an end of one lies on the other: the host
// joins ends within a millimetre.
bool Join(const WallLine& a, const WallLine& b, double reach) {
  return a.story == b.story && (OnLine(b, a.x0, a.y0, reach) || OnLine(b, a.x1, a.y1, reach) ||
                                OnLine(a, b.x0, b.y0, reach) || OnLine(a, b.x1, b.y1, reach));
}
// They meet where they join or cross.
bool Meet(const WallLine& a, const WallLine& b, double reach) {
  const bool cross = Side(a, b.x0, b.y0) * Side(a, b.x1, b.y1) < 0 && Side(b, a.x0, a.y0) * Side(b, a.x1, a.y1) < 0;
  return a.story == b.story && (cross || Join(a, b, reach));
}

using WallPair = std::pair<std::string, std::string>;
WallPair PairOf(const std::string& a, const std::string& b) { return a < b ? WallPair{a, b} : WallPair{b, a}; }

// The IfcRelConnectsPathElements of the file by the GlobalIds of the walls
// they relate, in any order.
std::map<WallPair, int> PathConnections(const std::map<int, Record>& records) {
  std::map<WallPair, int> out;
  for (const auto& [n, r] : records) {
    if (r.keyword != "IFCRELCONNECTSPATHELEMENTS" || r.refs.size() < 2) continue;
    const auto a = records.find(r.refs[r.refs.size() - 2]), b = records.find(r.refs.back());
    if (a == records.end() || b == records.end()) continue;
    ++out[PairOf(a->second.GlobalId(), b->second.GlobalId())];
  }
  return out;
}

// Each pair of walls that join in the host (of those the one wall of that
// GlobalId is in, when it is given) is written with one connection, and no
// such pair with two; the number of such pairs.
size_t ExpectAConnectionPerJoinedPair(const Project& host, const std::map<int, Record>& written,
                                    const std::string& what, const std::string& only = "") {
  const auto lines = HostWallLines(host);
  const auto connections = PathConnections(written);
  std::set<std::string> ifcWalls;
  for (const auto& [n, r] : written)
    if (IsWallKeyword(r.keyword)) ifcWalls.insert(r.GlobalId());
  size_t joined = 0;
  for (auto a = lines.begin(); a != lines.end(); ++a)
    for (auto b = std::next(a); b != lines.end(); ++b) {
      if (!ifcWalls.count(a->first) || !ifcWalls.count(b->first) || !Join(a->second, b->second, 1e-3)) continue;
      if (!only.empty() && a->first != only && b->first != only) continue;
      ++joined;
      const auto at = connections.find(PairOf(a->first, b->first));
      EXPECT_EQ(at == connections.end() ? 0 : at->second, 1) << what << ": " << a->first << " and " << b->first;
    }
  for (const auto& [pair, count] : connections)
    if (only.empty() || pair.first == only || pair.second == only) {
      EXPECT_EQ(count, 1) << what << ": " << pair.first << " and " << pair.second << " connected more than once";
    }
  return joined;
}

// Opened again, the walls of every connection the file holds meet, except
// the pairs the join rules leave (their lines parallel, for one) and those
// of walls that are no host walls.
struct ConnectedWalls {
  size_t pairs = 0, meet = 0;
};
ConnectedWalls MeetingOfConnections(const std::map<int, Record>& file, const Project& opened) {
  const auto lines = HostWallLines(opened);
  ConnectedWalls out;
  for (const auto& [pair, count] : PathConnections(file)) {
    ++out.pairs;
    const auto a = lines.find(pair.first), b = lines.find(pair.second);
    if (a != lines.end() && b != lines.end() && Meet(a->second, b->second, kTolerance)) ++out.meet;
  }
  return out;
}

struct Source {
  const char* file;
  int opened;  // planora's status: the real file's own errors make it 1
  size_t walls, fillings;
  bool endsKept;  // no joins move the ends of its walls
  size_t joinedPairs;  // walls that meet in the host
};

class WallsRoundTripOf : public WallsRoundTrip, public ::testing::WithParamInterface<Source> {};

TEST_P(WallsRoundTripOf, AsANewFile) {
  const Source& s = GetParam();
  if (!std::filesystem::exists(s.file)) GTEST_SKIP() << "absent: " << s.file;
  ASSERT_EQ(Planora("-o " + dir + "a.pnf open " + s.file), s.opened) << Slurp(dir + "err.txt");
  ASSERT_EQ(Planora("-p " + dir + "a.pnf -o " + dir + "b.pnf " + kNewFile + " save " + dir + "saved.ifc"), 0)
      << Slurp(dir + "err.txt");
  EXPECT_EQ(Errors(dir + "saved.ifc"), 0) << Slurp(dir + "p21.txt");
  ASSERT_EQ(Planora("-o " + dir + "c.pnf open " + dir + "saved.ifc"), 0) << Slurp(dir + "out.txt");
  const Project first = Read(dir + "a.pnf"), again = Read(dir + "c.pnf");
  EXPECT_EQ(first.ByGlobalId(kWall).size(), s.walls);
  EXPECT_EQ(first.ByGlobalId(kDoor).size() + first.ByGlobalId(kWindow).size(), s.fillings);
  ExpectSameElements(first, again);
  const auto written = RecordsOf(dir + "saved.ifc");
  EXPECT_EQ(Repeated(written), std::vector<std::string>{});
  ExpectOpeningsKept(RecordsOf(s.file), written, first);
  ExpectWallsOnTheirBodies(RecordsOf(s.file), first, written, s.endsKept, s.walls);
  EXPECT_EQ(ExpectAConnectionPerJoinedPair(first, written, "the new file"), s.joinedPairs);
  const ConnectedWalls connected = MeetingOfConnections(written, again);
  EXPECT_EQ(connected.meet, connected.pairs) << "opened again, the walls of each connection meet";
}

// Walls 4000 long, 300 thick and 2800 high whose axes lie elsewhere than
// in the middle of their bodies, in millimetres, each with its placement,
// its axis (or none), the middle of its body across the axis and its layer
// set's sense and offset (or none).
struct OffsetWall {
  const char* what;
  double x, y;
  const char* xAxis;
  bool axis;
  double middle;
  const char* sense;  // nullptr: no material
  double offset;
};
constexpr OffsetWall kOffsetWalls[] = {
    {"its axis along its lower face", 0, 0, "1.,0.,0.", true, 150, "POSITIVE", 0},
    {"its axis along its lower face, no material", 0, 2000, "1.,0.,0.", true, 150, nullptr, 0},
    {"its axis along its upper face, its layers the negative way", 0, 4000, "1.,0.,0.", true, -150, "NEGATIVE", 0},
    {"no axis, its layers from its lower face", 0, 6000, "1.,0.,0.", false, 150, "POSITIVE", 0},
    {"its axis in its middle", 0, 8000, "1.,0.,0.", true, 0, "POSITIVE", -150},
    {"turned a quarter, its axis along its lower face", 9000, 0, "0.,1.,0.", true, 150, "POSITIVE", 0},
    {"its axis beside it, no material", 0, 10000, "1.,0.,0.", true, -400, nullptr, 0},
};

std::string OffsetWallsFile() {
  std::ostringstream f;
  f << converttest::SmallBuildingHead("offsets.ifc")
    << "#26=IFCRELAGGREGATES('2fSnYI082yrKJRa7TPEiQY',#5,$,$,#21,(#25));\n"
       "#30=IFCMATERIAL('Brick');\n#31=IFCMATERIALLAYER(#30,300.,$);\n"
       "#32=IFCMATERIALLAYERSET((#31),'Brick 300');\n";
  int n = 100;
  std::vector<int> walls;
  for (size_t k = 0; k < std::size(kOffsetWalls); ++k) {
    const OffsetWall& w = kOffsetWalls[k];
    const int first = n;
    f << "#" << n++ << "=IFCCARTESIANPOINT((" << w.x << "," << w.y << ",0.));\n";
    f << "#" << n++ << "=IFCDIRECTION((" << w.xAxis << "));\n";
    f << "#" << n++ << "=IFCAXIS2PLACEMENT3D(#" << first << ",#12,#" << first + 1 << ");\n";
    f << "#" << n++ << "=IFCLOCALPLACEMENT(#24,#" << first + 2 << ");\n";
    f << "#" << n++ << "=IFCCARTESIANPOINT((0.,0.));\n";
    f << "#" << n++ << "=IFCCARTESIANPOINT((4000.,0.));\n";
    f << "#" << n++ << "=IFCPOLYLINE((#" << first + 4 << ",#" << first + 5 << "));\n";
    f << "#" << n++ << "=IFCSHAPEREPRESENTATION(#16,'Axis','Curve2D',(#" << first + 6 << "));\n";
    f << "#" << n++ << "=IFCCARTESIANPOINT((2000.," << w.middle << "));\n";
    f << "#" << n++ << "=IFCAXIS2PLACEMENT2D(#" << first + 8 << ",$);\n";
    f << "#" << n++ << "=IFCRECTANGLEPROFILEDEF(.AREA.,$,#" << first + 9 << ",4000.,300.);\n";
    f << "#" << n++ << "=IFCEXTRUDEDAREASOLID(#" << first + 10 << ",#14,#12,2800.);\n";
    f << "#" << n++ << "=IFCSHAPEREPRESENTATION(#16,'Body','SweptSolid',(#" << first + 11 << "));\n";
    f << "#" << n++ << "=IFCPRODUCTDEFINITIONSHAPE($,$,(";
    if (w.axis) f << "#" << first + 7 << ",";
    f << "#" << first + 12 << "));\n";
    const std::string id = "3wall" + std::string(16, 'A') + char('a' + k);
    f << "#" << n << "=IFCWALLSTANDARDCASE('" << id << "',#5,'" << w.what << "',$,$,#" << first + 3 << ",#"
      << first + 13 << ",$);\n";
    walls.push_back(n++);
    if (!w.sense) continue;
    f << "#" << n++ << "=IFCMATERIALLAYERSETUSAGE(#32,.AXIS2.,." << w.sense << ".," << w.offset << ");\n";
    const std::string relation = "3mat" + std::string(17, 'A') + char('a' + k);
    f << "#" << n << "=IFCRELASSOCIATESMATERIAL('" << relation << "',#5,$,$,(#" << walls.back() << "),#" << n - 1
      << ");\n";
    ++n;
  }
  f << "#" << n << "=IFCRELCONTAINEDINSPATIALSTRUCTURE('3contAAAAAAAAAAAAAAAAA',#5,$,$,(";
  for (size_t k = 0; k < walls.size(); ++k) f << (k ? ",#" : "#") << walls[k];
  f << "),#25);\nENDSEC;\nEND-ISO-10303-21;\n";
  return f.str();
}

// Whatever line of its body the file's axis runs along, and whichever
// face its layers count from, a wall stands in the host on its body, and a
// new file writes that body where the file had it.
TEST_F(WallsRoundTrip, WallsStandOnTheirBodiesWhereverTheirAxesRun) {
  std::ofstream(dir + "offsets.ifc") << OffsetWallsFile();
  ASSERT_EQ(Planora("-o " + dir + "a.pnf open " + dir + "offsets.ifc"), 0) << Slurp(dir + "out.txt");
  ASSERT_EQ(Planora("-p " + dir + "a.pnf -o " + dir + "b.pnf " + kNewFile + " save " + dir + "saved.ifc"), 0)
      << Slurp(dir + "err.txt");
  EXPECT_EQ(Errors(dir + "saved.ifc"), 0) << Slurp(dir + "p21.txt");
  const auto source = RecordsOf(dir + "offsets.ifc");
  ExpectWallsOnTheirBodies(source, Read(dir + "a.pnf"), RecordsOf(dir + "saved.ifc"), true, std::size(kOffsetWalls));
}

TEST_P(WallsRoundTripOf, IntoTheFileReadAgain) {
  const Source& s = GetParam();
  if (!std::filesystem::exists(s.file)) GTEST_SKIP() << "absent: " << s.file;
  std::filesystem::copy_file(s.file, dir + "model.ifc");
  ASSERT_EQ(Planora("-o " + dir + "a.pnf open " + dir + "model.ifc"), s.opened) << Slurp(dir + "err.txt");
  ASSERT_EQ(Planora("-p " + dir + "a.pnf -o " + dir + "b.pnf " + kIntoReadFile + " save " + dir + "again.ifc"),
            s.opened)
      << Slurp(dir + "err.txt");
  EXPECT_LE(Errors(dir + "again.ifc"), CopyErrors(dir + "model.ifc")) << Slurp(dir + "p21.txt");
  ASSERT_EQ(Planora("-o " + dir + "c.pnf open " + dir + "again.ifc"), s.opened) << Slurp(dir + "out.txt");
  ExpectSameElements(Read(dir + "a.pnf"), Read(dir + "c.pnf"));
  const auto source = RecordsOf(dir + "model.ifc"), written = RecordsOf(dir + "again.ifc");
  EXPECT_EQ(Repeated(written), std::vector<std::string>{});
  ExpectOpeningsKept(source, written, Read(dir + "a.pnf"));
  // Unchanged, every wall the host holds keeps its record as it was.
  size_t same = 0;
  for (const auto& [id, e] : Read(dir + "a.pnf").ByGlobalId(kWall))
    for (const auto& [n, r] : source)
      if (IsWallKeyword(r.keyword) && r.GlobalId() == id) {
        const auto at = written.find(n);
        ASSERT_NE(at, written.end()) << id;
        EXPECT_EQ(at->second.text, r.text);
        ++same;
      }
  EXPECT_EQ(same, s.walls);
  // Unchanged, the walls keep the connections the file gave them, as many
  // as it gave each pair.
  EXPECT_EQ(PathConnections(written), PathConnections(source));
  const ConnectedWalls was = MeetingOfConnections(source, Read(dir + "a.pnf")),
                       now = MeetingOfConnections(written, Read(dir + "c.pnf"));
  EXPECT_EQ(now.pairs, was.pairs);
  EXPECT_EQ(now.meet, was.meet);
}

// Saved into the file read again, and once more into that file read
// again, every wall, door and window carries one set of its own fields:
// the earlier export's set gives way to the new one, whether the element
// is kept, or written anew.
TEST_P(WallsRoundTripOf, EachElementKeepsOneSetOfItsFieldsOverReExports) {
  const Source& s = GetParam();
  if (!std::filesystem::exists(s.file)) GTEST_SKIP() << "absent: " << s.file;
  std::filesystem::copy_file(s.file, dir + "model.ifc");
  ASSERT_EQ(Planora("-o " + dir + "a.pnf open " + dir + "model.ifc"), s.opened) << Slurp(dir + "err.txt");
  const Project first = Read(dir + "a.pnf");
  const int sourceErrors = CopyErrors(dir + "model.ifc");
  Project opened = first;
  for (const std::string round : {"1", "2"}) {
    const std::string from = round == "1" ? "a" : "opened1";
    ASSERT_EQ(Planora("-p " + dir + from + ".pnf -o " + dir + "saved" + round + ".pnf " + kIntoReadFile + " save " +
                      dir + "again.ifc"),
              s.opened)
        << "save " << round << ": " << Slurp(dir + "err.txt");
    EXPECT_LE(Errors(dir + "again.ifc"), sourceErrors) << "save " << round << ": " << Slurp(dir + "p21.txt");
    ExpectOneExtendedSetEach(RecordsOf(dir + "again.ifc"), opened);
    ASSERT_EQ(Planora("-o " + dir + "opened" + round + ".pnf open " + dir + "again.ifc"), s.opened)
        << Slurp(dir + "out.txt");
    opened = Read(dir + "opened" + round + ".pnf");
  }
  ExpectSameElements(first, opened);
}

INSTANTIATE_TEST_SUITE_P(Files, WallsRoundTripOf,
                         ::testing::Values(Source{kSample, 0, 8, 2, true, 0}, Source{kRevit, 1, 56, 36, false, 63}),
                         [](const ::testing::TestParamInfo<Source>& param) {
                           return param.index == 0 ? std::string("Sample") : std::string("RealFile");
                         });

// What the import keeps of each wall to know it again on a later save (its
// axis, sizes, cuts and openings) comes from the wall's record and its
// openings' records: no wall's 3D body is derived and read for it, so the
// whole import asks the host for no 3D model at all.
TEST_F(WallsRoundTrip, TheImportReadsNoWallsBody) {
  ASSERT_EQ(Planora("--trace " + dir + "trace.txt -o " + dir + "a.pnf open " + std::string(kSample)), 0)
      << Slurp(dir + "err.txt");
  std::ifstream trace(dir + "trace.txt");
  int64_t calls = 0, bodyReads = 0;
  for (std::string line; std::getline(trace, line); ++calls)
    bodyReads += line.find(" Elem3DGetBodies(") != std::string::npos || line.find(" Model3DGet") != std::string::npos;
  EXPECT_GT(calls, 0);
  EXPECT_EQ(bodyReads, 0);
  EXPECT_EQ(Read(dir + "a.pnf").ByGlobalId(kWall).size(), 8u);
}

// Moved in the host, the wall keeps its record but its placement; the
// re-read file gives it and its fillings at their new places.
TEST_F(WallsRoundTrip, AMovedWallChangesOnlyItsPlacement) {
  if (!std::filesystem::exists(kRevit)) GTEST_SKIP() << "absent: " << kRevit;
  Project first;
  WallWithFillings w;
  SaveWithOneWallEdited({{208, 1.0}, {224, 1.0}}, &first, &w);
  ASSERT_NE(w.wall, nullptr);
  const auto written = RecordsOf(dir + "again.ifc");
  ExpectOnlyANewPlacement(RecordsOf(dir + "model.ifc"), written, w.wall->globalId);
  ExpectOneExtendedSetEach(written, first);
  ASSERT_EQ(Planora("-o " + dir + "c.pnf open " + dir + "again.ifc"), 1) << Slurp(dir + "out.txt");
  ExpectSameElements(first, Read(dir + "c.pnf"), w.wall->globalId, 1.0);
}

// Made higher in the host, the wall keeps its instance with a new placement
// and shape; its openings, doors and windows are taken up again with their
// GlobalIds, the old ones' places and shapes are gone, and nothing is
// written twice.
TEST_F(WallsRoundTrip, AChangedWallTakesUpItsOpenings) {
  if (!std::filesystem::exists(kRevit)) GTEST_SKIP() << "absent: " << kRevit;
  Project first;
  WallWithFillings w;
  SaveWithOneWallEdited({{96, 0.5}}, &first, &w);
  ASSERT_NE(w.wall, nullptr);
  ASSERT_GT(w.fillings, 0u);
  EXPECT_LE(Errors(dir + "again.ifc"), CopyErrors(dir + "model.ifc")) << Slurp(dir + "p21.txt");
  const auto source = RecordsOf(dir + "model.ifc"), written = RecordsOf(dir + "again.ifc");
  EXPECT_EQ(Repeated(written), std::vector<std::string>{});
  ExpectOpeningsKept(source, written, first);
  ExpectOneExtendedSetEach(written, first);
  for (const auto& [n, r] : source) {
    if (!IsWallKeyword(r.keyword) || r.GlobalId() != w.wall->globalId) continue;
    const Record& now = written.at(n);
    EXPECT_NE(now.refs[1], r.refs[1]) << "a new placement";
    EXPECT_NE(now.refs[2], r.refs[2]) << "a new shape";
    EXPECT_FALSE(written.count(r.refs[1])) << "the old placement is gone";
    EXPECT_FALSE(written.count(r.refs[2])) << "the old shape is gone";
  }
  // No placement lost the one it was placed relative to.
  for (const auto& [n, r] : source) {
    const auto at = written.find(n);
    if (r.keyword == "IFCLOCALPLACEMENT" && at != written.end() && r.text.rfind("IFCLOCALPLACEMENT(#", 0) == 0) {
      EXPECT_EQ(at->second.text.rfind("IFCLOCALPLACEMENT(#", 0), 0u) << at->second.text;
    }
  }
  // Its connections are written anew, one with each wall it meets.
  EXPECT_GT(ExpectAConnectionPerJoinedPair(first, written, "the changed wall", w.wall->globalId), 0u);
  ASSERT_EQ(Planora("-o " + dir + "c.pnf open " + dir + "again.ifc"), 1) << Slurp(dir + "out.txt");
  const Project again = Read(dir + "c.pnf");
  const auto walls = again.ByGlobalId(kWall);
  ASSERT_TRUE(walls.count(w.wall->globalId));
  EXPECT_NEAR(walls.at(w.wall->globalId)->F(96), w.wall->F(96) + 0.5, kTolerance);
  size_t fillings = 0;
  for (const Element& e : again.elements)
    if ((e.type == kDoor || e.type == kWindow) && FactsOf(again, e).wall == w.wall->globalId) ++fillings;
  EXPECT_EQ(fillings, w.fillings);
}

// Where a wall part's object stands: x, y, angle and elevation.
std::vector<double> ObjectPlace(const Element& e) { return {e.F(216), e.F(224), e.F(88), e.F(96)}; }

struct SavePath {
  const char* name;
  const char* answer;
  bool intoReadFile;
};

class WallPartRoundTrip : public WallsRoundTrip, public ::testing::WithParamInterface<SavePath> {};

// The wall part is saved as its IfcWall with its GlobalId and its body:
// opened again it is the same wall part at the same place, of the same
// volume. Into the file read again, unchanged, its record stays as it was.
TEST_P(WallPartRoundTrip, KeepsItsIfcWall) {
  const SavePath& path = GetParam();
  if (!std::filesystem::exists(kRevit)) GTEST_SKIP() << "absent: " << kRevit;
  std::filesystem::copy_file(kRevit, dir + "model.ifc");
  ASSERT_EQ(Planora("-o " + dir + "a.pnf open " + dir + "model.ifc"), 1) << Slurp(dir + "err.txt");
  ASSERT_EQ(Planora("-p " + dir + "a.pnf -o " + dir + "b.pnf " + path.answer + " save " + dir + "saved.ifc"),
            path.intoReadFile ? 1 : 0)
      << Slurp(dir + "err.txt");
  if (path.intoReadFile) {
    EXPECT_LE(Errors(dir + "saved.ifc"), CopyErrors(dir + "model.ifc")) << Slurp(dir + "p21.txt");
  } else {
    EXPECT_EQ(Errors(dir + "saved.ifc"), 0) << Slurp(dir + "p21.txt");
  }
  const auto source = RecordsOf(dir + "model.ifc"), written = RecordsOf(dir + "saved.ifc");
  EXPECT_EQ(Repeated(written), std::vector<std::string>{});
  std::vector<std::string> keywords;
  for (const auto& [n, r] : written)
    if (r.GlobalId() == kWallPartId) {
      keywords.push_back(r.keyword);
      if (path.intoReadFile) {
        EXPECT_EQ(r.text, source.at(n).text) << "#" << n;
      }
    }
  EXPECT_EQ(keywords, std::vector<std::string>{"IFCWALL"});

  ASSERT_EQ(Planora("-o " + dir + "c.pnf -r " + dir + "report.txt open " + dir + "saved.ifc"),
            path.intoReadFile ? 1 : 0)
      << Slurp(dir + "err.txt");
  const Project first = Read(dir + "a.pnf"), again = Read(dir + "c.pnf");
  const auto before = first.ByGlobalId(kObject), after = again.ByGlobalId(kObject);
  ASSERT_TRUE(before.count(kWallPartId));
  ASSERT_TRUE(after.count(kWallPartId)) << "the wall part is lost";
  const std::vector<double> was = ObjectPlace(*before.at(kWallPartId)), now = ObjectPlace(*after.at(kWallPartId));
  for (size_t k = 0; k < was.size(); ++k) EXPECT_NEAR(now[k], was[k], kTolerance) << "value " << k;
  EXPECT_NE(Slurp(dir + "report.txt").find(kWallPartVolume), std::string::npos) << Slurp(dir + "report.txt");
}

INSTANTIATE_TEST_SUITE_P(SavePaths, WallPartRoundTrip,
                         ::testing::Values(SavePath{"AsANewFile", kNewFile, false},
                                           SavePath{"IntoTheFileReadAgain", kIntoReadFile, true}),
                         [](const ::testing::TestParamInfo<SavePath>& param) { return std::string(param.param.name); });

// Moved in the host, the wall part keeps its record and shape with a new
// placement; opened again it stands where the host moved it.
TEST_F(WallsRoundTrip, AMovedWallPartChangesOnlyItsPlacement) {
  if (!std::filesystem::exists(kRevit)) GTEST_SKIP() << "absent: " << kRevit;
  std::filesystem::copy_file(kRevit, dir + "model.ifc");
  ASSERT_EQ(Planora("-o " + dir + "a.pnf open " + dir + "model.ifc"), 1) << Slurp(dir + "err.txt");
  const Project first = Read(dir + "a.pnf");
  const auto objects = first.ByGlobalId(kObject);
  ASSERT_TRUE(objects.count(kWallPartId));
  const Element& part = *objects.at(kWallPartId);
  Edit(dir + "a.pnf", dir + "edited.pnf", kObject, part.index, {{216, 1.0}});
  ASSERT_EQ(Planora("-p " + dir + "edited.pnf -o " + dir + "b.pnf " + kIntoReadFile + " save " + dir + "again.ifc"), 1)
      << Slurp(dir + "err.txt");
  ExpectOnlyANewPlacement(RecordsOf(dir + "model.ifc"), RecordsOf(dir + "again.ifc"), kWallPartId);
  ASSERT_EQ(Planora("-o " + dir + "c.pnf open " + dir + "again.ifc"), 1) << Slurp(dir + "err.txt");
  const Project reread = Read(dir + "c.pnf");
  const auto again = reread.ByGlobalId(kObject);
  ASSERT_TRUE(again.count(kWallPartId));
  std::vector<double> want = ObjectPlace(part);
  want[0] += 1.0;
  const std::vector<double> now = ObjectPlace(*again.at(kWallPartId));
  for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(now[k], want[k], kTolerance) << "value " << k;
}

}  // namespace
