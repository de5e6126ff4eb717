#include "step/typed/creation.h"

#include <array>
#include <cassert>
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

// The entities of each entity's simple chain, root first, worked out once:
// every creation walks its chain twice.
struct Chain {
  const int32_t* entities;
  int32_t count;
};
Chain ChainOf(int32_t leaf) {
  struct Chains {
    std::vector<int32_t> entities;
    std::vector<size_t> begins;  // one per entity, and the end
  };
  static const Chains chains = [] {
    Chains c;
    c.begins.reserve(static_cast<size_t>(kEntityCount) + 1);
    for (int32_t e = 0; e < kEntityCount; ++e) {
      c.begins.push_back(c.entities.size());
      int32_t reversed[kEntityOffsetCount];
      int32_t n = 0;
      for (const IfcEntityDescriptor* d = &EntityDescriptors[e]; d && n < kEntityOffsetCount;
           d = d->supertypes ? d->supertypes[0] : nullptr) {
        reversed[n++] = d->index;
      }
      for (int32_t i = n - 1; i >= 0; --i) c.entities.push_back(reversed[i]);
    }
    c.begins.push_back(c.entities.size());
    return c;
  }();
  const size_t begin = chains.begins[static_cast<size_t>(leaf)];
  return {chains.entities.data() + begin, static_cast<int32_t>(chains.begins[static_cast<size_t>(leaf) + 1] - begin)};
}

// A block of the instance being made. Its layout is its entity's simple
// one, which holds every entity of the chain; its body is resident, and
// the instance is in no list yet, so that no access could have moved it
// or sent its body out.
void* BlockOfNew(IfcInstance& instance, int32_t entityIndex) {
  assert(instance.Layout()->HasEntity(entityIndex) && (instance.flags & kInstanceSwappedOut) == 0);
  return static_cast<char*>(instance.body) + instance.Layout()->offsets[entityIndex];
}

void LinkInversesOfBlock(IfcInstance& instance, int32_t entityIndex, const void* block) {
  if (instance.Owner() == nullptr) return;
  const IfcBlockChecks& checks = BlockChecks[entityIndex];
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

}  // namespace

void LinkBlockInverses(IfcInstance& instance, int32_t entityIndex) {
  if (instance.Owner() == nullptr) return;
  LinkInversesOfBlock(instance, entityIndex, BlockAddress(instance, entityIndex));
}

IfcCreation::IfcCreation(IfcInstanceFactory& factory, int32_t entityIndex) : factory_(factory) {
  const IfcLayout* layout = SimpleLayout(entityIndex, 0);
  if (layout == nullptr) return;
  instance_ = factory.NewRecord();
  instance_->Init(layout, factory.NextInstanceNumber(), &factory, 0);
  factory.SetLastInstanceMade(instance_);
  // The instance is in no list yet: block access must not move it.
  (void)factory.Recency().Save();
  const Chain chain = ChainOf(entityIndex);
  for (int32_t i = 0; i < chain.count; ++i) {
    const int32_t e = chain.entities[i];
    if (IfcBlockConstructor construct = BlockConstructors[e]) construct(BlockOfNew(*instance_, e));
  }
}

IfcCreation::~IfcCreation() {
  if (!finished_) (void)Finish();
}

IfcInstance* IfcCreation::Finish() {
  if (finished_ || instance_ == nullptr) return instance_;
  finished_ = true;
  const Chain chain = ChainOf(instance_->Layout()->leaf);
  uint64_t heap = 0;
  for (int32_t i = 0; i < chain.count; ++i) {
    const int32_t e = chain.entities[i];
    const void* block = BlockOfNew(*instance_, e);
    LinkInversesOfBlock(*instance_, e, block);
    heap += BlockHeapBytes(e, block);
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
