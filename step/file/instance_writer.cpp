#include "step/file/instance_writer.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "step/file/ifc_file.h"
#include "step/engine/engine.h"
#include "step/file/user_defined_records.h"
#include "step/model/model.h"

namespace ifc {
namespace {

const char* KeywordOf(const IfcEntityDescriptor& d, const IfcWriteFileBase& writer) {
  return writer.Pretty() ? d.name : d.altName;
}

// The walk a simple record's blocks take, recorded: an entity is marked
// when it is reached, and its block comes after those of all its
// supertypes, so that an entity reached twice is written once.
void RecordBlockOrder(const IfcEntityDescriptor& d, std::vector<int32_t>& marks, std::vector<int32_t>& order) {
  if (std::find(marks.begin(), marks.end(), d.index) != marks.end()) return;
  if (marks.size() == static_cast<size_t>(kEntityOffsetCount)) return;
  marks.push_back(d.index);
  for (IfcEntityDescriptor* const* s = d.supertypes; s && *s; ++s) RecordBlockOrder(**s, marks, order);
  order.push_back(d.index);
}

// What a simple record of the entity writes, worked out once: every record
// takes it. The keywords' lengths are known, and the blocks without
// attributes of their own are left out of the walk, since they write
// nothing; an entity none of whose blocks has attributes keeps them all, so
// that its record still reaches its body.
struct SimpleRecordPlan {
  std::string_view keyword;
  std::string_view altKeyword;
  std::vector<int32_t> blocks;
};

const SimpleRecordPlan& PlanOf(int32_t leaf) {
  static const std::vector<SimpleRecordPlan> plans = [] {
    std::vector<SimpleRecordPlan> t(static_cast<size_t>(kEntityCount));
    for (int32_t e = 0; e < kEntityCount; ++e) {
      const IfcEntityDescriptor& d = EntityDescriptors[e];
      SimpleRecordPlan& plan = t[static_cast<size_t>(e)];
      plan.keyword = d.name;
      plan.altKeyword = d.altName;
      std::vector<int32_t> marks;
      std::vector<int32_t> order;
      RecordBlockOrder(d, marks, order);
      for (const int32_t b : order)
        if (EntityDescriptors[b].blockSize != 0) plan.blocks.push_back(b);
      if (plan.blocks.empty()) plan.blocks = std::move(order);
    }
    return t;
  }();
  return plans[static_cast<size_t>(leaf)];
}

void WriteUserDefined(IfcInstance& instance, IfcWriteFileBase& writer) {
  writer.WriteInstanceNumber(instance.number);
  if (IfcUDRecordList* records = UserDefinedRecordListOf(instance)) {
    records->WriteStep(writer);
  } else if (const IfcUDRecord* record = UserDefinedRecordOf(instance)) {
    record->WriteStep(writer);
  } else {
    IfcUDRecord().WriteStep(writer);
  }
  writer.PutString(";\n");
}

// The blocks of one instance while its record is written: the first one
// through the block accessor, which touches the instance and brings its
// body in, the others from that body. Nothing in the writing of a record
// sends a body out, and a second touch would find the instance where the
// first one left it.
class RecordBlocks {
 public:
  explicit RecordBlocks(IfcInstance& instance) : instance_(instance), layout_(*instance.Layout()) {}
  const void* Of(int32_t entityIndex) {
    if (body_ == nullptr) {
      void* block = BlockAddress(instance_, entityIndex);
      if (block != nullptr) body_ = static_cast<char*>(block) - layout_.offsets[entityIndex];
      return block;
    }
    return layout_.HasEntity(entityIndex) ? body_ + layout_.offsets[entityIndex] : nullptr;
  }

 private:
  IfcInstance& instance_;
  const IfcLayout& layout_;
  char* body_ = nullptr;
};

// Out of the way of the blocks that are written, which need none of its
// text.
[[gnu::noinline]] bool ReportNotWritable(const IfcInstance& instance, const IfcEntityDescriptor& descriptor) {
  std::string text = "Instance #";
  text.append(UDecText(instance.number).View());
  text.append(IfcMessageText(IfcMsg::BlockNotWritable, {descriptor.name}));
  IfcReport(IfcMsg::BlockNotWritable, text);
  return false;
}

bool WriteBlockOf(IfcInstance& instance, IfcWriteFileBase& writer, const IfcEntityDescriptor& descriptor,
                  RecordBlocks& blocks) {
  const int32_t e = descriptor.index;
  if (e < 0 || e >= kUserDefinedEntity) return true;
  IfcBlockWriter write = BlockWriters[static_cast<size_t>(e)];
  if (!write) return descriptor.blockSize == 0 || ReportNotWritable(instance, descriptor);
  if (const void* block = blocks.Of(e)) write(block, writer, *instance.Layout());
  return true;
}

}  // namespace

bool WritePartialBlock(IfcInstance& instance, IfcWriteFileBase& writer, const IfcEntityDescriptor& descriptor) {
  RecordBlocks blocks(instance);
  return WriteBlockOf(instance, writer, descriptor, blocks);
}

bool WriteInstance(IfcInstance& instance, IfcWriteFileBase& writer) {
  const IfcLayout& layout = *instance.Layout();
  if (layout.HasEntity(kUserDefinedEntity)) {
    WriteUserDefined(instance, writer);
    return true;
  }
  const bool simple =
      layout.leaf >= 0 && (layout.blockCount == 1 || writer.ImplementationLevel() == kLevel21);
  bool ok = true;
  RecordBlocks blocks(instance);
  if (simple) {
    const SimpleRecordPlan& plan = PlanOf(layout.leaf);
    writer.WriteRecordStart(instance.number, writer.Pretty() ? plan.keyword : plan.altKeyword);
    for (const int32_t e : plan.blocks) ok = WriteBlockOf(instance, writer, EntityDescriptors[e], blocks) && ok;
    writer.SetSeparatorFlag(false);
    writer.PutString(");\n");
    return ok;
  }
  writer.WriteComplexStart(instance.number);
  bool first = true;
  for (int32_t e = 0; e < kUserDefinedEntity; ++e) {
    if (layout.offsets[e] == -1) continue;
    if (!first) writer.PutChar(' ');
    first = false;
    writer.SetSeparatorFlag(false);
    writer.PutString(KeywordOf(EntityDescriptors[e], writer));
    writer.PutString(writer.Pretty() ? " (" : "(");
    ok = WriteBlockOf(instance, writer, EntityDescriptors[e], blocks) && ok;
    writer.SetSeparatorFlag(false);
    writer.PutChar(')');
  }
  writer.SetSeparatorFlag(false);
  writer.PutString(");\n");
  return ok;
}

}  // namespace ifc
