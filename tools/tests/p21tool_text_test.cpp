// p21tool's copy in process: the text of a file survives a copy character
// for character, and a copy that is interrupted leaves its target as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/harness/test_files.h"
#include "tools/p21tool/copy_command.h"
#include "tools/p21tool/tool_file.h"
#include "tools/p21tool/utf8_text.h"

namespace {

using pltest::Slurp;

// The message hook is a plain function without a context argument, so the lines have to be kept in
// a global.
std::vector<std::string> g_lines;
void Capture(const char* line) { g_lines.emplace_back(line); }

// The toolkit with its messages captured, for one test.
struct Toolkit {
  // The hook is set after the toolkit starts, so messages from the start itself are not captured.
  // The old lines go first, so a test sees only its own.
  Toolkit() {
    g_lines.clear();
    ifc::IfcInitToolkit();
    previous = ifc::IfcSetMessageHook(Capture);
  }
  // Undoes the constructor in reverse order; the earlier hook is back before the toolkit shuts
  // down.
  ~Toolkit() {
    ifc::IfcSetMessageHook(previous);
    ifc::IfcExitToolkit();
  }
  // A copy would shut the toolkit down a second time.
  Toolkit(const Toolkit&) = delete;
  Toolkit& operator=(const Toolkit&) = delete;
  ifc::IfcMessageHook previous;
};

bool AnyMessage(const std::vector<int>& codes) {
  for (const std::string& line : g_lines)
    for (int code : codes)
      if (line.find(std::to_string(code) + ":") != std::string::npos) return true;
  return false;
}

std::string WriteFile(const std::string& path, const std::string& data) {
  std::ofstream(path, std::ios::binary)
      << "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('d'),'2;1');\n"
         "FILE_NAME('n','2024-01-01T00:00:00',('a'),('o'),'p','s','z');\nFILE_SCHEMA(('IFC2X2_FINAL'));\n"
         "ENDSEC;\nDATA;\n"
      << data << "\nENDSEC;\nEND-ISO-10303-21;\n";
  return path;
}

// The decoded strings of the DATA section, in order.
std::vector<std::string> DataStrings(const std::string& path) {
  p21tool::ToolFile reader(0, 0, false);
  std::vector<std::string> out;
  // A file that cannot be opened gives an empty list, the same as a file without strings, so a
  // caller has to check that it got some.
  if (!reader.OpenTokens(path.c_str())) return out;
  bool data = false;
  for (; reader.Token().kind != ifc::StepTokenKind::Eof && reader.Token().kind != ifc::StepTokenKind::Invalid;
       reader.NextToken()) {
    // Header strings come before the DATA token and are left out; the flag is never lowered again.
    if (reader.Token().kind == ifc::StepTokenKind::Data) data = true;
    if (data && reader.Token().kind == ifc::StepTokenKind::String) out.emplace_back(reader.Token().text);
  }
  (void)reader.CloseTokens();
  return out;
}

TEST(Utf8Text, EverySixteenBitValueAndEveryCharacterComesBack) {
  // The values sit on both sides of each change in UTF-8 length: 0x7F and 0x80, 0x7FF and 0x800,
  // 0xFFFF and 0x10000. 0xD800 and 0xDFFF are lone surrogates, which strict UTF-8 forbids but
  // which must come back here.
  for (uint32_t v : {0x0u, 0x41u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xD800u, 0xDFFFu, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
    std::string text;
    ASSERT_TRUE(p21tool::AppendUtf8(text, v));
    size_t length = 0;
    EXPECT_EQ(p21tool::ReadUtf8(text, 0, &length), v);
    // ReadUtf8 also returns 0 for bad bytes, so only the length tells a real zero character from a
    // failure.
    EXPECT_EQ(length, text.size()) << std::hex << v;
  }
  std::string beyond;
  EXPECT_FALSE(p21tool::AppendUtf8(beyond, 0x110000));
  // Starts at 9 so that the first check fails unless ReadUtf8 sets the length itself.
  size_t length = 9;
  // In order: a continuation byte alone, a lead byte alone, 0x41 in two bytes where one is enough,
  // zero in three bytes, 0x110000, which is past the last character, and a byte that UTF-8 never
  // uses.
  for (const char* bad : {"\x80", "\xC3", "\xC1\x81", "\xE0\x80\x80", "\xF4\x90\x80\x80", "\xFF"}) {
    EXPECT_EQ(p21tool::ReadUtf8(bad, 0, &length), 0u);
    EXPECT_EQ(length, 0u) << "bytes that are no whole sequence";
  }
}

TEST(P21toolText, EveryEscapedCharacterSurvivesACopyWithoutAWarning) {
  const Toolkit toolkit;
  const std::string dir = pltest::TestFolder("p21tool_copy_");
  const std::string in = WriteFile(
      dir + "escapes.ifc",
      "#1=IFCPERSON($,'Stra\\S\\_e \\PB\\\\S\\!','\\X2\\30D730ED30B830A730AF30C8\\X0\\',"
      "('\\X4\\0001F600\\X0\\ and \\X2\\D83DDE00\\X0\\','\\X\\E4\\X\\0A','it''s a \\\\ \\X2\\0041\\X0\\'),"
      "$,$,$,$);\n"
      "#2=IFCORGANIZATION($,'\\X2\\0000001F007F00A0\\X0\\x\\PI\\\\S\\}','',$,$);\n"
      "#3=IFCORGANIZATION($,'\\PE\\\\S\\0\\S\\1 \\PG\\\\S\\a','',$,$);");
  const std::vector<std::string> read = DataStrings(in);
  ASSERT_EQ(read.size(), 9u);
  // The zero character is decoded to the two bytes C0 80, so the text holds no zero byte.
  EXPECT_EQ(read[5], std::string("\xC0\x80\x1F\x7F\xC2\xA0x\xC4\xB1"));
  // The S escape adds 0x80 to the next character: _ is 0x5F and gives 0xDF, the sharp s. After PB
  // the alphabet is ISO 8859-2, where ! gives 0xA1, an A with ogonek. The literal is split because
  // the e would otherwise be read as part of the hex escape.
  EXPECT_EQ(read[0], "Stra\xC3\x9F" "e \xC4\x84");
  EXPECT_EQ(read[1], "\xE3\x83\x97\xE3\x83\xAD\xE3\x82\xB8\xE3\x82\xA7\xE3\x82\xAF\xE3\x83\x88");
  // The X4 form gives one sequence of four bytes, while the surrogate pair in X2 stays two
  // sequences of three bytes, so the two spellings remain distinct.
  EXPECT_EQ(read[2], "\xF0\x9F\x98\x80 and \xED\xA0\xBD\xED\xB8\x80");
  p21tool::ToolFile file(0, 0, false);
  ASSERT_TRUE(file.ReadFile(in.c_str(), false));
  const p21tool::CopyResult r = p21tool::WriteCopy(file, dir + "copy.ifc");
  ASSERT_TRUE(r.written);
  // The decoded text is compared, not the bytes, so the copy may use other escapes for the same
  // characters.
  EXPECT_EQ(DataStrings(dir + "copy.ifc"), read);
  EXPECT_FALSE(AnyMessage({10021, 10022, 10023, 10024, 10031})) << ::testing::PrintToString(g_lines);
}

TEST(P21toolText, TheTextOfARealFileSurvivesACopy) {
  const std::string real = std::string(PL_SHARED_DIR) + "/ifc/2x3/revit2014_unicode.ifc";
  if (!std::filesystem::exists(real)) GTEST_SKIP() << real << " is absent";
  const Toolkit toolkit;
  const std::string dir = pltest::TestFolder("p21tool_copy_");
  p21tool::ToolFile file(0, 0, false);
  (void)file.ReadFile(real.c_str(), false);
  ASSERT_TRUE(p21tool::WriteCopy(file, dir + "copy.ifc").written);
  EXPECT_FALSE(AnyMessage({10021, 10022, 10023, 10024, 10031}));
  std::vector<std::string> read = DataStrings(real), copied = DataStrings(dir + "copy.ifc");
  // Records of types the 2x2 schema lacks are not copied; every string the
  // copy holds is one of the file's.
  std::sort(read.begin(), read.end());
  // std::includes needs both lists sorted and counts repeats: a string that is twice in the copy
  // must be at least twice in the file.
  std::sort(copied.begin(), copied.end());
  EXPECT_TRUE(std::includes(read.begin(), read.end(), copied.begin(), copied.end()));
  // The project's name, in Japanese.
  const std::string name = "\xE3\x83\x97\xE3\x83\xAD\xE3\x82\xB8\xE3\x82\xA7\xE3\x82\xAF\xE3\x83\x88\xE7\x95\xAA"
                           "\xE5\x8F\xB7";
  EXPECT_TRUE(std::binary_search(copied.begin(), copied.end(), name));
}

// Interrupted once the write has passed a number of instances.
class InterruptedFile : public p21tool::ToolFile {
 public:
  explicit InterruptedFile(int after) : ToolFile(0, 0, false), after_(after) {}
  bool IsAborted() override { return written_ >= after_; }
  void Progress(int64_t done, int64_t total, ifc::IfcProgressKind kind) override {
    // Only progress of the writing kind counts, so reading does not move the file towards its
    // interruption.
    if (kind == ifc::kProgressWriting) ++written_;
    ToolFile::Progress(done, total, kind);
  }

 private:
  int after_;
  int written_ = 0;
};

TEST(P21toolText, AnInterruptedCopyLeavesTheTargetAsItWas) {
  const Toolkit toolkit;
  // The count of entries at the end holds only if the folder starts out empty.
  const std::string dir = pltest::TestFolder("p21tool_copy_", true);
  std::string data;
  for (int i = 1; i <= 300; ++i) data += "#" + std::to_string(i) + "=IFCCARTESIANPOINT((1.,2.,3.));\n";
  const std::string in = WriteFile(dir + "in.ifc", data);
  const std::string target = dir + "target.ifc";
  for (int after : {0, 2, 100, 299}) {
    // Written anew in each round, so one round's result cannot affect the next.
    std::ofstream(target) << "the old file";
    // With the 3 added, IsAborted stays false until at least three writing steps are counted, so
    // ReadFile can finish. The rounds stop at 3, 5, 103 and 302 steps, from the start of the write
    // to its end.
    InterruptedFile file(after + 3);
    ASSERT_TRUE(file.ReadFile(in.c_str(), false));
    const p21tool::CopyResult r = p21tool::WriteCopy(file, target);
    EXPECT_FALSE(r.written) << after;
    EXPECT_EQ(Slurp(target), "the old file") << after;
    // The two entries are in.ifc and target.ifc.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 2)
        << "no temporary file is left";
  }
}

}  // namespace
