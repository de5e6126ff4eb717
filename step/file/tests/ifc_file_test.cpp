// The IFC file object: reading whole files, the number table, duplicate and
// missing numbers, failures that must not pass for success, writing, and the
// round trip.
#include "step/file/tests/file_test_support.h"

namespace ifc::test {
namespace {

// Three steps are what a write reports with no instance at all; each instance in the list adds one
// more, so the model of three instances further down ends at six.
TEST(IfcFileWrite, AnEmptyModelIsTheSectionsAndTheHeaderWithThreeProgressSteps) {
  MemoryFile file;
  ASSERT_TRUE(file.Write());
  // Searching backwards from position 0 can match only at the very start, so this checks a prefix
  // and not just that the text occurs somewhere.
  EXPECT_EQ(file.output.rfind("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(", 0), 0u);
  EXPECT_NE(file.output.find("\nFILE_SCHEMA(('IFC2X2_FINAL'));\nENDSEC;\nDATA;\nENDSEC;\nEND-ISO-10303-21;\n"),
            std::string::npos);
  ASSERT_EQ(file.progress.size(), 3u);
  for (int64_t i = 0; i < 3; ++i) {
    EXPECT_EQ(file.progress[static_cast<size_t>(i)].done, i + 1);
    EXPECT_EQ(file.progress[static_cast<size_t>(i)].total, 3);
    EXPECT_EQ(file.progress[static_cast<size_t>(i)].kind, kProgressWriting);
  }
}

struct TableCase {
  const char* name;
  // Size of the whole file, header and padding together, since the table is sized from the file's
  // length before any record is seen.
  size_t bytes;
  uint64_t buckets;
};

class NumberTableSize : public ::testing::TestWithParam<TableCase> {};

// The table is sized from the byte count alone. Blanks after the header bring the text to the
// wanted length, so no case needs real records.
TEST_P(NumberTableSize, OneBucketPerSixtyBytesUpToTheStartingLimit) {
  MemoryFile file;
  std::string text = "ISO-10303-21;HEADER;FILE_DESCRIPTION((),'');FILE_NAME('','',(),(),'','','');FILE_SCHEMA(());"
                     "ENDSEC;";
  // Resizing to a smaller length would cut the header off, so the smallest case, 119 bytes, must
  // still hold all of it.
  ASSERT_LE(text.size(), GetParam().bytes);
  text.resize(GetParam().bytes, ' ');
  file.input = text;
  // Only the opening is done here, because a complete read frees the table and leaves a bucket
  // count of 1.
  ASSERT_TRUE(file.OpenRead("memory.ifc"));
  EXPECT_EQ(file.BucketCount(), GetParam().buckets);
}

// The expected size is the smallest power of two above bytes / 60, at most 32768. 119 / 60 gives
// 1, so 2 buckets; 120 / 60 gives 2, so 4; 983039 / 60 gives 16383, so 16384, and one byte more
// gives 16384 and so 32768. 6000000 / 60 would ask for 131072 and is held at 32768.
INSTANTIATE_TEST_SUITE_P(Sizes, NumberTableSize,
                         ::testing::Values(TableCase{"below120", 119, 2}, TableCase{"at120", 120, 4},
                                           TableCase{"at600000", 600000, 16384},
                                           TableCase{"below983040", 983039, 16384},
                                           TableCase{"at983040", 983040, 32768},
                                           TableCase{"at6000000", 6000000, 32768}),
                         CaseName<TableCase>);

// Records the number table's size at every record of a read.
class WatchedFile : public MemoryFile {
 public:
  // The read asks this once per DATA record, which makes it a place to sample the table while it
  // still exists. Answering false lets the read go on; the override also leaves abortAt without
  // effect in this class.
  bool IsAborted() override {
    if (BucketCount() > largestTable) largestTable = BucketCount();
    return false;
  }
  uint64_t largestTable = 0;
};

TEST(IfcFileRead, TheNumberTableGrowsWithTheModel) {
  std::string data;
  // Each record refers to #1, which exists, so the log stays empty and the table's growth is the
  // only thing under test.
  for (int i = 1; i <= 40000; ++i) data += "#" + std::to_string(i) + "=!A(#1);\n";
  WatchedFile file;
  CapturedLog log;
  ASSERT_TRUE(file.ReadText(FileOf(data)));
  EXPECT_TRUE(log.Codes().empty());
  EXPECT_EQ(file.Count(), 40000);
  // The starting size from about 480 kB of text is 8192 buckets; 40000
  // records at two a bucket need 32768.
  EXPECT_GE(file.largestTable, 32768u);
  EXPECT_EQ(file.BucketCount(), 1u) << "the table is freed after the read";
}

struct LevelCase {
  const char* name;
  // Pasted into the header as it stands, so a text brings its own quotes and $ can stand for an
  // unset value.
  const char* level;
  int32_t expected;
  std::vector<std::string> messages;
};

class ImplementationLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(ImplementationLevel, TheHeaderTextSetsTheLevel) {
  const LevelCase& c = GetParam();
  MemoryFile file;
  file.input = "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('d')," + std::string(c.level) +
               ");\nFILE_NAME('n','t',('a'),('o'),'p','s','z');\nFILE_SCHEMA(('IFC2X2_FINAL'));\nENDSEC;\nDATA;\n"
               "ENDSEC;\nEND-ISO-10303-21;\n";
  CapturedLog log;
  // The level comes from the header, so opening the file is enough to settle it, along with any
  // message about it.
  ASSERT_TRUE(file.OpenRead("memory.ifc"));
  EXPECT_EQ(file.ImplementationLevel(), c.expected);
  std::vector<std::string> texts;
  for (size_t i = 0; i < log.Log().LineCount(); ++i) texts.push_back(log.Text(i));
  // Comparing the whole list also proves silence: for the two known levels a single message would
  // fail the case.
  EXPECT_EQ(texts, c.messages);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ImplementationLevel,
    ::testing::Values(LevelCase{"class1", "'2;1'", kLevel21, {}}, LevelCase{"class2", "'2;2'", kLevel22, {}},
                      LevelCase{"other", "'CV2.0'", kLevelUnknown, {"Unknown implementation level <CV2.0>!"}},
                      LevelCase{"unset", "$", kLevelUnknown, {"Unknown implementation level <>!"}}),
    CaseName<LevelCase>);

// The comparison is case-sensitive, and a further name after the matching one does not spoil it. A
// header-only read is enough to set the answer.
TEST(IfcFileRead, OnlyTheExactSchemaNameIsIfc2x2) {
  const struct {
    const char* schema;
    bool expected;
  } cases[] = {{"('IFC2X2_FINAL')", true}, {"('ifc2x2_final')", false}, {"('IFC2X3')", false},
               {"('IFC2X2_FINAL','X')", true}};
  for (const auto& c : cases) {
    MemoryFile file;
    ASSERT_TRUE(file.ReadText("ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION(('d'),'2;1');\nFILE_NAME('n','t',('a'),"
                              "('o'),'p','s','z');\nFILE_SCHEMA(" +
                                  std::string(c.schema) + ");\nENDSEC;\nDATA;\nENDSEC;\nEND-ISO-10303-21;\n",
                              true));
    EXPECT_EQ(file.IsIfc2x2Schema(), c.expected) << c.schema;
  }
}

// The DATA section does hold a record here, so counts of zero show that the read stopped after the
// header and not that there was nothing to find.
TEST(IfcFileRead, AHeaderOnlyReadReadsNoRecord) {
  MemoryFile file;
  ASSERT_TRUE(file.ReadText(FileOf("#1=!A(1);"), true));
  EXPECT_EQ(file.Count(), 0);
  EXPECT_EQ(file.RecordCount(), 0);
}

TEST(IfcFileRead, AFileThatCannotBeOpenedAnswersFalseAndKeepsNothing) {
  MemoryFile file;
  // A good read comes first, so that the failing one has an instance to discard; otherwise a count
  // of 0 would prove nothing.
  ASSERT_TRUE(file.ReadText(FileOf("#1=!A(1);")));
  EXPECT_EQ(file.Count(), 1);
  CapturedLog log;
  // The in-memory stream itself opens without trouble; it is the text, lacking any STEP header,
  // that makes the read fail.
  EXPECT_FALSE(file.ReadText("not a step file"));
  EXPECT_EQ(file.Count(), 0);
  EXPECT_FALSE(log.Codes().empty());
}

// Number 5 is referenced three times, twice in one record and once in a nested list, yet gives one
// message. Number 9 is referenced before its record and is resolved once that record is read, so
// it gives none.
TEST(IfcFileRead, ANumberNeverDefinedIsReportedOnceAndWrittenAsUnset) {
  MemoryFile file;
  CapturedLog log;
  ASSERT_TRUE(file.ReadText(FileOf("#7=!A(#5,#5);\n#8=!B((#5,#9));\n#9=!C();")));
  ASSERT_EQ(log.Codes(), (std::vector<int32_t>{20013}));
  EXPECT_EQ(log.Text(0), "Instance #5 is referenced but does not exist in the file or is invalid!");
  // A file that was read keeps its records in file order, so the least recently used instance is
  // #7, the first record.
  IfcUDRecord* record = UserDefinedRecordOf(*file.LeastRecent());
  ASSERT_NE(record, nullptr);
  const IfcInstance* kept = ElementAt(record->parameters, 0).Reference();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->number, 5u) << "the attribute keeps the placeholder";
  ASSERT_TRUE(file.Write());
  // The placeholder still carries number 5 in memory, but the writer puts $ in its place, so the
  // output refers to no missing record.
  EXPECT_EQ(file.Data(), "#7=!A($,$);\n#8=!B(($,#9));\n#9=!C();\n");
}

// References follow the record that was latest when they were read: #6 stands before the second #5
// and keeps the first, #7 stands after it and gets the second. The new number is 13, one above 12,
// although #12 comes last in the file, so it cannot be chosen from the records read up to the
// duplicate.
TEST(IfcFileRead, ALaterRecordOfADuplicateNumberTakesANewNumberAboveAllUsed) {
  MemoryFile file;
  CapturedLog log;
  ASSERT_TRUE(file.ReadText(FileOf("#5=!A(1);\n#6=!B(#5);\n#5=!C(2);\n#7=!D(#5,#12);\n#12=!E();")));
  ASSERT_EQ(log.Codes(), (std::vector<int32_t>{20014}));
  EXPECT_EQ(log.Text(0),
            "Instance #5 exists more than once - all following references will point to the last instance found!");
  ASSERT_TRUE(file.Write());
  EXPECT_EQ(file.Data(), "#5=!A(1);\n#6=!B(#5);\n#13=!C(2);\n#7=!D(#13,#12);\n#12=!E();\n");
  MemoryFile again;
  CapturedLog quiet;
  // Reading the output back without a message shows that the renumbering left neither a duplicate
  // nor a dangling reference.
  ASSERT_TRUE(again.ReadText(file.output));
  EXPECT_TRUE(quiet.Codes().empty()) << "the written file is valid";
}

TEST(IfcFileRead, AKeywordWithoutDeclarationDropsTheRecord) {
  MemoryFile file;
  CapturedLog log;
  ASSERT_TRUE(file.ReadText(FileOf("#1=IFCWALLX();\n#2=!A(#1);")));
  // One cause, two messages: the unknown keyword drops #1, and the reference to it from #2 then
  // has nothing to point to.
  EXPECT_EQ(log.Codes(), (std::vector<int32_t>{20016, 20013}));
  EXPECT_EQ(log.Text(0), "Instance #1: There is no Express declaration for entities of type <IFCWALLX>!");
  EXPECT_EQ(NumbersInOrder(file), (std::vector<uint32_t>{2}));
}

TEST(IfcFileRead, ARecordWithoutItsEntityReaderIsDropped) {
  // The tables are global, so this object must be made before an entry is changed; its destructor
  // gives the entries back even when an assertion leaves the test early.
  KeptReaderTables tables;
  BlockReaders[kIfcApplication] = nullptr;
  MemoryFile file;
  CapturedLog log;
  ASSERT_TRUE(file.ReadText(FileOf("#1=IFCAPPLICATION($,'1','a','b');\n#2=!A(#1);")));
  // Dropping the record for want of a reader gives no message of its own; what shows in the log is
  // the reference from #2 that is left unresolved.
  EXPECT_EQ(log.Codes(), (std::vector<int32_t>{20013}));
  EXPECT_EQ(NumbersInOrder(file), (std::vector<uint32_t>{2}));
}

// A wall's chain: IfcRoot, IfcObject, IfcProduct and IfcElement have
// attributes of their own, IfcBuildingElement, IfcWall and
// IfcWallStandardCase none.
struct ChainReaderCase {
  const char* name;
  // Entities whose block reader is set to null before the read.
  std::vector<int32_t> takenOut;
  bool read;
};

class ChainReaders : public ::testing::TestWithParam<ChainReaderCase> {};

// A null reader does no harm where the entity adds no attributes, as there are no parameters to
// take. One missing reader among the four entities that have some is enough to drop the record.
TEST_P(ChainReaders, ARecordIsReadWhenEveryBlockOfItsChainWithAttributesHasAReader) {
  KeptReaderTables tables;
  for (int32_t e : GetParam().takenOut) BlockReaders[static_cast<size_t>(e)] = nullptr;
  MemoryFile file;
  CapturedLog log;
  // The missing owner history fails the validation, not the read. The
  // first record of an entity checks its layout; the second finds it.
  (void)file.ReadText(FileOf("#12=IFCWALLSTANDARDCASE('0123456789012345678901',$,'W',$,'O',$,$,'T');\n"
                             "#13=IFCWALLSTANDARDCASE('1123456789012345678901',$,'V',$,'P',$,$,'S');\n"
                             "#14=!A(#12,#13);"));
  // Both walls must be gone, so the refusal found with the first record also has to hold for the
  // second. Record #14 stays, though both its references lead nowhere.
  if (!GetParam().read) {
    EXPECT_EQ(NumbersInOrder(file), (std::vector<uint32_t>{14}));
    return;
  }
  ASSERT_EQ(NumbersInOrder(file), (std::vector<uint32_t>{12, 13, 14}));
  ASSERT_TRUE(file.Write());
  // The blocks take their parameters from one shared row, so a reader that took one too many or
  // too few would shift the later values and this text would not be found.
  EXPECT_NE(file.Data().find("'0123456789012345678901',$,'W',$,'O',$,$,'T')"), std::string::npos) << file.Data();
  EXPECT_NE(file.Data().find("'1123456789012345678901',$,'V',$,'P',$,$,'S')"), std::string::npos) << file.Data();
}

INSTANTIATE_TEST_SUITE_P(
    IfcFileRead, ChainReaders,
    ::testing::Values(ChainReaderCase{"Every", {}, true},
                      ChainReaderCase{"NoneForTheEntitiesWithoutAttributes",
                                      {kIfcBuildingElement, kIfcWall, kIfcWallStandardCase}, true},
                      ChainReaderCase{"NoneForTheRoot", {kIfcRoot}, false},
                      ChainReaderCase{"NoneForAMiddleEntity", {kIfcObject}, false},
                      ChainReaderCase{"NoneForTheLastWithAttributes", {kIfcElement}, false}),
    [](const ::testing::TestParamInfo<ChainReaderCase>& c) { return std::string(c.param.name); });

// An entry put in place of a block's reader, here one that counts its calls
// and reads as the entry it replaced.
struct CountedReader {
  // The table calls Read without an object, so what it needs is kept in static members. They
  // outlive a test and must be set again before each read.
  static inline IfcBlockReader replaced = nullptr;
  static inline int32_t calls = 0;
  static size_t Read(void* block, const StepParam*& cursor, const IfcLayout& layout, IfcFile& file) {
    ++calls;
    // The cursor is a reference, so the replaced reader's advance reaches the caller and the next
    // block starts at its own first parameter.
    return replaced(block, cursor, layout, file);
  }
};

struct PutInPlaceCase {
  const char* name;
  int32_t entity;
};

class ReaderPutInPlace : public ::testing::TestWithParam<PutInPlaceCase> {};

// The blocks before and after it are read by the readers' own entries: the
// entry put in place reads its block's parameters and no other, once.
TEST_P(ReaderPutInPlace, ReadsItsBlockBetweenTheReadersOwnEntries) {
  KeptReaderTables tables;
  const size_t entity = static_cast<size_t>(GetParam().entity);
  // The old entry has to be saved before the new one goes in; taken afterwards, it would be Read
  // itself, calling itself without end.
  CountedReader::replaced = BlockReaders[entity];
  CountedReader::calls = 0;
  BlockReaders[entity] = CountedReader::Read;
  MemoryFile file;
  CapturedLog log;
  (void)file.ReadText(FileOf("#12=IFCWALLSTANDARDCASE('0123456789012345678901',$,'W',$,'O',$,$,'T');\n"
                             "#13=IFCWALLSTANDARDCASE('1123456789012345678901',$,'V',$,'P',$,$,'S');\n"
                             "#14=!A(#12,#13);"));
  // Two walls with one such block each make two calls; the user-defined record #14 does not pass
  // through this entry.
  EXPECT_EQ(CountedReader::calls, 2);
  ASSERT_EQ(NumbersInOrder(file), (std::vector<uint32_t>{12, 13, 14}));
  ASSERT_TRUE(file.Write());
  EXPECT_NE(file.Data().find("'0123456789012345678901',$,'W',$,'O',$,$,'T')"), std::string::npos) << file.Data();
  EXPECT_NE(file.Data().find("'1123456789012345678901',$,'V',$,'P',$,$,'S')"), std::string::npos) << file.Data();
}

INSTANTIATE_TEST_SUITE_P(
    IfcFileRead, ReaderPutInPlace,
    ::testing::Values(PutInPlaceCase{"TheRoot", kIfcRoot}, PutInPlaceCase{"AMiddleEntity", kIfcObject},
                      PutInPlaceCase{"TheLastWithAttributes", kIfcElement}),
    [](const ::testing::TestParamInfo<PutInPlaceCase>& c) { return std::string(c.param.name); });

// 1.E20 is beyond the range of an integer attribute, so #1 is dropped. References to it from
// before and after its record are both written as $, with one message for the number, while #4,
// also referenced before its record, resolves as usual.
TEST(IfcFileRead, ARecordHoldingAValueItCannotKeepIsDroppedAndItsNumberStaysUnresolved) {
  MemoryFile file;
  CapturedLog log;
  (void)file.ReadText(FileOf("#2=!A(#1);\n#1=IFCCALENDARDATE(1.E20,2,2004);\n#3=!B(#1,#4);\n"
                             "#4=IFCCALENDARDATE(1,2,2004);"));
  ASSERT_EQ(log.Codes(), (std::vector<int32_t>{20006, 20013}));
  EXPECT_EQ(log.Text(0), "Instance #1, attribute 1: Expecting an integer value, but found <1e+20>!");
  EXPECT_EQ(NumbersInOrder(file), (std::vector<uint32_t>{2, 3, 4}));
  ASSERT_TRUE(file.Write());
  EXPECT_EQ(file.Data(), "#2=!A($);\n#3=!B($,#4);\n#4=IFCCALENDARDATE(1,2,2004);\n");
}

// Calls one to four go to the header, five and six let #1 and #2 through, and the seventh stops
// the read at #3. The missing #9 is not reported, as the cancel message is the only one in the
// log.
TEST(IfcFileRead, ACancelledReadAnswersFalseWithWhatWasRead) {
  MemoryFile file;
  file.input = FileOf("#1=!A(#9);\n#2=!B();\n#3=!C();\n#4=!D();");
  // The header asks four times (three records and its end), then once per
  // DATA record.
  file.abortAt = 7;
  CapturedLog log;
  EXPECT_FALSE(file.ReadFile("memory.ifc", false));
  EXPECT_EQ(log.Codes(), (std::vector<int32_t>{20045}));
  EXPECT_EQ(NumbersInOrder(file), (std::vector<uint32_t>{1, 2}));
}

// Records #2 to #5 are the four in a row. The sound record #6 after them is not reached, which
// shows that the read ended there.
TEST(IfcFileRead, FourUnreadableRecordsInARowEndTheReadWithAMessageAndFalse) {
  MemoryFile file;
  CapturedLog log;
  EXPECT_FALSE(file.ReadText(FileOf("#1=!A();\n#2=!B(;\n#3=!C(;\n#4=!D(;\n#5=!E(;\n#6=!F();")));
  const std::vector<int32_t> codes = log.Codes();
  ASSERT_FALSE(codes.empty());
  // Only the last code is fixed here, since the unreadable records may log messages of their own
  // before it.
  EXPECT_EQ(codes.back(), 20061);
  EXPECT_EQ(NumbersInOrder(file), (std::vector<uint32_t>{1}));
}

TEST(IfcFileWrite, AFailingCloseAnswersFalseAndSaysSo) {
  MemoryFile file;
  ASSERT_TRUE(file.ReadText(FileOf("#1=!A();")));
  // Set after the read, so that it is the close of the written file that fails. All text has been
  // put out by then, and the write must still answer false.
  file.failClose = true;
  CapturedLog log;
  EXPECT_FALSE(file.Write());
  ASSERT_EQ(log.Codes(), (std::vector<int32_t>{20062}));
  EXPECT_EQ(log.Text(0), "Error closing the file <out.ifc> - the file is not complete!");
}

TEST(IfcFileWrite, AStreamErrorSkipsTheRestAndAnswersFalse) {
  MemoryFile file;
  ASSERT_TRUE(file.ReadText(FileOf("#1=!A();\n#2=!B();")));
  // The first two lines take 14 + 8 = 22 bytes, so a limit of 40 is passed inside the header. From
  // then on the stream drops all text, which is why not even the first ENDSEC appears.
  file.failAfterBytes = 40;
  CapturedLog log;
  EXPECT_FALSE(file.Write());
  ASSERT_EQ(log.Codes(), (std::vector<int32_t>{20062}));
  EXPECT_EQ(log.Text(0), "Error writing the file <out.ifc> - the file is not complete!");
  EXPECT_EQ(file.output.find("ENDSEC"), std::string::npos);
}

TEST(IfcFileWrite, AFileThatCannotBeMadeAnswersFalseAndSaysSo) {
  MemoryFile file;
  file.failOpen = true;
  CapturedLog log;
  EXPECT_FALSE(file.Write());
  EXPECT_EQ(log.Codes(), (std::vector<int32_t>{20062}));
}

// With abortAt negative, IsAborted does not count, so counting begins with the write: the first
// call lets #1 through and the second stops before #2. The closing keywords still follow, leaving
// a file that is complete in form.
TEST(IfcFileWrite, ACancelledWriteClosesTheSectionsAndAnswersFalse) {
  MemoryFile file;
  ASSERT_TRUE(file.ReadText(FileOf("#1=!A();\n#2=!B();\n#3=!C();")));
  file.abortCalls = 0;
  file.abortAt = 2;
  CapturedLog log;
  EXPECT_FALSE(file.Write());
  EXPECT_EQ(log.Codes(), (std::vector<int32_t>{20045}));
  EXPECT_EQ(file.Data(), "#1=!A();\n");
  EXPECT_NE(file.output.find("ENDSEC;\nEND-ISO-10303-21;\n"), std::string::npos);
}

TEST(IfcFileWrite, DeletedAndInternalInstancesAreNotWrittenButCountInTheProgress) {
  MemoryFile file;
  ASSERT_TRUE(file.ReadText(FileOf("#1=!A();\n#2=!B();\n#3=!C();")));
  IfcInstance* first = file.LeastRecent();
  ASSERT_NE(first, nullptr);
  IfcInstance* second = IfcInstanceList::Newer(*first);
  ASSERT_NE(second, nullptr);
  // The flags are set directly, so both instances stay in the list; the writer passes over them
  // but still counts them: 3 instances + 3 fixed steps = 6.
  first->flags |= kInstanceDeleted;
  second->flags |= kInstanceInternal;
  ASSERT_TRUE(file.Write());
  EXPECT_EQ(file.Data(), "#3=!C();\n");
  ASSERT_EQ(file.progress.size(), 6u);
  EXPECT_EQ(file.progress.back().done, 6);
  EXPECT_EQ(file.progress.back().total, 6);
}

TEST(IfcFileWrite, ReadRecordsComeInFileOrderAndCreatedInstancesAfterThem) {
  MemoryFile file;
  ASSERT_TRUE(file.ReadText(FileOf("#20=!A();\n#10=!B();\n#30=!C();")));
  IfcInstance* made = file.CreateInstance(kUserDefinedEntity);
  ASSERT_NE(made, nullptr);
  // The lowest number read is 10, so the new instance gets 9. It still goes to the end of the
  // list, as the order follows reading and creation, not the numbers.
  EXPECT_EQ(made->number, 9u) << "below the lowest number";
  (void)made->Data();
  EXPECT_EQ(NumbersInOrder(file), (std::vector<uint32_t>{20, 10, 30, 9})) << "a read file keeps its order";
  ASSERT_TRUE(file.Write());
  EXPECT_EQ(file.Data(), "#20=!A();\n#10=!B();\n#30=!C();\n#9=!UNNAMED();\n");
}

// Without a read there is no file order to keep, so the list is ordered by use: touching #1 turns
// 1, 2, 3 into 2, 3, 1.
TEST(IfcFileWrite, AFileNeverReadMovesEveryAccessedInstanceToTheEnd) {
  MemoryFile file;
  IfcInstance* a = file.CreateInstance(kUserDefinedEntity);
  IfcInstance* b = file.CreateInstance(kUserDefinedEntity);
  IfcInstance* c = file.CreateInstance(kUserDefinedEntity);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(NumbersInOrder(file), (std::vector<uint32_t>{1, 2, 3}));
  (void)a->Data();
  EXPECT_EQ(NumbersInOrder(file), (std::vector<uint32_t>{2, 3, 1}));
  ASSERT_TRUE(file.Write());
  EXPECT_EQ(NumbersInOrder(file), (std::vector<uint32_t>{2, 3, 1})) << "writing does not reorder";
}

TEST(IfcFileRoundTrip, WritingWhatWasReadGivesTheSameBytesAgain) {
  // The records cover the forms a parameter can take: text, integer, real, enumeration, reference,
  // nested list, $, *, a typed value and a binary, plus records made of several parts, both
  // declared (#4) and user-defined (#6).
  const std::string data =
      "#1=IFCAPPLICATION(#2,'1.0','Full','Id');\n"
      "#2=IFCORGANIZATION($,'Org',$,$,$);\n"
      "#3=IFCWALLSTANDARDCASE('0123456789012345678901',$,'Wall',$,$,#8,$,'T');\n"
      "#4=(IFCACTOR(#2)IFCOBJECT($)IFCROOT('0123456789012345678901',$,$,$));\n"
      "#5=!MINE('a',1,2.5,.E.,#3,(1,(2,3)),$,*,!T(4),\"1F\");\n"
      "#6=(!A(1)!B('x'));\n"
      "#7=IFCCARTESIANPOINT((0.,1.5,-2.));\n"
      "#8=IFCLOCALPLACEMENT($,$);\n";
  for (int32_t level : {kLevel21, kLevel22}) {
    for (bool pretty : {false, true}) {
      // Validation finds what these records leave out; only their text counts.
      MemoryFile first;
      (void)first.ReadText(FileOf(data));
      // The answer of the read is ignored, so this count is what proves that no record was
      // dropped; a lost one could otherwise be missing from both outputs unnoticed.
      ASSERT_EQ(first.Count(), 8);
      ASSERT_TRUE(first.Write(level, pretty));
      MemoryFile second;
      (void)second.ReadText(first.output);
      ASSERT_TRUE(second.Write(level, pretty));
      // The second output is held against the first and not against the input, so the pretty form
      // can be checked as well.
      EXPECT_EQ(second.output, first.output) << "level " << level << (pretty ? " pretty" : "");
    }
  }
}

// Each reference points to a record further down (#3 to #1, #1 to #2, #2 to #4), so all are
// resolved late, and the numbers are out of order to show that the writer does not sort.
TEST(IfcFileRoundTrip, RecordsComeBackWithTheirValuesInFileOrder) {
  MemoryFile file;
  const std::string data =
      "#3=IFCWALLSTANDARDCASE('0123456789012345678901',$,'Wall',$,$,#1,$,'T');\n"
      "#1=IFCLOCALPLACEMENT($,#2);\n"
      "#2=IFCAXIS2PLACEMENT3D(#4,$,$);\n"
      "#4=IFCCARTESIANPOINT((1.,2.,3.));\n";
  (void)file.ReadText(FileOf(data));
  ASSERT_TRUE(file.Write());
  // Here the output must equal the input itself, so the records above have to be spelt just as the
  // writer spells them, for example 1. for a real.
  EXPECT_EQ(file.Data(), data);
}

}  // namespace
}  // namespace ifc::test
