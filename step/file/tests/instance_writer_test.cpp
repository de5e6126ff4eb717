// The instance writer: internal and external mapping by level and layout,
// pretty spacing, entities without attributes, user-defined instances, and
// blocks without a writer.
#include "step/file/tests/file_test_support.h"

namespace ifc::test {
namespace {

// Reads short STEP texts, or builds an instance by hand, writes it out and compares the result as
// text. Single-instance tests drive a StringWriter through Begin, WriteInstance and Take; the
// others let MemoryFile write everything and look at its Data. Two tests null entries of the
// shared BlockWriters table to see when the writer misses them. The wall record refers to #1,
// which its text does not define, so that value is expected back as $.
const char* const kWall = "#12=IFCWALLSTANDARDCASE('0123456789012345678901',#1,'W',$,$,$,$,'T');";

struct WriteCase {
  const char* name;
  int32_t level;
  bool pretty;
  const char* expected;
};

class WallWriting : public ::testing::TestWithParam<WriteCase> {};

TEST_P(WallWriting, TheFormFollowsTheLevel) {
  MemoryFile file;
  (void)file.ReadText(FileOf(kWall));
  const std::vector<IfcInstance*> all = InstancesInOrder(file);
  ASSERT_EQ(all.size(), 1u);
  StringWriter writer;
  writer.Begin(GetParam().level, IfcHeaderName(), IfcHeaderDescription(), GetParam().pretty);
  EXPECT_TRUE(WriteInstance(*all[0], writer));
  EXPECT_EQ(writer.Take(), GetParam().expected);
}

// The eight values belong to four entities: four to IFCROOT, one to IFCOBJECT, two to IFCPRODUCT
// and one to IFCELEMENT. The internal form lists them supertypes first; the external form has one
// record per entity in name order, with empty parentheses where an entity adds nothing. An unknown
// level takes the external form.
INSTANTIATE_TEST_SUITE_P(
    Forms, WallWriting,
    ::testing::Values(
        WriteCase{"internal", kLevel21, false,
                  "#12=IFCWALLSTANDARDCASE('0123456789012345678901',$,'W',$,$,$,$,'T');\n"},
        WriteCase{"external", kLevel22, false,
                  "#12=(IFCBUILDINGELEMENT() IFCELEMENT('T') IFCOBJECT($) IFCPRODUCT($,$) "
                  "IFCROOT('0123456789012345678901',$,'W',$) IFCWALL() IFCWALLSTANDARDCASE());\n"},
        WriteCase{"unknownLevel", kLevelUnknown, false,
                  "#12=(IFCBUILDINGELEMENT() IFCELEMENT('T') IFCOBJECT($) IFCPRODUCT($,$) "
                  "IFCROOT('0123456789012345678901',$,'W',$) IFCWALL() IFCWALLSTANDARDCASE());\n"},
        WriteCase{"internalPretty", kLevel21, true,
                  "#12 = IFCWALLSTANDARDCASE ('0123456789012345678901', $, 'W', $, $, $, $, 'T');\n"},
        WriteCase{"externalPretty", kLevel22, true,
                  "#12 = (IFCBUILDINGELEMENT () IFCELEMENT ('T') IFCOBJECT ($) IFCPRODUCT ($, $) "
                  "IFCROOT ('0123456789012345678901', $, 'W', $) IFCWALL () IFCWALLSTANDARDCASE ());\n"}),
    CaseName<WriteCase>);

TEST(InstanceWriter, AnInstanceOfOneBlockIsSimpleAtEveryLevel) {
  for (int32_t level : {kLevel21, kLevel22, kLevelUnknown}) {
    MemoryFile file;
    ASSERT_TRUE(file.ReadText(FileOf("#1=IFCAPPLICATION(#2,'1','F','I');\n#2=IFCORGANIZATION($,'O',$,$,$);")));
    ASSERT_TRUE(file.Write(level));
    EXPECT_EQ(file.Data(), "#1=IFCAPPLICATION(#2,'1','F','I');\n#2=IFCORGANIZATION($,'O',$,$,$);\n") << level;
  }
}

TEST(InstanceWriter, ALayoutOfTwoLeavesIsWrittenAsExternalMappingInClass1) {
  MemoryFile file;
  IfcLayout* layout = NewLayout();
  layout->AddBlock(kIfcApplication, EntityDescriptors[kIfcApplication].blockSize);
  layout->AddBlock(kIfcActorRole, EntityDescriptors[kIfcActorRole].blockSize);
  // Set by hand because no layout check runs here: -2 says that there is no single leaf, so even
  // level 21 has no one entity name to write the instance under. The blocks are added application
  // first, yet come out in name order.
  layout->leaf = -2;
  RegisterLayout(layout);
  IfcInstance* instance = file.NewRecord();
  instance->Init(layout, 3, &file, 0);
  ConstructAllBlocks(*instance);
  StringWriter writer;
  writer.Begin(kLevel21, IfcHeaderName(), IfcHeaderDescription(), false);
  EXPECT_TRUE(WriteInstance(*instance, writer));
  EXPECT_EQ(writer.Take(), "#3=(IFCACTORROLE($,$,$) IFCAPPLICATION($,$,$,$));\n");
  instance->Delete();
}

TEST(InstanceWriter, UserDefinedInstancesUseTheirOwnRecords) {
  MemoryFile file;
  ASSERT_TRUE(file.ReadText(FileOf("#1=!A('x');\n#2=(!B()!C(#1));")));
  ASSERT_TRUE(file.Write(kLevel22, true));
  // Pretty spacing puts a blank after the exclamation mark but none between the two records of #2,
  // unlike the records of schema entities.
  EXPECT_EQ(file.Data(), "#1 = ! A ('x');\n#2 = (! B ()! C (#1));\n");
}

TEST(InstanceWriter, ABlockWithoutItsWriterFailsTheWriteAndSaysSo) {
  KeptReaderTables tables;
  BlockWriters[kIfcApplication] = nullptr;
  MemoryFile file;
  IfcInstance* instance = file.CreateInstance(kIfcApplication);
  ASSERT_NE(instance, nullptr);
  // Opened after the instance is created, so that only messages of the write are counted.
  CapturedLog log;
  EXPECT_FALSE(file.Write());
  ASSERT_EQ(log.Codes(), (std::vector<int32_t>{20063}));
  EXPECT_EQ(log.Text(0),
            "Instance #1: The attributes of entity <IFCAPPLICATION> cannot be written - the file is not complete!");
}

TEST(InstanceWriter, EntitiesWithoutAttributesNeedNoWriter) {
  KeptReaderTables tables;
  // These are the entities written with empty parentheses, so a null writer loses nothing and must
  // not fail the write.
  for (int32_t e : {kIfcBuildingElement, kIfcWall, kIfcWallStandardCase}) BlockWriters[static_cast<size_t>(e)] = nullptr;
  MemoryFile file;
  (void)file.ReadText(FileOf(kWall));
  CapturedLog log;
  ASSERT_TRUE(file.Write(kLevel22));
  EXPECT_TRUE(log.Codes().empty());
  EXPECT_NE(file.Data().find("IFCBUILDINGELEMENT() IFCELEMENT('T')"), std::string::npos);
}

}  // namespace
}  // namespace ifc::test
