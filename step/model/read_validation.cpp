#include "step/model/read_validation.h"

#include <array>
#include <vector>

#include "step/model/checked_fields.h"
#include "step/model/validation.h"

namespace ifc {
namespace {

// The entities whose validators check values derived from other instances
// (IfcOrientedEdge, IfcGeometricRepresentationSubContext, IfcSIUnit): those
// values are not known before the instances they come from are read.
struct DerivedChecks {
  std::array<int32_t, kEntityCount> entities{};
  int32_t count = 0;
};

const DerivedChecks& EntitiesWithDerivedChecks() {
  static const DerivedChecks table = [] {
    DerivedChecks t;
    std::array<bool, kEntityCount> seen{};
    for (int32_t e = 0; e < kEntityCount; ++e) {
      const IfcBlockChecks& checks = BlockChecks[e];
      for (int32_t i = 0; i < checks.fieldCount; ++i) {
        const int32_t d = checks.fields[i].derivedIn;
        if (d < 0 || d >= kEntityCount || seen[static_cast<size_t>(d)]) continue;
        seen[static_cast<size_t>(d)] = true;
        t.entities[static_cast<size_t>(t.count++)] = d;
      }
    }
    return t;
  }();
  return table;
}

// For each entity, the entities of its supertype chain that have a block
// validator, root first: the blocks validation checks for a simple instance
// of the entity (ValidateTable). Found once, as the schema fixes them.
struct ValidatedChains {
  std::vector<int32_t> entities;
  std::array<uint32_t, kEntityCount + 1> start{};

  ValidatedChains() {
    std::vector<int32_t> chain;
    for (int32_t e = 0; e < kEntityCount; ++e) {
      start[static_cast<size_t>(e)] = static_cast<uint32_t>(entities.size());
      chain.clear();
      for (const IfcEntityDescriptor* d = &EntityDescriptors[e]; d && chain.size() < kEntityCount;
           d = d->supertypes ? d->supertypes[0] : nullptr) {
        chain.push_back(d->index);
      }
      for (size_t i = chain.size(); i-- > 0;) {
        if (BlockValidators[chain[i]] != nullptr) entities.push_back(chain[i]);
      }
    }
    start[kEntityCount] = static_cast<uint32_t>(entities.size());
  }
};

const ValidatedChains& Validated() {
  static const ValidatedChains* chains = new ValidatedChains();
  return *chains;
}

// Calls f for every entity whose block validator validation runs for an
// instance of the layout, in its order: the supertype chain root first for a
// simple instance (ValidateTable), ascending entity index for a complex one
// (ValidateComplex).
template <class F>
void ForEachValidatedBlock(const IfcLayout& layout, F f) {
  if (layout.leaf >= 0) {
    const ValidatedChains& chains = Validated();
    const auto leaf = static_cast<size_t>(layout.leaf);
    for (uint32_t i = chains.start[leaf]; i < chains.start[leaf + 1]; ++i) f(chains.entities[i]);
    return;
  }
  for (int32_t e = 0; e < kEntityCount; ++e) {
    if (BlockValidators[e] != nullptr && layout.HasEntity(e)) f(e);
  }
}

}  // namespace

const IfcReadValidation::LayoutPlan& IfcReadValidation::MakePlan(const IfcLayout& layout) {
  if (layout.id >= plans_.size()) plans_.resize(size_t{layout.id} + 1);
  LayoutPlan& plan = plans_[layout.id];
  plan.layout = &layout;
  const DerivedChecks& derived = EntitiesWithDerivedChecks();
  // A complex instance without a block is reported by its validator.
  plan.early = layout.blockCount != 0;
  for (int32_t i = 0; i < derived.count && plan.early; ++i) {
    if (layout.HasEntity(derived.entities[static_cast<size_t>(i)])) plan.early = false;
  }
  plan.blocks.clear();
  plan.earlyBlocks.clear();
  plan.inverses = IfcInverseKeys();
  ForEachValidatedBlock(layout, [&](int32_t e) {
    const int32_t offset = layout.offsets[e];
    plan.blocks.push_back({e, BlockChecks[e].inverseCount != 0});
    plan.inverses.Add(e);
    // A block with nothing to walk and nothing to name passes without a
    // message: it keeps nothing.
    const IfcCheckedRange fields = CheckedFieldsOf(e);
    const bool usesContext = BlockChecks[e].usesContext;
    if (fields.begin == fields.end && !usesContext && offset != -1) return;
    plan.earlyBlocks.push_back({fields.begin, fields.end, e, offset, usesContext});
  });
  return plan;
}

void IfcReadValidation::CheckFields(IfcInstance& instance, const IfcLayout& layout, const LayoutPlan& plan) {
  const size_t firstBlock = blocks_.size();
  IfcMessageCapture* previous = IfcSetMessageCapture(&messages_);
  // The instance was read just now: its body is resident and it is already
  // the newest of the recency list, so its blocks lie at the layout's offsets
  // and a touch would change nothing.
  if (const auto* data = static_cast<const unsigned char*>(instance.body)) {
    for (const EarlyBlock& planned : plan.earlyBlocks) {
      const size_t before = messages_.Count();
      bool ok = false;
      if (planned.offset != -1) {
        if (planned.usesContext) EnterBlockContext(instance);
        ok = CheckFieldRun(instance, layout, planned.fields, planned.fieldsEnd, data + planned.offset);
      }
      if (!ok || messages_.Count() != before) blocks_.push_back({planned.entity, ok, messages_.Count()});
    }
  } else {
    // Without a body no block can be checked: each fails without a message.
    for (const PlannedBlock& planned : plan.blocks) blocks_.push_back({planned.entity, false, messages_.Count()});
  }
  IfcSetMessageCapture(previous);
  if (blocks_.size() != firstBlock) kept_.push_back({&instance, blocks_.size()});
  instance.state |= kStateFieldsChecked;
}

bool IfcReadValidation::FinishKept(IfcInstance& instance) {
  const size_t blockEnd = kept_.back().blockEnd;
  kept_.pop_back();
  const size_t first = kept_.empty() ? 0 : kept_.back().blockEnd;
  size_t block = first;
  bool ok = true;
  for (const PlannedBlock& planned : PlanOf(*instance.Layout()).blocks) {
    if (block < blockEnd && blocks_[block].entity == planned.entity) {
      const size_t from = block == 0 ? 0 : blocks_[block - 1].messageEnd;
      messages_.Replay(from, blocks_[block].messageEnd);
      ok = blocks_[block].ok && ok;
      ++block;
    }
    if (planned.inverses) CheckBlockInverses(instance, planned.entity);
  }
  blocks_.resize(first);
  return ok;
}

void IfcReadValidation::Clear() {
  messages_.Clear();
  blocks_.clear();
  kept_.clear();
  // A layout freed between two reads may leave its address to another.
  for (LayoutPlan& plan : plans_) plan.layout = nullptr;
}

}  // namespace ifc
