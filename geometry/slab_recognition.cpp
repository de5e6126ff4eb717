/*
 * Finds the bottom and top faces of a slab-like body and sets up a local frame on a face, with the
 * angles to its neighbours. The searches walk the flat face list through ForEachFace, whose
 * visitor returns false to stop early, and they identify a face by the position of its first
 * entry. FindSlabFaces first tries the largest face of the first shell and falls back on
 * FindOppositeFaces, which covers all shells. SlabOutlinePlacement works on one such position and
 * asks SideAngle for the face across each edge.
 */
#include "geometry/slab_recognition.h"

#include <cmath>
#include <cstdio>

#include "geometry/brep_model.h"
#include "geometry/constants.h"
#include "geometry/contour_measures.h"
#include "geometry/local_tran.h"

namespace {

constexpr double kTol = CoarseTolerance;

bool IsVertical(const P3Vector& areaVector) {
  // The area vector is normal to the face, so a vertical face has it about 90 degrees from Z.
  return std::fabs(P3Vector::AngleTo(areaVector, GlobalZAxis) - kHalfPi) <= kVerticalAngle;
}

// Calls visit(position) for the first entry of every face, up to the end of
// the first shell or through all shells.
template <class Visit>
void ForEachFace(const std::vector<int32_t>& faces, bool allShells, Visit visit) {
  bool atStart = true;
  for (size_t p = 0; p < faces.size(); ++p) {
    const int32_t e = faces[p];
    if (e < kFaceEnd) {
      if (!allShells) return;
      atStart = true;
      continue;
    }
    if (e == kFaceEnd) {
      atStart = true;
      continue;
    }
    // A hole separator passes through without setting atStart, so the vertices of a hole are not
    // taken for a new face.
    if (atStart && e >= 0 && !visit(static_cast<int32_t>(p))) return;
    if (e >= 0) atStart = false;
  }
}

P3Vector FirstVertex(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces, int32_t face) {
  return PointAt(points, faces[size_t(face)]);
}

}  // namespace

bool FindOppositeFaces(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces, int32_t* first,
                       int32_t* second) {
  std::vector<P3Vector> normals;
  std::vector<int32_t> positions;
  ForEachFace(faces, true, [&](int32_t p) {
    P3Vector n;
    if (ContourAreaVector(points, faces, p, &n) && !IsVertical(n)) {
      normals.push_back(P3Vector::Normalized(n));
      positions.push_back(p);
    }
    return true;
  });
  for (size_t j = 0; j < normals.size(); ++j) {
    for (size_t k = j + 1; k < normals.size(); ++k) {
      // The vectors have unit length here, so face size plays no part. A cross product near 0
      // means parallel, and the negative dot product keeps only pairs that face opposite ways.
      if (P3Vector::Length(P3Vector::Cross(normals[j], normals[k])) < kTol &&
          P3Vector::Dot(normals[j], normals[k]) < 0) {
        *first = positions[j];
        *second = positions[k];
        return true;
      }
    }
  }
  return false;
}

bool FindSlabFaces(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces, int32_t* bottom,
                   int32_t* top, double* thickness) {
  P3Vector best;
  int32_t largest = -1;
  ForEachFace(faces, false, [&](int32_t p) {
    P3Vector n;
    // best starts as the zero vector, and the strict comparison keeps the first of equally large
    // faces.
    if (ContourAreaVector(points, faces, p, &n) && !IsVertical(n) && P3Vector::Length(n) > P3Vector::Length(best)) {
      best = n;
      largest = p;
    }
    return true;
  });
  if (largest < 0) return false;
  int32_t opposite = -1;
  // The area vectors themselves, not their directions: large faces must be
  // the more nearly parallel.
  ForEachFace(faces, false, [&](int32_t p) {
    P3Vector m;
    if (p != largest && ContourAreaVector(points, faces, p, &m) && !IsVertical(m) &&
        P3Vector::Length(P3Vector::Cross(best, m)) < kTol && P3Vector::Dot(best, m) < kTol) {
      opposite = p;
      return false;
    }
    return true;
  });
  if (opposite < 0) {
    // This replaces both faces, so best must be measured again to belong to the new largest.
    if (!FindOppositeFaces(points, faces, &largest, &opposite)) return false;
    if (!ContourAreaVector(points, faces, largest, &best)) return false;
  }
  // Which face is the top follows from the direction of its normal, so it relies on the faces
  // pointing outward.
  const bool facesUp = P3Vector::Dot(best, GlobalZAxis) >= 0;
  *bottom = facesUp ? opposite : largest;
  *top = facesUp ? largest : opposite;
  const P3Vector u = P3Vector::Normalized(best);
  // The vertices need not lie above each other, as only the part along u counts: (0, 0, 0.2) and
  // (5, 5, 0) with u = (0, 0, 1) give 0.2.
  const double t = std::fabs(P3Vector::Dot(
      P3Vector::Subtract(FirstVertex(points, faces, largest), FirstVertex(points, faces, opposite)), u));
  *thickness = t;
  const P3Vector b = FirstVertex(points, faces, *bottom);
  // Taken from the positions and not from the normal, so that heights count from bottom to top
  // whichever way u points.
  const P3Vector up = P3Vector::Dot(P3Vector::Subtract(FirstVertex(points, faces, *top), b), u) >= 0
                          ? u
                          : P3Vector::ScaleBy(u, -1);
  // A point outside the two planes means the body is no plain slab. All points are tested, not
  // just those of the first shell, and the outputs have already been written when this fails.
  for (const P3Vector& p : points) {
    const double h = P3Vector::Dot(P3Vector::Subtract(p, b), up);
    if (h < -kTol || h > t + kTol) return false;
  }
  return true;
}

namespace {

// The angle of the face (other than f, in the first shell) whose first loop
// runs from `from` to `to`, against q; false when there is none.
bool SideAngle(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces, int32_t f, int32_t from,
               int32_t to, const P3Vector& q, double* angle) {
  bool found = false;
  ForEachFace(faces, false, [&](int32_t g) {
    if (g == f) return true;
    // The scan ends at the first negative entry, so edges of the neighbour's holes are not
    // considered.
    size_t end = size_t(g);
    while (end < faces.size() && faces[end] >= 0) ++end;
    for (size_t k = size_t(g); k < end && !found; ++k) {
      const int32_t next = k + 1 < end ? faces[k + 1] : faces[size_t(g)];
      P3Vector n;
      if (faces[k] == from && next == to && ContourAreaVector(points, faces, g, &n)) {
        *angle = P3Vector::AngleTo(n, q);
        found = true;
      }
    }
    return !found;
  });
  return found;
}

}  // namespace

bool SlabOutlinePlacement(const std::vector<P3Vector>& points, const std::vector<int32_t>& faces, int32_t f,
                          LocalPlace* place, std::vector<double>* angles, std::string* trace) {
  P3Vector q;
  if (!ContourAreaVector(points, faces, f, &q)) return false;
  const int32_t count = static_cast<int32_t>(faces.size());
  bool placed = false, everySide = true, outer = true;
  int32_t loopStart = f;
  for (int32_t r = f; r < count - 1; ++r) {
    const int32_t e = faces[size_t(r)];
    if (e < kHoleSeparator) break;
    if (e == kHoleSeparator) {
      loopStart = r + 1;
      outer = false;
      // A filler for the separator keeps angles in step with the face list: the value for faces[r]
      // is the one pushed at step r - f.
      angles->push_back(kHalfPi);
      continue;
    }
    const int32_t n = faces[size_t(r + 1)] >= 0 ? faces[size_t(r + 1)] : faces[size_t(loopStart)];
    const P3Vector pe = PointAt(points, e);
    const P3Vector d = P3Vector::Normalized(P3Vector::Subtract(PointAt(points, n), pe));
    // The lowest horizontal edge of the outer loop, the first of equal ones.
    if (outer && std::fabs(P3Vector::Dot(d, GlobalZAxis)) < kTol && (!placed || place->Location.z > pe.z)) {
      place->Set(pe, P3Vector::Normalized(q), d);
      placed = true;
      // Runs whenever a lower edge takes over, so the trace can hold several lines, the last one
      // for the final frame.
      if (trace) {
        const LocalTran frame(place);
        const double a = P3Vector::AngleTo(frame.TransformDirection(GlobalYAxis), GlobalZAxis);
        char line[96];
        std::snprintf(line, sizeof line, "Angle: %g fok: %g\n", a, a * kDegreesPerRadian);
        *trace += line;
      }
    }
    double angle = kHalfPi;
    // The neighbour runs along the shared edge the other way, hence n before e. Without a
    // neighbour the angle stays at a right angle and the result becomes false, but the scan goes
    // on so that angles is filled.
    if (count < 2 || !SideAngle(points, faces, f, n, e, q, &angle)) everySide = false;
    angles->push_back(angle);
  }
  if (!placed) {
    // Reached when the outer loop has no horizontal edge, so the face is tilted or upright. The
    // product with Z then gives a horizontal X axis lying in the face.
    place->Set(PointAt(points, faces[size_t(f)]), q,
               P3Vector::Normalized(P3Vector::Cross(GlobalZAxis, q)));
  }
  // False here still leaves a usable place and a full list of angles, unlike the early return,
  // which writes neither.
  return everySide;
}
