// The styles of the sample's door and window through planora: saved as a
// new file each gets a style of its own; saved into the file read again,
// kept with its wall or taken up again with it, each gets the same style
// once, and saves after it keep that one.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "convert/tests/ifc_records.h"
#include "convert/tests/project_records.h"
#include "platform/harness/test_files.h"

namespace {

using converttest::Record;
using converttest::RecordsOf;
using pltest::Slurp;

constexpr const char* kSample = PL_SOURCE_DIR "/samples/two_storey_building.ifc";
constexpr const char* kDoor = "2DFtjS1eAiDeW8sbH$7T5d";
constexpr const char* kWindow = "2fnG6pGxsYRyW7vybrNGA$";
constexpr const char* kIntoReadFile = "--answer 'dialog 32610 set 5=on click 1'";
constexpr int32_t kWall = 1;
constexpr size_t kWallHeight = 96;

// Of the element of that GlobalId: the styles its live type relations give
// it, each as its record from its Name on with the number of its property
// sets.
std::vector<std::string> StylesOf(const std::map<int, Record>& records, const std::string& globalId) {
  int element = 0;
  for (const auto& [n, r] : records)
    if (r.GlobalId() == globalId) element = n;
  std::vector<std::string> styles;
  for (const auto& [n, r] : records) {
    if (r.keyword != "IFCRELDEFINESBYTYPE" || r.refs.size() < 3) continue;
    const auto owner = records.find(r.refs.front());
    if (owner != records.end() && owner->second.text.find(".DELETED.") != std::string::npos) continue;
    bool relates = false;
    for (size_t k = 1; k + 1 < r.refs.size(); ++k) relates = relates || r.refs[k] == element;
    const auto style = records.find(r.refs.back());
    if (!relates || style == records.end()) continue;
    // From the Name on, the property sets counted rather than numbered.
    const std::string& t = style->second.text;
    const size_t first = t.find(','), second = first == std::string::npos ? first : t.find(',', first + 1);
    const std::string from = second == std::string::npos ? t : t.substr(second);
    styles.push_back(style->second.keyword + std::regex_replace(from, std::regex("#[0-9]+"), "#") + " sets " +
                     std::to_string(style->second.refs.size() - 1));
  }
  return styles;
}

class FillingStylesRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = pltest::TestFolder("filling_styles_", true);
    std::filesystem::copy_file(kSample, dir + "model.ifc");
    std::filesystem::permissions(dir + "model.ifc", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
    ASSERT_EQ(Planora("-o " + dir + "a.pnf open " + dir + "model.ifc"), 0) << Slurp(dir + "err.txt");
  }
  int Planora(const std::string& args) { return converttest::RunQuietPlanora(dir, args); }
  std::string dir;
};

TEST_F(FillingStylesRoundTrip, TheFileReadAgainGivesEachDoorAndWindowItsStyleOnce) {
  ASSERT_TRUE(StylesOf(RecordsOf(dir + "model.ifc"), kDoor).empty()) << "the sample's door has no style";
  ASSERT_EQ(Planora("-p " + dir + "a.pnf save " + dir + "new.ifc"), 0) << Slurp(dir + "err.txt");
  const auto fresh = RecordsOf(dir + "new.ifc");
  const std::vector<std::string> door = StylesOf(fresh, kDoor), window = StylesOf(fresh, kWindow);
  ASSERT_EQ(door.size(), 1u);
  ASSERT_EQ(window.size(), 1u);
  EXPECT_EQ(door.front().rfind("IFCDOORSTYLE", 0), 0u) << door.front();
  EXPECT_EQ(window.front().rfind("IFCWINDOWSTYLE", 0), 0u) << window.front();

  // Kept with their wall, twice; then taken up again with it made higher.
  for (const char* round : {"kept", "kept again", "taken up"}) {
    std::string from = dir + "a.pnf";
    if (std::strcmp(round, "taken up") == 0) {
      nlohmann::json project = nlohmann::json::parse(Slurp(from));
      for (nlohmann::json& e : project["elements"]) {
        if (e["type"] != kWall) continue;
        std::vector<uint8_t> b = converttest::FromBase64(e["record"].get<std::string>());
        const double height = converttest::Field<double>(b, kWallHeight) + 0.5;
        std::memcpy(b.data() + kWallHeight, &height, sizeof height);
        e["record"] = converttest::ToBase64(b);
      }
      from = dir + "edited.pnf";
      std::ofstream(from) << project.dump();
    }
    ASSERT_EQ(Planora("-p " + from + " -o " + dir + "a.pnf " + kIntoReadFile + " save " + dir + "model.ifc"), 0)
        << round << ": " << Slurp(dir + "err.txt");
    const auto again = RecordsOf(dir + "model.ifc");
    EXPECT_EQ(StylesOf(again, kDoor), door) << round;
    EXPECT_EQ(StylesOf(again, kWindow), window) << round;
    EXPECT_EQ(converttest::P21ReadErrors(dir, dir + "model.ifc"), 0) << round << ": " << Slurp(dir + "p21.txt");
  }
}

}  // namespace
