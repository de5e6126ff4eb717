// The unit assignment of a new project: units that the unit factors of the
// save select (how many units of the file make one host unit; host lengths
// are metres, angles radians), conversion-based units for the imperial and
// degree factors, SI units with the prefix of the factor otherwise, and the
// four fixed SI units. Read back, the file gives factors that select the
// same units again.
#pragma once

#include "exchange/session/session.h"

namespace exchange {

struct UnitFactors {
  double length = 1000.0;
  double area = 1.0;
  double volume = 1.0;
  double angle = 57.29577951308232;
  double solidAngle = 1.0;
};

// The SI prefix for a factor that is the prefix's multiple raised to the
// power (1 lengths, 2 areas, 3 volumes): 1000 is MILLI for a length, 1e6
// MILLI for an area. When none is within 1e-12 of factor / divisor the
// factor becomes the default factor and the answer is the default prefix;
// without a factor the answer is no prefix (0).
ifc::IfcSIPrefix SIPrefixForFactor(double* factor, double defaultFactor, ifc::IfcSIPrefix defaultPrefix,
                                   double divisor, int power);

// Creates the nine units and the assignment in the context's file; a
// factor that selects no unit is set to the factor of the unit written, so
// that the exporters after it scale to what the file says.
ifc::IfcUnitAssignment_Hnd ExportUnits(ExportContext& context, UnitFactors& factors);

}  // namespace exchange
