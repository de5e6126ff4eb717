// Pnl's dialogs in the stand-in host: layouts read from the resources,
// modeless dialogs that take clicks and scripted cancels, modal runs driven
// by the answers, the file dialog answered from them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/harness/harness.h"

namespace planora {
namespace {

// A layout of items {kind, text}, numbered from 1.
std::vector<uint8_t> Layout(const std::vector<std::pair<std::string, std::string>>& items) {
  DialogLayout layout;
  layout.title = "Title";
  for (const auto& [kind, text] : items)
    layout.items.push_back({int32_t(layout.items.size() + 1), kind, 5, 5, 5, 5, text});
  return EncodeDialogLayout(layout);
}

struct Calls {
  std::vector<std::string> seen;
  int16_t answerToClicks = 0;
} g;

int16_t Handler(int32_t message, int16_t, int16_t item, void*) {
  g.seen.push_back(std::to_string(message) + ":" + std::to_string(item));
  return message == PlDialogMsg_Click ? g.answerToClicks : 0;
}

class DialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g = Calls{};
    const PlObjectId m = h.linkInProcess("torvex");
    h.resources("torvex").Put(PlFourCC("DLGX"), 500,
                              Layout({{"progress", ""}, {"text", "line"}, {"button", "Cancel"}}));
    h.resources("torvex").Put(PlFourCC("DLGX"), 501, {1, 0, 0, 0, 9});
    ASSERT_EQ(h.host().OpenModuleResources(m), PlErr_None);
  }
  void Answer(const std::string& line) {
    std::string error;
    ASSERT_TRUE(h.answers().Add(line, error)) << error;
  }
  Harness h;
};

TEST(DialogLayout, BadLayoutsAreRefused) {
  DialogLayout layout;
  std::string error;
  EXPECT_TRUE(ParseDialogLayout(Layout({{"button", "OK"}}), layout, error));
  ASSERT_EQ(layout.items.size(), 1u);
  EXPECT_EQ(layout.items[0].kind, "button");
  EXPECT_EQ(layout.items[0].text, "OK");
  EXPECT_EQ(layout.title, "Title");
  std::vector<uint8_t> cut = Layout({{"button", "OK"}});
  cut.resize(cut.size() - 1);
  EXPECT_FALSE(ParseDialogLayout(cut, layout, error));
  EXPECT_FALSE(ParseDialogLayout({2, 0, 0, 0}, layout, error)) << "another format";
  std::vector<uint8_t> huge = Layout({});
  huge[huge.size() - 4] = 0xFF;
  huge[huge.size() - 1] = 0x7F;
  EXPECT_FALSE(ParseDialogLayout(huge, layout, error)) << "a count the bytes cannot hold";
}

TEST_F(DialogsTest, ModelessDialogsTakeClicksAndAScriptedCancel) {
  Answer("cancel 500 2");
  const int16_t id = h.dialogs().OpenModeless(h.host(), 500, Handler, nullptr);
  ASSERT_NE(id, 0);
  EXPECT_EQ(g.seen, (std::vector<std::string>{"1:0"}));
  h.dialogs().SetValue(id, 1, 10);
  EXPECT_EQ(h.dialogs().Find(id)->updates, 0) << "updates count once the dialog is shown";
  h.dialogs().Show(id);
  h.dialogs().SetValue(id, 1, 20);
  h.dialogs().SetText(id, 2, "changed");
  h.dialogs().SetValue(id, 2, 5);
  EXPECT_EQ(g.seen.size(), 1u) << "only the progress bar counts";
  h.dialogs().SetValue(id, 1, 30);
  EXPECT_EQ(g.seen, (std::vector<std::string>{"1:0", "4:3"})) << "Cancel is clicked at update 2";
  EXPECT_EQ(h.dialogs().Find(id)->items.at(2).text, "changed");
  h.dialogs().Close(id);
  EXPECT_FALSE(h.dialogs().Click(id, 3)) << "a closed dialog takes no clicks";
  EXPECT_EQ(h.dialogs().OpenModeless(h.host(), 999, Handler, nullptr), 0) << "no such layout";
  EXPECT_EQ(h.dialogs().OpenModeless(h.host(), 501, Handler, nullptr), 0);
  EXPECT_EQ(h.faults().Consume("dialog-layout"), 1u);
}

TEST_F(DialogsTest, ModalRunsFollowTheAnswersOrTakeTheirDefault) {
  Answer("dialog 500 click 2 click 3");
  g.answerToClicks = 0;
  EXPECT_EQ(h.dialogs().RunModal(h.host(), 500, Handler, nullptr), 1)
      << "no click closed it, so its default closes it";
  EXPECT_EQ(g.seen, (std::vector<std::string>{"1:0", "4:2", "4:3", "4:1"}));
  EXPECT_EQ(h.dialogs().Unanswered(), 1u);
  g = Calls{};
  g.answerToClicks = 1;
  Answer("dialog 500 click 3 click 2");
  EXPECT_EQ(h.dialogs().RunModal(h.host(), 500, Handler, nullptr), 3) << "a non-zero answer closes";
  EXPECT_EQ(g.seen, (std::vector<std::string>{"1:0", "4:3"}));
}

TEST_F(DialogsTest, FileDialogsAreAnsweredInOrder) {
  Answer("file /a/one.ifc");
  Answer("file cancel");
  EXPECT_EQ(h.fileDialogs().Run(h.answers(), {"Open", "", "", "", "", false}), "/a/one.ifc");
  EXPECT_EQ(h.fileDialogs().Run(h.answers(), {"Open", "", "", "", "", false}), "");
  EXPECT_EQ(h.fileDialogs().Run(h.answers(), {"Open", "", "", "", "", false}), "");
  EXPECT_EQ(h.fileDialogs().Unanswered(), 1u) << "the third had no answer";
}

} // namespace
} // namespace planora
