/*
 * Keeps a list's records in order of use and the back-references between them, linking both by
 * store numbers, with 0 for none. Each list takes a registry number when constructed, through
 * which its records find their owner and block access reaches Touch and Restore. LinkInverse adds,
 * moves or frees a back-reference when an attribute changes its target, and freed nodes are used
 * again. Links to placeholders are accepted unchecked until PurgeInverses settles them.
 */
#include "step/engine/instance_list.h"

#include <cstdlib>
#include <new>

#include "step/engine/message_log.h"

namespace ifc {
namespace {

// Owner is not null here: Data calls the operation only for a record with an owner number, so a
// record must not outlive its list.
void TouchThroughOwner(IfcInstance& instance) { instance.Owner()->Touch(instance); }
void RestoreThroughOwner(IfcInstance& instance) { instance.Owner()->Restore(instance); }

// The free numbers of the list registry: every number from 1 up is free
// until a list takes it, and comes back when that list goes.
struct ListNumbers {
  uint16_t free[kMaxInstanceLists];
  uint32_t freeCount = 0;
  uint32_t next = 1;
};

// Built on first use, so that a list which is itself a static object finds it ready.
ListNumbers& Numbers() {
  static ListNumbers numbers;
  return numbers;
}

}  // namespace

// Slot 0 is never assigned, so a record with owner number 0 reads a null owner.
IfcInstanceList* InstanceListsById[kMaxInstanceLists] = {};

IfcInstanceList::IfcInstanceList() {
  // Operations a test installed in their place stay.
  if (!InstanceOwnerOperations.touch) InstanceOwnerOperations.touch = TouchThroughOwner;
  if (!InstanceOwnerOperations.restore) InstanceOwnerOperations.restore = RestoreThroughOwner;
  ListNumbers& n = Numbers();
  if (n.freeCount > 0) {
    id_ = n.free[--n.freeCount];
  } else {
    // Numbers 1 to 65535 can be in use at once; 65536 would wrap to 0 in the 16-bit id, which
    // means no list.
    if (n.next >= kMaxInstanceLists) std::abort();
    id_ = static_cast<uint16_t>(n.next++);
  }
  InstanceListsById[id_] = this;
}

IfcInstanceList::~IfcInstanceList() {
  InstanceListsById[id_] = nullptr;
  ListNumbers& n = Numbers();
  // The number returned last is handed out first, so a new list may soon answer to it.
  n.free[n.freeCount++] = id_;
}

IfcInstance* IfcInstanceList::NewRecord() {
  uint32_t number = 0;
  auto* record = new (records_.New(&number)) IfcInstance();
  record->ownerId_ = id_;
  lastNew_ = record;
  lastNewNumber_ = number;
  return record;
}

void IfcInstanceList::ResetList() {
  newest_ = oldest_ = 0;
  count_ = 0;
  // The empty range is inverted, so that the first Append sets both ends.
  lowest_ = 0xFFFFFFFFu;
  highest_ = 0;
  purge_ = false;
  records_.Reset();
  lastNew_ = nullptr;
  lastNewNumber_ = 0;
  nodes_.Reset();
  // Cleared together with the nodes; otherwise the free chain would name nodes of the emptied
  // store.
  freeBackReferences_ = 0;
}

// An instance without links may be the only one in the list or not in it at all; an end moves only
// if it names this record.
void IfcInstanceList::Unlink(IfcInstance& instance, uint32_t self) {
  if (instance.older_) {
    RecordAt(instance.older_)->newer_ = instance.newer_;
  } else if (oldest_ == self) {
    oldest_ = instance.newer_;
  }
  if (instance.newer_) {
    RecordAt(instance.newer_)->older_ = instance.older_;
  } else if (newest_ == self) {
    newest_ = instance.older_;
  }
  instance.older_ = instance.newer_ = 0;
}

void IfcInstanceList::LinkNewest(IfcInstance& instance, uint32_t self) {
  instance.older_ = newest_;
  instance.newer_ = 0;
  if (newest_) {
    RecordAt(newest_)->newer_ = self;
  } else {
    oldest_ = self;
  }
  newest_ = self;
}

void IfcInstanceList::Touch(IfcInstance& instance) {
  // Only appended instances have a newer link, the most recent one aside;
  // a placeholder has none.
  if (!recency_.IsOn() || instance.newer_ == 0) return;
  // The newer neighbour's older link is the instance's number, which saves
  // a search of the store; a record of another store cannot be named so.
  if (instance.newer_ > records_.Count()) return;
  const uint32_t self = RecordAt(instance.newer_)->older_;
  if (RecordAt(self) != &instance) return;
  // With 3, 5, 8 from oldest to newest, touching 5 finds its number in 8's older link and leaves
  // 3, 8, 5.
  Unlink(instance, self);
  LinkNewest(instance, self);
  ++reorders_;
}

void IfcInstanceList::Append(IfcInstance& instance) {
  const uint32_t self = RecordNumber(instance);
  // 0 is no record number, so the instance cannot be linked into this list.
  if (self == 0) std::abort();
  LinkNewest(instance, self);
  ++count_;
  if (instance.number < lowest_) lowest_ = instance.number;
  if (instance.number > highest_) highest_ = instance.number;
}

// Numbers are taken below the range first, then above it: a range of 5 to 9 gives 4, one of 1 to 9
// gives 10. Gaps inside are not used. When both ends are reached, Renumber closes the gaps and the
// loop tries again.
uint32_t IfcInstanceList::NextInstanceNumber() {
  if (count_ == 0) return 1;
  for (;;) {
    if (lowest_ > 1) return lowest_ - 1;
    if (highest_ < 0xFFFFFFFFu) return highest_ + 1;
    Renumber();
  }
}

void IfcInstanceList::Renumber() {
  IfcReportPlain(IfcMsg::ReorganizingNumbers);
  uint32_t n = 0;
  // The newest instance becomes 1. Links use record numbers and references use pointers, so
  // neither is affected.
  for (IfcInstance* i = MostRecent(); i; i = Older(*i)) i->number = ++n;
  lowest_ = 1;
  highest_ = n;
}

// The range only grows: the instance's former number stays within it even when no instance has it
// now.
void IfcInstanceList::SetNumber(IfcInstance& instance, uint32_t number) {
  instance.number = number;
  if (number < lowest_) lowest_ = number;
  if (number > highest_) highest_ = number;
}

uint32_t IfcInstanceList::NewBackReference() {
  if (const uint32_t node = freeBackReferences_) {
    freeBackReferences_ = NodeAt(node).next;
    return node;
  }
  uint32_t node = 0;
  (void)nodes_.New(&node);
  return node;
}

// The node must already be out of its holder's chain, because its next now links the free chain.
void IfcInstanceList::FreeBackReference(uint32_t node) {
  Node& n = NodeAt(node);
  n.referrer = 0;
  n.key = -1;
  n.next = freeBackReferences_;
  freeBackReferences_ = node;
}

template <class Keep>
void IfcInstanceList::DropBackReferences(IfcInstance& holder, Keep keep) {
  // Points to whichever field names the current node, the holder's first or a predecessor's next,
  // so removing the first node needs no case of its own.
  uint32_t* link = &holder.firstBackReference_;
  while (*link) {
    const uint32_t node = *link;
    Node& n = NodeAt(node);
    if (keep(n)) {
      link = &n.next;
    } else {
      *link = n.next;
      FreeBackReference(node);
    }
  }
}

// Drops the referrer's links under every key, not just one.
void IfcInstanceList::ForgetReferrer(IfcInstance& target, const IfcInstance& referrer) {
  if (target.Owner() != this) return;
  const uint32_t self = RecordNumber(referrer);
  DropBackReferences(target, [&](const Node& n) { return n.referrer != self; });
}

int64_t IfcInstanceList::FreeBackReferences() const {
  int64_t n = 0;
  for (uint32_t node = freeBackReferences_; node; node = NodeAt(node).next) ++n;
  return n;
}

// With both targets the node moves, with only a new one a node is added, with only an old one it
// is freed. A target that belongs to another list or lacks the entity counts as null.
void IfcInstanceList::LinkInverse(IfcInstance* oldTarget, IfcInstance* newTarget, IfcInstance* referrer,
                                  int32_t key, int32_t ownerIndex, int32_t referrerIndex) {
  if (!referrer || !referrer->HasEntity(referrerIndex)) return;
  const uint32_t from = RecordNumber(*referrer);
  if (from == 0) return;
  if (oldTarget && (oldTarget->Owner() != this || !oldTarget->HasEntity(ownerIndex))) oldTarget = nullptr;
  if (newTarget && newTarget->Owner() != this) newTarget = nullptr;
  if (newTarget && !newTarget->HasEntity(ownerIndex)) {
    const IfcLayout* layout = newTarget->Layout();
    if (layout && layout->blockCount == 0) {
      // A placeholder: its type is not known yet, so the link is kept and
      // checked once the DATA section is read.
      purge_ = true;
    } else {
      newTarget = nullptr;
    }
  }
  if (oldTarget == newTarget) return;
  if (oldTarget) {
    // Only the first match is taken, so a referrer linked twice under one key loses one link per
    // call.
    for (uint32_t* link = &oldTarget->firstBackReference_; *link; link = &NodeAt(*link).next) {
      const uint32_t node = *link;
      Node& n = NodeAt(node);
      if (n.key != key || n.referrer != from) continue;
      *link = n.next;
      if (newTarget) {
        n.next = newTarget->firstBackReference_;
        newTarget->firstBackReference_ = node;
      } else {
        FreeBackReference(node);
      }
      return;
    }
  }
  // Also reached when the old target had no matching node; the new target then gets a fresh one.
  if (!newTarget) return;
  const uint32_t node = NewBackReference();
  Node& n = NodeAt(node);
  n.referrer = from;
  n.key = key;
  n.next = newTarget->firstBackReference_;
  newTarget->firstBackReference_ = node;
}

void IfcInstanceList::PurgeInverses(IfcInstance* first, const int32_t* ownerIndex, int32_t keyCount) {
  if (!purge_) return;
  purge_ = false;
  for (IfcInstance* i = first; i; i = Older(*i)) {
    DropBackReferences(*i, [&](const Node& n) {
      // The key's range is tested before it indexes ownerIndex. A link stays only if its holder,
      // whose type is now known, has the entity that the key belongs to.
      return n.key >= 0 && n.key < keyCount && i->HasEntity(ownerIndex[n.key]);
    });
  }
}

}  // namespace ifc
