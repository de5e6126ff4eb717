// planora as a user runs it: the commands, their reports, and one clear
// line with a non-zero exit for bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/harness/test_files.h"

namespace {

struct Result {
  int status = -1;
  std::string out, err;
};

using pltest::Slurp;

std::string Dir() { return pltest::TestFolder("planora_cli_"); }

Result Planora(const std::string& args) {
  const std::string dir = Dir();
  const std::string out = dir + "out.txt", err = dir + "err.txt";
  const std::string cmd = std::string(PL_BIN_DIR) + "/planora " + args + " >" + out + " 2>" + err +
                          " </dev/null";
  const int raw = std::system(cmd.c_str());
  Result r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = Slurp(out);
  r.err = Slurp(err);
  return r;
}

size_t Lines(const std::string& s) {
  size_t n = 0;
  for (char c : s) n += c == '\n';
  return n;
}

TEST(PlanoraCli, ListPrintsWhatBothAddOnsRegistered) {
  const Result r = Planora("list");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  for (const char* part :
       {"kelvane 4B762F64:291B6E35", "torvex 4B762F64:751E6F7E",
        "file type 1 \"ifc\" type 'TEXT' creator 0x3F213F21 description 32500 icon 32500 "
        "string 1 flags 8 (saves)",
        "flags 1 (opens)", "menu 32501 \"IFC 2x2\" (prompts 32501, position 5, flags 0)",
        "5 \"Associate covering\"", "command 'IFCI' version 1", "code '@2X2'",
        "registration service 0", "project events 0x50074"})
    EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
}

struct BadInput {
  const char* args;
  const char* line; // the start of the one line on stderr
};

TEST(PlanoraCli, BadInputGetsOneClearLineAndANonZeroExit) {
  const BadInput cases[] = {
      {"--addon /nonexistent/torvex.adn list", "planora: error: add-on module not found: "},
      {"frob", "planora: error: unknown command 'frob'"},
      {"open /nonexistent/model.ifc", "planora: error: no such file: /nonexistent/model.ifc"},
      {"open " PL_BIN_DIR, "planora: error: not a file: " PL_BIN_DIR},
      {"menu \"no such item\"", "planora: error: no menu item \"no such item\"; the items are: "},
      {"open", "planora: error: "},
      {"--variant nine list", "planora: error: --variant wants full, edition2 or a number"},
      {"--host 9.9r1 list", "planora: error: --host wants a release such as 8.0r2"},
      {"--answer \"alert\" list", "planora: error: answer without a key"},
      {"-p /nonexistent/p.pnf list", "planora: error: cannot read project file"},
      {"save x.txt", "planora: error: no add-on registered file type \"txt\" for saving"},
  };
  for (const BadInput& c : cases) {
    const Result r = Planora(c.args);
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(Lines(r.err), 1u) << c.args << ": " << r.err;
    EXPECT_EQ(r.err.rfind(c.line, 0), 0u) << c.args << ": " << r.err;
  }
}

TEST(PlanoraCli, ModulesThatAreNotAddOnsAreRefusedWithOneLine) {
  const std::string dir = Dir();
  std::ofstream(dir + "fake.adn") << "not a shared library";
  std::ofstream(dir + "fake.rsc") << "PNRS";
  std::ofstream(dir + "bare.adn") << "no resource file beside it";
  std::ofstream(dir + "elfless.adn") << "a good resource file, but no library";
  std::filesystem::copy_file(std::string(PL_BIN_DIR) + "/torvex.rsc", dir + "elfless.rsc",
                             std::filesystem::copy_options::overwrite_existing);
  const BadInput cases[] = {
      {"fake.adn", "planora: error: "},
      {"elfless.adn", "planora: error: cannot load "},
      {"bare.adn", "planora: error: cannot open resource file "},
  };
  for (const BadInput& c : cases) {
    const Result r = Planora("--addon " + dir + c.args + " list");
    EXPECT_EQ(r.status, 2) << c.args;
    EXPECT_EQ(Lines(r.err), 1u) << c.args << ": " << r.err;
    EXPECT_EQ(r.err.rfind(c.line, 0), 0u) << c.args << ": " << r.err;
  }
}

TEST(PlanoraCli, SaveReportsWhatIsNotAvailableAndFails) {
  const std::string report = Dir() + "report.txt";
  const Result r = Planora("-r " + report + " save " + Dir() + "out.ifc");
  EXPECT_EQ(r.status, 1) << r.err;
  const std::string text = Slurp(report);
  EXPECT_NE(text.find("through torvex (mode 4)"), std::string::npos) << text;
  EXPECT_NE(text.find("Error:   IFC export is not available"), std::string::npos) << text;
  EXPECT_NE(text.find("torvex answered -1"), std::string::npos) << text;
  EXPECT_EQ(r.out, "") << "the report went to its file";
}

TEST(PlanoraCli, OpenGoesToKelvaneInTheFullApplicationAndToTorvexInEditionTwo) {
  const std::string file = Dir() + "in.ifc";
  std::ofstream(file) << "ISO-10303-21;\n";
  Result r = Planora("open " + file);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("through kelvane (mode 1)"), std::string::npos) << r.out;
  r = Planora("--variant edition2 open " + file);
  EXPECT_EQ(r.status, 1) << "a failed import answers its failure to the host";
  EXPECT_NE(r.out.find("through torvex (mode 1)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Expecting the keyword <HEADER;>"), std::string::npos) << r.out;
}

TEST(PlanoraCli, OpenHandsAn2x2FileThroughKelvaneToTorvexsImport) {
  const std::string file = Dir() + "model.ifc";
  std::ofstream(file) << "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),"
                         "'2;1');\nFILE_NAME('model','2003-10-17T12:00:00',(''),(''),'','','');\n"
                         "FILE_SCHEMA(('IFC2X2_FINAL'));\nENDSEC;\nDATA;\nENDSEC;\nEND-ISO-10303-21;\n";
  const Result r = Planora("--strict --trace " + Dir() + "trace.txt open " + file);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "") << "no alert: the file was recognised";
  EXPECT_NE(r.out.find("through kelvane (mode 1)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nName:                model\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nVireo Error:     0\nVireo Warning:   0\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("kelvane answered 0"), std::string::npos) << r.out;
  const std::string trace = Slurp(Dir() + "trace.txt");
  EXPECT_NE(trace.find("CallAddOnCommand"), std::string::npos);
  EXPECT_NE(trace.find("4B762F64:751E6F7E, 'IFCI', 1"), std::string::npos) << "to Torvex's 'IFCI' 1";
  EXPECT_NE(trace.find("BeginUndoable"), std::string::npos);
}

TEST(PlanoraCli, AFileOfAnotherReleaseGetsAnAlertSayingWhy) {
  const std::string file = Dir() + "x3.ifc";
  std::ofstream(file) << "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
                         "FILE_NAME('','',(''),(''),'','','');\nFILE_SCHEMA(('IFC2X3'));\nENDSEC;\n";
  const Result r = Planora("open " + file);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("is written in the schema 'IFC2X3'"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
}

TEST(PlanoraCli, EventsGoToTheInstalledHandlers) {
  Result r = Planora("event project 4");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("planora: event project 4 to 1 handler(s), answered 0"), std::string::npos)
      << r.out;
  r = Planora("event project 1");
  EXPECT_NE(r.out.find("to 0 handler(s)"), std::string::npos) << "outside Torvex's mask: " << r.out;
  r = Planora("event element 1 1 3");
  EXPECT_EQ(r.status, 0);
  for (const char* bad : {"event frob 1", "event project", "event project x"}) {
    r = Planora(bad);
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_EQ(Lines(r.err), 1u) << bad << ": " << r.err;
  }
}

TEST(PlanoraCli, AlertsAreAnsweredFromOptionsOrTakeButtonOneWithANote) {
  Result r = Planora("--host 8.0r1 list");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "planora: alert \"Error\" has no answer; button 1 taken: IFC 2.x add-on is "
                   "not regitered under Planora 8.0 release 2!\n");
  EXPECT_NE(r.out.find("torvex declined this host (CheckEnvironment 0)"), std::string::npos);
  r = Planora("--host 8.0r1 --answer 'alert ~regitered button 1' list");
  EXPECT_EQ(r.err, "");
  r = Planora("--strict --host 8.0r1 list");
  EXPECT_EQ(r.status, 1) << "under --strict an unanswered alert fails the run";
  EXPECT_NE(r.err.find("1 alert(s) had no answer (--strict)"), std::string::npos) << r.err;
}

TEST(PlanoraCli, ProjectFileRoundTripsAndBadOnesAreRefusedByKey) {
  const std::string dir = Dir();
  Result r = Planora("-o " + dir + "p1.pnf list");
  ASSERT_EQ(r.status, 0) << r.err;
  r = Planora("-p " + dir + "p1.pnf -o " + dir + "p2.pnf list");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string first = Slurp(dir + "p1.pnf");
  EXPECT_EQ(first, Slurp(dir + "p2.pnf")) << "load then save is byte-identical";
  EXPECT_NE(first.find("\"format\": \"planora-project\""), std::string::npos);
  std::ofstream(dir + "bad.pnf") << R"({"format": "planora-project", "version": 1,
    "stories": {"current": 0, "list": [{"number": 70000, "uid": 1, "level": 0, "height": 3, "name": "G"}]}})";
  r = Planora("-p " + dir + "bad.pnf list");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("key \"stories\""), std::string::npos) << r.err;
  std::ofstream(dir + "newer.pnf") << R"({"format": "planora-project", "version": 2})";
  r = Planora("-p " + dir + "newer.pnf list");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("key \"version\""), std::string::npos) << r.err;
}

} // namespace
