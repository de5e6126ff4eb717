// The ties of coverings in a save: noted while the storeys are written and
// written after them as IfcRelCoversBldgElements.
#include <strings.h>

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "convert/coverings/coverings.h"
#include "convert/walls/ifc_access.h"

namespace convert {

using namespace ifc;

// Shares no value with IsBuildingElementKind, so an object is never both covering and covered.
bool IsCoveringKind(int32_t kind) { return kind >= 7 && kind <= 9; }

bool IsBuildingElementKind(int32_t kind) {
  return (kind >= 1 && kind <= 6) || kind == 12 || kind == 13 || kind == 14 || kind == 24 || kind == 26 || kind == 27 ||
         (kind >= 41 && kind <= 43);
}

// Going through uint32_t keeps the value positive: id -1 is stored as 4294967295.
double UniqueIdAsParam(int32_t uniqueId) { return double(uint32_t(uniqueId)); }

bool UniqueIdFromParam(double value, int32_t* uniqueId) {
  // The range is checked before the cast, which is undefined for values outside it. 7.9 comes back
  // as 7, while 0.5 is refused.
  if (!std::isfinite(value) || value < 1.0 || value >= 4294967296.0) return false;
  *uniqueId = int32_t(uint32_t(value));
  return true;
}

namespace {

// The three parameters of the entry that hold a tie: integers above 0,
// matched by name without case.
struct StoredTie {
  int32_t uid = 0, type = 0, selfUid = 0;
  int32_t found = 0;
};

// Fills the slots as matching entries turn up and stops at three. An entry holding 0 is skipped as
// no id, so a released tie ends with fewer than three found.
void ReadStoredTie(ElemRecArray records, int32_t i, StoredTie* tie) {
  const PlHandle* holder = ElemRec_ParamHolder(records, i);
  const int32_t count = holder ? ParamEntryCount(*holder) : 0;
  bool seen[3] = {};
  for (int32_t n = 0; n < count && tie->found < 3; ++n) {
    char name[33] = {};
    int32_t kind = 0, type = 0;
    double value[32] = {};
    if (!ElemRec_GetParam(records, i, n, name, &kind, value, &type)) continue;
    if (kind != 1 || type != 1) continue;
    int32_t id = 0;
    if (!UniqueIdFromParam(value[0], &id)) continue;
    const char* names[3] = {kAssocUidParam, kAssocTypeParam, kAssocSelfUidParam};
    int32_t* slots[3] = {&tie->uid, &tie->type, &tie->selfUid};
    for (int k = 0; k < 3; ++k) {
      // The first usable entry of a name wins; a duplicate must not raise found, or two names
      // could pass for a whole tie.
      if (seen[k] || strcasecmp(name, names[k]) != 0) continue;
      seen[k] = true;
      *slots[k] = id;
      ++tie->found;
    }
  }
}

IfcInstance* LiveOfEntity(IfcInstance* instance, int32_t entity) {
  return IsLiveInstance(instance) && instance->HasEntity(entity) ? instance : nullptr;
}

}  // namespace

int16_t RegisterCoveringAssociation(exchange::ExportContext& context, ElemRecArray records, int32_t i) {
  StoredTie tie;
  ReadStoredTie(records, i, &tie);
  // An untied or released covering is normal and passes without a report.
  if (tie.found < 3) return 0;
  const int32_t own = ElemRec_GetUniqueId(records, i);
  // A copy inherits the parameters but has its own id: copied from 50 to 51, it still stores 50
  // and is not noted.
  if (tie.selfUid != own) {
    const PLElemRecord* prepared = ElemRec_PrepareObject(records, i);
    char id[17] = "?";
    if (prepared) {
      std::memcpy(id, prepared->object.head.text, 16);
      id[16] = 0;
    }
    exchange::ReportWarningItem(kCopiedCoveringWarning, {static_cast<const char*>(id)});
    return 0;
  }
  context.AddCoveringLink({own, tie.uid, tie.type});
  return 0;
}

int32_t ExportCoverings(exchange::ExportContext& context) {
  const int32_t count = context.CoveringLinkCount();
  if (count <= 0) return count;
  // The relation the file read again holds for an element, the newest
  // first: it takes the element's coverings of this save, so that a save
  // repeated writes no second one.
  std::unordered_map<IfcInstance*, IfcInstance*> held;
  // emplace keeps the first relation seen for an element, so the newest one is used.
  if (context.file)
    for (IfcInstance* r : exchange::CollectInstances(*context.file, IfcRelCoversBldgElements_Hnd::kEntityIndex))
      if (IsLiveInstance(r)) held.emplace(IfcRelCoversBldgElements_Hnd(r).GetRelatingBuildingElement().instance, r);
  for (int32_t i = 0; i < count; ++i) {
    // Each pass takes one covered element and zeroes the covering of every link it gathers. With
    // 10 on 5, 11 on 6 and 12 on 5, the first pass takes 10 and 12, the second 11, and the third
    // finds its link spent.
    exchange::CoveringLink first;
    if (!context.GetCoveringLink(i, &first) || first.covering == 0) continue;
    std::vector<int32_t> coverings{first.covering};
    (void)context.SetCoveringLink(i, {0, first.coveredElement, first.kind});
    for (int32_t j = i + 1; j < count; ++j) {
      exchange::CoveringLink later;
      if (!context.GetCoveringLink(j, &later) || later.covering == 0 || later.coveredElement != first.coveredElement)
        continue;
      coverings.push_back(later.covering);
      (void)context.SetCoveringLink(j, {0, later.coveredElement, later.kind});
    }
    // Without a live building element in this save the gathered links are dropped, though they
    // still count in the answer.
    IfcInstance* element = LiveOfEntity(exchange::FindLinkedInstanceByIndex(first.kind, first.coveredElement),
                                        IfcBuildingElement_Hnd::kEntityIndex);
    if (!element) continue;
    IfcSet<IfcCovering_Hnd> related;
    for (const int32_t covering : coverings)
      if (IfcInstance* c = LiveOfEntity(exchange::FindLinkedInstanceByIndex(ElemType_Object, covering),
                                        IfcCovering_Hnd::kEntityIndex))
        (void)related.Add(c);
    if (related.Count() == 0) continue;
    // The set is replaced, not extended, so coverings no longer tied leave the relation.
    if (const auto at = held.find(element); at != held.end()) {
      IfcRelCoversBldgElements_Hnd(at->second).SetRelatedCoverings(related);
      continue;
    }
    (void)CreateIfcRelCoversBldgElements(context.Factory(), IfcString(CXString::NewGlobalId().GetText()),
                                         context.ownerHistory, IfcString(), IfcString(), IfcElement_Hnd(element),
                                         related);
  }
  return count;
}

}  // namespace convert
