// Records read ahead on a thread of their own against the parser read on
// one thread: the same records in the same order, each message before the
// same record, the same progress, each record with what the parse thread
// prepared of it, and a reader that stops early leaves nothing behind.
#include <pthread.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "test_support.h"

namespace ifc::test {
namespace {

// What a pass hands out, in order: "R " and the record, "M " and a message
// line, as they came.
struct Pass {
  std::vector<std::string> events;
  std::vector<int64_t> progress;
  bool gaveUp = false;
  // Reads the stream saw on a thread other than its opener's.
  int readsElsewhere = 0;
  // Records read ahead whose preparer's answer did not come out with them.
  int misprepared = 0;
};

// Answers each record's rendering, kept where it stays put, and notes the
// thread it was called on.
class RenderingPreparer final : public IfcRecordPreparer {
 public:
  const void* Prepare(const StepRecord& record) override {
    if (pthread_equal(pthread_self(), opener_)) ++onOpener;
    return &renderings_.emplace_back(RenderRecord(&record));
  }
  int onOpener = 0;

 private:
  const pthread_t opener_ = pthread_self();
  std::deque<std::string> renderings_;
};

template <class Next>
void Collect(CapturedLog& log, size_t& seen, Pass& out, Next next) {
  for (;;) {
    const StepRecord* r = next();
    const std::vector<std::string> lines = log.Lines();
    for (; seen < lines.size(); ++seen) out.events.push_back("M " + lines[seen]);
    if (!r) break;
    out.events.push_back("R " + RenderRecord(r));
  }
}

Pass ReadPass(const std::string& text, bool ahead, int32_t chunk, bool readsOnOpenerOnly = false) {
  CapturedLog log;
  Pass out;
  MemoryParser p(text, chunk);
  p.readsOnOpenerOnly = readsOnOpenerOnly;
  size_t seen = 0;
  if (p.OpenFile("f")) {
    const std::vector<std::string> header = log.Lines();
    for (; seen < header.size(); ++seen) out.events.push_back("M " + header[seen]);
    p.progress.clear();
    if (ahead) {
      RenderingPreparer preparer;
      IfcRecordsAhead records(p, &preparer);
      Collect(log, seen, out, [&] {
        const StepRecord* r = records.Next();
        const auto* prepared = static_cast<const std::string*>(records.Prepared());
        if (r ? !prepared || *prepared != RenderRecord(r) : prepared != nullptr) ++out.misprepared;
        return r;
      });
      out.misprepared += preparer.onOpener;
    } else {
      Collect(log, seen, out, [&] { return p.NextRecord(); });
    }
    out.gaveUp = p.GaveUp();
    out.progress = p.progress;
    out.readsElsewhere = p.readsElsewhere.load();
  }
  p.CloseFile();
  return out;
}

void ExpectSamePasses(const std::string& text, const std::string& what) {
  for (int32_t chunk : {IfcTokenizer::kReadChunk, 977}) {
    const Pass one = ReadPass(text, false, chunk);
    const Pass two = ReadPass(text, true, chunk);
    EXPECT_EQ(two.events, one.events) << what << ", chunk " << chunk;
    EXPECT_EQ(two.progress, one.progress) << what << ", chunk " << chunk;
    EXPECT_EQ(two.gaveUp, one.gaveUp) << what;
    EXPECT_EQ(two.misprepared, 0) << what << ": each record comes with what the parse thread prepared of it";
  }
}

// Enough records that the parse runs several batches ahead.
std::string ManyRecords(size_t count, const std::string& text = "'a text'") {
  std::string data;
  for (size_t i = 1; i <= count; ++i) {
    data += "#" + std::to_string(i) + "=IFCA(" + std::to_string(i) + ",1.5," + text + ",(#1,#2),.E.);\n";
  }
  return data;
}

TEST(RecordsAhead, HandOutWhatTheParserHandsOutWithEachMessageBeforeItsRecord) {
  struct Case {
    const char* what;
    std::string data;
  };
  const std::string longText = "'" + std::string(70000, 'x') + "'";
  const Case cases[] = {
      {"plain records over several batches", ManyRecords(10000)},
      {"long texts that fill a batch's trees", ManyRecords(40, longText)},
      {"syntax errors, recoveries and dropped values between good records",
       ManyRecords(5000) + "#6000=IFCA(1,,2);\n#6001=IFCA(99999999999);\n#6002 IFCB();\n#6003=IFCC((1,2);\n" +
           ManyRecords(20) + "#7000=IFCD(#0);\n#7001=IFCE('\\X2\\00E9\\X0\\');\n"},
      {"records across lines, comments and complex records",
       "#1=IFCA(1,\n2,\n3);\n/* a comment */ #2=(IFCB(1)IFCC('x'));\n#3\n=\nIFCD\n(\n$\n);\n" + ManyRecords(5000)},
      {"a scope and its records, handed out before the record that holds them",
       ManyRecords(4090) + "#9000=&SCOPE #9001=IFCA(1); #9002=IFCB(#9001); ENDSCOPE IFCC(#9001);\n" + ManyRecords(10)},
  };
  for (const Case& c : cases) ExpectSamePasses(WrapData(c.data), c.what);
  const Pass faults = ReadPass(WrapData(cases[2].data), true, IfcTokenizer::kReadChunk);
  const auto messages = std::count_if(faults.events.begin(), faults.events.end(),
                                      [](const std::string& e) { return e.rfind("M ", 0) == 0; });
  EXPECT_GE(messages, 5) << "the faults are reported";

  // No END-ISO, and data after it: the messages of the last call come last.
  const std::string head = WrapData("").substr(0, WrapData("").find("DATA;\n") + 6);
  ExpectSamePasses(head + ManyRecords(5000), "a file that ends inside its DATA section");
  ExpectSamePasses(WrapData(ManyRecords(100)) + "#1=IFCA();\n", "records after the end");
  ExpectSamePasses(head + ManyRecords(3) + "#4=IFCA(1\n#5=(((((\n#6=IFCA(\n#7=IFCA(\n#8=\n", "a parse that gives up");
}

std::vector<std::filesystem::path> RealFiles() {
  std::vector<std::filesystem::path> files;
  const std::filesystem::path root = std::filesystem::path(PL_SHARED_DIR) / "ifc";
  if (!std::filesystem::is_directory(root)) return files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
    if (e.is_regular_file() && e.path().extension() == ".ifc") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

TEST(RecordsAhead, HandOutWhatTheParserHandsOutForEveryRealFile) {
  const std::vector<std::filesystem::path> files = RealFiles();
  if (files.empty()) GTEST_SKIP() << "no reference files under " << PL_SHARED_DIR << "/ifc";
  for (const auto& path : files) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    const Pass one = ReadPass(s.str(), false, IfcTokenizer::kReadChunk);
    const Pass two = ReadPass(s.str(), true, IfcTokenizer::kReadChunk);
    EXPECT_EQ(two.events, one.events) << path;
    EXPECT_EQ(two.progress, one.progress) << path;
    EXPECT_EQ(two.gaveUp, one.gaveUp) << path;
  }
}

TEST(RecordsAhead, AReaderThatStopsEarlyLeavesTheParserToCloseAndReadAgain) {
  const std::string text = WrapData(ManyRecords(10) + "#30000=IFCA(1,,2);\n" + ManyRecords(20000));
  CapturedLog log;
  MemoryParser p(text);
  ASSERT_TRUE(p.OpenFile("f"));
  {
    IfcRecordsAhead records(p);
    for (int i = 0; i < 5; ++i) ASSERT_NE(records.Next(), nullptr);
  }
  EXPECT_TRUE(log.Lines().empty()) << "the messages of records never handed out are dropped";
  p.CloseFile();
  const Pass again = ReadPass(text, true, IfcTokenizer::kReadChunk);
  EXPECT_EQ(again.events, ReadPass(text, false, IfcTokenizer::kReadChunk).events);
}

TEST(RecordsAhead, AStreamWhoseReadsBelongToItsOpenerIsReadOnlyOnTheOpenersThread) {
  const std::string text = WrapData(ManyRecords(20000) + "#30000=IFCA(1,,2);\n" + ManyRecords(40, "'" + std::string(70000, 'y') + "'"));
  for (int32_t chunk : {IfcTokenizer::kReadChunk, 977}) {
    const Pass one = ReadPass(text, false, chunk, true);
    const Pass served = ReadPass(text, true, chunk, true);
    EXPECT_EQ(served.events, one.events) << "chunk " << chunk;
    EXPECT_EQ(served.progress, one.progress) << "chunk " << chunk;
    EXPECT_EQ(served.readsElsewhere, 0) << "chunk " << chunk;
    EXPECT_GT(ReadPass(text, true, chunk).readsElsewhere, 0) << "an ordinary stream is read on the parse thread";
  }

  // Stopped early, the chunk the parse waits for is still read for it on the
  // opener's thread, and the file reads again whole.
  CapturedLog log;
  MemoryParser p(text, 977);
  p.readsOnOpenerOnly = true;
  ASSERT_TRUE(p.OpenFile("f"));
  {
    IfcRecordsAhead records(p);
    for (int i = 0; i < 5; ++i) ASSERT_NE(records.Next(), nullptr);
  }
  EXPECT_EQ(p.readsElsewhere.load(), 0);
  EXPECT_TRUE(log.Lines().empty()) << "the messages of records never handed out are dropped";
  p.CloseFile();
  EXPECT_EQ(ReadPass(text, true, 977, true).events, ReadPass(text, false, 977, true).events);
}

}  // namespace
}  // namespace ifc::test
