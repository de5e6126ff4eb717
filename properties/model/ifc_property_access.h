// What the property handler reads of IFC instances: entity tests, the
// members of aggregates, texts, and the comparison of values by the texts
// they convert to.
#pragma once

#include <cstdint>
#include <vector>

#include "addon/foundation/foundation.h"
#include "step/file/file.h"
#include "step/typed/typed.h"

namespace properties {

// The instance is live and holds the entity's attributes (subtypes count).
inline bool IsA(const ifc::IfcInstance* instance, int32_t entityIndex) {
  return ifc::IsLiveInstance(instance) && instance->HasEntity(entityIndex);
}
template <class Handle>
bool IsA(const ifc::IfcInstance* instance) {
  return IsA(instance, Handle::kEntityIndex);
}

// The instances of an aggregate of entity handles, in stored order.
template <class Aggregate>
std::vector<ifc::IfcInstance*> Members(const Aggregate& aggregate) {
  std::vector<ifc::IfcInstance*> members;
  for (const ifc::IfcAggrNode* n = aggregate.First(); n; n = aggregate.Next(n)) members.push_back(Aggregate::ValueOf(n));
  return members;
}

// The values of an aggregate of IfcValue, in stored order (its nodes hold
// the values' boxes).
std::vector<ifc::IfcValue> ValuesOf(const ifc::IfcList<ifc::IfcValue>& list);
// Appends a share of the value.
inline void AddValue(ifc::IfcList<ifc::IfcValue>& list, const ifc::IfcValue& value) { list.Add(value.Box()); }

// An unset string reads as the empty text.
CXString TextOf(const ifc::IfcString& value);
// The IFC form of a text; the empty text is a value, not an unset string.
inline ifc::IfcString IfcText(const CXString& text) { return ifc::IfcString(text.GetText()); }

// Equal when both are unset, or both convert to the same value text and
// data type: a value read into a property and converted back compares
// equal, however its real was printed.
bool SameValue(const ifc::IfcValue& a, const ifc::IfcValue& b);

// The live referrers holding the instance under an inverse key.
int32_t LiveReferrers(const ifc::IfcInstance& instance, int32_t key);

// Inverse keys the handler counts.
enum : int32_t {
  kKeyPropertyDefinitionOf = 67,  // IfcPropertySetDefinition by IfcRelDefinesByProperties
  kKeyDefinesType = 68,           // IfcPropertySetDefinition by IfcTypeObject
};

}  // namespace properties
