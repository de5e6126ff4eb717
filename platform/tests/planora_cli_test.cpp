// planora as a user runs it: the commands, their reports, and one clear
// line with a non-zero exit for bad input.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/harness/harness.h"
#include "platform/harness/test_files.h"

namespace {

// The status stays -1 unless the program ended by a normal exit.
struct Result {
  int status = -1;
  std::string out, err;
};

using pltest::Slurp;

// The tests call this repeatedly and expect the same folder within one test: a trace is written
// through one call and read through another. File names are appended directly, so the result ends
// in a slash.
std::string Dir() { return pltest::TestFolder("planora_cli_"); }

// Runs the program through the shell and collects its exit status and both outputs. The arguments
// are shell text, so quotes and special characters in them are interpreted there. Each call
// overwrites out.txt and err.txt, but the texts are already in the returned result.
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

// Counts line breaks, so a count of 1 also shows that the message ended its line; an unfinished
// last line would not count.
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

// One command line that has to be refused, with the message it should give.
struct BadInput {
  const char* args;
  const char* line; // the start of the one line on stderr
};

// These inputs are refused with status 2, whereas a command that ran and failed gives 1. The
// binary folder serves as a path that exists but is not a file.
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
    // Searching backwards from position 0 can match at 0 alone, so this tests that the text begins
    // with the expected words.
    EXPECT_EQ(r.err.rfind(c.line, 0), 0u) << c.args << ": " << r.err;
  }
}

TEST(PlanoraCli, ModulesThatAreNotAddOnsAreRefusedWithOneLine) {
  const std::string dir = Dir();
  // Each temporary stream closes its file at the end of its statement, so the contents are on disk
  // before the program starts.
  std::ofstream(dir + "fake.adn") << "not a shared library";
  std::ofstream(dir + "fake.rsc") << "PNRS";
  std::ofstream(dir + "bare.adn") << "no resource file beside it";
  std::ofstream(dir + "elfless.adn") << "a good resource file, but no library";
  // The genuine resource file lets this module get past the resource check, so that loading the
  // library is the step that fails. Overwriting keeps the copy from throwing when the folder
  // already holds one.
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

TEST(PlanoraCli, SaveWritesTheFileOrSaysWhyItCouldNot) {
  const std::string report = Dir() + "report.txt";
  // Saves the same project twice, first to a folder that exists and then to one that does not. The
  // report has to give the add-on's answer in both cases: 0 with exit status 0, and -1 with exit
  // status 1.
  Result r = Planora("-q -r " + report + " save " + Dir() + "out.ifc");
  EXPECT_EQ(r.status, 0) << r.err;
  std::string text = Slurp(report);
  EXPECT_NE(text.find("through torvex (mode 4)"), std::string::npos) << text;
  EXPECT_NE(text.find("torvex answered 0"), std::string::npos) << text;
  EXPECT_EQ(r.out, "") << "the report went to its file";
  // The first line that marks a STEP file shows that real content was written.
  EXPECT_EQ(Slurp(Dir() + "out.ifc").rfind("ISO-10303-21;", 0), 0u);
  const std::string missing = "/nonexistent/folder/out.ifc";
  r = Planora("-q -r " + report + " save " + missing);
  EXPECT_EQ(r.status, 1) << r.err;
  text = Slurp(report);
  EXPECT_NE(text.find("Error:   Unable to write the file: " + missing + "!"), std::string::npos) << text;
  EXPECT_NE(text.find("torvex answered -1"), std::string::npos) << text;
}

TEST(PlanoraCli, OpenGoesToKelvaneInTheFullApplicationAndToTorvexInEditionTwo) {
  const std::string file = Dir() + "in.ifc";
  // The file stops after its first line, so both imports fail; the test is about which add-on was
  // asked, and that depends on the variant alone.
  std::ofstream(file) << "ISO-10303-21;\n";
  Result r = Planora("open " + file);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("through kelvane (mode 1)"), std::string::npos) << r.out;
  r = Planora("--variant edition2 open " + file);
  EXPECT_EQ(r.status, 1) << "a failed import answers its failure to the host";
  EXPECT_NE(r.out.find("through torvex (mode 1)"), std::string::npos) << r.out;
  // The add-on read past the first line and missed the next keyword, which shows that the file did
  // reach its reader.
  EXPECT_NE(r.out.find("Expecting the keyword <HEADER;>"), std::string::npos) << r.out;
}

TEST(PlanoraCli, OpenHandsAn2x2FileThroughKelvaneToTorvexsImport) {
  const std::string file = Dir() + "model.ifc";
  // A complete header with an empty data section: enough for the release to be recognised and the
  // import to run without errors or warnings.
  std::ofstream(file) << "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),"
                         "'2;1');\nFILE_NAME('model','2003-10-17T12:00:00',(''),(''),'','','');\n"
                         "FILE_SCHEMA(('IFC2X2_FINAL'));\nENDSEC;\nDATA;\nENDSEC;\nEND-ISO-10303-21;\n";
  // With --strict an unanswered alert fails the run, so status 0 also shows that there was none.
  const Result r = Planora("--strict --trace " + Dir() + "trace.txt open " + file);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "") << "no alert: the file was recognised";
  EXPECT_NE(r.out.find("through kelvane (mode 1)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nName:                model\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\nVireo Error:     0\nVireo Warning:   0\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("kelvane answered 0"), std::string::npos) << r.out;
  const std::string trace = Slurp(Dir() + "trace.txt");
  EXPECT_NE(trace.find("CallAddOnCommand"), std::string::npos);
  // The trace shows the handover itself: kelvane was asked to open the file, and the command it
  // called is addressed to torvex by the two numbers that the list prints for it.
  EXPECT_NE(trace.find("4B762F64:751E6F7E, 'IFCI', 1"), std::string::npos) << "to Torvex's 'IFCI' 1";
  EXPECT_NE(trace.find("BeginUndoable"), std::string::npos);
}

// Under the sanitizers the leak check of the run decides its status too:
// the layout that complex records are built in was never freed.
TEST(PlanoraCli, OpeningAComplexRecordLeavesNothingBehind) {
  const std::string file = Dir() + "complex.ifc";
  // Record #1 is built from four entity types in one pair of parentheses, which is what makes it
  // complex; a record of a single type would not use that layout.
  std::ofstream(file) << "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),"
                         "'2;1');\nFILE_NAME('model','2003-10-17T12:00:00',(''),(''),'','','');\n"
                         "FILE_SCHEMA(('IFC2X2_FINAL'));\nENDSEC;\nDATA;\n"
                         "#1=(IFCGEOMETRICREPRESENTATIONITEM()IFCPOINT()IFCCARTESIANPOINT((0.,0.,0.))"
                         "IFCREPRESENTATIONITEM());\nENDSEC;\nEND-ISO-10303-21;\n";
  const Result r = Planora("-q open " + file);
  EXPECT_EQ(r.status, 0) << r.err;
  // In a build without the leak check this text cannot appear, and the status is then the part
  // that counts.
  EXPECT_EQ(r.err.find("LeakSanitizer"), std::string::npos) << r.err;
}

TEST(PlanoraCli, OutputThatCannotBeWrittenIsAnError) {
  // Writes to this Linux device fail as on a full disk; systems without it skip the test.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string err = Dir() + "full.txt";
  // In the first case standard output is the full device. In the second it goes to /dev/null, so
  // the trace file is the one output that can fail.
  const struct {
    std::string args, line;
  } cases[] = {
      {"list >/dev/full", "planora: error: cannot write the list to standard output\n"},
      {"--trace /dev/full list >/dev/null", "planora: error: cannot write trace file /dev/full\n"},
  };
  for (const auto& c : cases) {
    // The command is built here because the helper above adds its own redirection of standard
    // output, which would replace the one in the arguments.
    const std::string cmd = std::string(PL_BIN_DIR) + "/planora " + c.args + " 2>" + err;
    const int raw = std::system(cmd.c_str());
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2) << c.args;
    EXPECT_EQ(Slurp(err), c.line) << c.args;
  }
}

TEST(PlanoraCli, AReleaseNoAddOnOpensGetsAnAlertNamingIt) {
  // The last schema is in lower case: it has to be recognised all the same, and the alert has to
  // quote it as the file spells it.
  const struct {
    const char* schema;
    const char* release;
  } cases[] = {{"IFC151", "IFC 1.5.1"}, {"IFC20_LONGFORM", "IFC 2.0"}, {"ifc2x_final", "IFC 2x"}};
  for (const auto& c : cases) {
    const std::string file = Dir() + "release.ifc";
    // The file ends after its header, so the release has to be told from the schema name without
    // reading any data.
    std::ofstream(file) << "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
                           "FILE_NAME('a name of some length','2003-10-17T12:00:00',(''),(''),'','','');\n"
                           "FILE_SCHEMA(('" << c.schema << "'));\nENDSEC;\n";
    const Result r = Planora("open " + file);
    EXPECT_EQ(r.status, 1) << c.schema;
    EXPECT_NE(r.err.find("The file " + file + " is written in " + c.release + " (schema " + c.schema +
                         "); no add-on that opens this release is installed."),
              std::string::npos)
        << r.err;
  }
}

TEST(PlanoraCli, ANameTooLongForTheAddOnIsRefusedForWhatItIs) {
  // 100 letters and ".ifc" make a name of 104 characters, over the limit of 99 in the message
  // below.
  const std::string file = Dir() + std::string(100, 'n') + ".ifc";
  std::ofstream(file) << "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
                         "FILE_NAME('model','2003-10-17T12:00:00',(''),(''),'','','');\n"
                         "FILE_SCHEMA(('IFC2X2_FINAL'));\nENDSEC;\nDATA;\nENDSEC;\nEND-ISO-10303-21;\n";
  const Result r = Planora("open " + file);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("Error:   The name of the file is longer than 99 characters: " + file), std::string::npos)
      << r.out;
  // The limit on the name has to be reported, and not one on the whole path; the next check shows
  // that the import did not go on with an empty path.
  EXPECT_EQ(r.out.find("longer than 299"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("<>"), std::string::npos) << "no file of an empty path is opened:\n" << r.out;
}

TEST(PlanoraCli, HeaderMessagesAreReportedAndCountedOnce) {
  const std::string file = Dir() + "level.ifc";
  // The implementation level is 'CV2.0' where the other tests have '2;1'; the rest of the header
  // is the same, so one warning is expected.
  std::ofstream(file) << "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'CV2.0');\n"
                         "FILE_NAME('model','2003-10-17T12:00:00',(''),(''),'','','');\n"
                         "FILE_SCHEMA(('IFC2X2_FINAL'));\nENDSEC;\nDATA;\nENDSEC;\nEND-ISO-10303-21;\n";
  const Result r = Planora("open " + file);
  const std::string line = "Warning   10030: Unknown implementation level <CV2.0>!";
  const size_t first = r.out.find(line);
  ASSERT_NE(first, std::string::npos) << r.out;
  // The search goes on one character after the first match, so it finds a second copy if there is
  // one. The summary below has to agree with a count of 1.
  EXPECT_EQ(r.out.find(line, first + 1), std::string::npos) << "reported twice:\n" << r.out;
  EXPECT_NE(r.out.find("\nVireo Error:     0\nVireo Warning:   1\n"), std::string::npos) << r.out;
}

TEST(PlanoraCli, AnOpenThatFoundErrorsExitsWithOne) {
  const std::string file = Dir() + "errors.ifc";
  // The loop refers to records #7, #8 and #9, which the file does not define.
  std::ofstream(file) << "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n"
                         "FILE_NAME('model','2003-10-17T12:00:00',(''),(''),'','','');\n"
                         "FILE_SCHEMA(('IFC2X2_FINAL'));\nENDSEC;\nDATA;\n#1=IFCPOLYLOOP((#7,#8,#9));\n"
                         "ENDSEC;\nEND-ISO-10303-21;\n";
  const Result r = Planora("open " + file);
  EXPECT_NE(r.out.find("kelvane answered 0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Error     20013"), std::string::npos) << r.out;
  // The add-on answered 0, so the exit status cannot come from its answer alone: errors counted
  // during the import have to reach it too.
  EXPECT_EQ(r.status, 1) << "the import ran and found errors";
}

TEST(PlanoraCli, AnInterruptCancelsTheImportAsTheProgressWindowDoes) {
  const std::string dir = Dir();
  const std::string file = dir + "large.ifc", report = dir + "report.txt";
  // A generated file of 40 MB keeps the import busy long enough for the signal to arrive while it
  // runs.
  const std::string make = std::string(PL_BIN_DIR) + "/p21gen --size-mb 40 --out " + file + " >/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);
  // A report left by an earlier run would already contain the text that the wait below looks for,
  // and the signal would be sent too early.
  std::filesystem::remove(report);
  // The child becomes the program itself, without a shell between them, so the signal goes to the
  // right process and its status can be collected.
  const pid_t child = fork();
  if (child == 0) {
    const std::string planora = std::string(PL_BIN_DIR) + "/planora";
    execl(planora.c_str(), planora.c_str(), "-q", "-r", report.c_str(), "open", file.c_str(), nullptr);
    // Reached when the program could not be started. It leaves at once, so that the copy of the
    // test process does not go on running tests.
    _exit(127);
  }
  ASSERT_GT(child, 0);
  // Once the read has begun (its header is in the report), the interrupt.
  for (int i = 0; i < 3000 && Slurp(report).find("Name:") == std::string::npos; ++i) usleep(2000);
  ASSERT_EQ(kill(child, SIGINT), 0);
  int raw = 0;
  ASSERT_EQ(waitpid(child, &raw, 0), child);
  // 130 is 128 + 2, the usual status for SIGINT. Because a normal exit is required, the program
  // has to handle the signal and finish by itself; being killed by it would give -1 here.
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 130);
  const std::string text = Slurp(report);
  EXPECT_NE(text.find("Process was aborted!"), std::string::npos) << "the import says it was cancelled:\n" << text;
}

TEST(PlanoraCli, AFileOfAnotherReleaseGetsAnAlertSayingWhy) {
  const std::string file = Dir() + "x3.ifc";
  // No release name is known for this schema, so the alert quotes the schema where the test of
  // older releases expects names such as IFC 2x.
  std::ofstream(file) << "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\n"
                         "FILE_NAME('','',(''),(''),'','','');\nFILE_SCHEMA(('IFC2X3'));\nENDSEC;\n";
  const Result r = Planora("open " + file);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("is written in the schema 'IFC2X3'"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
}

TEST(PlanoraCli, EventsGoToTheInstalledHandlers) {
  // The list shows torvex asking for project events 0x50074. Event 4 is in that mask, 0x50074 & 4
  // = 4, and event 1 is not, since the lowest bit is 0.
  Result r = Planora("event project 4");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("planora: event project 4 to 1 handler(s), answered 0"), std::string::npos)
      << r.out;
  r = Planora("event project 1");
  EXPECT_NE(r.out.find("to 0 handler(s)"), std::string::npos) << "outside Torvex's mask: " << r.out;
  r = Planora("event element 1 1 3");
  EXPECT_EQ(r.status, 0);
  // An unknown kind, a missing number and a number that is not one; all are refused like other bad
  // input.
  for (const char* bad : {"event frob 1", "event project", "event project x"}) {
    r = Planora(bad);
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_EQ(Lines(r.err), 1u) << bad << ": " << r.err;
  }
}

TEST(PlanoraCli, AlertsAreAnsweredFromOptionsOrTakeButtonOneWithANote) {
  // Three runs on a host release that torvex declines with an alert. Without an answer the first
  // button is taken, a note goes to stderr and the run still succeeds.
  Result r = Planora("--host 8.0r1 list");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "planora: alert \"Error\" has no answer; button 1 taken: IFC 2.x add-on is "
                   "not regitered under Planora 8.0 release 2!\n");
  EXPECT_NE(r.out.find("torvex declined this host (CheckEnvironment 0)"), std::string::npos);
  // The single quotes keep the shell from splitting the rule or expanding its tilde. The text
  // after the tilde is looked for in the alert, so it has to be spelled as the message spells it.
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
  // Identical bytes after loading and saving show that the file keeps its order and number format
  // as well as its values.
  EXPECT_EQ(first, Slurp(dir + "p2.pnf")) << "load then save is byte-identical";
  EXPECT_NE(first.find("\"format\": \"planora-project\""), std::string::npos);
  // Story number 70000 is beyond 32767, the largest value of the 16-bit field that holds an
  // element's story. The message has to name the key where the bad value was found.
  std::ofstream(dir + "bad.pnf") << R"({"format": "planora-project", "version": 1,
    "stories": {"current": 0, "list": [{"number": 70000, "uid": 1, "level": 0, "height": 3, "name": "G"}]}})";
  r = Planora("-p " + dir + "bad.pnf list");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("key \"stories\""), std::string::npos) << r.err;
  // A higher version is refused by its key, before the absent rest of the file could matter.
  std::ofstream(dir + "newer.pnf") << R"({"format": "planora-project", "version": 2})";
  r = Planora("-p " + dir + "newer.pnf list");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("key \"version\""), std::string::npos) << r.err;
}

} // namespace

namespace {

// A project of two stories with a wall on each and a slab above, written
// as a project file.
std::string ProjectWithElements(const std::string& dir) {
  // The same wall record is added twice, with its story changed in between, so the walls get
  // indexes 1 and 2 and the slab gets 1 among the slabs. The selection tests below rely on these
  // numbers.
  planora::Harness h;
  planora::ProjectBuilder& p = h.project();
  p.addStory(0, 0.0, "Ground").addStory(1, 3.0, "First");
  planora::ElementBytes wall = planora::DefaultElement(1);
  p.addElement(wall);
  planora::PutField<int16_t>(wall.data(), PlElem_Story, 1);
  p.addElement(wall);
  planora::ElementBytes slab = planora::DefaultElement(8);
  planora::PutField<int16_t>(slab.data(), PlElem_Story, 1);
  p.addElement(slab);
  h.saveProject(dir + "p.pnf");
  return dir + "p.pnf";
}

// Reads the selection back from a saved project through a fresh harness, as pairs of element type
// and index. Selection entries store a kind of their own, which is turned into the element type
// here.
std::vector<std::pair<int32_t, int32_t>> SelectionIn(const std::string& path) {
  planora::Harness h;
  h.loadProject(path);
  std::vector<std::pair<int32_t, int32_t>> out;
  for (const planora::SelectionEntry& e : h.project().model().selection.Entries())
    out.emplace_back(planora::ElemTypeOfEntryKind(e.kind), e.index);
  return out;
}

}  // namespace

TEST(PlanoraCli, SelectSetsTheHostSelectionAndTellsTheAddOns) {
  const std::string dir = Dir();
  const std::string project = ProjectWithElements(dir);
  // An element is given by type and index, and the type may be a name or a number: wall:2 is {1,
  // 2} and 8:1 is the slab.
  Result r = Planora("-p " + project + " -o " + dir + "s.pnf select wall:2 8:1");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("planora: selected 2 element(s)"), std::string::npos) << r.out;
  using Selected = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(SelectionIn(dir + "s.pnf"), (Selected{{1, 2}, {8, 1}}));
  r = Planora("-p " + project + " -o " + dir + "all.pnf select all");
  ASSERT_EQ(r.status, 0) << r.err;
  // All elements come out by type and then by index: the two walls first, then the slab.
  EXPECT_EQ(SelectionIn(dir + "all.pnf"), (Selected{{1, 1}, {1, 2}, {8, 1}}));
  // In order: an index past the two walls, an unknown name, no index, an index that is not a
  // number, and a type that is refused.
  for (const char* bad : {"select wall:3", "select frob:1", "select wall", "select 1:x", "select 40:1"}) {
    r = Planora("-p " + project + " " + bad);
    EXPECT_EQ(r.status, 2) << bad;
    EXPECT_EQ(Lines(r.err), 1u) << bad << ": " << r.err;
    EXPECT_EQ(r.err.rfind("planora: error: select", 0), 0u) << r.err;
  }
}

TEST(PlanoraCli, RunGivesAScriptsCommandsOneSession) {
  const std::string dir = Dir();
  const std::string project = ProjectWithElements(dir);
  // Covers the script syntax: a comment line, a quoted argument, an empty line and a comment after
  // a command.
  std::ofstream(dir + "s.txt") << "# the walls, then everything\n"
                                  "select wall:1 \"wall:2\"\n"
                                  "\n"
                                  "event selection 1\n"
                                  "select all   # the slab too\n";
  Result r = Planora("-p " + project + " -o " + dir + "out.pnf run " + dir + "s.txt");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("planora: selected 2 element(s)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("planora: event selection 1 to 1 handler(s)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("planora: selected 3 element(s)"), std::string::npos) << r.out;
  // What is saved is the state after the last command, so the commands worked on one project and
  // its selection lasted to the end.
  EXPECT_EQ(SelectionIn(dir + "out.pnf").size(), 3u);
  // From stdin.
  const std::string cmd = "printf 'select 8:1\\n' | " + std::string(PL_BIN_DIR) + "/planora -p " + project + " -o " +
                          dir + "in.pnf run - >" + dir + "o.txt 2>" + dir + "e.txt";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << Slurp(dir + "e.txt");
  EXPECT_EQ(SelectionIn(dir + "in.pnf").size(), 1u);
  struct Bad {
    const char* script;
    const char* line;
  };
  // An error in a script names the file and the line, counted from 1: the first script fails on
  // its second line. For the bare save only the place is checked, not the words.
  const Bad cases[] = {
      {"select all\nfrob 1\nselect wall:1\n", "s2.txt:2: unknown command 'frob'"},
      {"select \"wall:1\n", "s2.txt:1: open quote"},
      {"run s2.txt\n", "s2.txt:1: a script cannot run another script"},
      {"save\n", "s2.txt:1: "},
  };
  for (const Bad& c : cases) {
    // The file is written anew for each case; the third script names this same file and has to be
    // refused for running a script at all.
    std::ofstream(dir + "s2.txt") << c.script;
    r = Planora("-p " + project + " run " + dir + "s2.txt");
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_NE(r.err.find(c.line), std::string::npos) << c.script << ": " << r.err;
    EXPECT_EQ(Lines(r.err), 1u) << r.err;
  }
  r = Planora("run " + dir + "missing.txt");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("cannot read script"), std::string::npos);
  // A command that ran and failed does not stop the script.
  std::ofstream(dir + "s3.txt") << "save /nonexistent/folder/out.ifc\nselect all\n";
  r = Planora("-p " + project + " run " + dir + "s3.txt");
  // The last command succeeded, so status 1 shows that the earlier failed save is remembered to
  // the end of the script. A line that cannot be understood gives 2, as in the cases above.
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.out.find("planora: selected 3 element(s)"), std::string::npos) << r.out;
}
