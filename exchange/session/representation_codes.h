// The codes by which exporters name the context type, the context
// identifier and the representation type of a shape representation instead
// of texts; a code outside its table stands for "NotDefined".
#pragma once

#include <cstdint>

#include "addon/foundation/foundation.h"
#include "step/typed/typed.h"

namespace exchange {

enum ContextTypeCode : int32_t {
  kContextSketch = 1,
  kContextOutline = 2,
  kContextDesign = 3,
  kContextDetail = 4,
  kContextUserDefined = 5,
  kContextTypeNotDefined = 6,
};

enum ContextIdentifierCode : int32_t {
  kContextPlan = 1,
  kContextSection = 2,
  kContextElevation = 3,
  kContextIsometric = 4,
  kContextDiagrammatic = 5,
  kContextIdentifierNotDefined = 6,
};

enum RepresentationTypeCode : int32_t {
  kRepBoundingBox = 9473,
  kRepGeometricSet = 9474,
  kRepSurfaceModel = 9475,
  kRepSolidModel = 9476,
  kRepSweptSolid = 9477,
  kRepBrep = 9478,
  kRepCSG = 9479,
  kRepSectionedSpine = 9480,
  kRepMappedRepresentation = 9481,
  kRepCurve2D = 9482,
  kRepClipping = 9483,
  kRepStandard = 9488,
  kRepAdvanced = 9489,
  kRepArbitrary = 9490,
  kRepUserDefined = 9491,
  kRepNotDefined = 9492,
};

CXString ContextTypeText(int32_t code);
CXString ContextIdentifierText(int32_t code);
CXString RepresentationTypeText(int32_t code);

// The code of an existing representation's RepresentationType, compared
// exactly; 9492 for a dead handle, an unset type and any other text.
int32_t GetRepresentationCode(const ifc::IfcRepresentation_Hnd& representation);

}  // namespace exchange
