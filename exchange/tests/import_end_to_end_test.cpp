// planora opening the project's sample file: through Kelvane and Torvex's
// 'IFCI' command in the full application, through Torvex's file-type
// handler in the second edition, into the import, whose report holds the
// file's header block, the toolkit's messages and their counts.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/harness/test_files.h"

namespace {

// Runs the planora binary as a child process and judges it from outside: exit status, captured
// standard output and standard error. A test hands over the sample itself, or a copy in which one
// field of the STEP header has been rewritten to provoke a message or a refusal. Planora() builds
// the shell command and reads the captured files back once the child has ended. The expected
// totals come from CountsOf(), which recounts the message lines of the report under test, so the
// totals are checked against the messages rather than against a fixed number.
constexpr const char* kSample = PL_SOURCE_DIR "/samples/two_storey_building.ifc";

struct Result {
  int status = -1;
  std::string out, err;
};

using pltest::Slurp;

std::string Dir() { return pltest::TestFolder("import_e2e_"); }

// The folder name is taken once, so that the redirections and the two Slurp calls name the same
// files. Standard input is /dev/null: a prompt would meet end of file instead of waiting for a
// terminal.
Result Planora(const std::string& args) {
  const std::string dir = Dir();
  const std::string cmd = std::string(PL_BIN_DIR) + "/planora --data-dir " + dir + "data " + args + " >" + dir +
                          "out.txt 2>" + dir + "err.txt </dev/null";
  const int raw = std::system(cmd.c_str());
  // std::system returns a wait status, not an exit code, so it has to be unpacked; -1 stands for a
  // run that did not exit normally.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(dir + "out.txt"), Slurp(dir + "err.txt")};
}

// The count lines that the toolkit's message lines of the report call for,
// with the empty lines around them.
std::string CountsOf(const std::string& report) {
  // rfind with position 0 can match at the start of the line and nowhere else. The blanks and the
  // first digit of the message number are part of the prefix: "Warning   10030: ..." adds 1 to
  // warnings, while "Vireo Warning:   1" adds nothing.
  int errors = 0, warnings = 0;
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    errors += line.rfind("Error     2", 0) == 0;
    warnings += line.rfind("Warning   1", 0) == 0;
  }
  return "\n\n\nVireo Error:     " + std::to_string(errors) + "\nVireo Warning:   " + std::to_string(warnings) +
         "\n\n\n";
}

// This is searched as one unbroken string, so the order of the fields, the padding and the blanks
// after an empty label all count. It repeats values of the sample's header and must change
// together with them.
const char* const kHeaderBlock =
    "\nName:                two_storey_building.ifc\n"
    "TimeStamp:           2003-10-17T12:00:00\n"
    "Authors:             \n"
    "                     Planora samples\n"
    "Organization:        \n"
    "                     Planora\n"
    "PreprocessorVersion: samplegen\n"
    "OriginatingSystem:   Planora sample generator\n"
    "Authorisation:       none\n"
    "Description:         \n"
    "                     ViewDefinition [CoordinationView]\n"
    "ImplementationLevel: 2;1\n";

TEST(ImportEndToEnd, OpeningTheSampleThroughKelvaneReportsItsHeaderAndCounts) {
  const std::string trace = Dir() + "trace.txt";
  const Result r = Planora("--strict --trace " + trace + " open " + kSample);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("through kelvane (mode 1)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(kHeaderBlock), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(CountsOf(r.out)), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("kelvane answered 0"), std::string::npos) << r.out;
  // The trace is complete here, because std::system returned after the child had ended.
  const std::string calls = Slurp(trace);
  EXPECT_NE(calls.find("4B762F64:751E6F7E, 'IFCI', 1"), std::string::npos) << "handed to Torvex's 'IFCI'";
  EXPECT_NE(calls.find("IPWD"), std::string::npos) << "the read showed the progress window";
}

TEST(ImportEndToEnd, TheToolkitsMessagesAndTheirCountsReachTheReport) {
  std::string text = Slurp(kSample);
  const std::string level = "'2;1');";
  // If the level is not in the sample, find gives npos and replace throws std::out_of_range, so
  // the test fails instead of running on an unchanged file.
  text.replace(text.find(level), level.size(), "'CV2.0');");
  const std::string file = Dir() + "level.ifc";
  // The unnamed stream is closed at the end of this statement, so the text is on disk before
  // planora opens the file.
  std::ofstream(file, std::ios::binary) << text;
  const Result r = Planora("--variant edition2 open " + file);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("through torvex (mode 1)"), std::string::npos) << r.out;
  const std::string warning = "Warning   10030: Unknown implementation level <CV2.0>!\n";
  const size_t first = r.out.find(warning);
  // This has to stop the test: with first at npos, first + 1 wraps to 0 and the next search would
  // find nothing and pass.
  ASSERT_NE(first, std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(warning, first + 1), std::string::npos)
      << "the header is read again with the whole file, and its messages are reported once";
  EXPECT_NE(r.out.find(CountsOf(r.out)), std::string::npos) << r.out;
  // A fixed number beside the recount: the changed level is the single warning of this file.
  EXPECT_NE(r.out.find("\nVireo Warning:   1\n"), std::string::npos) << r.out;
}

TEST(ImportEndToEnd, AFileOfAnotherSchemaIsRefusedWithAnAlert) {
  std::string text = Slurp(kSample);
  const std::string schema = "FILE_SCHEMA(('IFC2X2_FINAL'));";
  text.replace(text.find(schema), schema.size(), "FILE_SCHEMA(('IFC4'));");
  const std::string file = Dir() + "ifc4.ifc";
  std::ofstream(file, std::ios::binary) << text;
  const Result r = Planora("--variant edition2 open " + file);
  EXPECT_EQ(r.status, 1) << "the refused import answers its failure";
  EXPECT_NE(r.out.find("Error:   The file does not belong to the IFC 2x Edition 2 schema!"), std::string::npos)
      << r.out;
  EXPECT_NE(r.err.find("The file does not belong to the IFC 2x Edition 2 schema!"), std::string::npos)
      << "the alert, answered with its default button: " << r.err;
  // A refused import ends without the block of counts.
  EXPECT_EQ(r.out.find("Vireo Error:"), std::string::npos);
}

}  // namespace
