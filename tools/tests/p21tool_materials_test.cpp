// p21tool materials as a user runs it: a small model in millimetres whose
// elements take a material, a layer set usage, a material list or nothing,
// one relation being marked deleted, listed in metres and sorted.
#include <gtest/gtest.h>

#include <string>

#include "tools/tests/p21tool_model_files.h"

namespace {

using p21tooltest::Records;
using p21tooltest::Result;

// Beam #14 stands in two relations: #33 is marked deleted through #6, and #34 gives it the layer
// set directly, without a usage. The model is constant and shared by the tests, so a test that
// changes a record works on a copy.
const Records kModel = p21tooltest::WithOwnerHistories({
    {7, "IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.)"},
    {10, "IFCWALL('0YvhMcvZr2Hf2dQG3kVm10',#5,'W1',$,$,$,$,$)"},
    {11, "IFCWALL('0YvhMcvZr2Hf2dQG3kVm11',#5,'W2',$,$,$,$,$)"},
    {12, "IFCCOLUMN('0YvhMcvZr2Hf2dQG3kVm12',#5,'C1',$,$,$,$,$)"},
    {13, "IFCBEAM('0YvhMcvZr2Hf2dQG3kVm13',#5,'B1',$,$,$,$,$)"},
    {14, "IFCBEAM('0YvhMcvZr2Hf2dQG3kVm14',#5,'B2',$,$,$,$,$)"},
    {20, "IFCMATERIAL('Brick')"},
    {21, "IFCMATERIAL('Air')"},
    {22, "IFCMATERIAL('Steel')"},
    {23, "IFCMATERIALLAYER(#20,115.,$)"},
    {24, "IFCMATERIALLAYER(#21,40.,.T.)"},
    {25, "IFCMATERIALLAYERSET((#23,#24),'Cavity wall')"},
    {26, "IFCMATERIALLAYERSETUSAGE(#25,.AXIS2.,.POSITIVE.,-77.5)"},
    {27, "IFCMATERIALLIST((#22,#20))"},
    {30, "IFCRELASSOCIATESMATERIAL('0YvhMcvZr2Hf2dQG3kVm30',#5,$,$,(#10,#11),#26)"},
    {31, "IFCRELASSOCIATESMATERIAL('0YvhMcvZr2Hf2dQG3kVm31',#5,$,$,(#12),#22)"},
    {32, "IFCRELASSOCIATESMATERIAL('0YvhMcvZr2Hf2dQG3kVm32',#5,$,$,(#13),#27)"},
    {33, "IFCRELASSOCIATESMATERIAL('0YvhMcvZr2Hf2dQG3kVm33',#6,$,$,(#14),#22)"},
    {34, "IFCRELASSOCIATESMATERIAL('0YvhMcvZr2Hf2dQG3kVm34',#5,$,$,(#14),#25)"},
});

class P21toolMaterials : public ::testing::Test {
 protected:
  void SetUp() override { dir = pltest::TestFolder("p21tool_materials_", true); }

  std::string Write(const Records& records) { return p21tooltest::WriteModel(dir + "model.ifc", records); }
  Result P21tool(const std::string& args) { return p21tooltest::RunP21tool(dir, args); }

  // File names are appended directly, and model.ifc is the one name that Write uses.
  std::string dir;
};

TEST_F(P21toolMaterials, ListsMaterialsLayerSetsAndWhatEachRelationGivesItsElements) {
  const Result r = P21tool("materials " + Write(kModel));
  EXPECT_EQ(r.status, 0);
  // Lengths are scaled from millimetres: 115 becomes 0.115, 40 becomes 0.04 and the offset -77.5
  // becomes -0.0775. Materials are sorted by name, but a material list keeps the order of its
  // record, Steel before Brick. Relation #30 gives two lines, one for each wall, and the total of
  // 4 leaves out the deleted #33. For beam #14 only the type of what it was given is listed.
  EXPECT_EQ(r.out,
            "material 'Air'\n"
            "material 'Brick'\n"
            "material 'Steel'\n"
            "layer set 'Cavity wall': 'Brick' 0.115, 'Air' 0.04\n"
            "IFCBEAM 0YvhMcvZr2Hf2dQG3kVm13 list 'Steel', 'Brick'\n"
            "IFCBEAM 0YvhMcvZr2Hf2dQG3kVm14 IFCMATERIALLAYERSET\n"
            "IFCCOLUMN 0YvhMcvZr2Hf2dQG3kVm12 material 'Steel'\n"
            "IFCWALL 0YvhMcvZr2Hf2dQG3kVm10 usage 'Cavity wall' AXIS2 POSITIVE -0.0775\n"
            "IFCWALL 0YvhMcvZr2Hf2dQG3kVm11 usage 'Cavity wall' AXIS2 POSITIVE -0.0775\n"
            "materials 3, layer sets 1, relations 4\n");
}

TEST_F(P21toolMaterials, LengthsOfAFileInMetresStandAsWritten) {
  Records records = kModel;
  // Dropping the MILLI prefix makes the scale 1, so the same layer records now print as 115 and
  // 40.
  records[7] = "IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)";
  const Result r = P21tool("materials " + Write(records));
  EXPECT_NE(r.out.find("layer set 'Cavity wall': 'Brick' 115, 'Air' 40\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("usage 'Cavity wall' AXIS2 POSITIVE -77.5\n"), std::string::npos) << r.out;
}

TEST_F(P21toolMaterials, AFileThatCannotBeReadGivesStatusTwo) {
  // No test writes absent.ifc, so the tool is given a path that does not exist.
  EXPECT_EQ(P21tool("materials " + dir + "absent.ifc").status, 2);
}

}  // namespace
