// Library-part parameters of element records: lists defined and loaded,
// reads by name and index with arrays and sizes, writes, tables and lists.
#include <cstring>
#include <string>

#include "addon/elements/tests/element_fixture.h"

namespace {

// Packs the numbers without gaps, number k at byte 8 * k, which is how an array parameter keeps
// its cells. Six values give 48 bytes.
std::vector<uint8_t> Doubles(std::initializer_list<double> values) {
  std::vector<uint8_t> out(values.size() * 8);
  size_t k = 0;
  for (double v : values) std::memcpy(out.data() + 8 * k++, &v, 8);
  return out;
}

// Packs the texts one after another, each with its terminator, which the + 1 copies along. "a",
// "bb" and "ccc" take 2 + 3 + 4 = 9 bytes, so a text can only be found by passing over those
// before it.
std::vector<uint8_t> Texts(std::initializer_list<const char*> texts) {
  std::vector<uint8_t> out;
  for (const char* t : texts) out.insert(out.end(), t, t + std::strlen(t) + 1);
  return out;
}

class ParamTest : public ElementTest {
 protected:
  // An object on a part whose defaults hold A 0.5, B 2.0 and these parameters.
  void SetUp() override {
    // The base class comes first, since the project and the records used below are set up there.
    ElementTest::SetUp();
    planora::LibPart part = planora::MakeLibPart(4, "Table");
    part.a = 0.5;
    part.b = 2.0;
    planora::StoredParams& p = part.params;
    // The order of these calls gives the parameters their indices, which the tests use directly:
    // Width is 0, Label 1, GRID 2, ROW 3, NAMES 4, zzyzx 5, Flag 6 and the second Width 7. New
    // ones belong at the end.
    planora::AddParam(p, planora::MakeParam("Width", 2, 1.25));
    planora::AddParam(p, planora::MakeParam("Label", 12, 0, "oak"));
    planora::AddParam(p, planora::MakeArrayParam("GRID", 2, 3, 2), Doubles({0, 1, 2, 3, 4, 5}));
    planora::AddParam(p, planora::MakeArrayParam("ROW", 2, 1, 4), Doubles({10, 11, 12, 13}));
    planora::AddParam(p, planora::MakeArrayParam("NAMES", 12, 1, 3), Texts({"a", "bb", "ccc"}));
    planora::AddParam(p, planora::MakeParam("zzyzx", 2, 0.8));
    planora::AddParam(p, planora::MakeParam("Flag", 13, 1.0));
    // The name is repeated on purpose, once as a single value and once as an array. Searches by
    // name must stop at the first one, so this one can be reached only by its index.
    planora::AddParam(p, planora::MakeArrayParam("Width", 2, 1, 1), Doubles({7}));
    h.project().addLibPart(part);
    planora::ElementBytes o = Defaults(6);
    PutField<int32_t>(o.data(), 208, 1);
    object = Add(o);
    Load(6, object);
    // Loads the list into the record. The reads and writes by name below work on this copy.
    ASSERT_TRUE(ElemRec_LoadLibParams(records, 0, 1));
  }
  int32_t object = 0;
};

TEST_F(ParamTest, NumbersAreFoundByUpperCaseNameWithArraysOverRowsTimesColumns) {
  double v = 0;
  EXPECT_TRUE(ElemRec_GetParamNumber(records, 0, "WIDTH", 0, &v));
  EXPECT_EQ(v, 1.25);
  // The stored name is raised to upper case for the comparison, but the given one is taken as it
  // is, so "Width" does not match even its own spelling.
  EXPECT_FALSE(ElemRec_GetParamNumber(records, 0, "Width", 0, &v)) << "the name is given in upper case";
  EXPECT_TRUE(ElemRec_GetParamNumber(records, 0, "GRID", 2, &v));
  EXPECT_EQ(v, 2.0) << "a 3 x 2 array, index 2";
  EXPECT_TRUE(ElemRec_GetParamNumber(records, 0, "GRID", 5, &v)) << "indices run over rows x columns";
  EXPECT_EQ(v, 5.0);
  // The 3 x 2 array has the cells 0 to 5, so 6 is the first index refused.
  EXPECT_FALSE(ElemRec_GetParamNumber(records, 0, "GRID", 6, &v));
  // The limit is rows times columns, 1 x 4 here. Checking against the rows alone would refuse
  // every cell but the first.
  EXPECT_TRUE(ElemRec_GetParamNumber(records, 0, "ROW", 3, &v)) << "a 1 x 4 array beyond its one row";
  EXPECT_EQ(v, 13.0);
  EXPECT_FALSE(ElemRec_GetParamNumber(records, 0, "LABEL", 0, &v)) << "a text";
  EXPECT_TRUE(ElemRec_GetParamNumber(records, 0, "FLAG", 0, &v));
}

TEST_F(ParamTest, TextsSingleAndInArrays) {
  char buffer[8];
  ASSERT_TRUE(ElemRec_GetParamText(records, 0, "LABEL", 0, buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "oak");
  // "oak" needs 4 bytes with its terminator. A single text that does not fit is refused, while a
  // text from an array is cut, as the 3-byte read of "ccc" below shows.
  EXPECT_FALSE(ElemRec_GetParamText(records, 0, "LABEL", 0, buffer, 3)) << "not shorter than size";
  ASSERT_TRUE(ElemRec_GetParamText(records, 0, "NAMES", 2, buffer, sizeof buffer));
  EXPECT_STREQ(buffer, "ccc");
  ASSERT_TRUE(ElemRec_GetParamText(records, 0, "NAMES", 2, buffer, 3));
  EXPECT_STREQ(buffer, "cc") << "an array text is cut to size - 1";
  EXPECT_FALSE(ElemRec_GetParamText(records, 0, "NAMES", 3, buffer, sizeof buffer))
      << "no fourth text in the handle";
}

TEST_F(ParamTest, EntriesByIndexArraysAndTables) {
  char name[32];
  int32_t kind = -1, type = 0, count = 0;
  char value[256];
  ASSERT_TRUE(ElemRec_GetParam(records, 0, 1, name, &kind, value, &type));
  EXPECT_STREQ(name, "Label");
  // The kind tells how to read the value buffer: 2 for a text, 1 for a number, 0 when nothing was
  // put there.
  EXPECT_EQ(kind, 2);
  EXPECT_STREQ(value, "oak");
  ASSERT_TRUE(ElemRec_GetParam(records, 0, 2, name, &kind, value, &type));
  EXPECT_EQ(kind, 0) << "an array";
  EXPECT_FALSE(ElemRec_GetParam(records, 0, 8, name, &kind, value, &type));
  ASSERT_TRUE(ElemRec_GetParamArrayValue(records, 0, 2, 4, &count, name, &kind, value, &type));
  EXPECT_EQ(count, 6);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(RecordView(value).f64(0), 4.0);
  // An index past the end still answers true, with the count filled in and the kind 0. A caller
  // has to look at the kind before using the value.
  ASSERT_TRUE(ElemRec_GetParamArrayValue(records, 0, 2, 6, &count, name, &kind, value, &type));
  EXPECT_EQ(kind, 0) << "k out of range";
  CXParamArray table;
  ASSERT_TRUE(ElemRec_GetParamTable(records, 0, 4, &table));
  EXPECT_EQ(table.kind, 1);
  EXPECT_STREQ(table.texts.Get(1)->GetText(), "bb");
  ASSERT_TRUE(ElemRec_GetParamTable(records, 0, 2, &table));
  // Folding both sizes into one number checks them together: 3 rows and 2 columns give 32, while a
  // swapped table would give 23.
  EXPECT_EQ(table.rows * 10 + table.columns, 32);
  EXPECT_EQ(*table.numbers.Get(5), 5.0);
  EXPECT_FALSE(ElemRec_GetParamTable(records, 0, 0, &table)) << "not an array";
}

TEST_F(ParamTest, SizesAandBLiveInTheElement) {
  double a = 3.0;
  ASSERT_TRUE(ElemRec_SetParam(records, 0, "A", 1, &a));
  // The element keeps A as a factor of the part's default and not as a length: 3.0 / 0.5 = 6.0.
  // ElemRec_GetSizes and ElemRec_GetInsertionData hand out this factor, while the parameter lists
  // turn it back into 3.0.
  EXPECT_EQ(RecordView(host()).f64(104), 6.0) << "a factor of default A 0.5";
  double sa = 0, sb = 0, height = 0;
  ASSERT_TRUE(ElemRec_GetSizes(records, 0, &sa, &sb, &height));
  EXPECT_EQ(sa, 6.0);
  EXPECT_EQ(height, 0.8) << "from zzyzx";
  double v = 9.0;
  // Only the upper-case "A" means the size. In lower case it is searched for among the parameters
  // like other names, finds none and leaves the factor as it was.
  EXPECT_FALSE(ElemRec_SetParam(records, 0, "a", 1, &v)) << "'a' is an ordinary name: none here";
  EXPECT_EQ(RecordView(host()).f64(104), 6.0);
  EXPECT_TRUE(ElemRec_SetParam(records, 0, "Label", 2, "walnut"));
  char text[16];
  ElemRec_GetParamText(records, 0, "LABEL", 0, text, sizeof text);
  EXPECT_STREQ(text, "walnut");
  EXPECT_TRUE(ElemRec_SetParam(records, 0, "width", 1, &v)) << "without case";
  EXPECT_FALSE(ElemRec_SetParam(records, 0, "GRID", 1, &v)) << "an array is not set";
  EXPECT_FALSE(ElemRec_SetParam(records, 0, "Nothing", 1, &v));

  CXPagedArray<CXString> names, values;
  CXPagedArray<int> types;
  ASSERT_TRUE(ElemRec_GetParamLists(records, 0, &names, &types, &values));
  EXPECT_STREQ(names.Get(0)->GetText(), "A");
  EXPECT_STREQ(values.Get(0)->GetText(), "3.000000000000000") << "factor 6 x default 0.5";
  EXPECT_STREQ(names.Get(1)->GetText(), "B");
  EXPECT_EQ(*types.Get(1), 2);
  // Sizes A and B come first, then the single parameters Width, Label, zzyzx and Flag. GRID, ROW,
  // NAMES and the second Width are arrays, so positions in these lists are not parameter indices.
  EXPECT_EQ(names.Count(), 2 + 4) << "arrays left out";
  EXPECT_STREQ(names.Get(2)->GetText(), "Width");
  EXPECT_STREQ(values.Get(2)->GetText(), "9.000000000000000");

  char file[64];
  double ia = 0, ib = 0;
  ASSERT_TRUE(ElemRec_GetInsertionData(records, 0, file, &ia, &ib));
  EXPECT_STREQ(file, "Table");
  EXPECT_EQ(ia, 6.0);
}

TEST_F(ParamTest, WindowsTakeNoSizeAndLampsDefaultTheirHeight) {
  ElemRec_SetType(records, 1, ElemType_Window);
  double a = 1.0;
  // For a window the size is ignored, yet the answer is true, so true does not mean that a value
  // was written.
  EXPECT_TRUE(ElemRec_SetParam(records, 1, "A", 1, &a));
  EXPECT_EQ(RecordView(host(1)).f64(88), 0.0) << "nothing written";
  ElemRec_SetType(records, 1, ElemType_Lamp);
  double sa = 0, sb = 0, height = 0;
  ASSERT_TRUE(ElemRec_GetSizes(records, 1, &sa, &sb, &height));
  // No parameters were loaded into slot 1, so there is no height to read and the lamp falls back
  // to 1.0.
  EXPECT_EQ(height, 1.0);
  ElemRec_SetType(records, 1, ElemType_Wall);
  EXPECT_FALSE(ElemRec_GetSizes(records, 1, &sa, &sb, &height));
}

TEST_F(ParamTest, PropertyTablesEnlargeArraysAndKeepTextCountsTrue) {
  CXParamArray numbers;
  numbers.Reset("row", 0, 2, 3);
  for (int k = 0; k < 6; ++k) *numbers.numbers.Get(k) = 100 + k;
  // The name "row" finds ROW, as the search here ignores case. The table needs 6 cells and the
  // array has 4, so both its data and its stored row and column counts must change.
  ASSERT_TRUE(ElemRec_SetParamFromProperty(records, 0, numbers));
  double v = 0;
  EXPECT_TRUE(ElemRec_GetParamNumber(records, 0, "ROW", 5, &v)) << "1 x 4 enlarged to 2 x 3";
  EXPECT_EQ(v, 105.0);
  CXParamArray table;
  ASSERT_TRUE(ElemRec_GetParamTable(records, 0, 3, &table));
  EXPECT_EQ(table.rows * 10 + table.columns, 23);

  CXParamArray small;
  small.Reset("GRID", 0, 1, 1);
  *small.numbers.Get(0) = -1;
  // A table smaller than the array does not shrink it. Cell 0 takes the -1, and cell 3, which held
  // 3.0, is set to 0 instead of keeping its old number.
  ASSERT_TRUE(ElemRec_SetParamFromProperty(records, 0, small));
  EXPECT_TRUE(ElemRec_GetParamNumber(records, 0, "GRID", 0, &v));
  EXPECT_EQ(v, -1.0);
  EXPECT_TRUE(ElemRec_GetParamNumber(records, 0, "GRID", 3, &v));
  EXPECT_EQ(v, 0.0) << "cells the table lacks become 0";

  CXParamArray texts;
  texts.Reset("names", 1, 2, 3);
  const char* words[6] = {"one", "two", "three", "four", "five", "six"};
  for (int k = 0; k < 6; ++k) texts.texts.Get(k)->Assign(words[k]);
  // The texts grow in number from 3 to 6 and in size from 9 bytes to 28, so the data has to be
  // laid out anew. Finding "six" as the last one shows that none was cut off.
  ASSERT_TRUE(ElemRec_SetParamFromProperty(records, 0, texts));
  char buffer[16];
  ASSERT_TRUE(ElemRec_GetParamText(records, 0, "NAMES", 5, buffer, sizeof buffer))
      << "the count grew with the texts";
  EXPECT_STREQ(buffer, "six");
  ASSERT_TRUE(ElemRec_GetParamTable(records, 0, 4, &table));
  EXPECT_EQ(table.rows * table.columns, 6);

  CXParamArray single;
  single.Reset("width", 0, 1, 1);
  // The search ends at the first Width, a single value, and fails there. It does not go on to the
  // array of the same name at index 7.
  EXPECT_FALSE(ElemRec_SetParamFromProperty(records, 0, single)) << "the first Width is no array";
}

TEST_F(ParamTest, DefinedListsForANewPart) {
  ElemRec_Clear(records, 1);
  ElemRec_SetType(records, 1, ElemType_Object);
  ASSERT_EQ(ElemRec_NewParams(records, 1, 2), 0);
  // The list has two entries, 0 and 1, so index 2 is the first one outside it.
  EXPECT_EQ(ElemRec_DefineParam(records, 1, 2, "x", 2, "", "", 0, false, false), -1);
  const std::string longName(40, 'n'), longText(300, 't');
  EXPECT_EQ(ElemRec_DefineParam(records, 1, 0, longName.c_str(), 12, "about", longText.c_str(), 0,
                                true, false),
            0);
  EXPECT_EQ(ElemRec_DefineParam(records, 1, 1, "Angle", 3, "", "", 1.5, false, true), 0);
  const auto* e = static_cast<const ParamEntry*>(hostapi::HandleAddress(*ElemRec_ParamHolder(records, 1)));
  // Names are cut to 31 characters and texts to 255, which leaves room for the terminator in
  // fields of 32 and 256 bytes.
  EXPECT_EQ(std::string(e[0].name), longName.substr(0, 31));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(e[0].value)), longText.substr(0, 255));
  // The two last arguments of ElemRec_DefineParam become separate bits: the first sets 1, as here,
  // and the second sets 2, as in the entry for the angle.
  EXPECT_EQ(e[0].flags, 1);
  EXPECT_EQ(e[1].flags, 2);
  EXPECT_EQ(RecordView(e[1].value).f64(0), 1.5) << "angles stay radians";
  EXPECT_FALSE(ElemRec_EnsureMemo(records, 1)) << "it has a parameter handle";
  h.memory().FailAllocation(1);
  EXPECT_EQ(ElemRec_NewParams(records, 1, 1), -1);
}

} // namespace
