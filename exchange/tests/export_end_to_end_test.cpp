// Whole files through planora: a file opened, saved and opened again keeps
// its stories and the GlobalIds of its spatial structure; saved into the file
// read again, its instances keep their numbers and GlobalIds, relationships
// grow without duplicates and only what the host deleted is marked
// deleted. Every file written reads back with p21tool without errors of its
// own: a new file without any, the real file (whose own records break the
// schema in hundreds of places) with errors only where its source has them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "convert/tests/ifc_records.h"
#include "platform/harness/test_files.h"

namespace {

using Json = nlohmann::json;
using pltest::Slurp;

constexpr const char* kSample = PL_SOURCE_DIR "/samples/two_storey_building.ifc";
constexpr const char* kRevit = PL_SHARED_DIR "/ifc/2x2/revit2011-testfile.ifc";

class ExportEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override { dir = pltest::TestFolder("export_e2e_", true); }

  // planora with a fixed clock and GUIDs (of the seed) and the test's own
  // data folder; the exit status.
  int Planora(const std::string& args) {
    const std::string cmd = std::string(PL_BIN_DIR) + "/planora -q --clock 2003-10-17T12:00:00 --guid-seed " +
                            std::to_string(seed) + " --data-dir " + dir + "data " + args + " >" + dir + "out.txt 2>" +
                            dir + "err.txt </dev/null";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  Json Summary(const std::string& project) {
    EXPECT_EQ(Planora("-p " + project + " -r " + dir + "summary.json summary --json"), 0) << Slurp(dir + "err.txt");
    std::ifstream in(dir + "out.txt");
    return Json::parse(Slurp(dir + "out.txt"), nullptr, false);
  }
  // p21tool's errors for the file.
  int ValidationErrors(const std::string& file) {
    const std::string out = P21Read(file);
    const size_t at = out.find("errors ");
    return at == std::string::npos ? -1 : std::stoi(out.substr(at + 7));
  }
  std::string P21Read(const std::string& file) {
    const std::string cmd = std::string(PL_BIN_DIR) + "/p21tool read " + file + " >" + dir + "p21.txt 2>&1";
    (void)std::system(cmd.c_str());
    return Slurp(dir + "p21.txt");
  }
  // The instance numbers p21tool's error lines name.
  static std::set<int> NamedInErrors(const std::string& out, const std::string& pattern) {
    std::set<int> named;
    const std::regex re(pattern);
    std::istringstream lines(out);
    std::smatch m;
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("Error", 0) == 0 && std::regex_search(line, m, re)) named.insert(std::stoi(m[1]));
    return named;
  }
  // The records of a file by instance number.
  static std::map<int, std::string> Records(const std::string& file) {
    std::map<int, std::string> out;
    std::istringstream lines(Slurp(file));
    const std::regex head("^#([0-9]+) ?= ?(.*)");
    std::smatch m;
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (std::regex_search(line, m, head)) out[std::stoi(m[1])] = line;
    }
    return out;
  }
  static std::string GlobalIdOf(const std::string& record) {
    const size_t q = record.find('\'');
    return q == std::string::npos ? "" : record.substr(q + 1, 22);
  }
  static bool IsA(const std::string& record, const std::string& keyword) {
    const size_t eq = record.find('=');
    return record.find(keyword + " (", eq) == eq + 2 || record.find(keyword + "(", eq) == eq + 1;
  }
  // Stories as (name, level) and the spatial GlobalIds a project holds.
  static std::vector<std::pair<std::string, double>> Stories(const Json& summary) {
    std::vector<std::pair<std::string, double>> out;
    for (const Json& s : summary["stories"]) out.emplace_back(s["name"].get<std::string>(), s["level"].get<double>());
    return out;
  }
  static std::vector<std::string> SpatialIds(const Json& summary) {
    const Json& id = summary["identityData"];
    std::vector<std::string> out{id["project"], id["site"], id["building"]};
    for (const Json& s : id["storeys"]) out.push_back(s["globalId"]);
    return out;
  }
  // Open, save as a new file, open that in a new project. Opening a file
  // that holds errors exits 1 (the real file's records break the schema);
  // what the save writes holds none.
  void RoundTrip(const std::string& source, int opened = 0) {
    ASSERT_EQ(Planora("-o " + dir + "a.pnf open " + source), opened) << Slurp(dir + "err.txt");
    ASSERT_EQ(Planora("-p " + dir + "a.pnf -o " + dir + "b.pnf save " + dir + "saved.ifc"), 0) << Slurp(dir + "err.txt");
    EXPECT_EQ(ValidationErrors(dir + "saved.ifc"), 0) << Slurp(dir + "p21.txt");
    ASSERT_EQ(Planora("-o " + dir + "c.pnf open " + dir + "saved.ifc"), 0) << Slurp(dir + "err.txt");
    const Json first = Summary(dir + "a.pnf"), again = Summary(dir + "c.pnf");
    EXPECT_EQ(Stories(again), Stories(first));
    EXPECT_EQ(SpatialIds(again), SpatialIds(first));
  }

  std::string dir;
  int seed = 7;
};

TEST_F(ExportEndToEnd, TheSampleKeepsItsStoriesAndSpatialGlobalIds) { RoundTrip(kSample); }

TEST_F(ExportEndToEnd, TheRealFileKeepsItsStoriesAndSpatialGlobalIds) {
  if (!std::filesystem::exists(kRevit)) GTEST_SKIP() << "absent: " << kRevit;
  RoundTrip(kRevit, 1);
  const std::vector<std::pair<std::string, double>> stories = Stories(Summary(dir + "c.pnf")),
                                                    expected{{"T/FDN", -1.25}, {"Level 1", 0.0}, {"Level 2", 3.1}, {"Roof", 6.0}};
  ASSERT_EQ(stories.size(), expected.size());
  for (size_t i = 0; i < stories.size(); ++i) {
    EXPECT_EQ(stories[i].first, expected[i].first);
    EXPECT_NEAR(stories[i].second, expected[i].second, 1e-9) << stories[i].first;
  }
}

TEST_F(ExportEndToEnd, IntoTheReadAgainFileTheInstancesStay) {
  if (!std::filesystem::exists(kRevit)) GTEST_SKIP() << "absent: " << kRevit;
  std::filesystem::copy_file(kRevit, dir + "model.ifc");
  // Both read the real file, whose errors make them exit 1.
  ASSERT_EQ(Planora("-o " + dir + "a.pnf open " + dir + "model.ifc"), 1) << Slurp(dir + "err.txt");
  ASSERT_EQ(Planora("-p " + dir + "a.pnf -o " + dir + "b.pnf --answer 'dialog 32610 set 5=on click 1' save " + dir +
                    "again.ifc"),
            1)
      << Slurp(dir + "err.txt");
  ASSERT_TRUE(std::filesystem::exists(dir + "again.ifc"));
  // The source's faults: records the reader drops (abstract or unknown
  // entities) and every instance an error names.
  const std::string source = P21Read(dir + "model.ifc");
  const std::set<int> dropped = NamedInErrors(
                          source, "(?:Reading instance #|Instance #)([0-9]+)(?:: Entity|: There is no| is referenced)"),
                      faulty = NamedInErrors(source, "[Ii]nstance #([0-9]+)");
  ASSERT_GT(dropped.size(), 0u) << "the real file's own records break the schema";
  for (const int n : NamedInErrors(P21Read(dir + "again.ifc"), "[Ii]nstance #([0-9]+)"))
    EXPECT_TRUE(faulty.count(n)) << "an error of the written file the source does not have: #" << n << "\n"
                                 << Slurp(dir + "p21.txt");
  const std::map<int, std::string> before = Records(dir + "model.ifc"), after = Records(dir + "again.ifc");
  size_t kept = 0, deleted = 0, slabs = 0, walls = 0;
  // The parts of aggregates (the roof's slab) are left out of the slabs
  // counted here.
  std::set<int> parts;
  for (const auto& [number, record] : before) {
    std::smatch m;
    if (!IsA(record, "IFCRELAGGREGATES") || !std::regex_search(record, m, std::regex(",\\(([#0-9, ]+)\\)\\);$")))
      continue;
    std::istringstream members(m[1].str());
    for (std::string member; std::getline(members, member, ',');)
      parts.insert(std::stoi(member.substr(member.find('#') + 1)));
  }
  // What a product gave up for new ones (the placement and shape of a body
  // the host draws otherwise, written anew) goes: an instance without a
  // GlobalId whose every referrer in the source was rewritten or went too.
  std::map<int, std::vector<int>> referrers;
  for (const auto& [number, record] : before)
    for (size_t h = record.find('#', record.find('=')); h != std::string::npos; h = record.find('#', h + 1))
      referrers[std::atoi(record.c_str() + h + 1)].push_back(number);
  // A record without the writer's blanks outside its texts.
  const auto bare = [](const std::string& record) {
    std::string out;
    bool quoted = false;
    for (const char c : record) {
      if (c == '\'') quoted = !quoted;
      if (quoted || c != ' ') out += c;
    }
    return out;
  };
  const auto givenUp = [&](int number, const std::string& record) {
    if (record.find("('", record.find('=')) != std::string::npos && GlobalIdOf(record).size() == 22 &&
        record.find("'", record.find('\'') + 1) == record.find('\'') + 23)
      return false;
    for (const int r : referrers[number]) {
      const auto now = after.find(r);
      if (now != after.end() && bare(now->second) == bare(before.at(r))) return false;
    }
    return true;
  };
  for (const auto& [number, record] : before) {
    const auto at = after.find(number);
    if (dropped.count(number)) continue;
    if (at == after.end() && givenUp(number, record)) continue;
    // The boundaries of the spaces a save writes are written anew (the
    // space-boundary file tests hold them).
    if (at == after.end() && IsA(record, "IFCRELSPACEBOUNDARY")) continue;
    ASSERT_NE(at, after.end()) << "every instance the reader kept stays: #" << number;
    if (IsA(record, "IFCBUILDINGSTOREY") || IsA(record, "IFCBUILDING") || IsA(record, "IFCSITE") ||
        IsA(record, "IFCPROJECT")) {
      EXPECT_EQ(GlobalIdOf(at->second), GlobalIdOf(record)) << at->second;
      ++kept;
    }
    const bool slab = IsA(record, "IFCSLAB") && !parts.count(number), wall = IsA(record, "IFCWALLSTANDARDCASE");
    if (slab || wall) {
      // The slab and wall converters link each slab and wall to its host
      // element, which keeps it: its owner history does not say DELETED.
      std::smatch m;
      const std::string& written = at->second;
      ASSERT_TRUE(std::regex_search(written, m, std::regex("', (#[0-9]+),"))) << written;
      const auto owner = after.find(std::stoi(m[1].str().substr(1)));
      ASSERT_NE(owner, after.end()) << written;
      EXPECT_EQ(owner->second.find(".DELETED."), std::string::npos) << written << "\n" << owner->second;
      ++(slab ? slabs : walls);
    }
  }
  EXPECT_EQ(kept, 7u) << "the project, the site, the building and the four storeys";
  std::map<std::string, int> relationsOf;
  for (const auto& [number, record] : after) {
    if (IsA(record, "IFCOWNERHISTORY") && record.find(".DELETED.") != std::string::npos) ++deleted;
    if (IsA(record, "IFCRELAGGREGATES") || IsA(record, "IFCRELCONTAINEDINSPATIALSTRUCTURE")) {
      // (relating, kind) is written once.
      const std::string kind = IsA(record, "IFCRELAGGREGATES") ? "A" : "C";
      const std::smatch m = [&] {
        std::smatch s;
        std::regex_search(record, s, std::regex(kind == "A" ? ", (#[0-9]+), \\(" : "\\), (#[0-9]+)\\);"));
        return s;
      }();
      ++relationsOf[kind + m[1].str()];
    }
  }
  for (const auto& [key, n] : relationsOf) EXPECT_EQ(n, 1) << "a second relationship of " << key;
  EXPECT_EQ(deleted, 0u) << "no host element was deleted: the two spaces of surface models, the two stairs without "
                            "a body, the roof and the two windows in it, which no host element claims, keep their "
                            "instances unmarked";
  EXPECT_EQ(slabs, 20u);
  EXPECT_EQ(walls, 56u);
  EXPECT_EQ(Slurp(dir + "again.ifc").find("IFCPROJECT", Slurp(dir + "again.ifc").find("IFCPROJECT") + 1),
            std::string::npos)
      << "one project";
}

// Saved three times into the file read again, each save of its own GUIDs
// reading what the one before wrote, the sample's project, which did not
// change, leaves as many instances of every entity as the first save left,
// the owner histories among them; the second and third saves write the
// same roots, placed and shaped by the same instances.
TEST_F(ExportEndToEnd, ThreeSavesOfTheSampleIntoTheFileReadAgainLeaveWhatOneLeaves) {
  const std::string model = dir + "model.ifc";
  std::filesystem::copy_file(kSample, model);
  std::filesystem::permissions(model, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  ASSERT_EQ(Planora("-o " + dir + "a.pnf open " + model), 0) << Slurp(dir + "err.txt");
  std::map<int, converttest::Record> saved[4];
  for (int save = 1; save <= 3; ++save) {
    seed = 10 + save;
    ASSERT_EQ(Planora("-p " + dir + "a.pnf -o " + dir + "a.pnf --answer 'dialog 32610 set 5=on click 1' save " + model),
              0)
        << Slurp(dir + "err.txt");
    saved[save] = converttest::RecordsOf(model);
    // The axes and origins shared with the file's own are three-dimensional:
    // its true north (0.,1.) is no y axis of a placement in space.
    for (const auto& [n, r] : saved[save]) {
      if (r.keyword != "IFCAXIS2PLACEMENT3D") continue;
      for (int part : r.refs) {
        const auto named = saved[save].find(part);
        ASSERT_NE(named, saved[save].end()) << "#" << n << " names #" << part;
        const std::string values = named->second.Attribute(0);
        EXPECT_EQ(std::count(values.begin(), values.end(), ','), 2)
            << "save " << save << ": #" << n << " names #" << part << " " << named->second.text;
      }
    }
  }
  converttest::ExpectSameEntityCounts(converttest::EntityCounts(saved[3]), converttest::EntityCounts(saved[1]),
                                      "after save 3 and save 1");
  const auto histories = [](const std::map<int, converttest::Record>& records) {
    std::map<int, std::string> out;
    for (const auto& [n, r] : records)
      if (r.keyword == "IFCOWNERHISTORY") out[n] = r.text;
    return out;
  };
  EXPECT_EQ(histories(saved[3]), histories(saved[1])) << "a save that made nothing has no owner history";
  // A root of the second save stands in the third as it was, but for the
  // sets of properties and the space boundaries every save writes again.
  for (const auto& [n, r] : saved[2]) {
    if (r.GlobalId().empty() || r.keyword == "IFCPROPERTYSET" || r.keyword == "IFCELEMENTQUANTITY" ||
        r.keyword == "IFCRELSPACEBOUNDARY")
      continue;
    const auto again = saved[3].find(n);
    ASSERT_NE(again, saved[3].end()) << "#" << n << " " << r.keyword;
    EXPECT_EQ(again->second.text, r.text) << "#" << n;
  }
}

TEST_F(ExportEndToEnd, AScriptListsTheSelectionInOneSession) {
  std::ofstream(dir + "s.txt") << "open " << kSample << "\nselect all\nmenu \"IFC GUID's of selected elements\"\n"
                                  "save " << dir << "s.ifc --mode 5\n";
  ASSERT_EQ(Planora("-r " + dir + "report.txt run " + dir + "s.txt"), 0) << Slurp(dir + "err.txt");
  const std::string report = Slurp(dir + "report.txt");
  // The converters make host elements of the sample's walls (and of what
  // later converters take), each linked to its instance: every element
  // selected has its line, which names its instance's number and GlobalId as
  // the sample has them.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(report, m, std::regex("planora: selected ([0-9]+) element\\(s\\)"))) << report;
  const size_t selected = std::stoul(m[1]);
  EXPECT_NE(report.find("planora: menu \"IFC GUID's of selected elements\" of torvex (item 1)"), std::string::npos);
  const std::map<int, std::string> sample = Records(kSample);
  const std::regex line("^Sel: ([A-Za-z]+) +\\{ PL_ID: +[0-9]+ \\}\\{ PL_UID: +[0-9]+ \\}  \\{ InstNum: +([0-9]+) \\}"
                        "\\{ ifcGloballyUniqueId: \\{ (.{22}) \\}\\}");
  std::istringstream lines(report);
  size_t listed = 0, walls = 0;
  for (std::string l; std::getline(lines, l);) {
    if (!std::regex_search(l, m, line)) continue;
    const auto at = sample.find(std::stoi(m[2]));
    ASSERT_NE(at, sample.end()) << l;
    EXPECT_EQ(GlobalIdOf(at->second), m[3].str()) << l;
    if (m[1] == "Wall") {
      EXPECT_TRUE(IsA(at->second, "IFCWALLSTANDARDCASE")) << at->second;
      ++walls;
    }
    ++listed;
  }
  EXPECT_EQ(listed, selected) << report;
  EXPECT_EQ(walls, 8u) << report;
  EXPECT_EQ(ValidationErrors(dir + "s.ifc"), 0);
}

}  // namespace
