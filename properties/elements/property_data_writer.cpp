// The text of the property data: the document's header and footer, a
// property set with its single values, the copy of elements from another
// text, and the codes of GlobalIds and attribute values.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_set>

#include "properties/elements/ifc_values.h"
#include "properties/elements/property_data_xml.h"
#include "properties/model/ifc_property_access.h"

namespace {

using properties::IsA;
using properties::Members;
using properties::TextOf;

// Upper case only, as DecodeHexText reads no lower-case digits.
constexpr const char* kHexDigits = "0123456789ABCDEF";
// Room for a whole line of a set or a value, which most take, so that the
// line is built in one buffer.
constexpr size_t kLineReserve = 256;

// How the value of an IfcValue member is written.
enum class Written : uint8_t { Integer, Boolean, Text, Number, Real };

// One row per written member: the tag is compared with the tag of the value's select box, the name
// becomes the attribute, and how picks the branch in ValueAttributeOf. A name used here must also
// stand in kValueTypeNames, or ReadPsetXmlProperty passes over the value when the text is read
// back.
struct ValueAttribute {
  uint8_t tag;
  const char* name;
  Written how;
};

// The members that get a value attribute; every other member gets none.
const ValueAttribute kValueAttributes[] = {
    {1, "IfcVolumeMeasure", Written::Real},
    {2, "IfcTimeMeasure", Written::Real},
    {3, "IfcThermodynamicTemperatureMeasure", Written::Real},
    {4, "IfcSolidAngleMeasure", Written::Real},
    {5, "IfcPositiveRatioMeasure", Written::Real},
    {6, "IfcRatioMeasure", Written::Real},
    {7, "IfcPositivePlaneAngleMeasure", Written::Real},
    {8, "IfcPlaneAngleMeasure", Written::Real},
    {9, "IfcParameterValue", Written::Real},
    {10, "IfcNumericMeasure", Written::Number},
    {11, "IfcMassMeasure", Written::Real},
    {12, "IfcPositiveLengthMeasure", Written::Real},
    {13, "IfcLengthMeasure", Written::Real},
    {14, "IfcElectricCurrentMeasure", Written::Real},
    {15, "IfcDescriptiveMeasure", Written::Text},
    {16, "IfcCountMeasure", Written::Number},
    {17, "IfcContextDependentMeasure", Written::Real},
    {18, "IfcAreaMeasure", Written::Real},
    {19, "IfcAmountOfSubstanceMeasure", Written::Real},
    {20, "IfcLuminousIntensityMeasure", Written::Real},
    {23, "IfcInteger", Written::Integer},
    {24, "IfcIfcReal", Written::Real},
    {25, "IfcBoolean", Written::Boolean},
    {26, "IfcIdentifier", Written::Text},
    {28, "IfcLabel", Written::Text},
    {31, "IfcTimeStamp", Written::Integer},
    {32, "IfcThermalTransmittanceMeasure", Written::Real},
    {33, "IfcThermalResistanceMeasure", Written::Real},
    {34, "IfcThermalAdmittanceMeasure", Written::Real},
    {35, "IfcPressureMeasure", Written::Real},
    {36, "IfcPowerMeasure", Written::Real},
    {37, "IfcMassFlowRateMeasure", Written::Real},
    {38, "IfcMassDensityMeasure", Written::Real},
    {39, "IfcLinearVelocityMeasure", Written::Real},
    {40, "IfcKinematicViscosityMeasure", Written::Real},
    {41, "IfcIntegerCountRateMeasure", Written::Integer},
    {42, "IfcHeatFluxDensityMeasure", Written::Real},
    {43, "IfcFrequencyMeasure", Written::Real},
    {44, "IfcEnergyMeasure", Written::Real},
    {45, "IfcElectricVoltageMeasure", Written::Real},
    {46, "IfcDynamicViscosityMeasure", Written::Real},
    {48, "IfcAngularVelocityMeasure", Written::Real},
    {55, "IfcMonetaryMeasure", Written::Real},
};

// A plain search over the table. Tags with no row, such as 21, 27 or 47, give null, and the
// property is then written without a value attribute.
const ValueAttribute* AttributeOfTag(uint8_t tag) {
  for (const ValueAttribute& a : kValueAttributes)
    if (a.tag == tag) return &a;
  return nullptr;
}

// The names accepted on reading. The list is wider than kValueAttributes: IfcText, for one, is
// read as a value type here although no row above writes it.
const char* const kValueTypeNames[] = {
    "IfcAbsorbedDoseMeasure", "IfcAccelerationMeasure", "IfcAmountOfSubstanceMeasure",
    "IfcAngularVelocityMeasure", "IfcAreaMeasure", "IfcBool", "IfcBoolean", "IfcCompoundPlaneAngleMeasure",
    "IfcContextDependentMeasure", "IfcCountMeasure", "IfcDayInMonthNumber", "IfcDaylightSavingHour",
    "IfcDescriptiveMeasure", "IfcDimensionCount", "IfcDoseEquivalentMeasure", "IfcDynamicViscosityMeasure",
    "IfcElectricCapacitanceMeasure", "IfcElectricChargeMeasure", "IfcElectricConductanceMeasure",
    "IfcElectricCurrentMeasure", "IfcElectricResistanceMeasure", "IfcElectricVoltageMeasure", "IfcEnergyMeasure",
    "IfcForceMeasure", "IfcFrequencyMeasure", "IfcGloballyUniqueId", "IfcHeatFluxDensityMeasure", "IfcHourInDay",
    "IfcIdentifier", "IfcIlluminanceMeasure", "IfcInductanceMeasure", "IfcInt", "IfcInteger",
    "IfcIntegerCountRateMeasure", "IfcIsothermalMoistureCapacityMeasure", "IfcKinematicViscosityMeasure",
    "IfcLengthMeasure", "IfcLabel", "IfcLinearForceMeasure", "IfcLinearMomentMeasure", "IfcLinearStiffnessMeasure",
    "IfcLinearVelocityMeasure", "IfcLuminousFluxMeasure", "IfcLuminousIntensityMeasure",
    "IfcMagneticFluxDensityMeasure", "IfcMagneticFluxMeasure", "IfcMassDensityMeasure", "IfcMassFlowRateMeasure",
    "IfcMassMeasure", "IfcMinuteInHour", "IfcModulusOfElasticityMeasure", "IfcModulusOfSubgradeReactionMeasure",
    "IfcMoistureDiffusivityMeasure", "IfcMolecularWeightMeasure", "IfcMomentOfInertiaMeasure",
    "IfcMonetaryMeasure", "IfcMonthInYearNumber", "IfcNormalisedRatioMeasure", "IfcNumber", "IfcNumericMeasure",
    "IfcParameterValue", "IfcPlanarForceMeasure", "IfcPlaneAngleMeasure", "IfcPositiveLengthMeasure",
    "IfcPositivePlaneAngleMeasure", "IfcPositiveRatioMeasure", "IfcPowerMeasure", "IfcPressureMeasure",
    "IfcRadioActivityMeasure", "IfcRatioMeasure", "IfcReal", "IfcIfcReal", "IfcRotationalFrequencyMeasure",
    "IfcRotationalStiffnessMeasure", "IfcSecondInMinute", "IfcShearModulusMeasure", "IfcSolidAngleMeasure",
    "IfcSpecificHeatCapacityMeasure", "IfcString", "IfcText", "IfcThermalAdmittanceMeasure",
    "IfcThermalConductivityMeasure", "IfcThermalResistanceMeasure", "IfcThermalTransmittanceMeasure",
    "IfcThermodynamicTemperatureMeasure", "IfcTimeMeasure", "IfcTimeStamp", "IfcTorqueMeasure",
    "IfcVaporPermeabilityMeasure", "IfcVolumeMeasure", "IfcVolumetricFlowRateMeasure", "IfcYearNumber",
};
// A name added to or taken from the list must change this count too, or the build stops.
static_assert(sizeof kValueTypeNames / sizeof kValueTypeNames[0] == 92);

// The value's attribute (its type name, "=", its quoted text); empty for a
// member that has none or whose value cannot be given.
std::string ValueAttributeOf(const ifc::IfcValue& value) {
  // A property without a value has no box. It still gets its element, with Name and IfcInstNum
  // alone.
  const ifc::IfcSelectBox* box = value.Box();
  if (!box) return "";
  const ValueAttribute* attribute = AttributeOfTag(box->tag);
  if (!attribute) return "";
  std::string text;
  switch (attribute->how) {
    case Written::Integer:
      // An unset integer is written as 0, so the marker for unset never gets into the text.
      text = std::to_string(box->value.word == ifc::IfcInt::kUnset ? 0 : box->value.word);
      break;
    // Everything but kTrue is written as False, an unset value included.
    case Written::Boolean: text = box->value.word == ifc::IfcBool::kTrue ? "True" : "False"; break;
    // A label that cannot be had becomes an empty text. The attribute is still written, and
    // ReadValue takes an empty quoted value as a value.
    case Written::Text: {
      CXString label;
      if (!properties::TextOf(value, box->tag, &label)) label.Assign("");
      text = EscapeXmlValue(label.GetText());
      break;
    }
    case Written::Number: {
      // The call's answer is not tested, so a Number member gets its attribute either way, while a
      // Real member without a usable value gets none.
      double number = 0.0;
      (void)properties::NumberOf(value, box->tag, &number);
      text = properties::ShortestRealText(number);
      break;
    }
    case Written::Real: {
      double real = 0.0;
      // An unset or infinite real has no text that reads back as it.
      if (!properties::StoredRealOf(value, &real) || !std::isfinite(real)) return "";
      // Every digit the real has, which fifteen decimals are not.
      text = properties::ShortestRealText(real);
      break;
    }
  }
  // Nothing is escaped here: the Text branch has done it already, and numbers and True or False
  // hold no character that needs it. Tag 25 holding kTrue gives IfcBoolean="True".
  return std::string(attribute->name) + "=\"" + text + "\"";
}

// Appends the text with its quotes, ampersands, less-than signs and line
// ends written as references, and every other character as it is, a run
// of them at a time.
void AppendEscaped(std::string& out, const char* text) {
  // Everything from run up to c is passed but not yet appended. For a&b the loop appends a, then
  // the reference, sets run to b, and appends b at the terminator.
  const char* run = text;
  for (const char* c = text;; ++c) {
    const char* reference = nullptr;
    switch (*c) {
      // The only way out of the loop. It appends what is left since the last reference, which may
      // be nothing.
      case 0: out.append(run, size_t(c - run)); return;
      case '"': reference = "&quot;"; break;
      // The ampersand needs its own reference, since a value that already holds the characters of
      // a reference would otherwise read back as the character it names.
      case '&': reference = "&amp;"; break;
      case '<': reference = "&lt;"; break;
      // The readers take the text a line at a time, so a raw line end inside a value would cut its
      // attribute in two.
      case '\r': reference = "&#13;"; break;
      case '\n': reference = "&#10;"; break;
      // This continues the for loop, not the switch: run stays where it is, and only characters
      // with a reference reach the lines below.
      default: continue;
    }
    out.append(run, size_t(c - run));
    out += reference;
    run = c + 1;
  }
}

// Appends name="value" and a blank, straight into the line: a set's line
// and each of its values' is built so, without a text of each attribute.
void AppendAttribute(std::string& line, const char* name, const std::string& value) {
  // The value goes in unescaped, so callers may pass only text free of quotes and markup. Here
  // those are decimal numbers and hex codes.
  line += name;
  line += "=\"";
  line += value;
  line += "\" ";
}

// The same, of a text written as EscapeXmlValue writes it.
void AppendEscapedAttribute(std::string& line, const char* name, const char* text) {
  line += name;
  line += "=\"";
  // A null text still leaves the attribute in place, with an empty value.
  if (text) AppendEscaped(line, text);
  line += "\" ";
}

// A line's start: a line end, the indent's blanks and the tag's opening.
void StartLine(std::string& line, int32_t indent, const char* opening) {
  line += '\n';
  // A negative indent counts as 0; cast to size_t as it is, it would ask for a huge number of
  // blanks.
  line.append(size_t(indent > 0 ? indent : 0), ' ');
  line += opening;
}

}  // namespace

// Two digits for each byte, high half first: the text A1 becomes 4131. The result holds only
// digits and the letters A to F, so it can stand in an attribute without escaping.
std::string EncodeHexText(const char* text) {
  std::string out;
  if (!text) return out;
  out.reserve(std::strlen(text) * 2);
  for (const char* c = text; *c; ++c) {
    // Where char is signed, a byte above 127 would be negative. As unsigned, 0xE9 splits cleanly
    // into 14 and 9, written E9.
    const auto byte = static_cast<unsigned char>(*c);
    out += kHexDigits[byte >> 4 & 15];
    out += kHexDigits[byte & 15];
  }
  return out;
}

// The reverse of EncodeHexText: 4131 gives 4 * 16 + 1 = 65, which is A, and 3 * 16 + 1 = 49, which
// is 1. Null gives an empty text.
std::string DecodeHexText(const char* text) {
  std::string out;
  if (!text) return out;
  const auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    // Any other character counts as the digit 0, lower-case a to f included; no error is reported.
    return 0;
  };
  const size_t n = std::strlen(text);
  out.reserve(n / 2);
  // Testing i + 1 keeps the second digit inside the text, so a last digit without a partner is
  // dropped: 413 gives only A.
  for (size_t i = 0; i + 1 < n; i += 2) out += char(16 * digit(text[i]) + digit(text[i + 1]));
  return out;
}

// Gives the escaped text as a string of its own, for ValueAttributeOf; null gives an empty one.
std::string EscapeXmlValue(const char* text) {
  std::string out;
  if (text) AppendEscaped(out, text);
  return out;
}

// ReadPsetXmlProperty asks this of the words after a property's Name. The set is built once, on
// the first call, and compares with case, unlike the reader's keywords.
bool IsPsetXmlValueType(const char* name) {
  static const std::unordered_set<std::string> names(std::begin(kValueTypeNames), std::end(kValueTypeNames));
  return name && names.count(name) > 0;
}

// Leaves the root element open: the sets and groups follow, and WritePsetXmlFooter must come last
// to close it. The first failed write stops the rest.
bool WritePsetXmlHeader(CXBaseFileXML& out) {
  return out.Write("<?xml version=\"1.0\"?>\n") && out.Write("\n") && out.Write("  <Ifc_Pset_And_Groups>\n");
}

bool WritePsetXmlFooter(CXBaseFileXML& out) { return out.Write("\n  </Ifc_Pset_And_Groups>\n"); }

// Writes the opening line, an element for each single value, and the closing line. Once the
// opening line is tried, a failed write does not stop the later ones; it only makes the result
// false.
bool WritePsetXmlPropertySet(CXBaseFileXML& out, const ifc::IfcPropertySet_Hnd& set, int32_t type, int32_t uniqueId,
                             int32_t indent) {
  if (!IsA<ifc::IfcPropertySet_Hnd>(set.instance)) return false;
  const ifc::IfcRoot_Hnd root(set.instance);
  const std::string blanks(size_t(indent > 0 ? indent : 0), ' ');
  std::string line;
  line.reserve(kLineReserve);
  StartLine(line, indent, "<IfcPropertySet ");
  // The order of these attributes matters. ReadPsetXmlProperty takes the first Name as the set's,
  // then waits for IfcGloballyUniqueId, and only after that takes a Name as a property's.
  AppendEscapedAttribute(line, "Name", TextOf(root.GetName()).GetText());
  AppendAttribute(line, "IfcInstNum", std::to_string(set.instance->number));
  AppendAttribute(line, "IfcGloballyUniqueId", EncodeHexText(TextOf(root.GetGlobalId()).GetText()));
  // With PL_UID this is what FindTypeAndUid looks for to fill the set's index entry.
  AppendAttribute(line, "PL_TYPE", std::to_string(type));
  AppendAttribute(line, "PL_UID", std::to_string(uniqueId));
  line += ">\n";
  bool written = out.Write(line.c_str());
  // Properties of other kinds are left out without making the result false. The write stands
  // before the && so that it runs even after an earlier failure.
  for (ifc::IfcInstance* property : Members(set.GetHasProperties()))
    if (IsA<ifc::IfcPropertySingleValue_Hnd>(property))
      written = WritePsetXmlSimpleProperty(out, ifc::IfcProperty_Hnd(property), indent + 2) && written;
  // IndexPropertyData records a set only when it meets this closing tag, so it is written whatever
  // became of the properties.
  return out.Write(("\n" + blanks + "</IfcPropertySet>\n").c_str()) && written;
}

// Name comes before the value attribute because the reader gives a value to the Name it read last.
bool WritePsetXmlSimpleProperty(CXBaseFileXML& out, const ifc::IfcProperty_Hnd& property, int32_t indent) {
  if (!IsA<ifc::IfcPropertySingleValue_Hnd>(property.instance)) return false;
  std::string line;
  line.reserve(kLineReserve);
  StartLine(line, indent, "<IfcSimpleProperty ");
  AppendEscapedAttribute(line, "Name", TextOf(property.GetName()).GetText());
  AppendAttribute(line, "IfcInstNum", std::to_string(property.instance->number));
  // May add nothing. The text has no blank at its end, so the closing that follows brings its own.
  line += ValueAttributeOf(ifc::IfcPropertySingleValue_Hnd(property.instance).GetNominalValue());
  line += " />\n";
  return out.Write(line.c_str());
}

// Copies entries of the source as they stand. The consumed numbers are positions in sets, not text
// offsets: with 0 and 2 consumed out of four sets, sets 1 and 3 are copied. Both indexes must have
// been made from the source's present text, since their offsets are used to seek in it.
bool WritePsetXmlBody(CXBaseFileXML& out, const std::vector<int32_t>& consumed, const CXPsetXmlSetIndex& sets,
                      const CXPsetXmlGroupIndex& groups, CXBaseFileXML& source) {
  // Repeated numbers do no harm here, and a number outside sets matches nothing.
  const std::unordered_set<int32_t> taken(consumed.begin(), consumed.end());
  bool written = true;
  // Copies whole lines until one ends at or after the entry's end. The test comes after the copy,
  // so at least one line is tried. A negative start copies nothing.
  const auto copy = [&](int32_t start, int32_t end) {
    if (start < 0) return;
    source.Seek(start);
    do {
      // Running out of source text ends this entry only and does not make the result false; only a
      // failed write does.
      if (!source.ReadNextLine()) return;
      written = out.Write(source.Line()) && written;
    } while (source.Tell() < end);
  };
  for (size_t i = 0; i < sets.size(); ++i)
    if (!taken.count(int32_t(i))) copy(sets[i].start, sets[i].end);
  // Groups have no consumed list: each one is copied, after the sets.
  for (const CXPsetXmlGroupEntry& group : groups) copy(group.start, group.end);
  return written;
}
