/*
 * Answers inverse queries by scanning an instance's back-references and keeping live referrers
 * whose key matches. The getters that return sets differ only in the key and handle type they pass
 * to one shared template, while the single-handle getter runs its own loop and stops at the first
 * match. Nothing is cached, so each call walks the list again and sees the referrers' flags as
 * they are then.
 */
#include "step/file/inverse_collectors.h"

#include "step/model/model.h"

namespace ifc {
namespace {

template <class H>
IfcSet<H> Collect(const IfcInstance& instance, int32_t key) {
  IfcSet<H> result;
  // Done before the scan, so a result without a match has had this call too.
  result.EnsureList();
  for (const IfcBackReference node : instance.BackReferences()) {
    if (node.key == key && IsLiveReferrer(node)) result.Add(node.referrer);
  }
  return result;
}

}  // namespace

bool IsLiveReferrer(const IfcBackReference& node) {
  // The null test comes first because the flags are read through the pointer; either bit alone
  // makes the masked value nonzero and rejects the referrer.
  return node.referrer && (node.referrer->flags & (kInstanceDeleted | kInstanceInternal)) == 0;
}

IfcSet<IfcCompositeCurve_Hnd> GetUsingCurves(const IfcInstance& instance) {
  return Collect<IfcCompositeCurve_Hnd>(instance, kKeyUsingCurves);
}
IfcSet<IfcRelConnectsElements_Hnd> GetConnectedTo(const IfcInstance& instance) {
  return Collect<IfcRelConnectsElements_Hnd>(instance, kKeyConnectedTo);
}
IfcSet<IfcRelVoidsElement_Hnd> GetHasOpenings(const IfcInstance& instance) {
  return Collect<IfcRelVoidsElement_Hnd>(instance, kKeyHasOpenings);
}
IfcSet<IfcRelConnectsElements_Hnd> GetConnectedFrom(const IfcInstance& instance) {
  return Collect<IfcRelConnectsElements_Hnd>(instance, kKeyConnectedFrom);
}
IfcRelAssignsToGroup_Hnd GetIsGroupedBy(const IfcInstance& instance) {
  IfcRelAssignsToGroup_Hnd handle;
  for (const IfcBackReference node : instance.BackReferences()) {
    if (node.key == kKeyIsGroupedBy && IsLiveReferrer(node)) {
      handle.instance = node.referrer;
      // Without this stop, an older registration would overwrite the newest one.
      break;
    }
  }
  return handle;
}
IfcSet<IfcRelDefines_Hnd> GetIsDefinedBy(const IfcInstance& instance) {
  return Collect<IfcRelDefines_Hnd>(instance, kKeyIsDefinedBy);
}
IfcSet<IfcRelAssociates_Hnd> GetHasAssociations(const IfcInstance& instance) {
  return Collect<IfcRelAssociates_Hnd>(instance, kKeyHasAssociations);
}
IfcSet<IfcRelAssigns_Hnd> GetHasAssignments(const IfcInstance& instance) {
  return Collect<IfcRelAssigns_Hnd>(instance, kKeyHasAssignments);
}
IfcSet<IfcRelDecomposes_Hnd> GetDecomposes(const IfcInstance& instance) {
  return Collect<IfcRelDecomposes_Hnd>(instance, kKeyDecomposes);
}
// Shares its handle type with GetDecomposes, so only the key (48 against 47) separates the
// results, and the compiler would accept a mix-up.
IfcSet<IfcRelDecomposes_Hnd> GetIsDecomposedBy(const IfcInstance& instance) {
  return Collect<IfcRelDecomposes_Hnd>(instance, kKeyIsDecomposedBy);
}
IfcSet<IfcRelFillsElement_Hnd> GetHasFillings(const IfcInstance& instance) {
  return Collect<IfcRelFillsElement_Hnd>(instance, kKeyHasFillings);
}
IfcSet<IfcRelContainedInSpatialStructure_Hnd> GetContainsElements(const IfcInstance& instance) {
  return Collect<IfcRelContainedInSpatialStructure_Hnd>(instance, kKeyContainsElements);
}

}  // namespace ifc
