// The spatial structure a save writes: storeys per host story, found again
// in the current file by link or elevation, moved with their story, marked
// deleted without one; the names the tree keeps of project, site and
// building; the site's coordinates; no site at all.
#include "exchange/spatial_export.h"

#include "exchange/session/tests/golden.h"
#include "exchange/tests/save_fixture.h"
#include "tree/tree.h"

namespace exchange::test {
namespace {

// Imports a small two-storey file or sets up host stories, changes the host's stories, city or
// options, saves, and reads the written records back by number or keyword. Most checks compare
// record text, so they depend on the exact spacing and number format of the writer. A save after
// an import goes into the imported file, whose instances keep their numbers; that is why tests can
// ask for #14 or #16 by number. Once the current file is released, a save starts a new one.
class SpatialExportTest : public SaveTest {
 protected:
  // A file in metres: project, site, building and two storeys at 0 and 3 m,
  // whose placements share one location point with a proxy; the proxy is
  // contained in the upper storey. `extra` adds records.
  static std::string TwoStoreys(const std::string& extra = "") {
    // Placements are relative: site #7, building #9, storeys #13 and #15, proxy #21 inside #13.
    // Point #11 serves both the upper storey's axes #12 and the proxy's axes #20, which puts the
    // proxy 3 m above its storey. The aggregation #19 lists the upper storey before the lower one.
    return Part21(kDescription, kName, kSchema,
                  "#1=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n"
                  "#2=IFCUNITASSIGNMENT((#1));\n"
                  "#3=IFCCARTESIANPOINT((0.,0.,0.));\n"
                  "#4=IFCAXIS2PLACEMENT3D(#3,$,$);\n"
                  "#5=IFCGEOMETRICREPRESENTATIONCONTEXT('Plan','Design',3,1.E-05,#4,$);\n"
                  "#6=IFCPROJECT('0YvhMcvZr2Hf2dQG3kVmZq',#30,'P',$,$,$,$,(#5),#2);\n"
                  "#7=IFCLOCALPLACEMENT($,#4);\n"
                  "#8=IFCSITE('1YvhMcvZr2Hf2dQG3kVmZq',#30,'S',$,$,#7,$,$,.ELEMENT.,$,$,$,$,$);\n"
                  "#9=IFCLOCALPLACEMENT(#7,#4);\n"
                  "#10=IFCBUILDING('2YvhMcvZr2Hf2dQG3kVmZq',#30,'B',$,$,#9,$,$,.ELEMENT.,$,$,$);\n"
                  "#11=IFCCARTESIANPOINT((0.,0.,3.));\n"
                  "#12=IFCAXIS2PLACEMENT3D(#11,$,$);\n"
                  "#13=IFCLOCALPLACEMENT(#9,#12);\n"
                  "#14=IFCBUILDINGSTOREY('3YvhMcvZr2Hf2dQG3kVmZq',#30,'Upper',$,$,#13,$,$,.ELEMENT.,3.);\n"
                  "#15=IFCLOCALPLACEMENT(#9,#4);\n"
                  "#16=IFCBUILDINGSTOREY('4YvhMcvZr2Hf2dQG3kVmZq',#30,'Lower',$,$,#15,$,$,.ELEMENT.,0.);\n"
                  "#17=IFCRELAGGREGATES('0ZvhMcvZr2Hf2dQG3kVmZq',#30,$,$,#6,(#8));\n"
                  "#18=IFCRELAGGREGATES('1ZvhMcvZr2Hf2dQG3kVmZq',#30,$,$,#8,(#10));\n"
                  "#19=IFCRELAGGREGATES('2ZvhMcvZr2Hf2dQG3kVmZq',#30,$,$,#10,(#14,#16));\n"
                  "#20=IFCAXIS2PLACEMENT3D(#11,$,$);\n"
                  "#21=IFCLOCALPLACEMENT(#13,#20);\n"
                  "#22=IFCBUILDINGELEMENTPROXY('5YvhMcvZr2Hf2dQG3kVmZq',#30,'Box',$,$,#21,$,$,$);\n"
                  "#23=IFCRELCONTAINEDINSPATIALSTRUCTURE('3ZvhMcvZr2Hf2dQG3kVmZq',#30,$,$,(#22),#14);\n"
                  "#26=IFCPERSON($,'Doe',$,$,$,$,$,$);\n"
                  "#27=IFCORGANIZATION($,'Office',$,$,$);\n"
                  "#28=IFCPERSONANDORGANIZATION(#26,#27,$);\n"
                  "#29=IFCAPPLICATION(#27,'1','Other CAD','OC');\n"
                  "#30=IFCOWNERHISTORY(#28,#29,$,.NOCHANGE.,$,$,$,1041379200);\n" +
                      extra);
  }
  // A fatal assertion in a helper ends the helper, not the calling test, which goes on after the
  // failure is recorded.
  void Import(const std::string& text) { ASSERT_TRUE(ImportIfcFile(Location(WriteFile("in.ifc", text)), false)); }
  // Gives the model's own stories, so a change made through it is what the next save sees.
  planora::Stories& HostStories() { return h.project().model().stories; }
  // The blank and equals sign belong to the search text, so asking for 1 does not return #14. A
  // number that is not in the file gives an empty string.
  std::string Record(const std::string& file, int number) {
    for (const std::string& r : Records(file))
      if (r.rfind("#" + std::to_string(number) + " = ", 0) == 0) return r;
    return "";
  }
};

TEST_F(SpatialExportTest, AStoryWhoseLevelChangedMovesItsStoreyAloneWithAPointOfItsOwn) {
  Import(TwoStoreys());
  planora::Story* upper = nullptr;
  // The loop sees the stories as const, so the one to be changed is fetched again by its number.
  for (const planora::Story& s : HostStories().All())
    if (s.level == 3.0) upper = HostStories().Find(s.number);
  ASSERT_NE(upper, nullptr);
  upper->level = 3.5;
  ASSERT_EQ(Save("moved.ifc"), 0);
  const std::string storey = Record("moved.ifc", 14);
  EXPECT_NE(storey.find(", .ELEMENT., 3.5);"), std::string::npos) << "the new elevation: " << storey;
  const std::string axes = Record("moved.ifc", 12);
  // Writing 3.5 into the shared #11 would also lift the proxy within its storey from 3 m to 3.5 m.
  // The storey's axes must therefore refer to another point.
  EXPECT_EQ(axes.find("#11"), std::string::npos) << "a point of its own: " << axes;
  EXPECT_EQ(Record("moved.ifc", 11), "#11 = IFCCARTESIANPOINT ((0., 0., 3.));") << "the shared point stays";
  EXPECT_EQ(Record("moved.ifc", 20), "#20 = IFCAXIS2PLACEMENT3D (#11, $, $);") << "so the proxy stays";
  EXPECT_NE(Record("moved.ifc", 16).find(", .ELEMENT., 0.);"), std::string::npos) << "the other storey stays";
  // Takes the digits between the bracket and the first comma: from "(#31, $, $)" it reads 31, the
  // number of the new location point.
  const size_t open = axes.find("(#"), comma = axes.find(',', open);
  const std::string point = Record("moved.ifc", std::stoi(axes.substr(open + 2, comma - open - 2)));
  EXPECT_NE(point.find("((0., 0., 3.5))"), std::string::npos) << point;
  EXPECT_TRUE(ReadsBackValid("moved.ifc"));
  // The whole file: the instances read keep their numbers, the storeys take
  // the stories' ids as long names ("PLID<uid>"), the save's owner history
  // and the moved storey's point come after them.
  EXPECT_TRUE(MatchesGolden("exchange/tests/golden/into_current_storey_moved.txt", Joined(Records("moved.ifc"))));
}

TEST_F(SpatialExportTest, AStoreyWithoutItsStoryIsMarkedDeletedWithWhatItContains) {
  Import(TwoStoreys());
  // Keeps the stories that are not at 3 m, which leaves the upper storey without a story. The
  // number handed to Replace is that of the last story kept.
  std::vector<planora::Story> kept;
  int16_t lowest = 0;
  for (const planora::Story& s : HostStories().All())
    if (s.level != 3.0) {
      kept.push_back(s);
      lowest = s.number;
    }
  ASSERT_TRUE(HostStories().Replace(kept, lowest));
  ASSERT_EQ(Save("deleted.ifc"), 0);
  const std::string storey = Record("deleted.ifc", 14), proxy = Record("deleted.ifc", 22);
  const auto historyOf = [&](const std::string& record) {
    // The owner history follows the GlobalId, so the first "', #" in a record stands right before
    // its number. The four characters are skipped and the parsing stops at the next comma.
    const size_t at = record.find("', #") + 4;
    return Record("deleted.ifc", std::stoi(record.substr(at)));
  };
  EXPECT_NE(historyOf(storey).find(".DELETED."), std::string::npos) << historyOf(storey);
  EXPECT_NE(historyOf(proxy).find(".DELETED."), std::string::npos) << historyOf(proxy);
  // The deleted storey's history still ends with the creation date that #30 had in the imported
  // file.
  EXPECT_NE(historyOf(storey).find(", 1041379200);"), std::string::npos) << "its creation date stays";
  // The lower storey still has its story, so the deletion must not reach it through a shared owner
  // history.
  EXPECT_EQ(historyOf(Record("deleted.ifc", 16)).find(".DELETED."), std::string::npos);
}

TEST_F(SpatialExportTest, StoryNamesAreWrittenWhole) {
  // Longer than 30 characters, as long as the host keeps them (47).
  const std::string name = "The story whose name is 40 characters...";
  Story(0, 0.0, name);
  ASSERT_EQ(Save("names.ifc", 1), 0);
  ASSERT_EQ(Count("names.ifc", "IFCBUILDINGSTOREY"), 1u);
  // The quotes on both sides make this the complete name: a name cut at 30 characters would not
  // match.
  EXPECT_NE(Of("names.ifc", "IFCBUILDINGSTOREY")[0].find("'" + name + "'"), std::string::npos);
}

// Changes just the lower storey's Elevation attribute; its placement #15 stays at zero. The text
// is built anew for each call but is the same each time, so a position found in one copy holds in
// another.
TEST_F(SpatialExportTest, StoreysCloseTogetherAreTakenInRelationshipOrder) {
  // Two storeys 0.000004 apart and no links: the first in relationship order
  // stands for the story at that elevation, the other is marked.
  Import(TwoStoreys().replace(TwoStoreys().find("'Lower',$,$,#15,$,$,.ELEMENT.,0."),
                              std::string("'Lower',$,$,#15,$,$,.ELEMENT.,0.").size(),
                              "'Lower',$,$,#15,$,$,.ELEMENT.,3.000004"));
  // The import leaves links between storeys and stories. With those gone the storeys have to be
  // matched by elevation, which is what this test is about.
  ClearLinkRegistries();
  ASSERT_EQ(Save("close.ifc"), 0);
  // A storey that stands for a story gets a long name starting with PLID, so that text tells which
  // of the two was taken.
  EXPECT_NE(Record("close.ifc", 14).find("'PLID"), std::string::npos) << "the first of the relationship";
  EXPECT_EQ(Record("close.ifc", 16).find("'PLID"), std::string::npos) << Record("close.ifc", 16);
}

TEST_F(SpatialExportTest, WithoutASiteTheBuildingGoesUnderTheProject) {
  OptionsRecord* options = GetOptions();
  ASSERT_NE(options, nullptr);
  // Option 0 asks for no site. The record is stored before the save is started.
  options->image.siteExport = 0;
  ASSERT_TRUE(options->Save());
  ASSERT_EQ(Save("nosite.ifc", 1), 0);
  EXPECT_EQ(Count("nosite.ifc", "IFCSITE"), 0u);
  bool underProject = false;
  // The project's aggregation is recognised by the text in front of its relating object, which
  // still speaks of sites although the file has none.
  for (const std::string& r : Of("nosite.ifc", "IFCRELAGGREGATES"))
    underProject = underProject || r.find("'ProjectContainer for Sites', #") != std::string::npos;
  EXPECT_TRUE(underProject);
  EXPECT_TRUE(ReadsBackValid("nosite.ifc"));
}

TEST_F(SpatialExportTest, TheSiteTakesTheCitysCoordinatesInWholeMinutes) {
  ASSERT_TRUE(hostapi::FindOrCreateCity(48, 8, 30, 11, 34, 0, "Town"));
  ASSERT_EQ(Save("city.ifc", 1), 0);
  ASSERT_EQ(Count("city.ifc", "IFCSITE"), 1u);
  // The latitude of 48 degrees, 8 minutes and 30 seconds is rounded up to 48, 9, 0, while 11, 34,
  // 0 is already whole. The three unset values that follow belong to the match as well.
  EXPECT_NE(Of("city.ifc", "IFCSITE")[0].find(".ELEMENT., (48, 9, 0), (11, 34, 0), $, $, $);"), std::string::npos)
      << Of("city.ifc", "IFCSITE")[0];
  EXPECT_FALSE(HasLine("Error:   Can't save the geographical coordinates!\r"));
}

TEST_F(SpatialExportTest, ProjectSiteAndBuildingKeepTheirNamesInTheFileReadAgainAndInANewFile) {
  // The names are kept by the tree, so its steps have to be installed before the import and the
  // saves.
  tree::RegisterTreeExportSteps(GetExportSeams());
  Import(TwoStoreys());
  ASSERT_EQ(Save("again.ifc", 1), 0);
  // The first save writes into the imported file. Releasing it makes the second one build a new
  // file, where names and GlobalIds can no longer come from the old instances.
  ReleaseCurrentIfcFile();
  ASSERT_EQ(Save("new.ifc", 1), 0);
  struct Root {
    const char* keyword;
    const char* start;
  };
  for (const char* file : {"again.ifc", "new.ifc"}) {
    for (const Root& root : {Root{"IFCPROJECT", "('0YvhMcvZr2Hf2dQG3kVmZq', #"},
                             Root{"IFCSITE", "('1YvhMcvZr2Hf2dQG3kVmZq', #"},
                             Root{"IFCBUILDING", "('2YvhMcvZr2Hf2dQG3kVmZq', #"}}) {
      const std::vector<std::string> records = Of(file, root.keyword);
      ASSERT_EQ(records.size(), 1u) << file << " " << root.keyword;
      const std::string& r = records[0];
      EXPECT_NE(r.find(root.start), std::string::npos) << file << ": " << r;
      // The Name follows the GlobalId and the owner history.
      const std::string name = std::string(", '") + root.keyword[3] + "', ";
      EXPECT_NE(r.find(name), std::string::npos) << file << ": " << r;
    }
  }
}

TEST_F(SpatialExportTest, TheFileReadAgainKeepsTheSecondsOfItsSiteWhileTheCityStaysWhereItIs) {
  // Must match the site record in TwoStoreys character for character. The last two unset values
  // are latitude and longitude, which the replacement fills in.
  const std::string site = "'S',$,$,#7,$,$,.ELEMENT.,$,$,";
  std::string text = TwoStoreys();
  text.replace(text.find(site), site.size(), "'S',$,$,#7,$,$,.ELEMENT.,(48,8,30),(11,34,15),");
  Import(text);
  ASSERT_EQ(Save("kept.ifc", 1), 0);
  ASSERT_EQ(Count("kept.ifc", "IFCSITE"), 1u);
  // Rounding to whole minutes would have turned 48, 8, 30 into 48, 9, 0, so these values show that
  // the site's own coordinates were left alone.
  EXPECT_NE(Of("kept.ifc", "IFCSITE")[0].find(".ELEMENT., (48, 8, 30), (11, 34, 15), "), std::string::npos)
      << Of("kept.ifc", "IFCSITE")[0];
  // The project moved to another city: the site takes its coordinates.
  ASSERT_TRUE(hostapi::FindOrCreateCity(50, 1, 0, 8, 2, 0, "Elsewhere"));
  // Saves the same current file a second time, so the site that just kept its seconds is the one
  // that now takes the new city's values.
  ASSERT_EQ(Save("moved.ifc", 1), 0);
  ASSERT_EQ(Count("moved.ifc", "IFCSITE"), 1u);
  EXPECT_NE(Of("moved.ifc", "IFCSITE")[0].find(".ELEMENT., (50, 1, 0), (8, 2, 0), "), std::string::npos)
      << Of("moved.ifc", "IFCSITE")[0];
}

}  // namespace
}  // namespace exchange::test
