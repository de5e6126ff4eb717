/*
 * Converts between the host's polygon layout and outlines counted from 0. HostElementOutline reads
 * one contour, or builds a section for columns and beams, and takes the placeholder out of the
 * numbering. AppendContour puts it back while contours are collected in a CXAPICurve, and
 * ToHostPolygon writes the collected polygon into an element's memo, so the contours have to be
 * appended before it is called.
 */
#include "shapes/host_outline.h"

#include <cstring>

#include "addon/hostapi/hostapi.h"
#include "shapes/member_fields.h"

namespace shapes {
namespace {

struct HostPolygonLists {
  const uint8_t* coords = nullptr;
  int32_t coordCount = 0;
  const uint8_t* ends = nullptr;
  int32_t endCount = 0;
  const uint8_t* arcs = nullptr;
  int32_t arcCount = 0;
};

template <class T>
T Read(const uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

const uint8_t* Bytes(PlHandle h, int32_t* count, int32_t entrySize) {
  // A null handle leaves the count as it was, which is 0 from the struct's initialiser.
  if (!h) return nullptr;
  *count = hostapi::HandleSize(h) / entrySize;
  return static_cast<const uint8_t*>(hostapi::HandleAddress(h));
}

bool PolygonCounts(ElemRecArray records, int32_t entry, int32_t* contours, int32_t* arcs) {
  switch (ElemRec_GetType(records, entry)) {
    case ElemType_Slab: return ElemRec_GetSlabPolyCounts(records, entry, nullptr, contours, arcs);
    case ElemType_Roof: return ElemRec_GetRoofPolyCounts(records, entry, nullptr, contours, arcs);
    case ElemType_Zone: return ElemRec_GetZonePolyCounts(records, entry, nullptr, contours, arcs);
    default: return false;
  }
}

bool PolygonContour(CurveEvaluator& curve, ElemRecArray records, int32_t entry, int32_t k) {
  int32_t m = 0, q = 0;
  if (!PolygonCounts(records, entry, &m, &q)) return false;
  HostPolygonLists l;
  l.coords = Bytes(*ElemRec_MemoCoords(records, entry), &l.coordCount, 16);
  l.ends = Bytes(ElemRec_MemoEnds(records, entry), &l.endCount, 4);
  l.arcs = Bytes(*ElemRec_MemoArcs(records, entry), &l.arcCount, 16);
  // A polygon without arcs has no arc list at all.
  if (!l.coords || !l.ends || (q > 0 && !l.arcs) || m < 0) return false;
  if (k < 1 || k > m || k >= l.endCount) return false;
  // Contour k runs from the point after the previous end to its own end. With ends 0, 5, 9,
  // contour 2 has s = 5 and b = 9 and takes points 6 to 9 as 0 to 3; an arc from 7 to 8 becomes 1
  // to 2.
  const int32_t b = Read<int32_t>(l.ends + 4 * k), s = Read<int32_t>(l.ends + 4 * (k - 1));
  if (b < 0 || s < 0 || b >= l.coordCount) return false;
  for (int32_t j = s + 1; j <= b; ++j) {
    const uint8_t* p = l.coords + 16 * j;
    curve.points.push_back({Read<double>(p), Read<double>(p + 8), 0});
  }
  const int32_t arcCount = q < l.arcCount ? q : l.arcCount;
  for (int32_t a = 0; a < arcCount; ++a) {
    const uint8_t* r = l.arcs + 16 * a;
    const int32_t first = Read<int32_t>(r), last = Read<int32_t>(r + 4);
    if (s < first && first <= b) curve.arcs.push_back(PolyArc(first - s - 1, last - s - 1, Read<double>(r + 8)));
  }
  return true;
}

}  // namespace

bool HostElementOutline(CurveEvaluator& curve, ElemRecArray records, int32_t entry, int32_t contour) {
  if (!records) return false;
  switch (ElemRec_GetType(records, entry)) {
    case ElemType_Slab:
    case ElemType_Roof:
    case ElemType_Zone: return PolygonContour(curve, records, entry, contour);
    case ElemType_Column: {
      if (contour > 1) return false;
      PLElemRecord* r = ElemRec_PrepareColumn(records, entry, 1.0);
      if (!r) return false;
      if (ColumnIsRound(r->column)) CircleProfilePoints(curve, ColumnSizeAcross(r->column));
      else RectangleProfilePoints(curve, ColumnSizeAlong(r->column), ColumnSizeAcross(r->column));
      return true;
    }
    case ElemType_Beam: {
      if (contour > 1) return false;
      PLElemRecord* r = ElemRec_PrepareBeam(records, entry);
      if (!r) return false;
      const double height = BeamHeight(r->beam), width = BeamWidth(r->beam);
      // The rectangle has to exist before it is moved. With both axes global the place shifts
      // without turning: height 0.6 and offset 0.1 put its origin at (-0.3, -0.1, 0).
      RectangleProfilePoints(curve, height, width);
      const LocalPlace place({-height / 2, -BeamOffset(r->beam), 0}, GlobalZAxis, GlobalXAxis);
      curve.transform = LocalTran(&place);
      (void)PointList::Transform(curve, curve.transform);
      return true;
    }
    default: return false;
  }
}

bool CXAPICurve::AppendContour(const CurveEvaluator& curve) {
  if (curve.points.empty()) return false;
  if (points.empty()) {
    points.push_back(GlobalOrigin);
    contourEnds.push_back(0);
  }
  // Taken after the placeholder and before the insert. A first contour of 4 points gets offset 1
  // and end 4; a second of 3 points gets offset 5 and end 7, and its arc from 1 to 2 becomes 6 to
  // 7.
  const auto offset = static_cast<int32_t>(points.size());
  const auto n = static_cast<int32_t>(curve.points.size());
  points.insert(points.end(), curve.points.begin(), curve.points.end());
  contourEnds.push_back(static_cast<int32_t>(points.size()) - 1);
  for (const PolyArc& a : curve.arcs) {
    if (a.first >= 0 && a.first < n && a.last >= 0 && a.last < n)
      arcs.push_back(PolyArc(offset + a.first, offset + a.last, a.angle));
  }
  return true;
}

bool CXAPICurve::ToHostPolygon(ElemRecArray records, int32_t entry) const {
  // The placeholder is not counted; an empty curve gives -1 and is refused below.
  const auto n = static_cast<int32_t>(points.size()) - 1;
  const auto a = static_cast<int32_t>(arcs.size());
  if (n < 3 || (n == 3 && a < 1)) return false;
  const auto pointCount = static_cast<int32_t>(points.size());
  const auto endCount = static_cast<int32_t>(contourEnds.size());
  // Creates the lists, so the handles are fetched after it. Its sizes include the placeholder and
  // the leading end, while the counts set last do not: contours of 4 and 3 points need 8 points
  // and 3 ends, but are counted as 7 and 2.
  ElemRec_NewPolygonMemo(records, entry, pointCount, endCount, a);
  const PlHandle coords = *ElemRec_MemoCoords(records, entry);
  const PlHandle arcList = *ElemRec_MemoArcs(records, entry);
  if (coords)
    for (int32_t k = 0; k < pointCount; ++k) SetMemoCoord(coords, k, points[size_t(k)].x, points[size_t(k)].y);
  if (ElemRec_MemoEnds(records, entry))
    for (int32_t k = 0; k < endCount; ++k) ElemRec_SetPolyEnd(records, entry, k, contourEnds[size_t(k)]);
  if (arcList)
    for (int32_t k = 0; k < a; ++k) {
      const PolyArc& r = arcs[size_t(k)];
      SetMemoArc(arcList, k, r.first, r.last, r.angle);
    }
  (void)ElemRec_SetPolygonCounts(records, entry, n, endCount - 1, a);
  return true;
}

}  // namespace shapes
