// The structure dialog 32660 of a save through planora: shown over the
// spatial structure the save makes up for a project without one when the
// option asks for it, what the user makes in it reaching the file and the
// project with OK and neither with Cancel, and not shown otherwise.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "platform/harness/test_files.h"

namespace tree::test {
namespace {

constexpr const char* kOptionOn = "dialog 32595 set 7=on click 1";
constexpr const char* kOptionOff = "dialog 32595 set 7=off click 1";
constexpr const char* kMakeZone = "select \"IFC data/Grouping information/IFC Zones\" popup 6 Zone click 3";

class SaveStructureDialogThroughPlanora : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = pltest::TestFolder("save_structure_", true); }
  // planora's exit status; its report and notes go to NAME.out and NAME.err.
  int Planora(const std::string& args, const std::string& name) const {
    const std::string cmd = std::string(PL_BIN_DIR) + "/planora --data-dir " + dir_ + name + ".data --print-trees " +
                            args + " >" + dir_ + name + ".out 2>" + dir_ + name + ".err </dev/null";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  std::string Out(const std::string& name) const { return pltest::Slurp(dir_ + name + ".out"); }
  std::string dir_;
};

TEST_F(SaveStructureDialogThroughPlanora, ANewProjectsSaveShowsTheStructureItMakesUp) {
  struct Case {
    const char* what;
    const char* options;
    std::string dialog;  // the answer of 32660, "" for none
    bool shown;
    bool zone;  // the zone made in the dialog is in the file and the project
  };
  const Case cases[] = {
      {"OK", kOptionOn, std::string(kMakeZone) + " click 1", true, true},
      {"Cancel", kOptionOn, std::string(kMakeZone) + " click 2", true, false},
      {"the option off", kOptionOff, "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "case" + std::to_string(&c - cases);
    const std::string project = dir_ + name + ".pnf", file = dir_ + name + ".ifc";
    std::string args = "-o " + project + " --answer '" + c.options + "'";
    if (!c.dialog.empty()) args += " --answer 'dialog 32660 " + c.dialog + "'";
    ASSERT_EQ(Planora(args + " save " + file, name), 0) << pltest::Slurp(dir_ + name + ".err");
    const std::string out = Out(name);
    EXPECT_EQ(out.find("tree view 32660.4\n") != std::string::npos, c.shown) << out;
    if (c.shown) {
      EXPECT_NE(out.find("    Default Project (icon 32500)\n"), std::string::npos) << out;
      EXPECT_NE(out.find("        Default Building (icon 32502)\n"), std::string::npos) << out;
    }
    const std::string written = pltest::Slurp(file);
    EXPECT_NE(written.find("IFCBUILDING"), std::string::npos) << "the save goes on whatever the dialog answers";
    EXPECT_EQ(written.find("IFCZONE") != std::string::npos, c.zone) << written;
    // The project's tree, as its window shows it.
    ASSERT_EQ(Planora("-p " + project + " --answer 'dialog 32661 click 1' menu \"Tree View...\"", name + "_tree"), 0);
    EXPECT_EQ(Out(name + "_tree").find("New Zone (icon 32511)") != std::string::npos, c.zone) << Out(name + "_tree");
  }
}

TEST_F(SaveStructureDialogThroughPlanora, AProjectWhoseTreeHasItsBuildingSavesWithoutIt) {
  const std::string project = dir_ + "p.pnf";
  ASSERT_EQ(Planora("-o " + project + " --answer '" + kOptionOff + "' save " + dir_ + "first.ifc", "first"), 0);
  // No reloading of the file saved first, so that the options are asked.
  ASSERT_EQ(Planora("-p " + project + " --answer 'dialog 32610 set 7=on click 1' --answer '" + kOptionOn + "' save " + dir_ +
                        "second.ifc",
                    "second"),
            0)
      << pltest::Slurp(dir_ + "second.err");
  EXPECT_EQ(Out("second").find("tree view 32660"), std::string::npos) << Out("second");
  EXPECT_EQ(pltest::Slurp(dir_ + "second.err").find("has no answer"), std::string::npos)
      << "the options were asked and answered: " << pltest::Slurp(dir_ + "second.err");
  EXPECT_NE(pltest::Slurp(dir_ + "second.ifc").find("IFCBUILDING"), std::string::npos);
}

}  // namespace
}  // namespace tree::test
