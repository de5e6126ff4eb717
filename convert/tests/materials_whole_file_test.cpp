// The real model's materials through planora, as p21tool materials lists
// them: saved as a new file, every element the host holds a material of
// keeps it, a material by its name, a layer set usage by its layers'
// materials and thicknesses, each material written once; the new file
// opened and saved again lists the same; and saves into the file read
// again keep its materials and relations as they are, adding none.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "convert/tests/ifc_records.h"
#include "platform/harness/test_files.h"

namespace {

using pltest::Slurp;

constexpr const char* kRevit = PL_SHARED_DIR "/ifc/2x2/revit2011-testfile.ifc";
constexpr const char* kIntoReadFile = "--answer 'dialog 32610 set 5=on click 1'";
constexpr size_t kHostNameLength = 31;

struct Layer {
  std::string material;
  double thickness = 0;
};

// What one relation gives one element.
struct Given {
  std::string entity, kind, name;  // kind: "material", "usage", "list" or another entity
  std::string direction, sense;
  double offset = 0;
};

struct Listing {
  std::vector<std::string> lines;
  std::multiset<std::string> materials;
  std::map<std::string, std::vector<std::vector<Layer>>> layerSets;  // by name, each set of the name
  std::map<std::string, std::vector<Given>> elements;                 // by GlobalId
};

std::vector<Layer> LayersOf(const std::string& text) {
  std::vector<Layer> layers;
  const std::regex layer("'([^']*)' ([-0-9.e+]+)");
  for (std::sregex_iterator m(text.begin(), text.end(), layer), end; m != end; ++m)
    layers.push_back({(*m)[1], std::stod((*m)[2])});
  return layers;
}

Listing Parse(const std::string& out) {
  Listing listing;
  std::istringstream lines(out);
  const std::regex material("^material '(.*)'$"), set("^layer set '([^']*)':(.*)$"),
      element("^(IFC[A-Z]+) (\\S{22}) (\\S+)(?: '([^']*)')?(?: (AXIS[123]) (POSITIVE|NEGATIVE) (\\S+))?.*$");
  std::smatch m;
  for (std::string line; std::getline(lines, line);) {
    listing.lines.push_back(line);
    if (std::regex_match(line, m, material)) {
      listing.materials.insert(m[1]);
    } else if (std::regex_match(line, m, set)) {
      listing.layerSets[m[1]].push_back(LayersOf(m[2]));
    } else if (std::regex_match(line, m, element)) {
      Given g{m[1], m[3], m[4], m[5], m[6], m[7].matched ? std::stod(m[7]) : 0.0};
      listing.elements[m[2]].push_back(g);
    }
  }
  return listing;
}

std::string HostName(const std::string& name) { return name.substr(0, kHostNameLength); }

class MaterialsWholeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kRevit)) GTEST_SKIP() << "absent: " << kRevit;
    dir = pltest::TestFolder("materials_whole_file_", true);
    model = dir + "model.ifc";
    std::filesystem::copy_file(kRevit, model);
    std::filesystem::permissions(model, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  }
  // planora with a fixed clock and a seed of the session's own (two
  // sessions of one seed would give their new instances the same
  // GlobalIds); the exit status.
  int Planora(const std::string& args) {
    return converttest::RunQuietPlanora(
        dir, "--clock 2003-10-17T12:00:00 --guid-seed " + std::to_string(++seed) + " " + args);
  }
  Listing Materials(const std::string& file) {
    const int raw = std::system((std::string(PL_BIN_DIR) + "/p21tool materials " + file + " >" + dir +
                                 "materials.txt 2>/dev/null")
                                    .c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 0) << file;
    return Parse(Slurp(dir + "materials.txt"));
  }

  std::string dir, model;
  int seed = 0;
};

void ExpectSameLayers(const std::vector<Layer>& written, const std::vector<Layer>& source, const std::string& what) {
  ASSERT_EQ(written.size(), source.size()) << what;
  for (size_t i = 0; i < source.size(); ++i) {
    EXPECT_EQ(written[i].material, HostName(source[i].material)) << what << ", layer " << i;
    EXPECT_NEAR(written[i].thickness, source[i].thickness, 1e-6) << what << ", layer " << i;
  }
}

TEST_F(MaterialsWholeFile, ANewFileKeepsTheMaterialsOfTheElementsAndWritesEachOnce) {
  const Listing source = Materials(model);
  ASSERT_EQ(source.materials.size(), 18u);
  ASSERT_EQ(Planora("-o " + dir + "a.pnf open " + model), 1) << Slurp(dir + "err.txt");
  const std::string fresh = dir + "new.ifc";
  ASSERT_EQ(Planora("-p " + dir + "a.pnf save " + fresh), 0) << Slurp(dir + "err.txt");
  const Listing written = Materials(fresh);

  std::map<std::string, int> lost;
  for (const auto& [id, given] : source.elements) {
    ASSERT_EQ(given.size(), 1u) << id;
    const Given& was = given[0];
    const auto now = written.elements.find(id);
    if (now == written.elements.end()) {
      ++lost[was.entity];
      continue;
    }
    ASSERT_EQ(now->second.size(), 1u) << "one relation per element: " << id;
    const Given& is = now->second[0];
    EXPECT_EQ(is.kind, was.kind) << id;
    if (was.kind == "material") {
      EXPECT_EQ(is.name, HostName(was.name)) << id;
    }
    if (was.kind != "usage") continue;
    EXPECT_EQ(is.direction, was.direction) << id;
    ASSERT_EQ(source.layerSets.at(was.name).size(), 1u);
    std::vector<Layer> layers = source.layerSets.at(was.name)[0];
    // A slab's layers counted the other way are turned round on import and
    // written from the top down.
    if (was.entity == "IFCSLAB" && was.sense == "POSITIVE") std::reverse(layers.begin(), layers.end());
    ASSERT_TRUE(written.layerSets.count(is.name)) << id << " " << is.name;
    for (const std::vector<Layer>& set : written.layerSets.at(is.name)) ExpectSameLayers(set, layers, id);
  }
  // Layer set usages on library-part objects become the fill "IFC_INVALID"
  // (the 13 ceilings and the wall part), and the IfcRoof is no host element.
  EXPECT_EQ(lost, (std::map<std::string, int>{{"IFCCOVERING", 13}, {"IFCROOF", 1}, {"IFCWALL", 1}}));
  for (const auto& [id, given] : written.elements)
    EXPECT_TRUE(source.elements.count(id)) << "a material the source does not give: " << id << " " << given[0].name;
  for (const std::string& name : written.materials) EXPECT_EQ(written.materials.count(name), 1u) << name;
  for (const auto& [name, sets] : written.layerSets)
    for (const std::vector<Layer>& set : sets)
      for (const Layer& layer : set) EXPECT_FALSE(layer.material.empty()) << "a layer without material in " << name;

  // The new file opened and saved again gives the same.
  ASSERT_EQ(Planora("-o " + dir + "b.pnf open " + fresh), 0) << Slurp(dir + "err.txt");
  const std::string again = dir + "again.ifc";
  ASSERT_EQ(Planora("-p " + dir + "b.pnf save " + again), 0) << Slurp(dir + "err.txt");
  EXPECT_EQ(Materials(again).lines, written.lines);
}

TEST_F(MaterialsWholeFile, SavesIntoTheFileReadAgainAddNoMaterialNorRelation) {
  const Listing source = Materials(model);
  ASSERT_EQ(Planora("-o " + dir + "a.pnf open " + model), 1) << Slurp(dir + "err.txt");
  for (int save = 1; save <= 2; ++save) {
    ASSERT_EQ(Planora("-p " + dir + "a.pnf -o " + dir + "a.pnf " + kIntoReadFile + " save " + model), 1)
        << Slurp(dir + "err.txt");
    EXPECT_EQ(Materials(model).lines, source.lines) << "save " << save;
  }
}

}  // namespace
