#include "step/typed/creation.h"

#include <array>
#include <cstring>
#include <vector>

#include "step/typed/si_dimensions.h"

namespace ifc {
namespace {

template <class T>
const T& FieldAt(const void* block, const IfcBlockField& f) {
  return *reinterpret_cast<const T*>(static_cast<const char*>(block) + f.offset);
}

// The entity of the referrer's chain that declares each key's forward
// attribute.
const std::array<int32_t, kInverseKeyCount>& ForwardDeclarers() {
  static const std::array<int32_t, kInverseKeyCount> declarers = [] {
    std::array<int32_t, kInverseKeyCount> found{};
    for (int32_t key = 0; key < kInverseKeyCount; ++key) {
      const IfcInverseRule& rule = InverseRules[key];
      found[static_cast<size_t>(key)] = -1;
      for (const IfcEntityDescriptor* d = &EntityDescriptors[rule.referrer]; d && found[static_cast<size_t>(key)] < 0;
           d = d->supertypes ? d->supertypes[0] : nullptr) {
        const IfcBlockChecks& checks = BlockChecks[d->index];
        for (int32_t f = 0; f < checks.fieldCount; ++f) {
          if (std::strcmp(checks.fields[f].name, rule.forward) == 0) found[static_cast<size_t>(key)] = d->index;
        }
      }
    }
    return found;
  }();
  return declarers;
}

// Per entity, the (field, key) pairs of the keys whose forward attribute is
// one of the entity's own fields: the creators link every instance they make,
// and matching names for each of them cost more than the instance.
struct FieldKey {
  int32_t field;
  int32_t key;
};
const std::vector<FieldKey>& OwnFieldKeys(int32_t entityIndex) {
  static const std::vector<std::vector<FieldKey>> table = [] {
    std::vector<std::vector<FieldKey>> t(static_cast<size_t>(kEntityCount));
    for (int32_t e = 0; e < kEntityCount; ++e) {
      const IfcBlockChecks& checks = BlockChecks[e];
      for (int32_t i = 0; i < checks.fieldCount; ++i) {
        for (int32_t key = 0; key < kInverseKeyCount; ++key) {
          if (ForwardDeclarers()[static_cast<size_t>(key)] == e &&
              std::strcmp(InverseRules[key].forward, checks.fields[i].name) == 0)
            t[static_cast<size_t>(e)].push_back({i, key});
        }
      }
    }
    return t;
  }();
  return table[static_cast<size_t>(entityIndex)];
}

void Link(IfcInstance& referrer, IfcInstance* target, int32_t key) {
  if (target == nullptr) return;
  const IfcInverseRule& rule = InverseRules[key];
  referrer.Owner()->LinkInverse(nullptr, target, &referrer, key, rule.holder, rule.referrer);
}

// The entities of the instance's simple chain, root first.
int32_t ChainOf(int32_t leaf, int32_t (&chain)[kEntityOffsetCount]) {
  int32_t reversed[kEntityOffsetCount];
  int32_t n = 0;
  for (const IfcEntityDescriptor* d = &EntityDescriptors[leaf]; d && n < kEntityOffsetCount;
       d = d->supertypes ? d->supertypes[0] : nullptr) {
    reversed[n++] = d->index;
  }
  for (int32_t i = 0; i < n; ++i) chain[i] = reversed[n - 1 - i];
  return n;
}

}  // namespace

void LinkBlockInverses(IfcInstance& instance, int32_t entityIndex) {
  if (instance.Owner() == nullptr) return;
  const IfcBlockChecks& checks = BlockChecks[entityIndex];
  const void* block = BlockAddress(instance, entityIndex);
  for (const FieldKey& fk : OwnFieldKeys(entityIndex)) {
    const IfcBlockField& f = checks.fields[fk.field];
    const int32_t key = fk.key;
    if (!instance.HasEntity(InverseRules[key].referrer)) continue;
    if (f.kind == kFieldReference) {
      Link(instance, FieldAt<IfcInstance*>(block, f), key);
    } else if (f.kind == kFieldSelect) {
      const IfcSelectBox* box = FieldAt<IfcSelectBox*>(block, f);
      if (box != nullptr && box->tag == 0) Link(instance, box->value.ref, key);
    } else if (f.kind == kFieldAggregate && f.element == kFieldReference) {
      const IfcAnyAggr& aggr = FieldAt<IfcAnyAggr>(block, f);
      for (const IfcAggrNode* n = aggr.First(); n; n = aggr.Next(n)) {
        Link(instance, static_cast<const IfcAggrNodeOf<IfcInstance*>*>(n)->value, key);
      }
    }
  }
}

IfcCreation::IfcCreation(IfcInstanceFactory& factory, int32_t entityIndex) : factory_(factory) {
  const IfcLayout* layout = SimpleLayout(entityIndex, 0);
  if (layout == nullptr) return;
  instance_ = factory.NewRecord();
  instance_->Init(layout, factory.NextInstanceNumber(), &factory, 0);
  factory.SetLastInstanceMade(instance_);
  // The instance is in no list yet: block access must not move it.
  (void)factory.Recency().Save();
  int32_t chain[kEntityOffsetCount];
  const int32_t n = ChainOf(entityIndex, chain);
  for (int32_t i = 0; i < n; ++i) {
    if (IfcBlockConstructor construct = BlockConstructors[chain[i]]) construct(BlockAddress(*instance_, chain[i]));
  }
}

IfcCreation::~IfcCreation() {
  if (!finished_) (void)Finish();
}

IfcInstance* IfcCreation::Finish() {
  if (finished_ || instance_ == nullptr) return instance_;
  finished_ = true;
  int32_t chain[kEntityOffsetCount];
  const int32_t n = ChainOf(instance_->Layout()->leaf, chain);
  uint64_t heap = 0;
  for (int32_t i = 0; i < n; ++i) {
    LinkBlockInverses(*instance_, chain[i]);
    heap += BlockHeapBytes(chain[i], BlockAddress(*instance_, chain[i]));
  }
  factory_.Recency().Restore();
  if (instance_->HasBodyHead()) {
    instance_->Head()->memorySize = static_cast<uint64_t>(instance_->Layout()->dataSize) + heap;
  }
  factory_.Append(*instance_);
  factory_.CountIn(*instance_);
  return instance_;
}

}  // namespace ifc
