/*
 * Takes IfcValue, a select of 97 member types, through construction, reading, validation,
 * comparison, writing, swapping and sharing. A value is a tag, the member's position counted from
 * 1, plus the member's own value; 255 is the tag of an unset one. Most tests run a table of cases:
 * ParamPool builds the parameter, ReadStep fills the value, CapturedLog gathers the messages
 * issued while it is in scope, and Written turns the result into text to compare. The last tests
 * cover the plain value types and the conversions they refuse.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "step/engine/tests/test_support.h"
#include "step/typed/tests/express_text.h"
#include "step/typed/typed.h"

namespace ifc {
namespace {

using test::CapturedLog;
using test::ParamPool;
using test::StringWriter;

// Pretty output puts a space before the parenthesis and after commas, as in
// "IFCCOMPOUNDPLANEANGLEMEASURE ((52, 31, 7))".
std::string Written(const IfcValue& value, bool pretty = false) {
  StringWriter writer;
  writer.SetPretty(pretty);
  value.WriteStep(writer);
  return writer.out;
}

// The kind of a member type as the schema text declares it.
std::string KindOf(const test::ExpressTypes& schema, std::string name) {
  // Follows a chain of defined types down to a name that is not one itself: a type declared as
  // IfcLengthMeasure leads on to that type's own body, REAL. An aggregate ends the walk at once.
  while (schema.definedTypes.count(name) != 0) {
    const std::string& body = schema.definedTypes.at(name);
    if (body.find(" OF ") != std::string::npos) return "aggregate";
    // Cuts off a width or other addition, so "STRING(22) FIXED" becomes "STRING". With neither a
    // space nor a parenthesis the whole body is kept.
    name = body.substr(0, body.find_first_of(" ("));
  }
  return name;
}

TEST(IfcValue, ItsMembersAreThoseOfItsThreeSelectsInOrder) {
  const test::ExpressTypes& schema = test::SchemaTypes();
  if (!schema.found) GTEST_SKIP() << "the schema file is absent";
  std::vector<std::string> members;
  // The schema's IfcValue lists three selects, not types. Joining their members in declaration
  // order gives the sequence that the tags number.
  for (const std::string& part : schema.selects.at("IfcValue")) {
    for (const std::string& m : schema.selects.at(part)) members.push_back(m);
  }
  const IfcSelectType& type = IfcValue::Type();
  ASSERT_EQ(type.memberCount, 97);
  ASSERT_EQ(members.size(), 97u);
  std::map<std::string, std::vector<int>> kinds;
  std::set<uint32_t> hashes;
  for (int t = 1; t <= 97; ++t) {
    std::string upper = members[static_cast<size_t>(t - 1)];
    // toupper is undefined for negative values other than EOF, hence the detour through unsigned
    // char.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(SelectMember(type, static_cast<uint8_t>(t))->keyword, upper) << t;
    kinds[KindOf(schema, members[static_cast<size_t>(t - 1)])].push_back(t);
    hashes.insert(KeywordHash(upper));
  }
  // As many hashes as members means that no two keywords collide, so a hash identifies a member
  // among the 97.
  EXPECT_EQ(hashes.size(), 97u);
  // The groups add up to the full select: 84 + 4 + 3 + 2 + 1 + 1 + 2 = 97.
  EXPECT_EQ(kinds["REAL"].size(), 84u);
  EXPECT_EQ(kinds["STRING"], (std::vector<int>{15, 26, 27, 28}));
  EXPECT_EQ(kinds["INTEGER"], (std::vector<int>{23, 31, 41}));
  EXPECT_EQ(kinds["NUMBER"], (std::vector<int>{10, 16}));
  EXPECT_EQ(kinds["BOOLEAN"], (std::vector<int>{25}));
  EXPECT_EQ(kinds["LOGICAL"], (std::vector<int>{29}));
  EXPECT_EQ(kinds["aggregate"], (std::vector<int>{22, 47}));
  // The three selects number their own members from 1 in the same order.
  EXPECT_EQ(IfcMeasureValue::Type().memberCount, 22);
  EXPECT_EQ(IfcSimpleValue::Type().memberCount, 7);
  EXPECT_EQ(IfcDerivedMeasureValue::Type().memberCount, 68);
  // The tags in IfcValue are these positions shifted by the selects before: IFCLABEL is 22 + 6 =
  // 28, and the plane angle is 22 + 7 + 18 = 47.
  EXPECT_STREQ(SelectMember(IfcSimpleValue::Type(), 6)->keyword, "IFCLABEL");
  EXPECT_STREQ(SelectMember(IfcDerivedMeasureValue::Type(), 18)->keyword, "IFCCOMPOUNDPLANEANGLEMEASURE");
}

TEST(IfcValue, EachMemberTypeMakesAValueOfItsTag) {
  IfcCompoundPlaneAngleMeasure angle{IfcEmptyAggr()};
  for (int32_t part : {52, 31, 7}) angle.Add(part);
  IfcComplexNumber complex{IfcEmptyAggr()};
  for (double part : {1., 0.5}) complex.Add(part);
  struct Case {
    IfcValue value;
    uint8_t tag;
    const char* text;
  };
  // The count measure is made from an integer but written as "3.", because a number goes out in
  // the form of a real.
  const Case cases[] = {
      {IfcValue(IfcLengthMeasure(2.5)), 13, "IFCLENGTHMEASURE(2.5)"},
      {IfcValue(IfcPositiveLengthMeasure(3.)), 12, "IFCPOSITIVELENGTHMEASURE(3.)"},
      {IfcValue(IfcCountMeasure(IfcNumber::FromInteger(3))), 16, "IFCCOUNTMEASURE(3.)"},
      {IfcValue(IfcNumericMeasure(0.5)), 10, "IFCNUMERICMEASURE(0.5)"},
      {IfcValue(IfcLabel("Wall")), 28, "IFCLABEL('Wall')"},
      {IfcValue(IfcDescriptiveMeasure("x")), 15, "IFCDESCRIPTIVEMEASURE('x')"},
      {IfcValue(IfcBoolean(IfcBool::Of(true))), 25, "IFCBOOLEAN(.T.)"},
      {IfcValue(IfcLogical(IfcLogic::kUnknown)), 29, "IFCLOGICAL(.U.)"},
      {IfcValue(IfcInteger(-4)), 23, "IFCINTEGER(-4)"},
      {IfcValue(IfcTimeStamp(7)), 31, "IFCTIMESTAMP(7)"},
      {IfcValue(IfcReal(1.)), 24, "IFCREAL(1.)"},
      {IfcValue(IfcCompoundPlaneAngleMeasure(angle)), 47, "IFCCOMPOUNDPLANEANGLEMEASURE((52,31,7))"},
      {IfcValue(IfcComplexNumber(complex)), 22, "IFCCOMPLEXNUMBER((1.,0.5))"},
      {IfcValue(IfcIonConcentrationMeasure(1.)), 97, "IFCIONCONCENTRATIONMEASURE(1.)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.Tag(), c.tag) << c.text;
    EXPECT_EQ(Written(c.value), c.text);
  }
  EXPECT_EQ(Written(IfcValue(IfcCompoundPlaneAngleMeasure(angle)), true), "IFCCOMPOUNDPLANEANGLEMEASURE ((52, 31, 7))");
  StringWriter writer;
  // With the flag set the writer puts a comma before the next item. An unset value has no keyword
  // to write, just $.
  writer.SetSeparatorFlag(true);
  IfcValue().WriteStep(writer);
  EXPECT_EQ(writer.out, ",$");
}

TEST(IfcValue, TestsAndReadsAnswerOnlyForTheirOwnMember) {
  const IfcLabel wall("Wall");
  const IfcValue label(wall);
  EXPECT_EQ(wall.ShareCount(), 1) << "the value shares the text";
  EXPECT_TRUE(label.IsLabel());
  EXPECT_FALSE(label.IsText());
  {
    // Reading shares the text once more, and the inner scope ends that share with the variable.
    const IfcLabel read = label.GetLabel();
    EXPECT_EQ(read.View(), "Wall");
    EXPECT_EQ(wall.ShareCount(), 2);
  }
  EXPECT_FALSE(label.GetText().IsSet());
  EXPECT_FALSE(label.GetLengthMeasure().IsSet());
  EXPECT_EQ(IfcValue(IfcLengthMeasure(2.5)).GetLengthMeasure().Value(), 2.5);
  // Both measures hold a real, but the tag decides: asking for another member gives an unset value
  // and no conversion.
  EXPECT_EQ(IfcValue(IfcLengthMeasure(2.5)).GetAreaMeasure().Value(), IfcReal::kUnset);
  EXPECT_EQ(IfcValue(IfcInteger(3)).GetInteger().Value(), 3);
  // The number still knows its integer form, although it is written as a real.
  EXPECT_EQ(IfcValue(IfcCountMeasure(IfcNumber::FromInteger(3))).GetCountMeasure().Integer(), 3);
  EXPECT_FALSE(IfcValue().IsLabel());
  EXPECT_FALSE(IfcValue().GetBoolean().IsSet());
}

struct ReadCase {
  const char* what;
  // A function instead of a finished parameter, since each case builds its parameter in a pool of
  // its own. Lambdas without captures convert to this pointer type.
  StepParam* (*param)(ParamPool&);
  uint8_t tag;  // 255: unset afterwards
  // The message codes in the order they are logged; an empty list means that reading stays silent.
  std::vector<int32_t> codes;
  const char* written;
};

TEST(IfcValue, ReadingTakesTheMemberByItsKeywordAndTheValueByItsKind) {
  // Two kinds of failure differ here. A known keyword keeps its tag even if its content is
  // unusable, as in "IFCBOOLEAN($)", while a parameter that names no member leaves the whole value
  // unset, with tag 255. Reals read as integers are cut towards zero: 2.7 gives 2 and -2.7 gives
  // -2.
  const ReadCase cases[] = {
      {"unset", [](ParamPool& p) { return p.Unset(); }, 255, {}, "$"},
      {"an integer for a real", [](ParamPool& p) { return p.Typed("IFCLENGTHMEASURE", p.Int(5)); }, 13, {2},
       "IFCLENGTHMEASURE(5.)"},
      {"an integer for a number", [](ParamPool& p) { return p.Typed("IFCCOUNTMEASURE", p.Int(5)); }, 16, {3},
       "IFCCOUNTMEASURE(5.)"},
      {"a real for an integer", [](ParamPool& p) { return p.Typed("IFCINTEGER", p.Real(2.7)); }, 23, {10002},
       "IFCINTEGER(2)"},
      {"a negative real for an integer", [](ParamPool& p) { return p.Typed("IFCTIMESTAMP", p.Real(-2.7)); }, 31,
       {10002}, "IFCTIMESTAMP(-2)"},
      {"an unset label", [](ParamPool& p) { return p.Typed("IFCLABEL", p.Unset()); }, 28, {}, "IFCLABEL($)"},
      {"unknown for a boolean", [](ParamPool& p) { return p.Typed("IFCBOOLEAN", p.Enum("U")); }, 25, {20024},
       "IFCBOOLEAN($)"},
      {"unknown for a logical", [](ParamPool& p) { return p.Typed("IFCLOGICAL", p.Enum("U")); }, 29, {},
       "IFCLOGICAL(.U.)"},
      {"no member's keyword", [](ParamPool& p) { return p.Typed("IFCLENGTHMEASURES", p.Real(1)); }, 255, {20027},
       "$"},
      {"a user-defined keyword", [](ParamPool& p) { return p.Typed("IFCLABEL", p.Str("x"), true); }, 255, {20026},
       "$"},
      {"a bare real", [](ParamPool& p) { return p.Real(2.5); }, 255, {20012}, "$"},
      {"a reference", [](ParamPool& p) { return p.Ref(12); }, 255, {20012}, "$"},
      {"omitted", [](ParamPool& p) { return p.Derived(); }, 255, {20012}, "$"},
      {"no list for a complex number", [](ParamPool& p) { return p.Typed("IFCCOMPLEXNUMBER", p.Real(1)); }, 22,
       {20007}, "IFCCOMPLEXNUMBER($)"},
  };
  for (const ReadCase& c : cases) {
    // A new log, pool, reader and value for each case, so codes and tags cannot carry over from
    // the one before.
    CapturedLog log;
    ParamPool params;
    test::TableReader reader;
    IfcValue value;
    value.ReadStep(c.param(params), reader);
    EXPECT_EQ(value.Tag(), c.tag) << c.what;
    EXPECT_EQ(log.Codes(), c.codes) << c.what;
    EXPECT_EQ(Written(value), c.written) << c.what;
  }
}

TEST(IfcValue, TheMessageOfAnUnknownKeywordListsEveryMember) {
  CapturedLog log;
  ParamPool params;
  test::TableReader reader;
  IfcValue value;
  // The extra S at the end is enough to make the keyword unknown; a member's name as a prefix does
  // not count.
  value.ReadStep(params.Typed("IFCLENGTHMEASURES", params.Real(1)), reader);
  ASSERT_EQ(log.Lines().size(), 1u);
  const std::string text = log.Text(0);
  // The two ends of the list stand for the whole. The message spells the names as the schema does,
  // not in capitals as the keywords are.
  EXPECT_NE(text.find("Expecting one of the following typed parameters: <IfcVolumeMeasure, IfcTimeMeasure, "),
            std::string::npos);
  EXPECT_NE(text.find(", IfcPHMeasure, IfcIonConcentrationMeasure>, but found <IFCLENGTHMEASURES (1)>!"),
            std::string::npos);
  // The three selects refuse each other's members with their own lists.
  IfcMeasureValue measure;
  // IFCINTEGER belongs to IfcSimpleValue and IFCLENGTHMEASURE to IfcMeasureValue, so each select
  // is handed a member of the other.
  measure.ReadStep(params.Typed("IFCINTEGER", params.Int(1)), reader);
  IfcSimpleValue simple;
  simple.ReadStep(params.Typed("IFCLENGTHMEASURE", params.Real(1)), reader);
  // The log has been open since the first read, so the two new messages are at positions 1 and 2.
  ASSERT_EQ(log.Lines().size(), 3u);
  EXPECT_NE(log.Text(1).find("<IfcVolumeMeasure, "), std::string::npos);
  EXPECT_NE(log.Text(2).find("<IfcInteger, IfcReal, IfcBoolean, IfcIdentifier, IfcText, IfcLabel, IfcLogical>"),
            std::string::npos);
  EXPECT_FALSE(measure.IsSet());
  EXPECT_FALSE(simple.IsSet());
}

TEST(IfcValue, CompareOnlyWithinATag) {
  struct Case {
    IfcValue a;
    IfcValue b;
    int result;
  };
  // Different tags give false even for equal numbers, and an unset side gives unknown, whether the
  // value or its content is unset. The integer 3 equals the real 3. within one tag. A logical's
  // .U. is a value like the others, so two of them compare as true.
  const Case cases[] = {
      {IfcValue(IfcLengthMeasure(1.)), IfcValue(IfcPositiveLengthMeasure(1.)), kIfcFalse},
      {IfcValue(IfcLabel("a")), IfcValue(), kIfcUnknown},
      {IfcValue(IfcCountMeasure(IfcNumber::FromInteger(3))), IfcValue(IfcCountMeasure(3.)), kIfcTrue},
      {IfcValue(IfcLabel("a")), IfcValue(IfcLabel("a")), kIfcTrue},
      {IfcValue(IfcLabel("a")), IfcValue(IfcLabel("A")), kIfcFalse},
      {IfcValue(IfcReal()), IfcValue(IfcReal(1.)), kIfcUnknown},
      {IfcValue(IfcLogical(IfcLogic::kUnknown)), IfcValue(IfcLogical(IfcLogic::kUnknown)), kIfcTrue},
  };
  for (const Case& c : cases) EXPECT_EQ(c.a.Compare(c.b), c.result) << Written(c.a) << " " << Written(c.b);
}

// Validation of values read from typed parameters, with their messages.
struct ValidateCase {
  const char* what;
  StepParam* (*param)(ParamPool&);
  std::vector<int32_t> codes;
  const char* text;  // of the first message, or null
};

TEST(IfcValue, ValidationChecksTheFixedSizesAndUnsetMembers) {
  // Sizes and unset parts are checked, ranges are not: the angle 400, 70, 70 passes. The complex
  // number reports "exactly 2", while the angle reports "at least" or "at most" 3, depending on
  // the side it misses.
  const ValidateCase cases[] = {
      {"a complex number of three", [](ParamPool& p) {
         return p.Typed("IFCCOMPLEXNUMBER", p.List({p.Real(1), p.Real(2), p.Real(3)}));
       },
       {20050}, "The aggregation shall contain exactly 2 elements but it contains 3!"},
      {"a complex number with an unset part",
       [](ParamPool& p) { return p.Typed("IFCCOMPLEXNUMBER", p.List({p.Real(1), p.Unset()})); }, {20049},
       "The aggregation shall not contain optional elements!"},
      {"an empty complex number", [](ParamPool& p) { return p.Typed("IFCCOMPLEXNUMBER", p.List({})); }, {20050},
       "The aggregation shall contain exactly 2 elements but it contains 0!"},
      {"an angle of two", [](ParamPool& p) {
         return p.Typed("IFCCOMPOUNDPLANEANGLEMEASURE", p.List({p.Int(52), p.Int(31)}));
       },
       {20050}, "The aggregation shall contain at least 3 elements but it contains 2!"},
      {"an angle of four", [](ParamPool& p) {
         return p.Typed("IFCCOMPOUNDPLANEANGLEMEASURE", p.List({p.Int(1), p.Int(2), p.Int(3), p.Int(4)}));
       },
       {20050}, "The aggregation shall contain at most 3 elements but it contains 4!"},
      {"an angle out of its ranges", [](ParamPool& p) {
         return p.Typed("IFCCOMPOUNDPLANEANGLEMEASURE", p.List({p.Int(400), p.Int(70), p.Int(70)}));
       },
       {}, nullptr},
      {"an unset label", [](ParamPool& p) { return p.Typed("IFCLABEL", p.Unset()); }, {20048},
       "A typed parameter inside a select type shall not have the value <$>!"},
      {"an unset complex number", [](ParamPool& p) { return p.Typed("IFCCOMPLEXNUMBER", p.Unset()); }, {20048},
       "A typed parameter inside a select type shall not have the value <$>!"},
      {"a real", [](ParamPool& p) { return p.Typed("IFCREAL", p.Real(1)); }, {}, nullptr},
  };
  for (const ValidateCase& c : cases) {
    ParamPool params;
    test::TableReader reader;
    IfcValue value;
    {
      // Keeps messages from reading out of the log that is checked below; it must be gone before
      // that one is opened.
      CapturedLog quiet;
      value.ReadStep(c.param(params), reader);
    }
    CapturedLog log;
    IfcAttributeContext context;
    // These two numbers come back as the "Instance #9, attribute 3: " that starts the expected
    // message.
    context.instanceNumber = 9;
    context.attributeNumber = 3;
    EXPECT_EQ(value.Validate(context), c.codes.empty()) << c.what;
    EXPECT_EQ(log.Codes(), c.codes) << c.what;
    // The expectations above do not stop the test, so an empty log has to be ruled out before its
    // first line is read.
    if (c.text != nullptr && !log.Lines().empty()) {
      EXPECT_EQ(log.Text(0), std::string("Instance #9, attribute 3: ") + c.text) << c.what;
    }
  }
}

TEST(IfcValue, AGlobalIdHasExactly22Characters) {
  // The required length and its neighbours on both sides, so a check for just a minimum or a
  // maximum would fail.
  for (size_t length : {size_t{21}, size_t{22}, size_t{23}}) {
    CapturedLog log;
    IfcAttributeContext context;
    EXPECT_EQ(CheckFixedString22(IfcString(std::string(length, 'a')), context), length == 22);
    if (length != 22) {
      ASSERT_EQ(log.Lines().size(), 1u);
      EXPECT_NE(log.Text(0).find("The string shall contain exactly 22 characters but it contains " +
                                 std::to_string(length) + "!"),
                std::string::npos);
    }
  }
}

TEST(IfcValue, HeapSizesCountTheBoxAndWhatItOwns) {
  const size_t box = sizeof(IfcSelectBox);
  IfcCompoundPlaneAngleMeasure angle{IfcEmptyAggr()};
  for (int32_t part : {52, 31, 7}) angle.Add(part);
  // An unset value owns no box. A real lies inside the box and adds nothing, a text adds its
  // length plus two bytes (4 + 2 for "Wall"), and an aggregate adds its own heap size.
  EXPECT_EQ(IfcValue().MemorySize(), 0u);
  EXPECT_EQ(IfcValue(IfcReal(1.)).MemorySize(), box);
  EXPECT_EQ(IfcValue(IfcLabel("Wall")).MemorySize(), box + 6);
  EXPECT_EQ(IfcValue(IfcCompoundPlaneAngleMeasure(angle)).MemorySize(), box + angle.MemorySize());
  // Three parts are stored, but the list has room for four.
  EXPECT_EQ(angle.MemorySize(), sizeof(IfcAggrHead) + 4 * sizeof(IfcAggrNodeOf<IfcInt>));
}

TEST(IfcValue, SwapFormsAreTagThenValue) {
  IfcCompoundPlaneAngleMeasure angle{IfcEmptyAggr()};
  for (int32_t part : {52, 31, 7}) angle.Add(part);
  struct Case {
    IfcValue value;
    std::vector<uint8_t> bytes;
  };
  // The first byte is the tag: 23 is 0x17, 28 is 0x1C, 47 is 0x2F, and 0xFF means unset. Integers
  // follow as four bytes, lowest first. A text is its length and its characters without a
  // terminator; the angle is its count 3, then 52, 31 and 7.
  const Case cases[] = {
      {IfcValue(), {0xFF}},
      {IfcValue(IfcInteger(7)), {0x17, 7, 0, 0, 0}},
      {IfcValue(IfcLabel("ab")), {0x1C, 2, 0, 0, 0, 'a', 'b'}},
      {IfcValue(IfcCompoundPlaneAngleMeasure(angle)),
       {0x2F, 3, 0, 0, 0, 0x34, 0, 0, 0, 0x1F, 0, 0, 0, 7, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    std::string bytes;
    IfcSwapStream out(bytes);
    ASSERT_TRUE(c.value.SwapOut(out));
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), c.bytes) << Written(c.value);
    IfcSwapStream in(bytes.data(), bytes.size());
    IfcValue back;
    ASSERT_TRUE(back.SwapIn(in));
    EXPECT_EQ(Written(back), Written(c.value));
    // Comparing two unset values would not give true, so for these the equal text has to do.
    if (c.value.IsSet()) {
      EXPECT_EQ(back.Compare(c.value), kIfcTrue);
    }
  }
}

TEST(IfcValue, SharingCountsAndCopiesAtTheLimit) {
  IfcValue first(IfcLabel("x"));
  IfcSelectBox* box = first.Box();
  {
    IfcValue second = first;
    IfcValue third = first;
    // Two holders besides first share the box.
    EXPECT_EQ(box->share, 2);
    // At the limit a further holder cannot be counted, so the copy below gets a box of its own
    // that starts at 0.
    box->share = 255;
    const IfcValue copy = first;
    EXPECT_NE(copy.Box(), box);
    EXPECT_EQ(copy.Box()->share, 0);
    EXPECT_TRUE(copy.IsLabel());
    // Restores the real number of sharers before second and third are destroyed; each takes one
    // off, which leaves the 0 expected after the block.
    box->share = 2;
  }
  EXPECT_EQ(box->share, 0);
}

TEST(ValueTypes, BooleansAndLogicalsTakeNoCppBool) {
  // A bool converts implicitly to an integer and could slip into a constructor meant for one.
  // Callers have to go through Of.
  static_assert(!std::is_constructible_v<IfcBool, bool>);
  static_assert(!std::is_constructible_v<IfcLogic, bool>);
  static_assert(!std::is_constructible_v<IfcBoolean, bool>);
  static_assert(!std::is_constructible_v<IfcLogical, bool>);
  StringWriter writer;
  IfcBool::Of(true).WriteStep(writer);
  IfcLogic::Of(true).WriteStep(writer);
  IfcBool::Of(false).WriteStep(writer);
  EXPECT_EQ(writer.out, ".T.,.T.,.F.");
}

TEST(ValueTypes, ANullTextIsUnset) {
  const char* none = nullptr;
  // The unset state must survive the step from a label or a text to a plain IfcString.
  for (const IfcString& text : {IfcString(none), IfcString(IfcLabel(none)), IfcString(IfcText(none))}) {
    EXPECT_FALSE(text.IsSet());
    StringWriter writer;
    text.WriteStep(writer);
    EXPECT_EQ(writer.out, "$");
  }
  // An empty text is set and has no characters, unlike one made from a null pointer.
  EXPECT_EQ(IfcLabel("").View(), "");
  EXPECT_TRUE(IfcLabel("").IsSet());
  EXPECT_FALSE(IfcValue(IfcLabel(none)).GetLabel().IsSet());
}

TEST(ValueTypes, MemberTypesAreDistinct) {
  static_assert(!std::is_convertible_v<IfcLengthMeasure, IfcPositiveLengthMeasure>);
  // Many members hold a real, so a bare double would not say which tag it means; the caller names
  // the member type. The measure itself does accept a double.
  static_assert(!std::is_convertible_v<double, IfcValue>);
  static_assert(!std::is_convertible_v<IfcLabel, IfcValue>);
  static_assert(std::is_convertible_v<double, IfcLengthMeasure>);
  // The member types add no storage to the type they build on.
  static_assert(sizeof(IfcLengthMeasure) == sizeof(double));
  static_assert(sizeof(IfcLabel) == sizeof(IfcString));
}

}  // namespace
}  // namespace ifc
