// Whole files saved through planora with the space-boundary option on: the
// sample and the real model, each imported, saved into a new file and then
// twice into the file read again. Every file written reads back with no
// error of its own and passes the check; every space written gets its
// boundaries, each relating the space to a live building element (physical)
// or to none (virtual), walls among them; no GlobalId is written twice; and
// a save into the file read again replaces the boundaries the file held for
// a space, keeping the GlobalIds where the same element bounds it, so that
// saving again writes the same boundaries with the same GlobalIds and
// leaves none of the old surfaces behind.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "convert/tests/ifc_records.h"
#include "platform/harness/test_files.h"

namespace {

using converttest::Record;
using converttest::RecordsOf;
using pltest::Slurp;

constexpr const char* kSample = PL_SOURCE_DIR "/samples/two_storey_building.ifc";
constexpr const char* kRevit = PL_SHARED_DIR "/ifc/2x2/revit2011-testfile.ifc";
constexpr const char* kOptionOn = "--answer 'dialog 32595 set 32560.11=on click 1'";
constexpr const char* kNewFile = "--answer 'dialog 32610 set 7=on click 1'";
constexpr const char* kIntoReadFile = "--answer 'dialog 32610 set 5=on click 1'";

// The top-level values of a record's parameter list.
std::vector<std::string> Values(const Record& r) {
  std::vector<std::string> out;
  std::string current;
  int depth = 0;
  bool quoted = false;
  for (size_t k = r.text.find('(') + 1; k < r.text.size(); ++k) {
    const char c = r.text[k];
    if (c == '\'') quoted = !quoted;
    if (!quoted && c == '(') ++depth;
    if (!quoted && c == ')' && depth-- == 0) break;
    if (!quoted && c == ',' && depth == 0) {
      out.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  out.push_back(current);
  return out;
}

int Ref(const std::string& value) { return value.size() > 1 && value[0] == '#' ? std::stoi(value.substr(1)) : 0; }

// A root is live unless its owner history marks it deleted.
bool Live(const std::map<int, Record>& records, int n) {
  const auto r = records.find(n);
  if (r == records.end()) return false;
  const std::vector<std::string> v = Values(r->second);
  const auto history = v.size() > 1 ? records.find(Ref(v[1])) : records.end();
  return history == records.end() || history->second.text.find(".DELETED.") == std::string::npos;
}

bool IsBuildingElement(const std::string& keyword) {
  static const std::set<std::string> kinds = {
      "IFCWALL",         "IFCWALLSTANDARDCASE", "IFCSLAB",    "IFCCOLUMN",         "IFCBEAM",
      "IFCDOOR",         "IFCWINDOW",           "IFCROOF",    "IFCCOVERING",       "IFCRAILING",
      "IFCSTAIR",        "IFCSTAIRFLIGHT",      "IFCRAMP",    "IFCRAMPFLIGHT",     "IFCCURTAINWALL",
      "IFCPLATE",        "IFCMEMBER",           "IFCFOOTING", "IFCBUILDINGELEMENTPROXY", "IFCPILE"};
  return kinds.count(keyword) > 0;
}

struct Boundary {
  std::string id;
  int record = 0;
  std::string related;  // the related element's GlobalId, "" for none
};

// The live boundaries of a written file by the GlobalId of the space they
// bound, each judged on its way: a physical one relates a live building
// element, a virtual one none, and each carries a connection surface.
std::map<std::string, std::vector<Boundary>> BoundariesOf(const std::string& file) {
  std::map<std::string, std::vector<Boundary>> out;
  const std::map<int, Record> records = RecordsOf(file);
  for (const auto& [n, r] : records) {
    if (r.keyword != "IFCRELSPACEBOUNDARY" || !Live(records, n)) continue;
    const std::vector<std::string> v = Values(r);
    EXPECT_EQ(v.size(), 9u) << file << " #" << n;
    if (v.size() != 9) continue;
    const auto space = records.find(Ref(v[4]));
    EXPECT_TRUE(space != records.end() && space->second.keyword == "IFCSPACE") << file << " #" << n;
    if (space == records.end()) continue;
    const auto geometry = records.find(Ref(v[6]));
    EXPECT_TRUE(geometry != records.end() && geometry->second.keyword == "IFCCONNECTIONSURFACEGEOMETRY")
        << file << " #" << n;
    Boundary b{r.GlobalId(), n, ""};
    if (v[5] != "$") {
      const auto element = records.find(Ref(v[5]));
      EXPECT_TRUE(element != records.end() && IsBuildingElement(element->second.keyword)) << file << " #" << n;
      EXPECT_TRUE(Live(records, Ref(v[5]))) << file << " #" << n << ": its element is marked deleted";
      EXPECT_EQ(v[7], ".PHYSICAL.") << file << " #" << n;
      if (element != records.end()) b.related = element->second.GlobalId();
    } else {
      EXPECT_EQ(v[7], ".VIRTUAL.") << file << " #" << n;
    }
    out[space->second.GlobalId()].push_back(b);
  }
  return out;
}

// The GlobalIds of the live spaces of a file.
std::set<std::string> SpacesOf(const std::string& file) {
  std::set<std::string> out;
  const std::map<int, Record> records = RecordsOf(file);
  for (const auto& [n, r] : records)
    if (r.keyword == "IFCSPACE" && Live(records, n)) out.insert(r.GlobalId());
  return out;
}

// Per space, the GlobalIds of the elements bounding it, one per boundary.
std::map<std::string, std::multiset<std::string>> RelatedOf(
    const std::map<std::string, std::vector<Boundary>>& boundaries) {
  std::map<std::string, std::multiset<std::string>> out;
  for (const auto& [space, list] : boundaries)
    for (const Boundary& b : list) out[space].insert(b.related);
  return out;
}

std::set<std::string> IdsOf(const std::map<std::string, std::vector<Boundary>>& boundaries) {
  std::set<std::string> out;
  for (const auto& [space, list] : boundaries)
    for (const Boundary& b : list) out.insert(b.id);
  return out;
}

class SpaceBoundaryFiles : public ::testing::Test {
 protected:
  void SetUp() override { dir = pltest::TestFolder("space_boundary_files_", true); }

  int Planora(const std::string& args) { return converttest::RunQuietPlanora(dir, args); }
  // p21tool's output of the command on the file, its status in status.
  std::string P21tool(const std::string& command, const std::string& file, int* status = nullptr) {
    const int raw = std::system((std::string(PL_BIN_DIR) + "/p21tool " + command + " --quiet " + file + " >" + dir +
                                 "p21.txt 2>&1")
                                    .c_str());
    if (status) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return Slurp(dir + "p21.txt");
  }
  // The instances p21tool's errors and findings name in the file.
  std::set<int> Faults(const std::string& file) {
    std::set<int> named;
    const std::regex head("^(?:Error|Finding)[^#]*#([0-9]+)");
    std::istringstream lines(P21tool("read", file) + P21tool("check", file));
    std::smatch m;
    for (std::string line; std::getline(lines, line);)
      if (std::regex_search(line, m, head)) named.insert(std::stoi(m[1]));
    return named;
  }

  // The file imported, saved into a new file and twice into the file read
  // again (a copy of it), every one judged as the head says.
  void RoundTrip(const std::string& source) {
    const std::string model = dir + "model.ifc";
    std::filesystem::copy_file(source, model);
    std::filesystem::permissions(model, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
    const std::set<int> sourceFaults = Faults(model);
    const int opened = Planora("-o " + dir + "a.pnf open " + model);
    ASSERT_TRUE(opened == 0 || opened == 1) << Slurp(dir + "err.txt");

    const std::string fresh = dir + "new.ifc";
    ASSERT_EQ(Planora("-p " + dir + "a.pnf " + kNewFile + " " + kOptionOn + " save " + fresh), 0)
        << Slurp(dir + "err.txt");
    int status = -1;
    EXPECT_NE(P21tool("read", fresh).find("errors 0"), std::string::npos) << Slurp(dir + "p21.txt");
    (void)P21tool("check", fresh, &status);
    EXPECT_EQ(status, 0) << Slurp(dir + "p21.txt");
    const std::map<std::string, std::vector<Boundary>> written = BoundariesOf(fresh);
    const std::set<std::string> spaces = SpacesOf(fresh);
    ASSERT_FALSE(spaces.empty());
    size_t walls = 0;
    for (const std::string& space : spaces) {
      EXPECT_TRUE(written.count(space)) << "no boundary for the space " << space;
      if (written.count(space))
        for (const Boundary& b : written.at(space)) walls += !b.related.empty();
    }
    EXPECT_GT(walls, spaces.size()) << "elements bound the spaces";
    EXPECT_TRUE(converttest::Repeated(RecordsOf(fresh)).empty());

    std::map<std::string, std::vector<Boundary>> before;
    std::map<std::string, size_t> surfacesBefore;
    for (int save = 1; save <= 2; ++save) {
      ASSERT_EQ(Planora("-p " + dir + "a.pnf -o " + dir + "a.pnf " + kIntoReadFile + " " + kOptionOn + " save " + model),
                opened)
          << Slurp(dir + "err.txt");
      const std::string copy = dir + "save" + std::to_string(save) + ".ifc";
      std::filesystem::copy_file(model, copy, std::filesystem::copy_options::overwrite_existing);
      for (const int n : Faults(copy))
        EXPECT_TRUE(sourceFaults.count(n)) << copy << ": #" << n << " is no fault of the source";
      EXPECT_TRUE(converttest::Repeated(RecordsOf(copy)).empty()) << copy;
      const std::map<std::string, std::vector<Boundary>> again = BoundariesOf(copy);
      const auto related = RelatedOf(again), expected = RelatedOf(written);
      for (const std::string& space : spaces) {
        ASSERT_TRUE(related.count(space)) << copy << ": no boundary for the space " << space;
        EXPECT_EQ(related.at(space), expected.at(space)) << copy << ": the boundaries of " << space
                                                         << " are those of the new file, once";
      }
      std::map<std::string, size_t> surfaces;
      for (const auto& [n, r] : RecordsOf(copy))
        if (r.keyword == "IFCCONNECTIONSURFACEGEOMETRY" || r.keyword == "IFCCURVEBOUNDEDPLANE" || r.keyword == "IFCPLANE")
          ++surfaces[r.keyword];
      if (save == 2) {
        EXPECT_EQ(IdsOf(again), IdsOf(before)) << "saved again, the boundaries keep their GlobalIds";
        EXPECT_EQ(surfaces, surfacesBefore) << "the boundaries replaced leave no surface behind";
      }
      surfacesBefore = surfaces;
      before = again;
    }
  }

  std::string dir;
};

TEST_F(SpaceBoundaryFiles, TheSampleSavedWithBoundaries) { RoundTrip(kSample); }

TEST_F(SpaceBoundaryFiles, TheRealModelSavedWithBoundaries) {
  if (!std::filesystem::exists(kRevit)) GTEST_SKIP() << "absent: " << kRevit;
  RoundTrip(kRevit);
}

}  // namespace
