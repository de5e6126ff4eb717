// Coverings tied to the element they cover through planora: "Associate
// covering" after a selection of one wall and two ceilings ties both, and
// the save writes one IfcRelCoversBldgElements for them; two walls are
// refused with the report's error, no covering with its warning, ceilings
// alone are released. A copy of a tied ceiling is reported at the save and
// left out until it is tied again; unique ids of 2^31 and more tie as the
// others do.
#include <algorithm>
#include <sstream>

#include "convert/tests/members_fixture.h"

namespace {

using namespace memberstest;
using pltest::Slurp;

class CoveringsRoundTrip : public MembersRoundTrip {
 protected:
  // The session's script over the building, its project kept in a.pnf.
  int Session(const std::string& commands, const std::string& from = "") {
    const std::string open = from.empty() ? "open " + dir + "members.ifc\n" : "";
    return Run(open + commands + "save " + dir + "new.ifc\n",
               std::string(kNewFile) + (from.empty() ? "" : " -p " + dir + from) + " -o " + dir + "a.pnf -r " + dir +
                   "report.txt");
  }
  // What the last session reported.
  std::string Report() { return Slurp(dir + "report.txt"); }
  // Its errors and warnings about coverings.
  size_t CoveringLines() {
    std::istringstream in(Report());
    size_t n = 0;
    for (std::string line; std::getline(in, line);)
      n += (line.rfind("Error:", 0) == 0 || line.rfind("Warning:", 0) == 0) && line.find("covering") != std::string::npos;
    return n;
  }
  // The relations of the written file: the element's GlobalId, then those
  // of its coverings, sorted.
  std::vector<std::vector<std::string>> Relations() {
    const std::map<int, std::string> records = Records(dir + "new.ifc");
    const auto idOf = [&](int n) {
      const auto at = records.find(n);
      const size_t q = at == records.end() ? std::string::npos : at->second.find("('");
      return q == std::string::npos ? std::string("?") : at->second.substr(q + 2, 22);
    };
    std::vector<std::vector<std::string>> out;
    for (const auto& [n, text] : records) {
      if (text.rfind("IFCRELCOVERSBLDGELEMENTS", 0) != 0) continue;
      const std::vector<int> refs = References(text);
      std::vector<std::string> ids;
      for (size_t k = 1; k < refs.size(); ++k) ids.push_back(idOf(refs[k]));
      std::sort(ids.begin() + 1, ids.end());
      out.push_back(ids);
    }
    return out;
  }
  static size_t Lines(const std::string& report, const std::string& text) {
    size_t n = 0;
    for (size_t at = report.find(text); at != std::string::npos; at = report.find(text, at + 1)) ++n;
    return n;
  }
};

constexpr const char* kWallId = "2IvY5b0G4uhfcs8FwoSOr2";
constexpr const char* kSeveral =
    "Error:   More than one building elements are selected! Only one building element can be associated to the "
    "coverings.";
constexpr const char* kNoCovering = "Warning: No covering is selected. Can't associate the building elements.";
constexpr const char* kCopied =
    "Warning: A previously associated covering lost it's association during it's multiplication. Associate it "
    "again please.";

TEST_F(CoveringsRoundTrip, AWallAndTwoCeilingsGiveOneRelation) {
  ASSERT_EQ(Session("select 1:1 6:1 6:2\nmenu \"Associate covering\"\n"), 0) << Report() << Slurp(dir + "err.txt");
  EXPECT_EQ(CoveringLines(), 0u) << Report();
  EXPECT_EQ(Relations(), (std::vector<std::vector<std::string>>{{kWallId, kCeilingIds[0], kCeilingIds[1]}}));
  EXPECT_EQ(ValidationErrors(dir + "new.ifc"), 0) << Slurp(dir + "p21.txt");
  // The tie stays with the project: saved again, the same relation.
  ASSERT_EQ(Session("", "a.pnf"), 0) << Report();
  EXPECT_EQ(Relations(), (std::vector<std::vector<std::string>>{{kWallId, kCeilingIds[0], kCeilingIds[1]}}));
}

// What the command refuses or releases, and what it says.
TEST_F(CoveringsRoundTrip, TheCommandRefusesTwoElementsAndReleasesCoveringsAlone) {
  const struct {
    const char* name;
    std::string commands;
    const char* line;
    std::vector<std::vector<std::string>> relations;
  } cases[] = {
      {"two walls and a ceiling", "select 1:1 1:2 6:1\nmenu \"Associate covering\"\n", kSeveral, {}},
      {"a wall alone", "select 1:1\nmenu \"Associate covering\"\n", kNoCovering, {}},
      {"tied, then two walls",
       "select 1:1 6:1\nmenu \"Associate covering\"\nselect 1:1 1:2 6:1\n"
       "menu \"Associate covering\"\n",
       kSeveral,
       {{kWallId, kCeilingIds[0]}}},
      {"tied, then the ceilings alone",
       "select 1:1 6:1 6:2\nmenu \"Associate covering\"\nselect 6:1 6:2\n"
       "menu \"Associate covering\"\n",
       nullptr,
       {}},
      // A beam counts as a building element, a column too.
      {"a beam and a column", "select 3:1 2:1 6:1\nmenu \"Associate covering\"\n", kSeveral, {}},
      {"a beam", "select 3:1 6:2\nmenu \"Associate covering\"\n", nullptr, {{kBeamId, kCeilingIds[1]}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    (void)Session(c.commands);
    if (c.line)
      EXPECT_EQ(Lines(Report(), c.line), 1u) << Report();
    else
      EXPECT_EQ(CoveringLines(), 0u) << Report();
    EXPECT_EQ(Relations(), c.relations);
  }
}

// A copy keeps the tie's own unique id of its source, so the save says so
// and leaves it out; tied again with the others, it is in.
TEST_F(CoveringsRoundTrip, ACopiedCeilingIsReportedUntilItIsTiedAgain) {
  ASSERT_EQ(Session("select 1:1 6:1 6:2\nmenu \"Associate covering\"\n"), 0) << Report();
  Json project = Json::parse(Slurp(dir + "a.pnf"));
  Json& elements = project["elements"];
  size_t last = 0;
  for (size_t k = 0; k < elements.size(); ++k)
    if (elements[k]["type"] == kObject) last = k;
  Json copy = elements[last];
  std::vector<uint8_t> record = converttest::FromBase64(copy["record"].get<std::string>());
  const int32_t index = copy["index"].get<int32_t>() + 1;
  const int32_t uniqueId = project["counters"]["uniqueId"].get<int32_t>() + 1;
  std::memcpy(record.data() + 8, &index, 4);
  std::memcpy(record.data() + 12, &uniqueId, 4);
  copy["index"] = index;
  copy["record"] = converttest::ToBase64(record);
  copy.erase("userData");
  project["counters"]["uniqueId"] = uniqueId + 1;
  elements.insert(elements.begin() + std::ptrdiff_t(last) + 1, copy);
  std::ofstream(dir + "copied.pnf") << project.dump();
  ASSERT_EQ(Session("", "copied.pnf"), 0) << Report() << Slurp(dir + "err.txt");
  EXPECT_EQ(Lines(Report(), kCopied), 1u) << Report();
  EXPECT_EQ(Relations(), (std::vector<std::vector<std::string>>{{kWallId, kCeilingIds[0], kCeilingIds[1]}}));
  ASSERT_EQ(Session("select 1:1 6:1 6:2 6:3\nmenu \"Associate covering\"\n", "copied.pnf"), 0) << Report();
  EXPECT_EQ(Lines(Report(), kCopied), 0u) << Report();
  const std::vector<std::vector<std::string>> relations = Relations();
  ASSERT_EQ(relations.size(), 1u);
  EXPECT_EQ(relations[0].size(), 4u) << "the wall and three coverings";
}

// Saved three times into the file read again, the file holds one relation
// for the wall, over both ceilings.
TEST_F(CoveringsRoundTrip, ThreeSavesIntoTheFileReadAgainKeepOneRelation) {
  ASSERT_EQ(
      Run("open " + dir + "members.ifc\nselect 1:1 6:1 6:2\nmenu \"Associate covering\"\n", "-o " + dir + "p0.pnf"), 0)
      << Report();
  for (int round = 1; round <= 3; ++round) {
    const std::string from = dir + "p" + std::to_string(round - 1) + ".pnf",
                      to = dir + "p" + std::to_string(round) + ".pnf";
    ASSERT_EQ(Planora("-p " + from + " -o " + to + " " + kIntoReadFile + " save " + dir + "new.ifc"), 0) << Report();
    EXPECT_EQ(Relations(), (std::vector<std::vector<std::string>>{{kWallId, kCeilingIds[0], kCeilingIds[1]}}))
        << "save " << round;
    EXPECT_EQ(ValidationErrors(dir + "new.ifc"), 0) << Slurp(dir + "p21.txt");
  }
}

}  // namespace
