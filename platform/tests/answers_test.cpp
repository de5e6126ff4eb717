/*
 * Checks the parts that take the user's place in a run without one: rules that choose alert
 * buttons, the alerts that consult them, a progress window cancelled by script, and a report
 * window that gathers text into lines. Each test builds its own objects, as rules and counts
 * change with use.
 */
#include "platform/pnl/answers.h"

#include <gtest/gtest.h>

#include "platform/pnl/alerts.h"
#include "platform/report/process_window.h"
#include "platform/report/report_window.h"

namespace planora {
namespace {

TEST(Answers, RulesAreUsedInOrderPerKeyAndAlwaysKeepsOne) {
  Answers a;
  std::string error;
  ASSERT_TRUE(a.Add("alert \"Warning!\" button 2", error)) << error;
  // Quotes are optional around a title without spaces, so this rule has the same key as the one
  // before and waits behind it: button 2 first, then 3, then no answer.
  ASSERT_TRUE(a.Add("alert Warning! button 3", error)) << error;
  // The tilde rule matches a part of the alert's text, here under the title Error, and always
  // keeps it from being used up.
  ASSERT_TRUE(a.Add("alert ~\"not regitered\" button 1 always", error)) << error;
  ASSERT_TRUE(a.Add("# a comment", error));
  EXPECT_EQ(a.AlertButton("Warning!", "x"), 2);
  EXPECT_EQ(a.AlertButton("Warning!", "x"), 3);
  EXPECT_EQ(a.AlertButton("Warning!", "x"), std::nullopt);
  EXPECT_EQ(a.AlertButton("Error", "IFC 2.x add-on is not regitered"), 1);
  EXPECT_EQ(a.AlertButton("Error", "IFC 2.x add-on is not regitered"), 1);
}

TEST(Answers, MalformedLinesAreRefused) {
  Answers a;
  std::string error;
  for (const char* bad : {"alert", "alert X", "alert X button", "beep X", "alert \"open",
                          "cancel progress"})
    EXPECT_FALSE(a.Add(bad, error)) << bad;
}

TEST(Alerts, UnansweredAlertsTakeButtonOne) {
  Answers answers;
  Alerts alerts;
  alerts.SetQuiet(true);
  std::string error;
  ASSERT_TRUE(answers.Add("alert Warning! button 2", error));
  EXPECT_EQ(alerts.Show(answers, -2, "Warning!", "Sure?", nullptr, "Yes", "No", nullptr), 2);
  EXPECT_EQ(alerts.Show(answers, -1, "Error!", "Bad", nullptr, nullptr, "Noticed", nullptr), 1);
  ASSERT_EQ(alerts.All().size(), 2u);
  EXPECT_EQ(alerts.All()[0].buttons, (std::vector<std::string>{"Yes", "No"}));
  EXPECT_EQ(alerts.Unanswered(), 1u);
}

TEST(ProcessWindow, CancelsFromTheScriptedUpdateOn) {
  ProcessWindow w;
  // Only Value calls count as updates: 10 is the first and 20 the second, where the cancel begins.
  w.CancelAtUpdate(2);
  w.Open("IFC Processing Progress");
  w.Value(10);
  EXPECT_FALSE(w.Cancelled());
  w.Value(20);
  EXPECT_TRUE(w.Cancelled());
  w.Close();
  EXPECT_EQ(w.Events().front(), "open IFC Processing Progress");
  EXPECT_EQ(w.Events().back(), "close");
}

TEST(ReportWindow, PiecesJoinIntoLinesAtTheirLineFeeds) {
  ReportWindow r;
  r.SetQuiet(true);
  r.Write("Error:   a long ", 0);
  r.Write("line\nand a second\n", 0);
  r.Write("no end", 0);
  EXPECT_EQ(r.Lines(), (std::vector<std::string>{"Error:   a long line", "and a second"}));
  EXPECT_EQ(r.Pending(), "no end");
  EXPECT_EQ(r.Pieces(), 3u);
  EXPECT_FALSE(r.OpenFile("/nonexistent/dir/report.txt"));
}

} // namespace
} // namespace planora
