// Files of a test: what a file holds, and a folder of the running test's own.
// Header only, so that tests of any area may use it without the harness.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace pltest {

// The bytes a file holds; "" when it cannot be read.
inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A folder of the running test's own, ending in "/", under the test programs'
// temporary folder: ctest runs tests side by side. With fresh, whatever an
// earlier run left there is removed first.
inline std::string TestFolder(const std::string& prefix, bool fresh = false) {
  const std::string dir =
      testing::TempDir() + prefix + testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
  if (fresh) std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace pltest
