#include "step/readers/block_io.h"

#include "step/readers/laid_out_read.h"
#include "step/readers/reader_rows.h"

namespace ifc {
namespace {

// Reads the field's value from p; answers the parameter after p. The field
// is the entity's own attribute at the position.
const StepParam* ReadField(void* block, const IfcBlockField& f, int32_t entityIndex, int32_t position,
                           const StepParam* p, IfcFile& file) {
  void* const field = static_cast<char*>(block) + f.offset;
  switch (f.kind) {
    case kFieldInteger: return ReadFieldOfKind<kFieldInteger>(field, f, entityIndex, position, p, file);
    case kFieldReal: return ReadFieldOfKind<kFieldReal>(field, f, entityIndex, position, p, file);
    case kFieldNumber: return ReadFieldOfKind<kFieldNumber>(field, f, entityIndex, position, p, file);
    case kFieldBoolean: return ReadFieldOfKind<kFieldBoolean>(field, f, entityIndex, position, p, file);
    case kFieldLogical: return ReadFieldOfKind<kFieldLogical>(field, f, entityIndex, position, p, file);
    case kFieldString: return ReadFieldOfKind<kFieldString>(field, f, entityIndex, position, p, file);
    case kFieldBinary: return ReadFieldOfKind<kFieldBinary>(field, f, entityIndex, position, p, file);
    case kFieldEnumeration: return ReadFieldOfKind<kFieldEnumeration>(field, f, entityIndex, position, p, file);
    case kFieldReference: return ReadFieldOfKind<kFieldReference>(field, f, entityIndex, position, p, file);
    case kFieldSelect: return ReadFieldOfKind<kFieldSelect>(field, f, entityIndex, position, p, file);
    case kFieldAggregate: return ReadFieldOfKind<kFieldAggregate>(field, f, entityIndex, position, p, file);
  }
  return p->Next();
}

void WriteField(const void* block, const IfcBlockField& f, const IfcEnumCodec* codec, IfcWriteFileBase& w) {
  switch (f.kind) {
    case kFieldInteger: FieldAt<IfcInt>(block, f).WriteStep(w); return;
    case kFieldReal: FieldAt<IfcReal>(block, f).WriteStep(w); return;
    case kFieldNumber: {
      // A NUMBER is always written in REAL form, an integer one included.
      const IfcNumber& n = FieldAt<IfcNumber>(block, f);
      IfcReal(n.IsSet() ? n.AsDouble() : IfcReal::kUnset).WriteStep(w);
      return;
    }
    case kFieldBoolean: FieldAt<IfcBool>(block, f).WriteStep(w); return;
    case kFieldLogical: FieldAt<IfcLogic>(block, f).WriteStep(w); return;
    case kFieldString: FieldAt<IfcString>(block, f).WriteStep(w); return;
    case kFieldBinary: FieldAt<IfcBinary>(block, f).WriteStep(w); return;
    case kFieldEnumeration: codec->write(static_cast<const char*>(block) + f.offset, w); return;
    case kFieldReference: detail::WriteReference(FieldAt<IfcInstance*>(block, f), w); return;
    case kFieldSelect: WriteSelect(FieldAt<IfcSelectBox*>(block, f), w, f.select()); return;
    case kFieldAggregate: FieldAt<IfcAnyAggr>(block, f).WriteStep(w); return;
  }
}

// One back-reference of the referrer on the target under each key of the
// link. The referrer's nodes are the newest of every target while its blocks
// are filled, so a node it already has there under the key is among the
// first of the target's list.
void LinkTarget(IfcFile& file, IfcInstance* target, IfcInstance* referrer, const IfcInverseLink& link) {
  if (!target) return;
  for (int32_t k = 0; k < link.keyCount; ++k) {
    const int32_t key = link.keys[k];
    bool known = false;
    for (const IfcBackReference n : target->BackReferences()) {
      if (n.referrer != referrer) break;
      if (n.key == key) {
        known = true;
        break;
      }
    }
    if (known) continue;
    const IfcInverseRule& rule = InverseRules[key];
    file.LinkInverse(nullptr, target, referrer, key, rule.holder, rule.referrer);
  }
}

}  // namespace

size_t ReadBlockFields(int32_t entityIndex, void* block, const StepParam*& cursor, const IfcLayout& layout,
                       IfcFile& file) {
  const IfcBlockChecks& checks = BlockChecks[entityIndex];
  const IfcBlockField* const fields = checks.fields;
  const IfcBlockField* const end = fields + checks.fieldCount;
  // The parameter to read stays in a register; the cursor takes it at the end.
  const StepParam* p = cursor;
  for (const IfcBlockField* f = fields; f != end; ++f) {
    if (!p) {
      file.ReportMissingAttribute();
      break;
    }
    if (!DerivedIn(*f, layout)) {
      p = ReadField(block, *f, entityIndex, static_cast<int32_t>(f - fields), p, file);
    } else {
      if (p->Kind() != StepParamKind::Derived) file.ReportExpectedDerived(p);
      p = p->Next();
    }
    file.NextAttribute();
  }
  cursor = p;
  // Most blocks link no inverses: asked here, they cost no call.
  if (InverseLinkTable[entityIndex].count != 0) LinkBlockInverses(entityIndex, block, file);
  // Only a body with a head keeps its memory size; the others' is counted
  // from their blocks when it is asked for.
  return file.KeepsBodyHeads() ? BlockHeapBytes(entityIndex, block) : 0;
}

void WriteBlockFields(int32_t entityIndex, const void* block, IfcWriteFileBase& writer, const IfcLayout& layout) {
  const IfcBlockChecks& checks = BlockChecks[entityIndex];
  const IfcEnumCodec* const* codecs = FieldEnumerationTable[entityIndex];
  for (int32_t i = 0; i < checks.fieldCount; ++i) {
    const IfcBlockField& f = checks.fields[i];
    if (DerivedIn(f, layout)) {
      writer.WriteSeparator();
      writer.PutChar('*');
    } else {
      WriteField(block, f, codecs ? codecs[i] : nullptr, writer);
    }
  }
}

void LinkBlockInverses(int32_t entityIndex, const void* block, IfcFile& file) {
  const IfcInverseLinks& links = InverseLinkTable[entityIndex];
  if (links.count == 0) return;
  IfcInstance* referrer = file.LastInstanceMade();
  const IfcBlockField* fields = BlockChecks[entityIndex].fields;
  for (int32_t i = 0; i < links.count; ++i) {
    const IfcInverseLink& link = links.links[i];
    const IfcBlockField& f = fields[link.field];
    switch (link.target) {
      case kLinkReference: LinkTarget(file, FieldAt<IfcInstance*>(block, f), referrer, link); break;
      case kLinkEachElement:
        for (const IfcAggrNode* n = FieldAt<IfcAnyAggr>(block, f).First(); n; n = FieldAt<IfcAnyAggr>(block, f).Next(n)) {
          LinkTarget(file, static_cast<const IfcAggrNodeOf<IfcInstance*>*>(n)->value, referrer, link);
        }
        break;
      case kLinkSelect: {
        // Only an instance the select holds; a target read later is linked
        // like any forward reference and kept once its record shows it
        // holds the inverse's block.
        const IfcSelectBox* box = FieldAt<IfcSelectBox*>(block, f);
        if (box && box->tag == 0 && IsLiveInstance(box->value.ref)) LinkTarget(file, box->value.ref, referrer, link);
        break;
      }
    }
  }
}

size_t ReadChainBlocks(const IfcChainBlock* blocks, int32_t count, char* body, const StepParam*& cursor,
                       const IfcLayout& layout, IfcFile& file) {
  // The chain's last block with attributes names the chain: the blocks
  // before it are those of its own chain.
  if (count == 0) return 0;
  const IfcChainRead read = ChainReaderRows[blocks[count - 1].entity](body, cursor, layout, file);
  cursor = read.cursor;
  return read.heap;
}

size_t ReadStepEmptyBlock(void*, const StepParam*&, const IfcLayout&, IfcFile&) { return 0; }

void WriteStepEmptyBlock(const void*, IfcWriteFileBase&, const IfcLayout&) {}

}  // namespace ifc
