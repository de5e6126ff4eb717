#pragma once
// Validation of a file while it is read. The checks of an instance's
// explicit attributes need nothing but its own blocks and the types of the
// instances it refers to, so they run as soon as its record is read, while
// its body is still in memory, and their messages are kept. The inverse
// cardinalities need the whole file: they run at the end, in the order of
// validation, and the kept messages of each block are reported in front of
// that block's inverse checks. So the end reports what ValidateTable and
// ValidateComplex would, in the same order, without bringing a paged body
// back.

#include <cassert>
#include <cstdint>
#include <vector>

#include "step/engine/engine.h"
#include "step/model/validation.h"

namespace ifc {

struct IfcCheckedField;

class IfcReadValidation {
 public:
  static bool IsCheckedEarly(const IfcInstance& instance) { return (instance.state & kStateFieldsChecked) != 0; }

  // For an instance of the layout read just now, while its body is resident
  // and the recency switch is off: where the field checks give now what they
  // give at the end, provided no instance it refers to is a placeholder (none
  // of its entities checks a value derived from other instances, and a
  // complex instance holds at least one block), runs them for every block in
  // validation order, keeps what they report and marks the instance.
  void CheckIfEarly(IfcInstance& instance, const IfcLayout& layout) {
    const LayoutPlan& plan = PlanOf(layout);
    if (plan.early) CheckFields(instance, layout, plan);
  }
  // The rest of a marked instance's validation, in place of its validator:
  // block by block its kept messages, then its inverse checks; the
  // validator's answer. The mark is cleared. Instances are finished in the
  // reverse order of their checks, as validation walks the list.
  bool Finish(IfcInstance& instance) {
    instance.state &= static_cast<uint8_t>(~kStateFieldsChecked);
    if (!kept_.empty() && kept_.back().instance == &instance) return FinishKept(instance);
    // Nearly every instance: its checks passed and kept nothing, so only
    // the inverses of its blocks are left, counted at once. Its plan is the
    // one its checks found: a layout's number names no other layout while
    // an instance holds it.
    const LayoutPlan& plan = plans_[instance.LayoutId()];
    assert(plan.layout == instance.Layout());
    if (!plan.inverses.keys.empty()) CheckInverses(instance, plan.inverses);
    return true;
  }
  // Forgets everything kept; marks stay on their instances.
  void Clear();

 private:
  // The checks of one block that reported something or failed; blocks
  // without either keep nothing.
  struct Block {
    int32_t entity;
    bool ok;
    size_t messageEnd;
  };
  // The blocks kept for one instance, up to blockEnd.
  struct Kept {
    const IfcInstance* instance;
    size_t blockEnd;
  };
  // Finish of the instance that kept the last blocks.
  bool FinishKept(IfcInstance& instance);

  IfcMessageCapture messages_;
  std::vector<Block> blocks_;
  std::vector<Kept> kept_;
  // What the checks of each layout met need: whether they can run early,
  // and the validated blocks in validation order with whether they count
  // inverses, so that an instance's checks walk a short array instead of
  // its entity's chain, or every entity for a complex one. Found once per layout, by the
  // number its instances name it by; layouts stay for the run, and a number
  // given to another layout finds the plan of the one before and makes anew.
  struct PlannedBlock {
    int32_t entity;
    // The block counts inverses, which most blocks do not.
    bool inverses;
  };
  // A block the early checks walk: one with a field a check can find at
  // fault, one whose validator names the instance in the validation
  // context, or one the layout lacks, which fails.
  struct EarlyBlock {
    const IfcCheckedField* fields;
    const IfcCheckedField* fieldsEnd;
    int32_t entity;
    int32_t offset;
    bool usesContext;
  };
  struct LayoutPlan {
    const IfcLayout* layout = nullptr;
    bool early = false;
    std::vector<PlannedBlock> blocks;
    // Of blocks, those the early checks walk, in the same order.
    std::vector<EarlyBlock> earlyBlocks;
    // The checked inverses of the blocks, in their order.
    IfcInverseKeys inverses;
  };
  const LayoutPlan& PlanOf(const IfcLayout& layout) {
    const uint32_t id = layout.id;
    return id < plans_.size() && plans_[id].layout == &layout ? plans_[id] : MakePlan(layout);
  }
  const LayoutPlan& MakePlan(const IfcLayout& layout);
  void CheckFields(IfcInstance& instance, const IfcLayout& layout, const LayoutPlan& plan);
  std::vector<LayoutPlan> plans_;
};

}  // namespace ifc
