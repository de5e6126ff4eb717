// The reload of the project's IFC file before a save (dialog 32610) and
// before the property-set update (dialog 32615): the choices, the check that
// the file read belongs to the project, and what the user is asked then.
#include "exchange/reload.h"

#include "exchange/tests/save_fixture.h"

namespace exchange::test {
namespace {

// A project, a site and a building of given GlobalIds, in metres.
std::string SpatialFile(const std::string& project, const std::string& site = "1YvhMcvZr2Hf2dQG3kVmZq") {
  // Five of these instances carry a GlobalId: the project #6, the site #8, the building #10 and
  // the relations #17 and #18. The tests rely on these numbers and counts, so a record added or
  // renumbered here changes what they expect.
  return Part21(kDescription, kName, kSchema,
                "#1=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n#2=IFCUNITASSIGNMENT((#1));\n"
                "#3=IFCCARTESIANPOINT((0.,0.,0.));\n#4=IFCAXIS2PLACEMENT3D(#3,$,$);\n"
                "#5=IFCGEOMETRICREPRESENTATIONCONTEXT('Plan','Design',3,1.E-05,#4,$);\n"
                "#6=IFCPROJECT('" + project + "',#30,'P',$,$,$,$,(#5),#2);\n#7=IFCLOCALPLACEMENT($,#4);\n"
                "#8=IFCSITE('" + site + "',#30,'S',$,$,#7,$,$,.ELEMENT.,$,$,$,$,$);\n"
                "#9=IFCLOCALPLACEMENT(#7,#4);\n"
                "#10=IFCBUILDING('2YvhMcvZr2Hf2dQG3kVmZq',#30,'B',$,$,#9,$,$,.ELEMENT.,$,$,$);\n"
                "#17=IFCRELAGGREGATES('0ZvhMcvZr2Hf2dQG3kVmZq',#30,$,$,#6,(#8));\n"
                "#18=IFCRELAGGREGATES('1ZvhMcvZr2Hf2dQG3kVmZq',#30,$,$,#8,(#10));\n"
                "#26=IFCPERSON($,'Doe',$,$,$,$,$,$);\n#27=IFCORGANIZATION($,'Office',$,$,$);\n"
                "#28=IFCPERSONANDORGANIZATION(#26,#27,$);\n#29=IFCAPPLICATION(#27,'1','Other CAD','OC');\n"
                "#30=IFCOWNERHISTORY(#28,#29,$,.NOCHANGE.,$,$,$,1041379200);\n");
}

// The two ids differ in their first character alone, and SpatialFile puts them in the project
// record alone. A file built with kForeign therefore differs from one built with kOwn in nothing
// but the project's GlobalId, so that must be what gets it refused.
constexpr const char* kOwn = "0YvhMcvZr2Hf2dQG3kVmZq";
constexpr const char* kForeign = "9YvhMcvZr2Hf2dQG3kVmZq";

class ReloadTest : public SaveTest {
 protected:
  // The project as an import of the file leaves it: its identity data with
  // the file associated, no file current.
  std::string Imported(const std::string& name, const std::string& text) {
    const std::string path = WriteFile(name, text);
    const FileNamePath location = Location(path);
    EXPECT_TRUE(ImportIfcFile(location, false));
    // The identity data is saved while the imported file is still current, and the file is
    // released afterwards. The project then knows its file by association, but a test that finds a
    // current file later knows the reload put it there.
    EXPECT_TRUE(SaveProjectIdentityData(&location));
    ReleaseCurrentIfcFile();
    return path;
  }
  // Null when the dialog never opened, which is how a test shows that nothing was asked.
  const planora::DialogRecord* Synchronize() { return h.dialogs().LastOf(32610); }
  bool Alerted(const std::string& text) {
    // The whole text must match, including a trailing line break where the alert has one.
    for (const auto& a : h.alerts())
      if (a.text == text) return true;
    return false;
  }
  // Static so that the lambda set as an export seam can write it without capturing the test.
  static size_t g_roots;
};
size_t ReloadTest::g_roots = 0;

TEST_F(ReloadTest, WithoutAnAssociatedFileNothingIsAsked) {
  // Starts at a value that is neither 0 nor 1, so the check below shows that the call itself wrote
  // the 0.
  uint8_t reloaded = 7;
  EXPECT_TRUE(ReloadAssociatedIfcFile(&reloaded));
  EXPECT_EQ(reloaded, 0);
  EXPECT_EQ(Synchronize(), nullptr);
}

TEST_F(ReloadTest, TheDefaultsSaveANewFileKeepingTheGlobalIds) {
  (void)Imported("own.ifc", SpatialFile(kOwn));
  // The save opens its dialogs itself, so the answers have to be queued before it is called. Click
  // 1 without a set leaves the items at their defaults.
  Answer("dialog 32610 click 1");
  Answer("dialog 32595 click 1");
  ASSERT_EQ(Save("new.ifc"), 0);
  const planora::DialogRecord* d = Synchronize();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->items.at(4).text, dir + "own.ifc") << "the path shown";
  EXPECT_EQ(d->items.at(7).value, 1) << "No Reloading";
  EXPECT_EQ(d->items.at(8).value, 1) << "Keep ticked";
  EXPECT_FALSE(d->items.at(8).enabled) << "and offered only with a reload";
  EXPECT_TRUE(GetKeepGlobalIdsOption());
  EXPECT_NE(Of("new.ifc", "IFCPROJECT")[0].find("'" + std::string(kOwn) + "'"), std::string::npos)
      << "the project keeps its GlobalId in a new file";
  EXPECT_NE(h.dialogs().LastOf(32595), nullptr) << "a new file shows the options";
}

TEST_F(ReloadTest, ReloadingTheOriginalWritesIntoIt) {
  (void)Imported("own.ifc", SpatialFile(kOwn));
  // Item 5 chooses the associated file and item 8 is the Keep box, which the default choice leaves
  // disabled.
  Answer("dialog 32610 set 5=on set 8=off click 1");
  ASSERT_EQ(Save("into.ifc"), 0);
  EXPECT_EQ(h.dialogs().LastOf(32595), nullptr) << "no options for a file read again";
  EXPECT_FALSE(GetKeepGlobalIdsOption()) << "the box counts with a reload";
  // A result of 0 from rfind with start 0 means the record begins with this text. The instance
  // number #6 and the owner history #30 are those of the source, so the record comes from the file
  // read again.
  EXPECT_EQ(Of("into.ifc", "IFCPROJECT")[0].rfind("#6 = IFCPROJECT ('0YvhMcvZr2Hf2dQG3kVmZq', #30, 'P'", 0), 0u)
      << Of("into.ifc", "IFCPROJECT")[0];
  EXPECT_EQ(Count("into.ifc", "IFCPROJECT"), 1u);
  // The source holds two, #17 and #18; the save adds the third.
  EXPECT_EQ(Count("into.ifc", "IFCRELAGGREGATES"), 3u) << "the storey joins the building's new aggregation";
}

TEST_F(ReloadTest, AnotherProjectsFileIsRefusedAfterTheFileDialog) {
  const std::string path = Imported("own.ifc", SpatialFile(kOwn));
  // The file is replaced under the same path after the import, so the identity data still holds
  // the GlobalId of kOwn while the file now holds kForeign.
  WriteFile("own.ifc", SpatialFile(kForeign));
  Answer("dialog 32610 set 5=on click 1");
  // The user picks the same foreign file, so the second check fails as well. The single file
  // dialog counted below shows that the user is not asked again after that.
  Answer("file " + path);
  EXPECT_EQ(Save("x.ifc"), -1);
  ASSERT_EQ(h.fileDialogs().All().size(), 1u);
  EXPECT_EQ(h.fileDialogs().All()[0].title, "Select the IFC file to reload.");
  EXPECT_EQ(h.fileDialogs().All()[0].filterDescription, "Please select the IFC file to reload...");
  EXPECT_TRUE(Alerted("The selected IFC file doesn't match the plan file."));
  EXPECT_EQ(GetCurrentIfcFile(), nullptr) << "a refused file is released";
  EXPECT_FALSE(std::filesystem::exists(dir + "x.ifc"));
}

TEST_F(ReloadTest, ReloadingAnotherFileAndCancellingStopsTheSave) {
  (void)Imported("own.ifc", SpatialFile(kOwn));
  // Item 6 chooses another file, which leads to the file dialog.
  Answer("dialog 32610 set 6=on click 1");
  Answer("file cancel");
  EXPECT_EQ(Save("x.ifc"), -1);
  EXPECT_EQ(h.fileDialogs().All().size(), 1u);
  Answer("dialog 32610 click 2");
  EXPECT_EQ(Save("x.ifc"), -1) << "Cancel of 32610 stops it too";
  EXPECT_FALSE(std::filesystem::exists(dir + "x.ifc"));
}

TEST_F(ReloadTest, AnotherFileOfTheProjectIsTaken) {
  (void)Imported("own.ifc", SpatialFile(kOwn));
  // Same project GlobalId under another path: the match goes by the file's content, not by its
  // location.
  const std::string copy = WriteFile("copy.ifc", SpatialFile(kOwn));
  Answer("dialog 32610 set 6=on click 1");
  Answer("file " + copy);
  uint8_t reloaded = 0;
  EXPECT_TRUE(ReloadAssociatedIfcFile(&reloaded));
  EXPECT_EQ(reloaded, 1);
  // An accepted file stays current for the save that follows, unlike a refused one.
  EXPECT_NE(GetCurrentIfcFile(), nullptr);
}

TEST_F(ReloadTest, OnlyARegularFileIsReadAgain) {
  const std::string path = Imported("own.ifc", SpatialFile(kOwn));
  std::filesystem::remove(path);
  // The path still exists but is now a folder, so a test for existence alone would let it through.
  std::filesystem::create_directory(path);
  Answer("dialog 32610 set 5=on click 1");
  Answer("file cancel");
  uint8_t reloaded = 0;
  EXPECT_FALSE(ReloadAssociatedIfcFile(&reloaded)) << "a folder where the file was: the user chooses";
  EXPECT_EQ(h.fileDialogs().All().size(), 1u);
  EXPECT_FALSE(Logged("Couldn't open the file")) << LogText();
}

TEST_F(ReloadTest, ThePropertySetUpdateAsksWith32615AndReleasesTheFile) {
  (void)Imported("own.ifc", SpatialFile(kOwn));
  // SetUp put default seams in place, so no property-set configuration is loaded yet and the
  // update stops before its dialog.
  EXPECT_EQ(UpdateWithConfiguredPsets(), 0);
  EXPECT_TRUE(Alerted("Error:   IFC Property Set configuration disabled!\r\n"));
  EXPECT_EQ(h.dialogs().LastOf(32615), nullptr);
  GetExportSeams().loadPsetConfig = [] { return true; };
  // Stands in for the real update: it records how many roots it was handed, and the 1 it returns
  // is what the update is expected to return below.
  GetExportSeams().applyConfiguredPsetsToObjects = [](const InstanceList& roots) -> uint8_t {
    g_roots = roots.size();
    return 1;
  };
  Answer("dialog 32615 click 1");
  EXPECT_EQ(UpdateWithConfiguredPsets(), 1);
  const planora::DialogRecord* d = h.dialogs().LastOf(32615);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->items.at(5).value, 1) << "the original selected";
  EXPECT_EQ(g_roots, 5u) << "the roots of the file: project, site, building and two relations";
  // The file is released after a successful update too, whereas a reload before a save leaves it
  // current.
  EXPECT_EQ(GetCurrentIfcFile(), nullptr);
  Answer("dialog 32615 set 6=on click 1");
  Answer("file cancel");
  EXPECT_EQ(UpdateWithConfiguredPsets(), 0);
  EXPECT_EQ(GetCurrentIfcFile(), nullptr);
  // Drops the association while the configuration seam still reports success, so the 0 comes from
  // the absent file and not from a disabled configuration.
  FreeProjectIdentityData();
  EXPECT_EQ(UpdateWithConfiguredPsets(), 0) << "without an associated file nothing is done";
}

}  // namespace
}  // namespace exchange::test
