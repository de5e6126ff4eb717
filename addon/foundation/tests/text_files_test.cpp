// Buffered text files over the host's channels and over module data: the
// 16 KB blocks, lines cut and continued, the last line, positions, copies
// that never touch the target before the source opens.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "addon/foundation/tests/host_fixture.h"
#include "platform/harness/test_files.h"

namespace {

class TextFileTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    h.host().SetActiveModule(h.module("torvex").id);
    hostapi::InstallHostTable(&h.host().Table());
    hostapi::ForgetFileSystemFactory();
    // Writes() reads its answers from this log, so library calls must be logged before a test
    // opens a file.
    h.calls().SetLogLibraryCalls(true);
    // Names are appended to dir directly, so it has to end with a separator.
    dir = pltest::TestFolder("text_files_", true);
    folder = FR::Location(dir.c_str());
  }
  void TearDown() override {
    folder = FR::Location();
    hostapi::ResetHostTable();
    hostapi::ForgetFileSystemFactory();
    // A test's own CXFile objects are destroyed before TearDown runs, so a file still live here
    // was never closed.
    EXPECT_EQ(h.ferrio().LiveFiles(), 0u);
    HostTest::TearDown();
  }
  FR::Location At(const std::string& name) { return FR::Location((dir + name).c_str()); }
  // Binary mode keeps carriage returns and line feeds as given. The temporary stream closes at the
  // end of the statement, so the file is complete before the code under test opens it.
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir + name, std::ios::binary) << text;
  }
  // A file that is missing reads as an empty string, not as an error.
  std::string Slurp(const std::string& name) {
    std::ifstream in(dir + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Gives the byte count of each fileWrite call in order, by cutting the logged arguments after
  // the first comma.
  std::vector<std::string> Writes() {
    std::vector<std::string> out;
    for (const planora::CallEntry& e : h.calls().Entries())
      if (e.name == "fileWrite") out.push_back(e.arguments.substr(e.arguments.find(", ") + 2));
    return out;
  }
  std::string dir;
  FR::Location folder;
};

TEST_F(TextFileTest, WritesGoOutInWholeBlocksOf16384) {
  CXFile f;
  ASSERT_TRUE(f.Open(At("big.txt"), "big.txt", true));
  const std::string text(20000, 'w');
  // Drops what opening the file logged, so that only the writes of the text are seen.
  h.calls().Clear();
  EXPECT_TRUE(f.WriteLine(text.c_str()));
  EXPECT_EQ(Writes(), (std::vector<std::string>{"16384"})) << "at the moment the buffer fills";
  EXPECT_TRUE(f.Close());
  EXPECT_EQ(Writes(), (std::vector<std::string>{"16384", "3616"})) << "the rest at the close";
  // WriteLine adds no line end of its own: the file holds the 20000 characters and nothing more.
  EXPECT_EQ(Slurp("big.txt"), text);
  EXPECT_FALSE(f.WriteLine("closed")) << "not open";
}

TEST_F(TextFileTest, LinesAreCutAtTheMaximumAndContinue) {
  Write("lines.txt", std::string(3000, 'a') + "\nshort\n");
  CXFile f;
  ASSERT_TRUE(f.Open(At("lines.txt"), "lines.txt", false));
  char line[2048];
  // The maximum includes the terminator, so 2046 characters are returned and the remaining 3000 -
  // 2046 = 954 come with the next call.
  ASSERT_TRUE(f.ReadLine(line, 2047));
  EXPECT_EQ(std::string(line), std::string(2046, 'a'));
  ASSERT_TRUE(f.ReadLine(line, 2047));
  EXPECT_EQ(std::string(line), std::string(954, 'a') + "\n") << "the same line goes on";
  ASSERT_TRUE(f.ReadLine(line, 2047));
  EXPECT_STREQ(line, "short\n");
  EXPECT_FALSE(f.ReadLine(line, 2047));
  EXPECT_FALSE(f.WriteLine("x")) << "a file open for reading is not written";
  EXPECT_FALSE(f.Flush());
}

TEST_F(TextFileTest, ALineAcrossTheBufferBoundaryAndTheLastLineWithoutALineEnd) {
  // 16380 characters and a line feed take 16381 bytes. The first block of 16384 then holds just
  // three bytes of the next line, "012", and the rest comes with the refill.
  const std::string first(16380, 'p');
  const std::string across = "0123456789\n";
  const std::string last = "no line end";
  Write("across.txt", first + "\n" + across + last);
  CXFile f;
  ASSERT_TRUE(f.Open(At("across.txt"), "across.txt", false));
  std::vector<char> line(20000);
  ASSERT_TRUE(f.ReadLine(line.data(), int32_t(line.size())));
  EXPECT_EQ(std::string(line.data()), first + "\n");
  EXPECT_EQ(f.Tell(), 16381) << "the offset of the next byte, which is the first line's length";
  ASSERT_TRUE(f.ReadLine(line.data(), int32_t(line.size())));
  EXPECT_EQ(std::string(line.data()), across) << "returned whole across the refill";
  ASSERT_TRUE(f.ReadLine(line.data(), int32_t(line.size()))) << "the last line is not lost";
  EXPECT_EQ(std::string(line.data()), last);
  EXPECT_FALSE(f.ReadLine(line.data(), int32_t(line.size())));
  // A read that fails at the end leaves an empty string, not the previous line.
  EXPECT_STREQ(line.data(), "");

  // The buffer has moved on to the second block by now, so going back to 16381 must bring the
  // first block's bytes in again.
  ASSERT_TRUE(f.Seek(16381));
  ASSERT_TRUE(f.ReadLine(line.data(), int32_t(line.size())));
  EXPECT_EQ(std::string(line.data()), across);
  // Opens on an object that is still open and at its end; reading starts again from the first
  // byte.
  ASSERT_TRUE(f.Open(At("across.txt"), "across.txt", false))
      << "a file read to its end opens again";
  ASSERT_TRUE(f.ReadLine(line.data(), int32_t(line.size())));
  EXPECT_EQ(std::string(line.data()), first + "\n");
}

TEST_F(TextFileTest, CopiesTouchTheTargetOnlyOnceTheSourceOpens) {
  Write("target.txt", "keep me\n");
  CXFile f;
  EXPECT_FALSE(f.CopyFile(At("missing.txt"), "missing.txt", At("target.txt"), "target.txt"));
  EXPECT_FALSE(f.CopyFile(folder, "", At("target.txt"), "target.txt")) << "a folder is no file";
  EXPECT_EQ(Slurp("target.txt"), "keep me\n") << "a failed copy leaves the target";

  // One long line, a short one and a last one without a line end: the copy must neither cut the
  // first nor add a line end to the last.
  const std::string text = std::string(2500, 'c') + "\nsecond\nlast without end";
  Write("source.txt", text);
  ASSERT_TRUE(f.CopyFile(At("source.txt"), "source.txt", At("target.txt"), "target.txt"));
  EXPECT_EQ(Slurp("target.txt"), text) << "every line, the last one too";

  // With the disk full both files still name valid places; it is the failed write that must turn
  // the answer to false.
  h.ferrio().faults.diskFull = true;
  EXPECT_FALSE(f.CopyFile(At("source.txt"), "source.txt", At("copy.txt"), "copy.txt"))
      << "a write that fails is not a copy";
  h.ferrio().faults.diskFull = false;
}

TEST_F(TextFileTest, DeletingAnswersWhetherTheFileIsGone) {
  Write("old.txt", "x");
  CXFile f;
  EXPECT_TRUE(f.Delete(At("old.txt"), "old.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir + "old.txt"));
  // The answer tells whether the file is absent afterwards, not whether this call removed it.
  EXPECT_TRUE(f.Delete(At("old.txt"), "old.txt")) << "a file that is not there is gone";
  // The test folder now holds full/inside, so it is not empty and cannot be removed.
  std::filesystem::create_directories(dir + "full/inside");
  EXPECT_FALSE(f.Delete(folder, "full")) << "a folder that cannot be removed";
}

TEST_F(TextFileTest, WithoutItsBufferAFileDoesNothing) {
  // Armed before f exists, so the first block it asks for, its buffer, is refused. Every call
  // after that answers false.
  foundation::FailBlockAllocation(1);
  CXFile f;
  EXPECT_FALSE(f.Open(At("x.txt"), "x.txt", true));
  char line[8];
  EXPECT_FALSE(f.ReadLine(line, 8));
  EXPECT_FALSE(f.Close());
}

class ModuleDataFileTest : public TextFileTest {
 protected:
  void SetUp() override {
    TextFileTest::SetUp();
    // Module data is kept under this pair of numbers; the tests below use the same pair to look at
    // the stored block directly.
    h.module("torvex").idPair[0] = 0x4B762F64;
    h.module("torvex").idPair[1] = 0x751E6F7E;
  }
};

TEST_F(ModuleDataFileTest, TextKeptAsARecordOfTheModuleData) {
  CXMDFile md;
  // The second argument accepts a missing record. The answer is still false, but the object is
  // left open and empty for writing, so callers have to check IsOpen and not only the result.
  EXPECT_FALSE(md.Load(PlFourCC("XMLD"), true)) << "no record yet";
  EXPECT_TRUE(md.IsOpen()) << "but open for writing";
  EXPECT_TRUE(md.IsWriteMode());
  EXPECT_TRUE(md.WriteLine("<first>\r"));
  EXPECT_TRUE(md.WriteLine("<second/>\n"));
  EXPECT_TRUE(md.WriteLine("</first>"));
  // Store has to come before Close, because closing empties the text.
  ASSERT_TRUE(md.Store(PlFourCC("XMLD"), 1));
  md.Close();
  EXPECT_EQ(md.Stream()->GetLength(), 0) << "closing empties the text";

  CXMDFile back;
  ASSERT_TRUE(back.Load(PlFourCC("XMLD"), false));
  EXPECT_EQ(back.Stream()->GetVersion(), 1);
  char line[64];
  std::vector<std::string> lines;
  while (back.ReadLine(line, sizeof line)) lines.emplace_back(line);
  EXPECT_EQ(lines, (std::vector<std::string>{"<first>\r", "<second/>\n", "</first>"}))
      << "a carriage return ends a line, and the last line is read";
  // "<first>" and its carriage return take 8 bytes, so offset 8 is the start of the second line.
  EXPECT_TRUE(back.Seek(8));
  EXPECT_EQ(back.Tell(), 8);
  // Room for 4 leaves 3 characters and the terminator.
  ASSERT_TRUE(back.ReadLine(line, 4));
  EXPECT_STREQ(line, "<se") << "cut at max - 1";

  CXMDFile other;
  EXPECT_FALSE(other.Load(PlFourCC("TREE"), false));
  EXPECT_FALSE(other.IsOpen()) << "a missing record not accepted leaves it closed";
}

// The lines of a text as a reader of one byte at a time takes them: at most
// room - 1 bytes, ending after a line feed or a carriage return.
std::vector<std::string> LinesByteByByte(const std::string& text, size_t room) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < text.size();) {
    std::string line;
    // One byte of the room is kept for the terminator, hence the + 1.
    while (line.size() + 1 < room && at < text.size()) {
      const char c = text[at++];
      line += c;
      if (c == '\n' || c == '\r') break;
    }
    // With room for 1 no byte is ever taken and the position stands still; without this break the
    // outer loop would never end.
    if (line.empty()) break;
    lines.push_back(line);
  }
  return lines;
}

TEST_F(ModuleDataFileTest, LinesReadAsAReaderOfOneByteAtATimeReadsThem) {
  // The lengths are chosen around the rooms below. The 63 q's and their line feed make 64 bytes:
  // with room 64 the line feed comes back as a line of its own, with room 65 the line is whole.
  // The 3000 w's are cut at 1024 but not at 4096.
  const std::string text = "first\n\r\n\n" + std::string(3000, 'w') + "\nx\ry\n\r\r" + std::string(70, 'z') +
                           "\n" + std::string(63, 'q') + "\nlast without end";
  CXMDFile md;
  EXPECT_FALSE(md.Load(PlFourCC("XMLD"), true));
  ASSERT_TRUE(md.WriteLine(text.c_str()));
  ASSERT_TRUE(md.Store(PlFourCC("XMLD"), 1));
  for (const int32_t room : {2, 3, 8, 64, 65, 1024, 4096}) {
    CXMDFile back;
    ASSERT_TRUE(back.Load(PlFourCC("XMLD"), false));
    std::vector<char> line(size_t(room), '#');
    // Room for the terminator alone is refused, and the position must not move, or the comparison
    // below would start late.
    EXPECT_FALSE(back.ReadLine(line.data(), 1)) << "no room, no line";
    EXPECT_EQ(back.Tell(), 0);
    std::vector<std::string> lines;
    while (back.ReadLine(line.data(), room)) lines.emplace_back(line.data());
    EXPECT_EQ(lines, LinesByteByByte(text, size_t(room))) << "room " << room;
    // The position ends at the text's length, so no byte was skipped or read twice.
    EXPECT_EQ(back.Tell(), int32_t(text.size())) << "room " << room;
  }
}

TEST_F(ModuleDataFileTest, RecordsToAndFromFiles) {
  Write("in.xml", "<data>\n");
  ASSERT_TRUE(LoadModuleDataFile(PlFourCC("XMLD"), 1, At("in.xml")));
  ASSERT_TRUE(WriteModuleDataFile(PlFourCC("XMLD"), At("out.xml")));
  EXPECT_EQ(Slurp("out.xml"), "<data>\n");
  // No TREE record was stored, so the write fails before a file is created.
  EXPECT_FALSE(WriteModuleDataFile(PlFourCC("TREE"), At("none.xml")));
  EXPECT_FALSE(std::filesystem::exists(dir + "none.xml"));
  EXPECT_FALSE(LoadModuleDataFile(PlFourCC("TREE"), 11, At("missing.xml")));
}

// A record read holds its bytes in a handle of their size, the first one
// to read, the last one to write after: read again into a stream that held
// something else, and written on, it stores the record with the new bytes.
TEST_F(ModuleDataFileTest, ARecordReadIsTheStreamsBytesToReadAndWriteOn) {
  std::string text;
  for (int i = 0; text.size() < 3000000; ++i) text += "line " + std::to_string(i) + "\n";
  CXStream written;
  written.Write(text.data(), int32_t(text.size()));
  ASSERT_EQ(StoreModuleDataStream(PlFourCC("XMLD"), 4, written), 0);

  CXStream s;
  // Leaves an old value and a set swap flag in the stream; reading the record has to replace both.
  s.PutInt(77);
  s.SetSwap(true);
  ASSERT_EQ(ReadModuleDataStream(PlFourCC("XMLD"), s), 0);
  EXPECT_EQ(s.GetLength(), int32_t(text.size()));
  EXPECT_EQ(hostapi::HandleSize(s.GetHandle()), int32_t(text.size())) << "the record's own handle, not a copy";
  EXPECT_EQ(s.GetReadPosition(), 0);
  // The read position is at the start and the write position at the end, so the stream can be read
  // from the beginning while a later Write appends.
  EXPECT_EQ(s.GetWritePosition(), int32_t(text.size()));
  EXPECT_EQ(s.GetVersion(), 4);
  EXPECT_FALSE(s.GetSwap());
  EXPECT_FALSE(s.WriteFailed());
  std::string back(text.size(), '\0');
  s.Read(back.data(), int32_t(back.size()));
  // Compared as a plain truth value, so that a difference does not print two texts of 3 MB.
  EXPECT_TRUE(back == text);

  // Goes behind the record's bytes although they have all been read; storing the stream then
  // replaces the record with the longer text.
  s.Write("tail\n", 5);
  ASSERT_EQ(StoreModuleDataStream(PlFourCC("XMLD"), 4, s), 0);
  CXStream again;
  ASSERT_EQ(ReadModuleDataStream(PlFourCC("XMLD"), again), 0);
  std::string whole(size_t(again.GetLength()), '\0');
  again.Read(whole.data(), again.GetLength());
  EXPECT_TRUE(whole == text + "tail\n");
}

// A record written into the new block by a stream, between the records
// before and after it, as the IFC tree is: the same record a stored stream
// makes, and nothing stored when the stream writes other than the length
// it was given (it would have written over the record after it).
TEST_F(ModuleDataFileTest, ARecordWrittenIntoTheBlockByAStream) {
  CXStream before, after;
  before.PutInt(1);
  after.PutInt(2).PutInt(3);
  // AAAA and ZZZZ stand on either side of TREE. TREE starts with one integer, so the larger record
  // written later has to make room without harming its neighbours.
  ASSERT_EQ(StoreModuleDataStream(PlFourCC("AAAA"), 1, before), 0);
  ASSERT_EQ(StoreModuleDataStream(PlFourCC("TREE"), 1, before), 0);
  ASSERT_EQ(StoreModuleDataStream(PlFourCC("ZZZZ"), 1, after), 0);
  // Serves twice: it fills a plain stream, whose length is then taken, and it is handed to
  // StoreModuleDataWritten to write the same bytes into the block.
  const auto nodes = [](CXStream& s) {
    for (int32_t i = 0; i < 1000; ++i) s.PutInt(i).PutShort(int16_t(i));
  };
  CXStream stored;
  nodes(stored);
  const int32_t length = stored.GetLength();
  ASSERT_EQ(StoreModuleDataWritten(PlFourCC("TREE"), 11, length, nodes), 0);
  // A copy, not a reference, because the stores that follow change the module data it is compared
  // with.
  const planora::ModuleData written = *h.addonData().Find({0x4B762F64, 0x751E6F7E});
  ASSERT_EQ(StoreModuleDataStream(PlFourCC("TREE"), 11, stored), 0);
  EXPECT_EQ(h.addonData().Find({0x4B762F64, 0x751E6F7E})->bytes, written.bytes);
  CXStream back;
  ASSERT_EQ(ReadModuleDataStream(PlFourCC("ZZZZ"), back), 0);
  EXPECT_EQ(back.GetLength(), 8) << "the record after it is whole";

  // One byte too few and one too many are both refused, and the stored block keeps every byte,
  // including the old version number.
  for (const int32_t wrong : {length - 1, length + 1}) {
    EXPECT_EQ(StoreModuleDataWritten(PlFourCC("TREE"), 12, wrong, nodes), hostapi::kModuleDataBadArgument) << wrong;
    EXPECT_EQ(h.addonData().Find({0x4B762F64, 0x751E6F7E})->bytes, written.bytes) << wrong;
  }
  EXPECT_EQ(StoreModuleDataWritten(PlFourCC("TREE"), 12, 0, nodes), hostapi::kModuleDataNone);
}

TEST_F(ModuleDataFileTest, StreamsOfTheOtherByteOrderReadWithTheSwapFlag) {
  // The bytes 0, 0, 0, 5 are the number 5 with the highest byte first. Read lowest byte first and
  // unswapped they would be 0x05000000, or 83886080.
  h.addonData().Store({0x4B762F64, 0x751E6F7E},
                      planora::BuildModuleDataBlock({{0x4D4D, PlFourCC("TREE"), 11, {0, 0, 0, 5}}}, 0x4D4D));
  CXStream s;
  ASSERT_EQ(ReadModuleDataStream(PlFourCC("TREE"), s), 0);
  EXPECT_TRUE(s.GetSwap());
  EXPECT_EQ(s.GetVersion(), 11);
  int32_t v = 0;
  s.ReadInt(v);
  EXPECT_EQ(v, 5) << "values come out in this platform's order";

  CXStream empty;
  // A stream without bytes is not stored as an empty record; the answer says there was nothing.
  EXPECT_EQ(StoreModuleDataStream(PlFourCC("TRSP"), 1, empty), hostapi::kModuleDataNone);
  CXStream mine;
  mine.PutInt(5);
  ASSERT_EQ(StoreModuleDataStream(PlFourCC("TRSP"), 1, mine), 0);
  CXStream again;
  ASSERT_EQ(ReadModuleDataStream(PlFourCC("TRSP"), again), 0);
  // What this platform stores is in its own byte order and reads back without the swap.
  EXPECT_FALSE(again.GetSwap());
}

} // namespace
