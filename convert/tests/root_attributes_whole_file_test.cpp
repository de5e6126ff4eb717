// The real file's root attributes through planora: the coverings, beams,
// slabs and stair flights the import makes elements of are written with the
// Name, Description, ObjectType, Tag and the attributes after the shape
// (the covering's type, the slab's type, the flight's counts) the source
// gives them, as a new file and into the file read again, and a save says
// nothing of root attributes it could not convert.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "convert/tests/ifc_records.h"
#include "platform/harness/test_files.h"

namespace {

using converttest::Record;
using converttest::RecordsOf;
using pltest::Slurp;

constexpr const char* kRevit = PL_SHARED_DIR "/ifc/2x2/revit2011-testfile.ifc";

// The values of a record, split at its top-level commas.
std::vector<std::string> Values(const Record& r) {
  std::vector<std::string> out;
  const size_t open = r.text.find('('), close = r.text.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close <= open) return out;
  int depth = 0;
  bool quoted = false;
  std::string value;
  for (const char c : r.text.substr(open + 1, close - open - 1)) {
    if (c == '\'') quoted = !quoted;
    if (!quoted && c == '(') ++depth;
    if (!quoted && c == ')') --depth;
    if (!quoted && depth == 0 && c == ',') {
      out.push_back(value);
      value.clear();
    } else {
      value += c;
    }
  }
  out.push_back(value);
  return out;
}

// Two values alike: equal texts, or reals equal within a unit of their 15th
// digit (the writer keeps 15 of the source's 16).
bool Alike(const std::string& a, const std::string& b) {
  if (a == b) return true;
  char* endA = nullptr;
  char* endB = nullptr;
  const double x = std::strtod(a.c_str(), &endA), y = std::strtod(b.c_str(), &endB);
  if (a.empty() || b.empty() || *endA || *endB) return false;
  return std::abs(x - y) <= 1e-14 * std::max(std::abs(x), std::abs(y));
}

// Of a building element: Name, Description, ObjectType, Tag and the
// values after it.
std::vector<std::string> RootAttributes(const Record& r) {
  const std::vector<std::string> v = Values(r);
  if (v.size() < 8) return v;
  std::vector<std::string> out = {v[2], v[3], v[4]};
  out.insert(out.end(), v.begin() + 7, v.end());
  return out;
}

class RootAttributesWholeFile : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kRevit)) GTEST_SKIP() << "absent: " << kRevit;
    dir = pltest::TestFolder("root_attributes_", true);
    std::filesystem::copy_file(kRevit, dir + "model.ifc");
    std::filesystem::permissions(dir + "model.ifc", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    // The real file's own errors make planora answer 1.
    ASSERT_EQ(converttest::RunQuietPlanora(dir, "-o " + dir + "a.pnf open " + dir + "model.ifc"), 1)
        << Slurp(dir + "err.txt");
    for (const auto& [n, r] : RecordsOf(kRevit))
      if (r.keyword == "IFCCOVERING" || r.keyword == "IFCBEAM" || r.keyword == "IFCSLAB" ||
          r.keyword == "IFCSTAIRFLIGHT")
        source[r.GlobalId()] = r;
  }
  // Each source element the file holds has the source's attributes; the
  // number of those it holds.
  size_t Compare(const std::string& file, const std::string& what) {
    size_t found = 0;
    for (const auto& [n, r] : RecordsOf(file)) {
      const auto from = source.find(r.GlobalId());
      if (from == source.end()) continue;
      ++found;
      EXPECT_EQ(r.keyword, from->second.keyword) << what << " " << from->first;
      const std::vector<std::string> want = RootAttributes(from->second), got = RootAttributes(r);
      EXPECT_EQ(got.size(), want.size()) << what << " " << r.text;
      if (got.size() != want.size()) continue;
      for (size_t k = 0; k < want.size(); ++k)
        EXPECT_TRUE(Alike(got[k], want[k])) << what << " " << from->first << " value " << k << ": " << got[k]
                                            << " for " << want[k];
    }
    return found;
  }

  std::string dir;
  std::map<std::string, Record> source;
};

TEST_F(RootAttributesWholeFile, ANewFileAndTheFileReadAgainKeepTheElementsRootAttributes) {
  ASSERT_EQ(source.size(), 13u + 8u + 21u + 2u);
  ASSERT_EQ(converttest::RunQuietPlanora(dir, "-p " + dir + "a.pnf -r " + dir + "new.txt save " + dir + "new.ifc"), 0)
      << Slurp(dir + "err.txt");
  EXPECT_EQ(Compare(dir + "new.ifc", "new file"), source.size());
  EXPECT_EQ(Slurp(dir + "new.txt").find("root attributes"), std::string::npos) << Slurp(dir + "new.txt");
  ASSERT_EQ(converttest::RunQuietPlanora(dir, "-p " + dir + "a.pnf -r " + dir + "again.txt --answer 'dialog 32610 set "
                                                  "5=on click 1' save " + dir + "model.ifc"),
            1)
      << Slurp(dir + "err.txt");
  EXPECT_EQ(Compare(dir + "model.ifc", "file read again"), source.size());
  EXPECT_EQ(Slurp(dir + "again.txt").find("root attributes"), std::string::npos) << Slurp(dir + "again.txt");
}

}  // namespace
