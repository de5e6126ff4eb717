#include "step/typed/accessors.h"

#include <unordered_map>
#include <vector>

namespace ifc {
namespace {

int32_t BackReferencesFrom(const IfcInstance& target, const IfcInstance& referrer, int32_t key) {
  int32_t n = 0;
  for (const IfcBackReference b : target.BackReferences()) {
    if (b.referrer == &referrer && b.key == key) ++n;
  }
  return n;
}

IfcInstance* ElementOf(const IfcAggrNode* node) { return static_cast<const IfcAggrNodeOf<IfcInstance*>*>(node)->value; }

}  // namespace

void MarkChanged(IfcInstance& instance) {
  if ((instance.flags & kInstanceSwapCurrent) != 0) {
    instance.flags = static_cast<uint8_t>((instance.flags & ~kInstanceSwapCurrent) | kInstanceChangedAfterSwap);
  }
}

void KeepInverses(IfcInstance& referrer, const IfcAnyAggr& old, const IfcAnyAggr& next, const int32_t* keys,
                  size_t keyCount) {
  IfcInstanceList* list = referrer.Owner();
  if (list == nullptr) return;
  // Each target once, those of the new value first and in its order, with
  // the number of times the new value names it.
  std::vector<IfcInstance*> targets;
  std::unordered_map<IfcInstance*, int32_t> wanted;
  for (const IfcAggrNode* n = next.First(); n; n = next.Next(n)) {
    IfcInstance* element = ElementOf(n);
    if (element != nullptr && wanted[element]++ == 0) targets.push_back(element);
  }
  for (const IfcAggrNode* n = old.First(); n; n = old.Next(n)) {
    IfcInstance* element = ElementOf(n);
    if (element != nullptr && wanted.emplace(element, 0).second) targets.push_back(element);
  }
  for (size_t k = 0; k < keyCount; ++k) {
    const int32_t key = keys[k];
    const IfcInverseRule& rule = InverseRules[key];
    if (!referrer.HasEntity(rule.referrer)) continue;
    for (IfcInstance* target : targets) {
      // Only an instance of the holder entity, or a placeholder that may
      // still become one, keeps back-references under the key.
      if (!target->HasEntity(rule.holder) && target->Layout()->blockCount != 0) continue;
      const int32_t want = wanted[target];
      for (int32_t have = BackReferencesFrom(*target, referrer, key); have > want; --have) {
        list->LinkInverse(target, nullptr, &referrer, key, rule.holder, rule.referrer);
      }
      for (int32_t have = BackReferencesFrom(*target, referrer, key); have < want; ++have) {
        list->LinkInverse(nullptr, target, &referrer, key, rule.holder, rule.referrer);
      }
    }
  }
}

}  // namespace ifc
