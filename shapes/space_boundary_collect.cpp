// The collection of a space-boundary run: the zones of the spaces written,
// and for each the elements whose box comes near the zone's.
#include <algorithm>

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
  return body.BuildFaces() && body.FaceCount() > 0;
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
    lists.zoneLists.push_back({int32_t(lists.references.size())});
    lists.zoneSpaces.push_back(j);
    lists.references.push_back(reference);
    lists.bodies.push_back(std::move(body));
  }
  if (lists.zoneLists.empty()) return true;
  const size_t zones = lists.zoneLists.size();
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
      (void)body.ClearFaces();
      for (size_t l = 0; l < zones; ++l) {
        const SpaceElementRef& zone = lists.references[size_t(lists.zoneLists[l][0])];
        if (!boxed || Overlap(reference, zone, boxTolerance)) (void)AddBoundingElement(reference, body, lists, l);
      }
    }
  }
  return true;
}

}  // namespace shapes
