/*
 * Turns face-list models into IFC instances, either as whole bodies or as the points and faces
 * that look up. A body export first asks the export's registry for an equal library part; a hit
 * becomes a mapped item, otherwise the face list is written out and the new shape is registered
 * for later bodies. The registry therefore links one call to the next, and the order in which
 * bodies are exported decides which of them carries the full geometry.
 */
#include "shapes/brep_ifc_writer.h"

#include <algorithm>
#include <cmath>

#include "shapes/mappable_registry.h"

namespace shapes {

using namespace ifc;

namespace {

IfcCartesianPoint_Hnd PointInstance(exchange::ExportContext& context, const P3Vector& p) {
  return context.NewCartesianPoint(P3Vector::Scale(GeomLengthFactor, p));
}

// The loop's entries index points directly, so callers must have dropped or renumbered those out
// of range.
IfcPolyLoop_Hnd Loop(exchange::ExportContext& context, const std::vector<IfcCartesianPoint_Hnd>& points,
                     const std::vector<int32_t>& loop) {
  IfcList<IfcCartesianPoint_Hnd> polygon;
  for (int32_t v : loop) polygon.Add(points[size_t(v)].instance);
  return CreateIfcPolyLoop(context.Factory(), polygon);
}

}  // namespace

// Changes the loop it checks: 4 7 9 4 becomes 4 7 9 and passes, 4 7 4 9 fails at the inner repeat,
// and 4 7 4 shrinks to 4 7 and fails for having two vertices.
bool CheckPolyLoop(std::vector<int32_t>& loop) {
  for (size_t i = 0; i < loop.size(); ++i)
    for (size_t j = i + 1; j < loop.size(); ++j) {
      if (loop[i] != loop[j]) continue;
      if (j + 1 != loop.size()) return false;
      loop.pop_back();
      break;
    }
  return loop.size() >= 3;
}

// Walks the face list once, where entries from 0 up are vertices and negative ones are markers.
// For 0 1 2 3, hole separator, 4 5 6, face end, shell end, it makes an outer bound of four points,
// an inner bound of three, one face and one shell. Faces reach items only at a shell end.
bool WriteBrepItems(const CXBrepModel& brep, exchange::ExportContext& context,
                    IfcSet<IfcRepresentationItem_Hnd>& items) {
  std::vector<IfcCartesianPoint_Hnd> points;
  points.reserve(brep.points.size());
  // One instance per model point, made up front, so that loops meeting at a vertex share it.
  for (const P3Vector& p : brep.points) points.push_back(PointInstance(context, p));
  IfcSet<IfcShell> open;
  bool anyOpen = false;
  IfcSet<IfcFaceBound_Hnd> bounds;
  IfcSet<IfcFace_Hnd> faces;
  bool hasBounds = false, hasFaces = false;
  std::vector<int32_t> loop;
  bool outer = true;
  for (int32_t e : brep.faces) {
    if (e >= 0) {
      if (size_t(e) < points.size()) loop.push_back(e);
      continue;
    }
    // Whatever the marker, the pending loop is closed first, while outer still tells which kind of
    // bound it is.
    if (!loop.empty()) {
      if (CheckPolyLoop(loop)) {
        const IfcPolyLoop_Hnd polyLoop = Loop(context, points, loop);
        const IfcBool orientation = IfcBool::Of(true);
        if (outer) bounds.Add(CreateIfcFaceOuterBound(context.Factory(), polyLoop, orientation).instance);
        else bounds.Add(CreateIfcFaceBound(context.Factory(), polyLoop, orientation).instance);
        hasBounds = true;
      }
      loop.clear();
    }
    if (e == kHoleSeparator) {
      outer = false;
    } else if (e == kFaceEnd) {
      outer = true;
      if (hasBounds) {
        faces.Add(CreateIfcFace(context.Factory(), bounds).instance);
        bounds = IfcSet<IfcFaceBound_Hnd>();
        hasBounds = false;
        hasFaces = true;
      }
    } else if (e == kShellEnd) {
      outer = true;
      if (hasFaces) {
        // The flag holds for the whole model: two closed shells give two faceted solids, while two
        // open ones are collected into a single surface model after the loop.
        if (brep.closed) {
          const IfcClosedShell_Hnd shell = CreateIfcClosedShell(context.Factory(), faces);
          items.Add(CreateIfcFacetedBrep(context.Factory(), shell).instance);
        } else {
          open.Add(IfcShell(IfcHandle(CreateIfcOpenShell(context.Factory(), faces).instance)).Box());
          anyOpen = true;
        }
        faces = IfcSet<IfcFace_Hnd>();
        hasFaces = false;
      }
    }
  }
  if (anyOpen) items.Add(CreateIfcShellBasedSurfaceModel(context.Factory(), open).instance);
  return items.First() != nullptr;
}

bool ExportBodyRepresentation(CXBrep& brep, exchange::ExportContext& context,
                              IfcShapeRepresentation_Hnd& representation, bool allowMapped, const char* identifier) {
  CXMappableRegistry* registry = ExportRegistry(context);
  if (!registry) return false;
  int32_t type = brep.closed ? exchange::kRepBrep : exchange::kRepSurfaceModel;
  IfcSet<IfcRepresentationItem_Hnd> items;
  bool mapped = false;
  if (allowMapped && brep.mappable) {
    CXMappableObj found;
    P3Vector scale(1, 1, 1);
    const int32_t index = registry->FindEqual(*brep.mappable, &found, &scale);
    // An equal part can be mapped only if its shape is a live instance; otherwise this body is
    // written in full.
    if (index >= 0 && IsLiveInstance(found.shape.instance)) {
      const IfcRepresentationMap_Hnd map = registry->At(context, index);
      // Equal factors such as (2, 2, 2) need one scale; (2, 2, 1) differs in z and takes the
      // non-uniform operator with three.
      const bool uniform = std::fabs(scale.x - scale.y) < FineTolerance && std::fabs(scale.y - scale.z) < FineTolerance;
      IfcCartesianTransformationOperator_Hnd target;
      if (uniform)
        target = IfcCartesianTransformationOperator_Hnd(
            CreateIfcCartesianTransformationOperator3D(context.Factory(), IfcDirection_Hnd(), IfcDirection_Hnd(),
                                                       context.SharedOrigin(), IfcReal(scale.x), IfcDirection_Hnd())
                .instance);
      else
        target = IfcCartesianTransformationOperator_Hnd(
            CreateIfcCartesianTransformationOperator3DnonUniform(context.Factory(), IfcDirection_Hnd(),
                                                                 IfcDirection_Hnd(), context.SharedOrigin(),
                                                                 IfcReal(scale.x), IfcDirection_Hnd(),
                                                                 IfcReal(scale.y), IfcReal(scale.z))
                .instance);
      items.Add(CreateIfcMappedItem(context.Factory(), map, target).instance);
      type = exchange::kRepMappedRepresentation;
      mapped = true;
    }
  }
  if (!mapped && !WriteBrepItems(brep, context, items)) {
    ReportStream().Put("\nERROR: No Geom Rep Item\n");
    return false;
  }
  // The type and identifier serve a new representation only; a live one keeps its own.
  if (!IsLiveInstance(representation.instance)) {
    representation = context.NewShapeRepresentation(exchange::kContextDesign, exchange::kContextPlan, type, items,
                                                    identifier);
  } else {
    // SetItems receives the whole set, so the present items are fetched and the new ones added to
    // them.
    IfcSet<IfcRepresentationItem_Hnd> all = representation.GetItems();
    for (const IfcAggrNode* n = items.First(); n; n = items.Next(n)) all.Add(IfcSet<IfcRepresentationItem_Hnd>::ValueOf(n));
    representation.SetItems(all);
  }
  // A mapped body is not registered, as its equal is there already. The shape is set before Add so
  // that the record goes in with it.
  if (!mapped && brep.mappable) {
    brep.mappable->SetShape(representation);
    registry->Add(*brep.mappable);
  }
  return true;
}

bool WriteBrepPoints(const CXBrepModel& brep, exchange::ExportContext& context,
                     IfcSet<IfcGeometricSetSelect>& elements, int32_t shell) {
  std::vector<int32_t> vertices;
  if (!CollectUpFacingVertices(brep, vertices, nullptr, shell)) return false;
  for (int32_t v : vertices)
    elements.Add(IfcGeometricSetSelect(IfcHandle(PointInstance(context, brep.points[size_t(v)]).instance)).Box());
  return !vertices.empty();
}

bool WriteBrepFaceSet(const CXBrepModel& brep, exchange::ExportContext& context,
                      IfcSet<IfcConnectedFaceSet_Hnd>& faceSets) {
  std::vector<int32_t> vertices, starts;
  if (!CollectUpFacingVertices(brep, vertices, &starts, -1)) return false;
  // Maps a model point to its place in the shorter points list, -1 for one not collected. With
  // vertices 5 2 9, the face 9 5 2 becomes the loop 2 0 1.
  std::vector<int32_t> slot(brep.points.size(), -1);
  std::vector<IfcCartesianPoint_Hnd> points;
  for (int32_t v : vertices) {
    slot[size_t(v)] = int32_t(points.size());
    points.push_back(PointInstance(context, brep.points[size_t(v)]));
  }
  bool any = false;
  for (int32_t s : starts) {
    std::vector<int32_t> loop;
    // Stops at the first negative marker, so one start yields one loop.
    for (size_t i = size_t(s); i < brep.faces.size() && brep.faces[i] >= 0; ++i)
      if (slot[size_t(brep.faces[i])] >= 0) loop.push_back(slot[size_t(brep.faces[i])]);
    if (loop.size() <= 2) continue;
    IfcSet<IfcFaceBound_Hnd> bounds;
    bounds.Add(CreateIfcFaceOuterBound(context.Factory(), Loop(context, points, loop), IfcBool::Of(true)).instance);
    IfcSet<IfcFace_Hnd> face;
    face.Add(CreateIfcFace(context.Factory(), bounds).instance);
    // Every face gets a connected face set of its own.
    faceSets.Add(CreateIfcConnectedFaceSet(context.Factory(), face).instance);
    any = true;
  }
  return any;
}

}  // namespace shapes
