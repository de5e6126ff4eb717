#include "step/engine/instance_list.h"

#include "step/engine/message_log.h"

namespace ifc {
namespace {

void TouchThroughOwner(IfcInstance& instance) { instance.owner->Touch(instance); }
void RestoreThroughOwner(IfcInstance& instance) { instance.owner->Restore(instance); }

}  // namespace

IfcInstanceList::IfcInstanceList() {
  InstanceOwnerOperations.touch = TouchThroughOwner;
  InstanceOwnerOperations.restore = RestoreThroughOwner;
  head_.flags = tail_.flags = kInstanceEndMarker;
  head_.older = &tail_;
  tail_.newer = &head_;
}

IfcInstanceList::~IfcInstanceList() = default;

void IfcInstanceList::ResetList() {
  head_.older = &tail_;
  tail_.newer = &head_;
  count_ = 0;
  lowest_ = 0xFFFFFFFFu;
  highest_ = 0;
  purge_ = false;
  backReferencePool_.Free();
  freeBackReferences_ = nullptr;
}

void IfcInstanceList::Unlink(IfcInstance& instance) {
  instance.older->newer = instance.newer;
  instance.newer->older = instance.older;
}

void IfcInstanceList::LinkNewest(IfcInstance& instance) {
  IfcInstance* newest = head_.older;
  instance.older = newest;
  instance.newer = &head_;
  newest->newer = &instance;
  head_.older = &instance;
}

void IfcInstanceList::Touch(IfcInstance& instance) {
  // Only appended instances have a newer link; a placeholder has none.
  if (!recency_.IsOn() || instance.newer == nullptr || instance.newer == &head_) return;
  Unlink(instance);
  LinkNewest(instance);
}

void IfcInstanceList::Append(IfcInstance& instance) {
  LinkNewest(instance);
  ++count_;
  if (instance.number < lowest_) lowest_ = instance.number;
  if (instance.number > highest_) highest_ = instance.number;
}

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
  for (IfcInstance* i = MostRecent(); i; i = Older(*i)) i->number = ++n;
  lowest_ = 1;
  highest_ = n;
}

void IfcInstanceList::SetNumber(IfcInstance& instance, uint32_t number) {
  instance.number = number;
  if (number < lowest_) lowest_ = number;
  if (number > highest_) highest_ = number;
}

IfcBackReference* IfcInstanceList::NewBackReference() {
  if (IfcBackReference* node = freeBackReferences_) {
    freeBackReferences_ = node->next;
    return node;
  }
  return backReferencePool_.New<IfcBackReference>();
}

void IfcInstanceList::FreeBackReference(IfcBackReference* node) {
  node->referrer = nullptr;
  node->key = -1;
  node->next = freeBackReferences_;
  freeBackReferences_ = node;
}

void IfcInstanceList::ForgetReferrer(IfcInstance& target, const IfcInstance& referrer) {
  for (IfcBackReference** link = &target.backReferences; *link;) {
    IfcBackReference* node = *link;
    if (node->referrer == &referrer) {
      *link = node->next;
      FreeBackReference(node);
    } else {
      link = &node->next;
    }
  }
}

int64_t IfcInstanceList::FreeBackReferences() const {
  int64_t n = 0;
  for (const IfcBackReference* node = freeBackReferences_; node; node = node->next) ++n;
  return n;
}

void IfcInstanceList::LinkInverse(IfcInstance* oldTarget, IfcInstance* newTarget, IfcInstance* referrer,
                                  int32_t key, int32_t ownerIndex, int32_t referrerIndex) {
  if (!referrer || !referrer->HasEntity(referrerIndex)) return;
  if (oldTarget && !oldTarget->HasEntity(ownerIndex)) oldTarget = nullptr;
  if (newTarget && !newTarget->HasEntity(ownerIndex)) {
    if (newTarget->layout && newTarget->layout->blockCount == 0) {
      // A placeholder: its type is not known yet, so the link is kept and
      // checked once the DATA section is read.
      purge_ = true;
    } else {
      newTarget = nullptr;
    }
  }
  if (oldTarget == newTarget) return;
  if (oldTarget) {
    for (IfcBackReference** link = &oldTarget->backReferences; *link; link = &(*link)->next) {
      IfcBackReference* node = *link;
      if (node->key != key || node->referrer != referrer) continue;
      *link = node->next;
      if (newTarget) {
        node->next = newTarget->backReferences;
        newTarget->backReferences = node;
      } else {
        FreeBackReference(node);
      }
      return;
    }
  }
  if (!newTarget) return;
  IfcBackReference* node = NewBackReference();
  node->referrer = referrer;
  node->key = key;
  node->next = newTarget->backReferences;
  newTarget->backReferences = node;
}

void IfcInstanceList::PurgeInverses(IfcInstance* first, const int32_t* ownerIndex, int32_t keyCount) {
  if (!purge_) return;
  purge_ = false;
  for (IfcInstance* i = first; i; i = Older(*i)) {
    for (IfcBackReference** link = &i->backReferences; *link;) {
      IfcBackReference* node = *link;
      const bool known = node->key >= 0 && node->key < keyCount;
      if (known && i->HasEntity(ownerIndex[node->key])) {
        link = &node->next;
        continue;
      }
      *link = node->next;
      FreeBackReference(node);
    }
  }
}

}  // namespace ifc
