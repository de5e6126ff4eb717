// The sample's zone through planora: saved as a new file it is the
// sample's IfcZone, with its GlobalId, assigned the sample's two spaces;
// saved into the file read again the file's zone and assignment are
// written again with their GlobalIds, the assignment listing the spaces
// the zone holds now after one was taken out of it in the tree window.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/harness/test_files.h"

namespace tree::test {
namespace {

constexpr const char* kSample = PL_SOURCE_DIR "/samples/two_storey_building.ifc";
constexpr const char* kZone = "2tYTIUu4DUY_eeSv0kOGY$";
constexpr const char* kAssignment = "2C21pkhvp3wbMVXcoSAhDK";
constexpr const char* kLivingRoom = "2T4lsarqt57_NKiByqM9i8";
constexpr const char* kBedroom = "2bfwCvtq8csK2oJg6xxtiy";

// A file's records by number: the entity keyword and the text in brackets.
std::map<int, std::pair<std::string, std::string>> Records(const std::string& file) {
  std::map<int, std::pair<std::string, std::string>> out;
  std::istringstream lines(pltest::Slurp(file));
  static const std::regex head(R"(^#(\d+) ?= ?([A-Z0-9]+) ?\((.*)\);\r?$)");
  std::smatch m;
  for (std::string line; std::getline(lines, line);)
    if (std::regex_match(line, m, head)) out[std::stoi(m[1])] = {m[2], m[3]};
  return out;
}

std::string GlobalIdOf(const std::string& text) {
  return text.size() > 23 && text[0] == '\'' ? text.substr(1, 22) : "";
}

// The group assignments of the zone of that GlobalId: the assignment's
// GlobalId and those of its related objects.
struct Assignment {
  std::string globalId;
  std::set<std::string> members;
  bool operator==(const Assignment&) const = default;
};

std::vector<Assignment> AssignmentsOf(const std::string& file, const std::string& zone, size_t* zones) {
  const auto records = Records(file);
  int zoneNumber = -1;
  *zones = 0;
  for (const auto& [n, r] : records)
    if (r.first == "IFCZONE" && GlobalIdOf(r.second) == zone) ++*zones, zoneNumber = n;
  std::vector<Assignment> out;
  static const std::regex members(R"(\(([#\d, ]+)\), ?[$.A-Z]+, ?#(\d+)$)");
  for (const auto& [n, r] : records) {
    std::smatch m;
    if (r.first != "IFCRELASSIGNSTOGROUP" || !std::regex_search(r.second, m, members) || std::stoi(m[2]) != zoneNumber)
      continue;
    Assignment a{GlobalIdOf(r.second), {}};
    std::istringstream refs(m[1].str());
    for (std::string ref; std::getline(refs, ref, ',');) {
      const int k = std::stoi(ref.substr(ref.find('#') + 1));
      if (records.count(k)) a.members.insert(records.at(k).first + " " + GlobalIdOf(records.at(k).second));
    }
    out.push_back(a);
  }
  return out;
}

class ZoneGroupsRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = pltest::TestFolder("zone_groups_", true); }
  int Planora(const std::string& args) const {
    const std::string cmd = std::string(PL_BIN_DIR) + "/planora -q --data-dir " + dir_ + "data " + args + " >" +
                            dir_ + "out.txt 2>" + dir_ + "err.txt </dev/null";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  std::string Err() const { return pltest::Slurp(dir_ + "err.txt"); }
  std::string dir_;
};

TEST_F(ZoneGroupsRoundTrip, AsANewFileTheZoneKeepsItsGlobalIdAndItsSpaces) {
  ASSERT_EQ(Planora("-o " + dir_ + "a.pnf open " + kSample), 0) << Err();
  ASSERT_EQ(Planora("-p " + dir_ + "a.pnf --answer 'dialog 32610 set 7=on click 1' "
                    "--answer 'dialog 32595 set 5=on click 1' save " + dir_ + "new.ifc"),
            0)
      << Err();
  size_t zones = 0;
  const auto assignments = AssignmentsOf(dir_ + "new.ifc", kZone, &zones);
  EXPECT_EQ(zones, 1u);
  ASSERT_EQ(assignments.size(), 1u);
  EXPECT_EQ(assignments[0].members,
            (std::set<std::string>{std::string("IFCSPACE ") + kLivingRoom, std::string("IFCSPACE ") + kBedroom}));
  EXPECT_EQ(pltest::Slurp(dir_ + "out.txt").find("groups is not built"), std::string::npos);
}

TEST_F(ZoneGroupsRoundTrip, IntoTheFileReadAgainTheAssignmentTakesTheZonesSpacesNow) {
  std::filesystem::copy_file(kSample, dir_ + "model.ifc");
  const std::string intoReadFile = "--answer 'dialog 32610 set 5=on click 1' save " + dir_ + "model.ifc";
  ASSERT_EQ(Planora("-o " + dir_ + "p0.pnf open " + dir_ + "model.ifc"), 0) << Err();
  ASSERT_EQ(Planora("-p " + dir_ + "p0.pnf -o " + dir_ + "p1.pnf " + intoReadFile), 0) << Err();
  size_t zones = 0;
  const Assignment both{kAssignment,
                        {std::string("IFCSPACE ") + kLivingRoom, std::string("IFCSPACE ") + kBedroom}};
  EXPECT_EQ(AssignmentsOf(dir_ + "model.ifc", kZone, &zones), std::vector<Assignment>{both});
  EXPECT_EQ(zones, 1u);
  // The bedroom taken out of the zone in the tree window.
  ASSERT_EQ(Planora("-p " + dir_ + "p1.pnf -o " + dir_ + "p2.pnf --answer 'dialog 32661 select "
                    "\"IFC data/Grouping information/IFC Zones/Dwelling/Bedroom (Bedroom)\" click 7 click 1' "
                    "menu \"Tree View...\""),
            0)
      << Err();
  for (const std::string round : {"3", "4"}) {
    const std::string from = "p" + std::to_string(std::stoi(round) - 1) + ".pnf";
    ASSERT_EQ(Planora("-p " + dir_ + from + " -o " + dir_ + "p" + round + ".pnf " + intoReadFile), 0) << Err();
    const Assignment living{kAssignment, {std::string("IFCSPACE ") + kLivingRoom}};
    EXPECT_EQ(AssignmentsOf(dir_ + "model.ifc", kZone, &zones), std::vector<Assignment>{living}) << "save " << round;
    EXPECT_EQ(zones, 1u) << "save " << round;
  }
}

}  // namespace
}  // namespace tree::test
