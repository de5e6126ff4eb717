// The modeless progress window: its bar, text and counter, the Cancel
// button that only sets a flag, and a cancel the host's answers script.
#include <climits>
#include <cstdint>
#include <string>

#include "addon/foundation/tests/ui_fixture.h"

namespace {

using ProgressTest = UiTest;

// Finds closed dialogs too: the first test still reads the open flag after Close.
const planora::DialogRecord& Dialog(planora::Harness& h, int16_t id) {
  const planora::DialogRecord* d = h.dialogs().Find(id);
  EXPECT_NE(d, nullptr);
  return *d;
}

TEST_F(ProgressTest, TheWindowShowsPercentTextAndTheMaximumFirst) {
  ProgressWindow w;
  w.maximum = 0;
  w.value = 5;
  w.title = "Reading";
  w.text = "the header";
  const int16_t id = w.Open();
  ASSERT_NE(id, 0);
  EXPECT_EQ(w.dialog, id);
  EXPECT_EQ(w.maximum, 100) << "a maximum below 1 is taken as 100, and stored";
  const planora::DialogRecord& d = Dialog(h, id);
  EXPECT_EQ(d.resourceId, 32530);
  EXPECT_EQ(d.title, "Reading") << "the record's title replaces the layout's";
  EXPECT_TRUE(d.shown);
  // Item 1 is the bar in percent, 3 the text, 4 the counter and 5 the Cancel button. With the
  // maximum taken as 100, a value of 5 shows as 5.
  EXPECT_EQ(d.items.at(1).value, 5);
  EXPECT_EQ(d.items.at(3).text, "the header");

  w.value = 40;
  // Update applies the same rule as Open: the maximum of 0 becomes 100 before the bar and the
  // counter are written.
  w.maximum = 0;
  w.text = "the data";
  ASSERT_TRUE(w.Update(false));
  EXPECT_EQ(Dialog(h, id).items.at(1).value, 40);
  EXPECT_EQ(Dialog(h, id).items.at(4).text, "100/40") << "the maximum first, then the value";
  EXPECT_EQ(Dialog(h, id).items.at(3).text, "the header") << "the text only when asked";
  ASSERT_TRUE(w.Update(true));
  EXPECT_EQ(Dialog(h, id).items.at(3).text, "the data");

  w.maximum = 3;
  w.value = 2;
  ASSERT_TRUE(w.Update(false));
  // 2 * 100 / 3 is 66.67, cut to 66.
  EXPECT_EQ(Dialog(h, id).items.at(1).value, 66) << "integer division";

  // The counter as "%d/%d" writes it, to the widest values.
  const struct {
    int32_t maximum, value;
    const char* text;
  } counters[] = {{7, 0, "7/0"},
                  {100000, 99999, "100000/99999"},
                  {5, -3, "5/-3"},
                  {INT32_MAX, INT32_MIN, "2147483647/-2147483648"}};
  // The last case gives the longest counter there is, 10 + 1 + 11 = 22 characters. A negative
  // value is written as it stands, not raised to 0.
  for (const auto& c : counters) {
    w.maximum = c.maximum;
    w.value = c.value;
    ASSERT_TRUE(w.Update(false));
    EXPECT_EQ(Dialog(h, id).items.at(4).text, c.text);
  }

  ASSERT_TRUE(w.Close());
  EXPECT_EQ(w.dialog, 0);
  EXPECT_FALSE(Dialog(h, id).open);
  // The first Close set the dialog id to 0, so a second Close and an Update find no window and
  // answer false.
  EXPECT_FALSE(w.Close());
  EXPECT_FALSE(w.Update(true));
}

TEST_F(ProgressTest, CancelSetsTheFlagAndLeavesTheWindowOpen) {
  ProgressWindow w;
  const int16_t id = w.Open();
  int16_t answer = -1;
  ASSERT_TRUE(h.dialogs().Click(id, 5, &answer));
  EXPECT_EQ(answer, 0);
  // The caller has to look at this flag itself and close the window; the click does neither.
  EXPECT_EQ(w.cancelled, 1);
  EXPECT_TRUE(Dialog(h, id).open);
  ASSERT_TRUE(h.dialogs().Click(id, 2, &answer));
  EXPECT_EQ(answer, id) << "other clicks answer the dialog id";
  // The second argument is the dialog id and the third the item. Even a click on Cancel answers
  // the id when there is no record to hold the flag.
  EXPECT_EQ(ProgressWindow::Handle(4, 7, 5, nullptr), 7) << "without a record";
  w.Close();
}

TEST_F(ProgressTest, AScriptedCancelClicksCancelAtItsUpdate) {
  // 32530 is the window's resource id and 3 the number of the Update at which Cancel is clicked.
  Answer("cancel 32530 3");
  ProgressWindow w;
  w.maximum = 10;
  w.Open();
  // Two updates must leave the flag clear. If Open counted as one, the second pass would already
  // be the third update and set it.
  for (int i = 1; i <= 2; ++i) {
    w.value = i;
    w.Update(false);
  }
  EXPECT_EQ(w.cancelled, 0) << "opening the window is no update";
  w.value = 3;
  w.Update(false);
  EXPECT_EQ(w.cancelled, 1);
  w.Close();
  ProgressWindow next;
  next.Open();
  next.Open();
  EXPECT_EQ(next.cancelled, 0) << "opening clears the flag, and the answer was used";
  next.Close();
}

TEST_F(ProgressTest, AWindowThatCannotOpenDoesNothing) {
  hostapi::DetachModule();
  hostapi::ResetHostTable();
  ProgressWindow w;
  EXPECT_EQ(w.Open(), 0) << "without the host's table the dialog library still answers";
  EXPECT_FALSE(w.Update(true));
  EXPECT_FALSE(w.Close());
  // Undoes the detach above, so that the fixture's teardown finds the module attached.
  hostapi::AttachModule();
}

} // namespace
