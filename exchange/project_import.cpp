// The project: the user data tying it to the host's project record, its
// north direction, its units, and the walk of its decomposition.
#include <cmath>
#include <numbers>

#include "exchange/import_dispatch.h"
#include "exchange/spatial_import.h"
#include "shapes/shapes.h"

namespace exchange {
namespace {

constexpr int16_t kNorthConflictError = 83;
constexpr double kDirectionTolerance = 1e-5;

// The turned TrueNorth of a geometric context; false when it has none.
bool ContextNorth(ifc::IfcInstance* context, P3Vector* north) {
  // The direction is read in the context's own coordinates, so it only means something once turned
  // by that context's axis placement. A context without a readable TrueNorth, or whose placement
  // is not three-dimensional, has no say.
  if (!IsLiveOf(context, ifc::kIfcGeometricRepresentationContext)) return false;
  const ifc::IfcGeometricRepresentationContext_Hnd geometric(context);
  P3Vector ratios;
  if (shapes::ReadDirectionRatios(geometric.GetTrueNorth(), &ratios) != shapes::kRead) return false;
  P3Vector location, axis, reference;
  bool threeDimensional = false;
  shapes::ReadAxis2Placement(geometric.GetWorldCoordinateSystem(), &location, &axis, &reference, &threeDimensional);
  if (!threeDimensional) return false;
  const LocalPlace frame(location, axis, reference);
  *north = LocalTran(&frame).TransformDirection(ratios);
  return true;
}

}  // namespace

// The first usable north wins, and later ones are only compared with it. A disagreement is
// reported, yet the first is still stored. The result tells whether the host took an angle, so it
// is false when no context has a north.
bool ImportRepresentationContexts(ImportContext& context) {
  bool found = false, conflict = false;
  P3Vector north;
  for (ifc::IfcInstance* c : Members(context.project.GetRepresentationContexts())) {
    P3Vector turned;
    // A vector of almost no length has no direction, and normalizing it would divide by nearly
    // zero.
    if (!ContextNorth(c, &turned) || P3Vector::Length(turned) <= kDirectionTolerance) continue;
    // With the length gone only directions are compared: (0, 2, 0) and (0, 5, 0) both become (0,
    // 1, 0) and agree.
    const P3Vector unit = P3Vector::Normalized(turned);
    if (!found) {
      north = unit;
      found = true;
    } else if (P3Vector::Length(P3Vector::Subtract(unit, north)) > kDirectionTolerance) {
      conflict = true;
    }
  }
  bool stored = false;
  if (found) {
    double angle = ::Atan2Guarded(north.y, north.x);
    // Brings the angle into the range from 0 up to a full turn: a north of (0, -1) gives -π/2,
    // stored as 3π/2.
    if (angle < 0) angle += 2 * std::numbers::pi;
    stored = hostapi::SetNorthDirection(angle);
  }
  if (conflict) ReportErrorItem(kNorthConflictError);
  return stored;
}

// Settles the project's own data first, then descends through its aggregates. The child importers
// receive only the context, so the site, building or storey must be set there before each call.
void ImportProject(ImportContext& context) {
  const ifc::IfcProject_Hnd project = context.project;
  const int32_t number = project.instance ? static_cast<int32_t>(project.instance->number) : 0;
  (void)AttachElementUserData(project, RecType_IfcProject, number);
  KeepSpatialGlobalId(SpatialKind::Project, project);
  (void)ImportRepresentationContexts(context);
  ImportUnits(project.GetUnitsInContext().GetUnits());
  for (ifc::IfcInstance* relation : IsDecomposedBy(project.instance)) {
    if (context.IsCancelled()) break;
    if (!IsLiveOf(relation, ifc::kIfcRelAggregates)) continue;
    for (ifc::IfcInstance* object : RelatedObjects(relation)) {
      if (context.IsCancelled()) break;
      const ifc::IfcHandle handle(object);
      if (IsMarkedDeleted(handle)) continue;
      if (IsLiveOf(object, ifc::kIfcSite)) {
        context.site = ifc::IfcSite_Hnd(object);
        ImportSite(context);
      } else if (!object) {
        // A null member is caught here because the branches below dereference the pointer.
        ImportIfcObject(handle, context);
      } else if (IsLiveOf(object, ifc::kIfcBuilding)) {
        context.building = ifc::IfcBuilding_Hnd(object);
        ImportBuilding(context);
      } else if (object->IsDeleted()) {
        // A deleted instance is sent on before its entities are asked for.
        ImportIfcObject(handle, context);
      } else if (object->HasEntity(ifc::kIfcBuildingStorey)) {
        context.storey = ifc::IfcBuildingStorey_Hnd(object);
        ImportStorey(context);
      } else if (!object->HasEntity(ifc::kIfcGroup)) {
        // Whatever has an IfcGroup part matches no branch and is passed over.
        ImportIfcObject(handle, context);
      }
    }
  }
}

}  // namespace exchange
