// Real files from ../shared/ifc: every one is read to its end, and the
// one-pass record scan builds the same records as the token-by-token path.
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "test_support.h"

namespace ifc::test {
namespace {

std::vector<std::filesystem::path> RealFiles() {
  std::vector<std::filesystem::path> files;
  std::filesystem::path root = std::filesystem::path(PL_SHARED_DIR) / "ifc";
  if (!std::filesystem::is_directory(root)) return files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (e.is_regular_file() && e.path().extension() == ".ifc") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

struct Read {
  std::vector<std::string> records;
  std::vector<int32_t> codes;
};

Read ReadAll(const std::string& text) {
  CapturedLog log;
  MemoryParser p(text);
  Read out;
  if (p.OpenFile("f")) {
    while (const StepRecord* r = p.NextRecord()) out.records.push_back(RenderRecord(r));
  }
  out.codes = log.Codes();
  return out;
}

TEST(RealFiles, RecordScanAgreesWithTokenPath) {
  std::vector<std::filesystem::path> files = RealFiles();
  if (files.empty()) GTEST_SKIP() << "no reference files under " << PL_SHARED_DIR << "/ifc";
  // "\N\" is white space for the token path only, so each record that
  // starts a line is read token by token in the second copy.
  std::regex start("(^|\n)(#[0-9]+ *=)");
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    Read fast = ReadAll(text);
    Read slow = ReadAll(std::regex_replace(text, start, "$1$2\\N\\"));
    EXPECT_EQ(fast.records, slow.records) << path;
    EXPECT_EQ(fast.codes, slow.codes) << path;
  }
}

TEST(RealFiles, TheIfc2x2FileReadsWithoutMessages) {
  std::filesystem::path path = std::filesystem::path(PL_SHARED_DIR) / "ifc/2x2/revit2011-testfile.ifc";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "missing " << path;
  CapturedLog log;
  IfcParser p;
  ASSERT_TRUE(p.OpenFile(path.c_str()));
  size_t records = 0;
  while (p.NextRecord()) ++records;
  p.CloseFile();
  EXPECT_EQ(records, 38898u);
  EXPECT_TRUE(log.Codes().empty());
}

}  // namespace
}  // namespace ifc::test
