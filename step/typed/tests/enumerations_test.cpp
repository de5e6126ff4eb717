/*
 * Compares the generated enumeration classes with the schema text and checks how their values are
 * stored, written and read. A table with one row per class carries its name list and two function
 * pointers, so the same loops run over all classes; a few chosen types then pin exact texts, log
 * codes and messages. A value is the one-based position of its name, and 0 means unset. Most reads
 * take hand-built parameters, while the last test goes through the tokenizer.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "step/engine/tests/test_support.h"
#include "step/model/model.h"
#include "step/typed/tests/express_text.h"

namespace ifc {
namespace {

using test::CapturedLog;
using test::ParamPool;
using test::StringWriter;

// Every enumeration class with the write-then-read of each of its values.
struct EnumerationRow {
  const char* name;
  // Holds count entries, so value v has the name names[v - 1].
  const char* const* names;
  int32_t count;
  void (*write)(int32_t value, IfcWriteFileBase& writer);
  int32_t (*read)(const StepParam* param, IfcReadFileBase& reader);
};

template <class E>
void WriteValue(int32_t value, IfcWriteFileBase& writer) {
  // The conversion from int32_t must be spelled out, because the classes do not allow it
  // implicitly.
  E(value).WriteStep(writer);
}
template <class E>
int32_t ReadValue(const StepParam* param, IfcReadFileBase& reader) {
  // Starts unset and returns what was stored, not the result of ReadStep. A failed read therefore
  // gives 0 and shows up as a mismatch for every value but 0.
  E value;
  value.ReadStep(param, reader);
  return value.Value();
}

// Values 0 to count that did not come back as written, as text.
std::string RoundTrip(const EnumerationRow& row) {
  std::string wrong;
  // The upper bound is included because values are one-based; 0 adds the unset case.
  for (int32_t v = 0; v <= row.count; ++v) {
    StringWriter writer;
    row.write(v, writer);
    const std::string text = writer.Take();
    ParamPool params;
    // Enum takes the bare name, so the dots are cut off: ".EXTERNAL." has 10 characters and
    // substr(1, 8) leaves "EXTERNAL". Value 0 is written as "$", which is no name, and needs the
    // unset parameter instead.
    const StepParam* p = v == 0 ? params.Unset() : params.Enum(text.substr(1, text.size() - 2));
    test::TableReader reader;
    if (row.read(p, reader) != v) wrong += text + " ";
  }
  return wrong;
}

const std::vector<EnumerationRow>& Enumerations() {
  // The included list expands to one row per entry and fixes the row order, which the schema test
  // relies on when it compares by index.
  static const std::vector<EnumerationRow> rows = {
#define PL_ENUMERATION(E) {#E, E::kNames, E::kCount, &WriteValue<E>, &ReadValue<E>},
#include "step/model/generated/enumeration_list.inc"
#undef PL_ENUMERATION
  };
  return rows;
}

TEST(Enumerations, TheClassesAreTheSchemasTypesWithTheirNamesInOrder) {
  const test::ExpressTypes& schema = test::SchemaTypes();
  if (!schema.found) GTEST_SKIP() << "the schema file is absent";
  // Stops the test on a mismatch, since the loop uses one index for both lists.
  ASSERT_EQ(Enumerations().size(), schema.enumerations.size());
  int32_t names = 0;
  for (size_t i = 0; i < Enumerations().size(); ++i) {
    const EnumerationRow& row = Enumerations()[i];
    EXPECT_EQ(row.name, schema.enumerations[i].first);
    EXPECT_EQ(std::vector<std::string>(row.names, row.names + row.count), schema.enumerations[i].second)
        << row.name;
    names += row.count;
  }
  // Fixed totals catch a type or name that is missing from the class list and the schema text
  // alike.
  EXPECT_EQ(Enumerations().size(), 160u);
  EXPECT_EQ(names, 1279);
}

TEST(Enumerations, CountsOfSomeTypes) {
  EXPECT_EQ(IfcCurrencyEnum::kCount, 83);
  EXPECT_EQ(IfcDerivedUnitEnum::kCount, 49);
  EXPECT_EQ(IfcSIUnitName::kCount, 30);
  EXPECT_EQ(IfcNullStyle::kCount, 1);
  EXPECT_STREQ(IfcNullStyle::kNames[0], "NULL");
  EXPECT_EQ(std::vector<std::string>(IfcInternalOrExternalEnum::kNames, IfcInternalOrExternalEnum::kNames + 3),
            (std::vector<std::string>{"INTERNAL", "EXTERNAL", "NOTDEFINED"}));
}

TEST(Enumerations, EveryValueOfEveryTypeReadsBackAsWritten) {
  for (const EnumerationRow& row : Enumerations()) EXPECT_EQ(RoundTrip(row), "") << row.name;
}

TEST(Enumerations, AreHeldInFourBytesAndStartUnset) {
  static_assert(sizeof(IfcSpaceBlock) == 16);
  const IfcSpaceBlock block;
  EXPECT_FALSE(block.InteriorOrExteriorSpace.IsSet());
  EXPECT_EQ(block.InteriorOrExteriorSpace.Value(), 0);
  // Only an explicit int32_t is accepted. A bool, an implicit integer or a value of another
  // enumeration would otherwise compile and pick an unrelated name.
  static_assert(!std::is_constructible_v<IfcInternalOrExternalEnum, bool>);
  static_assert(!std::is_convertible_v<int32_t, IfcInternalOrExternalEnum>);
  static_assert(!std::is_convertible_v<IfcSlabTypeEnum, IfcStairTypeEnum>);
}

// The comma depends on the separator flag alone. Pretty output adds a space only after a comma, so
// value 1 in first position stays ".INTERNAL.".
TEST(Enumerations, WriteWithTheSeparatorOfTheirPosition) {
  struct Case {
    int32_t value;
    bool later;
    bool pretty;
    const char* text;
  };
  const Case cases[] = {
      {0, false, false, "$"},           {0, true, false, ",$"},
      {0, true, true, ", $"},           {3, true, false, ",.NOTDEFINED."},
      {2, true, false, ",.EXTERNAL."},  {1, false, true, ".INTERNAL."},
  };
  for (const Case& c : cases) {
    StringWriter writer;
    writer.SetPretty(c.pretty);
    writer.SetSeparatorFlag(c.later);
    IfcInternalOrExternalEnum(c.value).WriteStep(writer);
    EXPECT_EQ(writer.out, c.text) << c.value;
  }
  // A value named NULL is written between dots and so stays distinct from the unset "$".
  StringWriter writer;
  IfcNullStyle(1).WriteStep(writer);
  EXPECT_EQ(writer.out, ".NULL.");
}

TEST(Enumerations, AValueOutsideTheTableIsRefusedWhereItIsSet) {
  IfcInternalOrExternalEnum value(2);
  // With three names, 4 is the first value past the end. Set keeps the old value 2, whereas the
  // constructor has none to keep and ends unset.
  for (int32_t wrong : {4, -1, 0x7FFFFFFF}) {
    EXPECT_FALSE(value.Set(wrong));
    EXPECT_EQ(value.Value(), 2);
    EXPECT_FALSE(IfcInternalOrExternalEnum(wrong).IsSet()) << wrong;
  }
  EXPECT_TRUE(value.Set(0));
  EXPECT_FALSE(value.IsSet());
  EXPECT_TRUE(value.Set(3));
  EXPECT_STREQ(value.Name(), "NOTDEFINED");
}

TEST(Enumerations, AWordOutsideTheTableIsNeverWritten) {
  // A block word changed behind the class's back, as a damaged swap record
  // could leave it.
  IfcSpaceBlock block;
  // Set is bypassed here, so WriteStep has to check the range itself. It still writes the comma
  // and "$", which keeps the later parameters in their positions.
  for (int32_t wrong : {4, -3}) {
    *reinterpret_cast<int32_t*>(&block.InteriorOrExteriorSpace) = wrong;
    StringWriter writer;
    writer.SetSeparatorFlag(true);
    block.InteriorOrExteriorSpace.WriteStep(writer);
    EXPECT_EQ(writer.out, ",$") << wrong;
  }
}

struct ReadCase {
  const char* what;
  // A function, because each case builds its parameter in a pool of its own.
  StepParam* (*param)(ParamPool&);
  int32_t result;
  std::vector<int32_t> codes;
  std::vector<std::string> messages;
};

// A parameter of the wrong kind gives 20003, and an enumeration parameter with an unknown name
// gives 20023. Unset is accepted silently, but the omitted mark "*" is reported.
TEST(Enumerations, ReadReportsWhatIsNoNameOfTheType) {
  const ReadCase cases[] = {
      {"a name", [](ParamPool& p) { return p.Enum("EXTERNAL"); }, 2, {}, {}},
      {"unset", [](ParamPool& p) { return p.Unset(); }, 0, {}, {}},
      {"omitted", [](ParamPool& p) { return p.Derived(); }, 0, {20003},
       {"Instance #12, attribute 9: Expecting an enumeration value, but found <*>!"}},
      {"a string", [](ParamPool& p) { return p.Str("EXTERNAL"); }, 0, {20003},
       {"Instance #12, attribute 9: Expecting an enumeration value, but found <'EXTERNAL'>!"}},
      {"another name", [](ParamPool& p) { return p.Enum("EXTERNALX"); }, 0, {20023},
       {"Instance #12, attribute 9: Expecting one of the values <INTERNAL, EXTERNAL, NOTDEFINED>, but found "
        "<.EXTERNALX.>!"}},
  };
  for (const ReadCase& c : cases) {
    CapturedLog log;
    ParamPool params;
    test::TableReader reader;
    reader.SetContext(12, 9, nullptr);
    IfcInternalOrExternalEnum value;
    EXPECT_EQ(value.ReadStep(c.param(params), reader), c.result) << c.what;
    EXPECT_EQ(value.Value(), c.result) << c.what;
    std::vector<std::string> texts;
    for (size_t i = 0; i < log.Lines().size(); ++i) texts.push_back(log.Text(i));
    EXPECT_EQ(texts, c.messages) << c.what;
    EXPECT_EQ(log.Codes(), c.codes) << c.what;
  }
}

TEST(Enumerations, AFailedReadKeepsTheValueAndTheMessageListsEveryName) {
  CapturedLog log;
  ParamPool params;
  test::TableReader reader;
  IfcCurrencyEnum currency(5);
  // The returned 0 describes this read, not the value held, which stays 5. Starting from a set
  // value is what tells keeping apart from clearing.
  EXPECT_EQ(currency.ReadStep(params.Enum("EURO"), reader), 0);
  EXPECT_EQ(currency.Value(), 5);
  ASSERT_EQ(log.Lines().size(), 1u);
  std::string all;
  for (int32_t i = 0; i < IfcCurrencyEnum::kCount; ++i) all += std::string(i ? ", " : "") + IfcCurrencyEnum::kNames[i];
  EXPECT_NE(log.Text(0).find("<" + all + ">"), std::string::npos);
}

TEST(Enumerations, ANameInLowerCaseReadsThroughTheTokenizer) {
  // The name table is in upper case, so a lower-case token must still match. The parser itself
  // serves as the reader.
  test::MemoryParser parser(test::WrapData("#1=IFCX(.notdefined.);"));
  ASSERT_TRUE(parser.OpenFile("t"));
  const StepRecord* record = parser.NextRecord();
  ASSERT_NE(record, nullptr);
  IfcInternalOrExternalEnum value;
  EXPECT_EQ(value.ReadStep(record->First()->First(), parser), 3);
}

}  // namespace
}  // namespace ifc
