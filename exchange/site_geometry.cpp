/*
 * Turns one host element's 3D model, and for a mesh its level-line polygons, into point and index
 * lists, and writes these as a geometric set, a surface model or a footprint. Build has to run
 * before the exports, since they read the B-rep and the lists it fills. Points within
 * CoarseTolerance of each other are looked up through NearPoints, so that polygons and contours
 * can refer to a common point. The exports extend a live representation instead of replacing it,
 * which lets several elements share one.
 */
#include "exchange/site_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "addon/elements/elements.h"

namespace exchange {

using namespace ifc;

// The three containers are emptied together because byX_ holds positions in the other two.
void NearPoints::Clear() {
  points_.clear();
  values_.clear();
  byX_.clear();
}

// Points and values run in parallel, and byX_ maps an x coordinate to their common position, not
// to the value. Equal points are all kept; Find settles which one counts.
void NearPoints::Add(const P3Vector& point, int32_t value) {
  points_.push_back(point);
  values_.push_back(value);
  byX_.emplace(point.x, int32_t(points_.size() - 1));
}

int32_t NearPoints::Find(const P3Vector& point) const {
  int32_t first = -1;
  // The range leaves out both ends, like the strict comparisons in Matches. It also serves the
  // search by distance, because two points are never closer than their x coordinates: for x = 2.0,
  // only points between 1.99999 and 2.00001 can match.
  for (auto at = byX_.upper_bound(point.x - CoarseTolerance); at != byX_.end() && at->first < point.x + CoarseTolerance;
       ++at) {
    // The map runs in x order, not in the order of adding, so the lowest matching position has to
    // be kept: if positions 5 and 2 both match, 2 wins.
    if ((first < 0 || at->second < first) && Matches(points_[size_t(at->second)], point)) first = at->second;
  }
  return first < 0 ? -1 : values_[size_t(first)];
}

bool NearPoints::Matches(const P3Vector& a, const P3Vector& b) const {
  if (byDistance_) return P3Vector::Length(P3Vector::Subtract(a, b)) < CoarseTolerance;
  return std::fabs(a.x - b.x) < CoarseTolerance && std::fabs(a.y - b.y) < CoarseTolerance &&
         std::fabs(a.z - b.z) < CoarseTolerance;
}

namespace {

// The points the faces of one shell use, found by distance.
NearPoints ShellVertices(const CXBrepModel& brep, int32_t shell) {
  NearPoints out(true);
  // shellEnds gives the position of a shell's last entry in faces. With ends 9 and 19, shell 1
  // takes entries 10 to 19.
  const size_t from = shell > 0 ? size_t(brep.shellEnds[size_t(shell - 1)]) + 1 : 0;
  const size_t to = std::min(brep.faces.size(), size_t(brep.shellEnds[size_t(shell)]) + 1);
  for (size_t i = from; i < to; ++i) {
    // Negative entries are markers between the vertex indices and are passed over, as are indices
    // beyond the point list.
    const int32_t v = brep.faces[i];
    if (v >= 0 && size_t(v) < brep.points.size()) out.Add(brep.points[size_t(v)], v);
  }
  return out;
}

// The first item of the representation that is of the entity.
IfcInstance* FirstItemOf(const IfcShapeRepresentation_Hnd& representation, int32_t entity) {
  const IfcSet<IfcRepresentationItem_Hnd> items = representation.GetItems();
  for (const IfcAggrNode* n = items.First(); n; n = items.Next(n)) {
    IfcInstance* item = IfcSet<IfcRepresentationItem_Hnd>::ValueOf(n);
    if (IsLiveInstance(item) && item->HasEntity(entity)) return item;
  }
  return nullptr;
}

void AddItem(IfcShapeRepresentation_Hnd& representation, IfcInstance* item) {
  IfcSet<IfcRepresentationItem_Hnd> items = representation.GetItems();
  items.Add(item);
  representation.SetItems(items);
}

IfcSet<IfcRepresentationItem_Hnd> Only(IfcInstance* item) {
  IfcSet<IfcRepresentationItem_Hnd> items;
  items.Add(item);
  return items;
}

IfcGeometricSetSelect Member(IfcInstance* instance) { return IfcGeometricSetSelect(IfcHandle(instance)); }

// The curve of one footprint loop: its points in plan, the first again at
// the end, as the one segment of a composite curve, running the loop's way.
IfcCurve_Hnd LoopCurve(ExportContext& context, const std::vector<P3Vector>& points, const std::vector<int32_t>& loop) {
  IfcList<IfcCartesianPoint_Hnd> corners;
  IfcInstance* first = nullptr;
  for (int32_t v : loop) {
    // The contour points are scaled for output and their height is dropped, since the curve lies
    // in plan.
    const P3Vector p = P3Vector::Scale(shapes::GeomLengthFactor, points[size_t(v)]);
    const double xy[2] = {p.x, p.y};
    IfcInstance* point = context.NewPoint2D(xy).instance;
    if (!first) first = point;
    corners.Add(point);
  }
  // The curve is closed with the same point instance, not with a second point of equal
  // coordinates: a loop of 4 vertices gives 4 points and 5 entries. The loop must not be empty, or
  // there would be no first point to repeat.
  corners.Add(first);
  const IfcPolyline_Hnd polyline = CreateIfcPolyline(context.Factory(), corners);
  IfcList<IfcCompositeCurveSegment_Hnd> segments;
  segments.Add(CreateIfcCompositeCurveSegment(context.Factory(), IfcTransitionCode(shapes::kTransitionContinuous),
                                              IfcBool::Of(true), polyline)
                   .instance);
  // Whether the curve crosses itself is not examined here, hence the unknown value.
  return IfcCurve_Hnd(CreateIfcD2CompositeCurve(context.Factory(), segments, IfcLogic(IfcLogic::kUnknown)).instance);
}

}  // namespace

int32_t CXSiteGeom::FindPoint(const P3Vector& point) const { return known_.Find(point); }

// The value stored in known_ is the point's index in pointList, so the two must grow together. A
// point within the tolerance of a listed one gets that one's index and keeps the listed
// coordinates.
int32_t CXSiteGeom::AddPoint(const P3Vector& point) {
  const int32_t found = FindPoint(point);
  if (found >= 0) return found;
  pointList.push_back(point);
  const auto index = int32_t(pointList.size() - 1);
  known_.Add(point, index);
  return index;
}

bool CXSiteGeom::Build(ElemRecArray records, int32_t entry, const RotationMatrix& placement, bool transformMesh) {
  if (!ReadPlacedItem(records, entry, placement, false)) return false;
  // The lists start empty for each model read, and known_ with them, because its values are
  // indices into pointList.
  pointList.clear();
  indexList.clear();
  contourStarts.clear();
  footprintContours.clear();
  known_.Clear();
  // A body without up-facing faces has no contour: it still has its points.
  (void)CollectContourPolygons(pointList, indexList, footprintContours, -1);
  // The contour points were put into pointList directly, so they are registered here before the
  // mesh polygons look for points to reuse. AddPoint would not do, as their indices are already in
  // use in indexList.
  for (size_t i = 0; i < pointList.size(); ++i) known_.Add(pointList[i], int32_t(i));
  if (ElemRec_GetType(records, entry) == ElemType_Mesh && !ReadMeshPolygons(records, entry, placement, transformMesh))
    return false;
  // The closing marker is negative like the others, so a scan for vertex indices stops at it.
  indexList.push_back(kShellEnd);
  return true;
}

bool CXSiteGeom::ReadMeshPolygons(ElemRecArray records, int32_t entry, const RotationMatrix& placement,
                                  bool transformMesh) {
  if (!ElemRec_LoadMemo(records, entry)) return false;
  const PlHandle ends = ElemRec_Field1388(records, entry);
  const int32_t polygons = ElemRec_At(records, entry)->mesh.field180;
  // A mesh without level-line polygons is no failure; its contours and B-rep remain.
  if (!ends || polygons <= 0) return true;
  // Each end counts the level-line points up to the end of its polygon; a
  // list shorter than the count ends the walk where the list ends.
  const auto listed = size_t(std::min<int64_t>(polygons, hostapi::HandleSize(ends) / int64_t(sizeof(int32_t))));
  std::vector<int32_t> end(listed);
  if (listed > 0) std::memcpy(end.data(), hostapi::HandleAddress(ends), listed * sizeof(int32_t));
  // The point counter runs on over all polygons, because the ends are cumulative: with ends 4 and
  // 7, the first polygon takes points 0 to 3 and the second 4 to 6.
  int32_t m = 0;
  for (const int32_t polygonEnd : end) {
    const size_t start = indexList.size();
    int32_t vertices = 0;
    for (; m < polygonEnd; ++m) {
      const uint8_t* slot = ElemRec_MemoList9Entry(records, entry, m);
      // A missing point ends only this polygon, and the points read before it are kept.
      if (!slot) break;
      double xyz[3];
      std::memcpy(xyz, slot, sizeof xyz);
      P3Vector p(xyz[0], xyz[1], xyz[2]);
      if (transformMesh) p = placement.TransformPoint(p);
      if (vertices++ == 0) contourStarts.push_back(int32_t(start));
      indexList.push_back(AddPoint(p));
    }
    if (vertices > 1) {
      indexList.push_back(kFaceEnd);
    } else if (vertices == 1) {
      // A single point makes no line, so its index and its contour start are taken back; the point
      // itself stays in pointList. A polygon without points has added nothing to undo.
      indexList.resize(start);
      contourStarts.pop_back();
    }
  }
  return true;
}

// Makes one geometric set per shell from the up-facing vertices and the mesh polygons that lie on
// that shell. A polygon belongs to a shell when all its points are found among the shell's
// vertices.
bool CXSiteGeom::ExportGeometricSet(ExportContext& context, IfcShapeRepresentation_Hnd& representation) {
  bool written = false;
  for (int32_t group = 0; group < ShellCount(); ++group) {
    IfcSet<IfcGeometricSetSelect> members;
    // The set's points as WriteBrepPoints makes them, in its order.
    std::vector<int32_t> vertices;
    NearPoints setPoints;
    std::vector<IfcInstance*> pointOf;
    if (CollectUpFacingVertices(*this, vertices, nullptr, group) &&
        shapes::WriteBrepPoints(*this, context, members, group)) {
      // Members and vertices are walked in step, so that number k stands for the same point in
      // pointOf, setPoints and vertices.
      size_t k = 0;
      for (const IfcAggrNode* n = members.First(); n && k < vertices.size(); n = members.Next(n), ++k) {
        const IfcSelectBox* box = IfcSet<IfcGeometricSetSelect>::ValueOf(n);
        pointOf.push_back(box && box->tag == 0 ? box->value.ref : nullptr);
        setPoints.Add(P3Vector::Scale(shapes::GeomLengthFactor, points[size_t(vertices[k])]), int32_t(k));
      }
    }
    const NearPoints groupVertices = ShellVertices(*this, group);
    for (const int32_t start : contourStarts) {
      std::vector<int32_t> polygon;
      for (size_t i = size_t(start); i < indexList.size() && indexList[i] >= 0; ++i) polygon.push_back(indexList[i]);
      // These points are compared unscaled, as the shell's vertices are, whereas setPoints holds
      // scaled ones. The test is also true for an empty polygon, which is why that case is
      // excluded separately below.
      const bool inGroup = std::all_of(polygon.begin(), polygon.end(), [&](int32_t v) {
        return groupVertices.Find(pointList[size_t(v)]) >= 0;
      });
      if (polygon.empty() || !inGroup) continue;
      IfcList<IfcCartesianPoint_Hnd> line;
      for (const int32_t v : polygon) {
        const P3Vector p = P3Vector::Scale(shapes::GeomLengthFactor, pointList[size_t(v)]);
        int32_t k = setPoints.Find(p);
        // A polygon point already in the set is used again for the line. A new one takes the next
        // number, so with 10 points present it becomes 10, and it joins the set as a member of its
        // own.
        if (k < 0) {
          k = int32_t(pointOf.size());
          pointOf.push_back(context.NewCartesianPoint(p).instance);
          setPoints.Add(p, k);
          members.Add(Member(pointOf.back()).Box());
        }
        line.Add(pointOf[size_t(k)]);
      }
      members.Add(Member(CreateIfcPolyline(context.Factory(), line).instance).Box());
    }
    // A geometric set needs at least one element, so a shell that gave none is skipped.
    if (!members.First()) continue;
    IfcInstance* set = CreateIfcGeometricSet(context.Factory(), members).instance;
    if (IsLiveInstance(representation.instance))
      AddItem(representation, set);
    else
      representation = context.NewShapeRepresentation(kContextDesign, kContextPlan, kRepGeometricSet, Only(set),
                                                      "SurveyPoints");
    written = true;
  }
  return written;
}

bool CXSiteGeom::ExportSurfaceModel(ExportContext& context, IfcShapeRepresentation_Hnd& representation) {
  IfcSet<IfcConnectedFaceSet_Hnd> faceSets;
  if (!shapes::WriteBrepFaceSet(*this, context, faceSets) || !faceSets.First()) return false;
  IfcInstance* model = IsLiveInstance(representation.instance)
                           ? FirstItemOf(representation, IfcFaceBasedSurfaceModel_Hnd::kEntityIndex)
                           : nullptr;
  // Face sets of later elements go into the surface model already in the representation, so it
  // keeps one model with a growing list of face sets.
  if (model) {
    IfcFaceBasedSurfaceModel_Hnd existing(model);
    IfcSet<IfcConnectedFaceSet_Hnd> all = existing.GetFbsmFaces();
    for (const IfcAggrNode* n = faceSets.First(); n; n = faceSets.Next(n))
      all.Add(IfcSet<IfcConnectedFaceSet_Hnd>::ValueOf(n));
    existing.SetFbsmFaces(all);
    return true;
  }
  model = CreateIfcFaceBasedSurfaceModel(context.Factory(), faceSets).instance;
  if (IsLiveInstance(representation.instance))
    AddItem(representation, model);
  else
    representation =
        context.NewShapeRepresentation(kContextDesign, kContextPlan, kRepSurfaceModel, Only(model), "Mesh");
  return true;
}

bool CXSiteGeom::ExportFootPrint(ExportContext& context, IfcShapeRepresentation_Hnd* footprint) {
  if (!footprint) return false;
  IfcSet<IfcGeometricSetSelect> members;
  for (int32_t n = 0; n < int32_t(footprintContours.size()); ++n) {
    IfcCurve_Hnd curve;
    IfcSet<IfcGeometricSetSelect> holes;
    if (!ExportFootPrintContour(context, n, &curve, &holes)) continue;
    // A contour without outer points is answered with true but leaves the curve unset, so the
    // handle is tested before it is added.
    if (IsLiveInstance(curve.instance)) members.Add(Member(curve.instance).Box());
    for (const IfcAggrNode* h = holes.First(); h; h = holes.Next(h))
      members.Add(IfcSet<IfcGeometricSetSelect>::ValueOf(h));
  }
  // Nothing written is no footprint: the element then stays with its story.
  if (!members.First()) return false;
  IfcInstance* found =
      IsLiveInstance(footprint->instance) ? FirstItemOf(*footprint, IfcGeometricSet_Hnd::kEntityIndex) : nullptr;
  IfcGeometricSet_Hnd set(found);
  if (!found) {
    // The new set starts empty and gets its members at the end, by the same call that serves an
    // existing set.
    set = CreateIfcGeometricSet(context.Factory(), IfcSet<IfcGeometricSetSelect>());
    if (IsLiveInstance(footprint->instance))
      AddItem(*footprint, set.instance);
    else
      *footprint = context.NewShapeRepresentation(kContextOutline, kContextPlan, kRepGeometricSet, Only(set.instance),
                                                  "FootPrint");
  } else {
    // SetElements replaces the whole list, so the members from earlier elements are gathered in
    // first.
    const IfcSet<IfcGeometricSetSelect> existing = set.GetElements();
    for (const IfcAggrNode* n = existing.First(); n; n = existing.Next(n))
      members.Add(IfcSet<IfcGeometricSetSelect>::ValueOf(n));
  }
  set.SetElements(members);
  return true;
}

bool CXSiteGeom::ExportFootPrintContour(ExportContext& context, int32_t n, IfcCurve_Hnd* curve,
                                        IfcSet<IfcGeometricSetSelect>* holes) {
  if (!curve || !holes || n < 0 || size_t(n) >= footprintContours.size()) return false;
  *curve = IfcCurve_Hnd();
  // Walks one contour from its start: in 0 1 2 3 -1 4 5 6 -2 the outer loop is 0 to 3, the -1
  // leads on to the hole 4 to 6, and the -2 ends the walk.
  size_t at = size_t(footprintContours[size_t(n)]);
  bool outer = true;
  while (at <= indexList.size()) {
    std::vector<int32_t> loop;
    for (; at < indexList.size() && indexList[at] >= 0; ++at) loop.push_back(indexList[at]);
    // Without an outer loop the holes are not written either.
    if (outer && loop.empty()) return true;
    if (!loop.empty()) {
      const IfcCurve_Hnd made = LoopCurve(context, pointList, loop);
      if (outer) *curve = made;
      else holes->Add(Member(made.instance).Box());
    }
    outer = false;
    if (at >= indexList.size() || indexList[at] != kHoleSeparator) break;
    ++at;
  }
  return true;
}

}  // namespace exchange
