// The project's sample file: the committed file is the generator's, and it
// is a valid IFC 2x2 model of the building it claims to be.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "step/file/tests/file_test_support.h"
#include "tools/samplegen/sample_building.h"

namespace {

TEST(Sample, TheCommittedFileIsTheGenerators) {
  std::ifstream in(PL_SOURCE_DIR "/samples/two_storey_building.ifc", std::ios::binary);
  std::stringstream committed;
  committed << in.rdbuf();
  EXPECT_EQ(committed.str(), samplegen::TwoStoreyBuilding()) << "run samplegen samples/two_storey_building.ifc";
}

TEST(Sample, ReadsAndValidatesAsATwoStoreyBuilding) {
  ifc::IfcMessageLog log;
  ifc::IfcMessageLog* previous = ifc::IfcSetMessageLog(&log);
  const ifc::IfcMessageHook hook = ifc::IfcSetMessageHook(nullptr);
  {
    ifc::test::MemoryFile file;
    EXPECT_TRUE(file.ReadText(samplegen::TwoStoreyBuilding()));
    std::string messages;
    for (size_t i = 0; i < log.LineCount(); ++i) messages += std::string(log.Line(i)) + "\n";
    EXPECT_EQ(messages, "");
    std::map<std::string, int> kinds;
    for (ifc::IfcInstance* i : ifc::test::InstancesInOrder(file)) ++kinds[ifc::EntityDescriptors[i->Layout()->leaf].name];
    const std::map<std::string, int> expected = {
        {"IFCBUILDINGSTOREY", 2},
        {"IFCWALLSTANDARDCASE", 8},
        {"IFCOPENINGELEMENT", 2},
        {"IFCDOOR", 1},
        {"IFCWINDOW", 1},
        {"IFCSLAB", 3},
        {"IFCSPACE", 2},
        {"IFCPROPERTYSET", 4},
        {"IFCELEMENTQUANTITY", 13},
        {"IFCPROJECT", 1},
        {"IFCSITE", 1},
        {"IFCBUILDING", 1},
    };
    for (const auto& [kind, count] : expected) EXPECT_EQ(kinds[kind], count) << kind;
    const int shaped = kinds["IFCWALLSTANDARDCASE"] + kinds["IFCOPENINGELEMENT"] + kinds["IFCDOOR"] +
                       kinds["IFCWINDOW"] + kinds["IFCSLAB"] + kinds["IFCSPACE"];
    EXPECT_EQ(samplegen::ShapedProductsOfStoreys(2), shaped) << "the products with a shape";
  }
  ifc::IfcSetMessageHook(hook);
  ifc::IfcSetMessageLog(previous);
}

}  // namespace
