/*
 * Hands related objects to the import dispatch, and counts and then reports what reached steps
 * that are not built. The GlobalId index is derived from the roots list and is dropped together
 * with it and the other lists. A file-level pointer makes one context reachable through
 * GetImportContext.
 */
#include "exchange/session/import_context.h"

#include "addon/foundation/foundation.h"

namespace exchange {
namespace {

ImportContext* g_context = nullptr;

const char* StepText(NotBuiltStep step) {
  switch (step) {
    case NotBuiltStep::Converter: return "The conversion of ";
    case NotBuiltStep::NotHandledNode: return "The IFC tree node of ";
    case NotBuiltStep::SiteElement: return "The site element of ";
    case NotBuiltStep::WallConnections: return "The import of wall connections";
    case NotBuiltStep::RootConversion: return "The conversion of IFC root attributes into library-part parameters";
    case NotBuiltStep::GroupRows: return "The property-set rows of groups and zones";
    case NotBuiltStep::PropertyData: return "The property data XML of the project";
  }
  return "A step of the import";
}

}  // namespace

ImportContext::~ImportContext() {
  mappables.Reset();
  rootConversion.Reset();
  storeyLevels.reset();
}

const GlobalIdIndex& ImportContext::RootIndex() {
  // Built once: later changes to roots are not seen until ForgetInstanceLists drops the index.
  if (!rootIndexBuilt_) rootIndex_.Build(roots);
  rootIndexBuilt_ = true;
  return rootIndex_;
}

void ImportContext::ForgetInstanceLists() {
  for (InstanceList* list : {&relAggregates, &relConnectsElements, &spaceBoundaries, &objectPlacements, &grids, &roots})
    InstanceList().swap(*list);
  // Once this is cleared, TakeForDispatch answers true again for objects already converted.
  dispatched_.Clear();
  rootIndex_ = GlobalIdIndex();
  rootIndexBuilt_ = false;
}

void ImportContext::DispatchRelated(const InstanceList& relations) {
  if (!dispatch) return;
  for (const ifc::IfcInstance* relation : relations) {
    // Cancelling takes effect between relations; the live objects of a relation already begun are
    // still dispatched.
    if (IsCancelled()) return;
    const bool decomposition = IsLiveOf(relation, ifc::kIfcRelDecomposes);
    if (!decomposition && !IsLiveOf(relation, ifc::kIfcRelContainedInSpatialStructure)) continue;
    for (ifc::IfcInstance* object : decomposition ? RelatedObjects(relation) : RelatedElements(relation))
      if (ifc::IsLiveInstance(object)) dispatch(ifc::IfcHandle(object), *this);
  }
}

void ImportContext::CountNotBuilt(NotBuiltStep step, int32_t entity, int32_t count) {
  // A key not seen before starts at 0.
  notBuilt_[{step, entity}] += count;
}

int32_t ImportContext::NotBuiltCount(NotBuiltStep step, int32_t entity) const {
  const auto at = notBuilt_.find({step, entity});
  return at == notBuilt_.end() ? 0 : at->second;
}

void ImportContext::ReportNotBuilt() const {
  for (const auto& [key, count] : notBuilt_) {
    const auto [step, entity] = key;
    // An entity outside the table, such as -1, gives an empty kind, and the warning then names the
    // step alone.
    const char* kind = entity >= 0 && entity < ifc::kEntityCount ? ifc::EntityNameTexts[entity] : "";
    // The steps that run once per import have nothing to count.
    if (step == NotBuiltStep::RootConversion || step == NotBuiltStep::PropertyData)
      ReportStream().Format("Warning: %s is not built yet.\n", StepText(step));
    else
      ReportStream().Format("Warning: %s%s is not built yet: %ld not converted.\n", StepText(step), kind,
                            static_cast<long>(count));
  }
}

ImportContext* GetImportContext() { return g_context; }
// The pointer does not own the context: replacing or clearing it deletes nothing, and it must be
// cleared before the context goes away.
void SetImportContext(ImportContext* context) { g_context = context; }
void ClearImportContext() { g_context = nullptr; }

}  // namespace exchange
