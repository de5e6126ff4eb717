// The real IFC 2x2 model through planora and its property sets: the
// import keeps the standard sets of the walls, doors and windows it makes,
// each naming its host element, in the project's property data or on the
// nodes of its tree, a second import adds its own, the standard sets of
// every kind go through a new file, that file's project saved again and
// saves into the file read again, the configured Update rows change the
// doors and windows, on open and from the menu over the re-read file, and
// a save writes the Save rows' sets of every door and window.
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
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "convert/tests/ifc_records.h"
#include "convert/tests/project_records.h"
#include "convert/tests/project_tree_sets.h"
#include "platform/harness/test_files.h"

namespace {

using Json = nlohmann::json;
using converttest::Field;
using converttest::FromBase64;

const std::string kShared = PL_SHARED_DIR;
const std::string kModel = kShared + "/ifc/2x2/revit2011-testfile.ifc";
// Torvex's module data block in the project file.
const char kTorvexBlock[] = "4B762F64:751E6F7E";

constexpr int32_t kWall = 1, kWindow = 4, kDoor = 5, kObject = 6, kSlab = 8, kZone = 17;

struct Element {
  int32_t type = 0;
  std::vector<uint8_t> bytes;
  int32_t instance = 0;  // the IFC instance it was made of, by its user data
  int32_t UniqueId() const { return Field<int32_t>(bytes, 12); }
  double F(size_t at) const { return Field<double>(bytes, at); }
};

// One set of the property data as its opening line and its properties give
// it, or of a node of the project's tree.
struct DataSet {
  std::string name, globalId;
  int32_t type = 0, uniqueId = 0;
  std::map<std::string, std::string> values;  // Name -> type=value
};

// The standard sets the import registers for the elements it makes.
const std::set<std::string> kStandardSets = {"Pset_WallCommon", "Pset_DoorCommon",  "Pset_WindowCommon",
                                             "Pset_SlabCommon", "Pset_BeamCommon", "Pset_SpaceCommon"};

struct Project {
  bool read = false;
  std::string file;
  std::vector<Element> elements;
  std::string data;  // the text of record 'XMLD', from its first document on
  // The sets the property data still holds.
  std::vector<DataSet> StoredSets() const;
  // The standard sets of the project's elements: those the property data
  // still holds, and those on the elements' nodes of the tree, which takes
  // them over from the property data when the project is synchronised
  // before it is saved.
  std::vector<DataSet> Sets() const;
  std::set<std::pair<int32_t, int32_t>> Live() const {
    std::set<std::pair<int32_t, int32_t>> out;
    for (const Element& e : elements) out.insert({e.type, e.UniqueId()});
    return out;
  }
};

std::string Attribute(const std::string& line, const std::string& key) {
  const std::regex pattern("\\b" + key + "=\"([^\"]*)\"");
  std::smatch m;
  return std::regex_search(line, m, pattern) ? m[1].str() : std::string();
}

std::string FromHex(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(char(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

std::vector<DataSet> Project::StoredSets() const {
  std::vector<DataSet> sets;
  size_t at = 0;
  for (size_t next; (next = data.find('\n', at)) != std::string::npos; at = next + 1) {
    const std::string line = data.substr(at, next - at);
    if (line.find("<IfcPropertySet ") != std::string::npos) {
      sets.push_back({Attribute(line, "Name"), FromHex(Attribute(line, "IfcGloballyUniqueId")),
                      std::atoi(Attribute(line, "PL_TYPE").c_str()), std::atoi(Attribute(line, "PL_UID").c_str()), {}});
    } else if (line.find("<IfcSimpleProperty ") != std::string::npos && !sets.empty()) {
      static const std::regex value("\\b(Ifc[A-Za-z]+)=\"([^\"]*)\"");
      std::string typed;
      for (std::sregex_iterator m(line.begin(), line.end(), value), end; m != end; ++m)
        if ((*m)[1] != "IfcInstNum") typed = (*m)[1].str() + "=" + (*m)[2].str();
      sets.back().values[Attribute(line, "Name")] = typed;
    }
  }
  return sets;
}

std::vector<DataSet> Project::Sets() const {
  std::vector<DataSet> sets = StoredSets();
  // A set is the stored one of its element's unique id as long as the text
  // keeps it (a beam's node names its element as a beam, its stored set as
  // an object).
  std::set<std::pair<int32_t, std::string>> stored;
  for (const DataSet& set : sets) stored.insert({set.uniqueId, set.name});
  for (const converttest::NodeSet& node : converttest::TreeSetsOf(file, kTorvexBlock))
    if (kStandardSets.count(node.name) && !stored.count({node.uniqueId, node.name}))
      sets.push_back({node.name, node.globalId, node.type, node.uniqueId, node.values});
  return sets;
}

// The GlobalIds of the file's property sets of that Name, by the instance
// number of the object IfcRelDefinesByProperties relates each to.
std::map<int32_t, std::string> FileSetsByObject(const std::string& setName) {
  std::ifstream file(kModel);
  std::map<int32_t, std::string> setIds;  // set instance -> GlobalId
  std::vector<std::pair<int32_t, std::string>> relations;  // set instance, objects
  const std::regex set("^#(\\d+)=IFCPROPERTYSET\\('([^']*)',#\\d+,'" + setName + "'");
  const std::regex rel("IFCRELDEFINESBYPROPERTIES\\(.*,\\(([#0-9,]*)\\),#(\\d+)\\);");
  std::smatch m;
  for (std::string line; std::getline(file, line);) {
    if (line.find("IFCPROPERTYSET(") != std::string::npos && std::regex_search(line, m, set))
      setIds[std::stoi(m[1])] = m[2];
    else if (line.find("IFCRELDEFINESBYPROPERTIES(") != std::string::npos && std::regex_search(line, m, rel))
      relations.push_back({std::stoi(m[2]), m[1]});
  }
  std::map<int32_t, std::string> out;
  for (const auto& [setInstance, objects] : relations) {
    const auto found = setIds.find(setInstance);
    if (found == setIds.end()) continue;
    for (size_t h = objects.find('#'); h != std::string::npos; h = objects.find('#', h + 1))
      out[std::atoi(objects.c_str() + h + 1)] = found->second;
  }
  return out;
}

class RealModelPsets : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kModel)) GTEST_SKIP() << "the real model is absent";
    dir_ = pltest::TestFolder("psets_", true);
  }
  // planora over the project `from` (none: a new one), written to `to`.
  Project Run(const std::string& command, const std::string& from, const std::string& to) {
    converttest::RunPlanora(dir_, command, from, to);
    Project project;
    project.file = dir_ + to;
    const Json json = Json::parse(pltest::Slurp(dir_ + to), nullptr, false);
    if (!json.is_object()) return project;
    for (const Json& e : json["elements"]) {
      if (e.value("deleted", false)) continue;
      Element element{e["type"].get<int32_t>(), FromBase64(e["record"].get<std::string>()), 0};
      if (e.contains("userData"))
        element.instance = Field<int32_t>(FromBase64(e["userData"]["data"].get<std::string>()), 8);
      project.elements.push_back(element);
    }
    if (json["addonData"].contains(kTorvexBlock)) {
      const std::vector<uint8_t> block = FromBase64(json["addonData"][kTorvexBlock]["data"].get<std::string>());
      const std::string bytes(block.begin(), block.end());
      const size_t start = bytes.find("<?xml");
      if (start != std::string::npos) project.data = bytes.substr(start, bytes.rfind("</Ifc_Pset_And_Groups>\n") + 23 - start);
    }
    project.read = true;
    return project;
  }
  Project Open(const std::string& to, const std::string& from = "") { return Run("open " + kModel, from, to); }
  void WriteConfig(const std::string& text) {
    std::filesystem::create_directories(dir_ + "data/XML_IFC_WP");
    std::ofstream(dir_ + "data/XML_IFC_WP/config_ifc2x2.xml") << text;
  }
  std::string Output(const std::string& to) { return pltest::Slurp(dir_ + to + ".out") + pltest::Slurp(dir_ + to + ".err"); }

  std::string dir_;
};

size_t Documents(const std::string& data) {
  size_t n = 0;
  for (size_t at = data.find("<Ifc_Pset_And_Groups>"); at != std::string::npos; at = data.find("<Ifc_Pset_And_Groups>", at + 1))
    ++n;
  return n;
}

// The walls, doors and windows made of the file each keep their standard
// set, as the file has it, tagged with their own host element. The file
// holds 57 Pset_WallCommon and 24 Pset_WindowCommon: the 57th belongs to
// the IfcWall #5399, a surface model that becomes a library-part object,
// and two windows lie in the roof, not in a wall, and are not imported.
// The synchronisation before the save hands the sets of the elements it
// keeps a node for over to the nodes, the beams' as well, whose node is
// that of the object each became, and the wall part's, whose node is a
// wall's: the property data keeps none.
TEST_F(RealModelPsets, AnImportKeepsTheStandardSetsOfItsWallsDoorsAndWindows) {
  const Project project = Open("r.pnf");
  ASSERT_TRUE(project.read);
  EXPECT_EQ(Documents(project.data), 1u);
  EXPECT_TRUE(project.StoredSets().empty());
  const std::vector<DataSet> sets = project.Sets();
  std::map<std::string, int> byName;
  std::map<std::pair<int32_t, std::string>, int> byTypeAndName;
  std::set<std::pair<int32_t, int32_t>> tagged;
  const auto live = project.Live();
  for (const DataSet& set : sets) {
    ++byName[set.name];
    ++byTypeAndName[{set.type, set.name}];
    EXPECT_TRUE(live.count({set.type, set.uniqueId})) << set.name << " names no host element: " << set.uniqueId;
    EXPECT_TRUE(tagged.insert({set.type, set.uniqueId}).second) << "two sets of one element";
  }
  EXPECT_EQ(byName, (std::map<std::string, int>{{"Pset_WallCommon", 57},
                                                 {"Pset_DoorCommon", 14},
                                                 {"Pset_WindowCommon", 22},
                                                 {"Pset_SlabCommon", 20},
                                                 {"Pset_BeamCommon", 8},
                                                 {"Pset_SpaceCommon", 19}}));
  // The beams become objects of generated parts, the spaces zones.
  EXPECT_EQ(byTypeAndName, (std::map<std::pair<int32_t, std::string>, int>{{{kWall, "Pset_WallCommon"}, 56},
                                                                           {{kObject, "Pset_WallCommon"}, 1},
                                                                           {{kDoor, "Pset_DoorCommon"}, 14},
                                                                           {{kWindow, "Pset_WindowCommon"}, 22},
                                                                           {{kSlab, "Pset_SlabCommon"}, 20},
                                                                           {{kObject, "Pset_BeamCommon"}, 8},
                                                                           {{kZone, "Pset_SpaceCommon"}, 19}}));
  // Each is the file's set of the object its element was made of.
  std::map<std::pair<int32_t, int32_t>, int32_t> instanceOf;
  for (const Element& e : project.elements) instanceOf[{e.type, e.UniqueId()}] = e.instance;
  for (const auto& [type, name] : {std::pair{kWall, "Pset_WallCommon"}, {kObject, "Pset_WallCommon"},
                                   {kDoor, "Pset_DoorCommon"}, {kWindow, "Pset_WindowCommon"},
                                   {kSlab, "Pset_SlabCommon"}, {kObject, "Pset_BeamCommon"},
                                   {kZone, "Pset_SpaceCommon"}}) {
    const std::map<int32_t, std::string> fileSets = FileSetsByObject(name);
    size_t withSet = 0;
    for (const Element& e : project.elements) withSet += e.type == type && fileSets.count(e.instance);
    EXPECT_EQ(withSet, size_t(byTypeAndName[{type, name}])) << "every element of a kind whose object has the set";
    for (const DataSet& set : sets) {
      if (set.name != name) continue;
      const auto object = fileSets.find(instanceOf[{set.type, set.uniqueId}]);
      ASSERT_NE(object, fileSets.end()) << name;
      EXPECT_EQ(set.globalId, object->second) << name << " of #" << object->first;
    }
  }
  // #6655, the door's set of the file, on its node with its values typed
  // as the file has them (a label as a node holds one, "IfcString"), the
  // boolean as a node holds one.
  const auto door = std::find_if(sets.begin(), sets.end(), [](const DataSet& s) { return s.globalId == "32x_lUjun04QkG2ZZUD7q2"; });
  ASSERT_NE(door, sets.end());
  EXPECT_EQ(door->values, (std::map<std::string, std::string>{{"Reference", "IfcString=M_Single-Flush:1250mm x 2010mm"},
                                                              {"IsExternal", "IfcBoolean=1"},
                                                              {"FireRating", "IfcString=Fire Rating"}}));
}

// A second import of the file into the project adds the sets of the
// elements it made, beside those the property data kept from the first;
// what the property data still holds after the synchronisation is one
// document.
TEST_F(RealModelPsets, ASecondImportAddsTheSetsOfItsOwnElements) {
  const Project first = Open("r.pnf");
  const Project second = Open("r2.pnf", "r.pnf");
  ASSERT_TRUE(first.read && second.read);
  EXPECT_EQ(Documents(second.data), 1u);
  using Key = std::tuple<int32_t, int32_t, std::string>;
  std::map<Key, DataSet> stored;
  for (const DataSet& set : second.StoredSets()) stored[{set.type, set.uniqueId, set.name}] = set;
  for (const DataSet& set : first.StoredSets()) {
    const auto kept = stored.find({set.type, set.uniqueId, set.name});
    ASSERT_NE(kept, stored.end()) << set.name << " of " << set.uniqueId;
    EXPECT_EQ(kept->second.globalId, set.globalId);
    EXPECT_EQ(kept->second.values, set.values);
  }
  const auto before = first.Live();
  const auto live = second.Live();
  std::map<std::string, int> added;
  for (const DataSet& set : second.Sets()) {
    if (before.count({set.type, set.uniqueId})) continue;
    ++added[set.name];
    EXPECT_TRUE(live.count({set.type, set.uniqueId})) << "a set of an element of the second import";
  }
  EXPECT_EQ(added, (std::map<std::string, int>{{"Pset_WallCommon", 57},
                                              {"Pset_DoorCommon", 14},
                                              {"Pset_WindowCommon", 22},
                                              {"Pset_SlabCommon", 20},
                                              {"Pset_BeamCommon", 8},
                                              {"Pset_SpaceCommon", 19}}));
}

// The named values of a file's property sets by the sets' GlobalIds, and
// the GlobalIds of the objects each is related to.
struct FileSet {
  std::string name;
  std::map<std::string, std::string> values;  // property Name -> its value as written, without blanks
  std::multiset<std::string> objects;
  int relations = 0;  // the IfcRelDefinesByProperties that relate it
};
std::map<std::string, FileSet> FileSetsOf(const std::string& file) {
  const std::map<int, converttest::Record> records = converttest::RecordsOf(file);
  std::map<std::string, FileSet> sets;
  std::map<int, std::string> idOf;
  const std::regex set("^IFCPROPERTYSET\\('([^']*)',[^,]*,'([^']*)'");
  const std::regex single("^IFCPROPERTYSINGLEVALUE\\('([^']*)',[^,]*,(.*),\\$\\);$");
  const std::regex rel("^IFCRELDEFINESBYPROPERTIES\\(.*,\\(([#0-9,]*)\\),#([0-9]+)\\);$");
  std::smatch m;
  for (const auto& [n, r] : records) {
    if (r.keyword != "IFCPROPERTYSET" || !std::regex_search(r.text, m, set)) continue;
    FileSet& s = sets[m[1]];
    idOf[n] = m[1];
    s.name = m[2];
    for (const int p : r.refs) {
      const auto property = records.find(p);
      std::smatch v;
      if (property != records.end() && std::regex_search(property->second.text, v, single)) s.values[v[1]] = v[2];
    }
  }
  for (const auto& [n, r] : records) {
    if (r.keyword != "IFCRELDEFINESBYPROPERTIES" || !std::regex_search(r.text, m, rel)) continue;
    const auto definition = idOf.find(std::stoi(m[2]));
    if (definition == idOf.end()) continue;
    ++sets[definition->second].relations;
    for (const int o : r.refs) {
      const auto object = records.find(o);
      if (o != std::stoi(m[2]) && object != records.end()) sets[definition->second].objects.insert(object->second.GlobalId());
    }
  }
  return sets;
}

// The standard sets of each kind a file holds, by Name.
std::map<std::string, int> KindsOf(const std::map<std::string, FileSet>& sets) {
  std::map<std::string, int> out;
  for (const auto& [id, set] : sets)
    if (set.name.rfind("Pset_", 0) == 0) ++out[set.name];
  return out;
}

// How many of a kind's standard sets the source holds and a file written
// from its project keeps.
struct KindSets {
  const char* name;
  int source;
  int written;
};

// Every kind of standard set the real model holds. Two windows lie in the
// roof and two spaces are not made, so their sets stay behind; the roof's
// and the building's sets reach no node and the stairs are not written:
// those are not kept yet.
const KindSets kModelKinds[] = {
    {"Pset_WallCommon", 57, 57},    {"Pset_WindowCommon", 24, 22},   {"Pset_DoorCommon", 14, 14},
    {"Pset_RailingCommon", 4, 4},   {"Pset_SlabCommon", 20, 20},     {"Pset_SpaceCommon", 21, 19},
    {"Pset_BeamCommon", 8, 8},      {"Pset_CoveringCommon", 13, 13}, {"Pset_RoofCommon", 1, 0},
    {"Pset_BuildingCommon", 1, 0},  {"Pset_StairCommon", 2, 0},      {"Pset_StairFlightCommon", 2, 2},
};

// The written file keeps `written` sets of each kind, each the source's of
// its GlobalId, related to the objects of the same GlobalIds by as many
// relationships, with the same values as written; no set's GlobalId is
// written twice.
void ExpectKeptSets(const std::string& sourceFile, const std::string& writtenFile, const std::vector<KindSets>& kinds,
                    bool asTheSource, const std::string& stage) {
  const std::map<std::string, FileSet> source = FileSetsOf(sourceFile), written = FileSetsOf(writtenFile);
  std::map<std::string, int> expected, kept;
  for (const KindSets& kind : kinds) {
    EXPECT_EQ(KindsOf(source)[kind.name], kind.source) << kind.name;
    if (asTheSource ? kind.source : kind.written) expected[kind.name] = asTheSource ? kind.source : kind.written;
  }
  for (const auto& [id, set] : source) {
    const auto w = written.find(id);
    if (w == written.end() || set.name.rfind("Pset_", 0) != 0) continue;
    ++kept[set.name];
    EXPECT_EQ(w->second.name, set.name) << stage << " " << id;
    EXPECT_EQ(w->second.objects, set.objects) << stage << " " << set.name << " " << id;
    EXPECT_EQ(w->second.relations, set.relations) << stage << " " << set.name << " " << id;
    EXPECT_EQ(w->second.values, set.values) << stage << " " << set.name << " " << id;
  }
  EXPECT_EQ(KindsOf(written), expected) << stage << ": the standard sets of each kind";
  EXPECT_EQ(kept, expected) << stage << ": each with the GlobalId it was read with";
  std::map<std::string, int> ids;
  for (const auto& [n, r] : converttest::RecordsOf(writtenFile))
    if (r.keyword == "IFCPROPERTYSET") ++ids[r.GlobalId()];
  for (const auto& [id, n] : ids) EXPECT_EQ(n, 1) << stage << ": set " << id << " written " << n << " times";
}

// Saved as a new file, every standard set of the model's elements that the
// import kept is written once with its GlobalId and its values, related to
// the element of the object it belonged to, whatever the kind: walls (the
// wall part among them), doors and windows, whose sets the tree takes over
// from the property data, railings, whose node the import keeps apart,
// beams, slabs, spaces and coverings. Opened and saved as a new file again,
// that file's project keeps them all as well.
TEST_F(RealModelPsets, ANewFileKeepsTheStandardSetsOfEveryKindWithTheirValues) {
  ASSERT_TRUE(Open("r.pnf").read);
  const std::string first = dir_ + "saved.ifc", second = dir_ + "again.ifc";
  (void)Run("save " + first, "r.pnf", "saved.pnf");
  const std::vector<KindSets> kinds(std::begin(kModelKinds), std::end(kModelKinds));
  ExpectKeptSets(kModel, first, kinds, false, "new file");
  (void)Run("open " + first, "", "again.pnf");
  (void)Run("save " + second, "again.pnf", "again2.pnf");
  ExpectKeptSets(kModel, second, kinds, false, "its project saved again");
}

// Saved three times into the file read again, the file keeps each standard
// set as it was, once: none lost, none written again beside it, and as
// many sets and relationships after the third save as after the first.
TEST_F(RealModelPsets, SavesIntoTheFileReadAgainKeepEveryStandardSetOnce) {
  const std::string model = dir_ + "model.ifc";
  std::filesystem::copy_file(kModel, model);
  ASSERT_TRUE(Run("open " + model, "", "r.pnf").read);
  const std::vector<KindSets> kinds(std::begin(kModelKinds), std::end(kModelKinds));
  std::map<std::string, int> afterFirst;
  for (int save = 1; save <= 3; ++save) {
    ASSERT_TRUE(Run("--answer \"dialog 32610 set 5=on click 1\" save " + model, "r.pnf", "r.pnf").read);
    ExpectKeptSets(kModel, model, kinds, true, "save " + std::to_string(save));
    std::map<std::string, int> counts;
    for (const auto& [n, r] : converttest::RecordsOf(model))
      if (r.keyword == "IFCPROPERTYSET" || r.keyword == "IFCRELDEFINESBYPROPERTIES") ++counts[r.keyword];
    if (save == 1) {
      afterFirst = counts;
    } else if (save == 3) {
      EXPECT_EQ(counts, afterFirst);
    }
  }
}

class SamplePsets : public RealModelPsets {
 protected:
  void SetUp() override { dir_ = pltest::TestFolder("psets_sample_", true); }
};

// The sample's two Pset_WallCommon are each shared by the four walls of a
// storey, by one relationship. A new file writes each once with its
// GlobalId and values, related to the same four walls by one relationship,
// and so do that file's project saved again and two saves into the file
// read again; the spaces' sets go with them.
TEST_F(SamplePsets, ASharedWallSetStaysOneSetOfItsFourWalls) {
  const std::string sample = PL_SOURCE_DIR "/samples/two_storey_building.ifc";
  const std::vector<KindSets> kinds = {{"Pset_WallCommon", 2, 2}, {"Pset_SpaceCommon", 2, 2}};
  for (const auto& [id, set] : FileSetsOf(sample)) {
    if (set.name != "Pset_WallCommon") continue;
    EXPECT_EQ(set.objects.size() - set.objects.count(""), 4u) << id;
    EXPECT_EQ(set.relations, 1) << id;
  }
  const std::string model = dir_ + "model.ifc";
  std::filesystem::copy_file(sample, model);
  ASSERT_TRUE(Run("open " + model, "", "s.pnf").read);
  const std::string first = dir_ + "new.ifc", second = dir_ + "again.ifc";
  (void)Run("save " + first, "s.pnf", "saved.pnf");
  ExpectKeptSets(sample, first, kinds, false, "new file");
  (void)Run("open " + first, "", "again.pnf");
  (void)Run("save " + second, "again.pnf", "again2.pnf");
  ExpectKeptSets(sample, second, kinds, false, "its project saved again");
  for (int save = 1; save <= 2; ++save) {
    ASSERT_TRUE(Run("--answer \"dialog 32610 set 5=on click 1\" save " + model, "s.pnf", "s.pnf").read);
    ExpectKeptSets(sample, model, kinds, true, "save " + std::to_string(save) + " into the file read again");
  }
}

const char kUpdateConfig[] = R"(<?xml version="1.0"?>
<Ifc_Pset_Config>
  <Groups>
    <Group Name="Doors">
      <LibName Type="Door" Name="*"/>
    </Group>
    <Group Name="Windows">
      <LibName Type="Window" Name="*"/>
    </Group>
  </Groups>
  <Mapping>
    <Command Type="Update">
      <Group Name="Doors">
        <IfcPropertySet Name="Pset_DoorCommon">
          <IfcSimpleProperty Name="IsExternal" Type="IfcBoolean" PLPARAMNAME="@_A" PLPARAMTYPE="Length" CalcPLVal="1.5"/>
        </IfcPropertySet>
      </Group>
      <Group Name="Windows">
        <IfcPropertySet Name="Pset_WindowCommon">
          <IfcSimpleProperty Name="IsExternal" Type="IfcBoolean" PLPARAMNAME="@_B" PLPARAMTYPE="Length" CalcPLVal="0.25"/>
        </IfcPropertySet>
      </Group>
    </Command>
  </Mapping>
</Ifc_Pset_Config>
)";

// The record less the field of `at`: what the update must leave alone.
std::vector<uint8_t> Without(const Element& e, size_t at) {
  std::vector<uint8_t> bytes = e.bytes;
  if (bytes.size() >= at + 8) std::fill(bytes.begin() + long(at), bytes.begin() + long(at + 8), 0);
  return bytes;
}

// The Update rows of the default configuration: the 14 doors take their
// width and the 22 windows their height from the rows, on open and, in a
// project imported without them, from the menu over the re-read file, which
// changes nothing else. Without a configuration the menu alerts.
TEST_F(RealModelPsets, TheUpdateRowsChangeTheDoorsAndWindowsOnOpenAndFromTheMenu) {
  const Project plain = Open("r.pnf");
  ASSERT_TRUE(plain.read);
  const Project refused = Run("menu \"Update with configured PSET...\"", "r.pnf", "refused.pnf");
  EXPECT_NE(Output("refused.pnf").find("IFC Property Set configuration disabled!"), std::string::npos);
  ASSERT_EQ(refused.elements.size(), plain.elements.size());
  for (size_t i = 0; i < plain.elements.size(); ++i) EXPECT_EQ(refused.elements[i].bytes, plain.elements[i].bytes);

  WriteConfig(kUpdateConfig);
  const Project updated = Run("menu \"Update with configured PSET...\"", "r.pnf", "u.pnf");
  const Project opened = Open("o.pnf");
  for (const Project* project : {&updated, &opened}) {
    ASSERT_TRUE(project->read);
    std::map<int32_t, int> changed;
    for (const Element& e : project->elements) {
      if (e.type == kDoor && e.F(88) == 1.5) ++changed[kDoor];
      if (e.type == kWindow && e.F(104) == 0.25) ++changed[kWindow];
    }
    EXPECT_EQ(changed, (std::map<int32_t, int>{{kDoor, 14}, {kWindow, 22}}));
  }
  ASSERT_EQ(updated.elements.size(), plain.elements.size());
  for (size_t i = 0; i < plain.elements.size(); ++i) {
    const Element& was = plain.elements[i];
    const Element& is = updated.elements[i];
    const size_t field = was.type == kDoor ? 88 : was.type == kWindow ? 104 : 0;
    if (field)
      EXPECT_EQ(Without(is, field), Without(was, field)) << "type " << was.type;
    else
      EXPECT_EQ(is.bytes, was.bytes) << "type " << was.type;
  }
  EXPECT_EQ(updated.data, plain.data) << "the property data stays";
}

// A configuration the options name is read instead of the default one.
TEST_F(RealModelPsets, TheOptionsNameTheConfigurationTheImportReads) {
  WriteConfig(kUpdateConfig);
  std::string named = kUpdateConfig;
  named.replace(named.find("CalcPLVal=\"1.5\""), 15, "CalcPLVal=\"2.5\"");
  std::ofstream(dir_ + "named.xml") << named;
  (void)Run("--answer \"dialog 32595 set 32570.6=on text 32570.8=" + dir_ + "named.xml click 1\" menu Options...", "",
            "options.pnf");
  const Project opened = Open("o.pnf");
  ASSERT_TRUE(opened.read);
  std::map<double, int> widths;
  for (const Element& e : opened.elements)
    if (e.type == kDoor) ++widths[e.F(88)];
  EXPECT_EQ(widths, (std::map<double, int>{{2.5, 14}}));
}

const char kSaveConfig[] = R"(<?xml version="1.0"?>
<Ifc_Pset_Config>
  <Groups>
    <Group Name="Doors">
      <LibName Type="Door" Name="*"/>
    </Group>
    <Group Name="Windows">
      <LibName Type="Window" Name="*"/>
    </Group>
  </Groups>
  <Mapping>
    <Command Type="Save">
      <Group Name="Doors">
        <IfcPropertySet Name="PL_Size">
          <IfcSimpleProperty Name="Width" Type="IfcReal" PLPARAMNAME="@_A" PLPARAMTYPE="Length" CalcIfcVal="PLParam*1000"/>
          <IfcSimpleProperty Name="Missing" Type="IfcReal" PLPARAMNAME="NoSuchParameter" PLPARAMTYPE="Length"/>
        </IfcPropertySet>
      </Group>
      <Group Name="Windows">
        <IfcPropertySet Name="PL_Size">
          <IfcSimpleProperty Name="Height" Type="IfcReal" PLPARAMNAME="@_B" PLPARAMTYPE="Length" CalcIfcVal="PLParam*1000"/>
          <IfcSimpleProperty Name="Missing" Type="IfcReal" PLPARAMNAME="NoSuchParameter" PLPARAMTYPE="Length"/>
        </IfcPropertySet>
      </Group>
    </Command>
  </Mapping>
</Ifc_Pset_Config>
)";

// The Save rows' values the doors and windows of the project should get:
// each width or height in millimetres, times 10, plus 1 for a width and 2
// for a height.
std::multiset<long> ExpectedSizes(const Project& project) {
  std::multiset<long> expected;
  for (const Element& e : project.elements) {
    if (e.type == kDoor) expected.insert(std::lround(e.F(88) * 1000) * 10 + 1);
    if (e.type == kWindow) expected.insert(std::lround(e.F(104) * 1000) * 10 + 2);
  }
  return expected;
}

// The "PL_Size" sets of a written file and their values, as ExpectedSizes
// gives them.
struct SizeSets {
  int sets = 0;
  std::multiset<long> values;
};
SizeSets SizeSetsOf(const std::string& path) {
  SizeSets out;
  std::ifstream file(path);
  const std::regex value("^#(\\d+) = IFCPROPERTYSINGLEVALUE \\('(Width|Height)', \\$, IFCREAL \\(([0-9.E+-]+)\\)");
  const std::regex set("^#\\d+ = IFCPROPERTYSET \\('[^']*', #\\d+, 'PL_Size', \\$, \\(([#0-9, ]*)\\)\\);");
  std::map<std::string, long> values;  // instance number -> value
  std::vector<std::string> members;
  std::smatch m;
  for (std::string line; std::getline(file, line);) {
    if (std::regex_search(line, m, value)) {
      values[m[1]] = std::lround(std::stod(m[3])) * 10 + (m[2] == "Width" ? 1 : 2);
    } else if (std::regex_search(line, m, set)) {
      ++out.sets;
      const std::string list = m[1];
      for (size_t h = list.find('#'); h != std::string::npos; h = list.find('#', h + 1))
        members.push_back(list.substr(h + 1, list.find_first_not_of("0123456789", h + 1) - h - 1));
    }
  }
  for (const std::string& member : members)
    if (values.count(member)) out.values.insert(values[member]);
  return out;
}

// The report lines of the Save row that names a parameter no part has:
// one each time a door's or window's rows are applied.
size_t MissingParameterLines(const std::string& output) {
  size_t n = 0;
  for (size_t at = output.find("Parameter name: 'NoSuchParameter'"); at != std::string::npos;
       at = output.find("Parameter name: 'NoSuchParameter'", at + 1))
    ++n;
  return n;
}

// The answer to the options dialog of a save that switches the
// configuration on.
std::string ConfigAnswer(const std::string& dir) {
  return "--answer \"dialog 32595 set 32570.6=on text 32570.8=" + dir + "data/XML_IFC_WP/config_ifc2x2.xml click 1\"";
}

// A headless save with the configuration switched on in the options: the
// door and window exporters give each door its width and each window its
// height in millimetres, as the Save rows say, once each (a failing row
// reports once per door and window), and the file reads without errors.
TEST_F(RealModelPsets, ASaveWritesTheSaveRowsOfEveryDoorAndWindow) {
  const Project plain = Open("r.pnf");
  ASSERT_TRUE(plain.read);
  WriteConfig(kSaveConfig);
  const std::string out = dir_ + "saved.ifc";
  (void)Run(ConfigAnswer(dir_) + " save " + out, "r.pnf", "saved.pnf");
  const SizeSets written = SizeSetsOf(out);
  EXPECT_EQ(written.sets, 36);
  EXPECT_EQ(written.values, ExpectedSizes(plain));
  EXPECT_EQ(MissingParameterLines(Output("saved.pnf")), 36u) << "the rows of each door and window apply once";
  const std::string check = std::string(PL_BIN_DIR) + "/p21tool read --quiet " + out + " >" + dir_ + "p21.txt 2>&1";
  (void)std::system(check.c_str());
  EXPECT_NE(pltest::Slurp(dir_ + "p21.txt").find("errors 0"), std::string::npos);
}

// The project file with the double at `at` of every element of the type
// changed by `by`.
void EditAll(const std::string& from, const std::string& to, int32_t type, size_t at, double by) {
  Json project = Json::parse(pltest::Slurp(from));
  for (Json& e : project["elements"]) {
    if (e["type"] != type) continue;
    std::vector<uint8_t> b = FromBase64(e["record"].get<std::string>());
    const double value = Field<double>(b, at) + by;
    std::memcpy(b.data() + at, &value, sizeof value);
    e["record"] = converttest::ToBase64(b);
  }
  std::ofstream(to) << project.dump();
}

// Saved twice into the file read again, every door and window gets the Save
// rows' values each time, in the one set of that name it keeps: first kept
// with its unchanged wall, then, made wider or higher, taken up again with
// its wall made higher; each time the rows of each apply once.
TEST_F(RealModelPsets, SavesIntoTheFileReadAgainWriteTheSaveRowsOfEveryDoorAndWindowOnce) {
  const std::string model = dir_ + "model.ifc";
  std::filesystem::copy_file(kModel, model);
  const Project plain = Run("open " + model, "", "r.pnf");
  ASSERT_TRUE(plain.read);
  WriteConfig(kSaveConfig);
  const std::string save = "--answer \"dialog 32610 set 5=on click 1\" " + ConfigAnswer(dir_) + " save " + model;
  ASSERT_TRUE(Run(save, "r.pnf", "kept.pnf").read) << Output("kept.pnf");
  SizeSets written = SizeSetsOf(model);
  EXPECT_EQ(written.sets, 36) << Output("kept.pnf");
  EXPECT_EQ(written.values, ExpectedSizes(plain)) << "kept with their walls";
  EXPECT_EQ(MissingParameterLines(Output("kept.pnf")), 36u) << "the rows of each door and window apply once";

  EditAll(dir_ + "kept.pnf", dir_ + "edited.pnf", kWall, 96, 0.5);
  EditAll(dir_ + "edited.pnf", dir_ + "edited.pnf", kDoor, 88, 0.1);
  EditAll(dir_ + "edited.pnf", dir_ + "edited.pnf", kWindow, 104, 0.1);
  const Project taken = Run(save, "edited.pnf", "taken.pnf");
  ASSERT_TRUE(taken.read) << Output("taken.pnf");
  written = SizeSetsOf(model);
  EXPECT_EQ(written.sets, 36) << Output("taken.pnf");
  EXPECT_EQ(written.values, ExpectedSizes(taken)) << "taken up again";
  EXPECT_EQ(MissingParameterLines(Output("taken.pnf")), 36u) << "the rows of each door and window apply once";
  EXPECT_NE(ExpectedSizes(taken), ExpectedSizes(plain));
}

}  // namespace
