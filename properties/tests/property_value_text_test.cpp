// Property values between their texts and the IFC value select: each data
// type both ways, unset members, names off by case or a blank.
#include <cctype>
#include <cfloat>

#include "properties/tests/properties_fixture.h"

namespace properties::test {
namespace {

// Sends property values through IfcValueFromText and IfcValueToText and compares what comes out
// with the members of the IFC value select. Converted does the round trip for one pair, so a
// single expected string checks the member chosen, the text read back and the data type name read
// back. The other tests cover the control kind of a data type name, walk the whole select by tag,
// and pass values that must leave a pair as it was. Data type names have to match exactly,
// including case and blanks.
CXValuePair Pair(const char* value, const char* type) { return {CXString(value), CXString(type)}; }

// The value a pair converts to, as the member's keyword and its text in a
// Part 21 file, or "-" when it does not convert.
std::string Converted(const char* value, const char* type) {
  ifc::IfcValue v;
  if (!IfcValueFromText(Pair(value, type), v)) return "-";
  // The tag alone tells which member the text was stored under. The keyword makes a wrong choice
  // visible even where the text reads back right, as with IfcString, which is stored as IFCLABEL.
  const ifc::IfcSelectMember* member = ifc::SelectMember(ifc::IfcValue::Type(), v.Tag());
  // Starts empty, so a text or type that IfcValueToText does not write shows up as a gap in the
  // result.
  CXValuePair back = Pair("", "");
  IfcValueToText(v, back);
  return std::string(member ? member->keyword : "?") + " " + back.value.GetText() + " " + back.dataType.GetText();
}

TEST_F(PropertiesTest, TextsConvertByTheirDataType) {
  struct Case {
    const char* value;
    const char* type;
    std::string expected;
  };
  // Input that does not fit is mostly adjusted, not refused: 7.9 as an integer is cut to 7, x as a
  // real gives 0, and a positive measure of 0, -3 or 0.000001 is raised to 0.00001. A boolean is 1
  // for x and T but 0 for 10 and true, so the word true reads as false. A logical keeps 1, 2 and
  // 3, while 0 and TRUE become 1. Only a type name that is not matched gives "-".
  const Case cases[] = {
      {"abc", "IfcString", "IFCLABEL abc IfcString"},
      {"abc", "IfcLabel", "IFCLABEL abc IfcString"},
      {"id", "IfcIdentifier", "IFCIDENTIFIER id IfcIdentifier"},
      {"long", "IfcText", "IFCTEXT long IfcText"},
      {"big", "IfcDescriptiveMeasure", "IFCDESCRIPTIVEMEASURE big IfcDescriptiveMeasure"},
      {"7", "IfcInteger", "IFCINTEGER 7 IfcInteger"},
      {"7.9", "IfcInteger", "IFCINTEGER 7 IfcInteger"},
      {"1063000000", "IfcTimeStamp", "IFCTIMESTAMP 1063000000 IfcTimeStamp"},
      {"3.7", "IfcIntegerCountRateMeasure", "IFCINTEGERCOUNTRATEMEASURE 3 IfcIntegerCountRateMeasure"},
      {"2.5", "IfcReal", "IFCREAL 2.5 IfcReal"},
      {"x", "IfcReal", "IFCREAL 0 IfcReal"},
      {"0.5", "IfcPositiveLengthMeasure", "IFCPOSITIVELENGTHMEASURE 0.5 IfcPositiveLengthMeasure"},
      {"0", "IfcPositiveLengthMeasure", "IFCPOSITIVELENGTHMEASURE 0.00001 IfcPositiveLengthMeasure"},
      {"-3", "IfcPositiveRatioMeasure", "IFCPOSITIVERATIOMEASURE 0.00001 IfcPositiveRatioMeasure"},
      {"0.000001", "IfcPositivePlaneAngleMeasure",
       "IFCPOSITIVEPLANEANGLEMEASURE 0.00001 IfcPositivePlaneAngleMeasure"},
      {"4", "IfcCountMeasure", "IFCCOUNTMEASURE 4 IfcCountMeasure"},
      {"1.5", "IfcNumericMeasure", "IFCNUMERICMEASURE 1.5 IfcNumericMeasure"},
      {"2.75", "IfcLengthMeasure", "IFCLENGTHMEASURE 2.75 IfcLengthMeasure"},
      // Every digit a real has, which fifteen decimals would cut or lose.
      {"0.8999999999999999", "IfcReal", "IFCREAL 0.8999999999999999 IfcReal"},
      {"0.000000000000000000015", "IfcLengthMeasure", "IFCLENGTHMEASURE 0.000000000000000000015 IfcLengthMeasure"},
      {"9", "IfcLinearMomentMeasure", "IFCLINEARMOMENTMEASURE 9 IfcLinearMomentMeasure"},
      {"1", "IfcBoolean", "IFCBOOLEAN 1 IfcBoolean"},
      {"x", "IfcBoolean", "IFCBOOLEAN 1 IfcBoolean"},
      {"T", "IfcBoolean", "IFCBOOLEAN 1 IfcBoolean"},
      {"0", "IfcBoolean", "IFCBOOLEAN 0 IfcBoolean"},
      {"", "IfcBoolean", "IFCBOOLEAN 0 IfcBoolean"},
      {"10", "IfcBoolean", "IFCBOOLEAN 0 IfcBoolean"},
      {"true", "IfcBoolean", "IFCBOOLEAN 0 IfcBoolean"},
      {"3", "IfcLogical", "IFCLOGICAL 3 IfcLogical"},
      {"2", "IfcLogical", "IFCLOGICAL 2 IfcLogical"},
      {"1", "IfcLogical", "IFCLOGICAL 1 IfcLogical"},
      {"0", "IfcLogical", "IFCLOGICAL 1 IfcLogical"},
      {"TRUE", "IfcLogical", "IFCLOGICAL 1 IfcLogical"},
      {"1", "IfcCompoundPlaneAngleMeasure", "-"},
      {"1", "IfcTimeSeries", "-"},
      {"abc", "ifclabel", "-"},
      {"abc", "IfcLabel ", "-"},
      {"1", "IfcBoolean ", "-"},
  };
  for (const Case& c : cases) EXPECT_EQ(Converted(c.value, c.type), c.expected) << c.value << " " << c.type;
}

TEST_F(PropertiesTest, DataTypesHaveTheKindsOfTheirControls) {
  struct Case {
    const char* type;
    int32_t kind;
  };
  // IfcIntegerCountRateMeasure gets a real control although its conversion cuts 3.7 to 3, so the
  // kind of control does not tell how a value is stored.
  const Case cases[] = {
      {"IfcLabel", kValueKindText},         {"IfcString", kValueKindText},
      {"IfcInteger", kValueKindInteger},    {"IfcTimeStamp", kValueKindInteger},
      {"IfcIntegerCountRateMeasure", kValueKindReal}, {"IfcReal", kValueKindReal},
      {"IfcBoolean", kValueKindBoolean},    {"IfcLogical", kValueKindLogical},
      {"IfcAreaMeasure", kValueKindReal},   {"IfcCompoundPlaneAngleMeasure", kValueKindNone},
      {"IfcBoolean ", kValueKindNone},      {"IFCLABEL", kValueKindNone},
      {"", kValueKindNone},
  };
  for (const Case& c : cases) EXPECT_EQ(DataTypeValueKind(CXString(c.type)), c.kind) << c.type;
}

// Every member of the select reads back under its own name, so the table
// agrees with the schema on the storage of each measure.
TEST_F(PropertiesTest, EveryMemberOfTheTableReadsBackUnderItsName) {
  const ifc::IfcSelectType& type = ifc::IfcValue::Type();
  int converted = 0;
  // Tags count from 1 and the members array from 0, hence tag - 1 below. The tag is narrowed to
  // uint8_t for the box, so this walk holds for up to 255 members.
  for (int32_t tag = 1; tag <= type.memberCount; ++tag) {
    const ifc::IfcSelectMember& member = type.members[tag - 1];
    ifc::IfcValue value;
    ifc::IfcSelectBox* box = ifc::NewSelectBox(type, uint8_t(tag));
    ASSERT_TRUE(box);
    ASSERT_TRUE(value.Adopt(box));
    // The box was just made and holds no value yet. The conversion should still name the data type
    // but leave "kept" in place, which separates a known member without a value from an unknown
    // member.
    CXValuePair unset = Pair("kept", "");
    IfcValueToText(value, unset);
    // An empty type name means the member has no entry in the conversion table. It is skipped
    // here, and the count after the loop catches an entry that drops out by mistake.
    if (unset.dataType.GetLength() == 0) continue;
    ++converted;
    EXPECT_STREQ(unset.value.GetText(), "kept") << member.keyword << ": an unset member keeps the text";
    std::string upper = unset.dataType.GetText();
    // The cast matters because toupper is undefined for a negative char.
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    if (std::string(member.keyword) == "IFCLABEL") {
      EXPECT_EQ(upper, "IFCSTRING");
    } else {
      EXPECT_EQ(upper, member.keyword);
    }
    ifc::IfcValue again;
    // The text 1 is valid for text, integer, real, boolean and logical storage alike, so one input
    // serves each member. IfcString leads back to the IFCLABEL tag, so the tag check needs no
    // exception.
    EXPECT_TRUE(IfcValueFromText(Pair("1", unset.dataType.GetText()), again)) << member.keyword;
    EXPECT_EQ(again.Tag(), tag) << member.keyword;
  }
  EXPECT_EQ(converted, 78) << "the 80 names of the table less IfcCompoundPlaneAngleMeasure and IfcLabel, which reads as IfcString";
}

TEST_F(PropertiesTest, ValuesOutsideTheTableLeaveThePairAlone) {
  // One pair is carried through the whole test, so each expectation also depends on the calls
  // before it.
  CXValuePair pair = Pair("v", "t");
  IfcValueToText(ifc::IfcValue(), pair);
  EXPECT_STREQ(pair.value.GetText(), "v");
  EXPECT_STREQ(pair.dataType.GetText(), "t");
  ifc::IfcCompoundPlaneAngleMeasure angle{ifc::IfcEmptyAggr()};
  IfcValueToText(ifc::IfcValue(angle), pair);
  EXPECT_STREQ(pair.dataType.GetText(), "t");
  IfcValueToText(ifc::IfcValue(ifc::IfcCurvatureMeasure(0.5)), pair);
  EXPECT_STREQ(pair.value.GetText(), "v");
  EXPECT_TRUE(IfcValueToText(ifc::IfcValue(ifc::IfcReal(2.5)), pair));
  EXPECT_STREQ(pair.value.GetText(), "2.5");
  // DBL_MAX stands for a real that is not set. The pair still holds 2.5 from the call before, and
  // that text must survive.
  IfcValueToText(ifc::IfcValue(ifc::IfcReal(DBL_MAX)), pair);
  EXPECT_STREQ(pair.value.GetText(), "2.5") << "an unset real keeps the text";
}

}  // namespace
}  // namespace properties::test
