/*
 * Checks how reported messages travel: a report is formatted into a line, counted by severity,
 * stored in the installed log and passed to the hook, unless a capture on the reporting thread
 * holds it back for a later replay. The log, hook and capture are installed through setters that
 * return the previous value, and the tests put that value back so that later tests are not
 * affected. The remaining tests cover the helpers beneath this: toolkit use counting, hashes and
 * bucket masks, character classes, the text buffer and the block pool.
 */
#include "test_support.h"

#include <thread>

namespace ifc::test {
namespace {

// Shared by the tests that install RecordHook, so each clears it before its first report.
std::vector<std::string> g_hookLines;
void RecordHook(const char* line) { g_hookLines.emplace_back(line); }

TEST(MessageLog, ColumnsCountsAndHook) {
  IfcMessageLog log;
  IfcMessageLog* previous = IfcSetMessageLog(&log);
  IfcMessageHook previousHook = IfcSetMessageHook(&RecordHook);
  g_hookLines.clear();
  IfcReport(5, "Reorganizing instance numbers");
  IfcReport(10009, "w");
  IfcReport(20044, "e");
  IfcReport(30001, "f");
  IfcReport(40001, "x");
  // Without a hook the line still goes to the log, which is why six lines are logged but only five
  // reach g_hookLines.
  IfcSetMessageHook(nullptr);
  IfcReport(20013, "kept");
  IfcSetMessageHook(previousHook);
  // The local log is uninstalled before any check, because a failing ASSERT returns early and
  // would leave a dangling pointer installed.
  IfcSetMessageLog(previous);

  EXPECT_EQ(log.Notes(), 1);
  EXPECT_EQ(log.Warnings(), 1);
  // The two errors are 20044 and 20013. The failure 30001 and the unlabelled 40001 are stored as
  // lines but raise none of these three counters.
  EXPECT_EQ(log.Errors(), 2);
  ASSERT_EQ(log.LineCount(), 6u);
  EXPECT_EQ(log.Line(0), "          5: Reorganizing instance numbers");
  EXPECT_EQ(log.Line(1), "Warning   10009: w");
  EXPECT_EQ(log.Line(2), "Error     20044: e");
  EXPECT_EQ(log.Line(3), "Failure   30001: f");
  EXPECT_EQ(log.Line(4), "40001: x");
  EXPECT_EQ(g_hookLines.size(), 5u);
  EXPECT_EQ(g_hookLines[1], "Warning   10009: w");
  log.Reset();
  EXPECT_EQ(log.LineCount(), 0u);
  EXPECT_EQ(log.Errors(), 0);
}

TEST(MessageLog, NoInstalledLogDropsMessages) {
  IfcMessageLog* previous = IfcSetMessageLog(nullptr);
  IfcMessageHook previousHook = IfcSetMessageHook(&RecordHook);
  g_hookLines.clear();
  // The hook is set here, yet it must stay silent: without a log the message is dropped before it
  // gets that far.
  IfcReport(20002, "dropped");
  IfcSetMessageHook(previousHook);
  IfcSetMessageLog(previous);
  EXPECT_TRUE(g_hookLines.empty());
}

TEST(MessageLog, ACaptureHoldsItsThreadsMessagesUntilTheyAreReplayed) {
  CapturedLog log;
  IfcMessageHook previousHook = IfcSetMessageHook(&RecordHook);
  g_hookLines.clear();
  IfcMessageCapture capture;
  IfcReport(10009, "before");
  IfcMessageCapture* previous = IfcSetMessageCapture(&capture);
  IfcReport(20046, "first");
  IfcReport(10033, "second");
  // Another thread's reports are its own: they reach the log at once.
  std::thread([] { IfcReport(20013, "other thread"); }).join();
  IfcReport(20047, "third");
  EXPECT_EQ(IfcSetMessageCapture(previous), &capture);
  EXPECT_EQ(capture.Count(), 3u);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Warning   10009: before", "Error     20013: other thread"}));
  // Replay takes a half-open range of indexes, so 1 to 3 reports "second" and "third". It consumes
  // nothing, and an end past the count is cut off: 2 to 7 reports "third" once more.
  capture.Replay(1, 3);
  capture.Replay(0, 1);
  capture.Replay(2, 7);
  IfcSetMessageHook(previousHook);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{"Warning   10009: before", "Error     20013: other thread",
                                                   "Warning   10033: second", "Error     20047: third",
                                                   "Error     20046: first", "Error     20047: third"}));
  EXPECT_EQ(log.Log().Warnings(), 2);
  EXPECT_EQ(log.Log().Errors(), 4);
  EXPECT_EQ(g_hookLines.size(), 6u) << "replayed lines go to the hook as they are reported";
  capture.Clear();
  EXPECT_EQ(capture.Count(), 0u);
}

TEST(MessageLog, PrefixBuilders) {
  CapturedLog log;
  // Attribute 0 means the message concerns the whole instance, so the attribute part of the prefix
  // is left out.
  ReportAttributeError(IfcMsg::UnsetNotAllowed, 12, 0, nullptr, "t");
  ReportAttributeError(IfcMsg::UnsetNotAllowed, 12, 3, "IFCWALL", "t");
  ReportHeaderError(IfcMsg::HeaderUnset, "FILE_NAME", "name", "t");
  IfcAttributeContext ctx{nullptr, 4, 0, ""};
  // Reference number 0 stands for an unset value and is shown as $ instead of #0.
  ctx.ReportWrongReferenceType("IFCPERSON", 0);
  EXPECT_EQ(log.Text(0), "Instance #12: t");
  EXPECT_EQ(log.Text(1), "Instance #12, attribute 3: t (according to the redeclaration of the attribute in entity <IFCWALL>)");
  EXPECT_EQ(log.Text(2), "Header entity <FILE_NAME>, attribute <name>: t");
  EXPECT_EQ(log.Text(3), "Instance #4: Expecting a reference to an instance of type <IFCPERSON>; $ is not of the required type!");
}

TEST(MessageLog, ToolkitExitEmptiesTheLogs) {
  CapturedLog log;
  IfcInitToolkit();
  IfcInitToolkit();
  IfcReport(20002, "a");
  // Two initializations need two exits. The first exit only lowers the use count and keeps the
  // line; the second brings it to zero and empties the log.
  IfcExitToolkit();
  EXPECT_EQ(log.Log().LineCount(), 1u);
  IfcExitToolkit();
  EXPECT_EQ(log.Log().LineCount(), 0u);
  EXPECT_EQ(IfcToolkitUseCount(), 0);
}

TEST(Toolkit, HashesAndMasks) {
  // The expected value is 97 * 1024 + 98 * 32 + 99 = 102563, each character weighing 32 times the
  // one after it.
  EXPECT_EQ(KeywordHash("abc"), 0x190A3u);
  EXPECT_EQ(KeywordHash(""), 0u);
  EXPECT_EQ(BucketMask(0, 0x4000), 1u);
  EXPECT_EQ(BucketMask(1, 0x4000), 1u);
  EXPECT_EQ(BucketMask(2, 0x4000), 3u);
  EXPECT_EQ(BucketMask(4, 0x4000), 7u);
  // Masks are one less than a power of two and at least the count, until the limit caps them at 2
  // * 0x4000 - 1. A negative count gets the fixed mask 0xFFF.
  EXPECT_EQ(BucketMask(100000, 0x4000), 0x7FFFu);
  EXPECT_EQ(BucketMask(-5, 0x4000), 0xFFFu);
}

TEST(CharClasses, Members) {
  for (int c = 0; c < 256; ++c) {
    auto u = static_cast<unsigned char>(c);
    EXPECT_EQ(IsPrintableChar(u), c >= 32 && c <= 126) << c;
    EXPECT_EQ(IsStringChar(u), (c >= 32 && c <= 126) || c >= 128) << c;
  }
  EXPECT_TRUE(IsSpaceChar('\t'));
  EXPECT_FALSE(IsStringChar('\t'));
  EXPECT_TRUE(IsSpaceChar(26));
  EXPECT_TRUE(IsBinaryChar('\\'));
  EXPECT_FALSE(IsKeywordChar('-'));
  int specials = 0;
  for (int c = 0; c < 256; ++c) specials += IsCharClass(static_cast<unsigned char>(c), kClassSpecial);
  EXPECT_EQ(specials, 29);
  EXPECT_EQ(UpperChar('q'), 'Q');
  EXPECT_EQ(UpperChar(0xE4), 0xE4);
}

TEST(TextBuffer, TakenRestartsKeepGrows) {
  IfcTextBuffer b;
  b.Append("first");
  EXPECT_STREQ(b.Text(true), "first");
  // Text(true) marked "first" as taken, so this append starts over. Text(false) does not, and a
  // kKeep buffer goes on growing either way.
  b.Append("second");
  EXPECT_STREQ(b.Text(false), "second");
  b.AppendChar('!');
  EXPECT_STREQ(b.Text(false), "second!");
  IfcTextBuffer keep(IfcTextBuffer::kKeep);
  keep.Append("a");
  keep.Text(true);
  keep.Append("b");
  EXPECT_STREQ(keep.Text(true), "ab");
  IfcTextBuffer big;
  size_t grows = 0, last = 0;
  for (int i = 0; i < 100000; ++i) {
    big.AppendChar('x');
    if (big.Capacity() != last) ++grows, last = big.Capacity();
  }
  // Growth must be geometric: doubling from 1 passes 100000 after 17 steps, while small fixed
  // steps would exceed the bound.
  EXPECT_LT(grows, 20u);
  EXPECT_EQ(big.Length(), 100000u);
}

TEST(BlockPool, OversizedBlocksAndReset) {
  IfcBlockPool pool(10000);
  char* a = static_cast<char*>(pool.Allocate(8));
  char* big = static_cast<char*>(pool.Allocate(20000));
  char* b = static_cast<char*>(pool.Allocate(8));
  // The oversized request gets memory of its own, and the block in use goes on being filled right
  // behind a.
  EXPECT_EQ(b, a + 8);
  EXPECT_NE(big, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(pool.Allocate(3)) % 8, 0u);
  // These 24000 bytes cannot fit in two blocks of 10000, so at least three must exist before the
  // reset.
  for (int i = 0; i < 3000; ++i) pool.Allocate(8);
  EXPECT_GE(pool.BlockCount(), 3u);
  pool.Reset();
  EXPECT_EQ(pool.BlockCount(), 1u);
  char* first = static_cast<char*>(pool.Allocate(8));
  char* second = static_cast<char*>(pool.Allocate(8));
  EXPECT_EQ(second, first + 8);
  EXPECT_STREQ(pool.DupString(static_cast<const char*>(nullptr)), "");
}

}  // namespace
}  // namespace ifc::test
