// The owner of a file's instances: their records, one list of them ordered by
// use, the range of instance numbers, and the back-references between
// instances.
#pragma once

#include <cstdint>

#include "step/engine/instance.h"
#include "step/engine/recency_switch.h"
#include "step/engine/record_store.h"

namespace ifc {

// It starts a cache line of its own: a file object that reads with a parse
// thread holds it right behind the parser's state, and the list's fields
// change with every record the reading thread builds.
class alignas(64) IfcInstanceList {
 public:
  IfcInstanceList();
  IfcInstanceList(const IfcInstanceList&) = delete;
  IfcInstanceList& operator=(const IfcInstanceList&) = delete;
  virtual ~IfcInstanceList();

  // The swap file's part: the report of a body that could not be read back,
  // and bringing a swapped-out body back.
  virtual void ReportRestoredWithDefaults(IfcInstance& instance) = 0;
  virtual void Restore(IfcInstance& instance) = 0;

  // A cleared record of this list, in no list order yet.
  IfcInstance* NewRecord();
  // The number records keep of their list.
  uint16_t Id() const { return id_; }
  // The bodies of this list carry a head (IfcBodyHead): a list that pages
  // keeps them.
  bool KeepsBodyHeads() const { return keepsBodyHeads_; }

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
  // How often a touch has moved an instance: a walk that remembers where it
  // stopped starts again from the end when the order changed.
  uint64_t Reorders() const { return reorders_; }
  uint32_t LowestNumber() const { return lowest_; }
  uint32_t HighestNumber() const { return highest_; }

  // Walking the list from one end to the other; the functions answer null
  // past the far end. Placeholders are never in the list; deleted and
  // internal instances are.
  IfcInstance* MostRecent() const { return RecordAt(newest_); }
  IfcInstance* LeastRecent() const { return RecordAt(oldest_); }
  static IfcInstance* Older(const IfcInstance& instance) { return instance.Owner()->RecordAt(instance.older_); }
  static IfcInstance* Newer(const IfcInstance& instance) { return instance.Owner()->RecordAt(instance.newer_); }

  // Keeps the back-reference of one (referrer, key) pair on the holder that
  // the referrer's attribute now names; either target may be null. The
  // referrer and the targets are instances of this list; a target of
  // another list keeps no back-reference.
  void LinkInverse(IfcInstance* oldTarget, IfcInstance* newTarget, IfcInstance* referrer, int32_t key,
                   int32_t ownerIndex, int32_t referrerIndex);
  // Drops the back-references kept on placeholders whose records turned out
  // to be of an entity without the key's inverse, from `first` toward the
  // least recently used end; ownerIndex is indexed by key.
  void PurgeInverses(IfcInstance* first, const int32_t* ownerIndex, int32_t keyCount);
  bool PurgePending() const { return purge_; }
  // Drops every back-reference of the referrer from the target's list.
  void ForgetReferrer(IfcInstance& target, const IfcInstance& referrer);
  // Back-reference nodes on the free list, and the node that heads an
  // instance's back-references (0 for none), for the tests of reuse.
  int64_t FreeBackReferences() const;
  static uint32_t FirstBackReferenceNode(const IfcInstance& instance) { return instance.firstBackReference_; }

  // The memory that the instance records and the back-reference nodes
  // take, for the benchmarks.
  uint64_t InstanceRecordBytes() const { return records_.CommittedBytes(); }
  uint64_t BackReferenceBytes() const { return nodes_.CommittedBytes(); }

 protected:
  // Empties the list and gives up every record and back-reference node; the
  // instances must have been deleted.
  void ResetList();
  // A record of this list by its number in the store (null for 0), and the
  // number of one of its records.
  IfcInstance* RecordAt(uint32_t number) const {
    return number ? static_cast<IfcInstance*>(records_.At(number)) : nullptr;
  }
  uint32_t RecordNumber(const IfcInstance& instance) const {
    return &instance == lastNew_ ? lastNewNumber_ : records_.NumberOf(&instance);
  }
  void KeepBodyHeads() { keepsBodyHeads_ = true; }

 private:
  friend class IfcBackReferences;
  // One back-reference as the list keeps it: record numbers instead of
  // pointers.
  struct Node {
    uint32_t referrer;
    uint32_t next;
    int32_t key;
  };

  Node& NodeAt(uint32_t number) const { return *static_cast<Node*>(nodes_.At(number)); }
  void Unlink(IfcInstance& instance, uint32_t self);
  void LinkNewest(IfcInstance& instance, uint32_t self);
  uint32_t NewBackReference();
  void FreeBackReference(uint32_t node);
  // Drops the holder's back-references that keep refuses; the others keep
  // their order.
  template <class Keep>
  void DropBackReferences(IfcInstance& holder, Keep keep);

  IfcRecordStore records_{sizeof(IfcInstance)};
  IfcRecordStore nodes_{sizeof(Node)};
  // The record made last and its number: a record is defined, entered and
  // appended as soon as it is made, without a search of the store each time.
  const IfcInstance* lastNew_ = nullptr;
  uint32_t lastNewNumber_ = 0;
  uint16_t id_ = 0;
  uint32_t newest_ = 0;
  uint32_t oldest_ = 0;
  IfcRecencySwitch recency_;
  int64_t count_ = 0;
  uint64_t reorders_ = 0;
  uint32_t freeBackReferences_ = 0;
  uint32_t lowest_ = 0xFFFFFFFFu;
  uint32_t highest_ = 0;
  bool purge_ = false;
  bool keepsBodyHeads_ = false;
};

// The back-references of an instance, newest first.
class IfcBackReferences {
 public:
  class Iterator {
   public:
    Iterator(const IfcInstanceList* list, uint32_t node) : list_(list), node_(node) {}
    IfcBackReference operator*() const {
      const IfcInstanceList::Node& n = list_->NodeAt(node_);
      return {list_->RecordAt(n.referrer), n.key};
    }
    Iterator& operator++() {
      node_ = list_->NodeAt(node_).next;
      return *this;
    }
    bool operator!=(const Iterator& other) const { return node_ != other.node_; }

   private:
    const IfcInstanceList* list_;
    uint32_t node_;
  };

  IfcBackReferences(const IfcInstanceList* list, uint32_t first) : list_(list), first_(list ? first : 0) {}
  Iterator begin() const { return {list_, first_}; }
  Iterator end() const { return {list_, 0}; }
  bool empty() const { return first_ == 0; }

 private:
  const IfcInstanceList* list_;
  uint32_t first_;
};

inline IfcBackReferences IfcInstance::BackReferences() const { return {Owner(), firstBackReference_}; }
inline void IfcInstance::SetOwner(IfcInstanceList* list) { ownerId_ = list ? list->Id() : 0; }

}  // namespace ifc
