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
  // Binary mode keeps line ends as they are. If the file is missing nothing is read, and the
  // comparison fails with the command that writes it.
  std::ifstream in(PL_SOURCE_DIR "/samples/two_storey_building.ifc", std::ios::binary);
  std::stringstream committed;
  committed << in.rdbuf();
  EXPECT_EQ(committed.str(), samplegen::TwoStoreyBuilding()) << "run samplegen samples/two_storey_building.ifc";
}

TEST(Sample, ReadsAndValidatesAsATwoStoreyBuilding) {
  // The log and the hook are global to the toolkit, so both earlier values are kept and put back
  // at the end. No hook is set meanwhile; the messages are read from the log.
  ifc::IfcMessageLog log;
  ifc::IfcMessageLog* previous = ifc::IfcSetMessageLog(&log);
  const ifc::IfcMessageHook hook = ifc::IfcSetMessageHook(nullptr);
  {
    // The inner block destroys the file while the local log is still the one in use.
    ifc::test::MemoryFile file;
    EXPECT_TRUE(file.ReadText(samplegen::TwoStoreyBuilding()));
    std::string messages;
    // The lines are joined so that a failure prints the messages themselves and not just their
    // number.
    for (size_t i = 0; i < log.LineCount(); ++i) messages += std::string(log.Line(i)) + "\n";
    EXPECT_EQ(messages, "");
    std::map<std::string, int> kinds;
    // Instances are counted under their own type only: an IFCWALLSTANDARDCASE does not count as a
    // wall of a more general type.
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
        {"IFCBEAM", 4},
        {"IFCCOVERING", 2},
        {"IFCRELCOVERSBLDGELEMENTS", 2},
        {"IFCFURNISHINGELEMENT", 6},
        {"IFCREPRESENTATIONMAP", 1},
        {"IFCMAPPEDITEM", 6},
        {"IFCGRID", 1},
        {"IFCGRIDAXIS", 4},
        {"IFCGRIDPLACEMENT", 1},
        {"IFCCOLUMN", 1},
        {"IFCSTAIR", 1},
        {"IFCSTAIRFLIGHT", 1},
        {"IFCRAILING", 1},
        {"IFCBUILDINGELEMENTPROXY", 1},
        {"IFCZONE", 1},
        {"IFCRELASSIGNSTOGROUP", 1},
    };
    // A kind the model lacks is looked up as 0, so it fails like a wrong count.
    for (const auto& [kind, count] : expected) EXPECT_EQ(kinds[kind], count) << kind;
    // What samplegen prints it wrote is what the file holds.
    std::istringstream printed(samplegen::CountsText(samplegen::TwoStoreyBuilding()));
    std::string line;
    ASSERT_TRUE(std::getline(printed, line) && line == "written:") << line;
    int listed = 0;
    while (std::getline(printed, line) && line.rfind("  ", 0) == 0) {
      // In a line such as "  IFCDOOR 1" the last space is at 9: the count starts at 10, and the
      // name is the 7 characters from 2.
      const size_t space = line.rfind(' ');
      EXPECT_EQ(std::stoi(line.substr(space + 1)), kinds[line.substr(2, space - 2)]) << line;
      ++listed;
    }
    // The loop ends at the first line without the indent, which has to be the next heading.
    EXPECT_EQ(line, "imported:");
    EXPECT_EQ(listed, 20);
    // The benchmarks' buildings hold the walls, openings, fillings, slabs
    // and spaces alone.
    const int shaped = kinds["IFCWALLSTANDARDCASE"] + kinds["IFCOPENINGELEMENT"] + kinds["IFCDOOR"] +
                       kinds["IFCWINDOW"] + kinds["IFCSLAB"] + kinds["IFCSPACE"];
    // By the counts above this is 8 + 2 + 1 + 1 + 3 + 2 = 17.
    EXPECT_EQ(samplegen::ShapedProductsOfStoreys(2), shaped) << "the products with a shape";
  }
  ifc::IfcSetMessageHook(hook);
  ifc::IfcSetMessageLog(previous);
}

}  // namespace
