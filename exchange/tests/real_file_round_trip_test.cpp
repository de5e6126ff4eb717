// The real model through planora from end to end: imported, its project
// saved, exported into a new file and three times into the file read again,
// and both written files imported again. Every file written reads back with
// p21tool and passes its check but for what the source breaks itself; the
// elements whose exporters are built keep their GlobalIds in every file and
// every import; the file read again keeps each of the source's GlobalIds
// once, unmarked, and no entity has more or fewer instances after the
// third save than after the first: a save of what did not change writes
// nothing new (no owner history of its own either) and leaves nothing
// behind.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "convert/tests/ifc_records.h"
#include "platform/harness/test_files.h"

namespace {

using Json = nlohmann::json;
using pltest::Slurp;

constexpr const char* kRevit = PL_SHARED_DIR "/ifc/2x2/revit2011-testfile.ifc";

// The entities whose exporters write the host's elements again.
const std::set<std::string> kExported = {"IFCWALLSTANDARDCASE", "IFCWALL", "IFCDOOR", "IFCWINDOW", "IFCCOVERING",
                                         "IFCRAILING",          "IFCBEAM", "IFCSLAB", "IFCSPACE",
                                         "IFCSTAIRFLIGHT"};

// GlobalId -> entity of the live roots, and the GlobalIds held more than
// once or marked.
struct Ids {
  std::map<std::string, std::string> entityOf;
  std::map<std::string, int> live;
  std::set<std::string> marked;
  int Live(const std::string& entity) const {
    int n = 0;
    for (const auto& [id, e] : entityOf) n += e == entity ? live.at(id) : 0;
    return n;
  }
};

class RealFileRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override { dir = pltest::TestFolder("real_round_trip_", true); }

  // planora with a fixed clock, a seed of the session's own (a seed shared
  // by two sessions would give their new instances the same GlobalIds) and
  // the test's data folder; the exit status.
  int Planora(const std::string& args) {
    const std::string cmd = std::string(PL_BIN_DIR) + "/planora -q --clock 2003-10-17T12:00:00 --guid-seed " +
                            std::to_string(++seed) + " --data-dir " + dir + "data " + args + " >" + dir +
                            "out.txt 2>" + dir + "err.txt </dev/null";
    const int raw = std::system(cmd.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  // p21tool's standard output, with its messages or without, and its
  // status.
  std::string P21tool(const std::string& args, int* status = nullptr, bool messages = true) {
    const std::string to = " >" + dir + "p21.txt " + (messages ? "2>&1" : "2>/dev/null");
    const int raw = std::system((std::string(PL_BIN_DIR) + "/p21tool " + args + to).c_str());
    if (status) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return Slurp(dir + "p21.txt");
  }
  Ids IdsOf(const std::string& file) {
    int status = -1;
    std::istringstream lines(P21tool("ids " + file, &status, false));
    EXPECT_EQ(status, 0) << file;
    Ids ids;
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string entity, id, mark;
      if (!(words >> entity >> id)) continue;
      if (words >> mark && mark == "DELETED") {
        ids.marked.insert(id);
        continue;
      }
      ids.entityOf[id] = entity;
      ++ids.live[id];
    }
    return ids;
  }
  // The instance numbers the messages and findings of p21tool name.
  static std::set<int> Named(const std::string& out) {
    std::set<int> named;
    const std::regex re("#([0-9]+)");
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("Error", 0) == 0 || line.rfind("Warning", 0) == 0 || line.rfind("Finding", 0) == 0)
        for (std::sregex_iterator m(line.begin(), line.end(), re), end; m != end; ++m) named.insert(std::stoi((*m)[1]));
    return named;
  }
  // A written file reads back without errors and passes the check, but for
  // the instances the source's own faults name; a set or list holds no
  // "$" whatever the source held.
  void Judge(const std::string& file, const std::set<int>& excused) {
    const std::string read = P21tool("read " + file + " --quiet");
    int status = -1;
    const std::string check = P21tool("check " + file + " --quiet", &status);
    std::istringstream lines(read + check);
    const std::regex head("^(?:Error[^#]*|Finding [0-9]+: [^#]*)#([0-9]+)");
    std::smatch m;
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("Error", 0) != 0 && line.rfind("Finding", 0) != 0) continue;
      ASSERT_TRUE(std::regex_search(line, m, head)) << file << ": " << line;
      EXPECT_TRUE(excused.count(std::stoi(m[1]))) << file << ": not a fault of the source: " << line;
      EXPECT_EQ(line.find("holds an unset member"), std::string::npos) << file << ": " << line;
      EXPECT_EQ(line.find(" 20049: "), std::string::npos) << file << ": " << line;
    }
    if (excused.empty()) {
      EXPECT_EQ(status, 0) << file << "\n" << check;
    }
  }
  // The elements an import made, by GlobalId, as the GUID listing of the
  // whole selection names them.
  std::multiset<std::string> Imported(const std::string& file, const std::string& project, int exitStatus) {
    std::ofstream(dir + "list.txt") << "open " << file << "\nselect all\nmenu \"IFC GUID's of selected elements\"\n";
    EXPECT_EQ(Planora("-o " + project + " -r " + dir + "report.txt run " + dir + "list.txt"), exitStatus)
        << Slurp(dir + "err.txt");
    std::multiset<std::string> ids;
    const std::regex line("^Sel: [A-Za-z]+ .*\\{ ifcGloballyUniqueId: \\{ (.{22}) \\}\\}");
    std::istringstream lines(Slurp(dir + "report.txt"));
    std::smatch m;
    for (std::string l; std::getline(lines, l);)
      if (std::regex_search(l, m, line)) ids.insert(m[1]);
    return ids;
  }

  std::string dir;
  int seed = 0;
};

TEST_F(RealFileRoundTrip, SavedAndImportedAgainTheModelKeepsItsElements) {
  if (!std::filesystem::exists(kRevit)) GTEST_SKIP() << "absent: " << kRevit;
  const std::string model = dir + "model.ifc";
  std::filesystem::copy_file(kRevit, model);
  std::filesystem::permissions(model, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  const Ids source = IdsOf(model);
  const std::set<int> faults = [&] {
    std::set<int> n = Named(P21tool("read " + model + " --quiet"));
    n.merge(Named(P21tool("check " + model + " --quiet")));
    return n;
  }();
  ASSERT_GT(faults.size(), 0u) << "the real file's own records break the schema";

  // The first import, whose project is saved, and the elements it made.
  const std::multiset<std::string> first = Imported(model, dir + "a.pnf", 1);
  std::map<std::string, std::set<std::string>> firstOf;  // source entity -> GlobalIds
  for (const std::string& id : first) {
    ASSERT_TRUE(source.entityOf.count(id)) << "an element of a GlobalId the source has not: " << id;
    firstOf[source.entityOf.at(id)].insert(id);
  }
  EXPECT_EQ(first.size(), std::set<std::string>(first.begin(), first.end()).size()) << "each GlobalId once";
  EXPECT_EQ(firstOf["IFCWALLSTANDARDCASE"].size(), 56u);
  EXPECT_EQ(firstOf["IFCDOOR"].size(), 14u);
  EXPECT_EQ(firstOf["IFCWINDOW"].size(), 22u) << "the two windows of the roof make no element";
  EXPECT_EQ(firstOf["IFCSLAB"].size(), 21u) << "20 floors and the roof's slab";
  EXPECT_EQ(firstOf["IFCBEAM"].size(), 8u);
  EXPECT_EQ(firstOf["IFCCOVERING"].size(), 13u);
  EXPECT_EQ(firstOf["IFCRAILING"].size(), 4u);
  EXPECT_EQ(firstOf["IFCSTAIRFLIGHT"].size(), 2u);
  EXPECT_EQ(firstOf["IFCSPACE"].size(), 19u);

  // Into a new file, the options' and synchronisation dialogs taking their
  // defaults.
  const std::string fresh = dir + "new.ifc";
  ASSERT_EQ(Planora("-p " + dir + "a.pnf save " + fresh), 0) << Slurp(dir + "err.txt");
  Judge(fresh, {});
  const Ids written = IdsOf(fresh);
  for (const std::string& entity : kExported) {
    std::set<std::string> ids;
    for (const auto& [id, e] : written.entityOf)
      if (e == entity) {
        ids.insert(id);
        EXPECT_EQ(written.live.at(id), 1) << entity << " " << id;
      }
    EXPECT_EQ(ids, firstOf[entity]) << entity;
  }
  EXPECT_TRUE(written.marked.empty());
  size_t floors = 0, roofs = 0;
  std::istringstream records(Slurp(fresh));
  for (std::string record; std::getline(records, record);) {
    if (record.find("= IFCSLAB (") == std::string::npos) continue;
    floors += record.find(", .FLOOR.);") != std::string::npos;
    roofs += record.find(", .ROOF.);") != std::string::npos;
  }
  EXPECT_EQ(floors, 20u);
  EXPECT_EQ(roofs, 1u);

  // Three times into the file read again, each save reading what the one
  // before wrote.
  const std::string into = "--answer 'dialog 32610 set 5=on click 1' save " + model;
  std::map<std::string, int> countsAfterFirst, entitiesAfterFirst;
  const char* const kCounted[] = {"IFCPROPERTYSET", "IFCELEMENTQUANTITY", "IFCRELVOIDSELEMENT", "IFCRELASSOCIATESMATERIAL"};
  for (int save = 1; save <= 3; ++save) {
    ASSERT_EQ(Planora("-p " + dir + "a.pnf -o " + dir + "a.pnf " + into), 1) << Slurp(dir + "err.txt");
    const std::string copy = dir + "save" + std::to_string(save) + ".ifc";
    std::filesystem::copy_file(model, copy, std::filesystem::copy_options::overwrite_existing);
    Judge(copy, faults);
    const Ids again = IdsOf(copy);
    for (const auto& [id, entity] : source.entityOf) {
      // The boundaries of the spaces a save writes are written anew (the
      // space-boundary file tests hold them).
      if (entity == "IFCRELSPACEBOUNDARY") continue;
      const auto kept = again.entityOf.find(id);
      if (kept == again.entityOf.end()) {
        ADD_FAILURE() << "save " << save << ": " << entity << " " << id
                      << (again.marked.count(id) ? " marked deleted" : " lost");
        continue;
      }
      EXPECT_EQ(kept->second, entity) << "save " << save << ": " << id;
      EXPECT_EQ(again.live.at(id), 1) << "save " << save << ": " << entity << " " << id;
    }
    EXPECT_TRUE(again.marked.empty()) << "save " << save << ": no host element was deleted";
    const std::map<std::string, int> entities = converttest::EntityCounts(converttest::RecordsOf(copy));
    if (save == 1) entitiesAfterFirst = entities;
    if (save == 3) converttest::ExpectSameEntityCounts(entities, entitiesAfterFirst, "after save 3 and save 1");
    for (const char* entity : kCounted) {
      if (save == 1) {
        countsAfterFirst[entity] = again.Live(entity);
      } else {
        EXPECT_EQ(again.Live(entity), countsAfterFirst[entity]) << entity << " after save " << save;
      }
    }
  }

  // Both files imported again: the new file gives the exported elements,
  // the file read again every element of the first import.
  const std::multiset<std::string> fromNew = Imported(fresh, dir + "b.pnf", 0);
  std::set<std::string> exported, again;
  for (const std::string& entity : kExported) exported.insert(firstOf[entity].begin(), firstOf[entity].end());
  for (const std::string& id : fromNew)
    if (written.entityOf.count(id) && kExported.count(written.entityOf.at(id))) again.insert(id);
  EXPECT_EQ(again, exported);
  EXPECT_EQ(Imported(dir + "save3.ifc", dir + "c.pnf", 1), first);
}

// Saved into the file read again after the host lost one slab, the file
// marks that slab deleted (and the opening elements that void it) and
// nothing else: the instances that became no host element (the roof the
// slab of a roof is part of, the stairs without a body, furnishing,
// footings) keep their GlobalIds once, unmarked.
TEST_F(RealFileRoundTrip, OnlyTheElementTheHostDeletedIsMarkedDeleted) {
  if (!std::filesystem::exists(kRevit)) GTEST_SKIP() << "absent: " << kRevit;
  const std::string model = dir + "model.ifc";
  std::filesystem::copy_file(kRevit, model);
  std::filesystem::permissions(model, std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
  const Ids source = IdsOf(model);
  ASSERT_EQ(Planora("-o " + dir + "a.pnf open " + model), 1) << Slurp(dir + "err.txt");
  // The project's last slab goes, as the host's deletion leaves it.
  Json project = Json::parse(Slurp(dir + "a.pnf"));
  Json& elements = project["elements"];
  int last = -1;
  for (size_t k = 0; k < elements.size(); ++k)
    if (elements[k]["type"] == 8) last = int(k);
  ASSERT_GE(last, 0);
  elements.erase(size_t(last));
  std::ofstream(dir + "b.pnf") << project.dump(2);
  ASSERT_EQ(Planora("-p " + dir + "b.pnf --answer 'dialog 32610 set 5=on click 1' save " + model), 1)
      << Slurp(dir + "err.txt");
  const Ids again = IdsOf(model);
  std::map<std::string, int> markedOf;
  for (const std::string& id : again.marked) {
    ASSERT_TRUE(source.entityOf.count(id)) << "a mark on an instance the source has not: " << id;
    ++markedOf[source.entityOf.at(id)];
  }
  EXPECT_EQ(markedOf["IFCSLAB"], 1) << "the slab the host deleted";
  for (const auto& [entity, n] : markedOf)
    EXPECT_TRUE(entity == "IFCSLAB" || entity == "IFCOPENINGELEMENT") << n << " " << entity << " marked";
  for (const auto& [id, entity] : source.entityOf) {
    if (entity == "IFCRELSPACEBOUNDARY" || again.marked.count(id)) continue;
    EXPECT_EQ(again.live.count(id) ? again.live.at(id) : 0, 1) << entity << " " << id << " stays once, unmarked";
  }
  for (const char* entity : {"IFCROOF", "IFCSTAIR", "IFCFURNISHINGELEMENT", "IFCFOOTING"})
    EXPECT_EQ(again.Live(entity), source.Live(entity)) << entity;
  EXPECT_EQ(source.Live("IFCFURNISHINGELEMENT"), 61);
  EXPECT_EQ(source.Live("IFCFOOTING"), 7);
  EXPECT_EQ(source.Live("IFCROOF"), 1);
  EXPECT_EQ(source.Live("IFCSTAIR"), 2);
}

}  // namespace
