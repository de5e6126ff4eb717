// The tree dialogs as the add-on's resource file carries them: what the
// dialogs' code and a scripted user rely on (which items are tree views,
// icon switches and popups, which button cancels, the texts of the rows
// and warnings), read from the built file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/harness/harness.h"

namespace planora {
namespace {

// Dialog callback that answers 0 to everything, for a test that looks at the opened dialog's items
// and not at its behaviour.
int16_t Quiet(int32_t, int16_t, int16_t, void*) { return 0; }

// Gives each test its own harness with the module's resources already open.
class TreeDialogResources : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so a resource file that cannot be
  // opened does not also fail at each lookup.
  void SetUp() override {
    const PlObjectId m = h.linkInProcess("torvex", PL_BIN_DIR "/torvex.rsc");
    ASSERT_EQ(h.host().OpenModuleResources(m), PlErr_None);
  }
  // Uses EXPECT because ASSERT cannot leave a function that returns a value; after a failed lookup
  // the caller still compares what out holds.
  std::string Text(uint32_t type, int32_t list, int32_t item) {
    std::string out;
    EXPECT_TRUE(h.host().Resources().String(type, list, item, PlResFile_All, out))
        << list << " item " << item;
    return out;
  }
  Harness h;
};

TEST_F(TreeDialogResources, EachDialogHasTheItemsItsCodeAddresses) {
  struct Case {
    int32_t dialog;
    bool modal;
    const char* title;
    std::vector<std::string> kinds;  // of items 1, 2, ...
  };
  const std::vector<Case> cases = {
      {32650, true, "Selection", {"button", "button", "static", "treeview"}},
      {32660, true, "IFC structure",
       {"button", "button", "button", "treeview", "groupbox", "popup", "button", "iconswitch",
        "button"}},
      {32661, false, "TreeView - IFC 2x2",
       {"button", "button", "button", "treeview", "groupbox", "popup", "button", "iconswitch",
        "button", "treeview", "iconswitch", "button"}},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t>* bytes =
        h.host().Resources().Data(PlFourCC("DLGX"), c.dialog, PlResFile_All);
    // The pointer is dereferenced below, so a missing dialog has to end the test here.
    ASSERT_NE(bytes, nullptr) << c.dialog;
    DialogLayout layout;
    std::string error;
    ASSERT_TRUE(ParseDialogLayout(*bytes, layout, error)) << c.dialog << ": " << error;
    EXPECT_EQ(layout.modal, c.modal) << c.dialog;
    EXPECT_EQ(layout.title, c.title);
    EXPECT_EQ(layout.CancelButton(), 2) << c.dialog << ": a dialog left open is cancelled by 2";
    std::vector<std::string> kinds;
    for (size_t k = 0; k < layout.items.size(); ++k) {
      // kinds is compared by position, so item numbers must run from 1 without gaps: the entry at
      // index 3 has to be item 4, the tree view in all three dialogs.
      EXPECT_EQ(layout.items[k].item, int32_t(k + 1)) << c.dialog;
      kinds.push_back(layout.items[k].kind);
    }
    EXPECT_EQ(kinds, c.kinds) << c.dialog;
  }
}

TEST_F(TreeDialogResources, TheSwitchesShowIconsTheFileCarries) {
  const int16_t id = h.dialogs().OpenModeless(h.host(), 32661, Quiet, nullptr);
  ASSERT_NE(id, 0);
  // Comparing vectors also fixes the order of the icons, three for item 8 and two for item 11.
  EXPECT_EQ(h.dialogs().Item(id, 8)->icons, (std::vector<int32_t>{32514, 32515, 32516}));
  EXPECT_EQ(h.dialogs().Item(id, 11)->icons, (std::vector<int32_t>{32529, 32528}));
  // Checks 29 icons, the 30 numbers from 32500 to 32529 without 32513; the five icons of the
  // switches above lie in this range.
  for (int32_t icon = 32500; icon <= 32529; ++icon) {
    if (icon == 32513) continue;  // no row or switch shows it
    EXPECT_NE(h.host().Resources().Data(PlFourCC("ICON"), icon, PlResFile_All), nullptr) << icon;
  }
  // Closed before the faults are read, so that one raised by closing counts too.
  h.dialogs().Close(id);
  EXPECT_TRUE(h.faults().Empty());
}

TEST_F(TreeDialogResources, RowsPopupEntriesAndWarningsHaveTheirTexts) {
  struct Case {
    int32_t list, item;
    const char* text;
  };
  const std::vector<Case> cases = {
      {135, 30, "Project"},      {135, 31, "Site"},    {135, 32, "Building"},
      {135, 38, "Attributes"},   {135, 39, "Property sets"}, {135, 45, "Zone"},
      {135, 75, "Walls"},        {135, 76, "Columns"}, {135, 77, "Beams"},
      {135, 78, "Windows"},      {135, 79, "Doors"},   {135, 80, "Slabs"},
      {135, 81, "Spaces"},       {135, 83, "Ramps"},   {135, 84, "Stairs"},
      {135, 88, "Properties"},
      {132, 19, "Please select a project, site or building type item from the tree!"},
      {132, 34, "No element is selected!"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(PlFourCC("STRS"), c.list, c.item), c.text) << c.list << " item " << c.item;
}

}  // namespace
}  // namespace planora
