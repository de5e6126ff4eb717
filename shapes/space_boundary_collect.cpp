// The collection of a space-boundary run: the zones of the spaces written,
// and for each the elements whose box comes near the zone's.
#include <algorithm>
#include <cmath>
#include <vector>

#include "shapes/space_boundaries.h"

namespace shapes {

namespace {

// The candidate element types in the order they win a face two cover.
constexpr int32_t kCandidateTypes[] = {ElemType_Column, ElemType_Beam, ElemType_Wall,
                                       ElemType_Slab,   ElemType_Roof, ElemType_Object};

int64_t ElementKey(int32_t type, int32_t index) { return (int64_t(type) << 32) | uint32_t(index); }

bool Overlap(const SpaceElementRef& element, const SpaceElementRef& zone, double tol) {
  return element.boxMin.x - tol <= zone.boxMax.x && zone.boxMin.x - tol <= element.boxMax.x &&
         element.boxMin.y - tol <= zone.boxMax.y && zone.boxMin.y - tol <= element.boxMax.y &&
         element.boxMin.z - tol <= zone.boxMax.z && zone.boxMin.z - tol <= element.boxMax.z;
}

// The zones by the height of their boxes' bottoms: the zones whose boxes
// can meet an element's box are those whose bottom lies from the element's
// bottom, less the tallest zone, up to the element's top, each with the
// tolerance. A zone of a box that is not finite is tried for every element.
class ZonesByHeight {
 public:
  ZonesByHeight(const SpaceBoundaryLists& lists, double tolerance) : lists_(lists), tolerance_(tolerance) {
    for (size_t l = 0; l < lists.zoneLists.size(); ++l) {
      const SpaceElementRef& zone = Zone(l);
      const double height = zone.boxMax.z - zone.boxMin.z;
      if (std::isfinite(zone.boxMin.z) && std::isfinite(height)) {
        byBottom_.push_back(l);
        tallest_ = std::max(tallest_, height);
      } else {
        always_.push_back(l);
      }
    }
    std::sort(byBottom_.begin(), byBottom_.end(),
              [&](size_t a, size_t b) { return Zone(a).boxMin.z < Zone(b).boxMin.z; });
  }

  // The zone lists whose zone's box meets the element's within the
  // tolerance, in their order.
  void Meeting(const SpaceElementRef& element, std::vector<size_t>& out) const {
    out.clear();
    for (const size_t l : always_)
      if (Overlap(element, Zone(l), tolerance_)) out.push_back(l);
    // Widened by a margin for rounding: Overlap decides.
    const double margin = 1e-6 * (1 + std::fabs(element.boxMin.z) + std::fabs(element.boxMax.z) + tallest_);
    const double low = element.boxMin.z - tolerance_ - tallest_ - margin, high = element.boxMax.z + tolerance_ + margin;
    auto it = std::lower_bound(byBottom_.begin(), byBottom_.end(), low,
                               [&](size_t l, double v) { return Zone(l).boxMin.z < v; });
    for (; it != byBottom_.end() && Zone(*it).boxMin.z <= high; ++it)
      if (Overlap(element, Zone(*it), tolerance_)) out.push_back(*it);
    std::sort(out.begin(), out.end());
  }

 private:
  const SpaceElementRef& Zone(size_t l) const { return lists_.references[size_t(lists_.zoneLists[l][0])]; }

  const SpaceBoundaryLists& lists_;
  double tolerance_;
  double tallest_ = 0;
  std::vector<size_t> byBottom_, always_;
};

int32_t LibPartIfcType(ElemRecArray records, int32_t i) {
  const auto ifcType = exchange::GetExportSeams().libPartIfcType;
  return ifcType ? ifcType(records, i) : 0;
}

}  // namespace

CXProgress::CXProgress(int16_t titleItem, int16_t textItem, int32_t total) {
  if (!hostapi::IsFullApplication()) return;
  title_.PutProgressText(titleItem);
  window_.title = title_.GetText();
  window_.maximum = 100;
  window_.value = 0;
  if (window_.Open() == 0) return;
  open_ = true;
  if (window_.cancelled) return;
  text_.PutProgressText(textItem);
  window_.text = text_.GetText();
  window_.maximum = total;
  window_.value = 0;
  (void)window_.Update(true);
}

CXProgress::~CXProgress() {
  if (open_ && window_.dialog != 0) (void)window_.Close();
}

void CXProgress::Step(int32_t n) {
  if (!open_ || window_.dialog == 0 || window_.cancelled) return;
  window_.value += n;
  if (window_.value >= 0 && window_.value <= window_.maximum) (void)window_.Update(false);
}

bool ReadBoundaryBody(int32_t type, int32_t index, double angle, double front, double back, CXSpaceRelGeom& body) {
  CXAPIElement element(type, index);
  if (!element.Load()) return false;
  if (type == ElemType_Object && LibPartIfcType(element.Record(), 0) == 0) return false;
  body.SetTolerances(angle, front, back);
  RotationMatrix identity;
  identity.SetIdentity();
  if (!body.ReadPlacedItem(element.Record(), 0, identity, false)) return false;
  // The host model's bodies come relative to their story; the openings'
  // boxes and the spaces' placements stand at the story's level, so every
  // body is lifted back by it and all meet in one frame.
  const double level = GetStoryLevel(ElemRec_GetStory(element.Record(), 0));
  for (P3Vector& p : body.points) p.z += level;
  body.boxMin.z += level;
  body.boxMax.z += level;
  // The planar faces are left to be built where the body is matched: every
  // face of the body makes one, so the body's own count says whether there
  // are any, and the collection needs no more than that and the box.
  return body.CXBrepModel::FaceCount() > 0;
}

bool AddBoundingElement(const SpaceElementRef& reference, const CXSpaceRelGeom& body, SpaceBoundaryLists& lists,
                        size_t zoneList) {
  if (zoneList >= lists.zoneLists.size()) return false;
  const int64_t key = ElementKey(reference.elementType, reference.elementIndex);
  const auto found = lists.byElement.find(key);
  if (found != lists.byElement.end()) {
    lists.zoneLists[zoneList].push_back(found->second);
    return true;
  }
  const auto at = int32_t(lists.references.size());
  auto copy = std::make_unique<CXSpaceRelGeom>();
  copy->Assign(body);
  lists.zoneLists[zoneList].push_back(at);
  lists.references.push_back(reference);
  lists.bodies.push_back(std::move(copy));
  lists.byElement.emplace(key, at);
  return true;
}

bool CollectBoundingElements(exchange::ExportContext& context, double front, double back, double angle,
                             SpaceBoundaryLists& lists) {
  const double boxTolerance = std::max(front, back) + kSpaceBoxExtra;
  int32_t total = context.SpaceCount();
  for (const int32_t type : kCandidateTypes) {
    int32_t count = 0;
    if (ElemGetCount(type, &count)) total += count;
  }
  CXProgress progress(46, 47, total);
  for (int32_t j = 0; j < context.SpaceCount(); ++j) {
    if (progress.Cancelled()) {
      context.cancelled = true;
      return false;
    }
    progress.Step(1);
    exchange::SpaceRecord space;
    if (!context.GetSpace(j, &space)) continue;
    auto body = std::make_unique<CXSpaceRelGeom>(angle, front, back);
    SpaceElementRef reference{ElemType_Zone, space.index, {}, {}};
    if (!ReadBoundaryBody(ElemType_Zone, space.index, angle, front, back, *body) ||
        !body->Bounds(&reference.boxMin, &reference.boxMax))
      continue;
    // Its planar faces are built from the body when the zone is written, as
    // the elements' are when they are matched: held for every zone through
    // the collection, they were the largest part of the run's lists.
    lists.zoneLists.push_back({int32_t(lists.references.size())});
    lists.zoneSpaces.push_back(j);
    lists.references.push_back(reference);
    lists.bodies.push_back(std::move(body));
  }
  if (lists.zoneLists.empty()) return true;
  const size_t zones = lists.zoneLists.size();
  const ZonesByHeight byHeight(lists, boxTolerance);
  std::vector<size_t> meeting;
  for (const int32_t type : kCandidateTypes) {
    int32_t count = 0;
    if (!ElemGetCount(type, &count)) continue;
    for (int32_t index = 1; index <= count; ++index) {
      if (progress.Cancelled()) {
        context.cancelled = true;
        return false;
      }
      progress.Step(1);
      CXSpaceRelGeom body(angle, front, back);
      if (!ReadBoundaryBody(type, index, angle, front, back, body)) continue;
      SpaceElementRef reference{type, index, {}, {}};
      const bool boxed = body.Bounds(&reference.boxMin, &reference.boxMax);
      if (!boxed) {
        for (size_t l = 0; l < zones; ++l) (void)AddBoundingElement(reference, body, lists, l);
        continue;
      }
      byHeight.Meeting(reference, meeting);
      for (const size_t l : meeting) (void)AddBoundingElement(reference, body, lists, l);
    }
  }
  return true;
}

}  // namespace shapes
