/*
 * Converts a property's value text and data type name into an IfcValue and back, with one table
 * serving both directions. Going in, the name finds the row, and its rule picks the parser and the
 * storage of a new select box. Coming out, the box's tag finds the row, and the same rule picks
 * the field of the box to read. The two switches must therefore agree on the storage behind each
 * rule, and a change to one needs its counterpart in the other.
 */
#include "properties/model/property_value_text.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "properties/elements/ifc_values.h"

namespace {

using ifc::IfcSelectStorage;

// How a row reads its value text.
enum class Rule : uint8_t {
  Text,
  Integer,
  Real,
  PositiveReal,  // never below 0.00001
  Number,        // a NUMBER in its real form
  Boolean,
  Logical,
  None,          // not converted
};

struct DataTypeRow {
  const char* name;
  int32_t kind;
  Rule rule;
  uint8_t tag;  // the member of IfcValue, 0 for none
};

// Rows that share a member come first for the name it reads back as, so
// that an IfcLabel member reads back as "IfcString".
const DataTypeRow kRows[] = {
    {"IfcString", kValueKindText, Rule::Text, 28},
    {"IfcLabel", kValueKindText, Rule::Text, 28},
    {"IfcIdentifier", kValueKindText, Rule::Text, 26},
    {"IfcText", kValueKindText, Rule::Text, 27},
    {"IfcDescriptiveMeasure", kValueKindText, Rule::Text, 15},
    {"IfcInteger", kValueKindInteger, Rule::Integer, 23},
    {"IfcTimeStamp", kValueKindInteger, Rule::Integer, 31},
    {"IfcIntegerCountRateMeasure", kValueKindReal, Rule::Integer, 41},
    {"IfcReal", kValueKindReal, Rule::Real, 24},
    {"IfcBoolean", kValueKindBoolean, Rule::Boolean, 25},
    {"IfcLogical", kValueKindLogical, Rule::Logical, 29},
    {"IfcPositiveRatioMeasure", kValueKindReal, Rule::PositiveReal, 5},
    {"IfcPositivePlaneAngleMeasure", kValueKindReal, Rule::PositiveReal, 7},
    {"IfcPositiveLengthMeasure", kValueKindReal, Rule::PositiveReal, 12},
    {"IfcNumericMeasure", kValueKindReal, Rule::Number, 10},
    {"IfcCountMeasure", kValueKindReal, Rule::Number, 16},
    {"IfcCompoundPlaneAngleMeasure", kValueKindNone, Rule::None, 0},
    {"IfcVolumeMeasure", kValueKindReal, Rule::Real, 1},
    {"IfcTimeMeasure", kValueKindReal, Rule::Real, 2},
    {"IfcThermodynamicTemperatureMeasure", kValueKindReal, Rule::Real, 3},
    {"IfcSolidAngleMeasure", kValueKindReal, Rule::Real, 4},
    {"IfcRatioMeasure", kValueKindReal, Rule::Real, 6},
    {"IfcPlaneAngleMeasure", kValueKindReal, Rule::Real, 8},
    {"IfcParameterValue", kValueKindReal, Rule::Real, 9},
    {"IfcMassMeasure", kValueKindReal, Rule::Real, 11},
    {"IfcLengthMeasure", kValueKindReal, Rule::Real, 13},
    {"IfcElectricCurrentMeasure", kValueKindReal, Rule::Real, 14},
    {"IfcContextDependentMeasure", kValueKindReal, Rule::Real, 17},
    {"IfcAreaMeasure", kValueKindReal, Rule::Real, 18},
    {"IfcAmountOfSubstanceMeasure", kValueKindReal, Rule::Real, 19},
    {"IfcLuminousIntensityMeasure", kValueKindReal, Rule::Real, 20},
    {"IfcNormalisedRatioMeasure", kValueKindReal, Rule::Real, 21},
    {"IfcVolumetricFlowRateMeasure", kValueKindReal, Rule::Real, 30},
    {"IfcThermalTransmittanceMeasure", kValueKindReal, Rule::Real, 32},
    {"IfcThermalResistanceMeasure", kValueKindReal, Rule::Real, 33},
    {"IfcThermalAdmittanceMeasure", kValueKindReal, Rule::Real, 34},
    {"IfcPressureMeasure", kValueKindReal, Rule::Real, 35},
    {"IfcPowerMeasure", kValueKindReal, Rule::Real, 36},
    {"IfcMassFlowRateMeasure", kValueKindReal, Rule::Real, 37},
    {"IfcMassDensityMeasure", kValueKindReal, Rule::Real, 38},
    {"IfcLinearVelocityMeasure", kValueKindReal, Rule::Real, 39},
    {"IfcKinematicViscosityMeasure", kValueKindReal, Rule::Real, 40},
    {"IfcHeatFluxDensityMeasure", kValueKindReal, Rule::Real, 42},
    {"IfcFrequencyMeasure", kValueKindReal, Rule::Real, 43},
    {"IfcEnergyMeasure", kValueKindReal, Rule::Real, 44},
    {"IfcElectricVoltageMeasure", kValueKindReal, Rule::Real, 45},
    {"IfcDynamicViscosityMeasure", kValueKindReal, Rule::Real, 46},
    {"IfcAngularVelocityMeasure", kValueKindReal, Rule::Real, 48},
    {"IfcThermalConductivityMeasure", kValueKindReal, Rule::Real, 49},
    {"IfcMolecularWeightMeasure", kValueKindReal, Rule::Real, 50},
    {"IfcVaporPermeabilityMeasure", kValueKindReal, Rule::Real, 51},
    {"IfcMoistureDiffusivityMeasure", kValueKindReal, Rule::Real, 52},
    {"IfcIsothermalMoistureCapacityMeasure", kValueKindReal, Rule::Real, 53},
    {"IfcSpecificHeatCapacityMeasure", kValueKindReal, Rule::Real, 54},
    {"IfcMonetaryMeasure", kValueKindReal, Rule::Real, 55},
    {"IfcMagneticFluxDensityMeasure", kValueKindReal, Rule::Real, 56},
    {"IfcMagneticFluxMeasure", kValueKindReal, Rule::Real, 57},
    {"IfcLuminousFluxMeasure", kValueKindReal, Rule::Real, 58},
    {"IfcForceMeasure", kValueKindReal, Rule::Real, 59},
    {"IfcInductanceMeasure", kValueKindReal, Rule::Real, 60},
    {"IfcIlluminanceMeasure", kValueKindReal, Rule::Real, 61},
    {"IfcElectricResistanceMeasure", kValueKindReal, Rule::Real, 62},
    {"IfcElectricConductanceMeasure", kValueKindReal, Rule::Real, 63},
    {"IfcElectricChargeMeasure", kValueKindReal, Rule::Real, 64},
    {"IfcDoseEquivalentMeasure", kValueKindReal, Rule::Real, 65},
    {"IfcElectricCapacitanceMeasure", kValueKindReal, Rule::Real, 66},
    {"IfcAbsorbedDoseMeasure", kValueKindReal, Rule::Real, 67},
    {"IfcRadioActivityMeasure", kValueKindReal, Rule::Real, 68},
    {"IfcRotationalFrequencyMeasure", kValueKindReal, Rule::Real, 69},
    {"IfcTorqueMeasure", kValueKindReal, Rule::Real, 70},
    {"IfcAccelerationMeasure", kValueKindReal, Rule::Real, 71},
    {"IfcLinearForceMeasure", kValueKindReal, Rule::Real, 72},
    {"IfcLinearStiffnessMeasure", kValueKindReal, Rule::Real, 73},
    {"IfcModulusOfSubgradeReactionMeasure", kValueKindReal, Rule::Real, 74},
    {"IfcModulusOfElasticityMeasure", kValueKindReal, Rule::Real, 75},
    {"IfcMomentOfInertiaMeasure", kValueKindReal, Rule::Real, 76},
    {"IfcPlanarForceMeasure", kValueKindReal, Rule::Real, 77},
    {"IfcRotationalStiffnessMeasure", kValueKindReal, Rule::Real, 78},
    {"IfcShearModulusMeasure", kValueKindReal, Rule::Real, 79},
    {"IfcLinearMomentMeasure", kValueKindReal, Rule::Real, 80},
};

// Floor for the positive measures, so that a text of 0, a negative number or a text without digits
// still gives a value above zero.
constexpr double kLeastPositive = 0.00001;

// Compares exact bytes, so a name in other case or with a trailing blank finds no row.
const DataTypeRow* RowOfName(const char* name) {
  for (const DataTypeRow& row : kRows) {
    if (std::strcmp(row.name, name) == 0) return &row;
  }
  return nullptr;
}

const DataTypeRow* RowOfTag(uint8_t tag) {
  // Zero marks a row without a member; without this test it would match
  // IfcCompoundPlaneAngleMeasure.
  if (tag == 0) return nullptr;
  for (const DataTypeRow& row : kRows) {
    if (row.tag == tag) return &row;
  }
  return nullptr;
}

// atol's number, held to 32 bits.
int32_t LeadingInteger(const char* text) {
  errno = 0;
  // Stops at the first character that does not belong to the number and gives 0 when there is
  // none: 12abc gives 12, an empty text 0.
  const long n = std::strtol(text, nullptr, 10);
  // Where long has 64 bits, 3000000000 arrives whole and becomes 2147483647 here; with a 32-bit
  // long, strtol has already stopped at the limit.
  if (n > INT32_MAX) return INT32_MAX;
  if (n < INT32_MIN) return INT32_MIN;
  return int32_t(n);
}

// A box of the member holding the value, adopted by the select.
template <class V>
void SetMember(ifc::IfcValue& value, uint8_t tag, IfcSelectStorage storage, const V& member) {
  ifc::IfcSelectBox* box = ifc::NewMemberBox(ifc::IfcValue::Type(), tag, storage, &member);
  // An adopted box belongs to the select. One that the select refuses is still owned here and has
  // to be released, or it would leak.
  if (box && !value.Adopt(box)) ifc::ReleaseSharedSelect(box, ifc::IfcValue::Type());
}

}  // namespace

// Builds the result in a local select and assigns it last, so the early returns leave value alone.
// Bad number text is not reported: it is parsed as 0 and the call still succeeds.
bool IfcValueFromText(const CXValuePair& pair, ifc::IfcValue& value) {
  const DataTypeRow* row = RowOfName(pair.dataType.GetText());
  if (!row || row->rule == Rule::None) return false;
  const char* text = pair.value.GetText();
  ifc::IfcValue made;
  switch (row->rule) {
    case Rule::Text:
      SetMember(made, row->tag, IfcSelectStorage::Text, ifc::IfcString(text));
      break;
    case Rule::Integer:
      SetMember(made, row->tag, IfcSelectStorage::Integer, ifc::IfcInt(LeadingInteger(text)));
      break;
    case Rule::Real:
      SetMember(made, row->tag, IfcSelectStorage::Real, ifc::IfcReal(std::atof(text)));
      break;
    case Rule::PositiveReal: {
      const double d = std::atof(text);
      // Both 0 and -3 become 0.00001, while 0.5 passes unchanged.
      SetMember(made, row->tag, IfcSelectStorage::Real,
                ifc::IfcReal(d < kLeastPositive ? kLeastPositive : d));
      break;
    }
    case Rule::Number:
      SetMember(made, row->tag, IfcSelectStorage::Number, ifc::IfcNumber::FromReal(std::atof(text)));
      break;
    case Rule::Boolean: {
      // True needs exactly one character other than 0: the text 1 is true, while 0, an empty text
      // and the word true are false. MakeValueControl ticks its check box by the same test.
      const bool on = pair.value.GetLength() == 1 && text[0] != '0';
      SetMember(made, row->tag, IfcSelectStorage::Boolean, ifc::IfcBool::Of(on));
      break;
    }
    case Rule::Logical: {
      // The text is a choice number, 2 for false and 3 for true. Anything else, an empty text
      // included, is unknown, which IfcValueToText writes as 1, so a 7 comes back as 1.
      const int32_t n = LeadingInteger(text);
      const ifc::IfcLogic logical(n == 2 ? ifc::IfcLogic::kFalse
                                         : n == 3 ? ifc::IfcLogic::kTrue : ifc::IfcLogic::kUnknown);
      SetMember(made, row->tag, IfcSelectStorage::Logical, logical);
      break;
    }
    case Rule::None:
      return false;
  }
  value = made;
  return true;
}

// Writes the type name before looking at the value, so after an unset member the pair holds the
// new type beside its previous value text.
bool IfcValueToText(const ifc::IfcValue& value, CXValuePair& pair) {
  const ifc::IfcSelectBox* box = value.Box();
  const DataTypeRow* row = box ? RowOfTag(box->tag) : nullptr;
  if (!row) return true;
  pair.dataType.Assign(row->name);
  switch (row->rule) {
    case Rule::Text:
      // A null pointer stands for an unset string, so it is tested before the text is read.
      if (box->value.text) pair.value.Assign(ifc::CountedText(box->value.text));
      break;
    case Rule::Integer:
      // The unset state is a reserved number in the member itself; without the test it would be
      // printed like any other integer.
      if (box->value.word != ifc::IfcInt::kUnset) pair.value.Format("%d", box->value.word);
      break;
    // A real keeps every digit it has: the shortest text that reads back
    // to the same number, which fifteen decimals are not (a small value
    // would read back as 0).
    case Rule::Real:
    case Rule::PositiveReal:
      if (box->value.real != ifc::IfcReal::kUnset) pair.value.Assign(properties::ShortestRealText(box->value.real).c_str());
      break;
    case Rule::Number:
      if (box->value.number.IsSet())
        pair.value.Assign(properties::ShortestRealText(box->value.number.AsDouble()).c_str());
      break;
    case Rule::Boolean:
      // An unset boolean matches neither test. The one-character texts are the form
      // IfcValueFromText needs to read the same state back.
      if (box->value.word == ifc::IfcBool::kTrue) pair.value.Assign("1");
      if (box->value.word == ifc::IfcBool::kFalse) pair.value.Assign("0");
      break;
    case Rule::Logical:
      // Inverse of the numbering in IfcValueFromText. Unknown is a value of its own and is written
      // as 1, unlike an unset member, which writes nothing.
      if (box->value.word == ifc::IfcLogic::kFalse) pair.value.Assign("2");
      if (box->value.word == ifc::IfcLogic::kTrue) pair.value.Assign("3");
      if (box->value.word == ifc::IfcLogic::kUnknown) pair.value.Assign("1");
      break;
    case Rule::None:
      break;
  }
  return true;
}

// A name without a row gets the same kind as a type that cannot be converted, and MakeValueControl
// makes no control for that kind.
int32_t DataTypeValueKind(const CXString& dataType) {
  const DataTypeRow* row = RowOfName(dataType.GetText());
  return row ? row->kind : kValueKindNone;
}
