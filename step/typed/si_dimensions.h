// The Dimensions of an IfcSIUnit, which the unit derives from its Name: one
// internal IfcDimensionalExponents instance per unit, made in the unit's
// file on the first request, attached to the unit as user data and given
// the exponents of the unit's name on every request. Internal instances are
// neither written nor validated; validation asks only whether the value can
// be made (always, for an SI unit), so that it makes nothing.
#pragma once

#include <array>
#include <cstdint>

#include "step/model/model.h"

namespace ifc {

// Length, mass, time, electric current, thermodynamic temperature, amount
// of substance and luminous intensity, in the attribute order of
// IfcDimensionalExponents.
using IfcSIExponents = std::array<int32_t, 7>;

// The exponents of an IfcSIUnitName value; seven zeros outside 1..30.
IfcSIExponents SIUnitExponents(int32_t name);

class DimExpo : public IfcUserData {
 public:
  static constexpr int8_t kKey = 1;
  explicit DimExpo(const IfcDimensionalExponents_Hnd& exponents) : exponents_(exponents) {}

  // The unit's internal instance with the exponents of its name (an unset
  // name counts as AMPERE); null when the unit belongs to no file that
  // makes instances.
  static IfcDimensionalExponents_Hnd OfSIUnit(const IfcSIUnit_Hnd& unit);
  void SetExponents(const IfcSIExponents& exponents) const;
  const IfcDimensionalExponents_Hnd& Exponents() const { return exponents_; }

 private:
  // The instance is the file's: destroying the user data leaves it there.
  IfcDimensionalExponents_Hnd exponents_;
};

// The evaluation that IfcNamedUnit_Hnd::GetDimensions runs for an SI unit.
IfcInstance* EvalDerivedIfcSIUnit(IfcInstance& unit);

// Installs the evaluation and the answer validation asks for; idempotent.
void InstallSIUnitDimensions();

}  // namespace ifc
