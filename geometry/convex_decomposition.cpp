#include "geometry/convex_decomposition.h"

#include <algorithm>
#include <cstddef>

#include "geometry/brep_model.h"
#include "geometry/constants.h"
#include "geometry/contour_measures.h"

namespace {

constexpr double kTol = CoarseTolerance;

using Indices = std::vector<int32_t>;

double Distance(const P3Vector& a, const P3Vector& b) { return P3Vector::Length(P3Vector::Subtract(a, b)); }

// The piece is convex about n and holds no other vertex of s.
bool Acceptable(const std::vector<P3Vector>& points, const Indices& s, const Indices& piece, const P3Vector& n) {
  return IsContourConvex(points, piece, 0, n) && !PieceContainsOtherVertex(points, s, piece);
}

void AppendPiece(const std::vector<P3Vector>& points, const Indices& piece, Indices& pieces) {
  pieces.insert(pieces.end(), piece.begin(), piece.end());
  pieces.push_back(kFaceEnd);
  (void)DropSmallLastPiece(points, pieces);
}

// The largest convex run from the polygon's first vertex, extended backwards
// from its last, and the remainder, which runs from the piece's last vertex
// to its first so that the cut edge belongs to both. False when the piece or
// the remainder has fewer than three vertices.
bool CutPiece(const std::vector<P3Vector>& points, const Indices& s, const P3Vector& n, Indices* piece,
              Indices* remainder) {
  const size_t count = s.size();
  Indices run;
  size_t i = 0;
  for (; i < count; ++i) {
    run.push_back(s[i]);
    if (run.size() > 2 && !Acceptable(points, s, run, n)) {
      run.pop_back();
      break;
    }
  }
  size_t k = i;
  for (size_t j = count; j-- > i;) {
    Indices q(s.begin() + std::ptrdiff_t(j), s.end());
    q.insert(q.end(), s.begin(), s.begin() + std::ptrdiff_t(i));
    if (!Acceptable(points, s, q, n)) {
      k = j + 1;
      break;
    }
    k = j;
  }
  piece->assign(s.begin() + std::ptrdiff_t(k), s.end());
  piece->insert(piece->end(), s.begin(), s.begin() + std::ptrdiff_t(i));
  remainder->clear();
  if (piece->size() < 3 || i == 0) return false;
  for (size_t m = i - 1; m <= k; ++m) remainder->push_back(s[m % count]);
  return remainder->size() >= 3;
}

}  // namespace

bool PieceContainsOtherVertex(const std::vector<P3Vector>& points, const Indices& s, const Indices& r) {
  for (const int32_t v : s) {
    if (v < 0) break;
    if (std::find(r.begin(), r.end(), v) != r.end()) continue;
    const P3Vector x = PointAt(points, v);
    bool left = false, right = false, onVertex = false;
    for (size_t e = 0; e < r.size() && !onVertex; ++e) {
      const P3Vector a = P3Vector::Subtract(PointAt(points, r[e]), x);
      const P3Vector b = P3Vector::Subtract(PointAt(points, r[(e + 1) % r.size()]), x);
      if (P3Vector::Length(a) < kTol || P3Vector::Length(b) < kTol) {
        onVertex = true;
        continue;
      }
      const double z = P3Vector::Cross(P3Vector::Normalized(a), P3Vector::Normalized(b)).z;
      // A point on an edge's line marks neither side, so that both senses of
      // a piece judge a point on its edge alike.
      if (z > kTol) left = true;
      if (z < -kTol) right = true;
    }
    if (!onVertex && left != right) return true;
  }
  return false;
}

bool DropSmallLastPiece(const std::vector<P3Vector>& points, Indices& pieces) {
  if (pieces.empty()) return false;
  size_t start = pieces.size() - 1;
  while (start > 0 && pieces[start - 1] >= 0) --start;
  P3Vector area;
  if (!ContourAreaVector(points, pieces, static_cast<int32_t>(start), &area)) area = P3Vector();
  if (P3Vector::Length(area) >= 2 * kMinConvexPieceArea) return false;
  pieces.resize(start);
  return true;
}

bool ConvexDecomposition(const std::vector<P3Vector>& points, Indices* out) {
  if (points.empty() || !out) return false;
  out->clear();
  P3Vector n;
  if (!PolygonNormalAndArea(points, &n, nullptr)) n = GlobalZAxis;

  Indices s;
  for (size_t i = 0; i < points.size(); ++i) {
    if (!s.empty() && Distance(points[i], points[size_t(s.back())]) < kTol) continue;
    s.push_back(static_cast<int32_t>(i));
  }
  if (s.size() > 1 && Distance(points[size_t(s.back())], points[0]) < kTol) s.pop_back();
  if (IsContourConvex(points, s, 0, n)) return true;

  Indices pieces;
  for (size_t pass = 0;; ++pass) {
    if (pass >= points.size() || s.empty()) {
      *out = pieces;
      return true;
    }
    // A run from the first vertex that cannot take three vertices is tried
    // from the next one, and so on round the polygon: a simple polygon
    // always has a corner whose triangle is a piece, so only a polygon
    // that crosses itself fails here.
    Indices piece, remainder;
    for (size_t turn = 0; turn < s.size() && !CutPiece(points, s, n, &piece, &remainder); ++turn)
      std::rotate(s.begin(), s.begin() + 1, s.end());
    if (piece.size() < 3 || remainder.size() < 3) return false;
    AppendPiece(points, piece, pieces);
    if (IsContourConvex(points, remainder, 0, n)) {
      AppendPiece(points, remainder, pieces);
      s.clear();
    } else {
      s = remainder;
    }
  }
}
