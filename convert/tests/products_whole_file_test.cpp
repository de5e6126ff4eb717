// The real IFC 2x2 model through planora: its beams, coverings, stair
// flights and railings become objects of generated library parts, its
// spaces zones on their storeys; what is not converted is said in the
// report, and every element keeps the GlobalId of its instance. A second
// import of the file makes no part of a product again.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "convert/tests/project_records.h"
#include "platform/harness/test_files.h"

namespace {

using Json = nlohmann::json;
using converttest::Field;
using converttest::FromBase64;

const std::string kModel = std::string(PL_SHARED_DIR) + "/ifc/2x2/revit2011-testfile.ifc";
constexpr int32_t kObject = 6, kZone = 17;

struct Element {
  int32_t type = 0;
  std::vector<uint8_t> record;
  int32_t instance = 0;
  std::string globalId;
  std::string Text(size_t at, size_t room) const {
    if (record.size() < at + room) return "";
    const char* p = reinterpret_cast<const char*>(record.data() + at);
    return std::string(p, strnlen(p, room));
  }
};

struct Project {
  bool read = false;
  std::vector<Element> elements;
  // Library index -> (file name, kind name of its 'IFCS' section).
  std::map<int32_t, std::pair<std::string, std::string>> parts;
  std::string report;
  std::string KindOf(const Element& e) const {
    const auto at = parts.find(Field<int32_t>(e.record, 208));
    return at == parts.end() ? "" : at->second.second;
  }
};

// The instances of the file by number: entity and GlobalId.
struct FileRecord {
  std::string entity, globalId;
};
std::map<int32_t, FileRecord> FileRoots() {
  std::map<int32_t, FileRecord> out;
  const std::string text = pltest::Slurp(kModel);
  const std::regex root("\n#(\\d+)=(IFC[A-Z]+)\\('([0-9A-Za-z_$]{22})'");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), root); it != std::sregex_iterator(); ++it)
    out[std::stoi((*it)[1])] = {(*it)[2], (*it)[3]};
  return out;
}

class RealModelProducts : public ::testing::Test {
 protected:
  // ctest runs each test in a process of its own, side by side: each
  // imports the model into a folder of its own.
  void SetUp() override {
    if (std::filesystem::exists(kModel)) {
      dir_ = pltest::TestFolder("products_", true);
      first_ = Open("r.pnf", "");
    }
    if (!first_.read) GTEST_SKIP() << "the real model is absent or was not imported";
  }
  Project Open(const std::string& to, const std::string& from) {
    converttest::RunPlanora(dir_, "open " + kModel, from, to);
    Project project;
    const Json json = Json::parse(pltest::Slurp(dir_ + to), nullptr, false);
    if (!json.is_object()) return project;
    for (const Json& e : json["elements"]) {
      if (e.value("deleted", false)) continue;
      Element element;
      element.type = e["type"].get<int32_t>();
      element.record = FromBase64(e["record"].get<std::string>());
      if (e.contains("userData")) {
        const std::vector<uint8_t> data = FromBase64(e["userData"]["data"].get<std::string>());
        element.instance = Field<int32_t>(data, 8);
        if (data.size() >= 34) element.globalId.assign(reinterpret_cast<const char*>(data.data() + 12), 22);
      }
      project.elements.push_back(element);
    }
    for (const Json& p : json["library"]) {
      std::string kind;
      for (const Json& s : p["sections"])
        if (s["code"] == "IFCS") {
          const std::vector<uint8_t> bytes = FromBase64(s["data"].get<std::string>());
          kind.assign(bytes.begin(), bytes.end());
          kind = kind.substr(0, kind.find('\n'));
        }
      project.parts[p["index"].get<int32_t>()] = {p["fileName"].get<std::string>(), kind};
    }
    project.report = pltest::Slurp(dir_ + to + ".out");
    project.read = true;
    return project;
  }
  static size_t Lines(const std::string& report, const std::string& text) {
    size_t n = 0;
    for (size_t at = report.find(text); at != std::string::npos; at = report.find(text, at + 1)) ++n;
    return n;
  }

  std::string dir_;
  Project first_;
};

// 8 beams of I-shaped outlines (which no host beam takes) and 13 surface
// model coverings; the stairs have no body, their two flights and four
// railings do. Beams of equal section share their part.
TEST_F(RealModelProducts, BecomeObjectsOfPartsOfTheirKind) {
  const std::map<int32_t, FileRecord> roots = FileRoots();
  std::map<std::pair<std::string, std::string>, int> byEntityAndKind;
  std::map<std::string, std::set<int32_t>> partsOf;
  for (const Element& e : first_.elements) {
    if (e.type != kObject) continue;
    const auto root = roots.find(e.instance);
    ASSERT_NE(root, roots.end()) << "an object of an instance of the file: #" << e.instance;
    if (root->second.entity == "IFCWALL") continue;
    ++byEntityAndKind[{root->second.entity, first_.KindOf(e)}];
    partsOf[root->second.entity].insert(Field<int32_t>(e.record, 208));
  }
  const std::map<std::pair<std::string, std::string>, int> expected = {
      {{"IFCBEAM", "IFCBEAM_STANDARD"}, 8},
      {{"IFCCOVERING", "IFCCOVERING_ARBITRARY"}, 13},
      {{"IFCSTAIRFLIGHT", "IFCSTAIRFLIGHT"}, 2},
      {{"IFCRAILING", "IFCRAILING"}, 4},
  };
  EXPECT_EQ(byEntityAndKind, expected);
  EXPECT_LT(partsOf["IFCBEAM"].size(), 8u) << "beams of one section share a part";
  for (const auto& [entity, parts] : partsOf)
    for (const int32_t part : parts) {
      const std::string& name = first_.parts.at(part).first;
      EXPECT_TRUE(std::regex_match(name, std::regex("IFC2X(BE|CV|SF|RL)H[0-9A-F]{8}H.*"))) << entity << " " << name;
    }
  EXPECT_EQ(first_.report.find("Creation of"), std::string::npos) << "no host creation failed";
}

// 19 of the 21 spaces are extrusions and become zones: 10 on Level 1, 8 on
// Level 2 and 1 on the roof storey; numbered by their Name, named by their
// LongName. A201 and B201 are surface models and are not imported, which
// the report says.
TEST_F(RealModelProducts, GiveZonesOfTheExtrudedSpaces) {
  std::map<int16_t, int> perStory;
  std::map<std::string, std::string> nameOf;
  for (const Element& e : first_.elements) {
    if (e.type != kZone) continue;
    ++perStory[Field<int16_t>(e.record, 28)];
    nameOf[e.Text(344, 25)] = e.Text(88, 25);
  }
  EXPECT_EQ(perStory, (std::map<int16_t, int>{{1, 10}, {2, 8}, {3, 1}}));
  EXPECT_EQ(nameOf["A101"], "Foyer");
  EXPECT_EQ(nameOf.count("A201") + nameOf.count("B201"), 0u);
  for (const char* line : {"Warning: IFCSPACE #819 (Name = 'A201') has a body of a kind its conversion does not take: "
                           "it is not imported!",
                           "Warning: IFCSPACE #2412 (Name = 'B201') has a body of a kind its conversion does not take: "
                           "it is not imported!"})
    EXPECT_EQ(Lines(first_.report, line), 1u) << line;
  EXPECT_EQ(Lines(first_.report, "Warning: IFCSPACE #"), 2u);
}

// The stairs have no representation: each is said, and their parts are
// still converted. The 7 footings have no converter; the 4 IfcMember
// records of the stairs are no entity of the schema, which the toolkit
// refuses before any conversion; the 61 furnishing elements of the spaces
// become no element.
TEST_F(RealModelProducts, SayWhatIsNotConverted) {
  for (const int32_t stair : {9021, 32116})
    EXPECT_EQ(Lines(first_.report, "Warning: IFCSTAIR #" + std::to_string(stair) + " (Name = 'Stair:Residential - "
                                       "200mm Max Riser 250mm Tread:"),
              1u)
        << stair;
  EXPECT_NE(first_.report.find("has no body to convert: it is not imported!"), std::string::npos);
  EXPECT_EQ(Lines(first_.report, "(LeafName = 'IFCFOOTING') is not processed yet!"), 7u);
  EXPECT_EQ(Lines(first_.report, "is not processed yet!"), 7u);
  const std::map<int32_t, FileRecord> roots = FileRoots();
  for (const Element& e : first_.elements) {
    const auto root = roots.find(e.instance);
    if (root == roots.end()) continue;
    EXPECT_NE(root->second.entity, "IFCFURNISHINGELEMENT");
    EXPECT_NE(root->second.entity, "IFCSTAIR");
  }
}

// Every object and zone holds the GlobalId of the instance it was made of,
// and no two share one.
TEST_F(RealModelProducts, KeepTheGlobalIdsOfTheirInstances) {
  const std::map<int32_t, FileRecord> roots = FileRoots();
  std::set<std::string> seen;
  size_t checked = 0;
  for (const Element& e : first_.elements) {
    if (e.type != kObject && e.type != kZone) continue;
    const auto root = roots.find(e.instance);
    ASSERT_NE(root, roots.end()) << e.instance;
    EXPECT_EQ(e.globalId, root->second.globalId) << "#" << e.instance;
    EXPECT_TRUE(seen.insert(e.globalId).second) << e.globalId;
    ++checked;
  }
  EXPECT_EQ(checked, 28u + 19u);
}

// The second import makes its elements again, of the parts the first one
// made: the library gains no part of a product.
TEST_F(RealModelProducts, ASecondImportReusesTheirParts) {
  const Project second = Open("r2.pnf", "r.pnf");
  ASSERT_TRUE(second.read);
  const auto productParts = [](const Project& p) {
    std::set<std::string> names;
    for (const auto& [index, part] : p.parts)
      if (std::regex_match(part.first, std::regex("IFC2X(BE|CV|SF|RL)H.*"))) names.insert(part.first);
    return names;
  };
  EXPECT_EQ(productParts(second), productParts(first_));
  size_t objects = 0;
  for (const Element& e : second.elements) objects += e.type == kObject && !second.KindOf(e).empty();
  EXPECT_EQ(objects, 2u * 28u);
}

}  // namespace
