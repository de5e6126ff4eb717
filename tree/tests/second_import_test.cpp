// A second import into a project through planora: the file's structure
// replaces the tree's, and the nodes of the elements the first import made
// stay with the property sets they took over, so that a save writes those
// sets as it did before the second file came in; the first file's zones
// stay with their members, the property-set nodes made in the tree stay
// with their values, and the nodes of its elements no converter took stay
// under their storeys.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/harness/test_files.h"

namespace tree::test {
namespace {

constexpr const char* kSample = PL_SOURCE_DIR "/samples/two_storey_building.ifc";
// No reloading of the file read, and a new file with the GlobalIds kept.
constexpr const char* kNewFile = "--answer 'dialog 32610 set 7=on click 1' --answer 'dialog 32595 set 5=on click 1'";

// A project of one building with one storey holding a chest, which no
// converter takes.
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
    "#13=IFCFURNISHINGELEMENT('0Second0chest000000013',$,'Chest',$,$,#5,$,$);\n"
    "#14=IFCRELCONTAINEDINSPATIALSTRUCTURE('0Second0contained00014',$,$,$,(#13),#9);\n"
    "ENDSEC;\nEND-ISO-10303-21;\n";

// The sample's zone and its two spaces.
constexpr const char* kSampleZone = "'2tYTIUu4DUY_eeSv0kOGY$'";
constexpr const char* kSampleSpaces[] = {"'2T4lsarqt57_NKiByqM9i8'", "'2bfwCvtq8csK2oJg6xxtiy'"};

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
  // The main tree of the project's tree window, printed as it closes.
  std::string MainTree(const std::string& project) const {
    EXPECT_EQ(Planora("-p " + dir_ + project + " --print-trees --answer 'dialog 32661 click 1' menu \"Tree View...\"",
                      "tree"),
              0);
    const std::string printed = pltest::Slurp(dir_ + "tree.out");
    return printed.substr(0, printed.find("tree view 32661.10"));
  }
  // The GlobalIds of the objects the group assignment of the zone of that
  // GlobalId relates, in the file's order; empty without such a zone.
  static std::vector<std::string> ZoneMembers(const std::string& file, const std::string& zoneId) {
    // The records without the blanks the writer puts between their parts,
    // one a line.
    std::string bytes;
    bool quoted = false;
    for (const char c : pltest::Slurp(file)) {
      quoted = quoted != (c == '\'');
      if (quoted || (c != ' ' && c != '\r')) bytes += c;
    }
    const auto recordOf = [&](const std::string& number) {
      const size_t at = bytes.find("\n" + number + "=");
      return at == std::string::npos ? std::string() : bytes.substr(at + 1, bytes.find(";\n", at) - at);
    };
    const size_t zone = bytes.find("IFCZONE(" + zoneId);
    if (zone == std::string::npos) return {};
    const std::string number = bytes.substr(bytes.rfind('\n', zone) + 1, zone - bytes.rfind('\n', zone) - 2);
    std::vector<std::string> members;
    for (size_t at = bytes.find("IFCRELASSIGNSTOGROUP("); at != std::string::npos;
         at = bytes.find("IFCRELASSIGNSTOGROUP(", at + 1)) {
      const std::string record = bytes.substr(at, bytes.find(";\n", at) - at);
      if (record.substr(record.rfind(',') + 1) != number + ")") continue;
      const size_t open = record.find(",(") + 2;
      std::stringstream list(record.substr(open, record.find(')', open) - open));
      for (std::string ref; std::getline(list, ref, ',');) {
        const std::string member = recordOf(ref);
        const size_t quote = member.find('\'');
        members.push_back(member.substr(quote, member.find('\'', quote + 1) - quote + 1));
      }
    }
    return members;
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
  ASSERT_EQ(ZoneMembers(dir_ + "first.ifc", kSampleZone),
            (std::vector<std::string>{kSampleSpaces[0], kSampleSpaces[1]}));
  EXPECT_EQ(Count(dir_ + "both.ifc", kSampleZone), 1u) << "the sample's zone, once";
  EXPECT_EQ(ZoneMembers(dir_ + "both.ifc", kSampleZone), ZoneMembers(dir_ + "first.ifc", kSampleZone))
      << "with the spaces it grouped";

  // The tree is the second file's, with the first file's storeys and
  // elements under its building, and the first file's zone.
  const std::string main = MainTree("both.pnf");
  EXPECT_NE(main.find("    Second (icon 32500)\n"), std::string::npos) << main;
  EXPECT_EQ(main.find("Sample house"), std::string::npos) << "the first file's project is gone: " << main;
  EXPECT_NE(main.find("          Ground floor (icon 32503)\n"), std::string::npos) << main;
  EXPECT_NE(main.find("            Walls (icon 32527)\n"), std::string::npos) << main;
  EXPECT_NE(main.find("    IFC Zones (icon 5)\n      Dwelling (icon 32511)\n"), std::string::npos) << main;
  EXPECT_NE(main.find("        Living room (Living room) (icon 32504)\n"
                      "        Bedroom (Bedroom) (icon 32504)\n"),
            std::string::npos)
      << "the zone's members: " << main;
}

TEST_F(SecondImportTest, TheNodesOfElementsNoConverterTookStayUnderTheirStorey) {
  ASSERT_EQ(Planora("-o " + dir_ + "first.pnf open " + dir_ + "second.ifc", "first"), 1)
      << pltest::Slurp(dir_ + "first.err");
  const std::string chest = "            #13-IFCFURNISHINGELEMENT (icon 5)\n";
  const std::string loft =
      "          Loft (icon 32503)\n            Attributes (icon 5)\n            Property sets (icon 5)\n";
  std::string main = MainTree("first.pnf");
  ASSERT_NE(main.find(loft + chest), std::string::npos) << main;

  ASSERT_EQ(Planora("-p " + dir_ + "first.pnf -o " + dir_ + "both.pnf open " + kSample, "second"), 0)
      << pltest::Slurp(dir_ + "second.err");
  main = MainTree("both.pnf");
  EXPECT_NE(main.find("    Sample house (icon 32500)\n"), std::string::npos) << main;
  const size_t at = main.find(loft);
  ASSERT_NE(at, std::string::npos) << main;
  EXPECT_EQ(main.find(chest), at + loft.size()) << "the chest under the storey it stood in: " << main;
  EXPECT_EQ(main.find(chest, at + loft.size() + 1), std::string::npos) << "once: " << main;
}

TEST_F(SecondImportTest, PropertySetNodesMadeInTheTreeStayWithTheirValues) {
  ASSERT_EQ(Planora("-o " + dir_ + "first.pnf open " + kSample, "first"), 0) << pltest::Slurp(dir_ + "first.err");
  const std::string steps =
      "dialog 32661 select \"IFC data/New Property sets\" popup 6 Pset_WallCommon click 3 "
      "select \"IFC data/New Property sets/Pset_WallCommon/Properties\" set \"[FireRating]<=on\" text [FireRating]=F90 "
      "click 1";
  ASSERT_EQ(Planora("-p " + dir_ + "first.pnf -o " + dir_ + "first.pnf --answer '" + steps + "' menu \"Tree View...\"",
                    "window"),
            0)
      << pltest::Slurp(dir_ + "window.err");
  const std::string folder = "  New Property sets (icon 5)\n    Pset_WallCommon (icon 32525)\n";
  ASSERT_NE(MainTree("first.pnf").find(folder), std::string::npos) << MainTree("first.pnf");

  ASSERT_EQ(Planora("-p " + dir_ + "first.pnf -o " + dir_ + "both.pnf open " + dir_ + "second.ifc", "second"), 1)
      << pltest::Slurp(dir_ + "second.err");
  const std::string main = MainTree("both.pnf");
  EXPECT_NE(main.find("    Second (icon 32500)\n"), std::string::npos) << main;
  const size_t at = main.find(folder);
  ASSERT_NE(at, std::string::npos) << "the node made in the tree: " << main;
  EXPECT_EQ(main.find("Pset_WallCommon (icon 32525)", at + folder.size()), std::string::npos) << "once: " << main;
  // Its value, as the property list shows it again.
  const std::string check =
      "dialog 32661 select \"IFC data/New Property sets/Pset_WallCommon/Properties\" text [FireRating]=F90 click 2";
  ASSERT_EQ(Planora("-p " + dir_ + "both.pnf --answer '" + check + "' menu \"Tree View...\"", "check"), 0);
  EXPECT_EQ(pltest::Slurp(dir_ + "check.err").find("refused"), std::string::npos)
      << "the set's FireRating is on: " << pltest::Slurp(dir_ + "check.err");
}

}  // namespace
}  // namespace tree::test
