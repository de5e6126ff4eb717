// The file's units: how many file units make one host unit, by unit type,
// from SI units with their prefixes and from conversion-based units.
#include <cmath>
#include <cstring>
#include <numbers>

#include "exchange/spatial_import.h"

namespace exchange {
namespace {

// Turns a file's unit assignment into the shared unit factors. ImportUnits first puts defaults in
// place, then hands each live named unit to ImportNamedUnit, which picks the factor by unit type.
// An SI unit sets it from its prefix alone; a conversion-based unit goes through its SI base in
// StoreUnitFactor, which combines prefix and conversion value. Units are taken in set order, so a
// later unit of the same type overwrites an earlier one.
constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// The factor a unit type sets; null for the types without one.
double* FactorOfType(const ifc::IfcUnitEnum& type) {
  // The result points at the shared factor itself, so a write through it takes effect at once.
  const char* name = type.Name();
  if (!name) return nullptr;
  if (std::strcmp(name, "AREAUNIT") == 0) return &AreaUnitFactor;
  if (std::strcmp(name, "LENGTHUNIT") == 0) return &LengthUnitFactor;
  if (std::strcmp(name, "PLANEANGLEUNIT") == 0) return &AngleUnitFactor;
  if (std::strcmp(name, "SOLIDANGLEUNIT") == 0) return &SolidAngleUnitFactor;
  if (std::strcmp(name, "VOLUMEUNIT") == 0) return &VolumeUnitFactor;
  return nullptr;
}

// The power of the length in a unit type's dimension: a prefix scales a
// square metre by its square and a cubic metre by its cube.
int32_t PrefixPower(const ifc::IfcUnitEnum& type) {
  const char* name = type.Name();
  if (name && std::strcmp(name, "AREAUNIT") == 0) return 2;
  if (name && std::strcmp(name, "VOLUMEUNIT") == 0) return 3;
  return 1;
}

struct PrefixRow {
  const char* name;
  double scale;
};
// Scales are the reciprocals of the SI multiples, since a factor counts file units per host unit:
// one metre is 0.001 kilometres, so KILO is 0.001.
constexpr PrefixRow kPrefixes[] = {
    {"EXA", 1e-18}, {"PETA", 1e-15}, {"TERA", 1e-12}, {"GIGA", 1e-9}, {"MEGA", 1e-6}, {"KILO", 0.001},
    {"HECTO", 0.01}, {"DECA", 0.1},  {"DECI", 10},    {"CENTI", 100}, {"MILLI", 1000}, {"MICRO", 1e6},
    {"NANO", 1e9},  {"PICO", 1e12},  {"FEMTO", 1e15}, {"ATTO", 1e18},
};

// The value component of a conversion factor, for the measures a factor is
// given in; 1.0 for any other.
double ConversionValue(const ifc::IfcValue& value) {
  enum : uint8_t {
    kVolume = 1, kSolidAngle = 4, kRatio = 6, kPlaneAngle = 8, kPositiveLength = 12, kLength = 13, kArea = 18,
  };
  const uint8_t tag = value.Tag();
  const bool measure = tag == kVolume || tag == kSolidAngle || tag == kRatio || tag == kPlaneAngle ||
                       tag == kPositiveLength || tag == kLength || tag == kArea;
  return measure && value.Box() ? value.Box()->value.real : 1.0;
}

// Setting bit 0x20 folds ASCII letter case. Both texts must end together, so "Degree" matches
// "DEGREE" but "DEGREES" does not.
bool IsNamed(const char* text, const char* name) {
  if (!text) return false;
  for (; *text && *name; ++text, ++name)
    if ((*text | 0x20) != (*name | 0x20)) return false;
  return *text == 0 && *name == 0;
}

void ImportConversionBasedUnit(const ifc::IfcConversionBasedUnit_Hnd& unit, double* target) {
  const ifc::IfcString name = unit.GetName();
  const ifc::IfcMeasureWithUnit_Hnd factor = unit.GetConversionFactor();
  double v = ConversionValue(factor.GetValueComponent());
  ifc::IfcInstance* base = factor.GetUnitComponent().Instance();
  if (!IsLiveOf(base, ifc::kIfcNamedUnit) || base->HasEntity(ifc::kIfcDerivedUnit)) return;
  const bool radianBase = IsLiveOf(base, ifc::kIfcSIUnit) && ifc::IfcSIUnit_Hnd(base).GetName().Name() &&
                          std::strcmp(ifc::IfcSIUnit_Hnd(base).GetName().Name(), "RADIAN") == 0;
  // The right value is about 0.01745. A file that gives 1 is off by 0.98 and gets replaced; one
  // that gives 0.0174 is within the tolerance and keeps its own value.
  if (IsNamed(name.Text(), "DEGREE") && std::fabs(v - kRadiansPerDegree) >= 0.01 && radianBase) {
    ReportStream().Put("Warning : Fixed the 'DEGREE' conversion based unit that contained the wrong value!").Put("!").EndLine();
    v = kRadiansPerDegree;
  }
  // Zero has no reciprocal, so the factor keeps what it held before.
  if (v == 0) return;
  // The value counts base units per file unit, hence the reciprocal: 25.4 over a MILLI metre gives
  // 1000 / 25.4, about 39.37 file units per metre.
  StoreUnitFactor(ifc::IfcHandle(base), 1.0 / v, target);
}

}  // namespace

// A missing or unknown prefix scales by 1. MILLI on an area gives 1000 squared, 1e6.
double SIPrefixScale(const ifc::IfcSIPrefix& prefix, const ifc::IfcUnitEnum& unitType) {
  const char* name = prefix.Name();
  if (!name) return 1.0;
  for (const PrefixRow& row : kPrefixes)
    if (std::strcmp(row.name, name) == 0) return std::pow(row.scale, PrefixPower(unitType));
  return 1.0;
}

// The SI unit's own type decides which factor is set; the fallback serves only when that type has
// none. A unit that is not a live SI unit changes nothing.
void StoreUnitFactor(const ifc::IfcHandle& unit, double x, double* fallback) {
  if (!IsLiveOf(unit.instance, ifc::kIfcSIUnit)) return;
  const ifc::IfcSIUnit_Hnd si(unit.instance);
  double* own = FactorOfType(si.GetUnitType());
  double* target = own ? own : fallback;
  if (target) *target = SIPrefixScale(si.GetPrefix(), si.GetUnitType()) * x;
}

// Expects a live named unit, which ImportUnits has checked.
void ImportNamedUnit(const ifc::IfcHandle& unit) {
  ifc::IfcInstance* instance = unit.instance;
  double* target = FactorOfType(ifc::IfcNamedUnit_Hnd(instance).GetUnitType());
  if (IsLiveOf(instance, ifc::kIfcSIUnit)) {
    const ifc::IfcSIUnit_Hnd si(instance);
    if (target) *target = SIPrefixScale(si.GetPrefix(), si.GetUnitType());
    return;
  }
  if (IsLiveOf(instance, ifc::kIfcConversionBasedUnit))
    ImportConversionBasedUnit(ifc::IfcConversionBasedUnit_Hnd(instance), target);
}

void ImportUnits(const ifc::IfcSet<ifc::IfcUnit>& units) {
  // These stand when the file brings no usable unit of the type: 1000 means lengths in
  // millimetres, 57.29… angles in degrees.
  LengthUnitFactor = 1000.0;
  AreaUnitFactor = 1.0;
  VolumeUnitFactor = 1.0;
  AngleUnitFactor = 57.29577951308232;
  for (const ifc::IfcAggrNode* n = units.First(); n; n = units.Next(n)) {
    const ifc::IfcSelectBox* box = ifc::IfcSet<ifc::IfcUnit>::ValueOf(n);
    ifc::IfcInstance* unit = box && box->tag == 0 ? box->value.ref : nullptr;
    if (IsLiveOf(unit, ifc::kIfcNamedUnit)) ImportNamedUnit(ifc::IfcHandle(unit));
  }
}

}  // namespace exchange
