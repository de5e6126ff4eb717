// The spatial structure of a file in the host: storeys as host stories in
// order of elevation, their levels from the placement and the Elevation,
// levels kept apart, the base a storey stands on, buildings within
// buildings, the site's city and its messages, storeys below a site, the
// cancel of the progress window, and a file without a project.
#include <cmath>
#include <string>
#include <vector>

#include "exchange/exchange.h"
#include "exchange/session/tests/exchange_fixture.h"

namespace exchange::test {
namespace {

// Left-pads the number with 'A' to the 22 characters of an IFC GlobalId, so that a test can derive
// the id of record #n from n alone: Gid(8) is twenty-one 'A's and an 8.
std::string Gid(int n) {
  std::string id = std::to_string(n);
  return std::string(22 - id.size(), 'A') + id;
}

// Seventeen significant digits bring a double back unchanged when the file is read.
std::string Real(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  std::string s = b;
  // A STEP real needs its decimal point: 3.0 prints as "3" and would be read as an integer, so it
  // becomes "3.".
  if (s.find_first_of(".eE") == std::string::npos) s += ".";
  return s;
}

// The two heights are independent, so that a case can let the placement and the Elevation
// attribute disagree.
struct Storey {
  double z;  // placement relative to the building's, metres
  std::string elevation;  // the attribute as written, "$" for none
  std::string name;
};

// Project #6 (units in metres) aggregates site #7, which aggregates
// building #8 at height buildingZ; the building aggregates the storeys
// #200, #201, ...; `extra` adds records.
std::string BuildingFile(const std::vector<Storey>& storeys, const std::string& site = "$,$,$",
                         double buildingZ = 0.0, const std::string& extra = "") {
  // Placement #5 at the origin serves the site directly and is the parent of the building's
  // placement #9. The attributes in `site` are latitude, longitude and elevation, in that order.
  std::string d = "#1=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#2=IFCUNITASSIGNMENT((#1));\n"
                  "#3=IFCCARTESIANPOINT((0.,0.,0.));\n#4=IFCAXIS2PLACEMENT3D(#3,$,$);\n"
                  "#5=IFCLOCALPLACEMENT($,#4);\n";
  d += "#6=IFCPROJECT('" + Gid(6) + "',$,'P',$,$,$,$,(),#2);\n";
  d += "#7=IFCSITE('" + Gid(7) + "',$,'Site',$,$,#5,$,$,.ELEMENT.," + site + ",$,$);\n";
  d += "#8=IFCBUILDING('" + Gid(8) + "',$,'B',$,$,#9,$,$,.ELEMENT.,$,$,$);\n";
  d += "#13=IFCCARTESIANPOINT((0.,0.," + Real(buildingZ) + "));\n#14=IFCAXIS2PLACEMENT3D(#13,$,$);\n";
  d += "#9=IFCLOCALPLACEMENT(#5,#14);\n";
  d += "#10=IFCRELAGGREGATES('" + Gid(10) + "',$,$,$,#6,(#7));\n";
  d += "#11=IFCRELAGGREGATES('" + Gid(11) + "',$,$,$,#7,(#8));\n";
  std::string members;
  for (size_t k = 0; k < storeys.size(); ++k) {
    // Storey k takes three records from 100 + 3k for its placement and is itself record 200 + k:
    // the second storey has #103 to #105 and is #201. The ranges stay apart up to 33 storeys; a
    // 34th would need #200 for its axis placement. Numbers used in `extra` must avoid both ranges.
    const int p = 100 + 3 * static_cast<int>(k), s = 200 + static_cast<int>(k);
    d += "#" + std::to_string(p) + "=IFCCARTESIANPOINT((0.,0.," + Real(storeys[k].z) + "));\n";
    d += "#" + std::to_string(p + 1) + "=IFCAXIS2PLACEMENT3D(#" + std::to_string(p) + ",$,$);\n";
    // Relative to #9, the building's placement, so z counts from the building and the height in
    // the world is buildingZ + z.
    d += "#" + std::to_string(p + 2) + "=IFCLOCALPLACEMENT(#9,#" + std::to_string(p + 1) + ");\n";
    d += "#" + std::to_string(s) + "=IFCBUILDINGSTOREY('" + Gid(s) + "',$,'" + storeys[k].name + "',$,$,#" +
         std::to_string(p + 2) + ",$,$,.ELEMENT.," + storeys[k].elevation + ");\n";
    members += (members.empty() ? "#" : ",#") + std::to_string(s);
  }
  // Without storeys there is nothing to list, and the relationship is left out rather than written
  // with an empty set.
  if (!members.empty()) d += "#12=IFCRELAGGREGATES('" + Gid(12) + "',$,$,$,#8,(" + members + "));\n";
  return d + extra;
}

class SpatialImportTest : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    h.ferrio().SetDataFolder(dir);
  }
  // Writes the records as a complete file and runs the real import on it. Each call uses the same
  // file name, so a test that imports several times replaces the file before.
  bool Import(const std::string& data) {
    return ImportIfcFile(Location(WriteFile("spatial.ifc", Part21(kDescription, kName, kSchema, data))), false);
  }
  // The host's stories as (level, name), lowest first.
  std::vector<std::pair<double, std::string>> Stories() {
    std::vector<std::pair<double, std::string>> out;
    for (const planora::Story& s : h.host().GetStories().All()) out.emplace_back(s.level, s.name);
    return out;
  }
  // The level of the host story of that name; NaN when there is none.
  double StoryLevel(const std::string& name) {
    for (const planora::Story& s : h.host().GetStories().All())
      if (s.name == name) return s.level;
    // NaN compares unequal to everything and is near nothing, so a missing story fails a level
    // check instead of passing as level 0.
    return std::nan("");
  }
  // The storeys the identity data registered, in the order they were imported.
  std::vector<std::string> ImportedStoreys() {
    std::vector<std::string> out;
    if (ProjectIdentityData* d = ExistingIdentityData())
      for (const StoreyIdentity& s : d->storeys) out.push_back(s.globalId);
    return out;
  }
};

// The file lists the storeys from the top down: #200 lies at 6 m and #202 at 0 m. The identity
// data therefore has to come out as 202, 201, 200, which file order would not give.
TEST_F(SpatialImportTest, StoreysBecomeHostStoriesInOrderOfElevation) {
  ASSERT_TRUE(Import(BuildingFile({{6, "6.", "Top"}, {3, "3.", "Middle"}, {0, "0.", "Bottom"}})));
  EXPECT_EQ(Stories(), (std::vector<std::pair<double, std::string>>{{0, "Bottom"}, {3, "Middle"}, {6, "Top"}}));
  EXPECT_EQ(ImportedStoreys(), (std::vector<std::string>{Gid(202), Gid(201), Gid(200)}));
  ASSERT_NE(ExistingIdentityData(), nullptr);
  EXPECT_EQ(ExistingIdentityData()->projects, std::vector<std::string>{Gid(6)});
  EXPECT_EQ(ExistingIdentityData()->sites, std::vector<std::string>{Gid(7)});
  EXPECT_EQ(ExistingIdentityData()->buildings, std::vector<std::string>{Gid(8)});
  EXPECT_EQ(ExistingIdentityData()->storeys[1].elevation, 3.0) << "the host level in metres";
}

// Each case has one storey, #200. A placement away from the building's own height beats the
// Elevation: 3.0 against 2.8 gives 3.0. A placement at offset 0 yields to it: 0 against 2.8 gives
// 2.8. Either disagreement is reported once. A building raised by 1 m still gives 3.0, not 4.0.
TEST_F(SpatialImportTest, TheLevelOfAStoreyOnATableOfPlacementsAndElevations) {
  struct Case {
    const char* what;
    double z;
    std::string elevation;
    double buildingZ, level;
    bool overridden;
  };
  const Case cases[] = {
      {"placement and Elevation agree", 3.0, "3.", 0, 3.0, false},
      {"the placement wins over another Elevation", 3.0, "2.8", 0, 3.0, true},
      {"an Elevation over a placement at the building", 0.0, "2.8", 0, 2.8, true},
      {"no Elevation: the placement", 2.5, "$", 0, 2.5, false},
      {"the placement is measured from the building", 3.0, "3.", 1.0, 3.0, false},
      {"an Elevation in millimetres of a metre file is taken as metres", 3.0, "3000.", 0, 3.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new project for each case; otherwise the story "S" of the case before could answer
    // StoryLevel.
    h.host().GetProject() = planora::Project();
    // Messages pile up over the cases, so the count before the import is taken off the count after
    // it.
    const size_t warnings = LinesStartingWith("Warning: Elevation overridden for a building storey (#200)!");
    ASSERT_TRUE(Import(BuildingFile({{c.z, c.elevation, "S"}}, "$,$,$", c.buildingZ)));
    EXPECT_NEAR(StoryLevel("S"), c.level, 1e-9);
    EXPECT_EQ(LinesStartingWith("Warning: Elevation overridden for a building storey (#200)!") - warnings,
              c.overridden ? 1u : 0u);
  }
}

// The storeys lie half a millimetre apart. The upper one goes up by 0.001 from its own level,
// 3.0005 to 3.0015, and not to 0.001 above the lower one, which would be 3.001.
TEST_F(SpatialImportTest, LevelsTooCloseAreRaisedApartAndReported) {
  ASSERT_TRUE(Import(BuildingFile({{3.0, "3.", "A"}, {3.0005, "3.0005", "B"}})));
  EXPECT_DOUBLE_EQ(StoryLevel("A"), 3.0);
  EXPECT_DOUBLE_EQ(StoryLevel("B"), 3.0015);
  EXPECT_TRUE(HasLine("Warning: Storey level changed from 3.0005 to 3.0015"));
  // The identity data must follow the raised level, not the one written in the file.
  EXPECT_DOUBLE_EQ(ExistingIdentityData()->storeys[1].elevation, 3.0015) << "the level the host story has";
}

TEST_F(SpatialImportTest, AStoreyWithoutABuildingStandsOnWhatItDecomposes) {
  // Storey #300 at 5 m is aggregated by the project and by proxies at 2 m
  // and 1 m: two base containers, the last the toolkit answers counts (the
  // relationship read first, the proxy at 2 m).
  const std::string extra =
      "#300=IFCBUILDINGSTOREY('" + Gid(300) + "',$,'Loose',$,$,#303,$,$,.ELEMENT.,$);\n"
      "#301=IFCCARTESIANPOINT((0.,0.,5.));\n#302=IFCAXIS2PLACEMENT3D(#301,$,$);\n#303=IFCLOCALPLACEMENT($,#302);\n"
      "#310=IFCBUILDINGELEMENTPROXY('" + Gid(310) + "',$,$,$,$,#313,$,$,$);\n"
      "#311=IFCCARTESIANPOINT((0.,0.,2.));\n#312=IFCAXIS2PLACEMENT3D(#311,$,$);\n#313=IFCLOCALPLACEMENT($,#312);\n"
      "#320=IFCRELAGGREGATES('" + Gid(320) + "',$,$,$,#6,(#300));\n"
      "#314=IFCBUILDINGELEMENTPROXY('" + Gid(314) + "',$,$,$,$,#317,$,$,$);\n"
      "#315=IFCCARTESIANPOINT((0.,0.,1.));\n#316=IFCAXIS2PLACEMENT3D(#315,$,$);\n#317=IFCLOCALPLACEMENT($,#316);\n"
      "#321=IFCRELAGGREGATES('" + Gid(321) + "',$,$,$,#310,(#300));\n"
      "#322=IFCRELAGGREGATES('" + Gid(322) + "',$,$,$,#314,(#300));\n";
  // Record #10 ties the site to the project. The replace below cuts it out together with its
  // closing ";" and line end, which leaves site #7 and building #8 outside the project's tree.
  std::string data = BuildingFile({}, "$,$,$", 0, extra);
  // Without the site the project's first object is the storey.
  data.replace(data.find("#10=IFCRELAGGREGATES"), data.find(";\n", data.find("#10=IFCRELAGGREGATES")) + 2 -
                                                         data.find("#10=IFCRELAGGREGATES"), "");
  ASSERT_TRUE(Import(data));
  // One message for the storey, although three relationships name it as a part.
  EXPECT_EQ(LinesStartingWith("Error:   More than one base container found for a building storey (#300)!"), 1u);
  // The storey's own placement has no parent, so its 5 m are absolute and the base is subtracted:
  // 5 - 2 = 3. Had the proxy at 1 m counted, the level would be 4.
  EXPECT_NEAR(StoryLevel("Loose"), 5.0 - 2.0, 1e-9) << "the project is no product and gives no base";
}

TEST_F(SpatialImportTest, BuildingsWithinBuildingsGiveTheirStoreysTwoLevelsDown) {
  // Building #8 aggregates #400, which aggregates #401, which aggregates
  // #402; each sub-building aggregates one storey.
  std::string extra;
  // Round k writes building 400 + k, its storey 410 + k, the link 420 + k to the building above
  // and the link 430 + k to the storey. The first building hangs on #8, each later one on the
  // number before its own.
  for (int k = 0; k < 3; ++k) {
    const int b = 400 + k, s = 410 + k, r = 420 + k, q = 430 + k;
    extra += "#" + std::to_string(b) + "=IFCBUILDING('" + Gid(b) + "',$,$,$,$,#9,$,$,.PARTIAL.,$,$,$);\n";
    // All three storeys share the building's placement #9, so their Elevations of 1, 2 and 3 m
    // decide the levels and keep them apart.
    extra += "#" + std::to_string(s) + "=IFCBUILDINGSTOREY('" + Gid(s) + "',$,'Depth " + std::to_string(k + 1) +
             "',$,$,#9,$,$,.ELEMENT.," + Real(k + 1.0) + ");\n";
    extra += "#" + std::to_string(r) + "=IFCRELAGGREGATES('" + Gid(r) + "',$,$,$,#" + std::to_string(k ? b - 1 : 8) +
             ",(#" + std::to_string(b) + "));\n";
    extra += "#" + std::to_string(q) + "=IFCRELAGGREGATES('" + Gid(q) + "',$,$,$,#" + std::to_string(b) + ",(#" +
             std::to_string(s) + "));\n";
  }
  // Four buildings to choose from: the import asks which.
  std::string error;
  // The answer has to be queued before the import, because the dialog opens and closes inside it.
  // It picks the outermost building, from which the depth is counted.
  ASSERT_TRUE(h.answers().Add("dialog 32650 select \"P/Site/B\" click 1", error)) << error;
  ASSERT_TRUE(Import(BuildingFile({}, "$,$,$", 0, extra)));
  const planora::DialogRecord* asked = h.dialogs().LastOf(32650);
  ASSERT_NE(asked, nullptr) << "nested buildings count as buildings of the file";
  // The innermost building is offered in the tree with its full indentation, although its storey
  // is not imported when #8 is chosen. It has no name in the file, hence the substitute text.
  EXPECT_NE(asked->items.at(4).tree.Outline().find("          Noname building (#402) (icon 32508)\n"), std::string::npos)
      << asked->items.at(4).tree.Outline();
  std::vector<std::string> names;
  for (const auto& s : Stories()) names.push_back(s.second);
  // No record of this file is called "Ground"; what the file contributes are the storeys of #400
  // and #401. Building #402 is the third level below #8.
  EXPECT_EQ(names, (std::vector<std::string>{"Ground", "Depth 1", "Depth 2"})) << "depth 3 gives nothing";
}

TEST_F(SpatialImportTest, TheSiteBecomesTheProjectsCityWithItsMessages) {
  // `site` fills the latitude, longitude and elevation of the site record. A coordinate is a list
  // of degrees, minutes and seconds: (48,8,30) is 48° 8' 30". `city` tells whether the host's
  // place has a city number other than 0 afterwards.
  struct Case {
    const char* what;
    std::string site;
    std::string line;
    bool city;
  };
  const Case cases[] = {
      {"both coordinates", "(48,8,30),(11,34,12),$", "", true},
      {"with an elevation", "(48,8,30),(11,34,12),520.",
       "Warning: The elevation defined in the IfcSite can't be taken into consideration in PL, the will be lost. "
       "(InstNum:#7)",
       true},
      {"the latitude alone", "(48,8,30),$,$", "Warning: The geographical coordinates of the site is not complete. (InstNum:#7)",
       false},
      {"no coordinates", "$,$,$", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    h.host().GetProject() = planora::Project();
    // The place is part of the host and not of the project, so it is reset by itself; a city set
    // by an earlier case would otherwise pass for this one's.
    h.host().place = planora::Place();
    ASSERT_TRUE(Import(BuildingFile({}, c.site)));
    // An empty line means that the case expects no particular message; it does not check that
    // there was none.
    if (!c.line.empty()) {
      // These messages are recorded with a carriage return at their end, which the comparison has
      // to include.
      EXPECT_TRUE(HasLine(c.line + "\r"));
    }
    EXPECT_EQ(h.host().place.city != 0, c.city);
  }
  // A second site with other coordinates keeps the first city.
  std::string data = BuildingFile({}, "(48,8,30),(11,34,12),$");
  // Site #500 hangs on the project beside #7, through a second aggregation. Its coordinates are
  // valid but differ from the first site's, which is what raises the message.
  data += "#500=IFCSITE('" + Gid(500) + "',$,$,$,$,#5,$,$,.ELEMENT.,(1,2,3),(4,5,6),$,$,$);\n"
          "#501=IFCRELAGGREGATES('" + Gid(501) + "',$,$,$,#6,(#500));\n";
  ASSERT_TRUE(Import(data));
  EXPECT_EQ(LinesStartingWith("Error:   One more site with different geographical coordinates than a previous one!"), 1u);
}

TEST_F(SpatialImportTest, StoreysBelowASiteAndSitesWithoutATreeNodeAreImported) {
  // Building #8 gets no storeys here, and #600 is aggregated by the site itself. Its placement #5
  // is at the origin, so the Elevation of 2 m gives the level.
  std::string data = BuildingFile({});
  data += "#600=IFCBUILDINGSTOREY('" + Gid(600) + "',$,'On the site',$,$,#5,$,$,.ELEMENT.,2.);\n"
          "#601=IFCRELAGGREGATES('" + Gid(601) + "',$,$,$,#7,(#600));\n";
  ASSERT_TRUE(Import(data));
  EXPECT_DOUBLE_EQ(StoryLevel("On the site"), 2.0);
  // A site the tree has no node of.
  ReadData(BuildingFile({}, "(48,8,30),(11,34,12),$"));
  h.host().place = planora::Place();
  // A fresh context that is given the site and no tree node, then handed straight to ImportSite,
  // so the usual walk through the tree is not involved.
  ImportContext context;
  context.site = ifc::IfcSite_Hnd(Instance(7));
  ImportSite(context);
  EXPECT_NE(h.host().place.city, 0) << "imported without a tree node";
}

TEST_F(SpatialImportTest, CancellingTheProgressWindowEndsTheImport) {
  // Twenty proxies, #700 to #719, all contained in the lower storey #200. The upper storey comes
  // after them in order of elevation and shows whether the import went on.
  std::string extra, members;
  for (int k = 0; k < 20; ++k) {
    const int n = 700 + k;
    extra += "#" + std::to_string(n) + "=IFCBUILDINGELEMENTPROXY('" + Gid(n) + "',$,$,$,$,$,$,$,$);\n";
    members += (members.empty() ? "#" : ",#") + std::to_string(n);
  }
  extra += "#720=IFCRELCONTAINEDINSPATIALSTRUCTURE('" + Gid(720) + "',$,$,$,(" + members + "),#200);\n";
  // The step is set with a lambda that captures nothing, so it can only reach a static. A static
  // outlives the test run, hence the explicit zero.
  static int converted;
  converted = 0;
  GetImportSeams().steps[static_cast<size_t>(ImportStep::BuildingElementProxy)] =
      [](ImportContext&, const ifc::IfcObject_Hnd&) { ++converted; };
  std::string error;
  // The cancel is queued beforehand and takes effect while the storey's elements are being
  // imported. The checks below ask only that some proxies and not all twenty were converted, and
  // do not pin the exact number.
  ASSERT_TRUE(h.answers().Add("cancel 32530 5", error)) << error;
  EXPECT_FALSE(Import(BuildingFile({{0, "0.", "Ground"}, {3, "3.", "Upper"}}, "$,$,$", 0, extra)));
  EXPECT_GT(converted, 0);
  EXPECT_LT(converted, 20) << "the rest of the storey is left";
  EXPECT_TRUE(std::isnan(StoryLevel("Upper"))) << "and the storeys after it";
  EXPECT_EQ(GetCurrentIfcFile(), nullptr) << "a cancelled import releases its file";
}

TEST_F(SpatialImportTest, WithoutAProjectEachPlacedProductReachesTheDispatchOnce) {
  static std::vector<uint32_t> reached;
  reached.clear();
  GetImportSeams().steps[static_cast<size_t>(ImportStep::BuildingElementProxy)] =
      [](ImportContext&, const ifc::IfcObject_Hnd& o) { reached.push_back(o.instance->number); };
  // Proxy #10 has a placement without a parent, #11 one relative to that of #10, and #12 has none.
  // No spatial structure exists, so the products can be found only through the file itself.
  const std::string data =
      "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCAXIS2PLACEMENT3D(#1,$,$);\n#3=IFCLOCALPLACEMENT($,#2);\n"
      "#4=IFCLOCALPLACEMENT(#3,#2);\n"
      "#10=IFCBUILDINGELEMENTPROXY('" + Gid(10) + "',$,$,$,$,#3,$,$,$);\n"
      "#11=IFCBUILDINGELEMENTPROXY('" + Gid(11) + "',$,$,$,$,#4,$,$,$);\n"
      "#12=IFCBUILDINGELEMENTPROXY('" + Gid(12) + "',$,$,$,$,$,$,$,$);\n";
  // The missing project is reported as an error, yet the import goes on and succeeds.
  EXPECT_TRUE(Import(data));
  EXPECT_EQ(LinesStartingWith("Error:   Project is not found in the file!"), 1u);
  // The order of the calls is left open. Sorting keeps duplicates, so a product that is dispatched
  // twice still fails the comparison.
  std::sort(reached.begin(), reached.end());
  EXPECT_EQ(reached, (std::vector<uint32_t>{10, 11})) << "each once; the one without a placement not";
}

}  // namespace
}  // namespace exchange::test
