// The tree window's edits through planora as its user makes them: a space
// dropped on a zone made in the window, a column renamed in the attribute
// editor, a space's property given a value in the property list, a set
// added to a wall and a property of a complex property edited; the
// window's Close stores them and the next save writes them into the file.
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
constexpr const char* kGround = "IFC data/Containment structure/Sample house/Site/House/Ground floor";
constexpr const char* kZones = "IFC data/Grouping information/IFC Zones";

class TreeWindowEditsTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = pltest::TestFolder("tree_window_edits_", true); }
  int Planora(const std::string& args, const std::string& name) const {
    const std::string cmd = std::string(PL_BIN_DIR) + "/planora -q --data-dir " + dir_ + "data " + args + " >" +
                            dir_ + name + ".out 2>" + dir_ + name + ".err </dev/null";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  static size_t Count(const std::string& bytes, const std::string& text) {
    size_t n = 0;
    for (size_t at = bytes.find(text); at != std::string::npos; at = bytes.find(text, at + 1)) ++n;
    return n;
  }
  // The trees the window of the project p.pnf printed as it closed after
  // the steps, each of which it took; the project is written back.
  std::string Window(const std::string& steps) const {
    EXPECT_EQ(Planora("-p " + dir_ + "p.pnf -o " + dir_ + "p.pnf --print-trees --answer '" + steps +
                          "' menu \"Tree View...\"",
                      "window"),
              0)
        << pltest::Slurp(dir_ + "window.err");
    EXPECT_EQ(pltest::Slurp(dir_ + "window.err").find("refused"), std::string::npos)
        << pltest::Slurp(dir_ + "window.err");
    return pltest::Slurp(dir_ + "window.out");
  }
  // The record of an instance number ("#12") in the file as the writer
  // puts it ("#12 = IFC... (...);").
  static std::string Record(const std::string& bytes, const std::string& number) {
    const size_t at = number.empty() ? std::string::npos : bytes.find("\n" + number + " = ");
    return at == std::string::npos ? std::string() : bytes.substr(at + 1, bytes.find(";\r\n", at) - at);
  }
  // The instance number of the first record that holds the text.
  static std::string NumberOf(const std::string& bytes, const std::string& text) {
    const size_t at = bytes.find(text);
    if (at == std::string::npos) return "";
    const size_t line = bytes.rfind('\n', at) + 1;
    return bytes.substr(line, bytes.find(" = ", line) - line);
  }
  std::string dir_;
};

TEST_F(TreeWindowEditsTest, DropsAndEditsInTheWindowReachTheNextSave) {
  ASSERT_EQ(Planora("-o " + dir_ + "p.pnf open " + kSample, "open"), 0) << pltest::Slurp(dir_ + "open.err");
  const std::string ground(kGround), zones(kZones);
  const std::string living = ground + "/Spaces/Living room (Living room)";
  const std::string steps = "dialog 32661 select \"" + zones + "\" popup 6 Zone click 3 drag \"" + living + "\" \"" +
                            zones + "/New Zone\" select \"" + ground +
                            "/Columns/Column A1/Attributes\" text \"[Name]=Corner post\" select \"" + living +
                            "/Property sets/Pset_SpaceCommon\" set \"[FloorCovering]<=on\" text [FloorCovering]=Oak "
                            "click 1";
  const std::string printed = Window(steps);
  EXPECT_NE(printed.find("              Corner post (icon 32521)\n"), std::string::npos)
      << "the row takes the new name: " << printed;
  ASSERT_EQ(Planora("-p " + dir_ + "p.pnf " + kNewFile + " save " + dir_ + "out.ifc", "save"), 0)
      << pltest::Slurp(dir_ + "save.err");

  const std::string file = pltest::Slurp(dir_ + "out.ifc");
  const std::string column = Record(file, NumberOf(file, "IFCCOLUMN ('2V8Qp12uEavH7$_qBoarwf',"));
  EXPECT_NE(column.find(", 'Corner post', "), std::string::npos) << column;
  EXPECT_EQ(Count(file, "'Column A1'"), 0u);
  EXPECT_EQ(Count(file, "IFCPROPERTYSINGLEVALUE ('FloorCovering', $, IFCLABEL ('Oak'), $)"), 1u)
      << "the living room's set only";

  // The new zone groups the living room, the sample's zone both rooms.
  const std::string made = NumberOf(file, ", 'New Zone', ");
  ASSERT_NE(made, "") << "the zone made in the window is written";
  const std::string room = NumberOf(file, "IFCSPACE ('2T4lsarqt57_NKiByqM9i8'");
  size_t groups = 0;
  for (size_t at = file.find("IFCRELASSIGNSTOGROUP ("); at != std::string::npos;
       at = file.find("IFCRELASSIGNSTOGROUP (", at + 1)) {
    const std::string record = file.substr(at, file.find(";\r\n", at) - at);
    if (record.find(", " + made + ")") == std::string::npos) continue;
    ++groups;
    EXPECT_NE(record.find(", (" + room + "), "), std::string::npos) << record;
  }
  EXPECT_EQ(groups, 1u);
}

// The sample with a set of a complex property, which holds another, on its
// front wall.
std::string SampleWithComplexProperty(const std::string& dir) {
  std::string text = pltest::Slurp(kSample);
  const std::string records =
      "#900=IFCPROPERTYSINGLEVALUE('MaterialLayer',$,IFCIDENTIFIER('Brick'),$);\n"
      "#901=IFCPROPERTYSINGLEVALUE('LocalContext',$,IFCTEXT('outer leaf'),$);\n"
      "#902=IFCCOMPLEXPROPERTY('Joint',$,'usage',(#901));\n"
      "#903=IFCCOMPLEXPROPERTY('LayerQuantity',$,'QTO_Layer',(#900,#902));\n"
      "#904=IFCPROPERTYSET('0Wall0layers0set000904',#5,'Wall_Layers',$,(#903));\n"
      "#905=IFCRELDEFINESBYPROPERTIES('0Wall0layers0rel000905',#5,$,$,(#60),#904);\n";
  text.insert(text.rfind("ENDSEC;"), records);
  const std::string path = dir + "complex.ifc";
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST_F(TreeWindowEditsTest, SetsAddedAndComplexPropertiesEditedInTheWindowReachTheNextSave) {
  ASSERT_EQ(Planora("-o " + dir_ + "p.pnf open " + SampleWithComplexProperty(dir_), "open"), 0)
      << pltest::Slurp(dir_ + "open.err");
  const std::string column = std::string(kGround) + "/Columns/Column A1/Property sets";
  const std::string layer = std::string(kGround) + "/Walls/Front wall 1/Property sets/Wall_Layers/LayerQuantity";
  const std::string steps = "dialog 32661 select \"" + column + "\" popup 6 Pset_ColumnCommon click 3 select \"" +
                            column + "/Pset_ColumnCommon\" set \"[FireRating]<=on\" text [FireRating]=R60 select \"" +
                            layer + "\" text [MaterialLayer]=Stone select \"" + layer +
                            "/Joint\" text \"[LocalContext]=inner leaf\" click 1";
  const std::string printed = Window(steps);
  EXPECT_NE(printed.find("                  Wall_Layers (icon 5)\n                    LayerQuantity (icon 32527)\n"
                         "                      Joint (icon 32527)\n"),
            std::string::npos)
      << printed;
  EXPECT_NE(printed.find("              Column A1 (icon 32521)\n                Attributes (icon 5)\n"
                         "                Property sets (icon 5)\n                  Pset_ColumnCommon (icon 5)\n"),
            std::string::npos)
      << printed;
  ASSERT_EQ(Planora("-p " + dir_ + "p.pnf " + kNewFile + " save " + dir_ + "out.ifc", "save"), 0)
      << pltest::Slurp(dir_ + "save.err");

  const std::string file = pltest::Slurp(dir_ + "out.ifc");
  const std::string rating = NumberOf(file, "IFCPROPERTYSINGLEVALUE ('FireRating', $, IFCLABEL ('R60'), $)");
  ASSERT_NE(rating, "") << "the column's new set is written";
  EXPECT_EQ(Count(file, "'Pset_ColumnCommon', $, (" + rating + "))"), 1u);
  const std::string stone = NumberOf(file, "IFCPROPERTYSINGLEVALUE ('MaterialLayer', $, IFCIDENTIFIER ('Stone'), $)");
  const std::string inner = NumberOf(file, "IFCPROPERTYSINGLEVALUE ('LocalContext', $, IFCTEXT ('inner leaf'), $)");
  ASSERT_NE(stone, "") << "the edited value of the complex property is written";
  ASSERT_NE(inner, "") << "and that of the one it holds";
  const std::string joint = NumberOf(file, "IFCCOMPLEXPROPERTY ('Joint', $, 'usage', (" + inner + "))");
  ASSERT_NE(joint, "");
  EXPECT_EQ(Count(file, "IFCCOMPLEXPROPERTY ('LayerQuantity', $, 'QTO_Layer', (" + stone + ", " + joint + "))"), 1u);
  EXPECT_EQ(Count(file, "IFCIDENTIFIER ('Brick')"), 0u);
}

}  // namespace
}  // namespace tree::test
