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

}  // namespace

// The boundary leaves the model, and after it, one by one, the instances
// below it that no live instance names any longer: its connection geometry
// and the surfaces, curves, placements and points only it held. Roots (the
// space, the element) and owner histories (which a boundary written in its
// place takes over) stay whatever names them.
void HeldSpaceBoundaries::Remove(IfcInstance& boundary) {
  if (!counted_ && file_) {
    counted_ = true;
    for (IfcInstance* i = file_->MostRecent(); i; i = file_->Older(*i))
      if (!i->IsPlaceholder() && IsLiveInstance(i))
        exchange::ForEachNamed(*i, [&](IfcInstance* t) { ++referrers_[t]; });
  }
  std::vector<IfcInstance*> freed;
  const auto drop = [&](IfcInstance& gone) {
    exchange::ForEachNamed(gone, [&](IfcInstance* t) {
      if (t && --referrers_[t] == 0) freed.push_back(t);
    });
    gone.flags |= kInstanceDeleted;
  };
  drop(boundary);
  while (!freed.empty()) {
    IfcInstance* next = freed.back();
    freed.pop_back();
    if (IsLiveInstance(next) && !next->IsPlaceholder() && !next->HasEntity(IfcRoot_Hnd::kEntityIndex) &&
        !next->HasEntity(IfcOwnerHistory_Hnd::kEntityIndex))
      drop(*next);
  }
}

HeldSpaceBoundaries::HeldSpaceBoundaries(exchange::ExportContext& context) : file_(context.file) {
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
    // A boundary a save marked deleted gives its GlobalId, not its mark.
    IfcInstance* history = exchange::HasDeletedOwnerHistory(IfcHandle(boundary))
                               ? nullptr
                               : IfcRoot_Hnd(boundary).GetOwnerHistory().instance;
    if (b && id.IsSet() && id.Text()) waiting_.push_back({b->RelatedBuildingElement, id.Text(), history});
    Remove(*boundary);
  }
  bySpace_.erase(held);
}

std::string HeldSpaceBoundaries::GlobalIdFor(IfcInstance* element, IfcInstance** history) {
  *history = nullptr;
  const auto at =
      std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& w) { return w.element == element; });
  if (at == waiting_.end()) return CXString::NewGlobalId().GetText();
  std::string id = at->id;
  if (IsLiveInstance(at->history)) *history = at->history;
  waiting_.erase(at);
  return id;
}

}  // namespace shapes
