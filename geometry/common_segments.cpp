/*
 * Finds the stretches that two polylines have in common by comparing their segments pair by pair.
 * Identical segments are taken over directly; other pairs must be parallel, then on one line,
 * before CollinearPiece reduces them to an overlap along A. The flags are completed at the end,
 * once it is known whether there was a single piece.
 */
#include "geometry/common_segments.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "geometry/constants.h"
#include "geometry/local_place.h"
#include "geometry/local_tran.h"

namespace {

constexpr double kTol = CoarseTolerance;

double Distance(const P3Vector& a, const P3Vector& b) { return P3Vector::Length(P3Vector::Subtract(a, b)); }

bool SameSegment(const P3Vector& a0, const P3Vector& a1, const P3Vector& b0, const P3Vector& b1) {
  return (Distance(a0, b0) < kTol && Distance(a1, b1) < kTol) || (Distance(a0, b1) < kTol && Distance(a1, b0) < kTol);
}

// Some segment of the polyline is the piece, either way round.
bool HasSegment(const std::vector<P3Vector>& line, const P3Vector& p0, const P3Vector& p1) {
  for (size_t k = 0; k + 1 < line.size(); ++k) {
    if (SameSegment(line[k], line[k + 1], p0, p1)) return true;
  }
  return false;
}

// The stretch two collinear segments share, in A's frame; false when they
// only touch or lie apart.
bool CollinearPiece(const P3Vector& a0, const P3Vector& a1, const P3Vector& b0, const P3Vector& b1, P3Vector* p0,
                    P3Vector* p1) {
  // With the origin at a0 and A as the direction, the problem shrinks to four numbers on the x
  // axis.
  const LocalPlace place(a0, GlobalZAxis, P3Vector::Subtract(a1, a0));
  LocalTran frame(&place);
  double x[4];
  const P3Vector ends[4] = {a0, a1, b0, b1};
  for (int i = 0; i < 4; ++i) {
    P3Vector local;
    if (!frame.InverseTransformPoint(ends[i], &local)) return false;
    x[i] = local.x;
  }
  double sorted[4] = {x[0], x[1], x[2], x[3]};
  std::sort(sorted, sorted + 4);
  const double s1 = sorted[1], s2 = sorted[2];
  if (std::fabs(s1 - s2) < kTol) return false;
  // The middle two of the sorted ends bound the overlap if both segments span them. A 0 to 4 and B
  // 6 to 3 sort to 0, 3, 4, 6 and share 3 to 4; A 0 to 2 and B 3 to 5 give 2 to 3, which neither
  // covers.
  const auto covers = [&](double u, double v) { return std::min(u, v) <= s1 && std::max(u, v) >= s2; };
  if (!covers(x[0], x[1]) || !covers(x[2], x[3])) return false;
  *p0 = frame.TransformPoint({s1, 0, 0});
  *p1 = frame.TransformPoint({s2, 0, 0});
  return true;
}

}  // namespace

bool FindCommonSegments(const std::vector<P3Vector>& a, const std::vector<P3Vector>& b,
                        std::vector<P3Vector>* points, int32_t* flags) {
  bool found = false;
  *flags = 0;
  for (size_t i = 0; i + 1 < a.size(); ++i) {
    const P3Vector& a0 = a[i];
    const P3Vector& a1 = a[i + 1];
    const P3Vector da = P3Vector::Subtract(a1, a0);
    for (size_t j = 0; j + 1 < b.size(); ++j) {
      const P3Vector& b0 = b[j];
      const P3Vector& b1 = b[j + 1];
      if (SameSegment(a0, a1, b0, b1)) {
        points->push_back(a0);
        points->push_back(a1);
        *flags = kCommonWholeOfFirst | kCommonWholeOfSecond;
        found = true;
        continue;
      }
      // The cross product is not normalised, so the limit tightens as the segments get longer.
      if (P3Vector::Length(P3Vector::Cross(da, P3Vector::Subtract(b1, b0))) >= kTol) continue;
      const P3Vector off = Distance(a0, b0) < kTol ? P3Vector::Subtract(a1, b0) : P3Vector::Subtract(a0, b0);
      if (P3Vector::Length(P3Vector::Cross(da, off)) >= kTol) continue;
      P3Vector p0, p1;
      if (!CollinearPiece(a0, a1, b0, b1, &p0, &p1)) continue;
      points->push_back(p0);
      points->push_back(p1);
      found = true;
    }
  }
  // points is appended to and not cleared, so this test for a single piece needs an empty list
  // from the caller. With several pieces the flags come from identical pairs alone.
  if (points->size() == 2) {
    if (HasSegment(a, (*points)[0], (*points)[1])) *flags |= kCommonWholeOfFirst;
    if (HasSegment(b, (*points)[0], (*points)[1])) *flags |= kCommonWholeOfSecond;
  }
  return found;
}
