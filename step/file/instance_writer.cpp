#include "step/file/instance_writer.h"

#include "step/file/ifc_file.h"
#include "step/engine/engine.h"
#include "step/file/user_defined_records.h"
#include "step/model/model.h"

namespace ifc {
namespace {

const char* KeywordOf(const IfcEntityDescriptor& d, const IfcWriteFileBase& writer) {
  return writer.Pretty() ? d.name : d.altName;
}

// The blocks of the entity and of all its supertypes not yet written,
// supertypes first; the marks make an entity reached twice appear once.
class SimpleBlockWriter {
 public:
  SimpleBlockWriter(IfcInstance& instance, IfcWriteFileBase& writer) : instance_(instance), writer_(writer) {}

  bool Write(const IfcEntityDescriptor& d) {
    for (int32_t i = 0; i < markCount_; ++i) {
      if (marks_[i] == d.index) return true;
    }
    if (markCount_ == kEntityOffsetCount) return true;
    marks_[markCount_++] = d.index;
    bool ok = true;
    for (IfcEntityDescriptor* const* s = d.supertypes; s && *s; ++s) ok = Write(**s) && ok;
    return WritePartialBlock(instance_, writer_, d) && ok;
  }

 private:
  IfcInstance& instance_;
  IfcWriteFileBase& writer_;
  // The entities written so far: a supertype chain is short, so a list
  // costs less than clearing a mark per entity for every record.
  int32_t marks_[kEntityOffsetCount];
  int32_t markCount_ = 0;
};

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

}  // namespace

bool WritePartialBlock(IfcInstance& instance, IfcWriteFileBase& writer, const IfcEntityDescriptor& descriptor) {
  const int32_t e = descriptor.index;
  if (e < 0 || e >= kUserDefinedEntity) return true;
  IfcBlockWriter write = BlockWriters[static_cast<size_t>(e)];
  if (!write) {
    if (descriptor.blockSize == 0) return true;
    std::string text = "Instance #";
    text.append(UDecText(instance.number).View());
    text.append(IfcMessageText(IfcMsg::BlockNotWritable, {descriptor.name}));
    IfcReport(IfcMsg::BlockNotWritable, text);
    return false;
  }
  if (const void* block = BlockAddress(instance, e)) write(block, writer, *instance.Layout());
  return true;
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
  if (simple) {
    const IfcEntityDescriptor& leaf = EntityDescriptors[layout.leaf];
    writer.WriteRecordStart(instance.number, KeywordOf(leaf, writer));
    ok = SimpleBlockWriter(instance, writer).Write(leaf);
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
    ok = WritePartialBlock(instance, writer, EntityDescriptors[e]) && ok;
    writer.SetSeparatorFlag(false);
    writer.PutChar(')');
  }
  writer.SetSeparatorFlag(false);
  writer.PutString(");\n");
  return ok;
}

}  // namespace ifc
