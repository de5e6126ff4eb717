#pragma once
// The values that subtypes derive for attributes they redeclare: the
// getters of those attributes on the supertypes' handles (declared with the
// handles) answer them for an instance of the redeclaring subtype, and the
// stored value for any other instance.
//
// IfcOrientedEdge takes EdgeStart and EdgeEnd from its EdgeElement, in the
// order its Orientation gives; IfcGeometricRepresentationSubContext takes
// WorldCoordinateSystem, CoordinateSpaceDimension, TrueNorth and Precision
// from its ParentContext. Both read the stored values of the instance they
// take them from: the schema lets neither be of the redeclaring type again,
// and so a file that breaks that rule cannot make a getter loop.

#include "step/model/block_access.h"

namespace ifc {

// IfcSIUnit derives Dimensions from its Name: the typed interface makes one
// internal IfcDimensionalExponents instance per unit and installs this
// evaluation. Until then an SI unit has no dimensions.
inline IfcInstance* (*EvaluateSIUnitDimensions)(IfcInstance& unit) = nullptr;

// Whether the typed interface can make the derived value of an attribute
// that the entity redeclares as the result of a schema function (IfcSIUnit's
// Dimensions), answered without making it: validation asks this instead of
// the getter, since making an instance may page out a body whose block the
// validation still holds. Until the typed interface installs it, no value
// can be made.
inline bool (*DerivableByFunction)(const IfcInstance& instance, int32_t redeclaringEntity) = nullptr;
bool CanDeriveByFunction(const IfcInstance& instance, int32_t redeclaringEntity);

}  // namespace ifc
