// The report stream: lines assembled from pieces, written to the host's
// report window only while the add-on is initialised, the toolkit's
// messages filtered, long lines in pieces of 255 characters.
#include <string>
#include <vector>

#include "addon/foundation/tests/host_fixture.h"

namespace {

class ReportStreamTest : public HostTest {
 protected:
  // The base class comes first because it prepares h. The flag set last matters most: until the
  // add-on counts as initialised, the stream keeps its text and writes nothing.
  void SetUp() override {
    HostTest::SetUp();
    h.host().SetActiveModule(h.module("torvex").id);
    hostapi::InstallHostTable(&h.host().Table());
    hostapi::SetAddOnInited(true);
  }
  void TearDown() override {
    hostapi::ResetHostTable();
    HostTest::TearDown();
  }
  // Holds finished lines only; text still waiting in the stream is seen through Line().
  const std::vector<std::string>& Lines() { return h.reportLines(); }
};

TEST_F(ReportStreamTest, LineEndsSplitTheTextAndTheRestWaits) {
  CXReportStream r;
  r.Put("first\nsecond");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"first"}));
  EXPECT_STREQ(r.Line().GetText(), "second");
  r.EndLine();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"first", "second"}));
  r.Put("cr and lf\r\nnext");
  EXPECT_EQ(Lines().back(), "cr and lf\r") << "a carriage return before a line feed stays";
  // The first carriage return ends the waiting "next", the second ends "alone", and "twice" waits.
  // In the text before, a line feed was present, so there the carriage return was ordinary text.
  r.Put("\ralone\rtwice");
  EXPECT_EQ(Lines().back(), "alone") << "without a line feed a carriage return ends the line";
  EXPECT_EQ(Lines()[Lines().size() - 2], "next");
  // Five so far: "first", "second", "cr and lf", "next" and "alone". Ending "twice" makes the
  // sixth.
  EXPECT_EQ(r.LineCount(), 5);
  r.EndLine();
  EXPECT_EQ(r.LineCount(), 6);
  r.Put("\n");
  EXPECT_EQ(Lines().back(), "") << "an empty line is written";
  EXPECT_EQ(r.LineCount(), 6) << "and not counted";
  r.EndLine();
  EXPECT_EQ(r.LineCount(), 7) << "a line end alone is a line of its own";
  EXPECT_EQ(h.host().Report().Pending(), "") << "every line reached the host with its line end";
}

TEST_F(ReportStreamTest, LongLinesGoInPiecesOf255) {
  CXReportStream r;
  const size_t before = h.host().Report().Pieces();
  r.Put((std::string(600, 'x') + "\n").c_str());
  EXPECT_EQ(h.host().Report().Pieces() - before, 3u) << "255 + 255 + 91 with the line end";
  // The three pieces arrive as one line, since only the last of them carries the line end.
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines()[0], std::string(600, 'x'));
  // 254 characters and the line end make 255, which fits one piece: 3 + 1 = 4 in all.
  r.Put((std::string(254, 'y') + "\n").c_str());
  EXPECT_EQ(h.host().Report().Pieces() - before, 4u) << "255 bytes with the terminator go whole";
}

TEST_F(ReportStreamTest, TextPutBeforeInitialisationWaitsForTheFirstLineAfterIt) {
  CXReportStream r;
  hostapi::SetAddOnInited(false);
  r.Put("early, ");
  r.Put("still early\n");
  EXPECT_TRUE(Lines().empty());
  hostapi::SetAddOnInited(true);
  r.Put("late\n");
  // The line end put before initialisation is lost but its text is kept, so the early text and
  // "late" run together in one line.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"early, still earlylate"}));
  hostapi::SetAddOnInited(false);
}

TEST_F(ReportStreamTest, NumbersVectorsAndFormattedTextCutTo1023) {
  CXReportStream r;
  // Each Put call returns the stream, so calls can be chained. A lone double is written short, as
  // 0.25, while the parts of a vector get ten decimals.
  r.PutInt(-42).Put(" ").PutLong(1234567890123L).Put(" ").PutULong(7UL).Put(" ").PutDouble(0.25);
  r.EndLine();
  r.PutVector({1.0, 2.5, -3.0}).EndLine();
  // Formatted text is cut without an error: of 3000 characters the first 1023 remain.
  r.Format("%s", std::string(3000, 'f').c_str()).EndLine();
  r.Format(nullptr);
  ASSERT_EQ(Lines().size(), 3u);
  EXPECT_EQ(Lines()[0], "-42 1234567890123 7 0.25");
  EXPECT_EQ(Lines()[1], "(1.0000000000, 2.5000000000, -3.0000000000)");
  EXPECT_EQ(Lines()[2], std::string(1023, 'f'));
}

TEST_F(ReportStreamTest, AGrownLineGivesItsBufferBack) {
  CXReportStream r;
  r.Put(std::string(700, 'a').c_str()).EndLine();
  EXPECT_LE(r.Line().GetCapacity(), 1024) << "a line up to 1024 keeps its buffer";
  EXPECT_GT(r.Line().GetCapacity(), 256);
  // One very long line therefore does not hold its memory for the rest of the stream's life.
  r.Put(std::string(2000, 'b').c_str()).EndLine();
  EXPECT_EQ(r.Line().GetCapacity(), 256) << "beyond 1024 bytes it starts over at 256";
}

// None of these messages carries a line end, yet each is a line of its own. Of the five calls the
// warning 10031, the "No More Filtered Messages" notice and the null leave nothing.
TEST_F(ReportStreamTest, ToolkitMessagesEachEndTheirLineAndSomeAreDropped) {
  ReportToolkitMessage("Error   20033: Integer out of range");
  ReportToolkitMessage("Warning   10031: Character written as a hex code");
  ReportToolkitMessage("... No More Filtered Messages ...");
  ReportToolkitMessage(nullptr);
  ReportToolkitMessage("Note      1: Reading the file");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Error   20033: Integer out of range",
                                               "Note      1: Reading the file"}));
}

TEST_F(ReportStreamTest, TheHostAccessLayerReportsThroughTheStream) {
  hostapi::ReportText("Error: Bad Module Data\n");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"Error: Bad Module Data"}));
}

} // namespace
