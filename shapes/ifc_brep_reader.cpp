#include "shapes/ifc_brep_reader.h"

#include <algorithm>
#include <string>

#include "addon/foundation/foundation.h"
#include "shapes/ifc_placements.h"
#include "shapes/instance_access.h"

namespace shapes {

using namespace ifc;
using detail::As;
using detail::Holds;

namespace {

P3Vector ReadPoint(const IfcCartesianPoint_Hnd& point, double lengthFactor) {
  return P3Vector::Divide(ReadCartesianPoint(point), lengthFactor);
}

// The members of an aggregate of entities, each as an H.
template <class H, class Set, class F>
void ForEach(const Set& set, F f) {
  for (const IfcAggrNode* n = set.First(); n; n = set.Next(n)) f(H(Set::ValueOf(n)));
}

// The entity each member of an aggregate of selects holds (null for a value).
template <class Set, class F>
void ForEachSelected(const Set& set, F f) {
  for (const IfcAggrNode* n = set.First(); n; n = set.Next(n)) {
    const IfcSelectBox* box = Set::ValueOf(n);
    f(box && box->tag == 0 ? box->value.ref : nullptr);
  }
}

constexpr int16_t kShortPolyline = 66;

// The error line of a polyline of fewer than two points, with its number
// where the text has its "%d".
void ReportShortPolyline(uint32_t number) {
  IFCXString line;
  line.PutError(kShortPolyline);
  std::string text = line.GetText();
  const size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(number));
  ReportStream().Put(text.c_str());
}

}  // namespace

int32_t ReadLoopPoints(const IfcPolyLoop_Hnd& polygon, std::vector<P3Vector>& pointList, bool hashed,
                       CXHash<P3Vector>& hash, double lengthFactor) {
  const size_t before = pointList.size();
  ForEach<IfcCartesianPoint_Hnd>(polygon.GetPolygon(), [&](const IfcCartesianPoint_Hnd& point) {
    const P3Vector p = ReadPoint(point, lengthFactor);
    if (hashed) {
      if (hash.Find(p) >= 0) return;
      pointList.push_back(p);
      hash.Add(p, int32_t(pointList.size() - 1));
      return;
    }
    if (!pointList.empty() && P3Vector::Equals(pointList.back(), p)) return;
    pointList.push_back(p);
  });
  if (!hashed && pointList.size() > 1 && P3Vector::Equals(pointList.front(), pointList.back())) pointList.pop_back();
  return int32_t(pointList.size() - before);
}

int32_t ReadFaceSetPoints(const IfcSet<IfcFace_Hnd>& faces, std::vector<P3Vector>& localPoints,
                          CXHash<P3Vector>& hash, double lengthFactor) {
  int32_t added = 0;
  ForEach<IfcFace_Hnd>(faces, [&](const IfcFace_Hnd& face) {
    if (!Holds<IfcFace_Hnd>(face)) return;
    ForEach<IfcFaceBound_Hnd>(face.GetBounds(), [&](const IfcFaceBound_Hnd& bound) {
      if (!Holds<IfcFaceBound_Hnd>(bound)) return;
      const auto loop = As<IfcPolyLoop_Hnd>(bound.GetBound());
      if (loop.instance) added += ReadLoopPoints(loop, localPoints, true, hash, lengthFactor);
    });
  });
  return added;
}

bool ReadFaceBound(const IfcFaceBound_Hnd& bound, bool isOuter, std::vector<int32_t>& localFaceStarts,
                   std::vector<int32_t>& localFaces, CXHash<P3Vector>& hash, double lengthFactor, bool reversed) {
  const IfcBool orientation = bound.GetOrientation();
  const auto loop = As<IfcPolyLoop_Hnd>(bound.GetBound());
  if (!loop.instance) return false;
  std::vector<P3Vector> points;
  CXHash<P3Vector> unused;
  ReadLoopPoints(loop, points, false, unused, lengthFactor);
  if (points.size() < 3) return false;
  if (isOuter) localFaceStarts.push_back(int32_t(localFaces.size()));
  else localFaces.push_back(kHoleSeparator);
  // A void's faces are read turned round, so that its shell faces into the solid.
  const bool forwards = (orientation.Value() == IfcBool::kTrue) != reversed;
  if (!forwards) std::reverse(points.begin(), points.end());
  for (const P3Vector& p : points) localFaces.push_back(hash.Find(p));
  return true;
}

int32_t ReadFaceSetFaces(const IfcSet<IfcFace_Hnd>& faces, std::vector<int32_t>& localFaceStarts,
                         std::vector<int32_t>& localFaces, const std::vector<P3Vector>& localPoints,
                         CXHash<P3Vector>& hash, double lengthFactor, bool reversed) {
  FaceSetCleanup cleanup;
  ForEach<IfcFace_Hnd>(faces, [&](const IfcFace_Hnd& face) {
    if (!Holds<IfcFace_Hnd>(face)) return;
    const auto start = int32_t(localFaces.size());
    int32_t bounds = 0, outers = 0;
    IfcFaceBound_Hnd outer, only;
    ForEach<IfcFaceBound_Hnd>(face.GetBounds(), [&](const IfcFaceBound_Hnd& bound) {
      ++bounds;
      only = bound;
      if (outers < 2 && Holds<IfcFaceOuterBound_Hnd>(bound)) {
        ++outers;
        outer = bound;
      }
    });
    if (outers != 1) {
      if (outers == 0 && bounds == 1) outer = only;
      else return;
    }
    if (!ReadFaceBound(outer, true, localFaceStarts, localFaces, hash, lengthFactor, reversed)) return;
    ForEach<IfcFaceBound_Hnd>(face.GetBounds(), [&](const IfcFaceBound_Hnd& bound) {
      if (!Holds<IfcFaceBound_Hnd>(bound) || Holds<IfcFaceOuterBound_Hnd>(bound) || bound.instance == outer.instance)
        return;
      ReadFaceBound(bound, false, localFaceStarts, localFaces, hash, lengthFactor, reversed);
    });
    localFaces.push_back(kFaceEnd);
    const bool singleBound = bounds == 1;
    if (singleBound) TriangulateNonPlanarFace(localPoints, localFaces, start);
    cleanup.FaceAppended(localPoints, int32_t(localPoints.size()), localFaces, start, singleBound);
  });
  cleanup.Finish(localFaces, localFaceStarts);
  return int32_t(localFaces.size());
}

bool AppendFaceSet(const IfcSet<IfcFace_Hnd>& faces, CXBrepModel& brep, double lengthFactor, int32_t,
                   bool reversed) {
  std::vector<P3Vector> localPoints;
  std::vector<int32_t> localFaces, localStarts;
  CXHash<P3Vector> local;
  ReadFaceSetPoints(faces, localPoints, local, lengthFactor);
  ReadFaceSetFaces(faces, localStarts, localFaces, localPoints, local, lengthFactor, reversed);
  CXHash<P3Vector> merged;
  MergeFaceSet(brep, localPoints, localFaces, merged);
  return true;
}

bool ReadGeometricSet(const IfcGeometricSet_Hnd& set, std::vector<P3Vector>& points, std::vector<int32_t>& faces,
                      std::vector<int32_t>& faceStarts, double lengthFactor) {
  std::vector<P3Vector> local;
  CXHash<P3Vector> hash;
  std::vector<int32_t> lines;
  ForEachSelected(set.GetElements(), [&](IfcInstance* instance) {
    if (const auto point = As<IfcCartesianPoint_Hnd>(instance); point.instance) {
      hash.Weld(ReadPoint(point, lengthFactor), local);
      return;
    }
    const auto line = As<IfcPolyline_Hnd>(instance);
    if (!line.instance) return;
    std::vector<IfcCartesianPoint_Hnd> corners;
    ForEach<IfcCartesianPoint_Hnd>(line.GetPoints(), [&](const IfcCartesianPoint_Hnd& p) { corners.push_back(p); });
    if (corners.size() < 2) {
      ReportShortPolyline(line.instance->number);
      return;
    }
    for (const IfcCartesianPoint_Hnd& p : corners) lines.push_back(hash.Weld(ReadPoint(p, lengthFactor), local));
    lines.push_back(kFaceEnd);
  });
  const auto offset = int32_t(points.size());
  points.insert(points.end(), local.begin(), local.end());
  bool lineStarts = true;
  for (int32_t e : lines) {
    if (e < 0) {
      faces.push_back(e);
      lineStarts = true;
      continue;
    }
    if (lineStarts) faceStarts.push_back(int32_t(faces.size()));
    lineStarts = false;
    faces.push_back(e + offset);
  }
  return true;
}

bool ReadFacetedBrep(const IfcRepresentation_Hnd& representation, CXBrepModel& brep, double lengthFactor) {
  const auto live = As<IfcRepresentation_Hnd>(representation);
  if (!live.instance) return false;
  int32_t count = 0;
  ForEach<IfcRepresentationItem_Hnd>(live.GetItems(), [&](const IfcRepresentationItem_Hnd& item) {
    if (const auto solid = As<IfcManifoldSolidBrep_Hnd>(item); solid.instance) {
      const auto outer = As<IfcClosedShell_Hnd>(solid.GetOuter());
      if (outer.instance) AppendFaceSet(outer.GetCfsFaces(), brep, lengthFactor, ++count);
      if (const auto hollow = As<IfcFacetedBrepWithVoids_Hnd>(item); hollow.instance)
        ForEach<IfcClosedShell_Hnd>(hollow.GetVoids(), [&](const IfcClosedShell_Hnd& shell) {
          if (Holds<IfcClosedShell_Hnd>(shell)) AppendFaceSet(shell.GetCfsFaces(), brep, lengthFactor, ++count, true);
        });
      return;
    }
    if (const auto model = As<IfcFaceBasedSurfaceModel_Hnd>(item); model.instance) {
      ForEach<IfcConnectedFaceSet_Hnd>(model.GetFbsmFaces(), [&](const IfcConnectedFaceSet_Hnd& set) {
        if (Holds<IfcConnectedFaceSet_Hnd>(set)) AppendFaceSet(set.GetCfsFaces(), brep, lengthFactor, ++count);
      });
      return;
    }
    if (const auto model = As<IfcShellBasedSurfaceModel_Hnd>(item); model.instance) {
      ForEachSelected(model.GetSbsmBoundary(), [&](IfcInstance* shell) {
        const auto set = As<IfcConnectedFaceSet_Hnd>(shell);
        if (set.instance && (Holds<IfcClosedShell_Hnd>(set) || Holds<IfcOpenShell_Hnd>(set)))
          AppendFaceSet(set.GetCfsFaces(), brep, lengthFactor, ++count);
      });
      return;
    }
    if (const auto set = As<IfcGeometricSet_Hnd>(item); set.instance)
      count = ReadGeometricSet(set, brep.points, brep.faces, brep.faceStarts, lengthFactor) ? 1 : 0;
  });
  return count > 0;
}

}  // namespace shapes
