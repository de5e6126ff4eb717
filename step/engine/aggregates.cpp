#include "step/engine/aggregates.h"

#include "step/engine/number_text.h"
#include "step/engine/read_base.h"
#include "step/engine/swap_stream.h"
#include "step/engine/write_base.h"

namespace ifc {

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
  Clear();
  for (const IfcAggrNode* n = source.head_->first; n; n = n->next) Append(CopyNode(n));
}

void IfcAnyAggr::ReleaseList() {
  if (!head_) return;
  if (head_->share != 0) {
    --head_->share;
  } else {
    IfcAggrNode* n = head_->first;
    while (n) {
      IfcAggrNode* next = n->next;
      FreeNode(n);
      n = next;
    }
    SmallDelete(head_);
  }
  head_ = nullptr;
}

void IfcAnyAggr::Clear() {
  ReleaseList();
  EnsureList();
}

IfcAggrHead* IfcAnyAggr::EnsureList() {
  if (!head_) head_ = SmallNew<IfcAggrHead>();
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
  --shared->share;
  head_ = SmallNew<IfcAggrHead>();
  IfcAggrNode* kept = nullptr;
  for (const IfcAggrNode* n = shared->first; n; n = n->next) {
    IfcAggrNode* copy = LinkNode(CopyNode(n));
    if (n == node) kept = copy;
  }
  return kept ? kept : node;
}

IfcAggrNode* IfcAnyAggr::LinkNode(IfcAggrNode* node) {
  node->next = nullptr;
  node->prev = head_->last;
  if (head_->last) {
    head_->last->next = node;
  } else {
    head_->first = node;
  }
  head_->last = node;
  ++head_->count;
  return node;
}

IfcAggrNode* IfcAnyAggr::Append(IfcAggrNode* node) {
  MakeUnique();
  return LinkNode(node);
}

void IfcAnyAggr::AppendAll(const IfcAnyAggr& source) {
  if (&source == this || !source.head_ || source.head_->count == 0) return;
  MakeUnique();
  if (head_->count == 0) {
    Assign(source);
    return;
  }
  for (const IfcAggrNode* n = source.head_->first; n; n = n->next) LinkNode(CopyNode(n));
}

IfcAggrNode* IfcAnyAggr::PopFront() {
  MakeUnique();
  IfcAggrNode* n = head_->first;
  if (!n) return nullptr;
  InvalidateCursor();
  head_->first = n->next;
  if (head_->first) {
    head_->first->prev = nullptr;
  } else {
    head_->last = nullptr;
  }
  --head_->count;
  return n;
}

IfcAggrNode* IfcAnyAggr::PopBack() {
  MakeUnique();
  IfcAggrNode* n = head_->last;
  if (!n) return nullptr;
  InvalidateCursor();
  head_->last = n->prev;
  if (head_->last) {
    head_->last->next = nullptr;
  } else {
    head_->first = nullptr;
  }
  --head_->count;
  return n;
}

IfcAggrNode* IfcAnyAggr::RemoveNode(IfcAggrNode* node) {
  IfcAggrNode* n = MakeUniqueKeeping(node);
  if (n == head_->first) return PopFront();
  if (n == head_->last) return PopBack();
  InvalidateCursor();
  n->prev->next = n->next;
  n->next->prev = n->prev;
  --head_->count;
  return n;
}

IfcAggrNode* IfcAnyAggr::NodeAt(uint32_t index) const {
  uint32_t n = Count();
  if (index >= n) return nullptr;
  if (index == 0) return head_->first;
  if (index == n - 1) return head_->last;
  // Start from whichever known position is nearest: the front, the back or
  // the node reached last time.
  IfcAggrNode* node = head_->first;
  uint32_t at = 0;
  uint32_t best = index;
  if (n - 1 - index < best) {
    node = head_->last;
    at = n - 1;
    best = n - 1 - index;
  }
  if (head_->cursor) {
    uint32_t c = head_->cursorIndex;
    uint32_t d = c > index ? c - index : index - c;
    if (d < best) {
      node = head_->cursor;
      at = c;
    }
  }
  while (at < index) {
    node = node->next;
    ++at;
  }
  while (at > index) {
    node = node->prev;
    --at;
  }
  head_->cursor = node;
  head_->cursorIndex = index;
  return node;
}

void IfcAnyAggr::WriteStep(IfcWriteFileBase& writer) const {
  writer.WriteSeparator();
  if (!head_) {
    writer.PutChar('$');
    return;
  }
  writer.SetSeparatorFlag(false);
  writer.PutChar('(');
  for (const IfcAggrNode* n = head_->first; n; n = n->next) WriteElement(n, writer);
  writer.SetSeparatorFlag(true);
  writer.PutChar(')');
}

void IfcAnyAggr::ReadStep(const StepParam* param, IfcReadFileBase& reader) {
  switch (param->Kind()) {
    case StepParamKind::List:
      if (!param->First()) {
        Clear();
        return;
      }
      for (const StepParam* p = param->First(); p; p = p->Next()) ReadElement(p, reader);
      return;
    case StepParamKind::Unset:
      return;
    default:
      reader.ReportUnexpected(IfcMsg::ExpectedList, param);
  }
}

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
    for (const IfcAggrNode* node = First(); node; node = node->next) {
      if (!ValidateElement(element, node, mayBeUnset)) ok = false;
    }
  }
  return ok;
}

int IfcAnyAggr::Compare(const IfcAnyAggr& other) const {
  if (!head_ || !other.head_) return kIfcUnknown;
  if (head_->count != other.head_->count) return kIfcFalse;
  int result = kIfcTrue;
  for (const IfcAggrNode *a = head_->first, *b = other.head_->first; a && b && result == kIfcTrue;
       a = a->next, b = b->next) {
    result = CompareElements(a, b);
  }
  return result;
}

size_t IfcAnyAggr::MemorySize() const {
  if (!head_) return 0;
  size_t total = sizeof(IfcAggrHead);
  for (const IfcAggrNode* n = head_->first; n; n = n->next) total += ElementSize(n);
  return total;
}

bool IfcAnyAggr::SwapOut(IfcSwapStream& stream) const {
  if (!head_) return stream.PutI32(-1);
  if (!stream.PutI32(static_cast<int32_t>(head_->count))) return false;
  for (const IfcAggrNode* n = head_->first; n; n = n->next) {
    if (!SaveElement(n, stream)) return false;
  }
  return true;
}

bool IfcAnyAggr::SwapIn(IfcSwapStream& stream) {
  int32_t count = -1;
  if (!stream.GetI32(&count)) return false;
  if (count < 0) return count == -1;
  EnsureList();
  for (int32_t i = 0; i < count; ++i) {
    if (!LoadElement(stream)) return false;
  }
  return true;
}

IfcAggrNode* IfcAnyIter::RemoveCurrent() {
  if (!current_) return nullptr;
  IfcAggrNode* removed = aggr_->RemoveNode(current_);
  current_ = removed->prev ? removed->prev : removed->next;
  return removed;
}

namespace detail {

void WriteReference(const IfcInstance* instance, IfcWriteFileBase& writer) {
  writer.WriteSeparator();
  // A number whose record never came is written as unset: "#n" would name
  // an instance the file does not define, or one made later under n.
  if (!IsWrittenInstance(instance)) {
    writer.PutChar('$');
    return;
  }
  writer.PutChar('#');
  writer.PutString(UDecText(instance->number));
}

void ReadReference(IfcInstance*& field, const StepParam* param, IfcReadFileBase& reader) {
  switch (param->Kind()) {
    case StepParamKind::Reference: field = reader.ReferenceInstance(param->Reference()); return;
    case StepParamKind::Unset: return;
    default: reader.ReportExpectedReference(param);
  }
}

bool ValidateReference(const IfcInstance* instance, int32_t entityIndex, const char* entityName,
                       const IfcAttributeContext& context) {
  if (instance->HasEntity(entityIndex)) return true;
  context.ReportWrongReferenceType(entityName, instance->number);
  return false;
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
