// The relationships that name an instance, collected from its
// back-references under one inverse key: the referrers that are neither
// deleted nor internal, newest registration first, a referrer registered
// twice appearing twice. The collectors read the back-references only; they
// neither touch the instance nor bring its body back.
#pragma once

#include <cstdint>

#include "step/engine/engine.h"

namespace ifc {

struct IfcCompositeCurve_Hnd;
struct IfcRelAssigns_Hnd;
struct IfcRelAssignsToGroup_Hnd;
struct IfcRelAssociates_Hnd;
struct IfcRelConnectsElements_Hnd;
struct IfcRelContainedInSpatialStructure_Hnd;
struct IfcRelDecomposes_Hnd;
struct IfcRelDefines_Hnd;
struct IfcRelFillsElement_Hnd;
struct IfcRelVoidsElement_Hnd;

// The inverse keys the collectors read.
enum IfcCollectorKey : int32_t {
  kKeyUsingCurves = 13,
  kKeyConnectedTo = 28,
  kKeyHasOpenings = 32,
  kKeyConnectedFrom = 35,
  kKeyIsGroupedBy = 40,
  kKeyIsDefinedBy = 44,
  kKeyHasAssociations = 45,
  kKeyHasAssignments = 46,
  kKeyDecomposes = 47,
  kKeyIsDecomposedBy = 48,
  kKeyHasFillings = 50,
  kKeyContainsElements = 79,
};

// Whether a back-reference counts: its referrer is neither deleted nor
// internal.
bool IsLiveReferrer(const IfcBackReference& node);

IfcSet<IfcCompositeCurve_Hnd> GetUsingCurves(const IfcInstance& instance);
IfcSet<IfcRelConnectsElements_Hnd> GetConnectedTo(const IfcInstance& instance);
IfcSet<IfcRelVoidsElement_Hnd> GetHasOpenings(const IfcInstance& instance);
IfcSet<IfcRelConnectsElements_Hnd> GetConnectedFrom(const IfcInstance& instance);
// The newest live referrer, or a null handle.
IfcRelAssignsToGroup_Hnd GetIsGroupedBy(const IfcInstance& instance);
IfcSet<IfcRelDefines_Hnd> GetIsDefinedBy(const IfcInstance& instance);
IfcSet<IfcRelAssociates_Hnd> GetHasAssociations(const IfcInstance& instance);
IfcSet<IfcRelAssigns_Hnd> GetHasAssignments(const IfcInstance& instance);
IfcSet<IfcRelDecomposes_Hnd> GetDecomposes(const IfcInstance& instance);
IfcSet<IfcRelDecomposes_Hnd> GetIsDecomposedBy(const IfcInstance& instance);
IfcSet<IfcRelFillsElement_Hnd> GetHasFillings(const IfcInstance& instance);
IfcSet<IfcRelContainedInSpatialStructure_Hnd> GetContainsElements(const IfcInstance& instance);

}  // namespace ifc
