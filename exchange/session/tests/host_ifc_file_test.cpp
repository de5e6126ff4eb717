// The host's IFC file: the output buffer and its line ends, the host file
// channel with its faults, the progress window and its cancel, and the
// decoding and writing of texts beyond ASCII.
#include "exchange/session/host_ifc_file.h"

#include "exchange/session/tests/exchange_fixture.h"

namespace exchange::test {
namespace {

class HostIfcFileTest : public ExchangeTest {
 protected:
  void SetUp() override {
    ExchangeTest::SetUp();
    h.calls().SetLogLibraryCalls(true);
  }
  // The sizes of the writes the channel took, in order.
  std::vector<int32_t> Writes() {
    std::vector<int32_t> sizes;
    for (const planora::CallEntry& e : h.calls().Entries()) {
      if (e.library == "ferrio" && e.name == "fileWrite")
        sizes.push_back(std::stoi(e.arguments.substr(e.arguments.find(", ") + 2)));
    }
    return sizes;
  }
  // A file of user-defined records, which the toolkit reads and writes back
  // without the entity readers: n records of about 40 bytes.
  static std::string RecordsFile(int n) {
    std::string data;
    for (int i = 1; i <= n; ++i)
      data += "#" + std::to_string(i) + "=!IFCTHING('record number " + std::to_string(i) + "',$);\n";
    return Part21(kDescription, kName, kSchema, data);
  }
  std::vector<std::string> Events() { return h.host().Process().Events(); }
  // What the channel took and the file holds after a new stream was given
  // n filler bytes, then what put puts, then the close.
  struct Run {
    std::vector<int32_t> writes;
    std::string bytes;
  };
  template <class Put>
  Run PutAfterFiller(size_t n, Put put) {
    h.calls().Clear();
    const std::string path = dir + "pieces.txt";
    FI2File file(nullptr, 0, 0);
    EXPECT_TRUE(file.Open(path.c_str(), true));
    file.PutString(std::string(n, 'x'));
    put(file);
    EXPECT_TRUE(file.Close());
    return Run{Writes(), Slurp(path)};
  }
};

// A piece put into the stream: a text through PutString, or one character
// through PutChar.
struct Piece {
  std::string text;
  bool asChar = false;
};

struct BufferCase {
  const char* what;
  std::vector<Piece> pieces;
  std::vector<int32_t> writes;  // the channel writes, the close's flush included
  std::string end;              // the last bytes of the file
};

std::string Filler(size_t n) { return std::string(n, 'x'); }

TEST_F(HostIfcFileTest, LineEndsAndBufferBoundaries) {
  const BufferCase cases[] = {
      {"a line feed becomes CR LF", {{"A"}, {"\n", true}, {"B"}}, {4}, "A\r\nB"},
      {"CR LF stays CR LF", {{"A\r\nB"}}, {4}, "A\r\nB"},
      {"CR and LF on both sides of a flush", {{Filler(2045)}, {"\r", true}, {"\n", true}}, {2046, 1}, "x\r\n"},
      {"LF with 2045 buffered fits", {{Filler(2045)}, {"\n", true}}, {2047}, "x\r\n"},
      {"LF with 2046 buffered flushes first", {{Filler(2046)}, {"\n", true}}, {2046, 2}, "x\r\n"},
      {"2047 bytes into an empty buffer are buffered", {{Filler(2047)}}, {2047}, "x"},
      {"a text reaching 2048 flushes what is buffered", {{"ab"}, {Filler(2046)}}, {2, 2046}, "xx"},
      {"2049 bytes bypass the buffer", {{"ab"}, {Filler(2049)}, {"c"}}, {2, 2049, 1}, "xc"},
      {"a text with a line feed goes character by character", {{Filler(2045)}, {"y\nz"}}, {2046, 3}, "y\r\nz"},
      {"a record's end with 2043 buffered fits", {{Filler(2043)}, {");\n"}}, {2047}, ");\r\n"},
      {"a record's end with 2044 buffered flushes at its line feed", {{Filler(2044)}, {");\n"}}, {2046, 2}, "x);\r\n"},
      {"a short text reaching 2047 is buffered", {{Filler(2032)}, {"#123456789ABCDE"}}, {2047}, "x#123456789ABCDE"},
      {"a short text reaching 2048 flushes what is buffered", {{Filler(2033)}, {"#123456789ABCDE"}}, {2033, 15},
       "#123456789ABCDE"},
  };
  for (const BufferCase& c : cases) {
    SCOPED_TRACE(c.what);
    h.calls().Clear();
    const std::string path = dir + "buffer.txt";
    FI2File file(nullptr, 0, 0);
    ASSERT_TRUE(file.Open(path.c_str(), true));
    for (const Piece& p : c.pieces) {
      if (p.asChar) {
        file.PutChar(p.text[0]);
      } else {
        file.PutString(p.text);
      }
    }
    EXPECT_TRUE(file.Close());
    const std::vector<int32_t> writes = Writes();
    EXPECT_EQ(writes, c.writes);
    int64_t total = 0;
    for (int32_t w : c.writes) total += w;
    const std::string bytes = Slurp(path);
    ASSERT_EQ(static_cast<int64_t>(bytes.size()), total);
    EXPECT_EQ(bytes.substr(bytes.size() - c.end.size()), c.end);
  }
}

// A record's head written in one step, into the stream's window where it
// fits, is the same bytes, handed to the channel in writes of the same
// sizes, as its pieces put one by one, whatever the buffer holds before it: heads that just fit, heads whose '#' or whose
// later piece would have emptied the buffer first, the pretty form, a
// keyword with a line feed and an empty one.
TEST_F(HostIfcFileTest, ARecordHeadIsPutAsItsPiecesWouldBe) {
  struct Head {
    uint32_t number;
    std::string keyword;
    bool pretty;
  };
  const Head heads[] = {
      {7, "IFCWALL", false},
      {4294967295u, "IFCRELCONTAINEDINSPATIALSTRUCTURE", true},
      {123456, "IFCPROPERTYSINGLEVALUE", false},
      {12, "IFC\nODD", false},
      {3, "", true},
  };
  auto run = [&](size_t filler, const Head& head, bool inOneStep) {
    return PutAfterFiller(filler, [&](FI2File& file) {
      if (inOneStep) {
        file.SetPretty(head.pretty);
        file.WriteRecordStart(head.number, head.keyword);
      } else {
        file.PutChar('#');
        file.PutString(std::to_string(head.number));
        file.PutString(head.pretty ? " = " : "=");
        file.PutString(head.keyword);
        file.PutString(head.pretty ? " (" : "(");
      }
      file.PutString(");\n");
    });
  };
  for (const Head& head : heads) {
    for (size_t filler = 1980 - head.keyword.size(); filler <= 2047; ++filler) {
      SCOPED_TRACE(head.keyword + " after " + std::to_string(filler) + " bytes");
      const Run pieces = run(filler, head, false);
      const Run oneStep = run(filler, head, true);
      EXPECT_EQ(oneStep.writes, pieces.writes);
      EXPECT_EQ(oneStep.bytes, pieces.bytes);
    }
  }
  // The pieces' own rules, pinned: a head of 11 bytes fits after 2036;
  // after 2037 its parenthesis goes into a buffer emptied first, and after
  // 2046 its '#' does.
  EXPECT_EQ(run(2036, heads[0], true).writes, (std::vector<int32_t>{2047, 4}));
  EXPECT_EQ(run(2037, heads[0], true).writes, (std::vector<int32_t>{2047, 5}));
  EXPECT_EQ(run(2046, heads[0], true).writes, (std::vector<int32_t>{2046, 15}));
  EXPECT_EQ(run(2000, heads[0], true).bytes.substr(2000), "#7=IFCWALL();\r\n");
  EXPECT_EQ(run(0, heads[1], true).bytes, "#4294967295 = IFCRELCONTAINEDINSPATIALSTRUCTURE ();\r\n");
}

// A short text with line feeds, a record's end among them, is the same
// bytes, handed to the channel in writes of the same sizes, as its
// characters put one by one, whatever the buffer holds before it: each
// line feed gets its carriage return unless one came just before it, in
// the text or as the last character put, and the buffer empties where a
// character would have found it full.
TEST_F(HostIfcFileTest, AShortTextWithLineFeedsIsPutAsItsCharactersWouldBe) {
  struct LineCase {
    std::string before;  // put by PutChar after the filler
    std::string text;
  };
  const LineCase cases[] = {
      {"", ");\n"},
      {"", ";\n"},
      {"", "\n"},
      {"\r", "\n"},
      {"", "ab\r\n"},
      {"\r", "\n;"},
      {"", "a\r\n\nb\n"},
      {"", "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n"},
      {"", "0123456789abcde\n"},
      {"", "0123456789abcdef\n"},
      {"", "ENDSEC;\n"},
  };
  auto run = [&](size_t filler, const LineCase& c, bool asText) {
    return PutAfterFiller(filler, [&](FI2File& file) {
      for (char ch : c.before) file.PutChar(ch);
      if (asText) {
        file.PutString(c.text);
      } else {
        for (char ch : c.text) file.PutChar(ch);
      }
      file.PutString("x");
    });
  };
  for (const LineCase& c : cases) {
    for (size_t filler = 1990; filler <= 2047; ++filler) {
      SCOPED_TRACE(std::to_string(c.text.size()) + " bytes after " + std::to_string(filler));
      const Run chars = run(filler, c, false);
      const Run text = run(filler, c, true);
      EXPECT_EQ(text.writes, chars.writes);
      EXPECT_EQ(text.bytes, chars.bytes);
    }
  }
  EXPECT_EQ(run(0, cases[3], true).bytes, "\r\nx");
  EXPECT_EQ(run(0, cases[4], true).bytes, "ab\r\nx");
  EXPECT_EQ(run(0, cases[6], true).bytes, "a\r\n\r\nb\r\nx");
}

// Pieces without line feeds put into the stream's window, as the toolkit's
// writer puts separators, references, numbers and texts, are the same
// bytes, handed to the channel in writes of the same sizes, as the same
// pieces put through PutString and PutChar, whatever the buffer holds
// before them: pieces that just fit, pieces that would empty the buffer,
// a character where only a text would fit, a carriage return as the last
// byte buffered or handed on before a line feed, and an empty text.
TEST_F(HostIfcFileTest, PiecesPutIntoTheWindowArePutAsThePutsWouldPutThem) {
  enum How { kText, kChar, kRoom };
  struct WindowPiece {
    std::string text;
    How how;
  };
  const std::vector<WindowPiece> pieces = {
      {",", kText},       {"#", kChar},          {"1234567", kText},       {"'", kChar},
      {"", kText},        {"3K5x9vQ0z1Bo$7Wg_8Rt2a", kText},             {"'", kChar},
      {",#42", kRoom},    {"\r", kChar},         {"\n", kText},            {"(", kChar},
      {"0123456789abcdefghij", kRoom},         {"\r", kChar},            {");\n", kText},
      {"x", kChar},       {"\r", kText},         {"\n", kChar},            {"-120.000000000001", kText},
  };
  auto run = [&](size_t filler, bool plain) {
    return PutAfterFiller(filler, [&](FI2File& file) {
      for (const WindowPiece& p : pieces) {
        const bool lineFeed = p.text.find('\n') != std::string::npos;
        if (!plain || lineFeed) {
          if (p.how == kChar) {
            file.PutChar(p.text[0]);
          } else {
            file.PutString(p.text);
          }
        } else if (p.how == kChar) {
          file.PutPlainChar(p.text[0]);
        } else if (p.how == kText) {
          file.PutPlain(p.text);
        } else if (char* out = file.WindowFor(p.text.size())) {
          file.FilledTo(out + p.text.copy(out, p.text.size()));
        } else {
          file.PutString(p.text);
        }
      }
    });
  };
  for (size_t filler = 1950; filler <= 2047; ++filler) {
    SCOPED_TRACE("after " + std::to_string(filler) + " bytes");
    const Run puts = run(filler, false);
    const Run plain = run(filler, true);
    EXPECT_EQ(plain.writes, puts.writes);
    EXPECT_EQ(plain.bytes, puts.bytes);
  }
  // The puts' own rules, pinned: a character goes in without emptying the
  // buffer while it holds at most 2045 bytes, a text while it ends at 2047.
  EXPECT_EQ(run(0, true).bytes,
            ",#1234567'3K5x9vQ0z1Bo$7Wg_8Rt2a',#42\r\n(0123456789abcdefghij\r);\r\nx\r\n-120.000000000001");
  const Run charAt2045 = PutAfterFiller(2045, [](FI2File& file) { file.PutPlainChar('a'); });
  EXPECT_EQ(charAt2045.writes, (std::vector<int32_t>{2046}));
  const Run charAt2046 = PutAfterFiller(2046, [](FI2File& file) { file.PutPlainChar('a'); });
  EXPECT_EQ(charAt2046.writes, (std::vector<int32_t>{2046, 1}));
  const Run textTo2047 = PutAfterFiller(2045, [](FI2File& file) { file.PutPlain("ab"); });
  EXPECT_EQ(textTo2047.writes, (std::vector<int32_t>{2047}));
}

// A stream opened again starts with an empty buffer and a closed window:
// nothing of the first file, nor what was put after its close, reaches the
// second, and a line feed first in it gets its carriage return.
TEST_F(HostIfcFileTest, AStreamOpenedAgainWritesOnlyItsOwnPieces) {
  const std::string first = dir + "first.txt";
  const std::string second = dir + "second.txt";
  FI2File file(nullptr, 0, 0);
  ASSERT_TRUE(file.Open(first.c_str(), true));
  file.PutPlain("one,");
  file.PutPlainChar('\r');
  EXPECT_TRUE(file.Close());
  file.PutPlain("lost");
  file.PutPlainChar('!');
  ASSERT_TRUE(file.Open(second.c_str(), true));
  EXPECT_EQ(file.WindowFor(1), nullptr);
  file.PutString("\n");
  file.PutPlain("two");
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(Slurp(first), "one,\r");
  EXPECT_EQ(Slurp(second), "\r\ntwo");
}

TEST_F(HostIfcFileTest, WrittenFileReadsBackWithCrLfLineEnds) {
  const std::string in = WriteFile("in.ifc", RecordsFile(300));
  const std::string out = dir + "out.ifc";
  FI2File file(nullptr, 0, 0);
  ASSERT_TRUE(file.Read(Location(in), false));
  ASSERT_TRUE(file.Write(Location(out), ifc::kLevel21, file.FileName(), file.FileDescription(), false, false));
  const std::string bytes = Slurp(out);
  ASSERT_GT(bytes.size(), size_t{3 * FI2File::kBufferSize});
  size_t lineFeeds = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\n') continue;
    ++lineFeeds;
    ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "line feed at " << i;
  }
  EXPECT_GT(lineFeeds, 300u);
  EXPECT_NE(bytes.find("#300=!IFCTHING('record number 300',$);\r\n"), std::string::npos);
  FI2File again(nullptr, 0, 0);
  ASSERT_TRUE(again.Read(Location(out), false));
  EXPECT_EQ(again.Count(), 300);
  EXPECT_EQ(log.Errors(), 0);
}

// Every failure of the channel while writing makes the write answer false
// with the toolkit's message; the final flush and the close count too.
TEST_F(HostIfcFileTest, ChannelFaultsWhileWritingAreReported) {
  const std::string in = WriteFile("in.ifc", RecordsFile(200));
  FI2File file(nullptr, 0, 0);
  ASSERT_TRUE(file.Read(Location(in), false));
  const std::string good = dir + "good.ifc";
  ASSERT_TRUE(file.Write(Location(good), ifc::kLevel21, file.FileName(), file.FileDescription(), false, false));
  const auto size = static_cast<int64_t>(Slurp(good).size());
  struct Case {
    const char* what;
    void (*arrange)(planora::FerrioFaults&, int64_t size);
    const char* message;
  };
  const Case cases[] = {
      {"the open fails", [](planora::FerrioFaults& f, int64_t) { f.failOpen = 1; }, "Error opening the file"},
      {"a write in the middle fails", [](planora::FerrioFaults& f, int64_t) { f.failAfterBytes = 3000; },
       "Error writing the file"},
      {"only the final flush fails", [](planora::FerrioFaults& f, int64_t s) { f.failAfterBytes = s - 5; },
       "Error closing the file"},
      {"the disk is full", [](planora::FerrioFaults& f, int64_t) { f.diskFull = true; }, "Error writing the file"},
      {"the close fails", [](planora::FerrioFaults& f, int64_t) { f.failClose = true; }, "Error closing the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.Reset();
    h.ferrio().faults = {};
    c.arrange(h.ferrio().faults, size);
    const std::string out = dir + "out.ifc";
    EXPECT_FALSE(file.Write(Location(out), ifc::kLevel21, file.FileName(), file.FileDescription(), false, false));
    h.ferrio().faults = {};
    ASSERT_EQ(log.Errors(), 1);
    EXPECT_NE(log.Line(0).find(c.message), std::string_view::npos) << log.Line(0);
    EXPECT_TRUE(file.HasError()) << "no channel is left open";
  }
}

TEST_F(HostIfcFileTest, CloseAnswersFalseWhenTheLastBytesCannotBeWritten) {
  const std::string path = dir + "closing.txt";
  FI2File file(nullptr, 0, 0);
  h.ferrio().faults.failAfterBytes = 10;
  ASSERT_TRUE(file.Open(path.c_str(), true));
  file.PutString("twenty bytes of text");
  EXPECT_FALSE(file.HasError()) << "nothing has reached the channel yet";
  EXPECT_FALSE(file.Close());
  h.ferrio().faults = {};
  ASSERT_TRUE(file.Open(path.c_str(), true));
  file.PutString("fits");
  EXPECT_TRUE(file.Close()) << "a new stream starts without the old failure";
}

// A failed write leaves a hole, so later writes that succeed do not make
// the stream good again.
TEST_F(HostIfcFileTest, AFailedWriteStaysAFailure) {
  const std::string path = dir + "hole.txt";
  FI2File file(nullptr, 0, 0);
  ASSERT_TRUE(file.Open(path.c_str(), true));
  h.ferrio().faults.diskFull = true;
  file.PutString(Filler(3000));
  h.ferrio().faults = {};
  file.PutString(Filler(3000));
  EXPECT_TRUE(file.HasError());
  EXPECT_FALSE(file.Close());
  EXPECT_EQ(Slurp(path), "") << "nothing is written after the hole";
}

TEST_F(HostIfcFileTest, ShortReadsReadTheSameFile) {
  const std::string in = WriteFile("in.ifc", RecordsFile(500));
  std::string outputs[2];
  for (int32_t shortRead : {0, 7}) {
    h.ferrio().faults.shortRead = shortRead;
    FI2File file(nullptr, 0, 0);
    ASSERT_TRUE(file.Read(Location(in), false));
    EXPECT_EQ(file.Count(), 500);
    h.ferrio().faults = {};
    const std::string out = dir + "out" + std::to_string(shortRead) + ".ifc";
    ASSERT_TRUE(file.Write(Location(out), ifc::kLevel21, file.FileName(), file.FileDescription(), false, false));
    outputs[shortRead ? 1 : 0] = Slurp(out);
  }
  EXPECT_EQ(outputs[0], outputs[1]);
  EXPECT_EQ(log.Errors(), 0);
}

// A file whose stream gives out before its size: the read stops, says so
// and answers false; nothing beyond what was read is taken.
class ShrunkFile : public FI2File {
 public:
  ShrunkFile() : FI2File(nullptr, 0, 0) {}
  int64_t Size() override { return FI2File::Size() + 100000; }
};

TEST_F(HostIfcFileTest, AStreamThatEndsEarlyIsReported) {
  const std::string in = WriteFile("in.ifc", RecordsFile(50));
  ShrunkFile file;
  EXPECT_FALSE(file.Read(Location(in), false));
  EXPECT_TRUE(file.ReadIncomplete());
  EXPECT_EQ(file.Count(), 50);
  EXPECT_TRUE(Logged("20064"));
}

TEST_F(HostIfcFileTest, AFileThatCannotBeOpenedIsNotRead) {
  h.ferrio().faults.failOpen = 1;
  FI2File file(nullptr, 0, 0);
  EXPECT_FALSE(file.Read(Location(WriteFile("in.ifc", RecordsFile(3))), true));
  EXPECT_TRUE(file.HasError());
  EXPECT_EQ(file.Size(), 0);
  char buffer[16];
  EXPECT_EQ(file.Read(buffer, 16), 0);
  EXPECT_TRUE(Logged("20029"));
}

TEST_F(HostIfcFileTest, WritingAnEmptyModelShowsTheProgressOfTheHeader) {
  FI2File file(nullptr, 0, 0);
  ASSERT_TRUE(file.Write(Location(dir + "empty.ifc"), ifc::kLevel21, ifc::IfcHeaderName(), ifc::IfcHeaderDescription(),
                         false, false));
  EXPECT_EQ(Events(),
            (std::vector<std::string>{"open Writing IFC File", "phase Writing 3", "value 1", "value 2", "close"}));
  EXPECT_FALSE(file.ProgressWindowShown());
  const std::string bytes = Slurp(dir + "empty.ifc");
  EXPECT_EQ(bytes.rfind("ISO-10303-21;\r\nHEADER;\r\n", 0), 0u);
  EXPECT_NE(bytes.find("ENDSEC;\r\nDATA;\r\nENDSEC;\r\nEND-ISO-10303-21;\r\n"), std::string::npos);
}

// The window shows a bounded number of values however long the pass is,
// and the host is asked for a cancel only after it showed one.
TEST_F(HostIfcFileTest, AReadShowsABoundedProgressAndEndsAtACancel) {
  const std::string in = WriteFile("in.ifc", RecordsFile(20000));
  {
    FI2File file(nullptr, 0, 0);
    ASSERT_TRUE(file.Read(Location(in), false));
    size_t values = 0;
    for (const std::string& e : Events()) values += e.rfind("value ", 0) == 0;
    EXPECT_GT(values, 100u);
    EXPECT_LE(values, 3000u) << "about a thousand per pass: reading and checking";
    size_t asked = 0;
    for (const planora::CallEntry& e : h.calls().Entries()) asked += e.arguments.find("CANC") != std::string::npos;
    EXPECT_LE(asked, values + 2);
  }
  h.host().Process().CancelAtUpdate(3);
  FI2File file(nullptr, 0, 0);
  EXPECT_FALSE(file.Read(Location(in), false));
  EXPECT_TRUE(file.Cancelled());
  EXPECT_LT(file.Count(), 20000);
  EXPECT_TRUE(Logged("20045"));
}

// Texts of a header read through the file: each escape with the bytes it
// gives in the host's code page.
struct DecodeCase {
  const char* text;     // as written in the file, between the apostrophes
  std::string bytes;    // the decoded text
  const char* message;  // the number of the message it gives, or ""
};

TEST_F(HostIfcFileTest, EscapesDecodeIntoTheHostCodePage) {
  const DecodeCase cases[] = {
      {"\\X2\\3042\\X0\\", "\x82\xA0", ""},
      {"\\X2\\0041\\X0\\", "A", ""},
      {"\\X2\\65E53042\\X0\\", "\x93\xFA\x82\xA0", ""},
      {"\\X2\\F8F0\\X0\\", "\xA0", ""},
      {"\\X4\\00003042\\X0\\", "\x82\xA0", ""},
      {"\\X4\\00013042\\X0\\", " ", "10024"},
      {"\\X2\\0E01\\X0\\", " ", "10023"},
      // "\S\" through ISO 8859-1, then into the host code page (best fit)
      {"\\S\\A", "A", ""},
      {"\\S\\\\", "U", ""},
      // through the page of the "\P" directive: Cyrillic and Greek letters
      {"\\PE\\\\S\\0", "\x84\x40", ""},
      {"\\PG\\\\S\\a", "\x83\xBF", ""},
      // a page the table does not have reads as ISO 8859-1
      {"\\PC\\\\S\\A", "A", ""},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.text);
    log.Reset();
    const std::string description = std::string("('") + c.text + "'),'2;1'";
    const std::string in = WriteFile("escape.ifc", Part21(description, kName, kSchema, ""));
    FI2File file(nullptr, 0, 0);
    ASSERT_TRUE(file.Read(Location(in), true));
    const ifc::IfcString* text = file.FileDescription().description.At(0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text->View()), c.bytes);
    if (*c.message) {
      EXPECT_TRUE(Logged(c.message)) << LogText();
    } else {
      EXPECT_EQ(LogText(), "");
    }
  }
}

struct EncodeCase {
  std::string host;     // host text in code page 932
  const char* written;  // what the file holds between the apostrophes
  bool hexWarning;      // a byte without a character gives 10031
};

// Host text beyond ASCII is written as its characters and reads back as the
// same bytes.
TEST_F(HostIfcFileTest, HostTextIsWrittenAsCharactersAndReadsBack) {
  const EncodeCase cases[] = {
      {"\x82\xA0", "\\X2\\3042\\X0\\", false},
      {"A\x93\xFA\x82\xA0z", "A\\X2\\65E53042\\X0\\z", false},
      {"\xB1\xDF", "\\X2\\FF71FF9F\\X0\\", false},
      {"\x95\x5C", "\\X2\\8868\\X0\\", false},
      {"it's \\", "it''s \\\\", false},
      {"tab\there", "tab\\X\\09here", true},
      {"lead at the end\x82", "lead at the end\\X\\82", true},
  };
  for (const EncodeCase& c : cases) {
    SCOPED_TRACE(c.written);
    log.Reset();
    FI2File file(nullptr, 0, 0);
    ifc::IfcHeaderDescription description;
    description.description.Add(ifc::IfcString(c.host));
    const std::string out = dir + "encoded.ifc";
    ASSERT_TRUE(file.Write(Location(out), ifc::kLevel21, ifc::IfcHeaderName(), description, false, false));
    EXPECT_NE(Slurp(out).find(std::string("FILE_DESCRIPTION(('") + c.written + "')"), std::string::npos) << Slurp(out);
    EXPECT_EQ(log.Warnings(), c.hexWarning ? 1 : 0);
    FI2File back(nullptr, 0, 0);
    ASSERT_TRUE(back.Read(Location(out), true));
    const ifc::IfcString* text = back.FileDescription().description.At(0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text->View()), c.host);
  }
}

}  // namespace
}  // namespace exchange::test
