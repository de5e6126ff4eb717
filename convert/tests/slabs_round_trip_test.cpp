// Slabs, roofs and zones through planora and back: a file opened, saved
// (as a new file, or into the file read again) and opened anew gives every
// slab, roof and zone of the first opening with its GlobalId, story and
// outline, slabs with their level and thickness; p21tool reads what the
// save writes and no GlobalId is written twice. Saved into the file read
// again an unchanged slab keeps its placement and shape, a moved one gets a
// new placement only, and saving three times leaves as many property sets,
// properties, element quantities and voiding relations as saving once.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
using converttest::Record;
using converttest::RecordsOf;
using converttest::Repeated;
using converttest::ToBase64;
using pltest::Slurp;

constexpr const char* kSample = PL_SOURCE_DIR "/samples/two_storey_building.ifc";
constexpr const char* kRevit = PL_SHARED_DIR "/ifc/2x2/revit2011-testfile.ifc";
constexpr const char* kNewFile = "--answer 'dialog 32595 set 5=on click 1'";
constexpr const char* kIntoReadFile = "--answer 'dialog 32610 set 5=on click 1'";
constexpr double kTolerance = 1e-5;

enum : int32_t { kSlab = 8, kRoof = 9, kZone = 17 };

// A slab, roof or zone as the project file holds it: its record and the
// corners of its polygon (the memo's coordinates after the zero point).
struct Element {
  int32_t index = 0;
  std::string globalId;
  std::vector<uint8_t> bytes;
  std::vector<std::pair<double, double>> corners;
  int16_t Story() const { return Field<int16_t>(bytes, 28); }
  double F(size_t at) const { return Field<double>(bytes, at); }
};

using Elements = std::map<int32_t, std::map<std::string, Element>>;

Elements Read(const std::string& pnf) {
  Elements out;
  const Json project = Json::parse(Slurp(pnf), nullptr, false);
  if (!project.is_object()) return out;
  for (const Json& e : project["elements"]) {
    const int32_t type = e["type"].get<int32_t>();
    if (e.value("deleted", false) || (type != kSlab && type != kRoof && type != kZone) || !e.contains("userData"))
      continue;
    Element element{e["index"].get<int32_t>(), "", FromBase64(e["record"].get<std::string>()), {}};
    const auto data = FromBase64(e["userData"]["data"].get<std::string>());
    if (data.size() >= 34) element.globalId.assign(reinterpret_cast<const char*>(data.data()) + 12, 22);
    if (e.contains("memo"))
      for (const Json& slot : e["memo"]["slots"]) {
        if (slot["slot"] != 0) continue;
        const auto coords = FromBase64(slot["data"].get<std::string>());
        for (size_t at = 16; at + 16 <= coords.size(); at += 16)
          element.corners.emplace_back(Field<double>(coords, at), Field<double>(coords, at + 8));
      }
    out[type][element.globalId] = element;
  }
  return out;
}

// How many of the corners, each moved by dx, the other corners hold (each
// taken once), within the tolerance.
size_t MatchedCorners(const std::vector<std::pair<double, double>>& corners, double dx,
                      const std::vector<std::pair<double, double>>& other) {
  std::vector<bool> taken(other.size(), false);
  size_t matched = 0;
  for (const auto& [x, y] : corners)
    for (size_t k = 0; k < other.size(); ++k)
      if (!taken[k] && std::fabs(other[k].first - x - dx) <= kTolerance && std::fabs(other[k].second - y) <= kTolerance) {
        taken[k] = true;
        ++matched;
        break;
      }
  return matched;
}

// Every slab, roof and zone of the first project is in the second with its
// GlobalId, story and corners (moved by dx for the element `moved`), slabs
// and roofs with their level and thickness.
void ExpectSameElements(const Elements& first, const Elements& again, const std::vector<int32_t>& types,
                        const std::string& moved = "", double dx = 0) {
  for (const int32_t type : types) {
    const auto& before = first.count(type) ? first.at(type) : std::map<std::string, Element>{};
    const auto& after = again.count(type) ? again.at(type) : std::map<std::string, Element>{};
    EXPECT_EQ(after.size(), before.size()) << "type " << type;
    for (const auto& [id, e] : before) {
      const auto at = after.find(id);
      if (at == after.end()) {
        ADD_FAILURE() << "type " << type << " " << id << " is lost";
        continue;
      }
      const Element& now = at->second;
      EXPECT_EQ(now.Story(), e.Story()) << id;
      EXPECT_EQ(now.corners.size(), e.corners.size()) << id;
      EXPECT_EQ(MatchedCorners(e.corners, id == moved ? dx : 0, now.corners), e.corners.size()) << id;
      // A slab's level and thickness; a roof's level and thickness.
      const std::vector<size_t> offsets = type == kSlab ? std::vector<size_t>{88, 96}
                                          : type == kRoof ? std::vector<size_t>{96, 104}
                                                          : std::vector<size_t>{};
      for (const size_t o : offsets) EXPECT_NEAR(now.F(o), e.F(o), kTolerance) << id << " at " << o;
    }
  }
}

size_t CountOf(const std::map<int, Record>& records, const std::string& keyword) {
  return size_t(std::count_if(records.begin(), records.end(), [&](const auto& r) { return r.second.keyword == keyword; }));
}

// The IfcSlab records of a file by GlobalId, with their PredefinedType.
std::map<std::string, std::pair<int, std::string>> Slabs(const std::map<int, Record>& records) {
  std::map<std::string, std::pair<int, std::string>> out;
  for (const auto& [n, r] : records)
    if (r.keyword == "IFCSLAB") {
      const size_t dot = r.text.rfind(",.");
      out[r.GlobalId()] = {n, dot == std::string::npos ? "" : r.text.substr(dot + 2, r.text.size() - dot - 5)};
    }
  return out;
}

// The GlobalIds of the opening elements that void a slab.
std::vector<std::string> SlabOpenings(const std::map<int, Record>& records) {
  std::vector<std::string> out;
  for (const auto& [n, r] : records) {
    if (r.keyword != "IFCRELVOIDSELEMENT" || r.refs.size() < 3) continue;
    const auto slab = records.find(r.refs[1]), opening = records.find(r.refs[2]);
    if (slab != records.end() && opening != records.end() && slab->second.keyword == "IFCSLAB")
      out.push_back(opening->second.GlobalId());
  }
  std::sort(out.begin(), out.end());
  return out;
}

class SlabsRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { dir = pltest::TestFolder("slabs_trip_", true); }

  int Planora(const std::string& args) { return converttest::RunQuietPlanora(dir, args); }
  int Errors(const std::string& file) { return converttest::P21ReadErrors(dir, file); }
  int CopyErrors(const std::string& file) { return converttest::P21CopyErrors(dir, file); }
  // The project with every corner of the element's polygon moved by dx.
  void MoveCorners(const std::string& from, const std::string& to, int32_t type, int32_t index, double dx) {
    Json project = Json::parse(Slurp(from));
    for (Json& e : project["elements"]) {
      if (e["type"] != type || e["index"] != index) continue;
      for (Json& slot : e["memo"]["slots"]) {
        if (slot["slot"] != 0) continue;
        std::vector<uint8_t> b = FromBase64(slot["data"].get<std::string>());
        for (size_t at = 16; at + 16 <= b.size(); at += 16) {
          const double x = Field<double>(b, at) + dx;
          std::memcpy(b.data() + at, &x, sizeof x);
        }
        slot["data"] = ToBase64(b);
      }
    }
    std::ofstream(to) << project.dump();
  }

  std::string dir;
};

struct Source {
  const char* file;
  int opened;  // planora's status: the real file's own errors make it 1
  size_t floors, roofs, spaces, slabOpenings;
};

class SlabsRoundTripOf : public SlabsRoundTrip, public ::testing::WithParamInterface<Source> {};

TEST_P(SlabsRoundTripOf, AsANewFile) {
  const Source& s = GetParam();
  if (!std::filesystem::exists(s.file)) GTEST_SKIP() << "absent: " << s.file;
  ASSERT_EQ(Planora("-o " + dir + "a.pnf open " + s.file), s.opened) << Slurp(dir + "err.txt");
  ASSERT_EQ(Planora("-p " + dir + "a.pnf -o " + dir + "b.pnf " + kNewFile + " save " + dir + "saved.ifc"), 0)
      << Slurp(dir + "err.txt");
  EXPECT_EQ(Errors(dir + "saved.ifc"), 0) << Slurp(dir + "p21.txt");
  const auto written = RecordsOf(dir + "saved.ifc");
  EXPECT_EQ(Repeated(written), std::vector<std::string>{});
  const auto sourceRecords = RecordsOf(s.file);
  const auto source = Slabs(sourceRecords), slabs = Slabs(written);
  size_t floors = 0, roofs = 0;
  for (const auto& [id, slab] : slabs) {
    floors += slab.second == "FLOOR" ? 1u : 0u;
    roofs += slab.second == "ROOF" ? 1u : 0u;
    EXPECT_TRUE(source.count(id)) << id << " keeps its GlobalId";
    if (source.count(id)) {
      EXPECT_EQ(written.at(slab.first).Attribute(2), sourceRecords.at(source.at(id).first).Attribute(2))
          << id << " keeps its Name";
    }
  }
  EXPECT_EQ(floors, s.floors);
  EXPECT_EQ(roofs, s.roofs);
  EXPECT_EQ(CountOf(written, "IFCSPACE"), s.spaces);
  // The openings of the slabs keep their GlobalIds, into this new file and
  // into the next one its project saves.
  const std::vector<std::string> openings = SlabOpenings(sourceRecords);
  EXPECT_EQ(SlabOpenings(written), openings);
  EXPECT_EQ(openings.size(), s.slabOpenings);
  ASSERT_EQ(Planora("-o " + dir + "c.pnf open " + dir + "saved.ifc"), 0) << Slurp(dir + "out.txt");
  ExpectSameElements(Read(dir + "a.pnf"), Read(dir + "c.pnf"), {kSlab, kRoof, kZone});
  ASSERT_EQ(Planora("-p " + dir + "c.pnf " + kNewFile + " save " + dir + "again.ifc"), 0) << Slurp(dir + "err.txt");
  EXPECT_EQ(SlabOpenings(RecordsOf(dir + "again.ifc")), openings);
}

// Saved three times into the file read again, the file holds what one save
// leaves of property sets, element quantities and voids, and every slab the
// host holds keeps the placement and shape it was read with.
TEST_P(SlabsRoundTripOf, IntoTheFileReadAgainThreeTimes) {
  const Source& s = GetParam();
  if (!std::filesystem::exists(s.file)) GTEST_SKIP() << "absent: " << s.file;
  std::filesystem::copy_file(s.file, dir + "model.ifc");
  ASSERT_EQ(Planora("-o " + dir + "p0.pnf open " + dir + "model.ifc"), s.opened) << Slurp(dir + "err.txt");
  const Elements first = Read(dir + "p0.pnf");
  const int sourceErrors = CopyErrors(dir + "model.ifc");
  const auto source = RecordsOf(dir + "model.ifc");
  std::map<std::string, size_t> once;
  for (const std::string round : {"1", "2", "3"}) {
    const std::string from = "p" + std::to_string(std::stoi(round) - 1) + ".pnf";
    ASSERT_EQ(Planora("-p " + dir + from + " -o " + dir + "s" + round + ".pnf " + kIntoReadFile + " save " + dir +
                      "again.ifc"),
              s.opened)
        << "save " << round << ": " << Slurp(dir + "err.txt");
    EXPECT_LE(Errors(dir + "again.ifc"), sourceErrors) << "save " << round << ": " << Slurp(dir + "p21.txt");
    const auto written = RecordsOf(dir + "again.ifc");
    EXPECT_EQ(Repeated(written), std::vector<std::string>{}) << "save " << round;
    // The layer and colour of every element too: one colour each, not the
    // components of every earlier one.
    for (const char* keyword : {"IFCPROPERTYSET", "IFCELEMENTQUANTITY", "IFCRELVOIDSELEMENT", "IFCCOMPLEXPROPERTY",
                                "IFCPROPERTYSINGLEVALUE"}) {
      if (round == "1") once[keyword] = CountOf(written, keyword);
      else EXPECT_EQ(CountOf(written, keyword), once[keyword]) << keyword << " after save " << round;
    }
    // An unchanged floor slab or roof keeps its placement and shape.
    for (const auto& [id, slab] : Slabs(source)) {
      const int32_t type = slab.second == "FLOOR" ? kSlab : slab.second == "ROOF" ? kRoof : 0;
      if (type == 0 || !first.count(type) || !first.at(type).count(id)) continue;
      const auto at = written.find(slab.first);
      ASSERT_NE(at, written.end()) << id;
      EXPECT_EQ(at->second.refs, source.at(slab.first).refs) << id << " after save " << round;
    }
    ASSERT_EQ(Planora("-o " + dir + "p" + round + ".pnf open " + dir + "again.ifc"), s.opened)
        << Slurp(dir + "out.txt");
  }
  ExpectSameElements(first, Read(dir + "p3.pnf"), {kSlab, kRoof, kZone});
}

INSTANTIATE_TEST_SUITE_P(Files, SlabsRoundTripOf,
                         ::testing::Values(Source{kSample, 0, 2, 1, 2, 0}, Source{kRevit, 1, 20, 1, 19, 2}),
                         [](const ::testing::TestParamInfo<Source>& param) {
                           return param.index == 0 ? std::string("Sample") : std::string("RealFile");
                         });

// The sample's roof made a new file and opened again twice keeps its
// thickness to the last digit.
TEST_F(SlabsRoundTrip, TheSampleRoofKeepsItsThicknessOverTwoRoundTrips) {
  std::string from = kSample;
  std::vector<double> thickness;
  for (const std::string round : {"0", "1", "2"}) {
    ASSERT_EQ(Planora("-o " + dir + "p" + round + ".pnf open " + from), 0) << Slurp(dir + "err.txt");
    const Elements elements = Read(dir + "p" + round + ".pnf");
    ASSERT_EQ(elements.count(kRoof) ? elements.at(kRoof).size() : 0u, 1u) << "round " << round;
    thickness.push_back(elements.at(kRoof).begin()->second.F(104));
    from = dir + "saved" + round + ".ifc";
    ASSERT_EQ(Planora("-p " + dir + "p" + round + ".pnf " + kNewFile + " save " + from), 0) << Slurp(dir + "err.txt");
  }
  EXPECT_EQ(thickness[0], 0.2) << "the sample's roof is 200 mm";
  EXPECT_EQ(thickness[1], thickness[0]);
  EXPECT_EQ(thickness[2], thickness[0]);
}

// Moved 1 m in the host, a floor slab keeps its shape with a new placement;
// opened again it lies 1 m further.
TEST_F(SlabsRoundTrip, AMovedSlabGetsANewPlacementOnly) {
  if (!std::filesystem::exists(kRevit)) GTEST_SKIP() << "absent: " << kRevit;
  std::filesystem::copy_file(kRevit, dir + "model.ifc");
  ASSERT_EQ(Planora("-o " + dir + "a.pnf open " + dir + "model.ifc"), 1) << Slurp(dir + "err.txt");
  const Elements first = Read(dir + "a.pnf");
  ASSERT_TRUE(first.count(kSlab));
  const Element& slab = first.at(kSlab).begin()->second;
  MoveCorners(dir + "a.pnf", dir + "moved.pnf", kSlab, slab.index, 1.0);
  ASSERT_EQ(Planora("-p " + dir + "moved.pnf -o " + dir + "b.pnf " + kIntoReadFile + " save " + dir + "again.ifc"), 1)
      << Slurp(dir + "err.txt");
  const auto source = RecordsOf(dir + "model.ifc"), written = RecordsOf(dir + "again.ifc");
  const int number = Slabs(source).at(slab.globalId).first;
  const Record& was = source.at(number);
  const Record& now = written.at(number);
  ASSERT_EQ(now.refs.size(), was.refs.size());
  EXPECT_NE(now.refs[1], was.refs[1]) << "a new placement";
  EXPECT_EQ(now.refs[2], was.refs[2]) << "the same shape";
  ASSERT_EQ(Planora("-o " + dir + "c.pnf open " + dir + "again.ifc"), 1) << Slurp(dir + "err.txt");
  ExpectSameElements(first, Read(dir + "c.pnf"), {kSlab, kRoof, kZone}, slab.globalId, 1.0);
}

// A roof whose stored GlobalId is held in the file by an instance of
// another entity, here the sample's IfcStair: saved into the file read
// again, and that file saved into again, the roof slab is the GlobalId's
// one live holder and the stair is marked deleted once.
TEST_F(SlabsRoundTrip, ARoofLinkedToAnInstanceOfAnotherEntityReplacesIt) {
  const std::string roof = "2JmN7Kta4kAxBu6vgDjICH", stair = "2qdzJIrir9Hf4v74VR8THd";
  const std::string model = dir + "model.ifc";
  std::filesystem::copy_file(kSample, model);
  std::filesystem::permissions(model, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  ASSERT_EQ(Planora("-o " + dir + "p0.pnf open " + model), 0) << Slurp(dir + "err.txt");
  Json project = Json::parse(Slurp(dir + "p0.pnf"));
  size_t edited = 0;
  for (Json& e : project["elements"]) {
    if (!e.contains("userData")) continue;
    std::vector<uint8_t> data = FromBase64(e["userData"]["data"].get<std::string>());
    if (data.size() < 34 || std::string(reinterpret_cast<const char*>(data.data() + 12), 22) != roof) continue;
    const int32_t number = 259;
    std::memcpy(data.data() + 12, stair.data(), 22);
    std::memcpy(data.data() + 8, &number, 4);
    e["userData"]["data"] = ToBase64(data);
    ++edited;
  }
  ASSERT_EQ(edited, 1u);
  std::ofstream(dir + "p1.pnf") << project.dump();
  for (int save = 1; save <= 2; ++save) {
    SCOPED_TRACE("save " + std::to_string(save));
    const std::string from = dir + "p" + std::to_string(save) + ".pnf",
                      to = dir + "p" + std::to_string(save + 1) + ".pnf";
    // Each save reads what the one before wrote.
    ASSERT_EQ(Planora("-p " + from + " -o " + to + " " + kIntoReadFile + " save " + model), 0)
        << Slurp(dir + "err.txt");
    EXPECT_EQ(Errors(model), 0);
    const auto written = RecordsOf(model);
    std::vector<std::string> live;
    size_t deleted = 0;
    for (const auto& [n, r] : written) {
      if (r.GlobalId() != stair) continue;
      const bool marked = !r.refs.empty() && written.count(r.refs[0]) &&
                          written.at(r.refs[0]).text.find(".DELETED.") != std::string::npos;
      if (marked)
        ++deleted;
      else
        live.push_back(r.keyword);
    }
    EXPECT_EQ(live, std::vector<std::string>{"IFCSLAB"});
    EXPECT_EQ(deleted, 1u);
  }
}

// A slab or roof with openings moved 1 m and kept in the file read again
// takes its opening elements along, each on a new placement; the project that save leaves still knows them at
// its holes, so a new file made of it gives them their GlobalIds again.
TEST_F(SlabsRoundTrip, AMovedSlabsOpeningsKeepTheirGlobalIdsInALaterNewFile) {
  if (!std::filesystem::exists(kRevit)) GTEST_SKIP() << "absent: " << kRevit;
  std::filesystem::copy_file(kRevit, dir + "model.ifc");
  ASSERT_EQ(Planora("-o " + dir + "a.pnf open " + dir + "model.ifc"), 1) << Slurp(dir + "err.txt");
  const auto source = RecordsOf(dir + "model.ifc");
  const std::vector<std::string> openings = SlabOpenings(source);
  ASSERT_FALSE(openings.empty());
  // The slab the first opening voids.
  std::string voided;
  for (const auto& [n, r] : source)
    if (r.keyword == "IFCRELVOIDSELEMENT" && r.refs.size() >= 3 && source.at(r.refs[1]).keyword == "IFCSLAB")
      voided = source.at(r.refs[1]).GlobalId();
  const Elements first = Read(dir + "a.pnf");
  const int32_t type = Slabs(source).at(voided).second == "ROOF" ? kRoof : kSlab;
  ASSERT_TRUE(first.count(type) && first.at(type).count(voided)) << voided;
  MoveCorners(dir + "a.pnf", dir + "moved.pnf", type, first.at(type).at(voided).index, 1.0);
  ASSERT_EQ(Planora("-p " + dir + "moved.pnf -o " + dir + "b.pnf " + kIntoReadFile + " save " + dir + "again.ifc"), 1)
      << Slurp(dir + "err.txt");
  const auto written = RecordsOf(dir + "again.ifc");
  EXPECT_EQ(SlabOpenings(written), openings) << "moved with the slab";
  // Each opening of the moved element, kept, has a placement of its own.
  size_t moved = 0;
  for (const auto& [n, r] : source) {
    if (r.keyword != "IFCRELVOIDSELEMENT" || r.refs.size() < 3 || source.at(r.refs[1]).GlobalId() != voided) continue;
    const Record& was = source.at(r.refs[2]);
    ASSERT_TRUE(written.count(r.refs[2]));
    const Record& now = written.at(r.refs[2]);
    ASSERT_EQ(now.GlobalId(), was.GlobalId());
    ASSERT_GE(now.refs.size(), 2u);
    EXPECT_NE(now.refs[1], was.refs[1]) << was.GlobalId() << ": a new placement";
    ++moved;
  }
  EXPECT_GT(moved, 0u);
  ASSERT_EQ(Planora("-p " + dir + "b.pnf " + kNewFile + " save " + dir + "new.ifc"), 0) << Slurp(dir + "err.txt");
  EXPECT_EQ(SlabOpenings(RecordsOf(dir + "new.ifc")), openings);
}

}  // namespace
