// The export driver: the new file it writes for a project, the header of
// each host, the file it writes into, the units it writes in, and what a
// failed write, a full disk and a cancel leave.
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
  EXPECT_EQ(Records("new.ifc"), (std::vector<std::string>{
      "#1 = IFCORGANIZATION ('KV', 'Velmark', 'Velmark', $, $);",
      "#2 = IFCAPPLICATION (#1, '8.0', 'Planora 8.0', 'Planora');",
      "#3 = IFCPERSON ($, 'Undefined', $, $, $, $, $, $);",
      "#4 = IFCORGANIZATION ($, 'OrganizationName', $, $, $);",
      "#5 = IFCPERSONANDORGANIZATION (#3, #4, $);",
      "#6 = IFCOWNERHISTORY (#5, #2, $, .NOCHANGE., $, $, $, 1066392000);",
      "#7 = IFCSIUNIT (*, .LENGTHUNIT., .MILLI., .METRE.);",
      "#8 = IFCSIUNIT (*, .AREAUNIT., $, .SQUARE_METRE.);",
      "#9 = IFCSIUNIT (*, .VOLUMEUNIT., $, .CUBIC_METRE.);",
      "#10 = IFCSIUNIT (*, .PLANEANGLEUNIT., $, .RADIAN.);",
      "#11 = IFCMEASUREWITHUNIT (IFCPLANEANGLEMEASURE (0.017453292519943295), #10);",
      "#12 = IFCDIMENSIONALEXPONENTS (0, 0, 0, 0, 0, 0, 0);",
      "#13 = IFCCONVERSIONBASEDUNIT (#12, .PLANEANGLEUNIT., 'DEGREE', #11);",
      "#14 = IFCSIUNIT (*, .SOLIDANGLEUNIT., $, .STERADIAN.);",
      "#15 = IFCSIUNIT (*, .MASSUNIT., $, .GRAM.);",
      "#16 = IFCSIUNIT (*, .TIMEUNIT., $, .SECOND.);",
      "#17 = IFCSIUNIT (*, .THERMODYNAMICTEMPERATUREUNIT., $, .DEGREE_CELSIUS.);",
      "#18 = IFCSIUNIT (*, .LUMINOUSINTENSITYUNIT., $, .LUMEN.);",
      "#19 = IFCUNITASSIGNMENT ((#7, #8, #9, #13, #14, #15, #16, #17, #18));",
      "#21 = IFCDIRECTION ((0., 1., 0.));",
      "#25 = IFCDIRECTION ((1., 0.));",
      "#26 = IFCGEOMETRICREPRESENTATIONCONTEXT ('Plan', 'Design', 3, 1.E-05, #24, #25);",
      "#27 = IFCPROJECT ('2H2YtiYG9CmRxhZQ5bZknd', #6, $, $, $, $, $, (#26), #19);",
      "#30 = IFCLOCALPLACEMENT (#28, #24);",
      "#23 = IFCCARTESIANPOINT ((0., 0., 0.));",
      "#22 = IFCDIRECTION ((0., 0., 1.));",
      "#24 = IFCAXIS2PLACEMENT3D (#23, #22, #20);",
      "#20 = IFCDIRECTION ((1., 0., 0.));",
      "#28 = IFCLOCALPLACEMENT ($, #24);",
      "#32 = IFCAXIS2PLACEMENT3D (#23, #22, #20);",
      "#33 = IFCLOCALPLACEMENT (#30, #32);",
      "#34 = IFCBUILDINGSTOREY ('3WcUnirpPCfONdkmyI9uLr', #6, 'Ground floor', $, $, #33, $, $, .ELEMENT., 0.);",
      "#35 = IFCCARTESIANPOINT ((0., 0., 3000.));",
      "#36 = IFCAXIS2PLACEMENT3D (#35, #22, #20);",
      "#31 = IFCBUILDING ('1nkrJOqG55kODD2$_G5GA0', #6, $, $, $, #30, $, $, .ELEMENT., $, $, $);",
      "#37 = IFCLOCALPLACEMENT (#30, #36);",
      "#38 = IFCBUILDINGSTOREY ('195nZUDNvDg8j3N8vqOMUM', #6, 'First floor', $, $, #37, $, $, .ELEMENT., 3000.);",
      "#39 = IFCRELAGGREGATES ('1dTTnt0LPFOPhyr4qKpul_', #6, 'BuildingContainer', "
      "'BuildingContainer for BuildigStories', #31, (#34, #38));",
      "#29 = IFCSITE ('3uawBk_p95Nh71Xf3kGiaB', #6, $, $, $, #28, $, $, .ELEMENT., $, $, $, $, $);",
      "#40 = IFCRELAGGREGATES ('1qTi_AIwfDm8UpGTQGrwAA', #6, 'SiteContainer', 'SiteContainer For Buildings', #29, "
      "(#31));",
      "#41 = IFCRELAGGREGATES ('1lcsskRqn7gAh2pXUbUKex', #6, 'ProjectContainer', 'ProjectContainer for Sites', #27, "
      "(#29));",
  }));
  EXPECT_TRUE(ReadsBackValid("new.ifc"));
  EXPECT_TRUE(HasLine("Error:   Can't save the geographical coordinates!\r")) << "the project has no city";
  EXPECT_TRUE(HasLine("Warning: The export of coverings is not built yet."));
  EXPECT_NE(GetCurrentIfcFile(), nullptr) << "the file written is current";
}

TEST_F(ExportDriverTest, TheHeaderNamesTheHostAndTheFile) {
  h.host().Config().mainVersion = 3;
  h.host().Config().release = 5;
  ASSERT_EQ(Save("seven.ifc", 1), 0);
  const std::string text = Written("seven.ifc");
  EXPECT_NE(text.find("FILE_DESCRIPTION (('Planora 7.00 Release 5 generated IFC file.', 'Build Number of the Ifc 2x2 "
                      "interface: 35238 (17-10-2003)\\X\\0D\\X\\0A'), '2;1');"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("FILE_NAME ('seven.ifc', '2003-10-17T12:00:00', ('Architect'), ('Building Designer Office'), "
                      "'PreProc - Vireo Version 2X2 (7. May 2003)', 'Windows System', 'The authorising person.');"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("FILE_SCHEMA (('IFC2X2_FINAL'));"), std::string::npos);
}

TEST_F(ExportDriverTest, ModeFiveWithoutACurrentFileAsksNothing) {
  ASSERT_EQ(Save("five.ifc", 1), 0);
  EXPECT_EQ(h.dialogs().LastOf(32595), nullptr);
  EXPECT_EQ(h.dialogs().LastOf(32610), nullptr) << "no associated file, no reload offer";
  EXPECT_EQ(h.dialogs().Unanswered(), 0u);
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
