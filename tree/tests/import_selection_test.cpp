// The selection dialog 32650 of an import through planora: a file of two
// buildings asks which to take, Cancel ends the import with no storey made,
// OK on a building imports it, OK on a row that is no building is refused with a warning; a
// file of one building imports without asking.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/harness/test_files.h"

namespace tree::test {
namespace {

// Left-pads the number with 'A' to 22 characters, the length of an IFC GlobalId: 6 gives 21 'A's
// and "6", 100 gives 19 'A's and "100". Different numbers therefore give different ids.
std::string Gid(int n) {
  std::string id = std::to_string(n);
  return std::string(22 - id.size(), 'A') + id;
}

// Project #6 aggregates site #7, which aggregates the buildings #8, #9, ...;
// each building aggregates one storey named after it with " 1".
std::string BuildingsFile(const std::vector<std::string>& buildings) {
  std::string d =
      "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
      "FILE_NAME('b.ifc','2026-12-17T00:00:00',(''),(''),'','','');\n"
      "FILE_SCHEMA(('IFC2X2_FINAL'));\nENDSEC;\nDATA;\n"
      "#1=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#2=IFCUNITASSIGNMENT((#1));\n"
      "#3=IFCCARTESIANPOINT((0.,0.,0.));\n#4=IFCAXIS2PLACEMENT3D(#3,$,$);\n"
      "#5=IFCLOCALPLACEMENT($,#4);\n";
  d += "#6=IFCPROJECT('" + Gid(6) + "',$,'P',$,$,$,$,(),#2);\n";
  d += "#7=IFCSITE('" + Gid(7) + "',$,'Site',$,$,#5,$,$,.ELEMENT.,$,$,$,$,$);\n";
  d += "#10=IFCRELAGGREGATES('" + Gid(10) + "',$,$,$,#6,(#7));\n";
  // Collects the building references while the loop runs, for two buildings "#100,#101". The
  // site's relation #11 needs the whole list, so it is written after the loop.
  std::string members;
  for (size_t k = 0; k < buildings.size(); ++k) {
    // Building k is #100+k, its storey #200+k and the relation joining them #300+k. These ranges
    // stay apart from each other and from the fixed instances up to #11 as long as there are at
    // most 100 buildings.
    const int b = 100 + int(k), s = 200 + int(k), r = 300 + int(k);
    d += "#" + std::to_string(b) + "=IFCBUILDING('" + Gid(b) + "',$,'" + buildings[k] +
         "',$,$,#5,$,$,.ELEMENT.,$,$,$);\n";
    // The elevation is k with a point after it, "0." then "1.", because a STEP real needs its
    // decimal point.
    d += "#" + std::to_string(s) + "=IFCBUILDINGSTOREY('" + Gid(s) + "',$,'" + buildings[k] +
         " 1',$,$,#5,$,$,.ELEMENT.," + std::to_string(k) + ".);\n";
    d += "#" + std::to_string(r) + "=IFCRELAGGREGATES('" + Gid(r) + "',$,$,$,#" + std::to_string(b) + ",(#" +
         std::to_string(s) + "));\n";
    members += (members.empty() ? "#" : ",#") + std::to_string(b);
  }
  d += "#11=IFCRELAGGREGATES('" + Gid(11) + "',$,$,$,#7,(" + members + "));\n";
  return d + "ENDSEC;\nEND-ISO-10303-21;\n";
}

// Runs planora as a separate process on generated files, then judges an import by a second run
// that prints the summary of the project it saved.
class ImportSelectionTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = pltest::TestFolder("import_selection_", true); }
  // planora's exit status; its report and notes go to NAME.out and NAME.err.
  int Planora(const std::string& args, const std::string& name) const {
    // The shell parses this line, so callers must quote arguments themselves. Input comes from
    // /dev/null, so a read from stdin meets end of file instead of blocking the test.
    const std::string cmd = std::string(PL_BIN_DIR) + "/planora --data-dir " + dir_ + "data " + args + " >" +
                            dir_ + name + ".out 2>" + dir_ + name + ".err </dev/null";
    const int raw = std::system(cmd.c_str());
    // -1 stands for a command that did not exit normally, which keeps it apart from real exit
    // codes, 0 to 255.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  std::string Write(const std::vector<std::string>& buildings, const std::string& name) const {
    const std::string path = dir_ + name + ".ifc";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is returned.
    std::ofstream(path, std::ios::binary) << BuildingsFile(buildings);
    return path;
  }
  // The stories of the project NAME.pnf, as summary prints them.
  std::string Stories(const std::string& name) const {
    (void)Planora("-p " + dir_ + name + ".pnf summary", name + "_summary");
    const std::string out = pltest::Slurp(dir_ + name + "_summary.out");
    // Keeps only what precedes "city:"; without that word find gives npos and the whole output is
    // returned.
    return out.substr(0, out.find("city:"));
  }
  // Names are appended to it directly, with no separator added.
  std::string dir_;
};

TEST_F(ImportSelectionTest, AFileOfTwoBuildingsAsksWhichToImport) {
  struct Case {
    const char* what;
    // The steps played in the dialog: here "click 1" is OK and "click 2" is Cancel.
    std::string answer;
    bool imported;
    const char* warning;  // on stderr, or null
  };
  const Case cases[] = {
      {"Cancel ends the import", "click 2", false, nullptr},
      {"OK on a building imports it", "select \"P/Site/North\" click 1", true, nullptr},
      {"OK on a row that is no building is refused, then cancelled", "select \"P/Site/North/Attributes\" click 1 click 2", false,
       "Please select a project, site or building type item from the tree!"},
  };
  const std::string file = Write({"North", "South"}, "two");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A name per case keeps one case's project and output from being taken for another's.
    const std::string name = "case" + std::to_string(n++);
    // Single quotes hand the whole answer over as one argument and preserve the double quotes
    // around the selected path.
    const int status = Planora("-o " + dir_ + name + ".pnf --print-trees --answer 'dialog 32650 " + c.answer +
                                   "' open " + file,
                               name);
    const std::string out = pltest::Slurp(dir_ + name + ".out"), err = pltest::Slurp(dir_ + name + ".err");
    EXPECT_NE(out.find("tree view 32650.4\n"), std::string::npos) << out << err;
    EXPECT_NE(out.find("    North (icon 32502)\n"), std::string::npos) << out;
    EXPECT_NE(out.find("    South (icon 32502)\n"), std::string::npos) << out;
    // Only a cancelled import has its exit status checked; a successful one is judged by its
    // stories.
    if (!c.imported) {
      EXPECT_NE(status, 0) << "the cancelled import answers its failure";
    }
    if (c.warning) {
      EXPECT_NE(err.find(c.warning), std::string::npos) << err;
    }
    const std::string stories = Stories(name);
    // Checks both directions: the storey must be present after an import and absent after a
    // cancel.
    EXPECT_EQ(stories.find("\"North 1\"") != std::string::npos, c.imported) << stories;
  }
}

TEST_F(ImportSelectionTest, AFileOfOneBuildingImportsWithoutTheDialog) {
  const std::string file = Write({"North"}, "one");
  const int status = Planora("-o " + dir_ + "one.pnf --print-trees open " + file, "one");
  const std::string out = pltest::Slurp(dir_ + "one.out"), err = pltest::Slurp(dir_ + "one.err");
  EXPECT_NE(status, -1) << out << err;
  // The control number is left off, so a tree view of this dialog under any control fails the
  // test.
  EXPECT_EQ(out.find("tree view 32650"), std::string::npos) << out;
  EXPECT_NE(Stories("one").find("\"North 1\""), std::string::npos);
}

}  // namespace
}  // namespace tree::test
