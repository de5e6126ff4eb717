/*
 * Checks the text that the STEP writer base class and the value types produce, mostly by writing
 * into a string and comparing it with the exact output. Values put their own commas in front,
 * steered by a separator flag in the writer, so the order of calls shapes the text. One test
 * repeats a long series of writes through windows of many sizes and expects the same text and
 * messages as without a window. The last test covers the checks on header entities and the
 * messages they log.
 */
#include <array>
#include <cmath>
#include <functional>
#include <limits>

#include "test_support.h"

namespace ifc::test {
namespace {

// Months count from 1: these values appear in the header as 2004-01-31T12:00:00.
IfcLocalTime FixedTime() { return {2004, 1, 31, 12, 0, 0}; }

// Take empties the text and clears the separator flag, so each expectation starts afresh. Record
// number 0 leaves out the "#n=" part, as header entities need.
TEST(WriteBase, RecordHeadsAndSeparators) {
  StringWriter w;
  w.WriteRecordStart(0, "FILE_NAME");
  EXPECT_EQ(w.Take(), "FILE_NAME(");
  w.SetPretty(true);
  w.WriteRecordStart(0, "FILE_NAME");
  EXPECT_EQ(w.Take(), "FILE_NAME (");
  w.WriteRecordStart(12, "IFCWALL");
  IfcInt(1).WriteStep(w);
  IfcInt(2).WriteStep(w);
  EXPECT_EQ(w.Take(), "#12 = IFCWALL (1, 2");
  w.SetPretty(false);
  w.WriteRecordStart(12, "IFCWALL");
  IfcInt(1).WriteStep(w);
  // The comma goes before the keyword, none goes before the value inside, and after
  // EndTypedParameter the next value gets its comma again: 1,IFCLABEL('x'),3.
  w.BeginTypedParameter("IFCLABEL");
  IfcString("x").WriteStep(w);
  w.EndTypedParameter();
  IfcInt(3).WriteStep(w);
  EXPECT_EQ(w.Take(), "#12=IFCWALL(1,IFCLABEL('x'),3");
  w.WriteComplexStart(5);
  EXPECT_EQ(w.Take(), "#5=(");
  w.WriteInstanceNumber(7);
  EXPECT_EQ(w.Take(), "#7=");
}

TEST(WriteBase, CharacterForms) {
  StringWriter w;
  w.WritePagedChar(0x64, 0);
  EXPECT_EQ(w.Take(), "\\S\\d");
  w.WritePagedChar(0x64, 2);
  EXPECT_EQ(w.Take(), "\\PB\\\\S\\d");
  w.WriteX2Char(0x30, 0xA2);
  EXPECT_EQ(w.Take(), "\\X2\\30A2\\X0\\");
  w.WriteX4Char(0, 1, 0xF6, 0);
  EXPECT_EQ(w.Take(), "\\X4\\0001F600\\X0\\");
}

// An encoding hook that writes two-byte characters as \X2\ and counts them.
class EncodingWriter : public StringWriter {
 public:
  // Moving pos by 2 consumes both bytes of the pair. With a single byte left it returns false and
  // leaves pos alone.
  bool EncodeChar(std::string_view text, size_t& pos) override {
    if (pos + 1 >= text.size()) return false;
    WriteX2Char(static_cast<unsigned char>(text[pos]), static_cast<unsigned char>(text[pos + 1]));
    pos += 2;
    return true;
  }
};

TEST(WriteBase, EncodingHookTakesOverCharacters) {
  CapturedLog log;
  EncodingWriter w;
  // The leading a comes out plain although the hook would have paired it with the next byte, so
  // the hook is not asked about it. The z also ends the hex escape before it; a hex digit in its
  // place would become part of that escape.
  IfcString("a\x82\xA0z").WriteStep(w);
  EXPECT_EQ(w.out, "'a\\X2\\82A0\\X0\\z'");
  EXPECT_TRUE(log.Codes().empty());
}

TEST(WriteBase, HeaderSection) {
  IfcClock previous = SetHeaderClock(&FixedTime);
  StringWriter w;
  IfcStringList author;
  author.Add(IfcString("me"));
  IfcStringList organization;
  organization.Add(IfcString("org"));
  IfcHeaderName name(IfcString("name"), author, organization, IfcString(), IfcString("sys"), IfcString("auth"));
  IfcHeaderDescription description;
  description.description.Add(IfcString("ViewDefinition"));
  w.Begin(kLevelUnknown, name, description, false);
  w.WriteHeader("IFC2X2_FINAL", 3);
  // The clock is shared by the whole program, so it is put back before the checks and later tests
  // get the previous one.
  SetHeaderClock(previous);
  EXPECT_EQ(w.out,
            "HEADER;\n"
            "FILE_DESCRIPTION(('ViewDefinition'),'2;2');\n"
            "FILE_NAME('name','2004-01-31T12:00:00',('me'),('org'),' - Vireo Version 2X2 (7. May 2003)','sys','auth');\n"
            "FILE_SCHEMA(('IFC2X2_FINAL'));\n"
            "ENDSEC;\n");
  EXPECT_EQ(w.FileDescription().implementationLevel.View(), "2;2");
}

// A writer with a window of room bytes in a heap block of exactly that
// size: the pieces that fit go there, and a put hands the window's bytes
// on before its own and opens a new window of the same size.
class WindowedWriter : public IfcWriteFileBase {
 public:
  // An empty window is opened at once, so HandOn always finds a block to read from and delete,
  // even with a room of 0.
  explicit WindowedWriter(size_t room) : room_(room) { OpenWindow(); }
  ~WindowedWriter() override { delete[] window_; }
  WindowedWriter(const WindowedWriter&) = delete;
  WindowedWriter& operator=(const WindowedWriter&) = delete;
  // The window's bytes were written earlier, so they must reach out before this text or the order
  // would break.
  void PutString(std::string_view text) override {
    HandOn();
    out.append(text);
    ++puts;
  }
  void PutChar(char c) override {
    HandOn();
    out.push_back(c);
    ++puts;
  }
  bool HasError() override { return false; }
  // Unlike Take in StringWriter, this neither empties out nor clears the separator flag. It is
  // needed at the end because bytes still in the window are not yet in out.
  std::string Take() {
    HandOn();
    return out;
  }
  std::string out;
  // Counts calls to PutString and PutChar only; pieces written straight into the window do not
  // show up here, nor does the final Take.
  int puts = 0;

 private:
  // WindowNext marks the end of the bytes used, so its distance from window_ is the length to
  // copy. The block is deleted only after the copy, and SetWindow must then replace the pointers
  // into it.
  void HandOn() {
    out.append(window_, static_cast<size_t>(WindowNext() - window_));
    delete[] window_;
    OpenWindow();
  }
  void OpenWindow() {
    window_ = new char[room_];
    SetWindow(window_, window_ + room_);
  }
  size_t room_;
  char* window_ = nullptr;
};

// Every value writer that writes into the window at once (references,
// reals, strings, record heads) and those that put their pieces into it
// write what they write through the puts alone, with the same messages,
// whatever room the window has left when they start: plain and pretty,
// values that fit just, that do not fit, unset, escaped and not finite.
TEST(WriteBase, WritersIntoTheWindowWriteWhatThePutsWrite) {
  std::array<int32_t, kEntityOffsetCount> offsets{};
  offsets.fill(-1);
  offsets[5] = 8;
  IfcLayout layout;
  // The layout points into the local array, which therefore has to outlive the instances that use
  // it.
  layout.offsets = offsets.data();
  IfcInstance near, far, placeholder;
  near.number = 7;
  far.number = 4294967295u;
  placeholder.number = 9;
  for (IfcInstance* i : {&near, &far, &placeholder}) i->SetLayout(&layout);
  placeholder.flags = kInstancePlaceholder;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  IfcList<IfcReal> reals;
  reals.EnsureList();
  for (double v : {0.0, -120.000000000001, 1.0e300}) reals.Add(v);
  // The entries form one sequence: the separator flag carries over from each to the next, so
  // moving an entry changes the commas around it.
  const std::function<void(IfcWriteFileBase&)> writes[] = {
      [](IfcWriteFileBase& w) { w.WriteRecordStart(7, "IFCWALL"); },
      [&](IfcWriteFileBase& w) { detail::WriteReference(&near, w); },
      [&](IfcWriteFileBase& w) { detail::WriteReference(&far, w); },
      [&](IfcWriteFileBase& w) { detail::WriteReference(&placeholder, w); },
      [&](IfcWriteFileBase& w) { detail::WriteReference(nullptr, w); },
      [](IfcWriteFileBase& w) { IfcReal(-2.2250738585072014E-308).WriteStep(w); },
      [](IfcWriteFileBase& w) { IfcReal(0.5).WriteStep(w); },
      [&](IfcWriteFileBase& w) { IfcReal(nan).WriteStep(w); },
      [](IfcWriteFileBase& w) { IfcReal().WriteStep(w); },
      [](IfcWriteFileBase& w) { IfcString("").WriteStep(w); },
      [](IfcWriteFileBase& w) { IfcString("3K5x9vQ0z1Bo$7Wg_8Rt2a").WriteStep(w); },
      [](IfcWriteFileBase& w) { IfcString("it's a\\b").WriteStep(w); },
      [](IfcWriteFileBase& w) { IfcString("a\x01" + std::string(60, 'z')).WriteStep(w); },
      [](IfcWriteFileBase& w) { IfcString(std::string(70, 'y')).WriteStep(w); },
      [](IfcWriteFileBase& w) { IfcString().WriteStep(w); },
      [](IfcWriteFileBase& w) { IfcInt(-12345).WriteStep(w); },
      [](IfcWriteFileBase& w) { IfcBool(IfcBool::kTrue).WriteStep(w); },
      [](IfcWriteFileBase& w) { IfcLogic(IfcLogic::kUnknown).WriteStep(w); },
      [&](IfcWriteFileBase& w) { reals.WriteStep(w); },
      [](IfcWriteFileBase& w) {
        w.BeginTypedParameter("IFCLABEL");
        IfcString("x").WriteStep(w);
        w.EndTypedParameter();
      },
      [](IfcWriteFileBase& w) {
        // Ends a record by hand; without clearing the flag, the next record would start with the
        // state of a value already written.
        w.SetSeparatorFlag(false);
        w.PutString(");\n");
      },
      [](IfcWriteFileBase& w) { w.WriteRecordStart(4294967295u, "IFCRELCONTAINEDINSPATIALSTRUCTURE"); },
      [&](IfcWriteFileBase& w) { detail::WriteReference(&near, w); },
      [](IfcWriteFileBase& w) { w.WriteRecordStart(12, "IFC\nODD"); },
  };
  auto writeAll = [&](IfcWriteFileBase& w, bool pretty) {
    w.SetPretty(pretty);
    for (int round = 0; round < 3; ++round)
      for (const auto& write : writes) write(w);
  };
  for (const bool pretty : {false, true}) {
    // StringWriter sets no window, so its text is the reference made by the puts alone.
    StringWriter expected;
    CapturedLog expectedLog;
    writeAll(expected, pretty);
    const std::vector<std::string> expectedLines = expectedLog.Lines();
    ASSERT_EQ(expectedLines.size(), 6u) << "a real not finite and a text with a hex code, three times each";
    int noRoomPuts = 0;
    int widestPuts = 0;
    // Growing the room byte by byte moves the point where the window fills up across the pieces,
    // so values meet exact fits as well as gaps one byte too small. Room 0 forces every piece
    // through the puts.
    for (size_t room = 0; room <= 160; ++room) {
      SCOPED_TRACE((pretty ? "pretty, room " : "room ") + std::to_string(room));
      CapturedLog log;
      WindowedWriter w(room);
      writeAll(w, pretty);
      EXPECT_EQ(w.Take(), expected.out);
      EXPECT_EQ(log.Lines(), expectedLines);
      if (room == 0) noRoomPuts = w.puts;
      // Overwritten on each pass, so it ends as the count for room 160.
      widestPuts = w.puts;
    }
    // With room the window takes most pieces: all but the record ends, the
    // texts with escapes, the head with a line feed and those that found
    // the window full.
    EXPECT_LT(widestPuts, noRoomPuts / 3);
  }
}

// An unset list gives 20052, a list that is set but empty 20054, and an unset element in a filled
// list 20052 again.
TEST(HeaderEntities, Checks) {
  CapturedLog log;
  IfcHeaderSchema schema;
  EXPECT_FALSE(schema.Check());
  schema.schemaIdentifiers.Clear();
  EXPECT_FALSE(schema.Check());
  schema.schemaIdentifiers.Add(IfcString());
  schema.schemaIdentifiers.Add(IfcString("IFC2X2_FINAL"));
  EXPECT_FALSE(schema.Check());
  EXPECT_EQ(log.Codes(), (std::vector<int32_t>{20052, 20054, 20052}));
  EXPECT_EQ(log.Text(0),
            "Header entity <FILE_SCHEMA>, attribute <schema_identifiers>: Optional values ($) are not allowed in the "
            "header section!");
  EXPECT_TRUE(CheckHeaderString("FILE_NAME", "name", IfcString(std::string(256, 'x'))));
  EXPECT_FALSE(CheckHeaderString("FILE_NAME", "name", IfcString(std::string(257, 'x'))));
  EXPECT_EQ(log.Text(3),
            "Header entity <FILE_NAME>, attribute <name>: The string shall contain at most 256 characters but it "
            "contains 257!");
  IfcHeaderName empty;
  EXPECT_FALSE(empty.Check());
  // The four messages so far are joined by seven more, as many as FILE_NAME has attributes, so the
  // check does not stop at the first failure.
  EXPECT_EQ(log.Codes().size(), 4u + 7u);
}

}  // namespace
}  // namespace ifc::test
