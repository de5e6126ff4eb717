// Whole files through planora: the real IFC 2x2 model, the project's sample
// and the IFC 2x3 files, opened into a project whose summary shows what the
// import made of their spatial structure; the identity block kept with the
// project byte for byte.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/harness/test_files.h"

namespace {

using Json = nlohmann::json;
using pltest::Slurp;

// Drives the planora binary over whole IFC files and looks at the project it saves instead of at
// the import's internals. An open command with -o writes a project file, a second process loads
// that file with -p, and its JSON summary is what the tests compare. The runs of one test share
// the fixture's folder, so the output of one step is the input of the next. Two tests depend on
// files in the shared folder and skip themselves when those are absent.
constexpr const char* kSample = PL_SOURCE_DIR "/samples/two_storey_building.ifc";
const std::string kShared = PL_SHARED_DIR;

struct Result {
  int status = -1;
  std::string out, err;
};

class WholeFiles : public ::testing::Test {
 protected:
  void SetUp() override { dir = pltest::TestFolder("whole_", true); }
  // Another run in the same test overwrites out.txt and err.txt. The Result holds their contents
  // as strings, so an earlier one stays valid after later runs.
  Result Planora(const std::string& args) {
    const std::string cmd = std::string(PL_BIN_DIR) + "/planora --data-dir " + dir + "data " + args + " >" + dir +
                            "out.txt 2>" + dir + "err.txt </dev/null";
    const int raw = std::system(cmd.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(dir + "out.txt"), Slurp(dir + "err.txt")};
  }
  Json Summary(const std::string& project) {
    const Result r = Planora("-q -p " + project + " summary --json");
    EXPECT_EQ(r.status, 0) << r.err;
    // With exceptions switched off, output that is not JSON gives a discarded value here instead
    // of a throw inside the helper.
    return Json::parse(r.out, nullptr, false);
  }
  // Keeps the order of the summary's array, so comparing two results compares the order of the
  // storeys as well as their names and levels.
  static std::vector<std::pair<std::string, double>> Stories(const Json& summary) {
    std::vector<std::pair<std::string, double>> out;
    for (const Json& s : summary["stories"]) out.emplace_back(s["name"].get<std::string>(), s["level"].get<double>());
    return out;
  }
  std::string dir;
};

TEST_F(WholeFiles, TheRealModelsStoreysCityAndWhatIsNotBuilt) {
  const std::string file = kShared + "/ifc/2x2/revit2011-testfile.ifc";
  if (!std::filesystem::exists(file)) GTEST_SKIP() << file << " is absent";
  const std::string project = dir + "revit.pnf";
  const Result r = Planora("-o " + project + " open " + file);
  // Status 1 does not mean that nothing was imported: the project is still written, and the rest
  // of the test reads it.
  ASSERT_EQ(r.status, 1) << "the file holds errors of the toolkit's: " << r.err;
  const Json s = Summary(project);
  const auto stories = Stories(s);
  // The size must be certain before the loop, since indexing a const JSON array past its end is
  // undefined.
  ASSERT_EQ(stories.size(), 4u);
  // Listed from the lowest level upwards. The loop also expects the story number to equal the
  // index, so "T/FDN" at -1.25 has number 0 and "Roof" at 6 has number 3.
  const std::pair<const char*, double> expected[] = {{"T/FDN", -1.25}, {"Level 1", 0}, {"Level 2", 3.1}, {"Roof", 6}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(stories[i].first, expected[i].first);
    EXPECT_NEAR(stories[i].second, expected[i].second, 1e-9);
    EXPECT_EQ(s["stories"][i]["number"].get<int>(), static_cast<int>(i));
  }
  EXPECT_EQ(s["city"], "Default");
  EXPECT_EQ(s["identityData"]["storeys"].size(), 4u);
  EXPECT_EQ(s["identityData"]["project"], "1xS3BCk291UvhgP2a6eflL");
  EXPECT_EQ(r.out.find("Elevation overridden"), std::string::npos);
  // The message is compared letter by letter, and the instance number ties it to one record of
  // this file.
  EXPECT_NE(r.out.find("can't be taken into consideration in PL, the will be lost. (InstNum:#38274)"),
            std::string::npos);
  // Every kind of the file reaches a converter or its tree node.
  EXPECT_EQ(r.out.find("The conversion of IFC"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("The IFC tree node of"), std::string::npos);
  EXPECT_EQ(Planora("-q -p " + project + " summary").status, 0);
}

TEST_F(WholeFiles, TheSampleAndItsSecondImport) {
  const std::string first = dir + "first.pnf", second = dir + "second.pnf", third = dir + "third.pnf";
  ASSERT_EQ(Planora("-q -o " + first + " open " + kSample).status, 0);
  const Json s = Summary(first);
  EXPECT_EQ(Stories(s), (std::vector<std::pair<std::string, double>>{{"Ground floor", 0}, {"First floor", 3.0}}));
  EXPECT_EQ(s["city"], "Site");
  // A quarter turn, pi / 2, is north along the Y axis. The tolerance of 1e-15 leaves room for a
  // few units in the last place, which are about 2.2e-16 each at this size.
  EXPECT_NEAR(s["north"].get<double>(), 1.5707963267948966, 1e-15);
  EXPECT_EQ(s["identityData"]["size"], 2568);
  EXPECT_EQ(s["identityData"]["file"], "two_storey_building.ifc");
  ASSERT_EQ(s["identityData"]["storeys"].size(), 2u);
  EXPECT_EQ(s["identityData"]["storeys"][1]["elevation"], 3.0) << "the host level in metres, not 3000 mm";
  // What samplegen says the import makes: the chairs, the grid and the
  // stair stay tree nodes; the column on the grid is a host column.
  EXPECT_EQ(s["elements"], (Json{{"wall", 8}, {"column", 1}, {"beam", 4}, {"window", 1}, {"door", 1},
                                 {"object", 5}, {"slab", 2}, {"roof", 1}, {"zone", 2}}));
  // The kinds break down the "object" count above: 2 + 1 + 1 + 1 = 5. A change that turns one of
  // these into another element type has to change both tables.
  EXPECT_EQ(s["objectKinds"], (Json{{"IFCCOVERING_ARBITRARY", 2}, {"IFCSTAIRFLIGHT", 1}, {"IFCRAILING", 1},
                                    {"IFCPROXY_ARBITRARY", 1}}))
      << "objects by the kind of their part";
  EXPECT_TRUE(s["libraryParts"].is_array());
  // Loads the first project, imports the same file into it and saves under another name, so that
  // first.pnf keeps the state described by s.
  ASSERT_EQ(Planora("-q -p " + first + " -o " + second + " open " + kSample).status, 0);
  EXPECT_EQ(Stories(Summary(second)), Stories(s)) << "the second import adds no story";
  // A project loaded and saved keeps its identity block byte for byte.
  ASSERT_EQ(Planora("-q -p " + second + " -o " + third + " summary").status, 0);
  // Here the project files themselves are parsed, not a summary. In them the identity block is one
  // string, while the summary shows it as an object with fields, so equal strings mean equal
  // stored text.
  const Json a = Json::parse(Slurp(second)), b = Json::parse(Slurp(third));
  EXPECT_EQ(a["identityData"], b["identityData"]);
  EXPECT_TRUE(a["identityData"].is_string());
}

// One session opens them all, one after the other.
TEST_F(WholeFiles, EveryFileOfTheNextReleaseImportsWithoutACrash) {
  const std::string folder = kShared + "/ifc/2x3";
  if (!std::filesystem::exists(folder)) GTEST_SKIP() << folder << " is absent";
  std::string script;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // The path is quoted so that a blank in it does not split the argument. The directory's order
    // is unspecified, and the checks below do not depend on it.
    script += "open \"" + entry.path().string() + "\"\n";
    // Counts each directory entry, so the folder may hold nothing but files that can be opened.
    ++files;
  }
  std::ofstream(dir + "opens.txt") << script;
  const Result r = Planora("--variant edition2 run " + dir + "opens.txt");
  // Both statuses are accepted because a file may hold errors of its own. A status outside these
  // two, such as -1, means that the session did not end in the normal way.
  EXPECT_TRUE(r.status == 0 || r.status == 1) << r.err;
  size_t answered = 0;
  // Searching on from at + 1 counts the occurrences one by one. A session that broke off after
  // three of five files would give 3 against 5.
  for (size_t at = r.out.find("torvex answered"); at != std::string::npos; at = r.out.find("torvex answered", at + 1))
    ++answered;
  EXPECT_EQ(answered, static_cast<size_t>(files)) << "every file was imported to its end";
}

}  // namespace
