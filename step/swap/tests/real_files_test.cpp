// The files of other programs in ../shared/ifc, read through the entity
// readers with the paging limits so low that nearly every body goes out to
// the swap file, then written: the same bytes and the same messages as with
// paging off.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "step/swap/tests/swap_test_support.h"

namespace ifc::test {
namespace {

class DiskFile : public IfcFile {
 public:
  DiskFile(uint64_t lower, uint64_t upper) : IfcFile(nullptr, lower, upper) {}
};

// What one run leaves behind to compare; `swappedOut` describes the state between reading and
// writing, not a total of page-outs.
struct Outcome {
  std::vector<std::string> messages;
  std::string output;
  int64_t instances = 0;
  int64_t swappedOut = 0;
};

Outcome ReadAndWrite(const std::string& in, const std::string& out, uint64_t lower, uint64_t upper) {
  CapturedLog log;
  Outcome run;
  {
    DiskFile file(lower, upper);
    (void)file.ReadFile(in.c_str(), false);
    run.instances = file.Count();
    // Counted before the write, because writing uses the bodies and so brings them back from the
    // swap file.
    for (IfcInstance* i : InstancesInOrder(file)) run.swappedOut += (i->flags & kInstanceSwappedOut) ? 1 : 0;
    // The output keeps the level the input declares; anything other than "2;2" is written as 2;1.
    const int32_t level = file.FileDescription().implementationLevel.View() == "2;2" ? kLevel22 : kLevel21;
    EXPECT_TRUE(file.WriteFile(out.c_str(), level, file.FileName(), file.FileDescription(), false, false));
  }
  // Taken once the inner scope has destroyed the file, so messages logged during its teardown are
  // compared too.
  run.messages = log.Lines();
  FILE* f = std::fopen(out.c_str(), "rb");
  if (f) {
    char chunk[1 << 16];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) run.output.append(chunk, n);
    std::fclose(f);
  }
  // Both runs use the same path, so a leftover could pass for the next run's output.
  std::remove(out.c_str());
  return run;
}

std::vector<std::filesystem::path> FilesIn(const char* folder) {
  std::vector<std::filesystem::path> files;
  const std::filesystem::path dir = std::filesystem::path(PL_SHARED_DIR) / "ifc" / folder;
  // A missing folder gives an empty list, which the test turns into a skip; iterating it would
  // throw.
  if (!std::filesystem::is_directory(dir)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() == ".ifc") files.push_back(entry.path());
  }
  // Directory iteration has no specified order; sorting keeps runs repeatable.
  std::sort(files.begin(), files.end());
  return files;
}

class PagedRealFiles : public ::testing::TestWithParam<const char*> {};

TEST_P(PagedRealFiles, WriteWhatTheyWriteWithoutPaging) {
  const std::vector<std::filesystem::path> files = FilesIn(GetParam());
  if (files.empty()) GTEST_SKIP() << "no files in ../shared/ifc/" << GetParam();
  // The process id keeps test processes running side by side from overwriting each other's output.
  const std::string out = ::testing::TempDir() + "paged_real_file_" + std::to_string(getpid()) + ".ifc";
  for (const std::filesystem::path& path : files) {
    const Outcome resident = ReadAndWrite(path.string(), out, 0, 0);
    const Outcome paged = ReadAndWrite(path.string(), out, 1, 1);
    EXPECT_EQ(paged.instances, resident.instances) << path;
    EXPECT_EQ(paged.messages, resident.messages) << path;
    // Comparing inside EXPECT_TRUE keeps a mismatch from printing both whole files.
    EXPECT_TRUE(paged.output == resident.output) << path << ": the paged write differs";
    // Files many times larger than the limits page nearly every body.
    if (paged.instances >= 20000) {
      // Strictly more than 85 percent in integer arithmetic: of 20000 instances, 17000 swapped out
      // fails and 17001 passes.
      EXPECT_GT(paged.swappedOut * 100, paged.instances * 85) << path;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Folders, PagedRealFiles, ::testing::Values("2x2", "2x3"));

}  // namespace
}  // namespace ifc::test
