// The export driver: the new file it writes for a project, the header of
// each host, the file it writes into, the units it writes in, and what a
// failed write, a full disk and a cancel leave.
#include <cctype>
#include <memory>

#include "convert/convert.h"
#include "exchange/session/tests/golden.h"
#include "exchange/tests/save_fixture.h"

namespace exchange::test {
namespace {

using ExportDriverTest = SaveTest;

// A project, a site, a building and a storey at 3 m in a file measured in
// metres, with a wall on the storey.
const char* const kMetreFile =
    "#1=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n"
    "#2=IFCUNITASSIGNMENT((#1));\n"
    "#3=IFCCARTESIANPOINT((0.,0.,0.));\n"
    "#4=IFCAXIS2PLACEMENT3D(#3,$,$);\n"
    "#5=IFCGEOMETRICREPRESENTATIONCONTEXT('Plan','Design',3,1.E-05,#4,$);\n"
    "#6=IFCPROJECT('0YvhMcvZr2Hf2dQG3kVmZq',#22,'Metres',$,$,$,$,(#5),#2);\n"
    "#7=IFCLOCALPLACEMENT($,#4);\n"
    "#8=IFCSITE('1YvhMcvZr2Hf2dQG3kVmZq',#22,'Site',$,$,#7,$,$,.ELEMENT.,$,$,$,$,$);\n"
    "#9=IFCLOCALPLACEMENT(#7,#4);\n"
    "#10=IFCBUILDING('2YvhMcvZr2Hf2dQG3kVmZq',#22,'House',$,$,#9,$,$,.ELEMENT.,$,$,$);\n"
    "#11=IFCCARTESIANPOINT((0.,0.,3.));\n"
    "#12=IFCAXIS2PLACEMENT3D(#11,$,$);\n"
    "#13=IFCLOCALPLACEMENT(#9,#12);\n"
    "#14=IFCBUILDINGSTOREY('3YvhMcvZr2Hf2dQG3kVmZq',#22,'Upper',$,$,#13,$,$,.ELEMENT.,3.);\n"
    "#15=IFCRELAGGREGATES('0ZvhMcvZr2Hf2dQG3kVmZq',#22,$,$,#6,(#8));\n"
    "#16=IFCRELAGGREGATES('1ZvhMcvZr2Hf2dQG3kVmZq',#22,$,$,#8,(#10));\n"
    "#17=IFCRELAGGREGATES('2ZvhMcvZr2Hf2dQG3kVmZq',#22,$,$,#10,(#14));\n"
    "#18=IFCPERSON($,'Doe',$,$,$,$,$,$);\n"
    "#19=IFCORGANIZATION($,'Office',$,$,$);\n"
    "#20=IFCPERSONANDORGANIZATION(#18,#19,$);\n"
    "#21=IFCAPPLICATION(#19,'1','Other CAD','OC');\n"
    "#22=IFCOWNERHISTORY(#20,#21,$,.NOCHANGE.,$,$,$,1041379200);\n";

TEST_F(ExportDriverTest, ANewFileHoldsTheProjectItsUnitsAndTheSpatialStructure) {
  Story(0, 0.0, "Ground floor");
  Story(1, 3.0, "First floor");
  Answer("dialog 32595 click 1");
  ASSERT_EQ(Save("new.ifc"), 0);
  // The records in file order: the owner history's, the nine units, the
  // "Design"/"Plan" context, the project, site, building and storeys and the
  // relationships with their names.
  const std::vector<std::string> records = Records("new.ifc");
  EXPECT_TRUE(MatchesGolden("exchange/tests/golden/new_file_records.txt", Joined(records)));
  EXPECT_TRUE(ReadsBackValid("new.ifc"));
  EXPECT_TRUE(HasLine("Error:   Can't save the geographical coordinates!\r")) << "the project has no city";
  EXPECT_TRUE(HasLine("Warning: The export of coverings is not built yet."));
  EXPECT_NE(GetCurrentIfcFile(), nullptr) << "the file written is current";
}

struct UnitOptionCase {
  int length, angle, area, volume;  // the units page's choices
  std::vector<std::string> units;   // the unit records, by their text after " = "
  double lengthFactor;              // afterwards
};

TEST_F(ExportDriverTest, ANewFileIsWrittenInTheUnitsTheOptionsChoose) {
  const UnitOptionCase cases[] = {
      {1, 1, 1, 1,
       {"IFCSIUNIT (*, .LENGTHUNIT., $, .METRE.);", "IFCCONVERSIONBASEDUNIT (#12, .PLANEANGLEUNIT., 'DEGREE', #11);",
        "IFCSIUNIT (*, .AREAUNIT., $, .SQUARE_METRE.);", "IFCSIUNIT (*, .VOLUMEUNIT., $, .CUBIC_METRE.);"},
       1.0},
      {2, 2, 1, 1,
       {"IFCSIUNIT (*, .LENGTHUNIT., .MILLI., .METRE.);", "IFCSIUNIT (*, .PLANEANGLEUNIT., $, .RADIAN.);"},
       1000.0},
      {3, 1, 2, 2,
       {"IFCCONVERSIONBASEDUNIT (#9, .LENGTHUNIT., 'INCH', #8);",
        "IFCCONVERSIONBASEDUNIT (#13, .AREAUNIT., 'SQUARE_FOOT', #12);",
        "IFCCONVERSIONBASEDUNIT (#17, .VOLUMEUNIT., 'CUBIC_FOOT', #16);"},
       39.370078740157},
  };
  for (const UnitOptionCase& c : cases) {
    ReleaseCurrentIfcFile();
    Answer("dialog 32595 set 32550.2=" + std::to_string(c.length) + " set 32550.4=" + std::to_string(c.angle) +
           " set 32550.6=" + std::to_string(c.area) + " set 32550.8=" + std::to_string(c.volume) + " click 1");
    const std::string name = "units" + std::to_string(c.length) + ".ifc";
    ASSERT_EQ(Save(name), 0);
    const std::vector<std::string> records = Records(name);
    for (const std::string& unit : c.units) {
      bool found = false;
      for (const std::string& r : records) found = found || r.find(" = " + unit) != std::string::npos;
      EXPECT_TRUE(found) << unit << " in " << name;
    }
    EXPECT_EQ(Count(name, "IFCUNITASSIGNMENT"), 1u);
    EXPECT_EQ(LengthUnitFactor, c.lengthFactor) << name;
    EXPECT_TRUE(ReadsBackValid(name)) << name;
  }
}

// FILE_DESCRIPTION names the host (variant, version and release) and the
// interface's build, FILE_NAME the file, the host's clock and the fixed
// texts, FILE_SCHEMA IFC2X2_FINAL.
TEST_F(ExportDriverTest, TheHeaderNamesTheHostAndTheFile) {
  const struct {
    int32_t variant;
    int16_t main, release;
    const char* golden;
  } cases[] = {
      {0, 4, 2, "exchange/tests/golden/header_full_8.0r2.txt"},
      {0, 3, 5, "exchange/tests/golden/header_full_7.0r5.txt"},
      {2, 4, 2, "exchange/tests/golden/header_edition2_8.0r2.txt"},
      {7, 4, 2, "exchange/tests/golden/header_variant7.txt"},
  };
  for (const auto& c : cases) {
    h.host().Config().variant = c.variant;
    h.host().Config().mainVersion = c.main;
    h.host().Config().release = c.release;
    ReleaseCurrentIfcFile();
    ASSERT_EQ(Save("header.ifc", 1), 0) << c.golden;
    // The header section, lines without their CR.
    std::vector<std::string> header;
    for (std::string line : SplitLines(Written("header.ifc"))) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line == "DATA;") break;
      header.push_back(line);
    }
    EXPECT_TRUE(MatchesGolden(c.golden, Joined(header)));
  }
}

TEST_F(ExportDriverTest, ModeFiveWithoutACurrentFileAsksNothing) {
  ASSERT_EQ(Save("five.ifc", 1), 0);
  EXPECT_EQ(h.dialogs().LastOf(32595), nullptr);
  EXPECT_EQ(h.dialogs().LastOf(32610), nullptr) << "no associated file, no reload offer";
  EXPECT_EQ(h.dialogs().Unanswered(), 0u);
}

// How many times the host handed its module data over since the log began.
int64_t ModuleDataReads(planora::Harness& h) {
  int64_t n = 0;
  for (const planora::CallEntry& e : h.calls().Entries()) n += e.name == "ModuleDataGet";
  return n;
}

// The options dialog shown before a save into a new file reads the
// project's tree to offer its site choice; the save then works on that
// tree and reads the project's records for it no second time. A save that
// shows no dialog reads them once as well.
TEST_F(ExportDriverTest, ASaveAfterTheOptionsDialogReadsTheProjectsTreeOnce) {
  Story(0, 0.0, "Ground floor");
  ASSERT_EQ(Save("first.ifc", 1), 0);  // the tree is stored from here on
  ReleaseCurrentIfcFile();
  h.calls().Clear();
  ASSERT_EQ(Save("quiet.ifc", 1), 0);
  const int64_t quiet = ModuleDataReads(h);
  ReleaseCurrentIfcFile();
  h.calls().Clear();
  Answer("dialog 32595 click 1");
  ASSERT_EQ(Save("asked.ifc"), 0);
  const int64_t asked = ModuleDataReads(h);
  EXPECT_NE(h.dialogs().LastOf(32595), nullptr);
  EXPECT_EQ(asked, quiet);
}

// Outside a save, as when the dialog is opened from the menu, a loaded tree
// is not kept for a later export, which reads the records as they are then.
TEST_F(ExportDriverTest, NoTreeIsKeptForAnExportOutsideASave) {
  const std::unique_ptr<tree::CXIfcTree> loaded(tree::CreateIfcTree());
  EXPECT_FALSE(KeepLoadedTreeForExport(loaded.get()));
}

TEST_F(ExportDriverTest, OptionsCancelledBeforeANewFileEndTheSave) {
  Answer("dialog 32595 click 2");
  EXPECT_EQ(Save("none.ifc"), -1);
  EXPECT_FALSE(std::filesystem::exists(dir + "none.ifc"));
  EXPECT_EQ(GetCurrentIfcFile(), nullptr);
}

TEST_F(ExportDriverTest, IntoTheCurrentFileTheInstancesKeepTheirNumbersAndItsUnitsHold) {
  ASSERT_TRUE(ImportIfcFile(Location(WriteFile("metres.ifc", Part21(kDescription, kName, kSchema, kMetreFile))), false));
  ASSERT_NE(GetCurrentIfcFile(), nullptr);
  // A story above the imported one: its storey is new.
  PlHandle list = 0;
  ASSERT_EQ(GetStoryCount(&list), 2) << "the default story and the imported one";
  hostapi::HostMemDispose(list);
  Story(2, 6.0, "Roof");
  ASSERT_EQ(Save("into.ifc"), 0);
  EXPECT_EQ(h.dialogs().LastOf(32610), nullptr) << "no reload offer";
  EXPECT_EQ(h.dialogs().LastOf(32595), nullptr) << "no options";
  const std::vector<std::string> storeys = Of("into.ifc", "IFCBUILDINGSTOREY");
  ASSERT_EQ(storeys.size(), 3u);
  EXPECT_EQ(storeys[0].rfind("#14 = IFCBUILDINGSTOREY ('3YvhMcvZr2Hf2dQG3kVmZq', ", 0), 0u) << storeys[0];
  EXPECT_NE(storeys[2].find("'Roof', $, $, #"), std::string::npos);
  EXPECT_NE(storeys[2].find(", .ELEMENT., 6.);"), std::string::npos)
      << "metres, as the file's units say, not the options' millimetres: " << storeys[2];
  EXPECT_EQ(Count("into.ifc", "IFCPROJECT"), 1u);
  EXPECT_EQ(Count("into.ifc", "IFCUNITASSIGNMENT"), 1u) << "the file's units stay";
  EXPECT_EQ(LengthUnitFactor, 1.0);
  bool grown = false;
  for (const std::string& r : Of("into.ifc", "IFCRELAGGREGATES")) grown = grown || r.find("#10, (#14, #") != std::string::npos;
  EXPECT_TRUE(grown) << "the building's aggregation takes the new storeys";
  EXPECT_EQ(Count("into.ifc", "IFCRELAGGREGATES"), 3u) << "no second aggregation";
  EXPECT_TRUE(ReadsBackValid("into.ifc"));
}

// The walls a converter made host elements of and linked to their instances.
std::vector<std::pair<int32_t, int32_t>> g_wallIds;  // {index, unique id}

void LinkedWall(ImportContext&, const ifc::IfcObject_Hnd& product) {
  (void)AttachElementUserData(product, ElemType_Wall, static_cast<int32_t>(product.instance->number));
  ElemRecArray records = ElemRec_NewArray(1);
  if (ElemRec_LoadDefaults(records, 0, ElemType_Wall, false) && ElemRec_Create(records, 0) == PlErr_None) {
    LinkElementToInstance(records, 0, product);
    g_wallIds.emplace_back(ElemRec_GetIndex(records, 0), ElemRec_GetUniqueId(records, 0));
  }
  ElemRec_FreeArray(&records);
}

PlErr DeleteHostWall(const std::pair<int32_t, int32_t>& wall) {
  ElemRecArray records = ElemRec_NewArray(1);
  ElemRec_SetType(records, 0, ElemType_Wall);
  ElemRec_SetIndex(records, 0, wall.first);
  ElemRec_SetUniqueId(records, 0, wall.second);
  const PlErr result = ElemRec_Delete(records, 0);
  ElemRec_FreeArray(&records);
  return result;
}

// The owner history record of a root's record among a file's records.
std::string OwnerOf(const std::vector<std::string>& records, const std::string& record) {
  const size_t at = record.find("', #") + 4;
  const std::string number = record.substr(at, record.find(',', at) - at);
  for (const std::string& r : records)
    if (r.rfind("#" + number + " = ", 0) == 0) return r;
  return std::string();
}

// The metre file with the walls North (#23) and South (#24) on its storey,
// imported as host walls linked to their instances.
class TwoWallsTest : public ExportDriverTest {
 protected:
  void ImportTwoLinkedWalls() {
    const std::string walls = std::string(kMetreFile) +
                              "#23=IFCWALLSTANDARDCASE('4YvhMcvZr2Hf2dQG3kVmZq',#22,'North',$,$,$,$,$);\n"
                              "#24=IFCWALLSTANDARDCASE('5YvhMcvZr2Hf2dQG3kVmZq',#22,'South',$,$,$,$,$);\n"
                              "#25=IFCRELCONTAINEDINSPATIALSTRUCTURE('3ZvhMcvZr2Hf2dQG3kVmZq',#22,$,$,(#23,#24),#14);\n";
    g_wallIds.clear();
    GetImportSeams().steps[static_cast<size_t>(ImportStep::WallStandardCase)] = LinkedWall;
    ASSERT_TRUE(ImportIfcFile(Location(WriteFile("walls.ifc", Part21(kDescription, kName, kSchema, walls))), false));
    ASSERT_EQ(g_wallIds.size(), 2u);
  }
};

TEST_F(TwoWallsTest, IntoTheCurrentFileOnlyWhatTheHostDeletedIsMarked) {
  ASSERT_NO_FATAL_FAILURE(ImportTwoLinkedWalls());
  ASSERT_EQ(Save("kept.ifc"), 0);
  EXPECT_EQ(Written("kept.ifc").find(".DELETED."), std::string::npos) << "every instance has its host element";
  EXPECT_EQ(Of("kept.ifc", "IFCWALLSTANDARDCASE")[0].rfind("#23 = IFCWALLSTANDARDCASE ('4YvhMcvZr2Hf2dQG3kVmZq', #22, ", 0),
            0u);

  ASSERT_EQ(DeleteHostWall(g_wallIds[0]), PlErr_None);
  ASSERT_EQ(Save("deleted.ifc"), 0);
  const std::vector<std::string> written = Of("deleted.ifc", "IFCWALLSTANDARDCASE");
  ASSERT_EQ(written.size(), 2u) << "a deleted element's instance stays, marked";
  const auto ownerOf = [&](const std::string& record) { return OwnerOf(Records("deleted.ifc"), record); };
  EXPECT_NE(ownerOf(written[0]).find(" = IFCOWNERHISTORY (#20, #21, $, .DELETED., "), std::string::npos)
      << "the old owners: " << ownerOf(written[0]);
  EXPECT_EQ(ownerOf(written[0]).find(", 1041379200);"), ownerOf(written[0]).size() - 14) << "the creation date kept";
  EXPECT_EQ(ownerOf(written[1]).find(".DELETED."), std::string::npos) << "the other wall is not: " << ownerOf(written[1]);
  EXPECT_TRUE(ReadsBackValid("deleted.ifc"));
}

// The records of the entity that no other record of the file refers to.
std::vector<std::string> Unreferenced(const std::vector<std::string>& records, const std::string& keyword) {
  std::vector<std::string> out;
  for (const std::string& r : records) {
    if (r.find(" = " + keyword + " (") == std::string::npos) continue;
    const std::string number = r.substr(0, r.find(' '));
    bool referred = false;
    for (const std::string& other : records) {
      if (&other == &r) continue;
      for (size_t at = other.find(number); at != std::string::npos && !referred; at = other.find(number, at + 1)) {
        const char next = at + number.size() < other.size() ? other[at + number.size()] : ' ';
        referred = at > 0 && !std::isdigit(static_cast<unsigned char>(next));
      }
      if (referred) break;
    }
    if (!referred) out.push_back(r);
  }
  return out;
}

TEST_F(TwoWallsTest, SavesAfterADeletionWriteNoOwnerHistoryNothingRefersTo) {
  ASSERT_NO_FATAL_FAILURE(ImportTwoLinkedWalls());
  ASSERT_EQ(DeleteHostWall(g_wallIds[0]), PlErr_None);
  std::string firstMark;
  for (const char* file : {"first.ifc", "second.ifc", "third.ifc"}) {
    ASSERT_EQ(Save(file), 0) << file;
    const std::vector<std::string> records = Records(file);
    for (const char* keyword : {"IFCOWNERHISTORY", "IFCPERSONANDORGANIZATION", "IFCPERSON", "IFCORGANIZATION"}) {
      const std::vector<std::string> orphans = Unreferenced(records, keyword);
      EXPECT_TRUE(orphans.empty()) << file << ": " << orphans.size() << " of " << keyword << ", " << orphans[0];
    }
    size_t marks = 0;
    for (const std::string& r : Of(file, "IFCOWNERHISTORY")) marks += r.find(".DELETED.") != std::string::npos;
    EXPECT_EQ(marks, 1u) << file;
    const std::vector<std::string> written = Of(file, "IFCWALLSTANDARDCASE");
    ASSERT_EQ(written.size(), 2u) << file;
    const std::string mark = OwnerOf(records, written[0]);
    EXPECT_NE(mark.find(".DELETED."), std::string::npos) << file << ": " << mark;
    if (firstMark.empty()) firstMark = mark;
    EXPECT_EQ(mark, firstMark) << file << ": the mark of the first save stays";
    EXPECT_TRUE(ReadsBackValid(file)) << file;
  }
}

TEST_F(ExportDriverTest, AnInstanceThatBecameNoElementStaysUnmarkedWhileADeletedElementsIsMarked) {
  const std::string file = std::string(kMetreFile) +
                           "#23=IFCWALLSTANDARDCASE('4YvhMcvZr2Hf2dQG3kVmZq',#22,'North',$,$,$,$,$);\n"
                           "#24=IFCROOF('5YvhMcvZr2Hf2dQG3kVmZq',#22,'Roof',$,$,$,$,$,.FLAT_ROOF.);\n"
                           "#25=IFCRELCONTAINEDINSPATIALSTRUCTURE('3ZvhMcvZr2Hf2dQG3kVmZq',#22,$,$,(#23,#24),#14);\n";
  g_wallIds.clear();
  GetImportSeams().steps[static_cast<size_t>(ImportStep::WallStandardCase)] = LinkedWall;
  // The roof, which no converter makes an element of, gets its node in the
  // project's tree.
  GetImportSeams().steps[static_cast<size_t>(ImportStep::NotHandledElement)] = convert::ImportNotHandledElement;
  // Imported as a host project keeps it: the file associated, not current.
  const FileNamePath source = Location(WriteFile("roof.ifc", Part21(kDescription, kName, kSchema, file)));
  ASSERT_TRUE(ImportIfcFile(source, false));
  ASSERT_TRUE(SaveProjectIdentityData(&source));
  ReleaseCurrentIfcFile();
  ASSERT_EQ(g_wallIds.size(), 1u);
  ASSERT_EQ(DeleteHostWall(g_wallIds[0]), PlErr_None);
  Answer("dialog 32610 set 5=on click 1");
  ASSERT_EQ(Save("saved.ifc"), 0);
  const auto ownerOf = [&](const std::string& keyword) {
    const std::vector<std::string> of = Of("saved.ifc", keyword);
    return of.size() == 1 ? OwnerOf(Records("saved.ifc"), of[0]) : "not once: " + keyword;
  };
  EXPECT_NE(ownerOf("IFCWALLSTANDARDCASE").find(".DELETED."), std::string::npos) << ownerOf("IFCWALLSTANDARDCASE");
  EXPECT_EQ(ownerOf("IFCROOF").find(".DELETED."), std::string::npos)
      << "the roof made no element, none was deleted: " << ownerOf("IFCROOF");
}

TEST_F(ExportDriverTest, AFailedWriteSaysSoAndTheFileStaysCurrent) {
  const std::string missing = dir + "no/such/folder/x.ifc";
  EXPECT_EQ(ExportIfcFile(Location(missing), 1), -1);
  EXPECT_TRUE(HasLine("Error:   Unable to write the file: " + missing + "!\r"));
  EXPECT_NE(GetCurrentIfcFile(), nullptr) << "a file made by the export is current even when its write failed";
  ReleaseCurrentIfcFile();
  h.ferrio().faults.diskFull = true;
  EXPECT_EQ(Save("full.ifc", 1), -1);
  h.ferrio().faults.diskFull = false;
  EXPECT_TRUE(HasLine("Error:   Unable to write the file: " + dir + "full.ifc!\r"));
}

TEST_F(ExportDriverTest, ACancelledSaveStillWritesAValidFile) {
  Story(0, 0.0, "Ground floor");
  Story(1, 3.0, "First floor");
  for (int k = 0; k < 3; ++k) (void)Element(1, 0);
  (void)Element(1, 1);
  Answer("cancel 32530 2");
  ASSERT_EQ(Save("cancelled.ifc", 1), 0);
  EXPECT_EQ(Count("cancelled.ifc", "IFCBUILDINGSTOREY"), 1u) << "the storeys after the cancel are left out";
  EXPECT_TRUE(HasLine("Warning: The export of walls is not built yet: 1 not exported."))
      << "the walls after the cancel are not counted";
  EXPECT_TRUE(ReadsBackValid("cancelled.ifc"));
}

}  // namespace
}  // namespace exchange::test
