// The reading context's messages: what each reporting operation says about
// the parameter it was given, behind the instance, partial entity and
// attribute of the record being read, and the enumeration reader.
#include "test_support.h"

namespace ifc::test {
namespace {

// One row per reporting operation, so a new one needs only a row in the table to run through the
// same two parameters.
struct WrapperCase {
  const char* name;
  // A plain function pointer is enough because the lambdas in the table capture nothing; the
  // reader and the parameter come in as arguments.
  void (*report)(const IfcReadFileBase&, const StepParam*);
  int32_t code;
  // Only the words between "Expecting " and ", but found <"; the test adds the rest of the
  // sentence, so a row must not repeat them.
  const char* expecting;
};

const WrapperCase kWrappers[] = {
    {"surplus", [](const IfcReadFileBase& r, const StepParam* p) { r.ReportSurplusParameters(p); }, 10008,
     "the end of the instance"},
    {"surplusPartial", [](const IfcReadFileBase& r, const StepParam* p) { r.ReportSurplusPartialParameters(p); },
     10007, "the end of the partial instance"},
    {"reference", [](const IfcReadFileBase& r, const StepParam* p) { r.ReportExpectedReference(p); }, 20004,
     "an instance reference"},
    {"referenceOrTyped", [](const IfcReadFileBase& r, const StepParam* p) { r.ReportExpectedReferenceOrTyped(p); },
     20005, "an instance reference or a typed parameter"},
    {"typed", [](const IfcReadFileBase& r, const StepParam* p) { r.ReportExpectedTyped(p); }, 20012,
     "a typed parameter"},
    {"derived", [](const IfcReadFileBase& r, const StepParam* p) { r.ReportExpectedDerived(p); }, 10006,
     "a <*> parameter for the attribute which is redeclared as DERIVEd"},
};

class ReportWrapper : public ::testing::TestWithParam<WrapperCase> {};

// Each operation reports twice into one log, first a nested list without a partial entity, then an
// unset value with one, which covers both forms of the prefix.
TEST_P(ReportWrapper, NamesTheParameterFoundBehindTheAttributePrefix) {
  const WrapperCase& c = GetParam();
  ParamPool pp;
  TableReader r;
  CapturedLog log;
  // The true given to Typed shows in the message as the "! " before IFCLABEL, and the string comes
  // back in its quotes.
  const StepParam* found = pp.List({pp.Str("it's"), pp.Typed("IFCLABEL", pp.Real(0.5), true)});
  // The arguments are instance, attribute and partial entity; a null name leaves the partial
  // entity out of the prefix.
  r.SetContext(12, 4, nullptr);
  c.report(r, found);
  r.SetContext(12, 2, "IFCROOT");
  c.report(r, pp.Unset());
  // An assertion rather than an expectation, so the test ends here if a message is missing instead
  // of going on to look up its text.
  ASSERT_EQ(log.Codes(), (std::vector<int32_t>{c.code, c.code}));
  EXPECT_EQ(log.Text(0), "Instance #12, attribute 4: Expecting " + std::string(c.expecting) +
                             ", but found <('it's', ! IFCLABEL (0.5))>!");
  EXPECT_EQ(log.Text(1), "Instance #12, partial entity IFCROOT, attribute 2: Expecting " + std::string(c.expecting) +
                             ", but found <$>!");
}

INSTANTIATE_TEST_SUITE_P(Wrappers, ReportWrapper, ::testing::ValuesIn(kWrappers), CaseName<WrapperCase>);

TEST(ReadBase, MissingAttributeAndComplexInClass2) {
  TableReader r;
  CapturedLog log;
  r.SetContext(3, 5, "IFCWALL");
  r.ReportMissingAttribute();
  // The context still holds IFCWALL and attribute 5, yet this message names the instance alone.
  r.ReportComplexInClass2(3);
  ASSERT_EQ(log.Codes(), (std::vector<int32_t>{20028, 10003}));
  EXPECT_EQ(log.Text(0), "Instance #3, partial entity IFCWALL, attribute 5: Missing attribute!");
  EXPECT_EQ(log.Text(1),
            "Instance #3: An instance consisting of more than one entity has to be exchanged using external mapping "
            "in a file of conformance class 2!");
}

// A value's result is its position in the name table counted from 1, so USERDEFINED gives 3, which
// leaves 0 for whatever yields no value.
TEST(ReadBase, EnumerationsByPositionAndWhatIsNotOne) {
  static const char* const kNames[] = {"ELEMENT", "NOTDEFINED", "USERDEFINED"};
  ParamPool pp;
  TableReader r;
  r.SetContext(9, 3, nullptr);
  CapturedLog log;
  EXPECT_EQ(r.ReadEnumeration(pp.Enum("ELEMENT"), kNames, 3), 1);
  EXPECT_EQ(r.ReadEnumeration(pp.Enum("USERDEFINED"), kNames, 3), 3);
  EXPECT_EQ(r.ReadEnumeration(pp.Unset(), kNames, 3), 0);
  // Checked before the failing reads below, since the log collects messages for the whole test.
  EXPECT_TRUE(log.Codes().empty()) << "an unset value is no error";
  // ELEMENTS begins with a listed name, so a comparison of the leading characters alone would
  // wrongly give 1.
  EXPECT_EQ(r.ReadEnumeration(pp.Enum("ELEMENTS"), kNames, 3), 0);
  // The spelling matches but the parameter is a string, so the kind is refused with 20003, not the
  // value with 20023.
  EXPECT_EQ(r.ReadEnumeration(pp.Str("ELEMENT"), kNames, 3), 0);
  ASSERT_EQ(log.Codes(), (std::vector<int32_t>{20023, 20003}));
  EXPECT_EQ(log.Text(0),
            "Instance #9, attribute 3: Expecting one of the values <ELEMENT, NOTDEFINED, USERDEFINED>, but found "
            "<.ELEMENTS.>!");
  EXPECT_EQ(log.Text(1), "Instance #9, attribute 3: Expecting an enumeration value, but found <'ELEMENT'>!");
}

}  // namespace
}  // namespace ifc::test
