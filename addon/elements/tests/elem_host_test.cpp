// Element records and the host: loading, defaults, extra data, memos,
// storing, creating (with the 4.x adjustment), deleting, counts, unique ids,
// the filter and the walk over the selection story by story.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "addon/elements/tests/element_fixture.h"

namespace {

using ElemHostTest = ElementTest;

// Elements are numbered from 1 within their type, so the second wall is index 2 and index 3 lies
// past the count. The answer for such an index is 0, which therefore cannot be a real unique id.
TEST_F(ElemHostTest, ElementsLoadByIndexOrUniqueIdAndCountFromOne) {
  const int32_t first = Add(Defaults(1));
  const int32_t second = Add(Defaults(1));
  int32_t count = 0;
  ASSERT_TRUE(ElemGetCount(1, &count));
  EXPECT_EQ(count, 2);
  const int32_t uid = element(1, second).UniqueId();
  // The index comes first and the type second here, while ElemGetCount, ElemExistsById and the
  // fixture's own helpers take the type first. Swapping them still compiles, since both are
  // integers.
  EXPECT_EQ(GetElemUniqueId(2, 1), uid) << "n equal to the count";
  EXPECT_EQ(GetElemUniqueId(3, 1), 0) << "one above the count";
  EXPECT_TRUE(ElemExistsById(1, uid));
  EXPECT_FALSE(ElemExistsById(2, uid)) << "of another type";
  EXPECT_FALSE(ElemExistsById(51, uid)) << "storeys never";
  Load(1, first);
  EXPECT_EQ(ElemRec_GetUniqueId(records, 0), element(1, first).UniqueId());
  // A loaded record must match the stored element byte for byte over its 600 bytes, because the
  // other tests read and write fields in it by raw offset.
  EXPECT_EQ(std::memcmp(host(), element(1, first).bytes.data(), 600), 0);
}

TEST_F(ElemHostTest, DefaultsExtraAndMemoComeFromTheHost) {
  // This is a reference into the model, so the memo written through it is what the load of the
  // defaults finds.
  planora::Element& d = model().elements.Default(8);
  d.memo.slots[0] = std::vector<uint8_t>(48, 7);
  ASSERT_TRUE(ElemRec_LoadDefaults(records, 0, 8, true));
  EXPECT_EQ(ElemRec_GetType(records, 0), 8);
  // The handle is asserted before its size is asked for, so that a missing memo ends the test here
  // instead of passing a null handle on.
  ASSERT_NE(*ElemRec_MemoCoords(records, 0), 0u);
  EXPECT_EQ(hostapi::HandleSize(*ElemRec_MemoCoords(records, 0)), 48);
  ElemRec_FreeMemo(records, 0);
  EXPECT_EQ(*ElemRec_MemoCoords(records, 0), 0u) << "the memo release clears the memo";

  const int32_t wall = Add(Defaults(1));
  // The extra area of a new element is an empty vector, so it has to be given its full size before
  // byte 5 can be written.
  element(1, wall).extra.resize(PlElemSize);
  element(1, wall).extra[5] = 42;
  Load(1, wall);
  ASSERT_TRUE(ElemRec_LoadExtra(records, 0));
  EXPECT_EQ(ElemRec_Extra(records, 0)[5], 42);
  EXPECT_FALSE(ElemRec_LoadMemo(records, 0)) << "no memo: the flag is clear";

  // An element whose area was never written has none in the host: it still
  // answers zeros, not what the record held before.
  const int32_t bare = Add(Defaults(1));
  // Slot 0 is used again on purpose. Its extra area last held 42 in byte 5, so a load that merely
  // found nothing and left the buffer alone would fail the check for zeros.
  Load(1, bare);
  ASSERT_TRUE(ElemRec_LoadExtra(records, 0));
  const uint8_t* extra = ElemRec_Extra(records, 0);
  EXPECT_TRUE(std::all_of(extra, extra + 600, [](uint8_t b) { return b == 0; }));
}

TEST_F(ElemHostTest, StoreChangesOpeningsOnlyAndAnswersTheHost) {
  h.project().addLibPart(planora::MakeLibPart(3, "Door"));
  planora::ElementBytes d = Defaults(5);
  // Offset 208 holds the library part index. The door added above is the only part, so 1 is valid
  // here and the 9 written further down names nothing.
  PutField<int32_t>(d.data(), 208, 1);
  const int32_t door = Add(d);
  Load(5, door);
  // The change is made only in the record. The stored element takes it when ElemRec_Store passes
  // it to the host.
  PutField<double>(host(), 88, 1.1);
  EXPECT_TRUE(ElemRec_Store(records, 0));
  EXPECT_EQ(RecordView(element(5, door).bytes).f64(88), 1.1);
  EXPECT_EQ(ElemRec_GetIndex(records, 0), door) << "the head comes back from the host";

  PutField<int32_t>(host(), 208, 9); // no such library part: the host refuses
  EXPECT_FALSE(ElemRec_Store(records, 0)) << "a refused change is no success";
  // The stored element still names part 1, so a refused change leaves nothing half written.
  EXPECT_EQ(RecordView(element(5, door).bytes).i32(208), 1);

  const int32_t wall = Add(Defaults(1));
  Load(1, wall);
  PutField<double>(host(), 112, 0.9);
  // The count is taken after the load and the edit, so an equal count afterwards shows that the
  // store turned the wall away before making any host call.
  const size_t calls = h.calls().Entries().size();
  EXPECT_FALSE(ElemRec_Store(records, 0));
  EXPECT_EQ(h.calls().Entries().size(), calls) << "a wall is not stored";
  // The failure is armed before the load, and it is the store that follows which has to answer
  // false.
  h.memory().FailAllocation(1);
  Load(5, door);
  EXPECT_FALSE(ElemRec_Store(records, 0)) << "no head handle";
}

// The adjustment is a detour around the host call: some fields of the record are changed for the
// call and put back afterwards. The test therefore looks at both sides, the element the host
// created and the record the caller still holds.
TEST_F(ElemHostTest, CreateAdjustsWallsAndRoofsForReleasesBefore4) {
  h.host().Config().mainVersion = 4;
  h.host().Config().release = 3;
  ElemRec_LoadDefaults(records, 0, 1, false);
  PutField<double>(host(), 112, 0.3);
  // The value at 128 differs from the thickness at 112 by only 5e-6, and the created element must
  // hold exactly 0.0 there, not a small remainder.
  PutField<double>(host(), 128, 0.3 + 5e-6);
  PutField<double>(host(), 136, 0.7);
  PutField<int32_t>(host(), 92, 0);
  ASSERT_EQ(ElemRec_Create(records, 0), PlErr_None);
  const RecordView created(element(1, ElemRec_GetIndex(records, 0)).bytes);
  EXPECT_EQ(created.f64(128), 0.0);
  EXPECT_EQ(created.f64(136), 0.0);
  EXPECT_EQ(created.i32(92), 2) << "location 0 swapped to 2";
  EXPECT_EQ(RecordView(host()).f64(136), 0.7) << "offsets restored in the record";
  // Unlike the offsets, the location is not put back, so code that uses the record again after a
  // create finds 2 where it had written 0.
  EXPECT_EQ(RecordView(host()).i32(92), 2) << "the location stays swapped";

  // Such a host measures a roof's thickness sent to it at the default
  // roof's slope; the adjustment sends what that measure turns into the
  // roof's own thickness, whatever the slopes (to the last digit but for
  // the rounding of the two conversions).
  PutField<double>(model().elements.Default(9).bytes.data(), 112, 0.5);
  ElemRec_LoadDefaults(records, 1, 9, false);
  PutField<double>(host(1), 104, 0.2);
  PutField<double>(host(1), 112, 0.25);
  // The host is called directly here, past ElemRec_Create, to pin down the measure that the
  // adjustment has to cancel. With the default slope 0.5, a thickness of 0.2 at slope 0.25 is
  // stored as 0.2 * 0.8776 / 0.9689, about 0.1811.
  ASSERT_EQ(HostApi_ElemCreate(host(1), nullptr), PlErr_None);
  EXPECT_DOUBLE_EQ(RecordView(element(9, ElemRec_GetIndex(records, 1)).bytes).f64(104),
                   0.2 * std::cos(0.5) / std::cos(0.25))
      << "the host's own measure of what it is sent";
  // Slope 0.5 equals the default roof's, so both cosines cancel and the factor is 1. The others
  // make the factor larger or smaller than 1, and -0.3 covers a negative slope. For 0.2 at slope
  // 0.25 the host has to be sent about 0.2208 to end up with 0.2.
  for (const double slope : {0.0, 0.25, 0.5, 1.1, -0.3}) {
    for (const double thickness : {0.2, 0.49, 0.0123456789, 1.7}) {
      // Each round starts again from the defaults, so nothing of the element just created, such as
      // its index, carries over into the next one.
      ElemRec_LoadDefaults(records, 1, 9, false);
      PutField<double>(host(1), 104, thickness);
      PutField<double>(host(1), 112, slope);
      ASSERT_EQ(ElemRec_Create(records, 1), PlErr_None);
      EXPECT_DOUBLE_EQ(RecordView(element(9, ElemRec_GetIndex(records, 1)).bytes).f64(104), thickness)
          << "slope " << slope;
      // The stored thickness may differ in the last digit, but the record is compared exactly: it
      // must get its saved value back, not one converted there and back.
      EXPECT_EQ(RecordView(host(1)).f64(104), thickness) << "restored in the record";
    }
  }

  // Only the release changes and the main version stays 4, so the limit lies between releases 3
  // and 4 of that version.
  h.host().Config().release = 4;
  ElemRec_LoadDefaults(records, 0, 1, false);
  PutField<double>(host(), 128, 0.3);
  PutField<int32_t>(host(), 92, 0);
  ASSERT_EQ(ElemRec_Create(records, 0), PlErr_None);
  EXPECT_EQ(RecordView(element(1, ElemRec_GetIndex(records, 0)).bytes).i32(92), 0)
      << "release 4 is not adjusted";
  ElemRec_LoadDefaults(records, 1, 9, false);
  PutField<double>(host(1), 104, 0.2);
  PutField<double>(host(1), 112, 0.25);
  ASSERT_EQ(ElemRec_Create(records, 1), PlErr_None);
  // The default roof still has slope 0.5, so a measure wrongly applied here would show as about
  // 0.1811. No conversion takes place, so the comparison is exact.
  EXPECT_EQ(RecordView(element(9, ElemRec_GetIndex(records, 1)).bytes).f64(104), 0.2)
      << "release 4 takes the thickness as it is sent";
}

TEST_F(ElemHostTest, CreateRefusesWhatTheProjectLacksAndHandsStoreysOver) {
  ElemRec_LoadDefaults(records, 0, 1, false);
  // Offset 28 holds the story number. The project has only story 0 at this point, so 5 names none.
  PutField<int16_t>(host(), 28, 5);
  EXPECT_NE(ElemRec_Create(records, 0), PlErr_None) << "no story 5";
  ElemRec_LoadDefaults(records, 0, 4, false);
  EXPECT_NE(ElemRec_Create(records, 0), PlErr_None) << "a window names no library part";
  ElemRec_Clear(records, 0);
  ElemRec_SetType(records, 0, 60);
  // Setting type 60 alone gives the slot no storey data, and the create reports it as empty. The
  // same slot succeeds once ElemRec_InitStorey has filled it.
  EXPECT_EQ(ElemRec_Create(records, 0), PlErr_EmptySlot);
  ElemRec_InitStorey(records, 0, 0.0, "Ground floor", 0);
  EXPECT_EQ(ElemRec_Create(records, 0), PlErr_None);
  EXPECT_EQ(model().stories.Find(0)->name, "Ground floor") << "the storey renamed story 0";
}

TEST_F(ElemHostTest, DeleteKeepsTheIndexAndRefusesTheElement) {
  const int32_t a = Add(Defaults(2));
  const int32_t b = Add(Defaults(2));
  Load(2, a);
  EXPECT_EQ(ElemRec_Delete(records, 0), PlErr_None);
  EXPECT_TRUE(element(2, a).deleted);
  // The record still names element a after the delete, so this load reaches the deleted element
  // itself and must be refused.
  EXPECT_FALSE(ElemRec_Load(records, 0));
  EXPECT_NE(ElemRec_Delete(records, 0), PlErr_None);
  int32_t count = 0;
  ElemGetCount(2, &count);
  EXPECT_EQ(count, 2) << "indices stay";
  // The second column is loaded under its old index, which works only because the deletion did not
  // move it down to 1.
  Load(2, b);
}

TEST_F(ElemHostTest, FilterAnswersFromLayerStoryAndSelection) {
  h.project().addStory(1, 3.0, "First");
  const int32_t wall = Add(Defaults(1));
  EXPECT_TRUE(ElemRec_PassesFilter(1, wall, PlFilter_Visible | PlFilter_OnCurrentStory));
  EXPECT_FALSE(ElemRec_PassesFilter(1, wall, PlFilter_Selected));
  h.project().select({{1, wall}});
  // 0x20 is the sixth bit, just above the five that count, so the answer has to be the same as for
  // PlFilter_Selected alone.
  EXPECT_TRUE(ElemRec_PassesFilter(1, wall, PlFilter_Selected | 0x20)) << "bits above five ignored";
  planora::Attribute& layer = *model().attributes.Find(2, 1);
  PutField<int16_t>(layer.record.data(), 6, 1);
  EXPECT_FALSE(ElemRec_PassesFilter(1, wall, PlFilter_Visible)) << "hidden layer";
  // The layer is still hidden, but this filter asks only for the story: the wall is on story 0 and
  // the current one is now 1.
  model().stories.MakeCurrent(1);
  EXPECT_FALSE(ElemRec_PassesFilter(1, wall, PlFilter_OnCurrentStory));
  // A set answer goes before the computed one: the layer is still hidden, and yet the wall now
  // passes the visible filter.
  model().SetFilterAnswer(1, wall, 1);
  EXPECT_TRUE(ElemRec_PassesFilter(1, wall, PlFilter_Visible));
}

// The three lists grow together, one entry for each visit, so equal positions belong to the same
// element. The default limit of 1000 is far above what these tests select, so the walk then runs
// to its end.
struct Visits {
  std::vector<int32_t> types, indices;
  std::vector<int16_t> stories;
  int32_t stopAfter = 1000;
};

// The story is noted during the visit because the walk switches it and restores it at the end.
// Returning false stops the walk: with stopAfter 2 the first visit answers 1 < 2 and goes on, the
// second answers 2 < 2 and stops.
bool Visit(ElemRecArray array, int32_t i, void* context) {
  auto* v = static_cast<Visits*>(context);
  v->types.push_back(ElemRec_GetType(array, i));
  v->indices.push_back(ElemRec_GetIndex(array, i));
  v->stories.push_back(planora::Host::Current()->GetStories().Current());
  return int32_t(v->types.size()) < v->stopAfter;
}

TEST_F(ElemHostTest, SelectionIsWalkedOnEveryStoryAndTheCurrentOneComesBack) {
  h.project().addStory(-1, -3.0, "B1").addStory(-2, -6.0, "B2");
  for (int16_t n = 1; n <= 3; ++n) h.project().addStory(n, 3.0 * n, "S");
  model().stories.MakeCurrent(2);
  planora::ElementBytes w = Defaults(1);
  PutField<int16_t>(w.data(), 28, -2);
  const int32_t low = Add(w);
  PutField<int16_t>(w.data(), 28, 3);
  const int32_t high = Add(w);
  planora::ElementBytes c = Defaults(2);
  PutField<int16_t>(c.data(), 28, 3);
  const int32_t column = Add(c);
  h.project().select({{1, low}, {1, high}, {2, column}});
  Visits v;
  ForSelectedElemsOnAllStories(records, 0, &v, Visit);
  EXPECT_EQ(v.indices, (std::vector<int32_t>{low, high, column}));
  // The stories are visited from the lowest up, and each element is seen while its own story is
  // current: low on -2, then high and column on 3.
  EXPECT_EQ(v.stories, (std::vector<int16_t>{-2, 3, 3}));
  EXPECT_EQ(model().stories.Current(), 2) << "the story that was current";
  int creates = 0;
  for (const auto& e : h.calls().Entries())
    if (e.name == "Environment" && e.arguments == "'CSTO'") ++creates;
  // Stories -2 to 3 make six switches although only two of them hold selected elements, and the
  // return to story 2 is the seventh.
  EXPECT_EQ(creates, 7) << "six stories and the one restored";

  // With this flag the selection already covers all stories, so one pass is enough. A pass for
  // each story would visit the same elements again.
  model().selection.SetAllStories(true);
  Visits all;
  all.stopAfter = 2;
  ForSelectedElemsOnAllStories(records, 0, &all, Visit);
  EXPECT_EQ(all.indices.size(), 2u) << "once, stopped by the visitor";
  EXPECT_EQ(all.types, (std::vector<int32_t>{1, 1}));
}

TEST_F(ElemHostTest, SelectionKindsMapToTypesAndUnknownKindsAreSkipped) {
  const int32_t wall = Add(Defaults(1));
  const int32_t column = Add(Defaults(2));
  // Selection kinds are numbered differently from element types: kind 3 is a wall, type 1, and
  // kind 5 a column, type 2. Kind 30 has no type and is passed over without ending the walk or
  // turning its answer to false.
  model().selection.Replace({{3, wall, 0}, {30, 1, 0}, {5, column, 0}}, true);
  Visits v;
  EXPECT_TRUE(ElemsOfSelection(records, 0, &v, Visit));
  EXPECT_EQ(v.types, (std::vector<int32_t>{1, 2}));
  model().selection.Clear();
  Visits none;
  EXPECT_TRUE(ElemsOfSelection(records, 0, &none, Visit)) << "nothing selected";
  EXPECT_TRUE(none.types.empty());
  // The variable starts at 9 so that the 0 checked below must have been written by the call.
  int16_t story = 9;
  EXPECT_TRUE(GetCurrentStoryNumber(&story));
  EXPECT_EQ(story, 0);
  EXPECT_FALSE(GetCurrentStoryNumber(nullptr));
}

} // namespace
