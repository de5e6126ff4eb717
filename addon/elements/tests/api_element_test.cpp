// The element wrapper: loading, its pseudo parameters and parameter texts
// with their result codes, extension and definition of parameters, the
// value-list script; and the zone and wall relation readers.
#include <cstring>
#include <string>

#include "addon/elements/tests/element_fixture.h"

namespace {

// The fixture places one object of a library part whose six parameters the tests address by
// position: 0 Height, 1 Name, 2 Legs, 3 Open, 4 Grid and 5 Empty. Changing their order or number
// changes the expected codes and counts below.
class ApiElementTest : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    planora::LibPart part = planora::MakeLibPart(4, "Desk");
    part.a = 0.8;
    planora::AddParam(part.params, planora::MakeParam("Height", 2, 0.75));
    planora::AddParam(part.params, planora::MakeParam("Name", 12, 0, "desk"));
    planora::AddParam(part.params, planora::MakeParam("Legs", 1, 4.0));
    planora::AddParam(part.params, planora::MakeParam("Open", 13, 1.0));
    std::vector<uint8_t> grid(4 * 8, 0);
    // Row 1, column 1 of the 2 by 2 grid of doubles: (1 * 2 + 1) * 8 = 24.
    PutField<double>(grid.data(), 24, 9.5);
    planora::AddParam(part.params, planora::MakeArrayParam("Grid", 2, 2, 2), grid);
    planora::AddParam(part.params, planora::MakeArrayParam("Empty", 13, 0, 0));
    // The existing script ends its line with CR LF, which the value-list test expects new lines to
    // follow.
    part.sections[{PlFourCC("VLSC"), 0}] = {'V', 'A', 'L', 'U', 'E', 'S', '\r', '\n'};
    h.project().addLibPart(part);
    planora::ElementBytes o = Defaults(6);
    // Library part 1, the part just added, as GetLibIndex reads it back.
    PutField<int32_t>(o.data(), 208, 1);
    // The object's own size A, read back as "@_A". It differs from the part's 0.8, so a test can
    // tell which of the two was taken.
    PutField<double>(o.data(), 104, 1.5);
    planora::StoredMemo memo;
    memo.hasParams = true;
    memo.params = part.params;
    object = Add(o, memo);
  }
  int32_t object = 0;
};

TEST_F(ApiElementTest, LoadingAndThePseudoParameters) {
  CXAPIElement e(ElemType_Object, object);
  CXString type, value;
  // Asked before Load on purpose: the code must say that nothing is loaded, not that the name is
  // unknown.
  EXPECT_EQ(e.GetParamAsText("@_A", type, value), CXAPIElement::kNotLoaded);
  ASSERT_TRUE(e.Load());
  // The && calls a second time only if the first call succeeded, so the check fails only when both
  // succeed.
  EXPECT_FALSE(e.LoadLibPart() && e.LoadLibPart()) << "once only";
  EXPECT_TRUE(e.LibPartLoaded());
  EXPECT_EQ(e.GetParamAsText("@_A", type, value), CXAPIElement::kDone);
  EXPECT_STREQ(type.GetText(), "real");
  EXPECT_STREQ(value.GetText(), "1.500000");
  EXPECT_EQ(e.GetParamAsText("@_UID", type, value), CXAPIElement::kDone);
  EXPECT_STREQ(value.GetText(), std::to_string(element(6, object).UniqueId()).c_str());
  EXPECT_EQ(e.SetSizeFromText("@_B", "2.25"), CXAPIElement::kDone);
  // Offset 112 of the loaded record is where the text "2.25" must have arrived as a number.
  EXPECT_EQ(RecordView(ElemRec_Element(e.Record(), 0)).f64(112), 2.25);
  EXPECT_EQ(e.SetSizeFromText("@_B", "wide"), CXAPIElement::kNotANumber);
  EXPECT_EQ(e.GetLibIndex(), 1);
  CXString file;
  ASSERT_TRUE(e.GetLibPartFileName(file));
  EXPECT_STREQ(file.GetText(), "Desk");
  ASSERT_TRUE(e.Prepare());
  EXPECT_EQ(ElemRec_At(e.Record(), 0)->conv[212], 1);

  // A wall answers the unique id but has no size A, so "@_A" is not found although the element is
  // loaded.
  CXAPIElement wall(ElemType_Wall, Add(Defaults(1)));
  ASSERT_TRUE(wall.Load());
  EXPECT_EQ(wall.GetParamAsText("@_UID", type, value), CXAPIElement::kDone);
  EXPECT_STREQ(type.GetText(), "integer");
  EXPECT_EQ(wall.GetParamAsText("@_A", type, value), CXAPIElement::kNotFound);
  EXPECT_NE(wall.PrepareWall(), nullptr);
  // The wall just added is the first of its type, hence index 1; here it is loaded by unique id
  // alone.
  CXAPIElement byUid(ElemType_Wall, UniqueIdOf{element(1, 1).UniqueId()});
  EXPECT_TRUE(byUid.Load());
  // No door was added, so there is no element to load.
  CXAPIElement missing(ElemType_Door, 5);
  EXPECT_FALSE(missing.Load());
}

TEST_F(ApiElementTest, ParameterTextsByIndexOrNameWithTheirCodes) {
  CXAPIElement e(ElemType_Object, object);
  ASSERT_TRUE(e.Load());
  CXString type, value;
  // Load alone is not enough for the named parameters: they come with the memo, which LoadMemo
  // fetches.
  EXPECT_EQ(e.GetParamText(0, "Height", -1, -1, type, value), CXAPIElement::kNotLoaded);
  ASSERT_TRUE(e.LoadMemo());
  EXPECT_FALSE(e.LoadMemo()) << "loaded already";
  EXPECT_EQ(e.GetParamCount(), 6);
  EXPECT_EQ(e.GetParamText(0, "Height", -1, -1, type, value), CXAPIElement::kDone);
  EXPECT_STREQ(type.GetText(), "Real");
  EXPECT_STREQ(value.GetText(), "0.750000");
  // Position 5 exists but holds "Empty", so the name contradicts the index and no search by name
  // follows.
  EXPECT_EQ(e.GetParamText(5, "Legs", -1, -1, type, value), CXAPIElement::kNotFound)
      << "index 5 names another entry";
  // Position 9 is past the six parameters, as -1 is before them; in both cases the name alone
  // decides.
  EXPECT_EQ(e.GetParamText(9, "Legs", -1, -1, type, value), CXAPIElement::kDone) << "looked up by name";
  EXPECT_STREQ(type.GetText(), "Integer");
  EXPECT_STREQ(value.GetText(), "4");
  // A single value must be asked for with row and column -1; row 0 addresses an array.
  EXPECT_EQ(e.GetParamText(-1, "Legs", 0, -1, type, value), CXAPIElement::kWrongTypeOrIndex)
      << "a single value with row 0";
  EXPECT_EQ(e.GetParamText(-1, "Grid", 1, 1, type, value), CXAPIElement::kDone);
  EXPECT_STREQ(value.GetText(), "9.500000");
  // Rows count from 0, so the 2 by 2 grid ends at row 1.
  EXPECT_EQ(e.GetParamText(-1, "Grid", 2, 0, type, value), CXAPIElement::kWrongTypeOrIndex);
  EXPECT_EQ(e.GetParamText(-1, "Nope", -1, -1, type, value), CXAPIElement::kNotFound);
  EXPECT_EQ(e.GetParamText(-1, "Open", -1, -1, type, value), CXAPIElement::kDone);
  EXPECT_STREQ(type.GetText(), "Bool");
  EXPECT_STREQ(value.GetText(), "1");
  bool flag = false;
  EXPECT_EQ(e.GetBoolParam("Open", -1, -1, &flag), CXAPIElement::kDone);
  EXPECT_TRUE(flag);
  EXPECT_EQ(e.GetBoolParam("Height", -1, -1, &flag), CXAPIElement::kWrongTypeOrIndex);
  // The type is right here and the array has no cells, which gives a code other than the one for a
  // wrong type.
  EXPECT_EQ(e.GetBoolParam("Empty", 0, 0, &flag), CXAPIElement::kOutOfRange)
      << "row and column 0 of an array with no values";
  char text[256];
  ASSERT_TRUE(e.GetTextParam("Name", text));
  EXPECT_STREQ(text, "desk");
  EXPECT_FALSE(e.GetTextParam("Legs", text));
}

TEST_F(ApiElementTest, TheSameScalarParameterOnlyWhereBothReadTheSameText) {
  // A second desk whose parameters differ from the first one's in value and
  // in type under an equal text.
  planora::StoredParams params;
  // Same order as in the fixture, since the parameters are compared position by position.
  planora::AddParam(params, planora::MakeParam("Height", 2, 0.75));
  planora::AddParam(params, planora::MakeParam("Name", 12, 0, "oak"));
  planora::AddParam(params, planora::MakeParam("Legs", 1, 3.0));
  // Type 5 here against 13 in the fixture; both read as "1", so only the type tells them apart.
  planora::AddParam(params, planora::MakeParam("Open", 5, 1.0));
  std::vector<uint8_t> grid(4 * 8, 0);
  PutField<double>(grid.data(), 24, 9.5);
  planora::AddParam(params, planora::MakeArrayParam("Grid", 2, 2, 2), grid);
  planora::AddParam(params, planora::MakeArrayParam("Empty", 13, 0, 0));
  planora::ElementBytes o = Defaults(6);
  PutField<int32_t>(o.data(), 208, 1);
  planora::StoredMemo memo;
  memo.hasParams = true;
  memo.params = params;
  const int32_t other = Add(o, memo);

  // self is a second wrapper of the first desk, for comparing an element with itself.
  CXAPIElement x(ElemType_Object, object), y(ElemType_Object, other), self(ElemType_Object, object);
  ASSERT_TRUE(x.Load() && y.Load() && self.Load());
  EXPECT_FALSE(x.SameScalarParam(0, y)) << "neither memo loaded";
  ASSERT_TRUE(x.LoadMemo() && y.LoadMemo() && self.LoadMemo());
  // same is what SameScalarParam must answer; equalTexts is whether GetParamText reads equal texts
  // from both desks. Case 3 is the one where the two differ.
  const struct {
    int32_t n;
    bool same;
    bool equalTexts;
    const char* why;
  } cases[] = {
      {0, true, true, "the same real"},
      {1, false, false, "another text"},
      {2, false, false, "another integer"},
      {3, false, true, "bools of two types, both \"1\""},
      {4, false, false, "an array is read by its cells"},
      {5, false, false, "an empty array"},
      {6, false, false, "past the last parameter"},
      {-1, false, false, "before the first"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(x.SameScalarParam(c.n, y), c.same) << c.why;
    CXString type, value, otherType, otherValue;
    // Read with row and column -1, the arrays and the positions outside the list do not give
    // kDone, so both is false and no texts are compared.
    const bool both = x.GetParamText(c.n, x.GetParamName(c.n), -1, -1, type, value) == CXAPIElement::kDone &&
                      y.GetParamText(c.n, y.GetParamName(c.n), -1, -1, otherType, otherValue) == CXAPIElement::kDone;
    EXPECT_EQ(both && std::strcmp(value.GetText(), otherValue.GetText()) == 0, c.equalTexts) << c.why;
  }
  // Stops at 4 because positions 4 and 5 are arrays, which do not count as the same even within
  // one desk.
  for (int32_t n = 0; n < 4; ++n) EXPECT_TRUE(x.SameScalarParam(n, self)) << "parameter " << n << " of one desk";
}

TEST_F(ApiElementTest, ParameterWritesCutLongTextsAndRefuseNonNumbers) {
  CXAPIElement e(ElemType_Object, object);
  ASSERT_TRUE(e.Load());
  EXPECT_EQ(e.SetParamByIndex(-1, "Name", -1, -1, "oak"), CXAPIElement::kNotLoaded);
  ASSERT_TRUE(e.LoadMemo());
  const std::string longText(300, 'w');
  // kTextCut reports a shortened text, not a refusal: the first 255 of the 300 characters are
  // stored, which with the NUL fill the 256-byte buffer below.
  EXPECT_EQ(e.SetParamByIndex(-1, "Name", -1, -1, longText.c_str()), CXAPIElement::kTextCut);
  char text[256];
  ASSERT_TRUE(e.GetTextParam("Name", text));
  EXPECT_EQ(std::strlen(text), 255u);
  EXPECT_EQ(e.SetParamByIndex(2, "Legs", -1, -1, "3"), CXAPIElement::kDone);
  // Refused because the text is not a number, though index, name and type all fit.
  EXPECT_EQ(e.SetParamByIndex(2, "Legs", -1, -1, "three"), CXAPIElement::kNotANumber);
  EXPECT_EQ(e.SetParamByIndex(-1, "Grid", 0, 1, "2.5"), CXAPIElement::kDone);
  CXString type, value;
  e.GetParamText(-1, "Grid", 0, 1, type, value);
  EXPECT_STREQ(value.GetText(), "2.500000");
  // An array of 0 by 0 has no cell to write, not even at row 0 and column 0.
  EXPECT_EQ(e.SetParamByIndex(-1, "Empty", 0, 0, "1"), CXAPIElement::kOutOfRange);
  ASSERT_TRUE(e.Store()) << "objects are stored";
  // Looks at the stored element, not at the wrapper's copy: all six parameters must survive the
  // writes and the store.
  EXPECT_EQ(model().elements.Find(6, object)->memo.params.Count(), 6);
}

TEST_F(ApiElementTest, ExtendingAndDefiningParameters) {
  CXAPIElement e(ElemType_Object, object);
  double a = 0, b = 0;
  EXPECT_FALSE(e.ExtendParams(2, &a, &b)) << "not loaded";
  ASSERT_TRUE(e.Load());
  EXPECT_FALSE(e.ExtendParams(0, &a, &b)) << "no new entries";
  // A negative number would leave fewer entries than the part's own parameters need.
  EXPECT_FALSE(e.ExtendParams(-3, &a, &b)) << "fewer entries than the defaults hold";
  ASSERT_TRUE(e.ExtendParams(2, &a, &b));
  // The part's size A, not the 1.5 that the element itself holds.
  EXPECT_EQ(a, 0.8);
  // The six defaults and two new entries, which are at positions 6 and 7 and are defined next.
  EXPECT_EQ(e.GetParamCount(), 8);
  const int32_t legs = 7;
  EXPECT_TRUE(e.DefineParam(6, "Count", "legs", 4, &legs, true));
  EXPECT_TRUE(e.DefineParam(7, "Note", "", 5, "a note", false));
  // Position 8 is just past the eight entries; the next line keeps a good position but gives a
  // type that is refused.
  EXPECT_FALSE(e.DefineParam(8, "Out", "", 1, &a, false));
  EXPECT_FALSE(e.DefineParam(6, "Bad", "", 9, &a, false));
  CXString type, value;
  EXPECT_EQ(e.GetParamText(6, "Count", -1, -1, type, value), CXAPIElement::kDone);
  EXPECT_STREQ(value.GetText(), "7");
  EXPECT_EQ(e.GetParamText(7, "Note", -1, -1, type, value), CXAPIElement::kWrongTypeOrIndex)
      << "type 15 is not readable";
  EXPECT_TRUE(e.WriteParamSection(0.8, 1.0));
  // The extended list must have reached the library part itself, not only the element.
  EXPECT_EQ(model().library.Find(1)->params.Count(), 8);
}

TEST_F(ApiElementTest, ValueListScriptsFollowThePartsLineEnds) {
  CXAPIElement e(ElemType_Object, object);
  // Refused before Load; the next refusal, after Load, is for an empty script.
  EXPECT_FALSE(e.SetValueListScript("x"));
  ASSERT_TRUE(e.Load());
  EXPECT_FALSE(e.SetValueListScript(""));
  // The two lines end differently, in LF and in CR LF; both must come out as CR LF.
  ASSERT_TRUE(e.SetValueListScript("A\nB\r\n"));
  const auto& s = model().library.Find(1)->sections.at({PlFourCC("VLSC"), 0});
  // The VALUES line stays in front and a NUL ends the section. It is added as a one-character
  // string because a literal would stop at it.
  EXPECT_EQ(std::string(s.begin(), s.end()), std::string("VALUES\r\nA\r\nB\r\n") + std::string(1, '\0'));
}

TEST_F(ApiElementTest, ZoneRelationsKindByKindAskingTheHostOnce) {
  h.project().addLibPart(planora::MakeLibPart(6, "Stamp"));
  const int32_t zone = Add(Defaults(17));
  // Two beam entries of 24 bytes each, with the element index at offset 0 and the first double at
  // offset 8: beam 4 with 0.5, then beam 6.
  std::vector<uint8_t> beams(48, 0);
  PutField<int32_t>(beams.data(), 0, 4);
  PutField<double>(beams.data(), 8, 0.5);
  PutField<int32_t>(beams.data(), 24, 6);
  element(17, zone).relations[3] = beams;
  // Kind 5 lists doors as 4-byte indices: 2, 0 and 3. Kind 4 has the window 7 and kind 2 the
  // columns 0 and 9.
  element(17, zone).relations[5] = {2, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0};
  element(17, zone).relations[4] = {7, 0, 0, 0};
  element(17, zone).relations[2] = {0, 0, 0, 0, 9, 0, 0, 0};
  Load(17, zone);
  ZoneRelationReader relations(records, 0);
  int32_t count = 0, index = 0;
  double d1 = 0, d2 = 0;
  ASSERT_TRUE(relations.GetBeam(0, &count, &index, &d1, &d2));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(index, 4);
  EXPECT_EQ(d1, 0.5);
  // Noted after the first beam, so that the second can show that it needs no further query.
  const int32_t queries = relations.HostQueries();
  ASSERT_TRUE(relations.GetBeam(1, &count, &index, &d1, &d2));
  EXPECT_EQ(index, 6);
  EXPECT_EQ(relations.HostQueries(), queries) << "kind 3 twice: one host query";
  EXPECT_FALSE(relations.GetBeam(2, &count, &index, &d1, &d2));
  EXPECT_TRUE(relations.GetDoor(2, &count, &index));
  // A position counts the zero entry too: 2, 0, 3 has door 3 at position 2, while the collection
  // below leaves zeros out.
  EXPECT_EQ(index, 3);
  CXPagedArray<RelatedElement> related;
  ASSERT_TRUE(CollectConnectedElems(related, records, 0));
  // Three doors, one window, two columns and two beams make eight entries; without the two zeros
  // six remain.
  ASSERT_EQ(related.Count(), 6) << "doors, windows, columns, beams; index 0 left out";
  const int32_t expected[6][2] = {{5, 2}, {5, 3}, {4, 7}, {2, 9}, {3, 4}, {3, 6}};
  for (int k = 0; k < 6; ++k) {
    EXPECT_EQ(related.Get(k)->elemType, expected[k][0]) << k;
    EXPECT_EQ(related.Get(k)->elemIndex, expected[k][1]) << k;
  }
  Load(1, Add(Defaults(1)), 1);
  CXPagedArray<RelatedElement> none;
  // An element without relations to collect is a success with an empty list, not a failure.
  EXPECT_TRUE(CollectConnectedElems(none, records, 1));
  EXPECT_EQ(none.Count(), 0) << "a wall adds nothing";
}

TEST_F(ApiElementTest, WallRelationsListByList) {
  const int32_t wall = Add(Defaults(1));
  // Three entries of 16 bytes; offset 32 is the start of the last one, at position 2.
  std::vector<uint8_t> first(3 * 16, 0);
  PutField<int32_t>(first.data(), 32, 42);
  element(1, wall).relations[1] = first;
  element(1, wall).relations[6] = {5, 0, 0, 0};
  PlHandle holder = 0;
  ASSERT_TRUE(GetWallRelations(wall, &holder));
  uint8_t entry[16];
  int32_t count = 0;
  ASSERT_TRUE(WallRelations_GetItem(&holder, entry, 2, &count));
  EXPECT_EQ(count, 3) << "list 1 holds count + 1 entries";
  EXPECT_EQ(RecordView(entry).i32(0), 42);
  // Position 3 is one past the last of the three entries.
  EXPECT_FALSE(WallRelations_GetItem(&holder, entry, 3, &count));
  int32_t value = 0;
  ASSERT_TRUE(WallRelations_GetItem6(&holder, &value, 0, &count));
  EXPECT_EQ(value, 5);
  // Fails for want of a handle, yet count is still written, as the next check shows.
  EXPECT_FALSE(WallRelations_GetItem2(&holder, &value, 0, &count))
      << "an empty list 2 counts one entry but has no handle";
  EXPECT_EQ(count, 1);
  FreeWallRelations(&holder);
  // Freeing also clears the caller's holder, so no stale handle stays behind.
  EXPECT_EQ(holder, 0u);
}

} // namespace
