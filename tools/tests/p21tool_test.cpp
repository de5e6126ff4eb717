// p21tool as a user runs it: the counts it prints, the file it writes and
// its exit status for clean files, files with errors and files it cannot
// read or write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/harness/test_files.h"

namespace {

// The status stays -1 unless the process exits by itself, so a tool ended by a signal matches no
// status a test expects.
struct Result {
  int status = -1;
  std::string out, err;
};

using pltest::Slurp;

// The tests call this again and again and need the same folder each time, its files still there:
// e.txt is written through one call and read back through another. File names are appended without
// a separator.
std::string Dir() { return pltest::TestFolder("p21tool_"); }

// Wraps the data in a whole file. The level goes into FILE_DESCRIPTION and the schema into
// FILE_SCHEMA, so a test can change one header entry alone. A newline follows the data, so callers
// may leave out the last one.
std::string Write(const std::string& name, const std::string& data, const std::string& level = "2;1",
                  const std::string& schema = "IFC2X2_FINAL") {
  const std::string path = Dir() + name;
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the tool is started on it.
  std::ofstream(path, std::ios::binary)
      << "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('d'),'" << level << "');\n"
         "FILE_NAME('n','2024-01-01T00:00:00',('a'),('o'),'p','s','z');\nFILE_SCHEMA(('" << schema << "'));\n"
         "ENDSEC;\nDATA;\n"
      << data << "\nENDSEC;\nEND-ISO-10303-21;\n";
  return path;
}

// The tool run by the shell; before names shell commands run first (limits).
Result P21tool(const std::string& args, const std::string& before = "") {
  const std::string dir = Dir();
  const std::string out = dir + "out.txt", err = dir + "err.txt";
  // The exec puts the tool in the shell's place, so file size limits and ignored signals set by
  // the earlier commands still hold for it. The whole command stands in single quotes, so neither
  // before nor args may contain one. Standard input is /dev/null, so the tool cannot wait for a
  // terminal.
  const std::string cmd = "sh -c '" + before + "exec " + std::string(PL_BIN_DIR) + "/p21tool " + args + " >" + out +
                          " 2>" + err + " </dev/null'";
  const int raw = std::system(cmd.c_str());
  Result r;
  // The value from system is a wait status, not the exit status: on Linux an exit with 2 arrives
  // as 512, and WEXITSTATUS turns it back into 2.
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.out = Slurp(out);
  r.err = Slurp(err);
  return r;
}

TEST(P21tool, ACleanFileReadsWithStatusZeroAndItsCounts) {
  const Result r = P21tool("read " + Write("clean.ifc", "#1=!A(1);\n#2=!B(#1);") + " --quiet");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "records 2\ninstances 2\nnotes 0\nwarnings 0\nerrors 0\n");
  EXPECT_EQ(r.err, "");
}

TEST(P21tool, ReadsSchemaRecordsIntoInstancesAndCopiesTheirAttributes) {
  const std::string dir = Dir();
  // The records are spelled as the writer spells them, in rising order and one to a line, because
  // the copy's DATA section must match this text byte for byte.
  const std::string data =
      "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCDIRECTION((0.,0.,1.));\n#3=IFCAXIS2PLACEMENT3D(#1,#2,$);\n"
      "#4=IFCLOCALPLACEMENT($,#3);\n";
  const Result r = P21tool("copy " + Write("schema.ifc", data) + " " + dir + "copy.ifc --quiet");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "records 4\ninstances 4\nnotes 0\nwarnings 0\nerrors 0\n");
  const std::string copy = Slurp(dir + "copy.ifc");
  EXPECT_NE(copy.find("DATA;\n" + data + "ENDSEC;"), std::string::npos) << copy;
  // IFCCURVE is an abstract type: its record is counted, but no instance is made of it, which is
  // the one error.
  const Result abstract = P21tool("read " + Write("abstract.ifc", "#1=IFCCURVE();") + " --quiet");
  EXPECT_EQ(abstract.status, 1);
  EXPECT_EQ(abstract.out, "records 1\ninstances 0\nnotes 0\nwarnings 0\nerrors 1\n");
}

TEST(P21tool, MessagesGoToStandardErrorAndErrorsGiveStatusOne) {
  // Two errors of different kinds: #1 refers to #7, which no record defines, and #2 has an unknown
  // type. Only #1 becomes an instance. Without --quiet the output also has the read and validate
  // lines.
  const Result r = P21tool("read " + Write("errors.ifc", "#1=!A(#7);\n#2=IFCNOSUCHTHING();"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Error     20016: Instance #2: There is no Express declaration for entities of type "
                       "<IFCNOSUCHTHING>!"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("20013: Instance #7 is referenced"), std::string::npos);
  EXPECT_NE(r.out.find("records 2\ninstances 1\nnotes 0\nwarnings 0\nerrors 2\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("read "), std::string::npos);
  EXPECT_NE(r.out.find("validate "), std::string::npos);
}

TEST(P21tool, WarningsAloneKeepStatusZero) {
  const Result r = P21tool("read " + Write("warning.ifc", "#1=!A(1);", "CV2.0") + " --quiet");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "records 1\ninstances 1\nnotes 0\nwarnings 1\nerrors 0\n");
}

TEST(P21tool, CopyWritesAFileThatCopiesToTheSameBytes) {
  const std::string dir = Dir();
  // The number 5 is used twice and 6 is the highest, so the second #5 comes out as #7 in the copy.
  const std::string in = Write("in.ifc", "#5=!A('x',2.5,(#6));\n#6=!B();\n#5=!C();");
  const Result first = P21tool("copy " + in + " " + dir + "one.ifc --swap 100000,300000");
  EXPECT_EQ(first.status, 1) << "the duplicate number is an error of the file";
  EXPECT_NE(first.out.find("write "), std::string::npos);
  // The first copy has unique numbers, so copying it again finds no error, and equal bytes show
  // that the writer's form is stable.
  const Result second = P21tool("copy " + dir + "one.ifc " + dir + "two.ifc");
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(Slurp(dir + "one.ifc"), Slurp(dir + "two.ifc"));
  EXPECT_NE(Slurp(dir + "two.ifc").find("#7=!C();"), std::string::npos);
}

TEST(P21tool, WhatCannotBeReadOrWrittenGivesStatusTwo) {
  EXPECT_EQ(P21tool("read " + Dir() + "missing.ifc --quiet").status, 2);
  // The added x makes the path zip.ifcx, a name that Write did not create.
  EXPECT_EQ(P21tool("read " + Write("zip.ifc", "") + "x --quiet").status, 2);
  const std::string junk = Dir() + "junk.ifc";
  std::ofstream(junk) << "PK\x03\x04 not a step file";
  EXPECT_EQ(P21tool("read " + junk + " --quiet").status, 2);
  const std::string in = Write("ok.ifc", "#1=!A();");
  EXPECT_EQ(P21tool("copy " + in + " /nonexistent-folder/out.ifc --quiet").status, 2);
  // /dev/full can be opened, but each write to it fails for lack of space, so the error arises
  // while writing and not on opening.
  if (std::filesystem::exists("/dev/full")) {
    const Result full = P21tool("copy " + in + " /dev/full");
    EXPECT_EQ(full.status, 2);
    EXPECT_NE(full.err.find("20062: Error closing the file </dev/full> - the file is not complete!"),
              std::string::npos)
        << full.err;
  }
}

TEST(P21tool, ABadCommandLineGivesOneLineAndStatusTwo) {
  // One number is no pair of limits. The test does not create x.ifc, and the message is still
  // about --swap.
  const Result swap = P21tool("read x.ifc --swap 12");
  EXPECT_EQ(swap.status, 2);
  EXPECT_NE(swap.err.find("--swap"), std::string::npos);
  EXPECT_EQ(P21tool("frobnicate").status, 2);
  EXPECT_EQ(P21tool("--help").status, 0);
}

TEST(P21tool, AFullDiskLeavesTheOldFileAndSaysSoEvenQuietly) {
  const std::string dir = Dir();
  std::string data;
  // A record takes about 40 bytes, so the file has nearly 119,000 and its copy runs far past the
  // 16 KiB limit.
  for (int i = 1; i <= 3000; ++i) data += "#" + std::to_string(i) + "=IFCCARTESIANPOINT((1.5,2.5,3.5));\n";
  const std::string in = Write("big.ifc", data);
  const std::string target = dir + "old.ifc";
  std::ofstream(target) << "the old file";
  // A file size limit makes every write past 16 KiB fail as a full disk does.
  const Result r = P21tool("copy " + in + " " + target + " --quiet", "ulimit -f 32; trap \"\" XFSZ; ");
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_EQ(Slurp(target), "the old file");
  EXPECT_NE(r.err.find("20062"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("p21tool: error: the copy " + target + " could not be written; the file is as it was"),
            std::string::npos)
      << r.err;
  // A name with old.ifc.tmp in it would be a partly written copy left beside the target.
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find("old.ifc.tmp"), std::string::npos) << entry.path();
}

TEST(P21tool, ACopyReplacesARegularFileWithItsModeAndWritesThroughLinks) {
  const std::string dir = Dir();
  const std::string in = Write("in.ifc", "#1=IFCCARTESIANPOINT((0.,0.,0.));");
  const std::string target = dir + "private.ifc";
  std::ofstream(target) << "old";
  // Mode 0600 differs from the 0644 that a new file gets under the usual umask, so a copy that
  // merely created a new file would show.
  ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
  // The link may remain from an earlier run, and create_symlink throws if the name is taken.
  std::filesystem::remove(dir + "link.ifc");
  std::filesystem::create_symlink("private.ifc", dir + "link.ifc");
  const Result r = P21tool("copy " + in + " " + dir + "link.ifc --quiet");
  EXPECT_EQ(r.status, 0) << r.err;
  // A rename onto the link's own path would have put a regular file in its place.
  EXPECT_TRUE(std::filesystem::is_symlink(dir + "link.ifc"));
  EXPECT_NE(Slurp(target).find("#1=IFCCARTESIANPOINT((0.,0.,0.));"), std::string::npos);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // The mask removes the file type bits, which st_mode holds together with the permissions.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // A device has to be written to, not replaced by a new file of the same name.
  const Result device = P21tool("copy " + in + " /dev/null --quiet");
  EXPECT_EQ(device.status, 0) << device.err;
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST(P21tool, WhatIsNoRegularFileIsRefusedWithItsReason) {
  const std::string dir = Dir();
  const std::string fifo = dir + "pipe.ifc";
  // mkfifo fails when the name exists, so a pipe from an earlier run has to go first.
  std::filesystem::remove(fifo);
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string notFolder = Write("plain.ifc", "") + "/x.ifc";
  // The last two need a check before any reading: /dev/zero never ends, and opening a pipe that
  // has no writer would block the test.
  const struct {
    std::string path, why;
  } cases[] = {
      {dir + "missing.ifc", "cannot open " + dir + "missing.ifc: No such file or directory"},
      {notFolder, "cannot open " + notFolder + ": Not a directory"},
      {dir, dir + " is a directory"},
      {"/dev/zero", "/dev/zero is not a regular file"},
      {fifo, fifo + " is not a regular file"},
  };
  for (const auto& c : cases) {
    const Result r = P21tool("read " + c.path + " --quiet");
    EXPECT_EQ(r.status, 2) << c.path;
    EXPECT_EQ(r.err, "p21tool: error: " + c.why + "\n") << c.path;
  }
}

TEST(P21tool, PagingLimitsMustBeNumbersInOrder) {
  const std::string in = Write("limits.ifc", "#1=IFCCARTESIANPOINT((0.,0.,0.));");
  // In turn: a negative lower limit, limits out of order, a negative upper limit, an explicit plus
  // sign, a missing number on either side, and a third number.
  for (const char* limits : {"-1,5", "10,5", "5,-1", "+1,5", "1,", ",5", "1,5,7"}) {
    const Result r = P21tool("read " + in + " --quiet --swap " + limits);
    EXPECT_EQ(r.status, 2) << limits;
    EXPECT_NE(r.err.find("--swap"), std::string::npos) << limits;
  }
  // Equal limits still count as being in order.
  EXPECT_EQ(P21tool("read " + in + " --quiet --swap 5,5").status, 0);
}

TEST(P21tool, OutputThatCannotBeWrittenIsAnError) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  const std::string in = Write("full.ifc", "#1=IFCCARTESIANPOINT((0.,0.,0.));");
  // The helper above sends standard output to a file, so this test builds its own command, with
  // /dev/full as the output.
  const std::string cmd = std::string(PL_BIN_DIR) + "/p21tool read " + in + " --quiet >/dev/full 2>" + Dir() + "e.txt";
  const int raw = std::system(cmd.c_str());
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 2);
  EXPECT_EQ(Slurp(Dir() + "e.txt"), "p21tool: error: the counts could not be written to standard output\n");
}

TEST(P21tool, ACopyInAnotherSchemaSaysSoAndGivesStatusOne) {
  const std::string dir = Dir();
  // The copy is written as IFC2X2_FINAL whatever the source names, so each of these gives the
  // warning and status 1 although its one record is valid.
  for (const char* schema : {"IFC2X3", "IFC2X_FINAL", "IFC151"}) {
    const std::string in = Write(std::string(schema) + ".ifc", "#1=IFCCARTESIANPOINT((0.,0.,0.));", "2;1", schema);
    const Result r = P21tool("copy " + in + " " + dir + "out.ifc --quiet");
    EXPECT_EQ(r.status, 1) << schema;
    EXPECT_EQ(r.err, "p21tool: warning: the file names the schema " + std::string(schema) + ", the copy " + dir +
                         "out.ifc names IFC2X2_FINAL\n")
        << schema;
  }
  EXPECT_EQ(P21tool("copy " + Write("same.ifc", "#1=IFCCARTESIANPOINT((0.,0.,0.));") + " " + dir + "out.ifc --quiet")
                .status,
            0);
}

}  // namespace
