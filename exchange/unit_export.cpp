/*
 * Builds the unit assignment of an exported project from five factors, each the number of file
 * units in one SI unit. ExportUnits takes the quantities in a fixed order and first compares each
 * factor with one imperial or degree unit, which becomes a conversion-based unit. Any other factor
 * goes to SIPrefixForFactor, which finds an SI prefix or falls back to a default. The fallback
 * overwrites the caller's factor, so values have to be scaled with the factors as they stand after
 * the call.
 */
#include "exchange/unit_export.h"

#include <cstring>

namespace exchange {
namespace {

using namespace ifc;

// The constants ending in Factor count units per SI unit, 3.28 feet to the metre. kFoot and
// kDegree go the other way and give the size of one unit in SI, as a conversion-based unit states
// it.
constexpr double kInchFactor = 39.370078740157;
constexpr double kFootFactor = 3.2808398950131;
constexpr double kDegreeFactor = 57.29577951308232;
constexpr double kSquareDegreeFactor = 3282.8063500117437;
constexpr double kFoot = 0.3048;
constexpr double kDegree = 0.017453292519943295;

// Strictly within 1e-12 of the target, or within 1e-12 of it relative to
// it beyond 1: above 4096 a double cannot hold the target plus 1e-12, so an
// absolute tolerance there would miss even the exact factor of MICRO.
bool Near(double value, double target) {
  const double tolerance = 1e-12 * (target > 1.0 ? target : 1.0);
  return value + tolerance > target && value < target + tolerance;
}

// Finds the enumeration value by its name. The values count from 1, so entry i of the names is E(i
// + 1); an unknown name gives a default E and no error.
template <class E>
E Named(const char* name) {
  for (int32_t i = 0; i < E::kCount; ++i) {
    if (std::strcmp(E::kNames[i], name) == 0) return E(i + 1);
  }
  return E();
}

struct PrefixRow {
  double factor;
  const char* prefix;  // null: no prefix
};
// A factor counts prefixed units in one plain unit and so runs opposite to the prefix: 1000 is
// MILLI and 0.001 is KILO. The search takes the first row that matches.
constexpr PrefixRow kPrefixes[] = {
    {1e-18, "EXA"}, {1e-15, "PETA"}, {1e-12, "TERA"}, {1e-9, "GIGA"}, {1e-6, "MEGA"}, {0.001, "KILO"},
    {0.01, "HECTO"}, {0.1, "DECA"}, {1.0, nullptr}, {10.0, "DECI"}, {100.0, "CENTI"}, {1000.0, "MILLI"},
    {1e6, "MICRO"}, {1e9, "NANO"}, {1e12, "PICO"}, {1e15, "FEMTO"}, {1e18, "ATTO"},
};

double Power(double base, int power) {
  double result = 1.0;
  for (int k = 0; k < power; ++k) result *= base;
  return result;
}

IfcSIUnit_Hnd SIUnit(ExportContext& context, const char* type, const IfcSIPrefix& prefix, const char* name) {
  return CreateIfcSIUnit(context.Factory(), Named<IfcUnitEnum>(type), prefix, Named<IfcSIUnitName>(name));
}

// The length exponent is the unit's only dimension: 1 for lengths, 2 for areas, 3 for volumes and
// 0 for angles.
struct Conversion {
  const char* type;
  const char* name;
  const char* baseName;
  int32_t lengthExponent;
};

// The base SI unit, the measure with it, the dimensions, then the
// conversion-based unit, which alone goes into the assignment.
IfcUnit ConversionUnit(ExportContext& context, const Conversion& c, const IfcValue& value) {
  const IfcSIUnit_Hnd base = SIUnit(context, c.type, IfcSIPrefix(), c.baseName);
  const IfcMeasureWithUnit_Hnd measure = CreateIfcMeasureWithUnit(context.Factory(), value, IfcUnit(base));
  const IfcDimensionalExponents_Hnd dimensions =
      CreateIfcDimensionalExponents(context.Factory(), c.lengthExponent, 0, 0, 0, 0, 0, 0);
  return IfcUnit(CreateIfcConversionBasedUnit(context.Factory(), dimensions, Named<IfcUnitEnum>(c.type),
                                              IfcString(c.name), measure));
}

}  // namespace

IfcSIPrefix SIPrefixForFactor(double* factor, double defaultFactor, IfcSIPrefix defaultPrefix, double divisor,
                              int power) {
  if (!factor) return IfcSIPrefix();
  const double b = *factor / divisor;
  for (const PrefixRow& row : kPrefixes) {
    if (Near(b, Power(row.factor, power))) return row.prefix ? Named<IfcSIPrefix>(row.prefix) : IfcSIPrefix();
  }
  *factor = defaultFactor;
  return defaultPrefix;
}

IfcUnitAssignment_Hnd ExportUnits(ExportContext& context, UnitFactors& factors) {
  IfcSet<IfcUnit> set;
  const auto add = [&set](const IfcUnit& unit) { set.Add(unit.Box()); };
  const IfcSIPrefix none;
  // The inch has to be tried first: it matches no prefix row, and the search would turn it into
  // millimetres.
  if (Near(factors.length, kInchFactor)) {
    add(ConversionUnit(context, {"LENGTHUNIT", "INCH", "METRE", 1}, IfcValue(IfcPositiveLengthMeasure(0.0254))));
  } else {
    const IfcSIPrefix prefix = SIPrefixForFactor(&factors.length, 1000.0, Named<IfcSIPrefix>("MILLI"), 1.0, 1);
    add(IfcUnit(SIUnit(context, "LENGTHUNIT", prefix, "METRE")));
  }
  if (Near(factors.area, kFootFactor * kFootFactor)) {
    add(ConversionUnit(context, {"AREAUNIT", "SQUARE_FOOT", "SQUARE_METRE", 2},
                             IfcValue(IfcAreaMeasure(kFoot * kFoot))));
  } else {
    // An area of 1000 is no square of a row's factor, so it becomes plain square metres with
    // factor 1.
    const IfcSIPrefix prefix = SIPrefixForFactor(&factors.area, 1.0, none, 1.0, 2);
    add(IfcUnit(SIUnit(context, "AREAUNIT", prefix, "SQUARE_METRE")));
  }
  if (Near(factors.volume, kFootFactor * kFootFactor * kFootFactor)) {
    add(ConversionUnit(context, {"VOLUMEUNIT", "CUBIC_FOOT", "CUBIC_METRE", 3},
                             IfcValue(IfcVolumeMeasure(kFoot * kFoot * kFoot))));
  } else {
    const IfcSIPrefix prefix = SIPrefixForFactor(&factors.volume, 1.0, none, 1.0, 3);
    add(IfcUnit(SIUnit(context, "VOLUMEUNIT", prefix, "CUBIC_METRE")));
  }
  if (Near(factors.angle, kDegreeFactor)) {
    add(ConversionUnit(context, {"PLANEANGLEUNIT", "DEGREE", "RADIAN", 0},
                             IfcValue(IfcPlaneAngleMeasure(kDegree))));
  } else {
    // Any angle that is neither degrees nor a prefixed radian ends here as plain radians: 63.66 is
    // replaced by 1.
    const IfcSIPrefix prefix = SIPrefixForFactor(&factors.angle, 1.0, none, 1.0, 1);
    add(IfcUnit(SIUnit(context, "PLANEANGLEUNIT", prefix, "RADIAN")));
  }
  if (Near(factors.solidAngle, kSquareDegreeFactor)) {
    add(ConversionUnit(context, {"SOLIDANGLEUNIT", "SQUAREDEGREE", "STERADIAN", 0},
                             IfcValue(IfcSolidAngleMeasure(kDegree * kDegree))));
  } else {
    const IfcSIPrefix prefix = SIPrefixForFactor(&factors.solidAngle, 1.0, none, 1.0, 1);
    add(IfcUnit(SIUnit(context, "SOLIDANGLEUNIT", prefix, "STERADIAN")));
  }
  // The last four units depend on no factor.
  add(IfcUnit(SIUnit(context, "MASSUNIT", none, "GRAM")));
  add(IfcUnit(SIUnit(context, "TIMEUNIT", none, "SECOND")));
  add(IfcUnit(SIUnit(context, "THERMODYNAMICTEMPERATUREUNIT", none, "DEGREE_CELSIUS")));
  add(IfcUnit(SIUnit(context, "LUMINOUSINTENSITYUNIT", none, "LUMEN")));
  // Created last, since it refers to all the units. Eight SI units and one conversion-based unit
  // of four records make it record #13 in an empty file.
  return CreateIfcUnitAssignment(context.Factory(), set);
}

}  // namespace exchange
