/*
 * Copies the extruded solid and moves cut records between host elements and a cut array.
 * FromHostCuts reads each host record as a plane and then tries to give it a strip polygon, from
 * the beam's own section or from the profile handed in. ToHostCuts runs the other way: it picks
 * the cuts that have a plane, moves copies of them into the element's system and stores them in a
 * newly made host list. Both pass a cut as eight doubles, so FromRecord and ToRecord must agree on
 * that layout.
 */
#include "shapes/extruded.h"

#include <cstring>
#include <vector>

#include "shapes/member_fields.h"

namespace shapes {

CXExtruded::CXExtruded() : CXAnyHandle(), CXExtrudedModel(GeomLengthFactor) {}

CXExtruded& CXExtruded::Assign(const CXExtruded& source) {
  if (this == &source) return *this;
  bodyHandle = source.bodyHandle;
  AssignModel(source);
  return *this;
}

bool FromHostCuts(ElemRecArray records, int32_t entry, CXCutParams* cuts, const CurveEvaluator* profile) {
  if (!cuts) return false;
  const int32_t n = ElemRec_WallDetailCount(records, entry);
  if (n <= 0) return true;
  (void)cuts->Allocate(n);
  const bool beam = ElemRec_GetType(records, entry) == ElemType_Beam;
  // These stay 0 when the beam record cannot be prepared, and BeamPolygon is then called with
  // zeros.
  double halfWidth = 0, heightShift = 0, lateralCentre = 0;
  if (beam) {
    if (PLElemRecord* r = ElemRec_PrepareBeam(records, entry)) {
      halfWidth = BeamWidth(r->beam) / 2;
      heightShift = BeamHeight(r->beam);
      lateralCentre = BeamOffset(r->beam);
    }
  }
  for (int32_t k = 0; k < n; ++k) {
    CutParams cut;
    double record[8] = {};
    CXPagedArray<P3Vector> points;
    (void)ElemRec_GetPolygon(records, entry, k, record, &points);
    cut.FromRecord(record);
    for (int32_t p = 0; p < points.Count(); ++p) {
      if (cut.polygon.TakesPoints()) cut.polygon.points.push_back(*points.Get(p));
    }
    bool completed = false;
    if (beam) completed = cut.BeamPolygon(halfWidth, heightShift, lateralCentre);
    else if (profile && !profile->points.empty()) completed = cut.ProfilePolygon(*profile);
    if (!completed) {
      cut.rangeLow = cut.rangeHigh = 0;
      cut.direction[0] = cut.direction[1] = 0;
    }
    (void)cuts->Append(cut);
  }
  return true;
}

bool ToHostCuts(const CXCutParams& cuts, ElemRecArray records, int32_t entry, const LocalTran& elementTransform) {
  if (!cuts.complete || cuts.count < 1) return false;
  // Filtered before the host list is made, because that list is sized once and filled by index:
  // three cuts, one without a plane, give a list of two with records 0 and 1.
  std::vector<const CutParams*> kept;
  for (const CutParams& cut : cuts.items) {
    if (cut.HasPlane()) kept.push_back(&cut);
  }
  // The cut list's handle and count are kept where a wall's record keeps
  // them; in the record of any other element those bytes are its own
  // fields, which the cuts must not change.
  const bool wall = ElemRec_GetType(records, entry) == ElemType_Wall;
  // One block covers both fields, which relies on detailList following detailCount directly in
  // WallConv.
  uint8_t saved[sizeof(WallConv::detailCount) + sizeof(WallConv::detailList)];
  uint8_t* detailFields = ElemRec_At(records, entry)->conv + offsetof(WallConv, detailCount);
  std::memcpy(saved, detailFields, sizeof saved);
  (void)ElemRec_NewDetail88(records, entry, static_cast<int32_t>(kept.size()));
  for (size_t i = 0; i < kept.size(); ++i) {
    // InverseTransform works in place, so it is given a copy and the caller's array stays as it
    // was.
    CutParams cut(*kept[i]);
    cut.InverseTransform(elementTransform);
    double record[8];
    cut.ToRecord(record);
    (void)ElemRec_SetDetail88(records, entry, static_cast<int32_t>(i), record);
  }
  // Put back only after the last record is stored, so nothing the detail calls wrote into these
  // bytes remains.
  if (!wall) std::memcpy(detailFields, saved, sizeof saved);
  return true;
}

}  // namespace shapes
