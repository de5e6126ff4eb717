// The real file's library-part objects through planora and back. Saved as
// a new file every object with a body is written once with its GlobalId, as
// the entity its part's kind gives it, and opened again gives the same
// objects. Saved into the file read again, an unchanged object keeps its
// placement and shape, a moved one gets a new placement and keeps its
// shape, a changed one gets both anew; each gets its properties again.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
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
using pltest::Slurp;

constexpr const char* kRevit = PL_SHARED_DIR "/ifc/2x2/revit2011-testfile.ifc";
constexpr const char* kNewFile = "--answer 'dialog 32595 set 5=on click 1'";
constexpr const char* kIntoReadFile = "--answer 'dialog 32610 set 5=on click 1'";
constexpr int32_t kObject = 6;
constexpr size_t kOriginX = 216, kSizeA = 104;

// A railing (written by the typed element export) and a ceiling (written
// as its part's root type).
constexpr const char* kRailing = "0wkEuT1wr1kOyafLY4v_PL";
constexpr const char* kCeiling = "3bXiCStxP6Fgxdej$yc5T8";
// The two stair flights have a boundary drawn in lines beside their body
// of extruded steps and stringers: they are parts of that body.
const std::set<std::string> kFlights = {"1oKjKg9PD3fP1iIwXLh3lK", "3KMJUyUe9DfQ2FOCd5ZoiN"};

struct Object {
  int32_t index = 0;
  std::vector<uint8_t> bytes;
};

class ObjectsRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kRevit)) GTEST_SKIP() << "absent: " << kRevit;
    dir = pltest::TestFolder("objects_trip_", true);
    std::filesystem::copy_file(kRevit, dir + "model.ifc");
    // The real file's own errors make planora answer 1.
    ASSERT_EQ(Planora("-o " + dir + "a.pnf open " + dir + "model.ifc"), 1) << Slurp(dir + "err.txt");
    first = Objects(dir + "a.pnf");
    source = RecordsOf(dir + "model.ifc");
  }
  int Planora(const std::string& args) { return converttest::RunQuietPlanora(dir, args); }
  int Errors(const std::string& file) { return converttest::P21ReadErrors(dir, file); }
  // The project's objects by the GlobalId their user data holds.
  static std::map<std::string, Object> Objects(const std::string& pnf) {
    std::map<std::string, Object> out;
    const Json project = Json::parse(Slurp(pnf), nullptr, false);
    if (!project.is_object()) return out;
    for (const Json& e : project["elements"]) {
      if (e.value("deleted", false) || e["type"] != kObject || !e.contains("userData")) continue;
      const auto data = FromBase64(e["userData"]["data"].get<std::string>());
      if (data.size() < 34) continue;
      out[std::string(reinterpret_cast<const char*>(data.data()) + 12, 22)] =
          Object{e["index"].get<int32_t>(), FromBase64(e["record"].get<std::string>())};
    }
    return out;
  }
  // The project with the doubles at those offsets of one object changed by
  // the factors and amounts.
  void Edit(const std::string& to, const std::string& globalId, size_t at, double by, bool times) {
    Json project = Json::parse(Slurp(dir + "a.pnf"));
    for (Json& e : project["elements"]) {
      if (e["type"] != kObject || e["index"] != first.at(globalId).index) continue;
      std::vector<uint8_t> b = FromBase64(e["record"].get<std::string>());
      const double v = times ? Field<double>(b, at) * by : Field<double>(b, at) + by;
      std::memcpy(b.data() + at, &v, sizeof v);
      e["record"] = converttest::ToBase64(b);
    }
    std::ofstream(dir + to) << project.dump();
  }
  // The record of the GlobalId; null when there is none or several.
  static const Record* Only(const std::map<int, Record>& records, const std::string& globalId, int* number = nullptr) {
    const Record* found = nullptr;
    for (const auto& [n, r] : records) {
      if (r.GlobalId() != globalId) continue;
      if (found) return nullptr;
      found = &r;
      if (number) *number = n;
    }
    return found;
  }
  // The property relationships that name the instance.
  static size_t PropertiesOf(const std::map<int, Record>& records, int number) {
    size_t n = 0;
    for (const auto& [k, r] : records)
      if (r.keyword == "IFCRELDEFINESBYPROPERTIES")
        for (size_t i = 1; i + 1 < r.refs.size(); ++i) n += r.refs[i] == number;
    return n;
  }

  std::string dir;
  std::map<std::string, Object> first;
  std::map<int, Record> source;
};

// Beams go to their own exporter; coverings, railings and the wall part
// are written as the entities they were read from, and opened again stand
// where they stood.
TEST_F(ObjectsRoundTrip, AsANewFileEveryObjectWithABodyComesOutOnce) {
  ASSERT_EQ(first.size(), 28u);
  ASSERT_EQ(Planora("-p " + dir + "a.pnf -o " + dir + "b.pnf " + kNewFile + " save " + dir + "saved.ifc"), 0)
      << Slurp(dir + "err.txt");
  EXPECT_EQ(Errors(dir + "saved.ifc"), 0) << Slurp(dir + "p21.txt");
  const auto written = RecordsOf(dir + "saved.ifc");
  EXPECT_EQ(converttest::Repeated(written), std::vector<std::string>{});
  std::map<std::string, int> entities;
  for (const auto& [id, o] : first) {
    const Record* was = Only(source, id);
    ASSERT_NE(was, nullptr) << id;
    const Record* now = Only(written, id);
    ASSERT_NE(now, nullptr) << id << " is not written once";
    if (kFlights.count(id)) {
      // Its body, the steps' solids as one faceted body.
      ASSERT_GE(now->refs.size(), 3u) << now->text;
      const Record& shape = written.at(now->refs[2]);
      ASSERT_FALSE(shape.refs.empty()) << shape.text;
      EXPECT_NE(written.at(shape.refs[0]).text.find("'Body','Brep'"), std::string::npos)
          << written.at(shape.refs[0]).text;
    }
    ++entities[was->keyword + " as " + (was->keyword == "IFCBEAM" ? "a beam" : now->keyword)];
    if (was->keyword == "IFCRAILING") {
      // Name, ObjectType, Tag and PredefinedType as they were read.
      for (const size_t kept : {size_t(2), size_t(4), size_t(7), size_t(8)})
        EXPECT_EQ(now->Attribute(kept), was->Attribute(kept)) << id << " attribute " << kept << ": " << now->text;
    }
    if (was->keyword == "IFCCOVERING") {
      // The root type's attributes come from the part's parameters.
      EXPECT_NE(now->text.find(",.CEILING.)"), std::string::npos) << now->text;
      EXPECT_EQ(now->text.substr(now->text.find(",'") + 1, 40), was->text.substr(was->text.find(",'") + 1, 40));
    }
  }
  EXPECT_EQ(entities, (std::map<std::string, int>{{"IFCBEAM as a beam", 8},
                                                  {"IFCCOVERING as IFCCOVERING", 13},
                                                  {"IFCRAILING as IFCRAILING", 4},
                                                  {"IFCSTAIRFLIGHT as IFCSTAIRFLIGHT", 2},
                                                  {"IFCWALL as IFCWALL", 1}}));
  ASSERT_EQ(Planora("-o " + dir + "c.pnf open " + dir + "saved.ifc"), 0) << Slurp(dir + "err.txt");
  const auto again = Objects(dir + "c.pnf");
  for (const auto& [id, o] : first) {
    const auto at = again.find(id);
    if (at == again.end()) {
      ADD_FAILURE() << id << " is lost";
      continue;
    }
    // Where it stands, how it is turned and sized, on which story.
    EXPECT_EQ(Field<int16_t>(at->second.bytes, 28), Field<int16_t>(o.bytes, 28)) << id;
    for (const size_t field : {kOriginX, kOriginX + 8, size_t(96), size_t(88), kSizeA, kSizeA + 8})
      EXPECT_NEAR(Field<double>(at->second.bytes, field), Field<double>(o.bytes, field), 1e-5) << id << " " << field;
  }
  EXPECT_EQ(again.size(), first.size());
}

// Unchanged, every object keeps the placement and shape the file gives
// it, and still gets its properties: each is named by more property
// relationships than in the source.
TEST_F(ObjectsRoundTrip, IntoTheFileReadAgainAnUnchangedObjectKeepsItsShapeAndGetsItsProperties) {
  ASSERT_EQ(Planora("-p " + dir + "a.pnf -o " + dir + "b.pnf " + kIntoReadFile + " save " + dir + "again.ifc"), 1)
      << Slurp(dir + "err.txt");
  const auto written = RecordsOf(dir + "again.ifc");
  EXPECT_EQ(converttest::Repeated(written), std::vector<std::string>{});
  for (const auto& [id, o] : first) {
    int number = 0;
    const Record* was = Only(source, id, &number);
    ASSERT_NE(was, nullptr) << id;
    const auto now = written.find(number);
    ASSERT_NE(now, written.end()) << id;
    ASSERT_GE(was->refs.size(), 3u);
    ASSERT_EQ(now->second.refs.size(), was->refs.size()) << now->second.text;
    EXPECT_EQ(now->second.refs[1], was->refs[1]) << "the placement of " << id;
    EXPECT_EQ(now->second.refs[2], was->refs[2]) << "the shape of " << id;
    if (was->keyword == "IFCRAILING") {
      for (const size_t kept : {size_t(4), size_t(7), size_t(8)})
        EXPECT_EQ(now->second.Attribute(kept), was->Attribute(kept)) << id << " attribute " << kept;
    }
    EXPECT_GT(PropertiesOf(written, number), PropertiesOf(source, number)) << id;
  }
}

struct Change {
  const char* name;
  const char* globalId;
  size_t at;
  double by;
  bool times;
  bool newShape;
};

class ObjectChangeRoundTrip : public ObjectsRoundTrip, public ::testing::WithParamInterface<Change> {};

// Moved, the object keeps its shape under a new placement; made larger, it
// gets a new shape as well. Opened again, it stands where the host put it.
TEST_P(ObjectChangeRoundTrip, IntoTheFileReadAgainWritesWhatChanged) {
  const Change& c = GetParam();
  Edit("edited.pnf", c.globalId, c.at, c.by, c.times);
  ASSERT_EQ(Planora("-p " + dir + "edited.pnf -o " + dir + "b.pnf " + kIntoReadFile + " save " + dir + "again.ifc"), 1)
      << Slurp(dir + "err.txt");
  const auto written = RecordsOf(dir + "again.ifc");
  int number = 0;
  const Record* was = Only(source, c.globalId, &number);
  ASSERT_NE(was, nullptr);
  const auto now = written.find(number);
  ASSERT_NE(now, written.end());
  ASSERT_EQ(now->second.refs.size(), was->refs.size());
  EXPECT_EQ(now->second.refs[0], was->refs[0]) << "the owner history";
  EXPECT_NE(now->second.refs[1], was->refs[1]) << "a new placement";
  EXPECT_EQ(now->second.refs[2] != was->refs[2], c.newShape) << "the shape";
  EXPECT_GT(PropertiesOf(written, number), PropertiesOf(source, number));
  ASSERT_EQ(Planora("-o " + dir + "c.pnf open " + dir + "again.ifc"), 1) << Slurp(dir + "err.txt");
  const auto again = Objects(dir + "c.pnf");
  ASSERT_TRUE(again.count(c.globalId));
  const auto edited = Objects(dir + "edited.pnf");
  EXPECT_NEAR(Field<double>(again.at(c.globalId).bytes, kOriginX), Field<double>(edited.at(c.globalId).bytes, kOriginX),
              1e-5);
}

INSTANTIATE_TEST_SUITE_P(Changes, ObjectChangeRoundTrip,
                         ::testing::Values(Change{"RailingMoved", kRailing, kOriginX, 1.0, false, false},
                                           Change{"CeilingMoved", kCeiling, kOriginX, 1.0, false, false},
                                           Change{"RailingLarger", kRailing, kSizeA, 2.0, true, true},
                                           Change{"CeilingLarger", kCeiling, kSizeA, 2.0, true, true}),
                         [](const ::testing::TestParamInfo<Change>& param) { return std::string(param.param.name); });

// The sample's chimney (written as a proxy) and handrail (a typed element),
// given an ObjectType and a Tag, saved as a new file keep the Name,
// ObjectType and Tag they were read with, not their parts' names, the
// handrail its HANDRAIL, and so does the file made of that file again.
TEST(SampleObjects, AsANewFileKeepTheirNamesTypesAndTags) {
  const std::string dir = pltest::TestFolder("sample_objects_", true);
  const auto planora = [&](const std::string& args) { return converttest::RunQuietPlanora(dir, args); };
  std::string text = Slurp(PL_SOURCE_DIR "/samples/two_storey_building.ifc");
  for (const auto& [was, now] : std::vector<std::pair<std::string, std::string>>{
           {"'Handrail',$,$,#295,#325,$,.HANDRAIL.", "'Handrail',$,'Rail 900',#295,#325,'R-7',.HANDRAIL."},
           {"'Chimney',$,$,#330,#360,$,.ELEMENT.", "'Chimney',$,'Flue',#330,#360,'C-1',.ELEMENT."}}) {
    const size_t at = text.find(was);
    ASSERT_NE(at, std::string::npos) << was;
    text.replace(at, was.size(), now);
  }
  const std::string sample = dir + "sample.ifc";
  std::ofstream(sample, std::ios::binary) << text;
  const std::map<int, Record> source = RecordsOf(sample);
  std::string from = sample;
  for (const std::string round : {"1", "2"}) {
    ASSERT_EQ(planora("-o " + dir + "p" + round + ".pnf open " + from), 0) << Slurp(dir + "err.txt");
    const std::string saved = dir + "saved" + round + ".ifc";
    // The main run's answers: a new file, objects with their bodies, so that
    // the chimney comes back from the file.
    ASSERT_EQ(planora("-p " + dir + "p" + round + ".pnf -a " + PL_SOURCE_DIR "/samples/save_answers.txt save " + saved),
              0)
        << Slurp(dir + "err.txt");
    const std::map<int, Record> written = RecordsOf(saved);
    size_t compared = 0;
    for (const auto& [n, was] : source) {
      if (was.keyword != "IFCBUILDINGELEMENTPROXY" && was.keyword != "IFCRAILING") continue;
      const Record* now = nullptr;
      for (const auto& [k, r] : written)
        if (r.GlobalId() == was.GlobalId()) now = &r;
      ASSERT_NE(now, nullptr) << was.text;
      EXPECT_EQ(now->keyword, was.keyword);
      // Name, ObjectType, Tag, and the railing's PredefinedType.
      for (const size_t kept : {size_t(2), size_t(4), size_t(7), size_t(8)})
        EXPECT_EQ(now->Attribute(kept), was.Attribute(kept)) << "round " << round << ": " << now->text;
      ++compared;
    }
    EXPECT_EQ(compared, 2u) << "the chimney and the handrail";
    from = saved;
  }
}

}  // namespace
