/*
 * Answers attribute getters on edge, representation context and named unit handles, both for
 * instances that store the value and for those whose subtype redeclares it. The getters test the
 * handle's instance with Holding, directly or through a helper, so a dead instance or one without
 * the entity gives an unset value or a null handle. Oriented edges and sub-contexts follow one
 * link and read the stored block at its end, while SI units go through an installed function.
 */
#include "step/model/derived_attributes.h"

namespace ifc {
namespace {

// The instance when it is live and holds a block of the entity; else null.
IfcInstance* Holding(IfcInstance* instance, int32_t entityIndex) {
  // Liveness is tested first, so HasEntity is reached only for a live instance.
  return IsLiveInstance(instance) && instance->HasEntity(entityIndex) ? instance : nullptr;
}

IfcInstance* EdgeVertex(IfcInstance* instance, bool start) {
  IfcInstance* edge = Holding(instance, kIfcEdge);
  if (edge == nullptr) return nullptr;
  if (edge->HasEntity(kIfcOrientedEdge)) {
    // Both values are taken before the element's block is reached, which
    // may page this body out.
    const IfcOrientedEdgeBlock* oriented = GetIfcOrientedEdgeBlock(*edge);
    IfcInstance* element = Holding(oriented->EdgeElement, kIfcEdge);
    const IfcBool orientation = oriented->Orientation;
    if (element == nullptr || !orientation.IsSet()) return nullptr;
    const bool sameWay = orientation.Value() == IfcBool::kTrue;
    const IfcEdgeBlock* stored = GetIfcEdgeBlock(*element);
    // With Orientation false, sameWay is false: asking for the start compares true with false and
    // gives the element's EdgeEnd, and asking for the end gives its EdgeStart.
    return start == sameWay ? stored->EdgeStart : stored->EdgeEnd;
  }
  const IfcEdgeBlock* stored = GetIfcEdgeBlock(*edge);
  return start ? stored->EdgeStart : stored->EdgeEnd;
}

// The context whose stored values the handle's context has: itself, or the
// parent of a sub-context. Null when there is none.
IfcInstance* ContextWithValues(IfcInstance* instance) {
  IfcInstance* context = Holding(instance, kIfcGeometricRepresentationContext);
  if (context == nullptr || !context->HasEntity(kIfcGeometricRepresentationSubContext)) {
    return context;
  }
  // The parent is tested like the handle's own instance, so an unset ParentContext or one of
  // another type ends as null. A parent that is itself a sub-context is not followed further.
  return Holding(GetIfcGeometricRepresentationSubContextBlock(*context)->ParentContext,
                 kIfcGeometricRepresentationContext);
}

// The pointer leads into a block whose body may be paged out when another is reached, so callers
// copy their one value out at once.
const IfcGeometricRepresentationContextBlock* ContextValues(IfcInstance* instance) {
  IfcInstance* context = ContextWithValues(instance);
  return context != nullptr ? GetIfcGeometricRepresentationContextBlock(*context) : nullptr;
}

}  // namespace

IfcVertex_Hnd IfcEdge_Hnd::GetEdgeStart() const { return IfcVertex_Hnd(EdgeVertex(instance, true)); }

IfcVertex_Hnd IfcEdge_Hnd::GetEdgeEnd() const { return IfcVertex_Hnd(EdgeVertex(instance, false)); }

IfcAxis2Placement IfcGeometricRepresentationContext_Hnd::GetWorldCoordinateSystem() const {
  const IfcGeometricRepresentationContextBlock* values = ContextValues(instance);
  return values != nullptr ? values->WorldCoordinateSystem : IfcAxis2Placement();
}

IfcInt IfcGeometricRepresentationContext_Hnd::GetCoordinateSpaceDimension() const {
  const IfcGeometricRepresentationContextBlock* values = ContextValues(instance);
  return values != nullptr ? values->CoordinateSpaceDimension : IfcInt();
}

IfcDirection_Hnd IfcGeometricRepresentationContext_Hnd::GetTrueNorth() const {
  const IfcGeometricRepresentationContextBlock* values = ContextValues(instance);
  return IfcDirection_Hnd(values != nullptr ? values->TrueNorth : nullptr);
}

IfcReal IfcGeometricRepresentationContext_Hnd::GetPrecision() const {
  const IfcGeometricRepresentationContextBlock* values = ContextValues(instance);
  return values != nullptr ? values->Precision : IfcReal();
}

bool CanDeriveByFunction(const IfcInstance& instance, int32_t redeclaringEntity) {
  return DerivableByFunction != nullptr && DerivableByFunction(instance, redeclaringEntity);
}

IfcDimensionalExponents_Hnd IfcNamedUnit_Hnd::GetDimensions() const {
  IfcInstance* unit = Holding(instance, kIfcNamedUnit);
  if (unit == nullptr) return IfcDimensionalExponents_Hnd();
  if (unit->HasEntity(kIfcSIUnit)) {
    // An SI unit never falls back to its stored Dimensions: without the installed evaluation the
    // handle is null.
    return IfcDimensionalExponents_Hnd(EvaluateSIUnitDimensions ? EvaluateSIUnitDimensions(*unit)
                                                                : nullptr);
  }
  return IfcDimensionalExponents_Hnd(GetIfcNamedUnitBlock(*unit)->Dimensions);
}

}  // namespace ifc
