// A file read with its records parsed ahead on a second thread against the
// same file read on one: every message in its order, the answer, the
// instances with their numbers and types in list order, and every byte
// written back, for every real file, the file of every entity type, a
// generated building and files with faults, with paging off and on.
#include <pthread.h>

#include <cstdio>
#include <filesystem>
#include <set>

#include "platform/harness/test_files.h"
#include "step/readers/tests/reader_test_support.h"
#include "tools/p21gen/building_model.h"
#include "tools/p21gen/every_entity.h"

namespace ifc::test {
namespace {

struct Outcome {
  bool read = false;
  int64_t records = 0;
  std::vector<std::string> lines;
  std::vector<std::string> instances;
  std::string written;
};

Outcome ReadWith(int32_t threads, const std::string& text, uint64_t lower, uint64_t upper) {
  Outcome o;
  MemoryFile file(nullptr, lower, upper);
  file.SetReadThreads(threads);
  {
    CapturedLog log;
    o.read = file.ReadText(text);
    o.lines = log.Lines();
  }
  o.records = file.RecordCount();
  for (IfcInstance* i : InstancesInOrder(file)) {
    const int32_t leaf = i->Layout()->leaf;
    o.instances.push_back(std::to_string(i->number) + " " + (leaf >= 0 ? EntityDescriptors[leaf].name : "complex"));
  }
  CapturedLog log;
  if (file.HeaderWasRead() && file.Write()) o.written = file.output;
  return o;
}

// The outcome with one thread, for what the caller expects of it.
Outcome ExpectSameWithTwoThreads(const std::string& text, const std::string& what, uint64_t lower = 0,
                                 uint64_t upper = 0) {
  const Outcome one = ReadWith(1, text, lower, upper);
  const Outcome two = ReadWith(2, text, lower, upper);
  EXPECT_EQ(two.read, one.read) << what;
  EXPECT_EQ(two.records, one.records) << what;
  EXPECT_EQ(two.lines, one.lines) << what;
  EXPECT_EQ(two.instances, one.instances) << what;
  EXPECT_TRUE(two.written == one.written) << what << ": the written files differ";
  return one;
}

TEST(ReadThreads, EveryRealFileReadsAndWritesTheSameWithTwoThreads) {
  const std::filesystem::path root = std::filesystem::path(PL_SHARED_DIR) / "ifc";
  if (!std::filesystem::is_directory(root)) GTEST_SKIP() << "no reference files under " << root;
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (e.is_regular_file() && e.path().extension() == ".ifc") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  for (const auto& path : files) ExpectSameWithTwoThreads(pltest::Slurp(path.string()), path.string());
  const std::string real = pltest::Slurp((root / "2x2/revit2011-testfile.ifc").string());
  if (!real.empty()) ExpectSameWithTwoThreads(real, "the IFC 2x2 file, paged", 100000, 300000);
}

TEST(ReadThreads, GeneratedFilesAndFaultsReadTheSameWithTwoThreads) {
  ExpectSameWithTwoThreads(p21gen::EveryEntity().text, "every entity type");

  std::FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  (void)p21gen::GenerateBuilding(f, 3000000, 7, true);
  std::rewind(f);
  std::string building;
  char chunk[1 << 16];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) building.append(chunk, n);
  std::fclose(f);
  ExpectSameWithTwoThreads(building, "a generated building");
  ExpectSameWithTwoThreads(building, "a generated building, paged", 200000, 500000);

  // Faults of every stage between good records: the parse (syntax, a value
  // out of range, recovery), the builders (unknown keyword, wrong values, a
  // number defined twice, references never defined) and validation.
  std::string data;
  for (int i = 1; i <= 6000; ++i) {
    const std::string n = std::to_string(i);
    data += "#" + n + "=IFCCARTESIANPOINT((" + n + ".,0.,0.));\n";
    if (i % 997 == 0) data += "#" + n + "1=IFCCARTESIANPOINT((1.,,2.));\n";
    if (i % 1499 == 0) data += "#" + n + "2=IFCCARTESIANPOINT((1.E999));\n";
    if (i % 1999 == 0) data += "#" + n + "3=IFCNOSUCHTHING(1);\n#" + n + "4=IFCDIRECTION('x');\n";
    if (i % 2503 == 0) data += "#" + n + "=IFCCARTESIANPOINT((2.,2.));\n#" + n + "5=IFCPOLYLINE((#" + n + ",#9999999));\n";
    if (i % 3001 == 0) data += "#" + n + "6 IFCPOLYLINE(;\n#" + n + "7=IFCAXIS2PLACEMENT3D(#1,$,$);\n";
  }
  const Outcome faults = ExpectSameWithTwoThreads(FileOf(data), "faults between good records");
  std::set<int32_t> codes;
  for (const std::string& line : faults.lines) codes.insert(CapturedLog::CodeOfLine(line));
  for (IfcMsg code : {IfcMsg::ExpectedToken, IfcMsg::SkippingToResync, IfcMsg::NoDeclaration,
                      IfcMsg::DuplicateInstance, IfcMsg::ReferencedMissing}) {
    EXPECT_EQ(codes.count(CodeOf(code)), 1u) << "the faults reported " << CodeOf(code);
  }
  EXPECT_GE(faults.lines.size(), 20u);
}

TEST(ReadThreads, ACancelledReadStopsAndLeavesAFileThatReadsAgain) {
  std::string data;
  for (int i = 1; i <= 20000; ++i) data += "#" + std::to_string(i) + "=IFCCARTESIANPOINT((1.,2.,3.));\n";
  const std::string text = FileOf(data);
  CapturedLog log;
  MemoryFile file;
  file.SetReadThreads(2);
  file.abortAt = 100;
  EXPECT_FALSE(file.ReadText(text));
  EXPECT_LT(file.RecordCount(), 20000);
  file.abortAt = -1;
  file.SetAbortFlag(false);
  EXPECT_TRUE(file.ReadText(text));
  EXPECT_EQ(file.Count(), 20000);
}

// While it lives, a new thread asks for a stack larger than the address
// space, so that no thread can be made.
class NoThreadCanBeMade {
 public:
  NoThreadCanBeMade() {
    pthread_getattr_default_np(&old_);
    pthread_attr_t huge;
    pthread_attr_init(&huge);
    pthread_attr_setstacksize(&huge, size_t{1} << 50);
    pthread_setattr_default_np(&huge);
    pthread_attr_destroy(&huge);
  }
  ~NoThreadCanBeMade() {
    pthread_setattr_default_np(&old_);
    pthread_attr_destroy(&old_);
  }
  NoThreadCanBeMade(const NoThreadCanBeMade&) = delete;
  NoThreadCanBeMade& operator=(const NoThreadCanBeMade&) = delete;

 private:
  pthread_attr_t old_;
};

TEST(ReadThreads, WhereNoSecondThreadCanBeMadeTheFileIsReadOnOne) {
  std::string data;
  for (int i = 1; i <= 20000; ++i) data += "#" + std::to_string(i) + "=IFCCARTESIANPOINT((1.,2.,3.));\n";
  data += "#20001=IFCNOSUCHTHING(1);\n#20002=IFCPOLYLINE((#1,#9999999));\n";
  const std::string text = FileOf(data);
  const Outcome one = ReadWith(1, text, 0, 0);
  ASSERT_FALSE(one.lines.empty());
  NoThreadCanBeMade noThreads;
  const Outcome asked = ReadWith(2, text, 0, 0);
  EXPECT_EQ(asked.read, one.read);
  EXPECT_EQ(asked.records, one.records);
  EXPECT_EQ(asked.lines, one.lines);
  EXPECT_EQ(asked.instances, one.instances);
  EXPECT_TRUE(asked.written == one.written);
}

}  // namespace
}  // namespace ifc::test
