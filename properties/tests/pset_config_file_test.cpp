// The configuration file: every level and key of the fixtures, conforming
// and broken, with the model each builds and the report lines it writes;
// where the file is looked for, and the alerts of a file that cannot be
// opened or read.
#include <filesystem>
#include <string>
#include <vector>

#include "properties/tests/properties_fixture.h"

namespace properties::test {
namespace {

using TextLines = std::vector<std::string>;

const char* const kCommandNames[] = {"", "save", "load", "update"};

std::string RowText(const CXPsetConfRow& row) {
  return std::string(row.name.GetText()) + "|" + row.type.GetText() + "|" + row.paramName.GetText() + "|" +
         row.paramType.GetText() + "|" + row.formula.GetText() + "|" + std::to_string(row.conversion) +
         (row.optional ? "|optional" : "");
}

// What the configuration holds, a line per group, row and flag.
TextLines Dump(const CXPsetConfig& config) {
  TextLines out;
  const CXPsetGroups& groups = config.Groups();
  for (int32_t g = 0; g < groups.names.Count(); ++g) {
    std::string line = std::string("group ") + groups.names.At(g)->key.GetText() + ":";
    for (int32_t e = 0; e < groups.libNames.Count(); ++e) {
      const CXLibNameTI* entry = groups.libNames.At(e);
      if (entry->parent == g) line += " " + std::to_string(entry->elementType) + " " + entry->key.GetText();
    }
    out.push_back(line);
  }
  CXString linkSet;
  CXPsetConfRow link;
  if (config.GetLinkRow(&linkSet, &link)) out.push_back(std::string("link ") + linkSet.GetText() + ": " + RowText(link));
  for (int32_t command = kPsetSave; command <= kPsetUpdate; ++command) {
    const CXPsetMapping& mapping = *config.Mapping(command);
    for (int32_t r = 0; r < mapping.rows.Count(); ++r) {
      const CXPsetConfRow* row = mapping.rows.At(r);
      const CXStringTI* set = mapping.setNames.At(row->parent);
      const int32_t group = mapping.groups.At(set->parent)->key;
      out.push_back(std::string(kCommandNames[command]) + " " + groups.names.At(group)->key.GetText() + "/" +
                    set->key.GetText() + ": " + RowText(*row));
    }
  }
  if (config.absentWarning) out.push_back("absent warning");
  return out;
}

class PsetConfigFileTest : public PropertiesTest {
 protected:
  static std::string Fixture(const std::string& name) { return PL_SOURCE_DIR "/properties/tests/fixtures/config/" + name; }

  // Reads the file into the configuration; the report lines it wrote.
  bool Read(const std::string& path, CXPsetConfig& config) {
    CXFileXML file;
    EXPECT_TRUE(file.SetPath(path.c_str()));
    EXPECT_TRUE(file.OpenRead()) << path;
    const bool read = file.ReadPsetConfig(config);
    (void)file.DiskFile().Close();
    return read;
  }
  // The report lines written after the first `before` ones.
  // The report stream hands a line over when the next one begins.
  TextLines Since(size_t before) {
    ReportStream().EndLine();
    TextLines out(Lines().begin() + long(before), Lines().end());
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
  }
  TextLines AlertTexts() {
    TextLines out;
    for (const auto& alert : h.alerts()) out.push_back(alert.text);
    return out;
  }
  void TearDown() override {
    ReleasePsetConfig();
    PropertiesTest::TearDown();
  }
};

TEST_F(PsetConfigFileTest, FixturesBuildTheirModelAndReportTheirLines) {
  const struct {
    const char* fixture;
    bool read;
    TextLines model;
    TextLines report;
  } cases[] = {
      {"pass-every-level.xml",
       true,
       {"group Doors: 5 Door* 4 Win?", "group Objects: 6 Chair* 17 Room", "link PL_Link: Part|IfcString|@_UID|Text||0",
        "save Doors/Pset_DoorCommon: Width|IfcReal|A|Length|PLParam*2|1",
        "save Doors/Pset_DoorCommon: Cells|IfcInteger|cells(2)(3)|Integer||0|optional",
        "save Doors/Pset_Extra: Angle|IfcReal|turn|Angle||2", "load Objects/Pset_Load: Area|IfcReal|area|Area||3",
        "update Doors/Pset_DoorCommon: Width|IfcReal|A|Length|IfcParam/2|1",
        "update Doors/Pset_DoorCommon: Volume|IfcReal|vol|Volume||4", "absent warning"},
       {}},
      {"pass-closing-line-without-line-feed.xml", true, {"group Doors: 5 D*"}, {}},
      // Type after Name, a Lamp, an empty name add nothing; a pair is kept
      // once; names differing in case are two groups, and a group of two
      // characters can be defined but never mapped: its lines are read as
      // group names of their own.
      {"pass-groups-and-entries.xml",
       true,
       {"group Doors: 5 Door?", "group doors: 4 W*", "group XY: 4 X*", "save Doors/Pset_Kept: Height|IfcReal|B|Length||0"},
       {"Error: undefined type'XY'", "Error: undefined type'Pset_Short'", "Error: undefined type'Width'"}},
      // A row over two lines and an empty line; conversions without case and
      // one refused; a row without PLPARAMTYPE dropped; a formula that does
      // not evaluate dropped; the formula of the other direction warned of;
      // OPTIONAL only from True or False.
      {"pass-row-keys.xml",
       true,
       {"group Doors: 5 D*", "save Doors/Pset_Rows: Spread|IfcReal|A|Length||1",
        "save Doors/Pset_Rows: Unit|IfcReal|B|Length||0", "save Doors/Pset_Rows: Broken|IfcReal|D|Length||0",
        "save Doors/Pset_Rows: Import|IfcReal|E|Length|IfcParam+1|0",
        "save Doors/Pset_Rows: Optional|IfcString|F|Text||0|optional", "save Doors/Pset_Rows: Maybe|IfcString|G|Text||0",
        "update Doors/Pset_Rows: Export|IfcReal|A|Length|PLParam*2|0",
        "update Doors/Pset_Rows: Last|IfcReal|A|Length|IfcParam/2|0"},
       {"Error: Length, Angle, Area or Volume allowed", "Error: Bad config line!",
        "Error: Parsing function failed:'PLParam*(2'", "Warning: CalcIfcVal required:'IfcParam+1'",
        "Warning: CalcPLVal required:'PLParam*2'", "Warning: CalcPLVal required:'PLParam*2'"}},
      // The first link row only; AbsentWarning On in any case, never cleared.
      {"pass-link-and-usage.xml",
       true,
       {"link PL_Link: Part|IfcString|@_UID|Text|PLParam|0", "absent warning"},
       {"Warning: CalcPLVal required:'PLParam'"}},
      // No entity is expanded and nothing is opened: the reference is text.
      {"pass-doctype-entity.xml", true, {"group &x;: 5 &x;*"}, {}},
      {"fail-mapping-only.xml", false, {}, {"Error: undefined type'Doors'", "Error: undefined type'Pset_DoorCommon'",
                                            "Error: undefined type'Width'"}},
      {"fail-no-root.xml", false, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    const size_t before = Lines().size();
    CXPsetConfig config;
    EXPECT_EQ(Read(Fixture(c.fixture), config), c.read);
    EXPECT_EQ(Dump(config), c.model);
    EXPECT_EQ(Since(before), c.report);
  }
}

TEST_F(PsetConfigFileTest, TokensStopAt198CharactersAndLinesArePieces) {
  // A value of 198 characters is read whole; one of 199 is lost, so its row
  // lacks a required key. A line of more than 1022 characters is scanned
  // in pieces.
  const std::string v198(198, 'a');
  const std::string v199(199, 'b');
  const std::string padding(1100, ' ');
  const std::string text = "<Ifc_Pset_Config>\n<Groups>\n<Group Name=\"" + v198 + "\">\n<LibName Type=\"Door\" Name=\"" +
                           v199 + "\"/>\n" + padding + "<LibName Type=\"Door\" Name=\"Far\"/>\n</Group>\n</Groups>\n" +
                           "<Mapping>\n<Command Type=\"Save\">\n<Group Name=\"" + v198 + "\">\n" +
                           "<IfcPropertySet Name=\"S\">\n<IfcSimpleProperty Name=\"" + v199 +
                           "\" Type=\"IfcReal\" PLPARAMNAME=\"A\" PLPARAMTYPE=\"Length\"/>\n" +
                           "<IfcSimpleProperty Name=\"Kept\" Type=\"IfcReal\" PLPARAMNAME=\"A\" PLPARAMTYPE=\"Length\"/>\n" +
                           "</IfcPropertySet>\n</Group>\n</Command>\n</Mapping>\n</Ifc_Pset_Config>\n";
  CXPsetConfig config;
  const size_t before = Lines().size();
  EXPECT_TRUE(Read(WriteFile("long.xml", text), config));
  EXPECT_EQ(Dump(config), (std::vector<std::string>{"group " + v198 + ": 5 Far", "save " + v198 + "/S: Kept|IfcReal|A|Length||0"}));
  EXPECT_EQ(Since(before), TextLines{"Error: Bad config line!"});
}

TEST_F(PsetConfigFileTest, TheConfigurationIsLookedForInOrderAndAlertsOncePerOperation) {
  const std::string conforming = Fixture("pass-every-level.xml");
  // A host that never saved options: the default file of the XML folder,
  // when it is there.
  h.ferrio().SetDataFolder(dir + "data");
  EXPECT_FALSE(HasPsetConfigFile());
  EXPECT_FALSE(AcquirePsetConfig(kPsetSave));
  EXPECT_TRUE(AlertTexts().empty()) << "no default file: no configuration, and nothing to tell";
  ReleasePsetConfig();
  std::filesystem::copy_file(conforming, dir + "data/XML_IFC_WP/config_ifc2x2.xml");
  EXPECT_TRUE(HasPsetConfigFile());
  EXPECT_TRUE(AcquirePsetConfig(kPsetSave));
  ASSERT_NE(CurrentPsetConfig(), nullptr);
  EXPECT_EQ(CurrentPsetConfig()->Groups().names.Count(), 2);
  ReleasePsetConfig();
  // The options' path.
  exchange::SetPsetConfigFile(true, conforming.c_str());
  EXPECT_TRUE(HasPsetConfigFile());
  EXPECT_TRUE(AcquirePsetConfig(kPsetSave));
  EXPECT_TRUE(AcquirePsetConfig(kPsetUpdate));
  EXPECT_FALSE(AcquirePsetConfig(4));
  ReleasePsetConfig();
  // The project's setting holds over the options: switched off, none is used.
  exchange::IdentityData();
  exchange::SetProjectPsetConfigFile(false, "");
  EXPECT_FALSE(HasPsetConfigFile());
  EXPECT_FALSE(AcquirePsetConfig(kPsetSave));
  EXPECT_TRUE(AlertTexts().empty());
  ReleasePsetConfig();
  // A named file that is missing: one alert with its path, however often
  // the operation asks.
  const std::string missing = dir + std::string(60, 'n') + ".xml";
  exchange::SetProjectPsetConfigFile(true, missing.c_str());
  EXPECT_TRUE(HasPsetConfigFile());
  for (int k = 0; k < 3; ++k) EXPECT_FALSE(AcquirePsetConfig(kPsetSave));
  ASSERT_EQ(AlertTexts().size(), 1u);
  EXPECT_EQ(AlertTexts()[0], "Error:   cannot open PSET configuration file: " + missing + "!\r\n");
  ReleasePsetConfig();
  // A file that reads no section: string 62 with the path.
  exchange::SetProjectPsetConfigFile(true, Fixture("fail-mapping-only.xml").c_str());
  EXPECT_FALSE(AcquirePsetConfig(kPsetSave));
  ASSERT_EQ(AlertTexts().size(), 2u);
  EXPECT_EQ(AlertTexts()[1], "Error:   incorrect PSET configuration file: " + Fixture("fail-mapping-only.xml") + "!\r\n");
}

}  // namespace
}  // namespace properties::test
