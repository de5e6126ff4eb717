#pragma once
// Instances whose every attribute holds a valid value, built in memory from
// the field table: references lead to instances of the declared type, select
// values hold a member, aggregates hold as many elements as their bounds ask,
// and the checked inverses of the instance's types are met by back-references.

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <string>

#include "step/model/model.h"
#include "step/model/tests/instance_arena.h"

namespace ifc::test {

inline bool IsAbstract(int entity) { return EntityDescriptors[entity].abstractSubtypes != nullptr; }

class ValidInstances {
 public:
  explicit ValidInstances(InstanceArena& arena) : arena_(arena) {}

  // A filled simple instance of the entity, when it can be instantiated, or of
  // the first entity of higher index that can and has it as a supertype. One
  // per entity type: every reference to the type leads to it.
  IfcInstance& Of(int entity) {
    const int concrete = ConcreteFor(entity);
    if (const auto it = made_.find(concrete); it != made_.end()) return *it->second;
    IfcInstance& instance = arena_.Simple(concrete);
    made_[concrete] = &instance;
    int chain[16];
    const int n = ChainOf(concrete, chain);
    for (int i = 0; i < n; ++i) Fill(instance, chain[i]);
    for (int i = 0; i < n; ++i) MeetInverses(instance, chain[i]);
    return instance;
  }

  // Adds a back-reference to the instance from the referrer under the key.
  void Refer(IfcInstance& instance, IfcInstance& referrer, int32_t key) {
    const IfcInverseRule& rule = InverseRules[key];
    instance.SetOwner(&arena_.List());
    referrer.SetOwner(&arena_.List());
    arena_.List().LinkInverse(nullptr, &instance, &referrer, key, rule.holder, rule.referrer);
  }
  // Drops every back-reference of the instance.
  void ForgetReferrers(IfcInstance& instance) {
    std::vector<IfcInstance*> referrers;
    for (const IfcBackReference r : instance.BackReferences()) referrers.push_back(r.referrer);
    for (IfcInstance* r : referrers) arena_.List().ForgetReferrer(instance, *r);
  }

  static int ConcreteFor(int entity) {
    if (!IsAbstract(entity)) return entity;
    for (int e = 0; e < kUserDefinedEntity; ++e) {
      int chain[16];
      const int n = ChainOf(e, chain);
      if (!IsAbstract(e) && std::find(chain, chain + n, entity) != chain + n) return e;
    }
    return entity;
  }

  // A new box of the select type with a member that holds a value.
  IfcSelectBox* SelectValue(const IfcSelectType& type) {
    if (type.entityMemberCount > 0) {
      IfcSelectBox* box = NewSelectBox(type, 0);
      box->value.ref = &Of(type.entityMembers[0]);
      return box;
    }
    IfcSelectBox* box = NewSelectBox(type, 1);
    switch (type.members[0].storage) {
      case IfcSelectStorage::Integer:
      case IfcSelectStorage::Enumeration: box->value.word = 1; break;
      case IfcSelectStorage::Boolean:
      case IfcSelectStorage::Logical: box->value.word = IfcBool::kTrue; break;
      case IfcSelectStorage::Real: box->value.real = 1.5; break;
      case IfcSelectStorage::Number: box->value.number = IfcNumber::FromReal(1.5); break;
      case IfcSelectStorage::Text: box->value.text = MakeCountedString("x"); break;
      case IfcSelectStorage::ComplexNumber:
        for (int i = 0; i < 2; ++i) box->Complex().Add(IfcReal(0.5));
        break;
      case IfcSelectStorage::CompoundPlaneAngle:
        for (int i = 0; i < 3; ++i) box->Compound().Add(IfcInt(12));
        break;
    }
    return box;
  }

 private:
  template <class V>
  static void AppendElement(IfcAnyAggr& aggregate, V value) {
    auto* node = SmallNew<IfcAggrNodeOf<V>>();
    node->value = static_cast<V&&>(value);
    aggregate.Append(node);
  }

  void FillAggregate(IfcAnyAggr& aggregate, const IfcBlockField& f) {
    aggregate.EnsureList();
    uint32_t count = 3;
    if (f.check == kCheckAggregate) count = f.bounds->lower > 0 ? f.bounds->lower : 1;
    for (uint32_t i = 0; i < count; ++i) {
      switch (f.element) {
        case kFieldReference: AppendElement<IfcInstance*>(aggregate, &Of(f.entity)); break;
        case kFieldSelect: AppendElement<IfcSelectBox*>(aggregate, SelectValue(f.select())); break;
        case kFieldReal: AppendElement(aggregate, IfcReal(2.5)); break;
        case kFieldInteger: AppendElement(aggregate, IfcInt(7)); break;
        case kFieldString: AppendElement(aggregate, IfcString("text")); break;
        default: ADD_FAILURE() << "no aggregate of this element kind: " << f.name; break;
      }
    }
  }

  void FillField(unsigned char* field, const IfcBlockField& f) {
    switch (f.kind) {
      case kFieldInteger: *reinterpret_cast<IfcInt*>(field) = IfcInt(3); break;
      case kFieldReal: *reinterpret_cast<IfcReal*>(field) = IfcReal(0.25); break;
      case kFieldNumber: *reinterpret_cast<IfcNumber*>(field) = IfcNumber::FromInteger(4); break;
      case kFieldBoolean: *reinterpret_cast<IfcBool*>(field) = IfcBool(IfcBool::kFalse); break;
      case kFieldLogical: *reinterpret_cast<IfcLogic*>(field) = IfcLogic(IfcLogic::kUnknown); break;
      case kFieldString:
      case kFieldBinary:
        reinterpret_cast<IfcSharedText*>(field)->Assign(
            f.width != nullptr ? std::string(f.width->width, 'G') : std::string("1"));
        break;
      case kFieldEnumeration: *reinterpret_cast<int32_t*>(field) = 1; break;
      case kFieldReference: {
        IfcInstance* target = &Of(f.entity);
        std::memcpy(field, &target, sizeof target);
        break;
      }
      case kFieldSelect: {
        IfcSelectBox* box = SelectValue(f.select());
        std::memcpy(field, &box, sizeof box);
        break;
      }
      case kFieldAggregate: FillAggregate(*reinterpret_cast<IfcAnyAggr*>(field), f); break;
    }
  }

  void Fill(IfcInstance& instance, int entity) {
    const IfcBlockChecks& checks = BlockChecks[entity];
    for (int32_t i = 0; i < checks.fieldCount; ++i) {
      const IfcBlockField& f = checks.fields[i];
      if (f.derivedIn >= 0 && instance.HasEntity(f.derivedIn)) continue;
      auto* block = static_cast<unsigned char*>(BlockAddress(instance, entity));
      FillField(block + f.offset, f);
    }
  }

  void MeetInverses(IfcInstance& instance, int entity) {
    const IfcBlockChecks& checks = BlockChecks[entity];
    for (int32_t i = 0; i < checks.inverseCount; ++i) {
      const IfcInverseRule& rule = InverseRules[checks.inverseKeys[i]];
      const int needed = rule.lower > 0 ? rule.lower : 1;
      for (int k = 0; k < needed; ++k) Refer(instance, Of(rule.referrer), checks.inverseKeys[i]);
    }
  }

  InstanceArena& arena_;
  std::map<int, IfcInstance*> made_;
};

}  // namespace ifc::test
