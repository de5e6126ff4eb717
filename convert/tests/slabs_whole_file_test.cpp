// Whole files through planora: their IfcSlabs become host slabs and roofs
// on the storeys that contain them, each keeping its GlobalId and its
// material, without a slab left out.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "convert/tests/project_records.h"
#include "platform/harness/test_files.h"

namespace {

using Json = nlohmann::json;
using converttest::Field;
using converttest::FromBase64;

constexpr int32_t kSlab = 8, kRoof = 9;

struct Imported {
  int status = -1;
  std::string report;
  // Per host type and story, how many elements.
  std::map<std::pair<int32_t, int16_t>, int> perStory;
  // The GlobalId each slab or roof keeps, by the instance it came from.
  std::map<int32_t, std::string> keptIds;
  std::vector<int16_t> materials;
  // Those of the slabs alone.
  std::vector<int16_t> slabMaterials;
};

Imported Import(const std::string& file, const std::string& dir) {
  Imported r;
  const std::string cmd = std::string(PL_BIN_DIR) + "/planora --data-dir " + dir + "data -o " + dir + "p.pnf open " +
                          file + " >" + dir + "out.txt 2>" + dir + "err.txt </dev/null";
  const int raw = std::system(cmd.c_str());
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.report = pltest::Slurp(dir + "out.txt");
  const Json project = Json::parse(pltest::Slurp(dir + "p.pnf"), nullptr, false);
  if (!project.is_object()) return r;
  for (const Json& e : project["elements"]) {
    const int32_t type = e["type"].get<int32_t>();
    if (e.value("deleted", false) || (type != kSlab && type != kRoof)) continue;
    const std::vector<uint8_t> record = FromBase64(e["record"].get<std::string>());
    ++r.perStory[{type, Field<int16_t>(record, 28)}];
    r.materials.push_back(Field<int16_t>(record, 68));
    if (type == kSlab) r.slabMaterials.push_back(Field<int16_t>(record, 68));
    if (!e.contains("userData")) continue;
    const std::vector<uint8_t> data = FromBase64(e["userData"]["data"].get<std::string>());
    const char* id = reinterpret_cast<const char*>(data.data()) + 12;
    r.keptIds[Field<int32_t>(data, 8)] = data.size() >= 34 ? std::string(id, 22) : std::string();
  }
  return r;
}

// The GlobalIds of the file's IfcSlabs by instance number.
std::map<int32_t, std::string> SlabIds(const std::string& file) {
  std::map<int32_t, std::string> ids;
  const std::string text = pltest::Slurp(file);
  const std::regex slab("#([0-9]+)=IFCSLAB\\('([^']{22})'");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), slab); it != std::sregex_iterator(); ++it)
    ids[std::stoi((*it)[1].str())] = (*it)[2].str();
  return ids;
}

TEST(SlabsWholeFile, BecomeHostSlabsAndRoofsOnTheirStoreys) {
  const std::string shared = PL_SHARED_DIR;
  const std::string dir = pltest::TestFolder("slabs_", true);
  const std::string generated = dir + "building.ifc";
  const std::string make = std::string(PL_BIN_DIR) + "/p21gen --building --size-mb 2 --out " + generated + " >/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);
  const struct {
    const char* name;
    std::string file;
    std::map<std::pair<int32_t, int16_t>, int> perStory;
    int status;
  } cases[] = {
      // The real model's roof slab is a part of its IfcRoof, on the roof
      // storey: it is reached through the aggregate, once.
      {"the real model", shared + "/ifc/2x2/revit2011-testfile.ifc",
       {{{kSlab, 1}, 10}, {{kSlab, 2}, 10}, {{kRoof, 3}, 1}}, 1},
      {"the sample", std::string(PL_SOURCE_DIR) + "/samples/two_storey_building.ifc",
       {{{kSlab, 0}, 1}, {{kSlab, 1}, 1}, {{kRoof, 1}, 1}}, 0},
      {"a generated building", generated, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!std::filesystem::exists(c.file)) continue;
    const std::string folder = dir + std::to_string(&c - cases) + "/";
    std::filesystem::create_directories(folder);
    const Imported r = Import(c.file, folder);
    EXPECT_EQ(r.status, c.status) << r.report;
    int slabs = 0;
    for (const auto& [key, n] : r.perStory) slabs += n;
    if (!c.perStory.empty()) {
      EXPECT_EQ(r.perStory, c.perStory);
    }
    const std::map<int32_t, std::string> ids = SlabIds(c.file);
    ASSERT_FALSE(ids.empty());
    if (c.perStory.empty()) {
      EXPECT_EQ(size_t(slabs), ids.size()) << "every slab of the generated building";
    }
    EXPECT_EQ(r.keptIds.size(), size_t(slabs));
    for (const auto& [instance, id] : r.keptIds) {
      ASSERT_TRUE(ids.count(instance)) << "user data names an IfcSlab: #" << instance;
      EXPECT_EQ(id, ids.at(instance)) << "#" << instance << " keeps its GlobalId";
    }
    for (const int16_t material : r.materials) EXPECT_NE(material, 0) << "a material, at least IFC_NOMATERIAL";
    EXPECT_EQ(r.report.find("The body of the slab cannot be converted"), std::string::npos);
    EXPECT_EQ(r.report.find("The conversion of IFCSLAB is not built yet"), std::string::npos);
    // The real model's slabs lie on their layer sets.
    for (const char* text : {"The plain of the floor slab", "The thickness of the floor slab",
                             "The position of the slab is different"})
      EXPECT_EQ(r.report.find(text), std::string::npos) << text;
  }
}

// Slabs sharing a layer set share its composite: the real model's 20 slabs
// of 5 layer sets give 5 composites (its roof's layer set belongs to the
// IfcRoof, not to the roof's slab); its 8 finish floors of one set, whose
// insulation layer's name is longer than a host name, give one, not eight.
TEST(SlabsWholeFile, ShareTheCompositesOfTheirLayerSets) {
  const std::string file = std::string(PL_SHARED_DIR) + "/ifc/2x2/revit2011-testfile.ifc";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << "the real model is absent";
  const std::string dir = pltest::TestFolder("slab_sets_", true);
  const Imported r = Import(file, dir);
  std::map<int16_t, int> perComposite;
  for (const int16_t m : r.slabMaterials) ++perComposite[m];
  EXPECT_EQ(perComposite.size(), 5u) << "one material per layer set of the slabs";
  for (const auto& [material, n] : perComposite) EXPECT_LT(material, 0) << "a composite";
  EXPECT_EQ(r.report.find("Floor:Finish Floor - Wood_1"), std::string::npos) << "no second composite of the set";

  // A second import into the project finds every composite and fill again.
  const std::string again = std::string(PL_BIN_DIR) + "/planora --data-dir " + dir + "data -p " + dir + "p.pnf -o " +
                            dir + "p2.pnf open " + file + " >" + dir + "out2.txt 2>" + dir + "err2.txt </dev/null";
  (void)std::system(again.c_str());
  const auto attributes = [&](const std::string& project) {
    std::map<int32_t, size_t> counts;
    const Json json = Json::parse(pltest::Slurp(dir + project), nullptr, false);
    if (!json.is_object()) return counts;
    for (const Json& table : json["attributes"]) counts[table["type"].get<int32_t>()] = table["items"].size();
    return counts;
  };
  const std::map<int32_t, size_t> first = attributes("p.pnf"), second = attributes("p2.pnf");
  ASSERT_TRUE(first.count(5));
  EXPECT_EQ(second.at(5), first.at(5)) << "composites";
  EXPECT_EQ(second.at(4), first.at(4)) << "fills";
  EXPECT_EQ(pltest::Slurp(dir + "out2.txt").find("name can't be used"), std::string::npos);
}

}  // namespace
