#include "addon/elements/unit_factors.h"

double LengthUnitFactor = 1000.0;
double AreaUnitFactor = 1.0;
double VolumeUnitFactor = 1.0;
double AngleUnitFactor = 57.29577951308232;
double SolidAngleUnitFactor = 1.0;

void InitAngleUnitFactor() { AngleUnitFactor = 57.29577951308232; }
