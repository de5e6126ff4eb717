#include "step/engine/aggregates.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>

#include "step/engine/passed_layouts.h"
#include "step/engine/list_shares.h"
#include "step/engine/number_text.h"
#include "step/engine/read_base.h"
#include "step/engine/swap_stream.h"
#include "step/engine/write_base.h"

namespace ifc {

namespace {

size_t BlockBytes(uint32_t room, size_t elementBytes) { return sizeof(IfcAggrHead) + size_t{room} * elementBytes; }

uint8_t ShiftFor(uint32_t elements) {
  uint8_t shift = 0;
  while ((uint64_t{1} << shift) < elements) ++shift;
  return shift;
}

// A block with room for exactly its elements, which is always full: its
// room is its count. The caller gives every element its value.
IfcAggrHead* NewExactBlock(uint32_t count, size_t elementBytes) {
  auto* head = static_cast<IfcAggrHead*>(SmallAlloc(BlockBytes(count, elementBytes)));
  return new (head) IfcAggrHead{count, 0, static_cast<uint8_t>(elementBytes), 0, true};
}

// The block of an unset list of n plain elements read whole from its first
// parameters. The list is read into room of its own here first, so that one
// met lately takes the equal block the shares keep, and no block of its own
// is made and freed; else the list takes a block of its own, which the shares
// then keep. Null, with nothing read, when the list is too long to share.
[[gnu::always_inline]] inline IfcAggrHead* ReadSharedBlock(const IfcAnyAggr& list, const StepParam* const* params,
                                                           uint32_t n, IfcListShares& shares,
                                                           IfcReadFileBase& reader) {
  const size_t elementBytes = list.ElementBytes();
  const size_t bytes = size_t{n} * elementBytes;
  if (bytes > IfcListShares::kSharedListBytes) return nullptr;
  // Aligned for any element kind: the elements after the head may be reals.
  alignas(std::max_align_t) char room[sizeof(IfcAggrHead) + IfcListShares::kSharedListBytes];
  auto* read = new (room) IfcAggrHead{n, 0, static_cast<uint8_t>(elementBytes), 0, true};
  auto* first = reinterpret_cast<IfcAggrNode*>(read->Elements());
  list.ConstructElements(first, n);
  list.ReadElements(first, params, n, reader);
  uint64_t hash = 0;
  if (IfcAggrHead* kept = shares.TakeEqual(*read, &hash)) return kept;
  // Plain values own nothing and keep no address of their own: the block
  // takes their bytes.
  IfcAggrHead* block = NewExactBlock(n, elementBytes);
  std::memcpy(block->Elements(), read->Elements(), bytes);
  return shares.Share(block, hash);
}

}  // namespace

IfcAggrHead* IfcAnyAggr::NewBlock(uint32_t room, bool exact) const {
  const size_t elementBytes = ElementBytes();
  if (exact) return NewExactBlock(room, elementBytes);
  IfcAggrHead* head = static_cast<IfcAggrHead*>(SmallAlloc(BlockBytes(room, elementBytes)));
  new (head) IfcAggrHead();
  head->elementBytes = static_cast<uint8_t>(elementBytes);
  head->exactRoom = false;
  head->roomShift = ShiftFor(room);
  return head;
}

void IfcAnyAggr::FreeBlock(IfcAggrHead* head) { SmallFree(head, BlockBytes(head->Room(), head->elementBytes)); }

void IfcAnyAggr::ShareBlockIn(IfcListShares* shares) {
  if (!shares || !PlainElements()) return;
  if (IfcAggrHead* kept = shares->Share(head_); kept != head_) {
    FreeBlock(head_);
    head_ = kept;
  }
}

void IfcAnyAggr::ReleasePlainBlock(IfcAggrHead* head) {
  if (!head) return;
  if (head->share != 0) {
    --head->share;
  } else {
    FreeBlock(head);
  }
}

void IfcAnyAggr::Regrow(uint32_t room, bool exact) {
  IfcAggrHead* grown = NewBlock(room, exact);
  grown->count = head_->count;
  grown->share = head_->share;
  // The values move: none of the element kinds keeps its own address.
  std::memcpy(grown->Elements(), head_->Elements(), size_t{head_->count} * head_->elementBytes);
  FreeBlock(head_);
  head_ = grown;
}

IfcAggrNode* IfcAnyAggr::Grow() {
  EnsureList();
  if (head_->count == head_->Room()) {
    const uint32_t wanted = head_->count + 1;
    Regrow(wanted < 4 ? 4 : uint32_t{1} << ShiftFor(wanted), false);
  }
  return MutableNode(head_->Elements() + size_t{head_->count++} * head_->elementBytes);
}

void IfcAnyAggr::Reserve(uint32_t elements) {
  MakeUnique();
  if (elements > head_->Room()) Regrow(uint32_t{1} << ShiftFor(elements), false);
}

IfcAggrNode* IfcAnyAggr::AppendDefaults(uint32_t elements) {
  MakeUnique();
  if (elements == 0) return nullptr;
  const uint32_t first = head_->count;
  // The elements of a list read whole are all there is: a block without
  // elements takes exactly their room and never grows again.
  if (first == 0) {
    FreeBlock(head_);
    head_ = NewBlock(elements, true);
  } else {
    Reserve(first + elements);
    head_->count += elements;
  }
  ConstructElements(NodeAt(first), elements);
  return NodeAt(first);
}

void IfcAnyAggr::Assign(const IfcAnyAggr& source) {
  if (&source == this || source.head_ == head_) return;
  if (!source.head_) {
    ReleaseList();
    return;
  }
  if (source.head_->share < 255) {
    IfcAggrHead* shared = source.head_;
    ++shared->share;
    ReleaseList();
    head_ = shared;
    return;
  }
  ReleaseList();
  head_ = NewBlock(source.head_->count, true);
  for (uint32_t i = 0; i < head_->count; ++i) CopyElement(NodeAt(i), source.NodeAt(i));
}

void IfcAnyAggr::ReleaseList() {
  if (!head_) return;
  if (head_->share != 0) {
    --head_->share;
  } else {
    ReleaseElements();
    FreeBlock(head_);
  }
  head_ = nullptr;
}

void IfcAnyAggr::Clear() {
  ReleaseList();
  EnsureList();
}

IfcAggrHead* IfcAnyAggr::EnsureList() {
  if (!head_) head_ = NewBlock(0, true);
  return head_;
}

void IfcAnyAggr::MakeUnique() { MakeUniqueKeeping(nullptr); }

IfcAggrNode* IfcAnyAggr::MakeUniqueKeeping(IfcAggrNode* node) {
  if (!head_) {
    EnsureList();
    return node;
  }
  if (head_->share == 0) return node;
  IfcAggrHead* shared = head_;
  const size_t at = node ? static_cast<size_t>(reinterpret_cast<char*>(node) - shared->Elements()) : 0;
  --shared->share;
  head_ = NewBlock(shared->count, true);
  for (uint32_t i = 0; i < shared->count; ++i) {
    CopyElement(NodeAt(i), MutableNode(shared->Elements() + size_t{i} * shared->elementBytes));
  }
  return node ? MutableNode(head_->Elements() + at) : nullptr;
}

IfcAggrNode* IfcAnyAggr::NewNode() const {
  auto* node = static_cast<IfcAggrNode*>(SmallAlloc(ElementBytes()));
  ConstructElement(node);
  return node;
}

void IfcAnyAggr::FreeNode(IfcAggrNode* node) const {
  if (!node) return;
  ReleaseElement(node);
  SmallFree(node, ElementBytes());
}

IfcAggrNode* IfcAnyAggr::Append(IfcAggrNode* node) {
  MakeUnique();
  IfcAggrNode* at = Grow();
  std::memcpy(static_cast<void*>(at), static_cast<const void*>(node), head_->elementBytes);
  SmallFree(node, head_->elementBytes);
  return at;
}

IfcAggrNode* IfcAnyAggr::AppendDefault() {
  MakeUnique();
  IfcAggrNode* at = Grow();
  ConstructElement(at);
  return at;
}

void IfcAnyAggr::AppendAll(const IfcAnyAggr& source) {
  if (&source == this || !source.head_ || source.head_->count == 0) return;
  MakeUnique();
  if (head_->count == 0) {
    Assign(source);
    return;
  }
  Reserve(head_->count + source.head_->count);
  for (const IfcAggrNode* n = source.First(); n; n = source.Next(n)) CopyElement(Grow(), n);
}

IfcAggrNode* IfcAnyAggr::TakeOut(uint32_t index) {
  const size_t bytes = head_->elementBytes;
  auto* taken = static_cast<IfcAggrNode*>(SmallAlloc(bytes));
  char* at = head_->Elements() + size_t{index} * bytes;
  std::memcpy(static_cast<void*>(taken), at, bytes);
  std::memmove(at, at + bytes, size_t{head_->count - index - 1} * bytes);
  if (!head_->exactRoom) {
    --head_->count;
    return taken;
  }
  // A block with room for exactly its elements keeps that rule: the rest
  // move to a block one element smaller.
  IfcAggrHead* old = head_;
  const uint32_t remaining = old->count - 1;
  head_ = NewBlock(remaining, true);
  head_->count = remaining;
  head_->share = old->share;
  std::memcpy(head_->Elements(), old->Elements(), size_t{remaining} * bytes);
  FreeBlock(old);
  return taken;
}

IfcAggrNode* IfcAnyAggr::PopFront() {
  MakeUnique();
  if (head_->count == 0) return nullptr;
  return TakeOut(0);
}

IfcAggrNode* IfcAnyAggr::PopBack() {
  MakeUnique();
  if (head_->count == 0) return nullptr;
  return TakeOut(head_->count - 1);
}

IfcAggrNode* IfcAnyAggr::RemoveNode(IfcAggrNode* node) {
  IfcAggrNode* n = MakeUniqueKeeping(node);
  return TakeOut(IndexOf(n));
}

void IfcAnyAggr::WriteStep(IfcWriteFileBase& writer) const {
  writer.WriteSeparator();
  if (!head_) {
    writer.PutPlainChar('$');
    return;
  }
  writer.SetSeparatorFlag(false);
  writer.PutPlainChar('(');
  for (const IfcAggrNode* n = First(); n; n = Next(n)) {
    if (!ElementWrittenUnset(n)) WriteElement(n, writer);
  }
  writer.SetSeparatorFlag(true);
  writer.PutPlainChar(')');
}

void IfcAnyAggr::ReadStep(const StepParam* param, IfcReadFileBase& reader) { (void)ReadStepToNext(param, reader); }

const StepParam* IfcAnyAggr::ReadStepToNext(const StepParam* param, IfcReadFileBase& reader) {
  switch (param->Kind()) {
    case StepParamKind::List: {
      const StepParam* first = param->First();
      if (!first) {
        Clear();
        return param->Next();
      }
      // One walk finds the count and the last element; the parameters of
      // the first elements are kept, so that reading them walks no further.
      constexpr uint32_t kKept = 64;
      std::array<const StepParam*, kKept> kept;
      uint32_t n = 0;
      const StepParam* last = first;
      for (const StepParam* p = first; p; p = p->Next()) {
        if (n < kKept) kept[n] = p;
        last = p;
        ++n;
      }
      char* at;
      const bool plain = PlainElements();
      if (!head_ && plain) {
        if (IfcListShares* shares = reader.ListShares()) {
          head_ = ReadSharedBlock(*this, kept.data(), n, *shares, reader);
          if (head_) return param->NextAfterList(last);
        }
      }
      if (!head_) {
        // The common case, an unset aggregate read whole: one block with
        // exactly the room of its elements, and no empty one before it.
        head_ = NewExactBlock(n, ElementBytes());
        ConstructElements(NodeAt(0), n);
        at = head_->Elements();
      } else {
        at = reinterpret_cast<char*>(AppendDefaults(n));
      }
      const size_t bytes = head_->elementBytes;
      const bool fresh = at == head_->Elements();
      const uint32_t fromKept = n < kKept ? n : kKept;
      ReadElements(reinterpret_cast<IfcAggrNode*>(at), kept.data(), fromKept, reader);
      at += size_t{fromKept} * bytes;
      const StepParam* p = kept[fromKept - 1];
      for (uint32_t i = fromKept; i < n; ++i, at += bytes) {
        p = p->Next();
        ReadElement(reinterpret_cast<IfcAggrNode*>(at), p, reader);
      }
      // Only lists of plain values are shared: the others skip the call.
      if (fresh && plain) ShareBlockIn(reader.ListShares());
      return param->NextAfterList(last);
    }
    case StepParamKind::Unset:
      break;
    default:
      reader.ReportUnexpected(IfcMsg::ExpectedList, param);
  }
  return param->Next();
}

// The counts this passes and when it checks the elements are also taken, per
// checked field, by SetAggregateBounds (step/model), which lets a passing
// count skip this call: a change of either rule is a change of both.
bool IfcAnyAggr::CheckBounds(const IfcAttributeContext& context) const {
  static const IfcAggrBounds kNone{};
  const IfcAggrBounds& b = context.descriptor ? *static_cast<const IfcAggrBounds*>(context.descriptor) : kNone;
  uint32_t n = Count();
  bool ok = true;
  if (!(b.flags & IfcAggrBounds::kNoCountCheck)) {
    if (b.flags & IfcAggrBounds::kExact) {
      if (n != b.lower) {
        context.ReportAggregateSize(IfcBoundText::Exactly, n, b.lower);
        ok = false;
      }
    } else if (n < b.lower) {
      context.ReportAggregateSize(IfcBoundText::AtLeast, n, b.lower);
      ok = false;
    } else if (b.upper != IfcAggrBounds::kOpen && b.upper < n) {
      context.ReportAggregateSize(IfcBoundText::AtMost, n, b.upper);
      ok = false;
    }
  }
  bool mayBeUnset = (b.flags & IfcAggrBounds::kMayBeUnset) != 0;
  if (b.element || !mayBeUnset) {
    IfcAttributeContext element = context;
    element.descriptor = b.element;
    if (!ValidateElements(element, mayBeUnset)) ok = false;
  }
  return ok;
}

int IfcAnyAggr::Compare(const IfcAnyAggr& other) const {
  if (!head_ || !other.head_) return kIfcUnknown;
  if (head_->count != other.head_->count) return kIfcFalse;
  int result = kIfcTrue;
  for (const IfcAggrNode *a = First(), *b = other.First(); a && b && result == kIfcTrue;
       a = Next(a), b = other.Next(b)) {
    result = CompareElements(a, b);
  }
  return result;
}

size_t IfcAnyAggr::MemorySize() const {
  if (!head_) return 0;
  return BlockBytes(head_->Room(), head_->elementBytes) + ElementsOwnedBytes();
}

bool IfcAnyAggr::SwapOut(IfcSwapStream& stream) const {
  if (!head_) return stream.PutI32(-1);
  return stream.PutI32(static_cast<int32_t>(head_->count)) && SaveElements(stream);
}

bool IfcAnyAggr::SwapIn(IfcSwapStream& stream) {
  int32_t count = -1;
  if (!stream.GetI32(&count)) return false;
  if (count < 0) return count == -1;
  // A count that the record's bytes in memory can hold (an element takes one
  // at least) sizes the block exactly, as reading the file did, so that a
  // body read back takes no more than it took before it went out. Any other
  // count is not trusted with the room: a damaged record could ask for any
  // number, so the block grows only as elements arrive.
  if (!head_ && count > 0 && stream.File() == nullptr && stream.Holds(static_cast<size_t>(count))) {
    head_ = NewBlock(static_cast<uint32_t>(count), true);
    for (IfcAggrNode* n = First(); n; n = Next(n)) ConstructElement(n);
    for (IfcAggrNode* n = First(); n; n = Next(n)) {
      if (!LoadElement(n, stream)) return false;
    }
    ShareBlockIn(stream.ListShares());
    return true;
  }
  EnsureList();
  for (int32_t i = 0; i < count; ++i) {
    IfcAggrNode* at = Grow();
    ConstructElement(at);
    if (!LoadElement(at, stream)) return false;
  }
  return true;
}

IfcAggrNode* IfcAnyIter::RemoveCurrent() {
  if (!current_) return nullptr;
  const uint32_t index = aggr_->IndexOf(current_);
  IfcAggrNode* removed = aggr_->RemoveNode(current_);
  // As on a linked list: the element before the removed one, or the one
  // that took its place at the front.
  current_ = index > 0 ? aggr_->NodeAt(index - 1) : aggr_->First();
  return removed;
}

namespace detail {

void WriteReference(const IfcInstance* instance, IfcWriteFileBase& writer) {
  // A number whose record never came is written as unset: "#n" would name
  // an instance the file does not define, or one made later under n.
  if (!IsWrittenInstance(instance)) {
    writer.WriteSeparator();
    writer.PutPlainChar('$');
    return;
  }
  // The separator, '#' and the number's ten digits at most go into the
  // stream's window at once where they fit, as their puts would put them.
  constexpr size_t kLongest = 2 + 1 + 10;
  if (char* out = writer.WindowFor(kLongest)) {
    out = writer.WriteSeparatorAt(out);
    *out++ = '#';
    writer.FilledTo(std::to_chars(out, out + 10, instance->number).ptr);
    return;
  }
  writer.WriteSeparator();
  writer.PutPlainChar('#');
  writer.PutPlain(UDecText(instance->number));
}

void ReadReference(IfcInstance*& field, const StepParam* param, IfcReadFileBase& reader) {
  switch (param->Kind()) {
    case StepParamKind::Reference: field = reader.ReferenceInstance(param->Reference()); return;
    case StepParamKind::Unset: return;
    default: reader.ReportExpectedReference(param);
  }
}

void ReadReferences(IfcAggrNodeOf<IfcInstance*>* nodes, const StepParam* const* params, uint32_t count,
                    IfcReadFileBase& reader) {
  for (uint32_t i = 0; i < count; ++i) {
    const StepParam* param = params[i];
    // Nearly every element is a reference: it is read here without a call.
    if (param->Kind() == StepParamKind::Reference) {
      nodes[i].value = reader.ReferenceInstance(param->Reference());
    } else {
      ReadReference(nodes[i].value, param, reader);
    }
  }
}

bool ValidateReference(const IfcInstance* instance, int32_t entityIndex, const char* entityName,
                       const IfcAttributeContext& context) {
  if (instance->HasEntity(entityIndex)) return true;
  context.ReportWrongReferenceType(entityName, instance->number);
  return false;
}

namespace {

// By entity index: the layout that last passed the entity's type check in a
// list, or 0. The lists of one attribute mostly hold members of one layout
// from list to list too (the points of every loop, the bounds of every face).
// What a word says is true of the layout number until the registry forgets
// the words, whichever list or thread learnt it, so threads that validate at
// once may share them.
constinit std::array<std::atomic<uint32_t>, kEntityOffsetCount> passedLayouts{};

}  // namespace

void ForgetPassedLayouts() {
  for (std::atomic<uint32_t>& layout : passedLayouts) layout.store(0, std::memory_order_relaxed);
}

bool ValidateReferences(const IfcAggrNodeOf<IfcInstance*>* nodes, uint32_t count, int32_t entityIndex,
                        const char* entityName, const IfcAttributeContext& context, bool mayBeUnset) {
  // The type check answers from the member's layout alone, and the members
  // of a list mostly share one: the points of a loop, the faces of a shell.
  // Layout numbers stay far below ~0, which thus stands for none.
  std::atomic<uint32_t>& remembered = passedLayouts[static_cast<size_t>(entityIndex)];
  const uint32_t before = remembered.load(std::memory_order_relaxed);
  uint32_t passed = before == 0 ? ~0u : before;
  bool ok = true;
  for (uint32_t i = 0; i < count; ++i) {
    const IfcInstance* member = nodes[i].value;
    if (!IsLiveInstance(member)) {
      if (mayBeUnset) continue;
      context.ReportOptionalElement();
      ok = false;
    } else if (context.descriptor && member->LayoutId() != passed) {
      if (ValidateReference(member, entityIndex, entityName, context)) {
        passed = member->LayoutId();
      } else {
        ok = false;
      }
    }
  }
  if (passed != before && passed != ~0u) remembered.store(passed, std::memory_order_relaxed);
  return ok;
}

int CompareReferences(const IfcInstance* a, const IfcInstance* b) {
  if (!IsLiveInstance(a) || !IsLiveInstance(b)) return kIfcUnknown;
  return a == b ? kIfcTrue : kIfcFalse;
}

// The swap form of a reference is the instance's address, valid only within
// the run that wrote it.
bool SaveReference(const IfcInstance* instance, IfcSwapStream& stream) { return stream.Put(&instance, sizeof instance); }
bool LoadReference(IfcInstance*& instance, IfcSwapStream& stream) { return stream.Get(&instance, sizeof instance); }

}  // namespace detail
}  // namespace ifc
