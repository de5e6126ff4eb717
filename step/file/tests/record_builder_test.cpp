// Building instances from parsed records: simple records through their
// entity readers, complex records from their partial entities, and
// user-defined records.
#include "step/file/tests/file_test_support.h"

namespace ifc::test {
namespace {

// The apostrophes belong to the constant, so it can be spliced into a record as a complete string.
// Between them stand 22 characters, the fixed width of a GlobalId.
constexpr const char* kGuid = "'0123456789012345678901'";

// A read of the records with the test block readers, keeping the messages.
struct Read {
  // The result of the read is dropped on purpose: many tests feed records that are refused or
  // reported, and they judge the read by its messages and instances instead.
  explicit Read(const std::string& data, std::string_view level = "2;1") {
    (void)file.ReadText(FileOf(data, level));
  }
  // The messages of the read that are not validation findings.
  std::vector<int32_t> Codes() const {
    std::vector<int32_t> codes;
    for (int32_t c : log.Codes()) {
      // Leaves out 20046, 20047 and 10032 to 10035, so the sparse records used here can be
      // compared with an exact list of codes, in the order they were reported.
      if (c != 20046 && c != 20047 && (c < 10032 || c > 10035)) codes.push_back(c);
    }
    return codes;
  }
  // Searches the unfiltered log and answers the first message with the code, or an empty string.
  // When a code occurs twice, the tests fetch the second message with log.Text(1), an index that
  // counts the filtered messages too.
  std::string TextOf(int32_t code) const {
    const std::vector<int32_t> codes = log.Codes();
    for (size_t i = 0; i < codes.size(); ++i) {
      if (codes[i] == code) return log.Text(i);
    }
    return {};
  }
  // The instances in list order, least recently used first.
  std::vector<IfcInstance*> All() const { return InstancesInOrder(file); }

  // Declared before the file, so the log is constructed first and destroyed last and is there for
  // the file's whole life.
  CapturedLog log;
  MemoryFile file;
};

TEST(ComplexRecord, OneLeafInClass1IsWarnedAndTakesTheLayoutInRecordOrder) {
  // Starts without known layouts, so the entry of EntityLayouts compared at the end is the one
  // this read made.
  ForgetAllLayouts();
  Read r("#1=(IFCACTOR($)IFCOBJECT($)IFCROOT(" + std::string(kGuid) + ",$,$,$));");
  EXPECT_EQ(r.Codes(), (std::vector<int32_t>{10004}));
  EXPECT_EQ(r.TextOf(10004),
            "Instance #1: An instance with just one leaf has to be exchanged using internal mapping in a file of "
            "conformance class 1!");
  const auto all = r.All();
  ASSERT_EQ(all.size(), 1u);
  const IfcLayout& layout = *all[0]->Layout();
  EXPECT_EQ(layout.leaf, kIfcActor);
  // The offsets follow the record, not the supertype chain: IFCACTOR is written first and lies
  // lowest, IFCROOT is written last and lies highest.
  EXPECT_LT(layout.offsets[kIfcActor], layout.offsets[kIfcObject]);
  EXPECT_LT(layout.offsets[kIfcObject], layout.offsets[kIfcRoot]);
  EXPECT_EQ(EntityLayouts[kIfcActor], &layout);
}

// The same record as in the class 1 test. Only the level "2;2" differs, and with it the 10004
// message goes away.
TEST(ComplexRecord, OneLeafInClass2IsNotWarned) {
  Read r("#1=(IFCACTOR($)IFCOBJECT($)IFCROOT(" + std::string(kGuid) + ",$,$,$));", "2;2");
  EXPECT_TRUE(r.Codes().empty());
  EXPECT_EQ(r.file.Count(), 1);
}

TEST(ComplexRecord, PartialsInSupertypeOrderShareTheLayoutOfSimpleRecords) {
  ForgetAllLayouts();
  // The six parameters are the chain written flat: four of IFCROOT, one of IFCOBJECT and one of
  // IFCACTOR, the same split the complex records spell out.
  const std::string simple = "#2=IFCACTOR(" + std::string(kGuid) + ",$,$,$,$,$);";
  const std::string rootFirst = "#1=(IFCROOT(" + std::string(kGuid) + ",$,$,$)IFCOBJECT($)IFCACTOR($));";
  const std::string actorFirst = "#1=(IFCACTOR($)IFCOBJECT($)IFCROOT(" + std::string(kGuid) + ",$,$,$));";
  {
    // The complex record comes first here and the simple one first in the next block: whichever
    // makes the layout, the other must find it.
    Read r(rootFirst + "\n" + simple);
    const auto all = r.All();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->Layout(), all[1]->Layout());
  }
  {
    Read r(simple + "\n" + rootFirst);
    const auto all = r.All();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->Layout(), all[1]->Layout());
  }
  {
    // With the leaf written first the blocks lie in another order, so this record must not be
    // given the simple record's layout. The differing keys keep the two apart.
    Read r(simple + "\n" + actorFirst);
    const auto all = r.All();
    ASSERT_EQ(all.size(), 2u);
    const IfcLayout* a = all[0]->Layout();
    const IfcLayout* b = all[1]->Layout();
    EXPECT_NE(a, b);
    EXPECT_NE(a->key, b->key);
  }
}

TEST(ComplexRecord, ASinglePartialIsWarnedAndBuilt) {
  // The file is of class 1, yet the message is 10005 and not 10004: a lone partial is reported by
  // its own rule, which holds in either class.
  Read r("#1=(IFCACTORROLE(.ARCHITECT.,$,$));");
  EXPECT_EQ(r.Codes(), (std::vector<int32_t>{10005}));
  EXPECT_EQ(r.TextOf(10005),
            "Instance #1: An instance with just a single entity has to be exchanged using internal mapping "
            "independent of the conformance class!");
  EXPECT_EQ(r.file.Count(), 1);
}

TEST(ComplexRecord, ARepeatedPartialIsReportedAndNeverRead) {
  // The second occurrence has four strings where the entity takes an enumeration and three
  // attributes in all, so reading it would add further codes. Once it is dropped one partial is
  // left, which brings the 10005 after the 20015.
  Read r("#1=(IFCACTORROLE(.ARCHITECT.,$,$)IFCACTORROLE('bad','bad','bad','bad'));");
  EXPECT_EQ(r.Codes(), (std::vector<int32_t>{20015, 10005}));
  EXPECT_EQ(r.TextOf(20015),
            "Instance #1: Entity <IFCACTORROLE> is part of the instance more than once; all but the first occurrence "
            "will be ignored!");
}

TEST(ComplexRecord, UserDefinedPartialsAmongSchemaOnesAreIgnored) {
  // Dropping !MYPART leaves a single schema partial, hence the second code. The instance is then
  // written back in the simple form, without a trace of the ignored part.
  Read r("#1=(IFCACTORROLE(.ARCHITECT.,$,$)!MYPART(1));");
  EXPECT_EQ(r.Codes(), (std::vector<int32_t>{10028, 10005}));
  EXPECT_EQ(r.TextOf(10028),
            "Instance #1: Mixing schema defined and user defined entities in one instance is not allowed; user "
            "defined partial entities are ignored!");
  const auto all = r.All();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_FALSE(all[0]->HasEntity(kUserDefinedEntity));
  ASSERT_TRUE(r.file.Write());
  EXPECT_EQ(r.file.Data(), "#1=IFCACTORROLE(.ARCHITECT.,$,$);\n");
}

TEST(ComplexRecord, OnlyUserDefinedPartialsGiveARecordList) {
  Read r("#1=(!A(1)!B('x',#1));");
  EXPECT_TRUE(r.Codes().empty());
  const auto all = r.All();
  ASSERT_EQ(all.size(), 1u);
  IfcUDRecordList* records = UserDefinedRecordListOf(*all[0]);
  ASSERT_NE(records, nullptr);
  ASSERT_EQ(records->Count(), 2u);
  EXPECT_STREQ(ElementAt(*records, 0).Name(), "A");
  EXPECT_STREQ(ElementAt(*records, 1).Name(), "B");
  // The reference is to the instance that holds it, so it can only be resolved to the very
  // instance being built from this record.
  EXPECT_EQ(ElementAt(ElementAt(*records, 1).parameters, 1).Reference(), all[0]);
  ASSERT_TRUE(r.file.Write());
  EXPECT_EQ(r.file.Data(), "#1=(!A(1)!B('x',#1));\n");
}

TEST(ComplexRecord, AnAbstractEntityWithoutSubtypeIsRefusedAndItsNumberStaysUnresolved) {
  Read r("#1=(IFCOBJECT($)IFCROOT(" + std::string(kGuid) + ",$,$,$));\n#2=!A(#1);");
  // The first code refuses #1, the second reports the reference to it from #2. The instance #2
  // itself is kept.
  EXPECT_EQ(r.Codes(), (std::vector<int32_t>{20019, 20013}));
  EXPECT_EQ(r.TextOf(20019),
            "Reading instance #1: Entity <IFCOBJECT> is an abstract supertype that may not be instantiated without "
            "any of its subtypes!");
  EXPECT_EQ(NumbersInOrder(r.file), (std::vector<uint32_t>{2}));
}

TEST(ComplexRecord, ARefusedCombinationIsRefusedAgainWithTheSameMessages) {
  Read r("#1=(IFCOBJECT($)IFCROOT(" + std::string(kGuid) + ",$,$,$));\n#2=(IFCOBJECT($)IFCROOT(" +
         std::string(kGuid) + ",$,$,$));");
  // Both records have the same combination of partials. The second must be reported like the
  // first, and under its own number, as the text below shows.
  EXPECT_EQ(r.Codes(), (std::vector<int32_t>{20019, 20019}));
  EXPECT_EQ(r.log.Text(1),
            "Reading instance #2: Entity <IFCOBJECT> is an abstract supertype that may not be instantiated without "
            "any of its subtypes!");
}

TEST(ComplexRecord, ASurplusParameterOfAPartialIsReportedWithItsNumberInThePartial) {
  // The entity has three attributes, so 'extra' is number 4, counted from the start of the
  // partial.
  Read r("#1=(IFCACTORROLE(.ARCHITECT.,$,$,'extra'));");
  EXPECT_EQ(r.Codes(), (std::vector<int32_t>{10005, 10007}));
  EXPECT_EQ(r.TextOf(10007),
            "Instance #1, partial entity IFCACTORROLE, attribute 4: Expecting the end of the partial instance, but "
            "found <'extra'>!");
}

TEST(ComplexRecord, NoKnownPartialLeavesNoInstance) {
  Read r("#1=(IFCX(1)IFCY(2));\n#2=!A(#1);");
  // One 20016 for each unknown partial, then 20013 for the reference from #2 to an instance that
  // does not exist.
  EXPECT_EQ(r.Codes(), (std::vector<int32_t>{20016, 20016, 20013}));
  EXPECT_EQ(NumbersInOrder(r.file), (std::vector<uint32_t>{2}));
  ASSERT_TRUE(r.file.Write());
  EXPECT_EQ(r.file.Data(), "#2=!A($);\n") << "never written as #1=();";
}

TEST(SimpleRecord, AnAbstractEntityIsRefusedForEveryRecord) {
  Read r("#1=IFCROOT(" + std::string(kGuid) + ",$,$,$);\n#2=IFCROOT(" + std::string(kGuid) + ",$,$,$);");
  // The refusal is repeated for the second record of the same entity, and neither record leaves an
  // instance in the file.
  EXPECT_EQ(r.Codes(), (std::vector<int32_t>{20019, 20019}));
  EXPECT_EQ(r.log.Text(1),
            "Reading instance #2: Entity <IFCROOT> is an abstract supertype that may not be instantiated without any "
            "of its subtypes!");
  EXPECT_EQ(r.file.Count(), 0);
}

TEST(SimpleRecord, SurplusParametersAreReportedAndTheInstanceKept) {
  Read r("#1=IFCACTORROLE(.ARCHITECT.,$,$,1,2);\n#2=IFCACTORROLE(.ENGINEER.,$,$,3);");
  // One message per record, not per parameter: #1 has two surplus values, 1 and 2, and only the
  // first is named, as attribute 4 behind the three of the entity.
  EXPECT_EQ(r.Codes(), (std::vector<int32_t>{10008, 10008}));
  EXPECT_EQ(r.TextOf(10008), "Instance #1, attribute 4: Expecting the end of the instance, but found <1>!");
  EXPECT_EQ(r.log.Text(1), "Instance #2, attribute 4: Expecting the end of the instance, but found <3>!");
  EXPECT_EQ(r.file.Count(), 2);
}

TEST(SimpleRecord, AMissingAttributeIsReported) {
  Read r("#1=IFCACTORROLE(.ARCHITECT.);");
  // Attributes 2 and 3 are both missing, but only the first gap is reported.
  EXPECT_EQ(r.Codes(), (std::vector<int32_t>{20028}));
  EXPECT_EQ(r.TextOf(20028), "Instance #1, attribute 2: Missing attribute!");
}

TEST(SimpleRecord, SupertypesInAClass2FileAreWarnedForEveryRecord) {
  Read r("#1=IFCCARTESIANPOINT((0.,0.));\n#2=IFCCARTESIANPOINT((1.,0.));\n#3=IFCACTORROLE(.ARCHITECT.,$,$);",
         "2;2");
  // Three records give two codes: a cartesian point has supertypes and so consists of several
  // entities, while IFCACTORROLE has none and may stay in the simple form.
  EXPECT_EQ(r.Codes(), (std::vector<int32_t>{10003, 10003}));
  EXPECT_EQ(r.TextOf(10003),
            "Instance #1: An instance consisting of more than one entity has to be exchanged using external mapping "
            "in a file of conformance class 2!");
  EXPECT_EQ(r.file.Count(), 3);
}

TEST(SimpleRecord, TheMemorySizeIsTheDataBlockAndWhatTheBlocksOwn) {
  Read r("#1=IFCACTORROLE(.ARCHITECT.,'abc',$);");
  const auto all = r.All();
  ASSERT_EQ(all.size(), 1u);
  // The 5 bytes belong to the text 'abc'. The enumeration lies in the data block itself, and the
  // unset attribute owns nothing.
  EXPECT_EQ(MemorySizeOf(*all[0]), static_cast<uint64_t>(all[0]->Layout()->dataSize) + 5);
}

TEST(UserDefinedRecord, ARecordIsKeptWithItsNameAndParameters) {
  Read r("#1=!MYTHING('a',1);");
  EXPECT_TRUE(r.Codes().empty());
  const auto all = r.All();
  ASSERT_EQ(all.size(), 1u);
  // User-defined instances share one layout whatever their name; the name and the parameters are
  // held in the record, outside the data block.
  EXPECT_EQ(all[0]->Layout(), UserDefinedLayout());
  const IfcUDRecord* record = UserDefinedRecordOf(*all[0]);
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->Name(), "MYTHING");
  ASSERT_EQ(record->parameters.Count(), 2u);
  EXPECT_EQ(ElementAt(record->parameters, 0).Kind(), IfcUDKind::String);
  EXPECT_EQ(ElementAt(record->parameters, 1).Integer(), 1);
  // Three parts add up: the data block, the record object the block points to, and what that
  // record owns in turn.
  EXPECT_EQ(MemorySizeOf(*all[0]),
            static_cast<uint64_t>(all[0]->Layout()->dataSize) + sizeof(IfcUDRecord) + record->MemorySize());
}

}  // namespace
}  // namespace ifc::test
