// The host's element model through its slots: story commands with the
// elements they move, element creation and changes by mask, list changes,
// deletion, 'STRE', user data, defaults, selection, the 3D queries, host
// polygons, QBElements, and the library's one-at-a-time part creation.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/harness/harness.h"

namespace planora {
namespace {

// Each test gets a fresh harness with one module linked in process and made active, then calls the
// host through its numbered slots as a module would. Results are checked both in what a slot
// returns and directly in the project model behind it.
class ModelTest : public ::testing::Test {
 protected:
  void SetUp() override { h.host().SetActiveModule(h.linkInProcess("torvex")); }
  // A fault still recorded at the end fails the test, even if each expectation held. A test that
  // provokes one on purpose has to take it out with Consume first, as the QB test does for
  // "stale-id" and "wrong-kind".
  void TearDown() override {
    for (const Fault& f : h.faults().All()) ADD_FAILURE() << f.kind << ": " << f.detail;
  }
  // Builds a story command by hand: the code at byte 0, the story it refers to at 4, a height at 8
  // and the name from 24 on. The rest stays zero. The name is copied without a length check, so it
  // has to fit in the remainder of the record with its terminator.
  PlErr Story(int32_t code, int16_t n, double v, const char* name = "") {
    uint8_t c[PlStoryCommandSize] = {};
    PutField<int32_t>(c, 0, code);
    PutField<int16_t>(c, 4, n);
    PutField<double>(c, 8, v);
    std::strcpy(reinterpret_cast<char*>(c + 24), name);
    return PlSlotAs<71>(t)(0, PlFourCC("CSTO"), c, nullptr);
  }
  // Copies n bytes into a new handle that belongs to the caller, who has to dispose of it after
  // the slot call.
  PlHandle Handle(const void* bytes, size_t n) {
    const PlHandle x = h.memory().New(int32_t(n));
    std::memcpy(h.memory().Address(x), bytes, n);
    return x;
  }
  Project& p() { return h.project().model(); }
  // Answers PlErr_None when the part is of the kind of pair, directly or through its parents, and
  // PlErr_NotFound otherwise. The ids are copied into strings because the slot is given writable
  // pointers.
  PlErr Subtype(const char* part, const char* pair) {
    std::string a = part, b = pair;
    return PlSlotAs<73>(t)(0, PlFourCC("CLST"), a.data(), b.data());
  }

  Harness h;
  // Bound to the table inside h, so it has to stay declared after h: members are initialised in
  // the order of their declaration.
  const PlHostTable& t = h.host().Table();
};

TEST_F(ModelTest, StoryCommandsKeepLevelsAndMoveTheirElements) {
  ElementBytes w = DefaultElement(1);
  h.project().addStory(1, 3.0, "One").addElement(w);
  // Field 28 is the element's story. The first wall stays on story 0 and the second goes to story
  // 1, so that one lies below the coming insertion and one above it.
  PutField<int16_t>(w.data(), 28, 1);
  h.project().addElement(w);
  // Inserts a story above story 0 at a height of 1. "Mezz" becomes story 1 at level 1, and the old
  // story 1 becomes story 2, its level going from 3 to 3 + 1 = 4.
  ASSERT_EQ(Story(2, 0, 1.0, "Mezz"), PlErr_None);
  EXPECT_EQ(p().stories.Find(1)->name, "Mezz");
  EXPECT_EQ(p().stories.Find(1)->level, 1.0);
  EXPECT_EQ(p().stories.Find(2)->level, 4.0) << "the stories above raised";
  EXPECT_EQ(h.project().element(1, 2).Story(), 2) << "the element moved with its story";
  EXPECT_EQ(h.project().element(1, 1).Story(), 0);
  // Code 4 sets a story's height. Story 0 grows from 1 to 2, so both stories above it rise by 1:
  // from 1 to 2 and from 4 to 5.
  ASSERT_EQ(Story(4, 0, 2.0), PlErr_None);
  EXPECT_EQ(p().stories.Find(1)->level, 2.0);
  EXPECT_EQ(p().stories.Find(2)->level, 5.0);
  EXPECT_EQ(Story(4, 0, -1.0), PlErr_None) << "no positive height: nothing changes";
  // Code 3 inserts below. The new story gets number -1 and lies its own height under level 0, at
  // -2.5, so the numbers above it need not change.
  ASSERT_EQ(Story(3, 0, 2.5, "Cellar"), PlErr_None);
  EXPECT_EQ(p().stories.First(), -1);
  EXPECT_EQ(p().stories.Find(-1)->level, -2.5);
  // Code 1 on story 0 moves the numbering up by one here: the cellar goes from -1 to 0, and the
  // walls follow their stories from 0 to 1 and from 2 to 3.
  ASSERT_EQ(Story(1, 0, 0.0), PlErr_None);
  EXPECT_EQ(p().stories.Find(0)->name, "Cellar") << "the story below 0 became 0";
  EXPECT_EQ(h.project().element(1, 1).Story(), 1);
  EXPECT_EQ(h.project().element(1, 2).Story(), 3);
  EXPECT_EQ(Story(2, 9, 1.0), PlErr_BadParameter);
  // Inserting without a height is an error, whereas setting a height that is not positive, as
  // above, is accepted and ignored.
  EXPECT_EQ(Story(2, 0, 0.0), PlErr_BadParameter) << "no height";
  // Code 0 makes a story current. Story 3 exists only because of the renumbering above.
  EXPECT_EQ(Story(0, 3, 0.0), PlErr_None);
  EXPECT_EQ(p().stories.Current(), 3);
  // Story 3 exists, so it is the unknown command code 7 that is refused.
  EXPECT_EQ(Story(7, 3, 0.0), PlErr_BadParameter);
}

TEST_F(ModelTest, ElementsChangeByMaskButNeverTheirIdentity) {
  ElementBytes w = DefaultElement(1);
  const int32_t a = h.project().addElement(w).last();
  const int32_t uid = h.project().element(1, a).UniqueId();
  ElementBytes changed = h.project().element(1, a).bytes;
  PutField<double>(changed.data(), 112, 0.5);
  PutField<int32_t>(changed.data(), 12, 999);
  PutField<double>(changed.data(), 120, 9.0);
  // The mask works byte by byte: 255 takes the byte from the changed record and 0 keeps the
  // element's own. It covers bytes 0 to 15 and the double at 112. The unique id at 12 is thus
  // asked to change and must not, while the 9.0 at 120 is not asked for.
  uint8_t mask[600] = {};
  std::memset(mask, 255, 16);
  std::memset(mask + 112, 255, 8);
  EXPECT_EQ(PlSlotAs<152>(t)(0, changed.data(), mask, 0, 0, 0), PlErr_None);
  const RecordView e(h.project().element(1, a).bytes);
  EXPECT_EQ(e.f64(112), 0.5);
  EXPECT_EQ(e.i32(12), uid) << "the unique id is the host's";
  EXPECT_EQ(e.f64(120), 0.3) << "mask 0: kept";
  // The story is now both changed and masked in. There is no story 7, so the whole call has to
  // fail.
  PutField<int16_t>(changed.data(), 28, 7);
  std::memset(mask + 28, 255, 2);
  EXPECT_EQ(PlSlotAs<152>(t)(0, changed.data(), mask, 0, 0, 0), PlErr_BadParameter)
      << "onto a story that does not exist";

  // An element head is 64 bytes with the type at 0 and the index at 8. The unique id at 12 is left
  // 0, so that finding it there later shows that the slot wrote the head back.
  uint8_t head[64] = {};
  PutField<int32_t>(head, 0, 1);
  PutField<int32_t>(head, 8, a);
  const PlHandle heads = Handle(head, 64);
  uint8_t memo[128] = {};
  std::vector<uint8_t> points(48, 3);
  PutField<PlHandle>(memo, 0, Handle(points.data(), points.size()));
  // The next mask takes every byte, so the story has to be a real one again or the call would be
  // refused like the one before.
  PutField<int16_t>(changed.data(), 28, 0);
  std::memset(mask, 255, sizeof mask);
  EXPECT_EQ(PlSlotAs<153>(t)(0, heads, 1, changed.data(), memo, mask), PlErr_None);
  EXPECT_EQ(h.project().element(1, a).memo.slots.at(0), points);
  EXPECT_EQ(h.project().element(1, a).bytes[32], 1) << "it has a memo now";
  EXPECT_EQ(RecordView(h.memory().Address(heads)).i32(12), uid) << "the head written back";
  EXPECT_EQ(PlSlotAs<155>(t)(0, heads, 1), PlErr_None);
  EXPECT_EQ(PlSlotAs<155>(t)(0, heads, 1), PlErr_NotFound) << "deleted already";
  // The handle is 64 bytes, room for one head, and two would need 128. The count has to be checked
  // against the size of the handle before any head is read.
  EXPECT_EQ(PlSlotAs<155>(t)(0, heads, 2), PlErr_BadParameter) << "more heads than the handle holds";
  h.memory().Dispose(heads);
  // The handle in the memo is still the test's to dispose of, since the element keeps the points
  // as bytes of its own.
  h.memory().Dispose(RecordView(memo).get<PlHandle>(0));
  // Made after the deletion, so a host that handed out the freed id again would fail here.
  const int32_t b = h.project().addElement(w).last();
  EXPECT_GT(h.project().element(1, b).UniqueId(), uid) << "ids are never reused";
}

// Windows and doors made in a wall join the end of its chain of their
// type, so that a walk from the wall visits them in the order made; an
// opening of no wall keeps the link it was given.
TEST_F(ModelTest, OpeningsJoinTheirWallsChains) {
  // The parts get indexes 1 and 2 in this order, and the windows (type 4) and doors (type 5) made
  // below refer to them by these numbers.
  h.project().addLibPart(MakeLibPart(2, "Window")).addLibPart(MakeLibPart(3, "Door"));
  const int32_t wall = h.project().addElement(DefaultElement(1)).last();
  // Field 224 names the wall, 0 for none, and 232 is the link to the next opening. The link starts
  // as a meaningless 77, so the test can tell a link the host has set from one it has left alone.
  const auto opening = [&](int32_t type, int32_t in) {
    ElementBytes o = DefaultElement(type);
    PutField<int32_t>(o.data(), PlElem_LibPart, type == 4 ? 1 : 2);
    PutField<int32_t>(o.data(), 224, in);
    PutField<int32_t>(o.data(), 232, 77);
    return h.project().addElement(o).last();
  };
  // Initialisers in one declaration run from left to right, so this is the order of creation. The
  // door and the loose window stand between the wall's windows to show that neither gets into the
  // window chain.
  const int32_t w1 = opening(4, wall), d1 = opening(5, wall), w2 = opening(4, wall), loose = opening(4, 0);
  const int32_t w3 = opening(4, wall);
  // The wall holds the start of its window chain at 292 and of its door chain at 296. Each later
  // opening is reached through the links at 232, and a 0 ends the chain.
  const RecordView v(h.project().element(1, wall).bytes);
  EXPECT_EQ(v.i32(292), w1);
  EXPECT_EQ(v.i32(296), d1);
  std::vector<int32_t> windows;
  // The limit of 10 makes a chain that runs in a circle fail the comparison below and not hang the
  // test.
  for (int32_t at = v.i32(292); at > 0 && windows.size() < 10; at = RecordView(h.project().element(4, at).bytes).i32(232))
    windows.push_back(at);
  EXPECT_EQ(windows, (std::vector<int32_t>{w1, w2, w3}));
  EXPECT_EQ(RecordView(h.project().element(5, d1).bytes).i32(232), 0) << "the last of its chain";
  EXPECT_EQ(RecordView(h.project().element(4, loose).bytes).i32(232), 77) << "in no wall";
}

// Works on the element list alone, without a host. Elements are appended with chosen ids, and the
// search by id has to give the earliest one that is not deleted, within one type or over all of
// them.
TEST(ElementsById, TheFirstLiveElementOfAnIdOfItsType) {
  Elements elements;
  const auto with = [](int32_t type, int32_t id) {
    Element e;
    e.bytes = DefaultElement(type);
    PutField<int32_t>(e.bytes.data(), PlElem_UniqueId, id);
    return e;
  };
  // A loaded project may repeat an id.
  const int32_t first = elements.Append(with(1, 5)), second = elements.Append(with(1, 5));
  const int32_t other = elements.Append(with(1, 7)), column = elements.Append(with(2, 9));
  // An id of 0 asks the list for a new one. The element has to be found by that id too, so a new
  // id must be known to the search just as a given one is.
  const int32_t fresh = elements.Append(with(1, 0));
  ASSERT_NE(elements.LiveByUniqueId(1, 5), nullptr);
  EXPECT_EQ(elements.LiveByUniqueId(1, 5)->Index(), first);
  EXPECT_EQ(elements.LiveByUniqueId(1, 7)->Index(), other);
  // Without a type the search covers all types. The same id asked for with type 1 finds nothing,
  // because the only element with id 9 is of type 2.
  EXPECT_EQ(elements.LiveByUniqueId(9)->Index(), column) << "over all types";
  EXPECT_EQ(elements.LiveByUniqueId(1, 9), nullptr) << "another type's id";
  EXPECT_EQ(elements.LiveByUniqueId(1, elements.Find(1, fresh)->UniqueId())->Index(), fresh) << "a new id";
  // The flag is set directly on the element and the list is not told. The search therefore has to
  // look at it on each call and cannot rely on what it found before.
  elements.Find(1, first)->deleted = true;
  EXPECT_EQ(elements.LiveByUniqueId(1, 5)->Index(), second) << "past the deleted one";
  elements.Find(1, second)->deleted = true;
  EXPECT_EQ(elements.LiveByUniqueId(1, 5), nullptr);
  EXPECT_EQ(elements.LiveByUniqueId(5), nullptr);
  EXPECT_EQ(elements.LiveByUniqueId(0, 7), nullptr) << "no such type";
}

TEST_F(ModelTest, StretchUserDataAndDefaults) {
  ElementBytes w = DefaultElement(1);
  // The wall's end is at the fields 224 and 232, x and y. It is put at x = 4 so that the reference
  // point of the edit can meet it.
  PutField<double>(w.data(), 224, 4.0);
  const int32_t a = h.project().addElement(w).last();
  uint8_t entry[16] = {};
  PutField<int32_t>(entry, 0, 1);
  PutField<int32_t>(entry, 4, a);
  PutField<int16_t>(entry, 8, 2);
  const PlHandle entries = Handle(entry, 16);
  uint8_t edit[160];
  // Filled with a non-zero byte, so that the parameters not set below hold something other than a
  // convenient zero.
  std::memset(edit, 0x30, sizeof edit);
  PutField<uint32_t>(edit, 0, PlFourCC("STRE"));
  // The edit goes from a reference point, here (4, 0), to a new point, here (6, 1). The wall's end
  // lies at the reference point and is moved, so its y at 232 becomes 1.
  PutField<double>(edit, 24, 4.0);
  PutField<double>(edit, 32, 0.0);
  PutField<double>(edit, 48, 6.0);
  PutField<double>(edit, 56, 1.0);
  EXPECT_EQ(PlSlotAs<156>(t)(0, entries, 1, edit), PlErr_None);
  EXPECT_EQ(RecordView(h.project().element(1, a).bytes).f64(232), 1.0);
  // The reference is now (8, 0), where the wall has no end. That is an error, not a stretch that
  // silently does nothing.
  PutField<double>(edit, 24, 8.0);
  PutField<double>(edit, 48, 9.0);
  EXPECT_EQ(PlSlotAs<156>(t)(0, entries, 1, edit), PlErr_BadParameter) << "no end at the reference";
  h.memory().Dispose(entries);

  uint8_t head[64] = {};
  PutField<int32_t>(head, 0, 1);
  PutField<int32_t>(head, 8, a);
  const uint8_t bytes[5] = {1, 2, 3, 4, 5};
  const PlHandle data = Handle(bytes, 5);
  const PlUserDataRecord set{100, 0x5757, 10, 0, data};
  EXPECT_EQ(PlSlotAs<161>(t)(0, head, &set), PlErr_None);
  // Disposed of before the data is read back, so the host must have copied the five bytes when
  // they were set.
  h.memory().Dispose(data);
  PlUserDataRecord got{};
  ASSERT_EQ(PlSlotAs<160>(t)(0, head, &got), PlErr_None);
  EXPECT_EQ(got.version, 100);
  EXPECT_EQ(h.memory().Size(got.data), 5) << "a new handle with a copy";
  h.memory().Dispose(got.data);
  // There is no wall with index 5, so nothing can be read for it.
  PutField<int32_t>(head, 8, 5);
  EXPECT_EQ(PlSlotAs<160>(t)(0, head, &got), PlErr_NotFound);

  uint8_t element[600] = {};
  PutField<int32_t>(element, 0, 1);
  PutField<double>(element, 112, 0.45);
  PutField<int32_t>(element, 8, 77);
  // Both the thickness-like double at 112 and the index at 8 are masked in. Only the first may
  // reach the defaults: a default element has no place in the project, and its index reads back as
  // 0.
  uint8_t mask[608] = {};
  std::memset(mask + 112, 255, 8);
  std::memset(mask + 8, 255, 4);
  ASSERT_EQ(PlSlotAs<151>(t)(0, element, nullptr, mask), PlErr_None);
  uint8_t defaults[600] = {};
  PutField<int32_t>(defaults, 0, 1);
  ASSERT_EQ(PlSlotAs<141>(t)(0, defaults, nullptr), PlErr_None);
  EXPECT_EQ(RecordView(defaults).f64(112), 0.45);
  EXPECT_EQ(RecordView(defaults).i32(8), 0) << "never the index";
}

TEST_F(ModelTest, SelectionInformationAndEntriesByStory) {
  h.project().addStory(1, 3.0, "One");
  ElementBytes w = DefaultElement(1);
  const int32_t a = h.project().addElement(w).last();
  PutField<int16_t>(w.data(), 28, 1);
  const int32_t b = h.project().addElement(w).last();
  uint8_t info[PlSelectionInfoSize];
  PlHandle entries = 0;
  EXPECT_EQ(PlSlotAs<190>(t)(0, info, nullptr, 0), PlErr_NothingSelected);
  // A selection entry is 16 bytes with the kind at 0 and the element's index at 4, so two entries
  // make 32. The kinds differ, 2 and 1, so that the answer can show it gives back the kind that
  // was passed in.
  uint8_t list[32] = {};
  PutField<int32_t>(list, 0, 2);
  PutField<int32_t>(list, 4, a);
  PutField<int32_t>(list, 16, 1);
  PutField<int32_t>(list, 20, b);
  const PlHandle picked = Handle(list, 32);
  ASSERT_EQ(PlSlotAs<158>(t)(0, picked, 2, 0), PlErr_None);
  h.memory().Dispose(picked);
  ASSERT_EQ(PlSlotAs<190>(t)(0, info, nullptr, 0), PlErr_None);
  EXPECT_EQ(RecordView(info).i32(0), 0);
  // Both picked walls are counted here, though one is on story 1. The 1 at byte 8 agrees with the
  // single entry handed out below while story 0 is current.
  EXPECT_EQ(RecordView(info).i32(4), 2);
  EXPECT_EQ(RecordView(info).i32(8), 1);
  // With a null pointer the slot only fills in the information. With a place for a handle it also
  // makes the list of entries, which the caller has to dispose of.
  ASSERT_EQ(PlSlotAs<190>(t)(0, info, &entries, 0), PlErr_None);
  EXPECT_EQ(h.memory().Size(entries), 16) << "only the entry on the current story";
  EXPECT_EQ(RecordView(h.memory().Address(entries)).i32(0), 2) << "the kind as selected";
  h.memory().Dispose(entries);
  p().stories.MakeCurrent(1);
  // Lifts the limit to the current story, so both entries come back: 2 * 16 = 32 bytes.
  p().selection.SetAllStories(true);
  ASSERT_EQ(PlSlotAs<190>(t)(0, info, &entries, 0), PlErr_None);
  EXPECT_EQ(h.memory().Size(entries), 32);
  h.memory().Dispose(entries);
}

TEST_F(ModelTest, BodiesAreNumberedOverElementsAndAnsweredByKind) {
  ElementBytes w = DefaultElement(1);
  h.project().addElement(w).addElement(w);
  // The first wall has one body and the second has two, so over the whole project the bodies are
  // numbered 1, then 2 and 3.
  h.project().element(1, 1).bodies.push_back(MakeBox({0, 0, 0}, {1, 2, 3}, 1));
  h.project().element(1, 2).bodies.push_back(MakeOpenSheet({{0, 0}, {1, 0}, {1, 1}}, 2.0, 1));
  h.project().element(1, 2).bodies.push_back(
      MakePrism({{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {1, 2}, {2, 2}, {2, 1}}}, 0, 1, 1));
  int32_t range[2] = {};
  uint8_t head[64] = {};
  PutField<int32_t>(head, 8, 2);
  ASSERT_EQ(PlSlotAs<170>(t)(0, 1, head, range), PlErr_None);
  // Both ends of the range in one check: first 2 and last 3 make 2 * 10 + 3 = 23.
  EXPECT_EQ(range[0] * 10 + range[1], 23);
  int32_t n = 0;
  ASSERT_EQ(PlSlotAs<210>(t)(0, 1, &n), PlErr_None);
  EXPECT_EQ(n, 3);
  // One record serves as question and answer: the kind of component goes in at 0 and its number,
  // from 1, at 4. Kind 1 is a body, and the box answers with 8 vertices, 12 edges and 6 polygons.
  uint8_t c[PlComponentSize] = {};
  PutField<int32_t>(c, 0, 1);
  PutField<int32_t>(c, 4, 1);
  ASSERT_EQ(PlSlotAs<211>(t)(0, c), PlErr_None);
  EXPECT_EQ(RecordView(c).i32(80), 8);
  EXPECT_EQ(RecordView(c).i32(124), 12);
  EXPECT_EQ(RecordView(c).i32(120), 6);
  // Byte 40 of the matrix is its sixth double. With four to a row that is row 2, column 2, on the
  // diagonal.
  EXPECT_EQ(RecordView(c).f64(136 + 40), 1.0) << "identity matrix";
  // Cleared before the next question, so that a value left from the last answer cannot satisfy a
  // check.
  std::memset(c, 0, sizeof c);
  PutField<int32_t>(c, 0, 2);
  PutField<int32_t>(c, 4, 2);
  ASSERT_EQ(PlSlotAs<211>(t)(0, c), PlErr_None);
  // Polygons name a range of edge slots. Each face of the box takes four, so the first has 1 to 4
  // and the second 5 to 8.
  EXPECT_EQ(RecordView(c).i32(32), 5);
  EXPECT_EQ(RecordView(c).i32(36), 8);
  // Every edge is walked once each way: the box is closed.
  int32_t sum = 0;
  // Six faces of four edges give 24 slots. Each holds an edge number, negative when walked
  // backwards, so the pairs cancel out.
  for (int32_t slot = 1; slot <= 24; ++slot) {
    std::memset(c, 0, sizeof c);
    PutField<int32_t>(c, 0, 3);
    PutField<int32_t>(c, 4, slot);
    ASSERT_EQ(PlSlotAs<211>(t)(0, c), PlErr_None);
    sum += RecordView(c).i32(16);
  }
  EXPECT_EQ(sum, 0);
  std::memset(c, 0, sizeof c);
  PutField<int32_t>(c, 0, 5);
  PutField<int32_t>(c, 4, 8);
  ASSERT_EQ(PlSlotAs<211>(t)(0, c), PlErr_None);
  // The box's last vertex, number 8, lies at its top, and its z is the height 3.
  EXPECT_EQ(RecordView(c).f64(16 + 16), 3.0);
  PutField<int32_t>(c, 0, 7);
  PutField<int32_t>(c, 4, 1);
  ASSERT_EQ(PlSlotAs<211>(t)(0, c), PlErr_None);
  EXPECT_EQ(RecordView(c).text(24, 200), "Generic");
  // Makes questions of kind 1 fail with a chosen error, which has to come through the slot
  // unchanged. The same question was answered above. The code is written unsigned and cast because
  // its top bit makes it negative.
  p().model3d.FailKind(1, int32_t(0x8106012Eu));
  PutField<int32_t>(c, 0, 1);
  EXPECT_EQ(PlSlotAs<211>(t)(0, c), int32_t(0x8106012Eu));
  const Body prism = h.project().element(1, 2).bodies[1];
  // Four edges of the outline, a 0 as separator and four of the hole make 9.
  EXPECT_EQ(prism.polygons[0].edges.size(), 9u) << "outline, separator, hole";
}

// How often each edge is walked forwards and backwards over all polygons.
std::map<int32_t, std::pair<int, int>> EdgeUses(const Body& b) {
  // The sign of an entry is the direction in which the edge is walked. A 0 only separates an
  // outline from its holes and counts as neither.
  std::map<int32_t, std::pair<int, int>> uses;
  for (const BodyPolygon& poly : b.polygons)
    for (int32_t e : poly.edges)
      if (e > 0) ++uses[e].first;
      else if (e < 0) ++uses[-e].second;
  return uses;
}

TEST(BodyBuilders, EdgeSharingCubesWalkOneEdgeTwiceEachWay) {
  const Body b = MakeEdgeSharingCubes(1);
  EXPECT_EQ(b.polygons.size(), 12u);
  int shared = 0;
  for (const auto& [edge, use] : EdgeUses(b)) {
    // Edges and vertices are numbered from 1, because a signed 0 could not show a direction. Each
    // lookup therefore takes off one.
    const BodyEdge& e = b.edges[size_t(edge - 1)];
    const auto& p = b.vertices[size_t(e.vertex1 - 1)];
    const auto& q = b.vertices[size_t(e.vertex2 - 1)];
    // The cubes touch along the vertical line at x = 1, y = 1, so an edge with both ends there is
    // the shared one.
    const bool onSharedLine = p[0] == 1 && p[1] == 1 && q[0] == 1 && q[1] == 1;
    if (onSharedLine) {
      ++shared;
      EXPECT_EQ(use, std::make_pair(2, 2)) << "four faces meet on the shared edge";
    } else {
      EXPECT_EQ(use, std::make_pair(1, 1)) << "edge " << edge;
    }
  }
  // Exactly one: two separate edges in the same place would mean the cubes only touch and do not
  // share.
  EXPECT_EQ(shared, 1);
}

// Thousands of edges, each met first in one face and again, the other way,
// in its neighbour: every edge is numbered in the order it is first walked
// and names both its faces, as a map of vertex pairs numbers them.
TEST(BodyBuilders, ManyFacesNumberTheirEdgesInTheOrderFirstWalked) {
  const int n = 70;  // 4,900 faces, 9,940 edges
  std::vector<std::array<double, 3>> v;
  for (int y = 0; y <= n; ++y)
    for (int x = 0; x <= n; ++x) v.push_back({double(x), double(y), 0});
  // Vertex numbers count from 1 along x and then up the rows: with 71 points to a row, at(0, 1) is
  // 72.
  const auto at = [&](int x, int y) { return y * (n + 1) + x + 1; };
  std::vector<BodyFace> faces;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) faces.push_back({{at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y + 1)}});
  const Body b = MakeBodyFromFaces(v, faces, 3);

  std::vector<BodyEdge> edges;
  std::vector<std::vector<int32_t>> polygons;
  // The expected numbering, worked out apart from the builder. Face 1 walks 1, 2, 73, 72 and makes
  // edges 1 to 4, the second of them from 2 to 73. Face 2 walks 2, 3, 74, 73, makes edges 5 to 7,
  // then goes from 73 back to 2 and so enters edge 2 as -2.
  std::map<std::pair<int32_t, int32_t>, int32_t> numbers;
  for (size_t f = 0; f < faces.size(); ++f) {
    polygons.emplace_back();
    const BodyLoop& l = faces[f][0];
    for (size_t k = 0; k < l.size(); ++k) {
      const int32_t a = l[k], c = l[(k + 1) % l.size()];
      // The smaller vertex goes first in the key, so both directions find the same edge. When the
      // pair is known, emplace leaves its number as it was.
      auto [it, added] = numbers.emplace(std::minmax(a, c), int32_t(edges.size() + 1));
      if (added) edges.push_back({a, c, 0, 0});
      BodyEdge& e = edges[size_t(it->second - 1)];
      (e.vertex1 == a ? e.polygon1 : e.polygon2) = int32_t(f + 1);
      polygons.back().push_back(e.vertex1 == a ? it->second : -it->second);
    }
  }
  ASSERT_EQ(b.edges.size(), edges.size());
  EXPECT_EQ(b.edges.size(), size_t(2 * n * (n + 1)));
  // Compares the ends and both faces of each edge. An edge on the border has only one face and
  // keeps 0 for the other.
  EXPECT_TRUE(b.edges == edges);
  ASSERT_EQ(b.polygons.size(), polygons.size());
  for (size_t f = 0; f < polygons.size(); ++f) {
    EXPECT_EQ(b.polygons[f].edges, polygons[f]) << "face " << f + 1;
    EXPECT_EQ(b.polygons[f].material, 3);
  }
}

TEST(BodyBuilders, TerrainIsAnOpenSheetOfUpFacingTriangles) {
  const Body b = MakeTerrain(4, 3, 2.0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 1);
  EXPECT_EQ(b.vertices.size(), 12u);
  EXPECT_EQ(b.polygons.size(), 12u);
  EXPECT_EQ(b.flags, 1);
  // Index 5 is the second point of the second row: spacing 2 puts it at (2, 2), and its height is
  // 5. As digits that is 200 + 20 + 5 = 225.
  EXPECT_EQ(b.vertices[5][0] * 100 + b.vertices[5][1] * 10 + b.vertices[5][2], 225.0);
  int border = 0;
  for (const auto& [edge, use] : EdgeUses(b)) {
    EXPECT_LE(use.first, 1);
    EXPECT_LE(use.second, 1);
    if (use.first + use.second == 1) ++border;
  }
  EXPECT_EQ(border, 2 * (3 + 2)) << "the grid's outline";
  for (const BodyPolygon& poly : b.polygons) {
    std::array<double, 3> pts[3];
    for (size_t k = 0; k < 3; ++k) {
      const int32_t e = poly.edges[k];
      const BodyEdge& be = b.edges[size_t(std::abs(e) - 1)];
      // Takes the corner from which the polygon walks this edge: the second vertex if the edge is
      // walked backwards.
      pts[k] = b.vertices[size_t((e > 0 ? be.vertex1 : be.vertex2) - 1)];
    }
    // Twice the signed area of the triangle seen from above, positive when its corners run
    // counter-clockwise.
    const double z = (pts[1][0] - pts[0][0]) * (pts[2][1] - pts[0][1]) -
                     (pts[1][1] - pts[0][1]) * (pts[2][0] - pts[0][0]);
    EXPECT_GT(z, 0) << "counter-clockwise seen from above";
  }
}

TEST_F(ModelTest, PolygonsComeAsAMemoAndQbObjectsWorkOnElements) {
  h.project().addPolygon(5, {{{0, 0}, {1, 0}, {0, 0}}, {3}, {}});
  int32_t id = 5;
  uint8_t answer[128] = {};
  ASSERT_EQ(PlSlotAs<70>(t)(0, PlFourCC("POLY"), &id, answer), PlErr_None);
  // One entry more than was given: three points come back as four of 16 bytes. The memo's two
  // handles, at 0 and 4, belong to the caller.
  EXPECT_EQ(h.memory().Size(RecordView(answer).get<PlHandle>(0)), 4 * 16);
  EXPECT_EQ(h.memory().Size(RecordView(answer).get<PlHandle>(4)), 8);
  h.memory().Dispose(RecordView(answer).get<PlHandle>(0));
  h.memory().Dispose(RecordView(answer).get<PlHandle>(4));
  id = 6;
  EXPECT_EQ(PlSlotAs<70>(t)(0, PlFourCC("POLY"), &id, answer), PlErr_NotFound);

  const PlQbTable& qb = *QbEntries();
  const int32_t a = h.project().addElement(DefaultElement(1)).last();
  // Data registered on the element under the key {1, 2}. It is found again through the defaults
  // below, so picking up an element's settings has to bring its registered data along.
  h.project().element(1, a).registered[{1, 2}] = {0x5757, 3, 4, {9, 9}};
  const PlObjectId registry = PlSlotAs<291>(t)();
  const PlObjectId db = PlSlotAs<293>(t)(0, 0);
  const PlObjectId defaults = PlSlotAs<292>(t)(0);
  PlQbTool tool{};
  ASSERT_EQ(qb.registryTool(registry, PlFourCC("WAL2"), &tool), PlErr_None);
  EXPECT_EQ(tool.index, 1);
  EXPECT_EQ(qb.registryTool(registry, PlFourCC("XXXX"), &tool), PlErr_NotFound);
  const PlObjectId e = qb.elementByTool(db, tool.index, a);
  ASSERT_NE(e, 0u);
  EXPECT_EQ(qb.elementClass(e), 0);
  // One byte for each field. The count passed beside it has to be exactly 28, and 27 is refused
  // before the mask is used successfully.
  std::vector<uint8_t> mask(28, 1);
  EXPECT_EQ(qb.pickupDefaults(defaults, e, mask.data(), 27), PlErr_BadParameter) << "field count";
  ASSERT_EQ(qb.pickupDefaults(defaults, e, mask.data(), 28), PlErr_None);
  PlRegDataHead head{};
  const void* data = qb.getRegMDataPtr(defaults, 1, 2, &head);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(head.length, 2);
  EXPECT_EQ(qb.getRegMDataPtr(defaults, 1, 3, &head), nullptr);
  qb.release(e);
  // The second release is on purpose. It is recorded as a fault, which has to be consumed here or
  // TearDown would report it.
  qb.release(e);
  EXPECT_EQ(h.faults().Consume("stale-id"), 1u) << "a released object is refused";
  EXPECT_EQ(qb.elementByTool(registry, 1, a), 0u) << "the registry is no database";
  EXPECT_EQ(h.faults().Consume("wrong-kind"), 1u);
}

TEST_F(ModelTest, LibraryPartsAreMadeOneAtATime) {
  Library& lib = p().library;
  LibPart placeholder = MakeLibPart(4, "Chair");
  placeholder.placeholder = true;
  // Gets index 1. A placeholder stands in for a part that is not there, and the real part saved
  // below has to take over its index so that references to it stay valid.
  lib.Add(placeholder);
  EXPECT_EQ(lib.BeginCreate(MakeLibPart(4, "Chair")), PlErr_None) << "a placeholder's name is free";
  EXPECT_EQ(lib.BeginCreate(MakeLibPart(4, "Table")), PlErr_BadParameter) << "one at a time";
  PlSectionHeader pard{PlFourCC("PARD"), 0, {}};
  // The refused section does not end the creation: the proper one is accepted next and the part
  // can still be saved.
  EXPECT_EQ(lib.AddSection(pard, {1, 2, 3}), PlErr_BadParameter) << "not parameter data";
  StoredParams params;
  AddParam(params, MakeParam("W", 2, 1.0));
  ASSERT_EQ(lib.AddSection(pard, Library::BuildParamSection(0.5, 0.7, params)), PlErr_None);
  int32_t index = 0;
  ASSERT_EQ(lib.Save(index), PlErr_None);
  EXPECT_EQ(index, 1) << "the placeholder's index";
  EXPECT_FALSE(lib.Find(1)->placeholder);
  EXPECT_EQ(lib.Find(1)->a, 0.5);
  // The name now belongs to a real part and is refused, even for a part of another type.
  EXPECT_EQ(lib.BeginCreate(MakeLibPart(2, "Chair")), PlErr_NameTaken);
  PlLibPartRecord r{};
  r.type = 4;
  std::strcpy(r.fileName, "sub/part");
  EXPECT_EQ(PlSlotAs<118>(t)(0, &r), PlErr_BadParameter) << "no paths as names";
  // The third argument is a part's own id and the fourth its parent's: {L} has the parent {M},
  // which has {K}. The walk only goes upwards, so {K} is not a kind of {L}.
  lib.Add(MakeLibPart(4, "Kind", "{K}"));
  lib.Add(MakeLibPart(4, "Mid", "{M}", "{K}"));
  lib.Add(MakeLibPart(4, "Leaf", "{L}", "{M}"));
  EXPECT_EQ(Subtype("{L}", "{K}"), PlErr_None) << "up the parent chain";
  EXPECT_EQ(Subtype("{K}", "{L}"), PlErr_NotFound);
  // The two parts name each other as parent. The id asked for is in neither, so the walk can only
  // stop by noticing the circle or by a limit.
  lib.Add(MakeLibPart(4, "Loop1", "{X}", "{Y}"));
  lib.Add(MakeLibPart(4, "Loop2", "{Y}", "{X}"));
  EXPECT_EQ(Subtype("{X}", "{Z}"), PlErr_NotFound) << "a loop ends";
}

} // namespace
} // namespace planora
