// The owner of a file's instances: one intrusive list ordered by use, the
// range of instance numbers, and the back-references between instances.
#pragma once

#include <cstdint>

#include "step/engine/block_pool.h"
#include "step/engine/instance.h"
#include "step/engine/recency_switch.h"

namespace ifc {

class IfcInstanceList {
 public:
  IfcInstanceList();
  IfcInstanceList(const IfcInstanceList&) = delete;
  IfcInstanceList& operator=(const IfcInstanceList&) = delete;
  virtual ~IfcInstanceList();

  // The swap file's part: the report of a body that could not be read back,
  // and bringing a swapped-out body back.
  virtual void ReportRestoredWithDefaults(IfcInstance& instance) = 0;
  virtual void Restore(IfcInstance& instance) = 0;

  IfcRecencySwitch& Recency() { return recency_; }
  // Moves an appended instance to the most recently used end while the
  // switch is on.
  void Touch(IfcInstance& instance);
  // Links the instance in at the most recently used end and takes its
  // number into the range.
  void Append(IfcInstance& instance);
  // Below the lowest number while there is room, then above the highest;
  // when neither is free every instance is renumbered first.
  uint32_t NextInstanceNumber();
  // The numbers 1 to count, from the most to the least recently used.
  void Renumber();
  // Gives an appended instance another number, keeping the range.
  void SetNumber(IfcInstance& instance, uint32_t number);

  int64_t Count() const { return count_; }
  uint32_t LowestNumber() const { return lowest_; }
  uint32_t HighestNumber() const { return highest_; }

  // Walking the list: the markers' links lead from one end to the other;
  // the functions below answer null at the far marker. Placeholders are
  // never in the list; deleted and internal instances are.
  const IfcInstance& HeadMarker() const { return head_; }
  const IfcInstance& TailMarker() const { return tail_; }
  IfcInstance* MostRecent() const { return Inner(head_.older); }
  IfcInstance* LeastRecent() const { return Inner(tail_.newer); }
  static IfcInstance* Older(const IfcInstance& instance) { return Inner(instance.older); }
  static IfcInstance* Newer(const IfcInstance& instance) { return Inner(instance.newer); }

  // Keeps the back-reference of one (referrer, key) pair on the holder that
  // the referrer's attribute now names; either target may be null.
  void LinkInverse(IfcInstance* oldTarget, IfcInstance* newTarget, IfcInstance* referrer, int32_t key,
                   int32_t ownerIndex, int32_t referrerIndex);
  // Drops the back-references kept on placeholders whose records turned out
  // to be of an entity without the key's inverse, from `first` toward the
  // least recently used end; ownerIndex is indexed by key.
  void PurgeInverses(IfcInstance* first, const int32_t* ownerIndex, int32_t keyCount);
  bool PurgePending() const { return purge_; }
  // Drops every back-reference of the referrer from the target's list.
  void ForgetReferrer(IfcInstance& target, const IfcInstance& referrer);
  // Back-reference nodes on the free list, for the tests of reuse.
  int64_t FreeBackReferences() const;

 protected:
  // Empties the list and frees every back-reference node; the instances
  // themselves are the caller's.
  void ResetList();

 private:
  static IfcInstance* Inner(IfcInstance* link) {
    return link && (link->flags & kInstanceEndMarker) == 0 ? link : nullptr;
  }
  void Unlink(IfcInstance& instance);
  void LinkNewest(IfcInstance& instance);
  IfcBackReference* NewBackReference();
  void FreeBackReference(IfcBackReference* node);

  IfcInstance head_;
  IfcInstance tail_;
  IfcRecencySwitch recency_;
  int64_t count_ = 0;
  IfcBlockPool backReferencePool_{10000};
  IfcBackReference* freeBackReferences_ = nullptr;
  uint32_t lowest_ = 0xFFFFFFFFu;
  uint32_t highest_ = 0;
  bool purge_ = false;
};

}  // namespace ifc
