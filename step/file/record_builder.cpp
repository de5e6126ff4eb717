// Building instances from the parsed DATA records: simple records through
// the reader of their entity type, complex records from their partial
// entities, and user-defined records as records of entity 623.
#include <algorithm>
#include <array>
#include <new>
#include <utility>

#include "step/file/ifc_file.h"
#include "step/file/layout_check.h"
#include "step/engine/engine.h"
#include "step/file/user_defined_records.h"
#include "step/model/model.h"

namespace ifc {
namespace {

void ReportForInstance(IfcMsg code, uint32_t number, std::initializer_list<std::string_view> pieces = {}) {
  std::string text = "Instance #";
  text.append(UDecText(number).View());
  text.append(IfcMessageText(code, pieces));
  IfcReport(code, text);
}

// An entity's blocks can be read when it has a block reader or no
// attributes of its own.
bool BlockReadable(int32_t entityIndex) {
  return BlockReaders[static_cast<size_t>(entityIndex)] != nullptr || EntityDescriptors[entityIndex].blockSize == 0;
}

bool LayoutReadable(const IfcLayout& layout) {
  for (int32_t e = 0; e < kUserDefinedEntity; ++e) {
    if (layout.offsets[e] != -1 && !BlockReadable(e)) return false;
  }
  return true;
}

// Default-constructs one block and reads it from the cursor; answers the
// heap bytes read.
size_t ReadBlockAt(void* block, int32_t entityIndex, const IfcLayout& layout, const StepParam*& cursor,
                   IfcFile& file) {
  if (IfcBlockConstructor construct = BlockConstructors[entityIndex]) construct(block);
  IfcBlockReader read = BlockReaders[static_cast<size_t>(entityIndex)];
  return read ? read(block, cursor, layout, file) : 0;
}

size_t ReadBlock(IfcInstance& instance, int32_t entityIndex, const StepParam*& cursor, IfcFile& file) {
  void* block = BlockAddress(instance, entityIndex);
  return block ? ReadBlockAt(block, entityIndex, *instance.Layout(), cursor, file) : 0;
}

// The blocks that a simple record of each entity type reads: those of the
// entity's supertype chain, as the schema gives it, that have attributes of
// their own, root first, with their constructors. The chain of an entity is
// fixed, so the blocks are found once. The others of the chain have nothing
// to construct or read (more than half the blocks of a geometry-heavy file),
// and their blocks can always be read.
struct EntityChains {
  std::vector<IfcChainBlock> blocks;
  std::array<uint32_t, kEntityCount + 1> start{};

  EntityChains() {
    for (int32_t e = 0; e < kEntityCount; ++e) {
      start[static_cast<size_t>(e)] = static_cast<uint32_t>(blocks.size());
      int32_t chain[kEntityOffsetCount];
      int32_t depth = 0;
      for (const IfcEntityDescriptor* d = &EntityDescriptors[e]; d && depth < kEntityOffsetCount;
           d = d->supertypes ? d->supertypes[0] : nullptr) {
        chain[depth++] = d->index;
      }
      while (depth > 0) {
        const int32_t entity = chain[--depth];
        if (EntityDescriptors[entity].blockSize != 0) blocks.push_back({entity, BlockConstructors[entity]});
      }
    }
    start[kEntityCount] = static_cast<uint32_t>(blocks.size());
  }
};

const EntityChains& Chains() {
  static const EntityChains* chains = new EntityChains();
  return *chains;
}

// Each block through its entry of BlockReaders: the chain reader of a
// program without the readers' own.
size_t ReadChainThroughEntries(const IfcChainBlock* blocks, int32_t count, char* body, const StepParam*& cursor,
                               const IfcLayout& layout, IfcFile& file) {
  size_t heap = 0;
  for (int32_t i = 0; i < count; ++i) {
    const IfcChainBlock& b = blocks[i];
    const int32_t offset = layout.offsets[b.entity];
    if (offset == -1) continue;
    void* block = body + offset;
    if (b.construct) b.construct(block);
    heap += BlockReaders[static_cast<size_t>(b.entity)](block, cursor, layout, file);
  }
  return heap;
}

// The scratch layout of complex records, kept for the run and freed with
// the program or the module that holds it.
IfcLayout& ScratchLayout() {
  static const struct Scratch {
    Scratch() : layout(NewLayout()) {}
    ~Scratch() { FreeLayout(layout); }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    IfcLayout* layout;
  } scratch;
  return *scratch.layout;
}

struct PartialEntity {
  int32_t entity;
  const StepPartial* partial;
};

// Calls f for every instance that the instance's blocks refer to: through
// references, aggregates of references and entity members of selects.
template <class F>
void ForEachReferenced(IfcInstance& instance, F f) {
  for (int32_t e = 0; e < kUserDefinedEntity; ++e) {
    if (!instance.HasEntity(e)) continue;
    const char* block = static_cast<const char*>(BlockAddress(instance, e));
    const IfcBlockChecks& checks = BlockChecks[e];
    for (int32_t i = 0; i < checks.fieldCount; ++i) {
      const IfcBlockField& field = checks.fields[i];
      const char* at = block + field.offset;
      if (field.kind == kFieldReference) {
        f(*reinterpret_cast<IfcInstance* const*>(at));
      } else if (field.kind == kFieldSelect) {
        const IfcSelectBox* box = *reinterpret_cast<IfcSelectBox* const*>(at);
        if (box && box->tag == 0) f(box->value.ref);
      } else if (field.kind == kFieldAggregate && field.element == kFieldReference) {
        for (const IfcAggrNode* n = reinterpret_cast<const IfcAnyAggr*>(at)->First(); n; n = reinterpret_cast<const IfcAnyAggr*>(at)->Next(n)) {
          f(static_cast<const IfcAggrNodeOf<IfcInstance*>*>(n)->value);
        }
      }
    }
  }
}

}  // namespace

constinit IfcChainReader ChainReader = ReadChainThroughEntries;

void IfcFile::ForgetBackReferencesOf(IfcInstance& instance) {
  ForEachReferenced(instance, [&](IfcInstance* target) {
    if (target) ForgetReferrer(*target, instance);
  });
}

void IfcFile::DispatchRecord(const StepRecord& record, const IfcEntityDescriptor* entity) {
  ClearRecordFailed();
  referredToPlaceholder_ = false;
  if (record.Complex()) {
    BuildComplexInstance(record);
  } else {
    BuildSimpleInstance(record, entity);
  }
}

void IfcFile::BuildSimpleInstance(const StepRecord& record, const IfcEntityDescriptor* entity) {
  const StepPartial& partial = *record.First();
  if (partial.UserDefined()) {
    BuildUserDefinedInstance(record);
    return;
  }
  const IfcEntityDescriptor* descriptor = entity ? entity : EntityByName(partial.Keyword(), record.Number());
  if (!descriptor) return;
  SetContext(record.Number(), 1, nullptr);
  (void)ReadInstanceTable[static_cast<size_t>(descriptor->index)](*this, record.Number(), partial.First());
}

// Every record ends here, most of them through FinishSimpleRecord: the
// steps are laid out in each caller, without a call and a frame of their own.
[[gnu::always_inline]] inline void IfcFile::FinishRecord(IfcInstance& instance, const IfcLayout& layout,
                                                          uint64_t memorySize) {
  if (RecordFailed()) {
    DropRecord(instance);
    return;
  }
  if (instance.HasBodyHead()) instance.Head()->memorySize = memorySize;
  Append(instance);
  // Checked before the swap accounting may page the body out.
  if (!referredToPlaceholder_) readValidation_.CheckIfEarly(instance, layout);
  CountIn(instance);
}

IfcInstance* IfcFile::ReadSimpleInstance(int32_t entityIndex, uint32_t number, const StepParam* first) {
  // A layout checked once is kept by its entity: most records find it here
  // without the call.
  const IfcLayout* layout = EntityLayouts[entityIndex];
  if (!layout && !(layout = SimpleLayout(entityIndex, number))) return nullptr;
  // The blocks of a simple instance are those of its chain: only they need
  // readers, and walking them costs far less than every entity of the layout.
  const EntityChains& chains = Chains();
  const IfcChainBlock* const blocks = chains.blocks.data() + chains.start[static_cast<size_t>(entityIndex)];
  const int32_t count = static_cast<int32_t>(chains.start[static_cast<size_t>(entityIndex) + 1] -
                                             chains.start[static_cast<size_t>(entityIndex)]);
  for (int32_t i = 0; i < count; ++i) {
    if (!BlockReaders[static_cast<size_t>(blocks[i].entity)]) return nullptr;
  }
  if (layout->blockCount > 1 && ImplementationLevel() == kLevel22) ReportComplexInClass2(number);
  IfcInstance* instance = DefineInstance(*layout, number);
  const StepParam* cursor = first;
  size_t heap = 0;
  {
    IfcSwitchOffScope scope(Recency());
    // The body was made just now and is resident, and the recency switch is
    // off: its blocks lie at the layout's offsets, without a touch each.
    if (char* data = static_cast<char*>(instance->body)) {
      heap = ChainReader(blocks, count, data, cursor, *layout, *this);
    }
  }
  return FinishSimpleRecord(*instance, *layout, cursor, heap);
}

IfcInstance* IfcFile::FinishSimpleRecord(IfcInstance& instance, const IfcLayout& layout, const StepParam* cursor,
                                         size_t heap) {
  if (cursor) ReportSurplusParameters(cursor);
  const bool failed = RecordFailed();
  FinishRecord(instance, layout, static_cast<uint64_t>(layout.dataSize) + heap);
  return failed ? nullptr : &instance;
}

void IfcFile::BuildComplexInstance(const StepRecord& record) {
  int32_t userDefined = 0, schemaDefined = 0;
  for (const StepPartial* p = record.First(); p; p = p->Next()) ++(p->UserDefined() ? userDefined : schemaDefined);
  if (schemaDefined == 0) {
    BuildUserDefinedComplex(record);
    return;
  }
  const uint32_t number = record.Number();
  if (userDefined > 0) ReportForInstance(IfcMsg::MixedUserDefined, number);
  IfcLayout& scratch = ScratchLayout();
  std::vector<PartialEntity> partials;
  for (const StepPartial* p = record.First(); p; p = p->Next()) {
    if (p->UserDefined()) continue;
    const IfcEntityDescriptor* d = EntityByName(p->Keyword(), number);
    if (!d) continue;
    const bool repeated = std::any_of(partials.begin(), partials.end(),
                                      [&](const PartialEntity& known) { return known.entity == d->index; });
    if (repeated) {
      ReportForInstance(IfcMsg::EntityRepeated, number, {d->name});
      continue;
    }
    partials.push_back({d->index, p});
    scratch.AddBlock(d->index, d->blockSize);
  }
  const IfcLayout* layout = nullptr;
  // A record none of whose partials names an entity type has nothing that
  // could be written back: it is dropped like a record of an unknown type.
  if (!partials.empty()) layout = ComplexLayout(scratch, number);
  for (const PartialEntity& p : partials) scratch.offsets[p.entity] = -1;
  scratch.blockCount = 0;
  scratch.dataSize = kFirstBlockOffset;
  scratch.key = 0;
  scratch.leaf = -1;
  if (!layout || !LayoutReadable(*layout)) return;
  if (layout->blockCount == 1) {
    ReportForInstance(IfcMsg::SingleEntityExternal, number);
  } else if (layout->leaf >= 0 && ImplementationLevel() == kLevel21) {
    ReportForInstance(IfcMsg::OneLeafInClass1, number);
  }
  IfcInstance* instance = DefineInstance(*layout, number);
  std::sort(partials.begin(), partials.end(),
            [](const PartialEntity& a, const PartialEntity& b) { return a.entity < b.entity; });
  size_t heap = 0;
  {
    IfcSwitchOffScope scope(Recency());
    for (const PartialEntity& p : partials) {
      const StepParam* cursor = p.partial->First();
      SetContext(number, 1, p.partial->Keyword());
      heap += ReadBlock(*instance, p.entity, cursor, *this);
      if (cursor) ReportSurplusPartialParameters(cursor);
    }
  }
  FinishRecord(*instance, *layout, static_cast<uint64_t>(layout->dataSize) + heap);
}

void IfcFile::BuildUserDefinedInstance(const StepRecord& record) {
  SetContext(record.Number(), 1, nullptr);
  IfcInstance* instance = DefineUserDefinedInstance(record.Number());
  size_t heap = 0;
  {
    IfcSwitchOffScope scope(Recency());
    BlockConstructors[kUserDefinedEntity](BlockAddress(*instance, kUserDefinedEntity));
    if (IfcUDRecord* content = UserDefinedRecordOf(*instance)) {
      content->ReadStep(*record.First(), *this);
      heap = sizeof(IfcUDRecord) + content->MemorySize();
    }
  }
  const IfcLayout& layout = *instance->Layout();
  FinishRecord(*instance, layout, static_cast<uint64_t>(layout.dataSize) + heap);
}

void IfcFile::BuildUserDefinedComplex(const StepRecord& record) {
  IfcUDRecordList records;
  records.EnsureList();
  for (const StepPartial* p = record.First(); p; p = p->Next()) {
    SetContext(record.Number(), 1, p->Keyword());
    auto* node = static_cast<IfcUDRecordList::Node*>(records.AppendDefault());
    node->value.ReadStep(*p, *this);
  }
  IfcInstance* instance = DefineUserDefinedInstance(record.Number());
  size_t heap = 0;
  {
    IfcSwitchOffScope scope(Recency());
    BlockConstructors[kUserDefinedEntity](BlockAddress(*instance, kUserDefinedEntity));
    heap = SetUserDefinedRecordList(*instance, records);
  }
  const IfcLayout& layout = *instance->Layout();
  FinishRecord(*instance, layout, static_cast<uint64_t>(layout.dataSize) + heap);
}

void IfcFile::DropRecord(IfcInstance& instance) {
  {
    IfcSwitchOffScope scope(Recency());
    ForgetBackReferencesOf(instance);
    instance.ReleaseBlocks();
  }
  instance.FreeBody();
  instance.SetLayout(&PlaceholderLayout());
  instance.flags = kInstancePlaceholder;
  if (LastInstanceMade() == &instance) SetLastInstanceMade(nullptr);
  if (&instance == filledPlaceholder_ || !numbers_.IsOpen()) return;
  // Nothing referred to the record before it was read: it leaves the table,
  // so that later references find what stood there before, or a placeholder
  // of their own.
  if (numbers_.Find(instance.number) == RecordNumber(instance)) (void)numbers_.Set(instance.number, replacedInTable_);
}

}  // namespace ifc
