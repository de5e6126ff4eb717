/*
 * Sums volumes and face areas over the flat face list of a loaded model and scales them by the
 * caller's factor. BrepVolume walks shell by shell, and BrepHorizontalArea walks face by face on a
 * flattened copy of the points. The side area functions share ForEachLoop, which hands each loop
 * to a callback that sorts it to the left or right, and Finish, which decides whether there is a
 * result. Outputs are written only on success.
 */
#include "geometry/brep_quantities.h"

#include <cmath>

#include "geometry/constants.h"
#include "geometry/contour_measures.h"
#include "geometry/face_list_cleanup.h"
#include "geometry/shell_volume.h"

namespace {

// One loop of the face list: its area vector (when it has one), first
// vertex, and whether it is a hole.
struct Loop {
  P3Vector vector;
  P3Vector first;
  bool measured;
  bool hole;
};

// Calls f for every loop, a hole being a loop after a -1.
template <typename F>
void ForEachLoop(const CXBrepModel& brep, F f) {
  const std::vector<int32_t>& faces = brep.faces;
  bool hole = false;
  size_t i = 0;
  while (i < faces.size()) {
    if (faces[i] < 0) {
      // The separator just before a loop decides what it is, so a -2 or -3 clears the mark left by
      // an earlier hole.
      hole = faces[i] == kHoleSeparator;
      ++i;
      continue;
    }
    Loop loop{};
    loop.hole = hole;
    loop.first = PointAt(brep.points, faces[i]);
    loop.measured = ContourAreaVector(brep.points, faces, int32_t(i), &loop.vector);
    while (i < faces.size() && faces[i] >= 0) ++i;
    f(loop);
  }
}

bool Within(double value, double target, double tolerance) { return std::fabs(std::fabs(value) - target) <= tolerance; }

bool Finish(double leftSum, double rightSum, double factor, double* left, double* right) {
  // One side above the tolerance is enough; the other is then written as well, even when it is 0.
  if (leftSum <= CoarseTolerance && rightSum <= CoarseTolerance) return false;
  *left = leftSum * factor;
  *right = rightSum * factor;
  return true;
}

}  // namespace

bool BrepVolume(const CXBrepModel& brep, double volumeFactor, double* volume) {
  if (!brep.loaded || !volume) return false;
  double sum = 0;
  std::vector<int32_t> shell;
  const auto count = int32_t(brep.faces.size());
  for (int32_t pos = 0; pos < count;) {
    const int32_t before = pos;
    // Open shells add nothing to the sum. NextShell moves pos on, and the test after it ends the
    // loop if pos did not advance.
    if (NextShell(brep.faces, pos, shell) && IsShellClosed(shell)) sum += ShellVolume(brep.points, shell);
    if (pos <= before) break;
  }
  if (sum <= CoarseTolerance) return false;
  *volume = sum * volumeFactor;
  return true;
}

bool BrepHorizontalArea(const CXBrepModel& brep, double areaFactor, double* area) {
  if (!brep.loaded || !area) return false;
  std::vector<P3Vector> plan = brep.points;
  for (P3Vector& p : plan) p.z = 0;
  double largest = 0;
  std::vector<int32_t> loop;
  double face = 0;
  bool inFace = false;
  // The extra round past the end acts as a final -3, so a last face without a terminator is still
  // counted.
  for (size_t i = 0; i <= brep.faces.size(); ++i) {
    const int32_t e = i < brep.faces.size() ? brep.faces[i] : kShellEnd;
    if (e >= 0) {
      loop.push_back(e);
      continue;
    }
    if (!loop.empty()) {
      loop.push_back(kFaceEnd);
      const double a = VertexListArea(plan, loop);
      // The first loop of a face adds and the later ones subtract: a 10 by 10 outline with a 2 by
      // 3 hole gives 100 - 6 = 94.
      face += inFace ? -a : a;
      inFace = true;
      loop.clear();
    }
    if (e != kHoleSeparator) {
      if (inFace && face > largest) largest = face;
      face = 0;
      inFace = false;
    }
  }
  if (largest <= CoarseTolerance) return false;
  *area = largest * areaFactor;
  return true;
}

bool BrepSideAreas(const CXBrepModel& brep, const P3Vector& direction, double areaFactor, double* left,
                   double* right) {
  if (!brep.loaded || !left || !right) return false;
  double l = 0, r = 0;
  ForEachLoop(brep, [&](const Loop& loop) {
    if (!loop.measured || std::fabs(loop.vector.z) >= CoarseTolerance) return;
    // The area vector is twice as long as the area, hence the half.
    const double a = P3Vector::Length(loop.vector) / 2;
    // The direction is used as given and must have unit length: with (1, 0, 0) and the normal (0,
    // 1, 0) h is 1, while (2, 0, 0) would give 2 and fail the test below.
    const double h = P3Vector::Cross(direction, P3Vector::Normalized(loop.vector)).z;
    if (!Within(h, 1, CoarseTolerance)) return;
    const bool onLeft = h >= 0;
    // A hole is expected to run against its outer loop, so its normal points the other way and its
    // area comes off the opposite side. A left face of 12 with a hole of 2, whose h is -1, leaves
    // 10 on the left.
    if (!loop.hole) (onLeft ? l : r) += a;
    else (onLeft ? r : l) -= a;
  });
  return Finish(l, r, areaFactor, left, right);
}

bool BrepSideAreasTwoDirections(const CXBrepModel& brep, const P3Vector& leftDirection,
                                const P3Vector& rightDirection, double areaFactor, double* left,
                                double* right) {
  if (!brep.loaded || !left || !right) return false;
  double l = 0, r = 0;
  ForEachLoop(brep, [&](const Loop& loop) {
    if (!loop.measured || std::fabs(loop.vector.z) >= CoarseTolerance) return;
    const double a = P3Vector::Length(loop.vector) / 2;
    const P3Vector unit = P3Vector::Normalized(loop.vector);
    const double g = P3Vector::Cross(leftDirection, unit).z, h = P3Vector::Cross(rightDirection, unit).z;
    // The sides are tested independently, so one loop can count for both when the directions
    // differ. Left takes g near 1 and right takes h near -1; holes have the opposite signs.
    if (Within(g, 1, CoarseTolerance)) {
      if (!loop.hole && g >= 0) l += a;
      if (loop.hole && g < 0) l -= a;
    }
    if (Within(h, 1, CoarseTolerance)) {
      if (!loop.hole && h <= 0) r += a;
      if (loop.hole && h > 0) r -= a;
    }
  });
  return Finish(l, r, areaFactor, left, right);
}

bool BrepSideAreasAroundCentre(const CXBrepModel& brep, const P3Vector& centre, double areaFactor,
                               double* left, double* right) {
  if (!brep.loaded || !left || !right) return false;
  constexpr double kTangentTolerance = 0.001;
  double l = 0, r = 0;
  ForEachLoop(brep, [&](const Loop& loop) {
    if (!loop.measured || std::fabs(loop.vector.z) >= CoarseTolerance) return;
    const double a = P3Vector::Length(loop.vector) / 2;
    const P3Vector unit = P3Vector::Normalized(loop.vector);
    if (std::fabs(unit.z) >= CoarseTolerance) return;
    const P3Vector toCentre = P3Vector::Subtract(centre, loop.first);
    // This is the direction to the centre turned by a quarter, so d below equals the cosine
    // between the normal and that direction: near 1 for a face looking at the centre (left), near
    // -1 for one looking away (right). With the centre at the origin, a first vertex at (5, 0) and
    // the normal (-1, 0, 0), d is 1.
    P3Vector t(toCentre.y, -toCentre.x, 0);
    // A first vertex at the centre in plan gives no direction to normalise.
    if (P3Vector::Length(t) <= kTangentTolerance) return;
    t = P3Vector::Normalized(t);
    const double d = P3Vector::Cross(t, unit).z;
    // The radius is taken at the first vertex, so a flat facet of a curved wall is off by half its
    // opening angle. A tolerance of 0.001 on the cosine admits about 2.5 degrees, that is facets
    // of up to about 5 degrees.
    if (!Within(d, 1, kTangentTolerance)) return;
    if (d > kTangentTolerance) {
      if (!loop.hole) l += a;
      else r -= a;
    } else if (d < -kTangentTolerance) {
      if (!loop.hole) r += a;
      else l -= a;
    }
  });
  return Finish(l, r, areaFactor, left, right);
}
