// CXFace2D: one planar polygon with holes in two dimensions (every z is 0),
// with the questions the face operations ask before they build anything:
// bounds, area vector and orientation, convexity, containment of a point,
// lying inside a convex face, being another face reversed, and how two faces
// relate. The loops are a list of indices into the face's own points in the
// form of the boundary representations: the outer loop, -1 and each hole,
// and -2 last; an empty face is [-2]. Every entry owns its point: no two
// entries share one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry/local_tran.h"

// How face B lies against face A (the one asked).
enum FaceRelation : int32_t {
  General = 0,       // none of the cases below: the operations build their graph
  Disjoint = 1,      // the boxes lie apart by more than 0.00002 in x or y
  FirstInside = 2,   // every point of A lies strictly inside B, B convex without holes
  SecondInside = 3,  // every point of B lies strictly inside A, A convex without holes
  Coincident = 4,    // B is A traversed the other way
};

class CXFace2D {
 public:
  CXFace2D() = default;
  CXFace2D(const CXFace2D&) = default;
  CXFace2D& operator=(const CXFace2D&) = default;
  virtual ~CXFace2D() = default;

  // Empties points and holes; loops becomes [-2]; the caches go.
  void Clear();
  // A copy of the polygon: each entry's point through the inverse of the
  // transform when one is given (a transform that refuses leaves it), z 0.
  // A hole's start is recorded when its closing entry is met, so a list
  // without its final -2 loses its last hole's start.
  bool SetPolygon(const std::vector<P3Vector>& points, const std::vector<int32_t>& loops, LocalTran* transform);
  // The final -2 becomes -1 and the vertices appended next form a new hole.
  bool StartContour();
  // The point with z 0 as the last vertex of the last loop.
  bool AppendVertex(const P3Vector& point);
  bool GetOuterVertex(int32_t i, P3Vector* out) const;
  bool GetHoleVertex(int32_t hole, int32_t i, P3Vector* out) const;
  // The loop list as it is; the points as they are, or each mapped by the
  // transform and appended to outPoints (which the caller passes empty).
  bool GetPolygon(std::vector<P3Vector>& outPoints, std::vector<int32_t>& outLoops, const LocalTran* transform) const;

  // The caches describe the outer loop only.
  bool ComputeBounds() const;
  bool GetBounds(P3Vector* min, P3Vector* max) const;
  // The fan sum of the outer loop, recomputed on every call; false for a
  // loop list of fewer than three entries.
  bool ComputeAreaVector() const;
  // False without an area vector of length 0.00001; out tells whether its z
  // is at least 0.00001 (a clockwise or vertical face answers false in out).
  bool IsCounterClockwise(bool* out) const;
  // Collinear corners keep a face convex.
  bool IsConvex(bool* out) const;
  // Every point of this face strictly inside the convex face without holes
  // (a point on an edge line or at a vertex of the container is outside).
  bool LiesInsideConvex(const CXFace2D& container, bool* out) const;
  bool IsSameReversed(const CXFace2D& other) const;
  bool Relation(const CXFace2D& other, FaceRelation* out) const;
  // Ray parity over all loops; a point on an edge or at a vertex is not
  // inside.
  bool Contains(const P3Vector& point) const;

  int32_t HoleCount() const { return static_cast<int32_t>(holeStarts.size()); }
  // The point of a loop entry; the zero point for an entry that names none.
  P3Vector Vertex(int32_t entry) const;

  std::vector<P3Vector> points;
  std::vector<int32_t> loops{-2};
  std::vector<int32_t> holeStarts;
  mutable bool boundsValid = false;
  mutable P3Vector boundsMin;
  mutable P3Vector boundsMax;
  mutable bool areaValid = false;
  mutable P3Vector areaVector;
  mutable bool convexityKnown = false;
  mutable bool convex = false;

 protected:
  void ClearCaches() {
    boundsValid = false;
    areaValid = false;
    convexityKnown = false;
  }

 private:
  // The ranges of the loops in order: [start, end) with the closing entry
  // at end - 1.
  int32_t LoopStart(int32_t loop) const { return loop == 0 ? 0 : holeStarts[size_t(loop - 1)]; }
  int32_t LoopEnd(int32_t loop) const {
    return loop < HoleCount() ? holeStarts[size_t(loop)] : static_cast<int32_t>(loops.size());
  }
  bool SameReversedEqualLayout(const CXFace2D& other) const;
  bool SameReversedAbsorbingRepeats(const CXFace2D& other) const;
};
