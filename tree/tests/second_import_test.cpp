// A second import into a project through planora: the file's structure
// replaces the tree's, and the nodes of the elements the first import made
// stay with the property sets they took over, so that a save writes those
// sets as it did before the second file came in.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/harness/test_files.h"

namespace tree::test {
namespace {

constexpr const char* kSample = PL_SOURCE_DIR "/samples/two_storey_building.ifc";
// No reloading of the file read, and a new file with the GlobalIds kept.
constexpr const char* kNewFile = "--answer 'dialog 32610 set 7=on click 1' --answer 'dialog 32595 set 5=on click 1'";

// A project of one building with one storey and nothing in it.
constexpr const char* kSecondFile =
    "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
    "FILE_NAME('second.ifc','2026-12-17T00:00:00',(''),(''),'','','');\n"
    "FILE_SCHEMA(('IFC2X2_FINAL'));\nENDSEC;\nDATA;\n"
    "#1=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#2=IFCUNITASSIGNMENT((#1));\n"
    "#3=IFCCARTESIANPOINT((0.,0.,0.));\n#4=IFCAXIS2PLACEMENT3D(#3,$,$);\n#5=IFCLOCALPLACEMENT($,#4);\n"
    "#6=IFCPROJECT('0Second0project0000006',$,'Second',$,$,$,$,(),#2);\n"
    "#7=IFCSITE('0Second0site0000000007',$,'Field',$,$,#5,$,$,.ELEMENT.,$,$,$,$,$);\n"
    "#8=IFCBUILDING('0Second0building000008',$,'Barn',$,$,#5,$,$,.ELEMENT.,$,$,$);\n"
    "#9=IFCBUILDINGSTOREY('0Second0storey00000009',$,'Loft',$,$,#5,$,$,.ELEMENT.,7.5);\n"
    "#10=IFCRELAGGREGATES('0Second0aggregates0010',$,$,$,#6,(#7));\n"
    "#11=IFCRELAGGREGATES('0Second0aggregates0011',$,$,$,#7,(#8));\n"
    "#12=IFCRELAGGREGATES('0Second0aggregates0012',$,$,$,#8,(#9));\n"
    "ENDSEC;\nEND-ISO-10303-21;\n";

class SecondImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = pltest::TestFolder("second_import_", true);
    std::ofstream(dir_ + "second.ifc", std::ios::binary) << kSecondFile;
  }
  int Planora(const std::string& args, const std::string& name) const {
    const std::string cmd = std::string(PL_BIN_DIR) + "/planora -q --data-dir " + dir_ + "data " + args + " >" +
                            dir_ + name + ".out 2>" + dir_ + name + ".err </dev/null";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  // How often the text stands in the file.
  static size_t Count(const std::string& file, const std::string& text) {
    const std::string bytes = pltest::Slurp(file);
    size_t n = 0;
    for (size_t at = bytes.find(text); at != std::string::npos; at = bytes.find(text, at + 1)) ++n;
    return n;
  }
  std::string dir_;
};

TEST_F(SecondImportTest, TheFirstFilesElementsKeepTheirSetsWhenAnotherFileComesIn) {
  ASSERT_EQ(Planora("-o " + dir_ + "first.pnf open " + kSample, "first"), 0) << pltest::Slurp(dir_ + "first.err");
  ASSERT_EQ(Planora("-p " + dir_ + "first.pnf " + kNewFile + " save " + dir_ + "first.ifc", "first_save"), 0)
      << pltest::Slurp(dir_ + "first_save.err");
  const size_t spaces = Count(dir_ + "first.ifc", "'Pset_SpaceCommon'");
  ASSERT_EQ(spaces, 2u) << "the sample's spaces have their sets";

  // The file has no owner histories: its own errors make the status 1.
  ASSERT_EQ(Planora("-p " + dir_ + "first.pnf -o " + dir_ + "both.pnf open " + dir_ + "second.ifc", "second"), 1)
      << pltest::Slurp(dir_ + "second.err");
  ASSERT_EQ(Planora("-p " + dir_ + "both.pnf " + kNewFile + " save " + dir_ + "both.ifc", "both_save"), 0)
      << pltest::Slurp(dir_ + "both_save.err");
  EXPECT_EQ(Count(dir_ + "both.ifc", "'Pset_SpaceCommon'"), spaces);
  EXPECT_EQ(Count(dir_ + "both.ifc", "'0Second0project0000006'"), 1u) << "the second file's project";

  // The tree is the second file's, with the first file's storeys and
  // elements under its building.
  ASSERT_EQ(Planora("-p " + dir_ + "both.pnf --print-trees --answer 'dialog 32661 click 1' menu \"Tree View...\"",
                    "tree"),
            0);
  const std::string printed = pltest::Slurp(dir_ + "tree.out");
  const std::string main = printed.substr(0, printed.find("tree view 32661.10"));
  EXPECT_NE(main.find("    Second (icon 32500)\n"), std::string::npos) << main;
  EXPECT_EQ(main.find("Sample house"), std::string::npos) << "the first file's project is gone: " << main;
  EXPECT_NE(main.find("          Ground floor (icon 32503)\n"), std::string::npos) << main;
  EXPECT_NE(main.find("            Walls (icon 32527)\n"), std::string::npos) << main;
}

}  // namespace
}  // namespace tree::test
