// The boundaries a file read again holds for its spaces, taken over by the
// boundaries a save writes in their place.
#include <algorithm>

#include "shapes/space_boundaries.h"

namespace shapes {

using namespace ifc;

namespace {

IfcInstance* RelatingSpace(IfcInstance& boundary) {
  const IfcRelSpaceBoundaryBlock* b = GetIfcRelSpaceBoundaryBlock(boundary);
  return b ? b->RelatingSpace : nullptr;
}

// The boundary and its connection geometry leave the model. The surfaces
// below it may share points and directions with other instances, which do
// not all record who refers to them: they stay, held by nothing.
void RemoveBoundary(IfcInstance& boundary) {
  const IfcRelSpaceBoundaryBlock* b = GetIfcRelSpaceBoundaryBlock(boundary);
  IfcInstance* geometry = b ? b->ConnectionGeometry : nullptr;
  boundary.flags |= kInstanceDeleted;
  if (IsLiveInstance(geometry) && geometry->HasEntity(IfcConnectionSurfaceGeometry_Hnd::kEntityIndex))
    geometry->flags |= kInstanceDeleted;
}

}  // namespace

HeldSpaceBoundaries::HeldSpaceBoundaries(exchange::ExportContext& context) {
  if (!context.file) return;
  exchange::InstanceList all = exchange::CollectInstances(*context.file, IfcRelSpaceBoundary_Hnd::kEntityIndex);
  // The collection runs from the newest end.
  std::reverse(all.begin(), all.end());
  for (IfcInstance* boundary : all)
    if (IsLiveInstance(boundary))
      if (IfcInstance* space = RelatingSpace(*boundary)) bySpace_[space].push_back(boundary);
}

void HeldSpaceBoundaries::Release(IfcInstance* space) {
  waiting_.clear();
  const auto held = bySpace_.find(space);
  if (held == bySpace_.end()) return;
  for (IfcInstance* boundary : held->second) {
    if (!IsLiveInstance(boundary)) continue;
    const IfcRelSpaceBoundaryBlock* b = GetIfcRelSpaceBoundaryBlock(*boundary);
    const IfcString id = IfcRoot_Hnd(boundary).GetGlobalId();
    if (b && id.IsSet() && id.Text()) waiting_.emplace_back(b->RelatedBuildingElement, id.Text());
    RemoveBoundary(*boundary);
  }
  bySpace_.erase(held);
}

std::string HeldSpaceBoundaries::GlobalIdFor(IfcInstance* element) {
  const auto at = std::find_if(waiting_.begin(), waiting_.end(),
                               [&](const std::pair<IfcInstance*, std::string>& w) { return w.first == element; });
  if (at == waiting_.end()) return CXString::NewGlobalId().GetText();
  std::string id = at->second;
  waiting_.erase(at);
  return id;
}

}  // namespace shapes
