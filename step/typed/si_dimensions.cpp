#include "step/typed/si_dimensions.h"

#include "step/typed/generated/creators.h"

namespace ifc {
namespace {

// By IfcSIUnitName value, from the schema's IfcDimensionsForSiUnit: FARAD
// has electric-current exponent 1 and LUMEN equals CANDELA there.
constexpr IfcSIExponents kExponents[] = {
    {0, 0, 0, 1, 0, 0, 0},     // AMPERE
    {0, 0, -1, 0, 0, 0, 0},    // BECQUEREL
    {0, 0, 0, 0, 0, 0, 1},     // CANDELA
    {0, 0, 1, 1, 0, 0, 0},     // COULOMB
    {3, 0, 0, 0, 0, 0, 0},     // CUBIC_METRE
    {0, 0, 0, 0, 1, 0, 0},     // DEGREE_CELSIUS
    {-2, -1, 4, 1, 0, 0, 0},   // FARAD
    {0, 1, 0, 0, 0, 0, 0},     // GRAM
    {2, 0, -2, 0, 0, 0, 0},    // GRAY
    {2, 1, -2, -2, 0, 0, 0},   // HENRY
    {0, 0, -1, 0, 0, 0, 0},    // HERTZ
    {2, 1, -2, 0, 0, 0, 0},    // JOULE
    {0, 0, 0, 0, 1, 0, 0},     // KELVIN
    {0, 0, 0, 0, 0, 0, 1},     // LUMEN
    {-2, 0, 0, 0, 0, 0, 1},    // LUX
    {1, 0, 0, 0, 0, 0, 0},     // METRE
    {0, 0, 0, 0, 0, 1, 0},     // MOLE
    {1, 1, -2, 0, 0, 0, 0},    // NEWTON
    {2, 1, -3, -2, 0, 0, 0},   // OHM
    {-1, 1, -2, 0, 0, 0, 0},   // PASCAL
    {0, 0, 0, 0, 0, 0, 0},     // RADIAN
    {0, 0, 1, 0, 0, 0, 0},     // SECOND
    {-2, -1, 3, 2, 0, 0, 0},   // SIEMENS
    {2, 0, -2, 0, 0, 0, 0},    // SIEVERT
    {2, 0, 0, 0, 0, 0, 0},     // SQUARE_METRE
    {0, 0, 0, 0, 0, 0, 0},     // STERADIAN
    {0, 1, -2, -1, 0, 0, 0},   // TESLA
    {2, 1, -3, -1, 0, 0, 0},   // VOLT
    {2, 1, -3, 0, 0, 0, 0},    // WATT
    {2, 1, -2, -1, 0, 0, 0},   // WEBER
};
static_assert(std::size(kExponents) == IfcSIUnitName::kCount);

bool DerivableInTypedInterface(const IfcInstance& instance, int32_t redeclaringEntity) {
  return redeclaringEntity == kIfcSIUnit && instance.HasEntity(kIfcSIUnit);
}

}  // namespace

IfcSIExponents SIUnitExponents(int32_t name) {
  if (name < 1 || name > IfcSIUnitName::kCount) return {};
  return kExponents[name - 1];
}

void DimExpo::SetExponents(const IfcSIExponents& e) const {
  exponents_.SetLengthExponent(e[0]);
  exponents_.SetMassExponent(e[1]);
  exponents_.SetTimeExponent(e[2]);
  exponents_.SetElectricCurrentExponent(e[3]);
  exponents_.SetThermodynamicTemperatureExponent(e[4]);
  exponents_.SetAmountOfSubstanceExponent(e[5]);
  exponents_.SetLuminousIntensityExponent(e[6]);
}

IfcDimensionalExponents_Hnd DimExpo::OfSIUnit(const IfcSIUnit_Hnd& unit) {
  IfcInstance* instance = unit.instance;
  if (instance == nullptr) return IfcDimensionalExponents_Hnd();
  auto* dimensions = dynamic_cast<DimExpo*>(instance->FindUserData(kKey));
  if (dimensions == nullptr) {
    auto* factory = dynamic_cast<IfcInstanceFactory*>(instance->Owner());
    if (factory == nullptr) return IfcDimensionalExponents_Hnd();
    const IfcDimensionalExponents_Hnd made = CreateIfcDimensionalExponents(*factory, 0, 0, 0, 0, 0, 0, 0);
    if (made.instance == nullptr) return made;
    made.instance->flags |= kInstanceInternal;
    dimensions = new DimExpo(made);
    instance->AddUserData(dimensions, kKey);
  }
  const int32_t name = unit.GetName().Value();
  dimensions->SetExponents(SIUnitExponents(name == 0 ? 1 : name));
  return dimensions->Exponents();
}

IfcInstance* EvalDerivedIfcSIUnit(IfcInstance& unit) {
  if (!unit.HasEntity(kIfcSIUnit)) return nullptr;
  return DimExpo::OfSIUnit(IfcSIUnit_Hnd(&unit)).instance;
}

void InstallSIUnitDimensions() {
  EvaluateSIUnitDimensions = EvalDerivedIfcSIUnit;
  DerivableByFunction = DerivableInTypedInterface;
}

}  // namespace ifc

// Every program that links the library names this object to its linker, so
// that SI units have their derived dimensions before its first file is read,
// without a call from its own code.
extern "C" {
extern const bool PlSIUnitDimensionsInstalled;
const bool PlSIUnitDimensionsInstalled = (ifc::InstallSIUnitDimensions(), true);
}
