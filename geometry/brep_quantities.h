// The quantities of a boundary representation in host units times the
// caller's unit factor: the volume of its closed shells, its largest plan
// area, and the areas of its vertical faces on either side of a wall. Each
// answers false, outputs untouched, when the model is not loaded or an
// output is missing.
#pragma once

#include "geometry/brep_model.h"

// The sum of the volumes of the closed shells; false unless it exceeds 0.00001.
bool BrepVolume(const CXBrepModel& brep, double volumeFactor, double* volume);
// The largest plan area of a face, its holes taken off; false unless it
// exceeds 0.00001.
bool BrepHorizontalArea(const CXBrepModel& brep, double areaFactor, double* area);
// Vertical faces whose normal is square to the direction: left where
// direction x normal points up. A hole takes its area off the face that
// holds it.
bool BrepSideAreas(const CXBrepModel& brep, const P3Vector& direction, double areaFactor, double* left,
                   double* right);
// The same with a direction for each side.
bool BrepSideAreasTwoDirections(const CXBrepModel& brep, const P3Vector& leftDirection,
                                const P3Vector& rightDirection, double areaFactor, double* left,
                                double* right);
// The same for faces square to the circle about the centre (curved walls).
bool BrepSideAreasAroundCentre(const CXBrepModel& brep, const P3Vector& centre, double areaFactor,
                               double* left, double* right);
