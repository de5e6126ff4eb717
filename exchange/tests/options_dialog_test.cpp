// The options dialog 32595 and the layer dialog 32600 as a user answers
// them: what each page shows, what OK stores and writes, what may not be
// changed, and the layer lists that never share a name.
#include "exchange/options_dialog.h"

#include "exchange/tests/save_fixture.h"

namespace exchange::test {
namespace {

// Plays a user's answers into the options and layer dialogs and compares three views of the
// outcome: the recorded state of the dialog items, the bytes of the options file and the values of
// the option getters. A test first scripts the clicks and settings with Answer(), then runs the
// dialog, and then reads the record through Page(), Item() and Rows(). In the scripts "32560.2" is
// item 2 of page 32560, a bare number is an item of the dialog itself, "click 1" is OK and "click
// 2" is Cancel. Options stored by one run are shown by the next, so the order of the runs within a
// test matters.
class OptionsDialogTest : public SaveTest {
 protected:
  // The pointer is dereferenced at once, so the dialog must have been run before a test asks for
  // its page.
  const planora::DialogRecord& Page(int32_t resource) { return *h.dialogs().LastOf(resource); }
  const planora::DialogItemState& Item(int32_t resource, int16_t item) { return Page(resource).items.at(item); }
  std::vector<std::string> Rows(int32_t resource, int16_t item) {
    std::vector<std::string> out;
    for (const planora::DialogListRow& r : Item(resource, item).rows) out.push_back(r.text);
    return out;
  }
  // The order of the names matters: it is the order of the rows in the layer dialog, which the
  // scripts address by number.
  void Layers(std::initializer_list<const char*> names) {
    for (const char* n : names) h.project().addAttribute(2, n);
  }
  std::string OptionsFile() { return Slurp(dir + "data/REZ2UVIdedur.dat"); }
};

TEST_F(OptionsDialogTest, FromTheMenuTheFilterIsNotOfferedAndOkWritesTheFile) {
  Answer("dialog 32595 set 32550.2=1 set 32560.2=3 set 32560.4=2 set 32560.11=off set 5=on click 1");
  EXPECT_TRUE(RunOptionsDialog(0));
  EXPECT_TRUE(Item(32595, 4).pageDisabled[4]) << "the Filter page";
  for (int16_t radio = 2; radio <= 6; ++radio) EXPECT_FALSE(Item(32590, radio).enabled);
  EXPECT_EQ(Item(32590, 2).value, 1) << "All";
  const std::string bytes = OptionsFile();
  // The offsets read below lie within these 572 bytes, so a shorter file must end the test here.
  ASSERT_EQ(bytes.size(), 572u);
  // Copies the bytes out instead of casting the pointer, which avoids any demand on alignment; the
  // value is read in the machine's own byte order.
  const auto i32 = [&](size_t at) {
    int32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
  };
  // The record begins with its own size in bytes.
  EXPECT_EQ(i32(0), 572);
  EXPECT_EQ(i32(4), 1) << "metres";
  // The popup's choice 3 is stored as 2, one less, while choice 2 of item 4 is stored unchanged at
  // offset 24. The two fields do not share a numbering.
  EXPECT_EQ(i32(20), 2) << "the site from meshes";
  EXPECT_EQ(i32(24), 2) << "as a surface model";
  // The byte is the reverse of the check box: switched off it is 1, and the getter below answers
  // false.
  EXPECT_EQ(bytes[46], 1) << "space boundaries not written";
  EXPECT_EQ(bytes[34], 1) << "keep the GlobalIds";
  EXPECT_FALSE(GetSpaceBoundariesOption());
  Answer("dialog 32595 click 2");
  EXPECT_FALSE(RunOptionsDialog(0));
  EXPECT_EQ(Item(32560, 2).value, 3) << "the dialog shows what is stored";
  // A changed value followed by Cancel: the file must still equal the bytes written by the earlier
  // OK.
  Answer("dialog 32595 set 32560.2=1 click 2");
  EXPECT_FALSE(RunOptionsDialog(0));
  EXPECT_EQ(OptionsFile(), bytes) << "Cancel stores nothing";
}

TEST_F(OptionsDialogTest, WithAFileCurrentTheUnitsAreItsOwnAndCannotChange) {
  ASSERT_TRUE(ImportIfcFile(Location(WriteFile("in.ifc", Part21(kDescription, kName, kSchema,
                                                                "#1=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n"
                                                                "#2=IFCUNITASSIGNMENT((#1));\n"))),
                           true));
  // Set after the import, because importing a file in metres sets the factor itself. The factor is
  // the number of file units in a metre, here 1 / 0.0254 for inches.
  LengthUnitFactor = 39.370078740157;
  Answer("dialog 32595 set 32550.2=1 click 1");
  EXPECT_TRUE(RunOptionsDialog(0));
  EXPECT_EQ(Item(32550, 2).value, 3) << "Inch";
  for (int popup : {2, 4, 6, 8}) EXPECT_FALSE(Item(32550, int16_t(popup)).enabled);
  // A setting on a disabled item is refused and leaves an entry in the dialog's events, which
  // shows that the script did try to change the unit.
  const std::vector<std::string>& events = Page(32595).events;
  EXPECT_NE(std::find_if(events.begin(), events.end(),
                         [](const std::string& e) { return e.find("item 32550.2 is disabled") != std::string::npos; }),
            events.end());
  int32_t length = 0;
  std::memcpy(&length, OptionsFile().data() + 4, 4);
  EXPECT_EQ(length, 2) << "the stored choice stays millimetres";
  // 100 units to the metre would be centimetres, for which the popup has no row, so it falls back
  // to its first.
  LengthUnitFactor = 100;
  Answer("dialog 32595 click 2");
  (void)RunOptionsDialog(0);
  EXPECT_EQ(Item(32550, 2).value, 1) << "100 is no choice: Meter";
  // The factor is a global that outlives this test, so it goes back to 1000, the value for
  // millimetres.
  LengthUnitFactor = 1000;
}

TEST_F(OptionsDialogTest, NoSiteDisablesItsRepresentation) {
  // The order of the settings is the point: choice 2 of item 2 disables item 4 before the script
  // reaches it, so the 3 is not taken and 1 is stored.
  Answer("dialog 32595 set 32560.2=2 set 32560.4=3 click 1");
  EXPECT_TRUE(RunOptionsDialog(0));
  EXPECT_FALSE(Item(32560, 4).enabled);
  EXPECT_FALSE(Item(32560, 3).enabled);
  int32_t representation = 0;
  std::memcpy(&representation, OptionsFile().data() + 24, 4);
  EXPECT_EQ(representation, 1) << "the representation could not be chosen";
  Answer("dialog 32595 click 2");
  (void)RunOptionsDialog(0);
  EXPECT_FALSE(Item(32560, 4).enabled) << "reopened: still disabled";
}

TEST_F(OptionsDialogTest, BeforeASaveTheDialogsChoiceHoldsForThatSave) {
  Answer("dialog 32595 set 5=off set 32590.4=on click 1");
  SetSaveAllOptions(false);
  EXPECT_TRUE(ShowOptionsDialog());
  EXPECT_FALSE(Item(32595, 4).pageDisabled[4]) << "the Filter page is offered";
  EXPECT_FALSE(GetKeepGlobalIdsOption()) << "not put back after the dialog";
  // The radio buttons start at item 2 and the option counts from 1, so item 4 gives 3.
  EXPECT_EQ(GetSaveFilterOption(), 3);
  OptionsRecord* options = GetOptions();
  options->image.showOptionsBeforeSave = 0;
  // No answer is scripted for this call: with the flag at 0 it returns true without asking, so
  // that a save can go on.
  EXPECT_TRUE(ShowOptionsDialog()) << "switched off: no dialog";
}

TEST_F(OptionsDialogTest, LayerNamesAreEditedInTheLayerDialogAndNeverInBothLists) {
  Layers({"Walls outside", "Walls inside", "Roof", "Core"});
  OptionsRecord* options = GetOptions();
  options->SetLayerNames(true, {"Walls outside"}, {"Walls inside", "Core"});
  ASSERT_TRUE(options->Save());
  // Core moves to the exterior list: chosen in 32600, it leaves the interior one.
  Answer("dialog 32595 click 32580.4 click 1");
  // This answers the dialog opened by the click on 32580.4 while the first one is still running,
  // so both scripts must be in place beforehand. Row 4 is "Core", the fourth name added; item 7
  // adds it to the list.
  Answer("dialog 32600 set 5=4 click 7 click 1");
  EXPECT_TRUE(RunOptionsDialog(0));
  EXPECT_EQ(Rows(32580, 3), (std::vector<std::string>{"Walls outside", "Core"}));
  EXPECT_EQ(Rows(32580, 6), (std::vector<std::string>{"Walls inside"}));
  EXPECT_EQ(Rows(32600, 5), (std::vector<std::string>{"Walls outside", "Walls inside", "Roof", "Core"}));
  EXPECT_EQ(Page(32600).title, "Exterior Layers");
  std::vector<std::string> exterior, interior;
  ASSERT_TRUE(GetOptions()->GetLayerNames(&exterior, &interior));
  EXPECT_EQ(exterior, (std::vector<std::string>{"Walls outside", "Core"}));
  EXPECT_EQ(interior, (std::vector<std::string>{"Walls inside"}));
  // Clearing the box removes the names.
  Answer("dialog 32595 set 32580.1=off click 1");
  EXPECT_TRUE(RunOptionsDialog(0));
  EXPECT_FALSE(GetOptions()->GetLayerNames(&exterior, &interior));
}

TEST_F(OptionsDialogTest, TheLayerDialogAddsOnceDeletesAndShowsTheWallsLayers) {
  Layers({"A", "B", "C"});
  (void)Element(1, 0, 3);
  // The vector is both input and output. Its first entry "I" selects the interior list and the
  // remaining entries are the names already chosen; after OK it holds the chosen names without
  // that marker.
  std::vector<CXString> names{CXString("I"), CXString("b")};
  // The list starts with B. Row 1 of item 5 is A, and clicking 7 twice adds it once; row 1 of item
  // 6 is then B, which 8 deletes; 9 switches the upper list to the walls' layers.
  Answer("dialog 32600 set 5=1 click 7 click 7 set 6=1 click 8 click 9 click 1");
  // The dialog is run directly here and not through RunOptionsDialog, so the test itself switches
  // the resources and puts the previous ones back.
  const int32_t previous = hostapi::UseOwnResources();
  EXPECT_EQ(hostapi::Pnl().dialogRunModal(32600, LayerListDialogHandler, &names), 1);
  hostapi::RestoreResources(previous);
  EXPECT_EQ(Page(32600).title, "Interior Layers");
  EXPECT_EQ(Item(32600, 4).text, "Interior Layers:");
  ASSERT_EQ(names.size(), 1u) << "B (pre-selected, case ignored) deleted, A added once";
  EXPECT_STREQ(names[0].GetText(), "A");
  EXPECT_EQ(Rows(32600, 5), (std::vector<std::string>{"B"})) << "the walls' layer";
  EXPECT_EQ(Item(32600, 9).text, "Show all layers");
  // The wall's layer 3 is the one listed above as B, although B was the second name added: the
  // numbers do not start with the names added here.
  EXPECT_EQ(CollectWallLayers(), (std::vector<int16_t>{3}));
}

}  // namespace
}  // namespace exchange::test
