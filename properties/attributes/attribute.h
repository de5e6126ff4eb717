// The attribute model: the named values of one IFC object (GlobalId, Name,
// the kind's own attributes) kept as texts with a kind and three flags, in
// sets that nest the way the IFC supertypes do. The IFC tree stores them in
// the project, the viewer shows them and the handler moves them to and from
// IFC instances.
//
// Records carry no lengths: an int32 tag names the class that reads what
// follows. A tag that names no class therefore leaves the rest of the record
// unreadable, and the read answers false so that the record's owner drops
// the whole record instead of reading garbage after it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "addon/foundation/foundation.h"

// Kinds of attribute values.
enum : int32_t {
  kAttrKindInteger = 1,
  kAttrKindReal = 2,
  kAttrKindBoolean = 3,
  kAttrKindString = 4,
  kAttrKindEnumeration = 5,
  kAttrKindSet = 6,
};

class CXAttribute {
 public:
  static constexpr int32_t kTag = TypeCodeOf("ATNR");

  CXAttribute() = default;
  virtual ~CXAttribute();
  CXAttribute(const CXAttribute&) = delete;
  CXAttribute& operator=(const CXAttribute&) = delete;

  // The record after the tag; false when the stream cannot hold it.
  [[nodiscard]] virtual bool Read(CXStream& stream);
  virtual int32_t Tag() const;
  virtual void Write(CXStream& stream) const;

  void SetId(int32_t value) { id = value; }
  // What every writer into IFC and every merge takes as a value.
  bool IsPresent() const { return !optional || hasValue; }

  // The two numbers sit together ahead of the text, so that a set's own
  // flag takes the byte the flags leave at the end instead of a word.
  int32_t id = 0;
  int32_t kind = 0;
  CXString text;
  bool hasValue = false;
  bool optional = false;
  bool fixed = false;
};

// An enumeration's attribute; its choice is only stored and streamed, the
// selected value lives in the text.
class CXAttributeSelect : public CXAttribute {
 public:
  static constexpr int32_t kTag = TypeCodeOf("ATSL");

  CXAttributeSelect();
  ~CXAttributeSelect() override;
  [[nodiscard]] bool Read(CXStream& stream) override;
  int32_t Tag() const override;
  void Write(CXStream& stream) const override;

  CXString choice;
};

class CXAttributeSet : public CXAttribute {
 public:
  static constexpr int32_t kTag = TypeCodeOf("ATST");

  CXAttributeSet();
  ~CXAttributeSet() override;
  // Keeps the children it has: readers read into a new, empty set.
  [[nodiscard]] bool Read(CXStream& stream) override;
  // How ReadValues takes a stored value into the attribute of its id.
  enum class StoredValue : uint8_t {
    // A present value only (a required one, or one that has a value), and
    // the attribute then has one: what CopyValues takes.
    kPresent,
    // Any value with its stored flag, but no missing value into an
    // optional attribute: whether a value is present is the attribute's
    // own kind's to say, since the stored flags may come from another
    // layout.
    kWithFlag,
  };
  // Reads a set's record as Read does, and is false exactly where Read is,
  // but makes no children: each stored value, depth first, goes straight
  // into this set's attribute of the same id, as a copy from the read set
  // would put it. The values taken before a failure stay taken.
  [[nodiscard]] bool ReadValues(CXStream& stream, StoredValue take);
  int32_t Tag() const override;
  void Write(CXStream& stream) const override;

  // A new, empty object of the class the tag names; null for any other tag
  // and when memory runs out.
  static CXAttribute* CreateByTag(int32_t tag);
  // Takes the child; a null child is not appended.
  void Append(CXAttribute* child);
  // Appends the process's one empty set of this id and flags, which every
  // parent that appends it shares and none deletes; false when it is not
  // appended (memory ran out, or the room for shared sets is taken by other
  // ids and flags). It holds nothing, so a reader sees what it would see in
  // a set of its own; a writer must take it through OwnSetAt.
  static bool AppendShared(CXAttributeSet& parent, int32_t id, bool fixed, bool optional);
  // Whether the attribute is one of the shared empty sets or leaves.
  static bool IsShared(const CXAttribute* attribute);
  // The child set at i, to be written into: a shared one is first replaced
  // here by a set of its own with the same fields. Null when the child is
  // not a set, i is outside 0 to Count() - 1, or memory runs out (the
  // shared set then stays).
  CXAttributeSet* OwnSetAt(int32_t i);
  // The child at i, to be written into: a shared leaf or set is first
  // replaced here by one of its own with the same fields. Null outside 0 to
  // Count() - 1 or when memory runs out (the shared child then stays).
  CXAttribute* OwnChildAt(int32_t i);
  // The attribute FindAttribute finds, to be written into: a shared leaf is
  // first replaced in its set by one of its own with the same fields. Null
  // when there is none or memory runs out.
  CXAttribute* OwnAttribute(int32_t id);
  // Every plain leaf, depth first, that holds an empty text without a heap
  // block (none, or the one "" takes on assignment) is replaced by the
  // process's one leaf of the same fields, which every set that holds it
  // shares and none deletes: a reader sees what it saw, and a writer takes
  // a leaf through OwnChildAt or OwnAttribute, which give it one of its own
  // again. A leaf stays its set's own when the room for shared leaves is
  // taken by other fields.
  void ShareEmptyLeaves();
  // As ShareEmptyLeaves, and besides every plain leaf of one of the ids
  // given whose text, of at most 255 characters, lies in a buffer of its own
  // size (as an assignment makes it) is replaced by the process's one leaf
  // of the same fields and text: for the ids whose texts repeat from owner
  // to owner, a property's name or an object's type. A leaf stays its set's
  // own when the room for shared leaves with a text is full.
  // The leaves of the name ids are shared the same way from a room of
  // their own, for texts of which many never repeat (objects' names).
  void ShareLeaves(std::span<const int32_t> textIds, std::span<const int32_t> nameIds = {});
  // Appends the other set's children in order, which it then no longer
  // holds.
  void TakeChildren(CXAttributeSet& other);
  // A new attribute appended: kind 5 makes a select holding "1" with a
  // value; a default text replaces the text and gives a value. Null when
  // memory runs out.
  CXAttribute* AddAttribute(int32_t id, int32_t kind, bool fixed, bool optional,
                            const char* defaultText);
  // A new nested set appended to the parent; null when memory runs out.
  static CXAttributeSet* Create(CXAttributeSet& parent, int32_t id, bool fixed, bool optional);
  // Depth first; nested sets are searched, never compared themselves. The
  // attribute may be a shared one: only its readers take it from here.
  const CXAttribute* FindAttribute(int32_t id) const;
  // Takes the present values of the source's attributes into this set's
  // attributes of the same ids, wherever they sit in either nesting.
  void CopyValues(const CXAttributeSet& source);

  // Out of line: inlined into the attribute handler's loops, it made g++ 12
  // take the handler's scoped instance pointer for a dangling one.
  int32_t Count() const;
  // Null outside 0 to Count() - 1. A child it answers may be a shared one:
  // only its readers take it from here.
  const CXAttribute* ChildAt(int32_t i) const;

 private:
  // Room for the children: two inline until a third comes, then a block
  // that doubles from four. Nearly every set of a tree node or of a
  // property holds one or two children, so most sets need no block.
  // Children are never null, so the inline ones are counted by the slots in
  // use; a block keeps its count beside its address, in the same room. The
  // flag takes the byte the attribute's flags leave at its end, so that a
  // set is 56 bytes, in a 64-byte heap block, instead of 72 in an 80-byte
  // one.
  static constexpr int32_t kInline = 2;
  // The ids whose leaves ShareLeaves shares, as a mask of the ids below 64
  // (every attribute id), so that each leaf is tested by one shift.
  class SharedIds {
   public:
    explicit SharedIds(std::span<const int32_t> ids);
    bool Holds(int32_t id) const;

   private:
    std::span<const int32_t> ids_;
    uint64_t mask_ = 0;
    bool inMask_ = true;
  };
  void ShareLeavesOf(const SharedIds& textIds, const SharedIds& nameIds);
  int32_t Capacity() const;
  // False when the child is not appended; the child is then still the
  // caller's.
  bool Place(CXAttribute* child);
  CXAttribute* const* begin() const { return onBlock_ ? block_.children : inline_; }
  CXAttribute** begin() { return onBlock_ ? block_.children : inline_; }
  CXAttribute* const* end() const { return begin() + Count(); }
  CXAttribute** end() { return begin() + Count(); }

  struct Block {
    CXAttribute** children;
    int32_t count;
  };
  bool onBlock_ = false;
  union {
    CXAttribute* inline_[kInline] = {};
    Block block_;
  };
};
