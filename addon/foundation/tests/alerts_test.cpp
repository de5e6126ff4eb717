// Alerts with the add-on's titles and buttons, formatted alerts cut to their
// buffer, and the modal options dialog.
#include <string>

#include "addon/foundation/tests/ui_fixture.h"

namespace {

using AlertsTest = UiTest;

// The first alert has no scripted answer and still returns 1. The two Warning! answers serve the
// next two calls in order, and the ~again answer goes to the question whose text holds that word.
TEST_F(AlertsTest, ErrorsWarningsAndQuestionsTakeTheirTextsFromList133) {
  EXPECT_EQ(CXString("It broke.").AlertError(), 1);
  Answer("alert Warning! button 1");
  Answer("alert Warning! button 2");
  EXPECT_EQ(CXString("Careful.").AlertWarning(), 1);
  EXPECT_FALSE(CXString("Go on?").AskYesNo()) << "button 2 is No";
  Answer("alert ~again button 1");
  EXPECT_TRUE(CXString("Go on again?").AskYesNo()) << "1 is the answer for yes";
  const auto& a = h.alerts();
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[0].kind, -1);
  EXPECT_EQ(a[0].title, "Error!");
  EXPECT_EQ(a[0].text, "It broke.");
  EXPECT_EQ(a[0].buttons, (std::vector<std::string>{"Noticed"}));
  EXPECT_EQ(a[1].kind, -2);
  EXPECT_EQ(a[1].title, "Warning!");
  EXPECT_EQ(a[2].buttons, (std::vector<std::string>{"Yes", "No"}));
}

// The 2000 characters come out as 511, which with the terminator makes 512 bytes. A null format
// raises no alert, so two are recorded, not three.
TEST_F(AlertsTest, FormattedAlertsAreCutToTheirBuffer) {
  AlertFormat("%s #%d", "Instance", 42);
  AlertFormat("%s", std::string(2000, 'z').c_str());
  AlertFormat(nullptr);
  ASSERT_EQ(h.alerts().size(), 2u);
  EXPECT_EQ(h.alerts()[0].text, "Instance #42");
  EXPECT_EQ(h.alerts()[1].text, std::string(511, 'z'));
  EXPECT_EQ(h.alerts()[1].title, "Error!");
}

// The user data must point at a byte that outlives the dialog. A click on item 1 or 2 returns the
// item, which ends the dialog; any other message returns 0 and keeps it open.
int16_t OptionsHandler(int32_t message, int16_t, int16_t item, void* userData) {
  uint8_t& seen = *static_cast<uint8_t*>(userData);
  seen = uint8_t(seen + (message == PlDialogMsg_Open ? 10 : 1));
  return message == PlDialogMsg_Click && item <= 2 ? item : 0;
}

TEST_F(AlertsTest, TheOptionsDialogRunsModallyWithItsHandler) {
  // The built resource file has the dialog; this one is without it.
  h.resources("torvex").Remove(PlFourCC("DLGX"), kOptionsDialog);
  EXPECT_FALSE(RunOptionsDialog(0, OptionsHandler)) << "the layout is not among the resources";
  h.resources("torvex").Put(PlFourCC("DLGX"), kOptionsDialog,
                            Layout(true, "Options", {{1, "OK"}, {2, "Cancel"}, {3, "Help"}}));
  // Help returns 0 from the handler, so the dialog is still there to take the second click, and
  // closing with item 2 makes the call answer false.
  Answer("dialog 32595 click 3 click 2");
  EXPECT_FALSE(RunOptionsDialog(0, OptionsHandler)) << "closed with Cancel after Help";
  const planora::DialogRecord* d = h.dialogs().LastOf(kOptionsDialog);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->closedBy, 2);
  EXPECT_EQ(d->events, (std::vector<std::string>{"open", "click 3", "click 2", "closed by 2"}));
  Answer("dialog 32595 click 1");
  EXPECT_TRUE(RunOptionsDialog(0, OptionsHandler));
  EXPECT_TRUE(RunOptionsDialog(0, OptionsHandler)) << "without an answer its default, item 1";
  // Three dialogs ran and only the last had no script; the run without a layout is not counted.
  EXPECT_EQ(h.dialogs().Unanswered(), 1u);
}

} // namespace
