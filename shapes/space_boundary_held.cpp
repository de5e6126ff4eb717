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

// Calls f with each instance a block field of the instance names: a
// reference, the entity of a select, or a member of an aggregate of either.
template <class F>
void ForEachNamed(IfcInstance& instance, F f) {
  const auto selected = [&](const IfcSelectBox* box) {
    if (box && box->tag == 0) f(box->value.ref);
  };
  for (int32_t entity = 0; entity < kUserDefinedEntity; ++entity) {
    if (!instance.HasEntity(entity)) continue;
    const char* block = static_cast<const char*>(BlockAddress(instance, entity));
    for (int32_t k = 0; k < BlockChecks[entity].fieldCount; ++k) {
      const IfcBlockField& field = BlockChecks[entity].fields[k];
      const char* value = block + field.offset;
      if (field.kind == kFieldReference) f(*reinterpret_cast<IfcInstance* const*>(value));
      if (field.kind == kFieldSelect) selected(*reinterpret_cast<IfcSelectBox* const*>(value));
      if (field.kind != kFieldAggregate) continue;
      const auto& members = *reinterpret_cast<const IfcAnyAggr*>(value);
      for (const IfcAggrNode* n = members.First(); n; n = members.Next(n)) {
        if (field.element == kFieldReference) f(static_cast<const IfcAggrNodeOf<IfcInstance*>*>(n)->value);
        if (field.element == kFieldSelect) selected(static_cast<const IfcAggrNodeOf<IfcSelectBox*>*>(n)->value);
      }
    }
  }
}

}  // namespace

// The boundary leaves the model, and after it, one by one, the instances
// below it that no live instance names any longer: its connection geometry
// and the surfaces, curves, placements and points only it held. Roots (the
// space, the element) stay whatever names them.
void HeldSpaceBoundaries::Remove(IfcInstance& boundary) {
  if (!counted_ && file_) {
    counted_ = true;
    for (IfcInstance* i = file_->MostRecent(); i; i = file_->Older(*i))
      if (!i->IsPlaceholder() && IsLiveInstance(i)) ForEachNamed(*i, [&](IfcInstance* t) { ++referrers_[t]; });
  }
  std::vector<IfcInstance*> freed;
  const auto drop = [&](IfcInstance& gone) {
    ForEachNamed(gone, [&](IfcInstance* t) {
      if (t && --referrers_[t] == 0) freed.push_back(t);
    });
    gone.flags |= kInstanceDeleted;
  };
  drop(boundary);
  while (!freed.empty()) {
    IfcInstance* next = freed.back();
    freed.pop_back();
    if (IsLiveInstance(next) && !next->IsPlaceholder() && !next->HasEntity(IfcRoot_Hnd::kEntityIndex)) drop(*next);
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
    if (b && id.IsSet() && id.Text()) waiting_.emplace_back(b->RelatedBuildingElement, id.Text());
    Remove(*boundary);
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
