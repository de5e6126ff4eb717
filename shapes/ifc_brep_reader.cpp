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

namespace {

// A face set as its records hold it, read from the file in one walk: each
// face's bounds in order and the points of each read bound's poly loop with
// the local index of each. The faces are then put together from the walk,
// so that every instance of a face set is read once, not once for its
// points and again for its faces: at a million faces the instances lie far
// beyond the processor's caches, and the second walk cost as much as the
// first.
struct FaceSetWalk {
  // Sixteen bytes a bound and four a face: at a million faces the lists
  // lie beyond the processor's caches, written once and read back once.
  // Each ends where the next begins (a face's bounds and a bound's corners
  // are appended in turn), the last at the end of the list it indexes.
  struct Bound {
    const IfcInstance* instance;
    bool isBound, isOuter, forwards, hasLoop;
    // Its loop's first point in corners.
    uint32_t first;
  };
  struct Face {
    uint32_t firstBound;
  };
  // A loop point whose local index the weld may still change (see
  // CXHash::Weld), or that no weld gave one: its coordinates as read, and
  // the index the hash answers once the walk ends.
  struct Asked {
    P3Vector point;
    int32_t index;
  };
  std::vector<Face> faces;
  std::vector<Bound> bounds;
  // Each loop point of a read bound: its settled local index (0 or more),
  // whose local point is the point as read bit for bit, or -1 - k for the
  // point asked[k]. A face costs a few words here, not the coordinates of
  // every corner again: at a million faces the lists lie beyond the
  // processor's caches, and every byte written is read back once more.
  std::vector<int32_t> corners;
  std::vector<Asked> asked;
  // The local points the settled indices name (null without a weld).
  const std::vector<P3Vector>* welded = nullptr;
  // The loop entries a bound keeps, reused from bound to bound.
  std::vector<uint32_t> kept;
  // The points met lately whose local index is settled, by their instance,
  // in as many slots as a power of two: a point that the faces around it
  // share is read from its record and welded once, not once for each face.
  struct Recent {
    const IfcInstance* instance;
    int32_t index;
  };
  std::vector<Recent> recent;

  Recent& RecentSlot(const IfcInstance* instance) {
    const auto key = uint64_t(reinterpret_cast<uintptr_t>(instance)) * 0x9E3779B97F4A7C15ull;
    return recent[size_t(key >> 40) & (recent.size() - 1)];
  }

  void AddAsked(const P3Vector& p) {
    corners.push_back(-1 - int32_t(asked.size()));
    asked.push_back({p, -1});
  }
  const P3Vector& PointOf(int32_t corner) const {
    return corner >= 0 ? (*welded)[size_t(corner)] : asked[size_t(-1 - corner)].point;
  }
  int32_t IndexOf(int32_t corner) const { return corner >= 0 ? corner : asked[size_t(-1 - corner)].index; }

  // The point's local index, welded when the instance is not among the
  // recent ones: the index of a recent one is the weld's for good.
  void AddPoint(const IfcCartesianPoint_Hnd& point, bool welds, double lengthFactor, CXHash<P3Vector>* weld,
                std::vector<P3Vector>* localPoints) {
    if (!welds || !weld) {
      AddAsked(ReadPoint(point, lengthFactor));
      return;
    }
    Recent& slot = RecentSlot(point.instance);
    if (slot.instance == point.instance && point.instance) {
      corners.push_back(slot.index);
      return;
    }
    const P3Vector p = ReadPoint(point, lengthFactor);
    bool settled = false;
    const int32_t index = weld->Weld(p, *localPoints, &settled);
    if (!settled) {
      AddAsked(p);
      return;
    }
    corners.push_back(index);
    slot = {point.instance, index};
  }

  // The bound as a face reads it: its orientation and its loop's points.
  // With a weld, the points enter the local points as the face set's point
  // pass welds them.
  void AddBound(const IfcFaceBound_Hnd& bound, bool read, double lengthFactor, CXHash<P3Vector>* weld,
                std::vector<P3Vector>* localPoints) {
    Bound b{bound.instance, Holds<IfcFaceBound_Hnd>(bound), Holds<IfcFaceOuterBound_Hnd>(bound), false, false,
            uint32_t(corners.size())};
    if (read) {
      b.forwards = bound.GetOrientation().Value() == IfcBool::kTrue;
      const auto loop = As<IfcPolyLoop_Hnd>(bound.GetBound());
      b.hasLoop = loop.instance != nullptr;
      if (b.hasLoop)
        ForEach<IfcCartesianPoint_Hnd>(loop.GetPolygon(), [&](const IfcCartesianPoint_Hnd& point) {
          AddPoint(point, b.isBound, lengthFactor, weld, localPoints);
        });
    }
    bounds.push_back(b);
  }

  // Every face of the set that is a face, with every bound; the bounds the
  // face reads are those that are bounds, and a lone bound of any kind.
  void AddFaces(const IfcSet<IfcFace_Hnd>& set, double lengthFactor, CXHash<P3Vector>* weld,
                std::vector<P3Vector>* localPoints) {
    // Room for a face set of triangles and quadrilaterals without moving
    // the lists while they grow; memory reserved and not used is never touched.
    const size_t count = set.Count();
    faces.reserve(count);
    bounds.reserve(count);
    corners.reserve(4 * count);
    if (weld) {
      size_t slots = 16;
      while (slots < 4 * count && slots < 4096) slots *= 2;
      recent.assign(slots, Recent{nullptr, 0});
      localPoints->reserve(count);
      weld->Reserve(count);
      welded = localPoints;
    } else {
      asked.reserve(4 * count);
    }
    std::vector<IfcFaceBound_Hnd> faceBounds;
    ForEach<IfcFace_Hnd>(set, [&](const IfcFace_Hnd& face) {
      if (!Holds<IfcFace_Hnd>(face)) return;
      faceBounds.clear();
      ForEach<IfcFaceBound_Hnd>(face.GetBounds(), [&](const IfcFaceBound_Hnd& bound) { faceBounds.push_back(bound); });
      const auto first = uint32_t(bounds.size());
      for (const IfcFaceBound_Hnd& bound : faceBounds)
        AddBound(bound, faceBounds.size() == 1 || Holds<IfcFaceBound_Hnd>(bound), lengthFactor, weld, localPoints);
      faces.push_back({first});
    });
  }

  void AskHash(const CXHash<P3Vector>& hash) {
    for (Asked& a : asked) a.index = hash.Find(a.point);
  }

  // The bound's loop after -1, or as the face's start (kept in
  // localFaceStarts unless it is null): its points without a
  // repeat of the one before nor the closing repeat of the first, in the
  // bound's sense, turned round for a void. False for fewer than three.
  bool AppendBound(const Bound& b, bool isOuter, std::vector<int32_t>* localFaceStarts,
                   std::vector<int32_t>& localFaces, bool reversed) {
    if (!b.hasLoop) return false;
    kept.clear();
    const auto next = size_t(&b - bounds.data()) + 1;
    const uint32_t end = next < bounds.size() ? bounds[next].first : uint32_t(corners.size());
    for (uint32_t k = b.first; k < end; ++k)
      if (kept.empty() || !P3Vector::Equals(PointOf(corners[kept.back()]), PointOf(corners[k]))) kept.push_back(k);
    if (kept.size() > 1 && P3Vector::Equals(PointOf(corners[kept.front()]), PointOf(corners[kept.back()])))
      kept.pop_back();
    if (kept.size() < 3) return false;
    if (!isOuter) localFaces.push_back(kHoleSeparator);
    else if (localFaceStarts) localFaceStarts->push_back(int32_t(localFaces.size()));
    if (b.forwards == reversed) std::reverse(kept.begin(), kept.end());
    for (uint32_t k : kept) localFaces.push_back(IndexOf(corners[k]));
    return true;
  }

  // Each face: its one outer bound (or its lone bound), then its other
  // bounds, then -2, a non-planar single loop triangulated, collapsed faces
  // and spikes taken out; the face starts of what is left unless
  // localFaceStarts is null.
  void AppendFaces(std::vector<int32_t>* localFaceStarts, std::vector<int32_t>& localFaces,
                   const std::vector<P3Vector>& localPoints, bool reversed) {
    FaceSetCleanup cleanup;
    cleanup.Reserve(faces.size());
    for (size_t f = 0; f < faces.size(); ++f) {
      const uint32_t firstBound = faces[f].firstBound;
      const uint32_t endBound = f + 1 < faces.size() ? faces[f + 1].firstBound : uint32_t(bounds.size());
      const auto start = int32_t(localFaces.size());
      int32_t count = 0, outers = 0;
      const Bound *outer = nullptr, *only = nullptr;
      for (uint32_t k = firstBound; k < endBound; ++k) {
        ++count;
        only = &bounds[k];
        if (outers < 2 && bounds[k].isOuter) {
          ++outers;
          outer = &bounds[k];
        }
      }
      if (outers != 1) {
        if (outers == 0 && count == 1) outer = only;
        else continue;
      }
      if (!AppendBound(*outer, true, localFaceStarts, localFaces, reversed)) continue;
      for (uint32_t k = firstBound; k < endBound; ++k) {
        const Bound& b = bounds[k];
        if (b.isBound && !b.isOuter && b.instance != outer->instance)
          AppendBound(b, false, localFaceStarts, localFaces, reversed);
      }
      localFaces.push_back(kFaceEnd);
      const bool singleBound = count == 1;
      if (singleBound) TriangulateNonPlanarFace(localPoints, localFaces, start);
      cleanup.FaceAppended(localPoints, int32_t(localPoints.size()), localFaces, start, singleBound);
    }
    cleanup.Finish(localFaces, localFaceStarts);
  }
};

}  // namespace

bool ReadFaceBound(const IfcFaceBound_Hnd& bound, bool isOuter, std::vector<int32_t>& localFaceStarts,
                   std::vector<int32_t>& localFaces, CXHash<P3Vector>& hash, double lengthFactor, bool reversed) {
  FaceSetWalk walk;
  walk.AddBound(bound, true, lengthFactor, nullptr, nullptr);
  walk.AskHash(hash);
  return walk.AppendBound(walk.bounds.back(), isOuter, &localFaceStarts, localFaces, reversed);
}

int32_t ReadFaceSetFaces(const IfcSet<IfcFace_Hnd>& faces, std::vector<int32_t>& localFaceStarts,
                         std::vector<int32_t>& localFaces, const std::vector<P3Vector>& localPoints,
                         CXHash<P3Vector>& hash, double lengthFactor, bool reversed) {
  FaceSetWalk walk;
  walk.AddFaces(faces, lengthFactor, nullptr, nullptr);
  walk.AskHash(hash);
  walk.AppendFaces(&localFaceStarts, localFaces, localPoints, reversed);
  return int32_t(localFaces.size());
}

bool AppendFaceSet(const IfcSet<IfcFace_Hnd>& faces, CXBrepModel& brep, double lengthFactor, int32_t,
                   bool reversed) {
  // The points welded in the walk, as ReadFaceSetPoints welds them, and the
  // faces of ReadFaceSetFaces from the same walk.
  std::vector<P3Vector> localPoints;
  std::vector<int32_t> localFaces;
  CXHash<P3Vector> local;
  FaceSetWalk walk;
  walk.AddFaces(faces, lengthFactor, &local, &localPoints);
  walk.AskHash(local);
  localFaces.reserve(walk.corners.size() + 2 * walk.faces.size());
  // No local face starts: the merge finds the faces in the list itself.
  walk.AppendFaces(nullptr, localFaces, localPoints, reversed);
  // The local points come from a weld of their own: a new weld of the
  // model would add each of them in turn.
  MergeWeldedFaceSet(brep, localPoints, localFaces);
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
