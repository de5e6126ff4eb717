// The process-wide unit factors: how many units of the IFC file make one
// host unit (host lengths are metres, angles radians). An import sets them
// from the file's unit assignment, the unit options set them before an
// export, and every converter, exporter and geometry reader scales with
// them, so there is one variable of each.
#pragma once

// 1000 at load: millimetres.
extern double LengthUnitFactor;
extern double AreaUnitFactor;
extern double VolumeUnitFactor;
// 57.29577951308232 at load: degrees.
extern double AngleUnitFactor;
extern double SolidAngleUnitFactor;

void InitAngleUnitFactor();
