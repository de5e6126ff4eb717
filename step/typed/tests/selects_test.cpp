/*
 * Checks the generated select classes against the schema text and fixed texts, then follows single
 * values through reading, writing, validation, comparison, sharing and swapping. A select holds
 * either an instance reference under tag 0 or a box whose tag is the one-based position of its
 * typed member; tag 255 means unset. The static type description behind each class supplies the
 * member names, keywords and message texts, and free functions such as NewSelectBox and
 * WriteSelect take it as an argument. A box is therefore only meaningful together with the type it
 * was built for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "step/file/tests/file_test_support.h"
#include "step/typed/tests/typed_test_support.h"
#include "step/model/tests/instance_arena.h"
#include "step/typed/tests/express_text.h"
#include "step/typed/typed.h"

namespace ifc {
namespace {

using test::CapturedLog;
using test::ParamPool;
using test::StringWriter;

struct SelectRow {
  const char* name;
  // Returns the description by reference, so a row can be built without creating a select value.
  const IfcSelectType& (*type)();
};

const std::vector<SelectRow>& Selects() {
  // Rows are matched to the schema by name, so the order of the included list does not matter
  // here.
  static const std::vector<SelectRow> rows = {
#define PL_SELECT(S) {#S, &S::Type},
#include "step/model/generated/select_list.inc"
#undef PL_SELECT
  };
  return rows;
}

// The select as the schema text declares it: entity members, own first and
// then those of nested selects, and the other members in declaration
// order with nested selects expanded where they stand.
struct Flat {
  std::vector<std::string> entities;
  std::vector<std::string> members;
};

// Expands nested selects recursively. For a select listing A, S, B where S lists C and a defined
// type T, the entities become A, B, C and the members T. The name must be a select of the schema,
// since at() throws otherwise, and no select may contain itself. Duplicates are kept.
Flat Flatten(const test::ExpressTypes& schema, const std::string& name) {
  Flat flat;
  std::vector<std::string> nested;
  for (const std::string& item : schema.selects.at(name)) {
    if (schema.selects.count(item) != 0) {
      const Flat inner = Flatten(schema, item);
      // Entities of nested selects wait here until the loop ends, because the select's own
      // entities come first; typed members go straight into their final place.
      nested.insert(nested.end(), inner.entities.begin(), inner.entities.end());
      flat.members.insert(flat.members.end(), inner.members.begin(), inner.members.end());
    } else if (schema.definedTypes.count(item) != 0 ||
               std::any_of(schema.enumerations.begin(), schema.enumerations.end(),
                           [&](const auto& e) { return e.first == item; })) {
      flat.members.push_back(item);
    } else {
      // Whatever is neither a select, a defined type nor an enumeration is taken for an entity.
      flat.entities.push_back(item);
    }
  }
  flat.entities.insert(flat.entities.end(), nested.begin(), nested.end());
  return flat;
}

std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

std::string Upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The underlying simple type of a defined type ("REAL", "STRING", ...).
std::string Underlying(const test::ExpressTypes& schema, std::string name) {
  while (schema.definedTypes.count(name) != 0) name = schema.definedTypes.at(name);
  // A name that is no defined type comes back unchanged, so an enumeration member does not count
  // as REAL.
  return name;
}

TEST(Selects, TheClassesAreTheSchemasSelectsWithTheirTagsAndTexts) {
  const test::ExpressTypes& schema = test::SchemaTypes();
  if (!schema.found) GTEST_SKIP() << "the schema file is absent";
  ASSERT_EQ(Selects().size(), schema.selects.size());
  std::map<std::string, int> forms;
  for (const SelectRow& row : Selects()) {
    const IfcSelectType& type = row.type();
    const Flat flat = Flatten(schema, row.name);
    EXPECT_STREQ(type.name, row.name);
    EXPECT_EQ(type.allowsEntities, !flat.entities.empty()) << row.name;
    EXPECT_EQ(type.entityMemberCount, static_cast<int32_t>(flat.entities.size())) << row.name;
    if (!flat.entities.empty()) {
      EXPECT_EQ(type.entityMemberNames, Joined(flat.entities)) << row.name;
    }
    // Stops here on a mismatch, because the loop below looks up a member for each tag.
    ASSERT_EQ(type.memberCount, static_cast<int32_t>(flat.members.size())) << row.name;
    bool real = false;
    for (size_t t = 0; t < flat.members.size(); ++t) {
      // Tags start at 1, so the first member in declaration order is looked up with t + 1.
      EXPECT_EQ(SelectMember(type, static_cast<uint8_t>(t + 1))->keyword, Upper(flat.members[t])) << row.name;
      real = real || Underlying(schema, flat.members[t]) == "REAL";
    }
    if (!flat.members.empty()) {
      // This text is used in log messages. The words on an instance reference appear only when the
      // select also has entity members.
      EXPECT_EQ(type.expectation, std::string(flat.entities.empty() ? "" : "an instance reference or ") +
                                      "one of the following typed parameters: <" + Joined(flat.members) + ">")
          << row.name;
    }
    const std::string name = row.name;
    // These four are picked by name because they are counted apart from the other selects with
    // typed members.
    const bool measure =
        name == "IfcValue" || name == "IfcMeasureValue" || name == "IfcSimpleValue" || name == "IfcDerivedMeasureValue";
    // The first condition that holds decides: no typed members, then the four names above, then
    // whether a member rests on REAL. The expected counts 29, 3, 6 and 4 add up to the 42 selects.
    ++forms[flat.members.empty() ? "entity" : measure ? "measure" : real ? "ten" : "six"];
  }
  EXPECT_EQ(Selects().size(), 42u);
  EXPECT_EQ(forms, (std::map<std::string, int>{{"entity", 29}, {"six", 3}, {"ten", 6}, {"measure", 4}}));
}

// The tag a search of the members in order gives a keyword, 0 for none.
uint8_t SearchedTag(const IfcSelectType& type, const std::string& keyword) {
  // Compares exact text, case included, and serves as the plain reference for the lookup in
  // SelectTagOf.
  for (int32_t i = 0; i < type.memberCount; ++i) {
    if (keyword == type.members[i].keyword) return static_cast<uint8_t>(i + 1);
  }
  return 0;
}

TEST(Selects, EveryKeywordFindsTheTagASearchOfTheMembersFinds) {
  // Each member's keyword and texts near it: one letter short or long,
  // a letter changed at either end or in the middle, in lower case, the
  // bare prefix and the empty text.
  for (const SelectRow& row : Selects()) {
    const IfcSelectType& type = row.type();
    std::vector<std::string> keywords = {"", "IFC", "IFCMEASURE"};
    for (int32_t i = 0; i < type.memberCount; ++i) {
      const std::string k = type.members[i].keyword;
      keywords.insert(keywords.end(), {k, k.substr(0, k.size() - 1), k + "E", k.substr(1), "X" + k});
      for (size_t at : {size_t{0}, k.size() / 2, k.size() - 1}) {
        std::string changed = k;
        // Replacing Z by Y and anything else by Z makes sure the text really differs from the
        // keyword.
        changed[at] = changed[at] == 'Z' ? 'Y' : 'Z';
        keywords.push_back(changed);
      }
      std::string lower = k;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      keywords.push_back(lower);
    }
    int found = 0;
    for (const std::string& keyword : keywords) {
      // The expected tag is searched, not assumed to be 0, because a changed keyword may happen to
      // be that of another member.
      const uint8_t tag = SearchedTag(type, keyword);
      found += tag != 0;
      EXPECT_EQ(SelectTagOf(type, keyword), tag) << row.name << ": \"" << keyword << '"';
    }
    // Each member's own keyword must be found at least once, so the comparison cannot pass with
    // nothing but zeros.
    EXPECT_GE(found, type.memberCount) << row.name;
  }
}

TEST(Selects, TypeListsAndReadingTextsOfTheTable) {
  struct Row {
    const IfcSelectType& type;
    // Null for a select without entity members.
    const char* typeList;
    const char* reading;
  };
  // An empty reading text belongs to selects with entity members only. The spelling
  // IfcExternallyDefinedSufaceStyle is the schema's own and has to stay.
  const Row rows[] = {
      {IfcAppliedValueSelect::Type(), "IfcMeasureWithUnit",
       "an instance reference or one of the following typed parameters: <IfcRatioMeasure, IfcMonetaryMeasure>"},
      {IfcFillStyleSelect::Type(),
       "IfcFillAreaStyleHatching, IfcFillAreaStyleTiles, IfcExternallyDefinedHatchStyle, IfcColourSpecification, "
       "IfcPreDefinedColour",
       ""},
      {IfcCurveFontOrScaledCurveFontSelect::Type(),
       "IfcCurveStyleFontAndScaling, IfcPreDefinedCurveFont, IfcCurveStyleFont", ""},
      {IfcMetricValueSelect::Type(),
       "IfcMeasureWithUnit, IfcTable, IfcTimeSeries, IfcCostValue, IfcCalendarDate, IfcLocalTime, IfcDateAndTime",
       "an instance reference or one of the following typed parameters: <IfcText>"},
      {IfcSurfaceStyleElementSelect::Type(),
       "IfcSurfaceStyleShading, IfcSurfaceStyleLighting, IfcSurfaceStyleWithTextures, "
       "IfcExternallyDefinedSufaceStyle, IfcSurfaceStyleRefraction",
       ""},
      {IfcSpecularHighlightSelect::Type(), nullptr,
       "one of the following typed parameters: <IfcSpecularExponent, IfcSpecularRoughness>"},
      {IfcPresentationStyleSelect::Type(), "IfcCurveStyle, IfcSymbolStyle, IfcFillAreaStyle, IfcTextStyle, IfcSurfaceStyle",
       "an instance reference or one of the following typed parameters: <IfcNullStyle>"},
  };
  for (const Row& row : rows) {
    if (row.typeList) {
      EXPECT_STREQ(row.type.entityMemberNames, row.typeList) << row.type.name;
    } else {
      EXPECT_FALSE(row.type.allowsEntities) << row.type.name;
    }
    EXPECT_STREQ(row.type.expectation, row.reading) << row.type.name;
  }
}

struct ReadCase {
  const char* what;
  StepParam* (*param)(ParamPool&);
  uint8_t tag;  // 255: unset afterwards
  // Expected log codes in order. A code does not imply failure: the integer case below logs 2 and
  // still stores the member under tag 1.
  std::vector<int32_t> codes;
};

// Reading into a fresh value of each select, by the parameter's kind.
template <class S>
void CheckReads(const std::vector<ReadCase>& cases) {
  // Log, pool, reader and value are new for each case, so no code or tag carries over to the next.
  for (const ReadCase& c : cases) {
    CapturedLog log;
    ParamPool params;
    test::TableReader reader;
    S value;
    value.ReadStep(c.param(params), reader);
    EXPECT_EQ(value.Tag(), c.tag) << S::Type().name << ": " << c.what;
    EXPECT_EQ(log.Codes(), c.codes) << S::Type().name << ": " << c.what;
  }
}

TEST(Selects, ReadingRefusesWhatTheSelectCannotHold) {
  // The select takes both references and one typed member. A wrong keyword gives 20027, a
  // user-defined one 20026 even though its text matches the member, and a value without a keyword
  // 20005. Unset is no error.
  CheckReads<IfcSizeSelect>({
      {"a member as an integer", [](ParamPool& p) { return p.Typed("IFCPOSITIVELENGTHMEASURE", p.Int(5)); }, 1, {2}},
      {"another select's member", [](ParamPool& p) { return p.Typed("IFCLENGTHMEASURE", p.Real(5)); }, 255, {20027}},
      {"a user-defined keyword",
       [](ParamPool& p) { return p.Typed("IFCPOSITIVELENGTHMEASURE", p.Real(5), true); }, 255, {20026}},
      {"a bare value", [](ParamPool& p) { return p.Real(2.5); }, 255, {20005}},
      {"a reference", [](ParamPool& p) { return p.Ref(5); }, 0, {}},
      {"unset", [](ParamPool& p) { return p.Unset(); }, 255, {}},
  });
  // Without entity members a reference is refused, although the same parameter was accepted above.
  CheckReads<IfcSpecularHighlightSelect>({
      {"a reference", [](ParamPool& p) { return p.Ref(5); }, 255, {20012}},
      {"a member", [](ParamPool& p) { return p.Typed("IFCSPECULAREXPONENT", p.Real(2.)); }, 1, {}},
  });
  // With entity members only, a typed parameter and a bare value get the same code.
  CheckReads<IfcAxis2Placement>({
      {"a typed parameter", [](ParamPool& p) { return p.Typed("IFCLABEL", p.Str("x")); }, 255, {20004}},
      {"a string", [](ParamPool& p) { return p.Str("x"); }, 255, {20004}},
  });
  CheckReads<IfcPresentationStyleSelect>({
      {"the enumeration member", [](ParamPool& p) { return p.Typed("IFCNULLSTYLE", p.Enum("NULL")); }, 1, {}},
  });
}

TEST(Selects, TheMessageOfAWrongKeywordRendersTheParameter) {
  CapturedLog log;
  ParamPool params;
  test::TableReader reader;
  reader.SetContext(7, 3, nullptr);
  IfcSizeSelect size;
  // The message shows the parameter as it was read, keyword and integer included, followed by the
  // context numbers set above at its start.
  size.ReadStep(params.Typed("IFCLENGTHMEASURE", params.Int(5)), reader);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Text(0),
            "Instance #7, attribute 3: Expecting an instance reference or one of the following typed parameters: "
            "<IfcPositiveLengthMeasure>, but found <IFCLENGTHMEASURE (5)>!");
}

TEST(Selects, MembersAreBuiltUnderTheirTagsAndWrittenAsTypedParameters) {
  // The constructor picks the tag from the type of its argument. Each WriteStep leaves the
  // separator flag set, which is why commas appear from the second value on without setting it
  // here.
  StringWriter writer;
  IfcSizeSelect(IfcPositiveLengthMeasure(12.5)).WriteStep(writer);
  IfcTrimmingSelect(IfcParameterValue(0.25)).WriteStep(writer);
  IfcPresentationStyleSelect(IfcNullStyle(1)).WriteStep(writer);
  IfcConditionCriterionSelect(IfcLabel("a'b")).WriteStep(writer);
  EXPECT_EQ(writer.out, "IFCPOSITIVELENGTHMEASURE(12.5),IFCPARAMETERVALUE(0.25),IFCNULLSTYLE(.NULL.),"
                        "IFCLABEL('a''b')");
  // Empties the text and also clears the separator state, so the next value starts without a
  // comma.
  writer.Take();
  writer.SetPretty(true);
  IfcSizeSelect(IfcPositiveLengthMeasure(12.5)).WriteStep(writer);
  IfcSizeSelect().WriteStep(writer);
  EXPECT_EQ(writer.out, "IFCPOSITIVELENGTHMEASURE (12.5), $");
}

TEST(Selects, ATagTheSelectDoesNotHaveIsRefusedWhereItIsSet) {
  // IfcSizeSelect has a single typed member, so 2 is one past its last tag. Tag 0 stands for a
  // reference and gets no box in the next line.
  EXPECT_EQ(NewSelectBox(IfcSizeSelect::Type(), 2), nullptr);
  EXPECT_EQ(NewSelectBox(IfcSpecularHighlightSelect::Type(), 0), nullptr);
  EXPECT_EQ(NewSelectBox(IfcValue::Type(), 98), nullptr);
  test::InstanceArena arena;
  IfcInstance& point = arena.Simple(kIfcCartesianPoint);
  // A constructor cannot return a failure, so an argument the select cannot hold leaves it unset.
  EXPECT_FALSE(IfcSpecularHighlightSelect(IfcHandle(&point)).IsSet()) << "no entity member";
  EXPECT_FALSE(IfcTrimmingSelect(IfcHandle()).IsSet()) << "a null handle";
  EXPECT_EQ(IfcTrimmingSelect(IfcCartesianPoint_Hnd(&point)).Instance(), &point);

  // A swap record naming a tag of no member cannot be read further.
  const char record[] = {7, 0, 0, 0, 0, 0, 0, 0, 0};
  // The first byte is the tag, 7, but IfcSizeSelect knows only 0 and 1. SwapIn reports the failure
  // and leaves the value unset.
  IfcSwapStream stream(record, sizeof record);
  IfcSizeSelect swapped;
  EXPECT_FALSE(swapped.SwapIn(stream));
  EXPECT_FALSE(swapped.IsSet());
}

TEST(Selects, ABoxWithAForeignTagIsRefusedAndNeverPassesForAValue) {
  // A box built for IfcValue (tag 13, of no IfcSizeSelect member) offered
  // to an IfcSizeSelect field: the field keeps its value and the box stays
  // with the caller.
  IfcSelectBox* foreign = NewSelectBox(IfcValue::Type(), 13);
  IfcSizeSelect size{IfcPositiveLengthMeasure(2.5)};
  // The pointer is kept to show that the very same box stays in place, not just an equal value.
  IfcSelectBox* before = size.Box();
  EXPECT_FALSE(size.Adopt(foreign));
  EXPECT_EQ(size.Box(), before);

  // One that reaches the writer all the same keeps its parameter, and
  // validation does not let it pass for a value.
  StringWriter writer;
  writer.SetSeparatorFlag(true);
  // A tag unknown to the given type is written as "$" after its comma, so the number of parameters
  // in the record stays right.
  WriteSelect(foreign, writer, IfcSizeSelect::Type());
  EXPECT_EQ(writer.out, ",$");
  CapturedLog log;
  IfcAttributeContext context;
  context.instanceNumber = 4;
  context.attributeNumber = 1;
  // Validation sees the same box as "$" and fails, where an unset optional value could otherwise
  // hide it.
  EXPECT_FALSE(ValidateSelect(foreign, context, IfcSizeSelect::Type()));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Text(0), "Instance #4, attribute 1: A typed parameter inside a select type shall not have the value "
                         "<$>!");
  // Adopt refused the box, so it still belongs to this test. It is released with the type it was
  // built for, since tag 13 means nothing to IfcSizeSelect.
  ReleaseSharedSelect(foreign, IfcValue::Type());
}

TEST(Selects, ReferencesOfDeletedInstancesAreWrittenAndValidatedAsUnset) {
  test::InstanceArena arena;
  IfcInstance& point = arena.Simple(kIfcCartesianPoint);
  point.number = 12;
  // Braces are required: with parentheses the line would declare a function taking a parameter
  // named point.
  const IfcTrimmingSelect trim{IfcCartesianPoint_Hnd(&point)};
  StringWriter writer;
  trim.WriteStep(writer);
  EXPECT_EQ(writer.Take(), "#12");
  // The handle still points to the instance. The writer and the validation look at the flag each
  // time, so marking the instance is enough to turn "#12" into "$".
  point.flags |= kInstanceDeleted;
  trim.WriteStep(writer);
  EXPECT_EQ(writer.Take(), "$");
  CapturedLog log;
  IfcAttributeContext context;
  context.instanceNumber = 3;
  context.attributeNumber = 2;
  EXPECT_FALSE(trim.Validate(context));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Text(0), "Instance #3, attribute 2: Expecting a reference to an instance of type <IfcCartesianPoint>; "
                         "$ is not of the required type!");
}

TEST(Selects, TrimmingValuesCompareByTagAndValue) {
  test::InstanceArena arena;
  IfcInstance& point = arena.Simple(kIfcCartesianPoint);
  const IfcTrimmingSelect a{IfcCartesianPoint_Hnd(&point)};
  const IfcTrimmingSelect b{IfcCartesianPoint_Hnd(&point)};
  const IfcTrimmingSelect parameter{IfcParameterValue(1.)};
  // Braces again keep this from being read as a function declaration.
  const IfcTrimmingSelect unsetParameter{IfcParameterValue()};
  // The result has three values. Handles to one instance are equal and different tags are unequal,
  // but two unset values under the same tag give unknown, not true.
  EXPECT_EQ(a.Compare(b), kIfcTrue);
  EXPECT_EQ(a.Compare(parameter), kIfcFalse);
  EXPECT_EQ(unsetParameter.Compare(IfcTrimmingSelect(IfcParameterValue())), kIfcUnknown);
  EXPECT_EQ(parameter.Compare(IfcTrimmingSelect(IfcParameterValue(1.))), kIfcTrue);
}

TEST(Selects, AnUnsetLabelInsideASelectIsKeptWrittenAndReported) {
  CapturedLog log;
  ParamPool params;
  test::TableReader reader;
  IfcConditionCriterionSelect criterion;
  // The keyword is enough to choose the member, so the select is set with tag 1 although the label
  // inside has no value. It is written as IFCLABEL($), not as a plain "$".
  criterion.ReadStep(params.Typed("IFCLABEL", params.Unset()), reader);
  EXPECT_EQ(criterion.Tag(), 1);
  // Only the box counts, as an unset label has no string of its own.
  EXPECT_EQ(criterion.MemorySize(), sizeof(IfcSelectBox));
  StringWriter writer;
  criterion.WriteStep(writer);
  EXPECT_EQ(writer.out, "IFCLABEL($)");
  IfcAttributeContext context;
  EXPECT_FALSE(criterion.Validate(context));
  // The log also covers the read above, so a single code shows that reading accepted the parameter
  // and only validation complained.
  EXPECT_EQ(log.Codes(), (std::vector<int32_t>{20048}));
}

TEST(Selects, ASaturatedBoxIsCopiedForANewHolder) {
  IfcSizeSelect first(IfcPositiveLengthMeasure(1.));
  // Sets the count by hand to the value at which no further holder can be added. A box with one
  // holder has 0, as the copy shows.
  first.Box()->share = 255;
  // The full count cannot rise, so the copy gets a box of its own and the old count stays at 255.
  const IfcSizeSelect second = first;
  EXPECT_NE(second.Box(), first.Box());
  EXPECT_EQ(second.Box()->share, 0);
  EXPECT_EQ(first.Box()->share, 255);
  // Restores the true count for a single holder before the destructor of first releases the box.
  first.Box()->share = 0;
}

TEST(Selects, SwapFormsReadBackEqual) {
  test::InstanceArena arena;
  IfcInstance& person = arena.Simple(kIfcPerson);
  const IfcActorSelect actor{IfcPerson_Hnd(&person)};
  const IfcConditionCriterionSelect label{IfcLabel("ab")};
  const IfcConditionCriterionSelect unset;
  // The unset select takes the same path, so its swap form must also be readable and come back
  // unset.
  for (const IfcConditionCriterionSelect* value : {&label, &unset}) {
    std::string bytes;
    IfcSwapStream out(bytes);
    ASSERT_TRUE(value->SwapOut(out));
    IfcSwapStream in(bytes.data(), bytes.size());
    IfcConditionCriterionSelect back;
    ASSERT_TRUE(back.SwapIn(in));
    EXPECT_EQ(back.IsSet(), value->IsSet());
    if (value->IsSet()) {
      // The pointers must differ, because the value read back owns its string and must not share
      // the one of the original.
      EXPECT_NE(back.Box()->value.text, value->Box()->value.text) << "a new string";
      EXPECT_STREQ(CountedText(back.Box()->value.text), "ab");
    }
  }
  // An instance reference comes back as the same instance, not as a copy of it.
  std::string bytes;
  IfcSwapStream out(bytes);
  ASSERT_TRUE(actor.SwapOut(out));
  IfcSwapStream in(bytes.data(), bytes.size());
  IfcActorSelect back;
  ASSERT_TRUE(back.SwapIn(in));
  EXPECT_EQ(back.Instance(), &person);
}

TEST(Selects, AForwardReferenceIsFilledByTheLaterRecord) {
  test::MemoryFile file;
  // Both references point forward: #1 names #12 before it is read, and #12 names #13. The second
  // attribute of #1 is a select, so the reference has to be filled inside it.
  ASSERT_TRUE(file.ReadText(test::FileOf("#1=IFCLOCALPLACEMENT($,#12);\n"
                                         "#12=IFCAXIS2PLACEMENT3D(#13,$,$);\n"
                                         "#13=IFCCARTESIANPOINT((0.,0.,0.));")));
  ASSERT_TRUE(file.Write());
  // A reference still open after reading would not appear as #12 in the written record.
  EXPECT_NE(file.Data().find("#1=IFCLOCALPLACEMENT($,#12);"), std::string::npos) << file.Data();
}

}  // namespace
}  // namespace ifc
