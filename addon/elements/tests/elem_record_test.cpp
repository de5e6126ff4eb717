// The element record layout, its arrays in host handles and its accessors.
#include <cstring>

#include "addon/elements/tests/element_fixture.h"

namespace {

// Pins the byte layout of the element record, then holds the accessors to that layout. Most tests
// go through the two cleared records the fixture allocates: they write with a setter and look at
// the raw bytes through host(), conv() or a RecordView, so a setter and a getter sharing the same
// wrong offset would still fail. The type has to be set before type-dependent fields are used, and
// a memo has to be built before its lists are reached.
TEST(ElemRecordLayout, BlocksSitAtTheirPositions) {
  EXPECT_EQ(sizeof(PLElemRecord), 2480u);
  EXPECT_EQ(offsetof(PLElemRecord, element), 752u);
  EXPECT_EQ(offsetof(PLElemRecord, memo), 1352u);
  EXPECT_EQ(offsetof(PLElemRecord, libPart), 1480u);
  EXPECT_EQ(offsetof(PLElemRecord, section), 1856u);
  EXPECT_EQ(offsetof(PLElemRecord, extra), 1872u);
  EXPECT_EQ(offsetof(PLElemRecord, location), 2472u);
  EXPECT_EQ(sizeof(ParamEntry), 568u);
  EXPECT_EQ(offsetof(ParamEntry, value), 312u);
  EXPECT_EQ(sizeof(PlLibPartRecord), 376u);
  EXPECT_EQ(offsetof(PlLibPartRecord, ownGuid), 120u);
}

using ElemRecordTest = ElementTest;

TEST_F(ElemRecordTest, ArraysStartZeroedAndResizingKeepsAndZeroes) {
  ElemRecArray a = ElemRec_NewArray(3);
  ASSERT_NE(a, 0u);
  // The handle holds the records alone, with no header in front: 3 * 2480 = 7440 bytes.
  EXPECT_EQ(hostapi::HandleSize(a), 3 * 2480);
  const auto* bytes = static_cast<const uint8_t*>(hostapi::HandleAddress(a));
  for (int k = 0; k < 3 * 2480; ++k) ASSERT_EQ(bytes[k], 0) << k;
  ElemRec_SetType(a, 1, ElemType_Door);
  ElemRec_SetIndex(a, 2, 9);
  // The returned handle replaces the old one, because growing may put the records elsewhere.
  a = ElemRec_ResizeArray(a, 5);
  ASSERT_NE(a, 0u);
  EXPECT_EQ(ElemRec_GetType(a, 1), ElemType_Door) << "records kept across the move";
  EXPECT_EQ(ElemRec_GetIndex(a, 2), 9);
  // The address is fetched again, since the pointer taken before the resize may point at released
  // memory.
  bytes = static_cast<const uint8_t*>(hostapi::HandleAddress(a));
  // Only records 3 and 4 are new here; 1 and 2 were written above and would not be all zero.
  for (int k = 3 * 2480; k < 5 * 2480; ++k) ASSERT_EQ(bytes[k], 0) << k;
  a = ElemRec_ResizeArray(a, 2);
  ASSERT_NE(a, 0u);
  EXPECT_EQ(ElemRec_GetType(a, 1), ElemType_Door);
  ElemRec_FreeArray(&a);
  EXPECT_EQ(a, 0u);
  // The first call set the handle to 0, and freeing a 0 handle must be harmless.
  ElemRec_FreeArray(&a);
  h.memory().FailAllocation(1);
  EXPECT_EQ(ElemRec_NewArray(1), 0u);
}

TEST_F(ElemRecordTest, FieldsAreReadAndWrittenAtTheirOffsets) {
  ElemRec_SetType(records, 0, ElemType_Wall);
  ElemRec_SetIndex(records, 0, 4);
  ElemRec_SetUniqueId(records, 0, 77);
  ElemRec_SetLayer(records, 0, 3);
  ElemRec_MarkSystem(records, 0);
  ElemRec_SetConvKind(records, 0, 1234);
  // The answer counts the terminator: three letters give 4, and 27 kept letters give 28.
  EXPECT_EQ(ElemRec_SetConvText(records, 0, "abc"), 4);
  EXPECT_EQ(ElemRec_SetConvText(records, 0, std::string(40, 'g').c_str()), 28) << "27 characters kept";
  const RecordView e(host());
  EXPECT_EQ(e.i32(0), 1);
  EXPECT_EQ(e.i32(8), 4);
  EXPECT_EQ(e.i32(12), 77);
  EXPECT_EQ(e.i16(30), 3);
  EXPECT_EQ(e.text(4, 4), "TSYS") << "'SYST' read big-endian";
  EXPECT_EQ(RecordView(conv()).i32(0), 1234);
  EXPECT_EQ(RecordView(conv()).text(4, 28), std::string(27, 'g'));
  EXPECT_FALSE(ElemRec_HasMemoData(records, 0));
  host()[32] = 1;
  EXPECT_TRUE(ElemRec_HasMemoData(records, 0));
  ElemRec_SetType(records, 0, ElemType_Door);
  // The number in the name counts from the start of the record: 976 - 752 = byte 224 of the
  // element block, and 984 - 752 = 232.
  ElemRec_SetField976(records, 0, 5);
  PutField<int32_t>(host(), 232, 6);
  EXPECT_EQ(RecordView(host()).i32(224), 5);
  EXPECT_EQ(ElemRec_GetField984(records, 0), 6);
}

TEST_F(ElemRecordTest, MaterialIndexLivesAtEachTypesPlace) {
  // An offset of -1 marks a type without a material index, for which both setter and getter must
  // refuse.
  const struct {
    int32_t type;
    int offset;
  } places[] = {{ElemType_Wall, 74}, {ElemType_Column, 66}, {ElemType_Beam, 78},
                {ElemType_Object, 70}, {ElemType_Mesh, 70}, {ElemType_Slab, 68},
                {ElemType_Roof, 68}, {ElemType_Door, -1}, {ElemType_Lamp, -1}};
  for (const auto& p : places) {
    // Several types share an offset, so without clearing, the -3 of the previous round could pass
    // for this one's.
    ElemRec_Clear(records, 0);
    ElemRec_SetType(records, 0, p.type);
    int16_t index = 0;
    EXPECT_EQ(ElemRec_SetMaterialIndex(records, 0, -3), p.offset >= 0) << p.type;
    EXPECT_EQ(ElemRec_GetMaterialIndex(records, 0, &index), p.offset >= 0) << p.type;
    if (p.offset < 0) continue;
    EXPECT_EQ(index, -3);
    EXPECT_EQ(RecordView(host()).i16(size_t(p.offset)), -3) << p.type;
    EXPECT_FALSE(ElemRec_GetMaterialIndex(records, 0, nullptr));
  }
}

TEST_F(ElemRecordTest, TypeMappingsAndPolygonCounts) {
  int32_t libType = -1, elemType = -1;
  EXPECT_TRUE(LibPartTypeOfElemType(ElemType_Zone, &libType));
  EXPECT_EQ(libType, 6);
  EXPECT_FALSE(ElemTypeOfLibPartType(6, &elemType)) << "the reverse knows windows to lamps only";
  // A failed lookup still writes its output: the -1 from above has become 0.
  EXPECT_EQ(elemType, 0);
  EXPECT_TRUE(ElemTypeOfLibPartType(3, &elemType));
  EXPECT_EQ(elemType, ElemType_Door);
  EXPECT_FALSE(LibPartTypeOfElemType(ElemType_Wall, &libType));
  EXPECT_FALSE(LibPartTypeOfElemType(ElemType_Door, nullptr));

  ElemRec_SetType(records, 0, ElemType_Roof);
  PutField<int32_t>(host(), 168, 9);
  PutField<int32_t>(host(), 172, 2);
  PutField<int32_t>(host(), 176, 1);
  int32_t p = 0, c = 0, a = 0;
  EXPECT_FALSE(ElemRec_GetSlabPolyCounts(records, 0, &p, &c, &a));
  EXPECT_EQ(p, 0) << "outputs untouched";
  EXPECT_TRUE(ElemRec_GetRoofPolyCounts(records, 0, &p, &c, &a));
  // Folds three counts into one comparison: 9 * 100 + 2 * 10 + 1 = 921, which a swapped pair would
  // change.
  EXPECT_EQ(p * 100 + c * 10 + a, 921);
  EXPECT_FALSE(ElemRec_GetZonePolyCounts(0, 0, &p, &c, &a)) << "a null array";
}

TEST_F(ElemRecordTest, MemoListsAreReachedThroughTheirSlots) {
  PlHandle list = hostapi::HandleNew(3 * 32);
  // From here the memo holds the list. The test never disposes it; TearDown frees the memos and
  // then expects no live host block.
  PutField<PlHandle>(ElemRec_At(records, 0)->memo, 32, list);
  EXPECT_NE(ElemRec_MemoList9Entry(records, 0, 2), nullptr);
  // The count follows from the handle's size: 96 bytes / 32 = 3 entries, so 2 is the last valid n.
  EXPECT_EQ(ElemRec_MemoList9Entry(records, 0, 3), nullptr) << "n equal to the count";
  EXPECT_EQ(ElemRec_MemoList9Entry(records, 0, -1), nullptr);
  ElemRec_NewPolygonMemo(records, 0, 4, 2, 1);
  SetMemoCoord(*ElemRec_MemoCoords(records, 0), 2, 1.5, -2.5);
  SetMemoArc(*ElemRec_MemoArcs(records, 0), 0, 1, 2, 0.75);
  ElemRec_SetPolyEnd(records, 0, 1, 3);
  const RecordView coords(hostapi::HandleAddress(*ElemRec_MemoCoords(records, 0)));
  // A coordinate is two doubles, so entry 2 starts at 2 * 16 = 32 and its y lies at 40.
  EXPECT_EQ(coords.f64(32), 1.5);
  EXPECT_EQ(coords.f64(40), -2.5);
  EXPECT_EQ(RecordView(hostapi::HandleAddress(*ElemRec_MemoArcs(records, 0))).f64(8), 0.75);
  EXPECT_EQ(RecordView(hostapi::HandleAddress(ElemRec_MemoEnds(records, 0))).i32(4), 3);
  EXPECT_EQ(ElemRec_WallDetailCount(records, 0), 0);
  ASSERT_TRUE(ElemRec_NewDetail88(records, 0, 2));
  EXPECT_EQ(ElemRec_WallDetailCount(records, 0), 2);
}

} // namespace
