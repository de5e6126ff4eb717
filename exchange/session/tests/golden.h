// Expected texts that are kept as files beside the tests, in a golden/
// folder of the area's tests (exchange/tests/golden/new_file.txt), and
// compared whole. With PL_UPDATE_GOLDEN=1 in its environment a test writes
// what it produced into its golden file instead and passes; review the
// difference before committing it (exchange/tests/golden/README.md).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace exchange::test {

// `file` is the golden file's path from the source root.
inline ::testing::AssertionResult MatchesGolden(const std::string& file, const std::string& actual) {
  const std::string path = std::string(PL_SOURCE_DIR) + "/" + file;
  const char* update = std::getenv("PL_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::ofstream out(path, std::ios::binary);
    out << actual;
    if (!out.flush()) return ::testing::AssertionFailure() << "cannot write " << path;
    return ::testing::AssertionSuccess();
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return ::testing::AssertionFailure() << "no golden file " << path << " (PL_UPDATE_GOLDEN=1 writes it)";
  std::ostringstream expected;
  expected << in.rdbuf();
  if (expected.str() == actual) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << file << " differs; expected:\n"
                                       << expected.str() << "\nwritten:\n"
                                       << actual;
}

// Lines joined, each ended by a line feed.
inline std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// The lines of a text, without their ends.
inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Of DATA records ("#12 = IFCSITE (...);"), in their order, those that the
// record numbered `from` refers to directly or through others, itself
// first wherever it stands.
inline std::vector<std::string> ReachableRecords(const std::vector<std::string>& records, unsigned long from) {
  const auto numberOf = [](const std::string& r) { return r.size() > 1 ? std::stoul(r.substr(1)) : 0ul; };
  std::set<unsigned long> reached{from};
  std::vector<unsigned long> open{from};
  while (!open.empty()) {
    const unsigned long n = open.back();
    open.pop_back();
    for (const std::string& r : records) {
      if (numberOf(r) != n) continue;
      for (size_t at = r.find('#', 1); at != std::string::npos; at = r.find('#', at + 1)) {
        const unsigned long ref = std::stoul(r.substr(at + 1));
        if (reached.insert(ref).second) open.push_back(ref);
      }
    }
  }
  std::vector<std::string> out;
  for (const std::string& r : records)
    if (numberOf(r) == from) out.insert(out.begin(), r);
    else if (reached.count(numberOf(r))) out.push_back(r);
  return out;
}

}  // namespace exchange::test
