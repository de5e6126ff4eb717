#include "properties/attributes/attribute.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

namespace {

enum : uint8_t { kFlagHasValue = 1, kFlagOptional = 2, kFlagFixed = 4 };

// The least bytes of one child of a set record: its tag, its id, an empty
// text's count, the kind and the flags. A count of children is believed
// only when the bytes left could hold that many.
constexpr int32_t kLeastChildBytes = 4 + 4 + 4 + 1 + 1;

// Room of its own for the objects the whole process shares, never given
// back: no heap block, so nothing outlives the module, and no destructor,
// so an owner destroyed late still finds its shared children where they
// were. An object once made there never changes, so it is looked up
// without the lock.
template <class T, int32_t N>
class SharedRoom {
 public:
  // The object that same answers true for, made on first use in the next
  // room and given its fields by fill; null when the room is full.
  template <class Same, class Fill>
  T* Find(Same same, Fill fill) {
    const int32_t seen = made_.load(std::memory_order_acquire);
    if (T* found = FindIn(same, 0, seen)) return found;
    std::lock_guard<std::mutex> hold(lock_);
    const int32_t made = made_.load(std::memory_order_relaxed);
    if (T* found = FindIn(same, seen, made)) return found;
    if (made == N) return nullptr;
    T* into = new (room_[made]) T;
    fill(*into);
    made_.store(made + 1, std::memory_order_release);
    return into;
  }
  // Compared as integers, since most objects lie outside the room.
  bool Holds(const void* object) const {
    return reinterpret_cast<uintptr_t>(object) - reinterpret_cast<uintptr_t>(&room_[0][0]) < sizeof(room_);
  }

 private:
  T* At(int32_t i) { return std::launder(reinterpret_cast<T*>(room_[i])); }
  template <class Same>
  T* FindIn(Same same, int32_t from, int32_t to) {
    for (int32_t i = from; i < to; ++i) {
      if (same(*At(i))) return At(i);
    }
    return nullptr;
  }

  std::mutex lock_;
  std::atomic<int32_t> made_{0};
  alignas(T) unsigned char room_[static_cast<size_t>(N)][sizeof(T)] = {};
};

// The shared empty sets, one for each id and flags asked for: a process
// asks for one or two.
constinit SharedRoom<CXAttributeSet, 4> sharedSets;


// The shared set of this id and flags, made on first use; null when the
// room is full.
CXAttributeSet* SharedSet(int32_t id, bool fixed, bool optional) {
  return sharedSets.Find(
      [&](const CXAttributeSet& set) { return set.id == id && set.fixed == fixed && set.optional == optional; },
      [&](CXAttributeSet& set) {
        set.id = id;
        set.fixed = fixed;
        set.optional = optional;
      });
}

// A plain leaf (its tag the caller's to test) that may be shared: one
// whose text is empty and takes no heap block, with the growth step every
// text starts with. Its text then has no buffer or the one byte "" takes
// when assigned, which a copy made again by the same assignment holds as
// it did.
bool IsShareableLeaf(const CXAttribute& leaf) {
  const CXString& text = leaf.text;
  return text.GetLength() == 0 && text.GetCapacity() <= 1 && text.GetGrowStep() == CXString::kStartGrowStep;
}

// The longest text a shared leaf holds: the names and types that repeat
// from owner to owner are short, and a long text is rarely met twice.
constexpr int32_t kLongestSharedText = 255;

// A plain leaf (its tag the caller's to test) with a text that may be
// shared: a text of its own size, as an assignment to a string without
// buffer makes it, with the growth step every text starts with, so that a
// copy made by the same assignment holds it as it was. A text with a zero
// inside is not copied whole, and the room's leaf is compared with its
// original before it is kept.
bool IsShareableTextLeaf(const CXAttribute& leaf) {
  const CXString& text = leaf.text;
  const int32_t n = text.GetLength();
  return n > 0 && n <= kLongestSharedText && text.GetCapacity() == n + 1 && text.GetGrowStep() == CXString::kStartGrowStep;
}

bool SameLeaf(const CXAttribute& a, const CXAttribute& b) {
  return a.id == b.id && a.kind == b.kind && a.hasValue == b.hasValue && a.optional == b.optional &&
         a.fixed == b.fixed && a.text.GetCapacity() == b.text.GetCapacity() &&
         a.text.GetLength() == b.text.GetLength() &&
         std::memcmp(a.text.GetText(), b.text.GetText(), size_t(a.text.GetLength())) == 0;
}

// The shareable leaf's fields given to a new leaf.
void CopyLeafFields(const CXAttribute& leaf, CXAttribute& into) {
  into.id = leaf.id;
  into.kind = leaf.kind;
  if (leaf.text.HasBuffer()) into.text.Assign(leaf.text.GetText());
  into.hasValue = leaf.hasValue;
  into.optional = leaf.optional;
  into.fixed = leaf.fixed;
}

// A new leaf of the shareable leaf's fields and text; null when memory for
// the leaf or its text runs out.
CXAttribute* CopyOfLeaf(const CXAttribute& leaf) {
  auto* copy = new (std::nothrow) CXAttribute;
  if (!copy) return nullptr;
  CopyLeafFields(leaf, *copy);
  if (SameLeaf(*copy, leaf)) return copy;
  delete copy;
  return nullptr;
}


// The shared leaves with a text, one for each set of fields and text asked
// for, found by a hash in an open table of twice as many slots as leaves.
// Leaves and slots lie in room of their own, as the empty ones do; the
// texts are heap blocks, given back when the module goes (its statics are
// destroyed), so none is left behind it. An owner destroyed later still
// finds its shared leaves where they were, only without their texts.
template <int32_t N>
class SharedTextLeaves {
 public:
  // The leaf of the fields and text of the shareable leaf, made on first
  // use; null when the room is full or memory for the text runs out.
  CXAttribute* Find(const CXAttribute& leaf) {
    const size_t hash = Hash(leaf);
    if (CXAttribute* found = Probe(leaf, hash)) return found;
    std::lock_guard<std::mutex> hold(lock_);
    size_t at = hash & kMask;
    for (;; at = (at + 1) & kMask) {
      CXAttribute* kept = slots_[at].load(std::memory_order_relaxed);
      if (!kept) break;
      if (hashes_[at] == uint32_t(hash) && SameLeaf(*kept, leaf)) return kept;
    }
    const int32_t made = made_.load(std::memory_order_relaxed);
    if (made == N) return nullptr;
    CXAttribute* into = new (room_[made]) CXAttribute;
    CopyLeafFields(leaf, *into);
    if (!SameLeaf(*into, leaf)) {
      // The text found no memory: the room's next leaf stays unmade.
      into->~CXAttribute();
      return nullptr;
    }
    made_.store(made + 1, std::memory_order_relaxed);
    hashes_[at] = uint32_t(hash);
    slots_[at].store(into, std::memory_order_release);
    return into;
  }
  bool Holds(const void* object) const {
    return reinterpret_cast<uintptr_t>(object) - reinterpret_cast<uintptr_t>(&room_[0][0]) < sizeof(room_);
  }
  // The texts given back; the leaves stay, without them.
  void ReleaseTexts() {
    std::lock_guard<std::mutex> hold(lock_);
    const int32_t made = made_.load(std::memory_order_relaxed);
    for (int32_t i = 0; i < made; ++i) std::launder(reinterpret_cast<CXAttribute*>(room_[i]))->text.Release();
  }

 private:
  static constexpr size_t kMask = size_t(2 * N) - 1;
  static_assert((N & (N - 1)) == 0, "the table's slots are a power of two");

  // Of the fields, the length and the text's first and last eight bytes:
  // the texts are short, and texts alike in those are told apart by the
  // compare of the probe.
  static size_t Hash(const CXAttribute& leaf) {
    const char* text = leaf.text.GetText();
    const size_t n = size_t(leaf.text.GetLength());
    uint64_t head = 0;
    uint64_t tail = 0;
    if (n >= sizeof head) {
      std::memcpy(&head, text, sizeof head);
      std::memcpy(&tail, text + n - sizeof tail, sizeof tail);
    } else {
      for (size_t i = 0; i < n; ++i) head = head << 8 | uint8_t(text[i]);
    }
    const uint64_t fields = uint64_t(uint32_t(leaf.id)) << 32 | uint64_t(uint32_t(leaf.kind)) << 8 |
                            uint64_t(leaf.hasValue) << 2 | uint64_t(leaf.optional) << 1 | uint64_t(leaf.fixed);
    uint64_t mixed = (head ^ fields ^ (uint64_t(n) << 56)) * 0x9E3779B97F4A7C15ull;
    mixed = (mixed ^ (mixed >> 29) ^ tail) * 0xBF58476D1CE4E5B9ull;
    return size_t(mixed ^ (mixed >> 32));
  }
  // Without the lock: a slot once set never changes, and its hash is
  // written before it is set. Only a leaf of the same hash is compared.
  CXAttribute* Probe(const CXAttribute& leaf, size_t hash) const {
    for (size_t at = hash & kMask;; at = (at + 1) & kMask) {
      CXAttribute* kept = slots_[at].load(std::memory_order_acquire);
      if (!kept) return nullptr;
      if (hashes_[at] == uint32_t(hash) && SameLeaf(*kept, leaf)) return kept;
    }
  }

  std::mutex lock_;
  std::atomic<int32_t> made_{0};
  std::atomic<CXAttribute*> slots_[kMask + 1] = {};
  // The low half of each set slot's hash.
  uint32_t hashes_[kMask + 1] = {};
  alignas(CXAttribute) unsigned char room_[static_cast<size_t>(N)][sizeof(CXAttribute)] = {};
};

// The shared leaves, empty ones and ones with a text, in one object, so
// that one address test tells whether a leaf is one of them.
struct SharedLeafRooms {
  // One for each set of fields asked for: a tree's layouts ask for a few
  // dozen.
  SharedRoom<CXAttribute, 64> empty;
  // A tree's property names, set names and object types: a building asks
  // for a few dozen to a few hundred.
  SharedTextLeaves<1024> texts;
  // The objects' names, apart, since many never repeat: a room full of
  // them leaves the texts above theirs.
  SharedTextLeaves<1024> names;

  bool Holds(const void* object) const {
    return reinterpret_cast<uintptr_t>(object) - reinterpret_cast<uintptr_t>(this) < sizeof(*this);
  }
};
constinit SharedLeafRooms sharedLeafRooms;
SharedRoom<CXAttribute, 64>& sharedLeaves = sharedLeafRooms.empty;
SharedTextLeaves<1024>& sharedTextLeaves = sharedLeafRooms.texts;
SharedTextLeaves<1024>& sharedNameLeaves = sharedLeafRooms.names;

// The shared leaf of the shareable leaf's fields, made on first use; null
// when the room is full.
CXAttribute* SharedLeaf(const CXAttribute& leaf) {
  return sharedLeaves.Find([&](const CXAttribute& kept) { return SameLeaf(kept, leaf); },
                           [&](CXAttribute& into) { CopyLeafFields(leaf, into); });
}

// Gives the shared texts back when the module's statics go.
struct SharedTextsRelease {
  SharedTextsRelease() = default;
  SharedTextsRelease(const SharedTextsRelease&) = delete;
  SharedTextsRelease& operator=(const SharedTextsRelease&) = delete;
  ~SharedTextsRelease() {
    sharedTextLeaves.ReleaseTexts();
    sharedNameLeaves.ReleaseTexts();
  }
};
SharedTextsRelease sharedTextsRelease;

}  // namespace

CXAttribute::~CXAttribute() = default;

bool CXAttribute::Read(CXStream& stream) {
  if (stream.Remaining() < 4) return false;
  stream.ReadInt(id);
  if (!text.Read(stream)) return false;
  if (stream.Remaining() < 2) return false;
  uint8_t storedKind = 0;
  uint8_t flags = 0;
  stream.ReadByte(storedKind);
  stream.ReadByte(flags);
  // One byte on the stream, sign-extended back, as the stored records hold it.
  kind = int32_t(int8_t(storedKind));
  hasValue = (flags & kFlagHasValue) != 0;
  optional = (flags & kFlagOptional) != 0;
  fixed = (flags & kFlagFixed) != 0;
  return true;
}

int32_t CXAttribute::Tag() const { return kTag; }

void CXAttribute::Write(CXStream& stream) const {
  stream.WriteInt(id);
  text.Write(stream);
  stream.WriteByte(uint8_t(kind & 0xFF));
  stream.WriteByte(uint8_t((hasValue ? kFlagHasValue : 0) | (optional ? kFlagOptional : 0) |
                           (fixed ? kFlagFixed : 0)));
}

CXAttributeSelect::CXAttributeSelect() : choice("0") {}

CXAttributeSelect::~CXAttributeSelect() = default;

bool CXAttributeSelect::Read(CXStream& stream) {
  return CXAttribute::Read(stream) && choice.Read(stream);
}

int32_t CXAttributeSelect::Tag() const { return kTag; }

void CXAttributeSelect::Write(CXStream& stream) const {
  CXAttribute::Write(stream);
  choice.Write(stream);
}

CXAttributeSet::CXAttributeSet() { kind = kAttrKindSet; }

CXAttributeSet::~CXAttributeSet() {
  for (CXAttribute* child : *this) {
    if (!IsShared(child)) delete child;
  }
  if (onBlock_) delete[] block_.children;
}

int32_t CXAttributeSet::Capacity() const {
  if (!onBlock_) return kInline;
  int32_t capacity = 2 * kInline;
  while (capacity < block_.count) capacity *= 2;
  return capacity;
}

namespace {

// A set's count of children, after its own fields: believed only when the
// bytes left could hold that many.
bool ReadChildCount(CXStream& stream, int32_t& n) {
  n = 0;
  if (stream.Remaining() < 4) return false;
  stream.ReadInt(n);
  return n >= 0 && n <= stream.Remaining() / kLeastChildBytes;
}

// The tag ahead of a child's record.
bool ReadChildTag(CXStream& stream, int32_t& tag) {
  tag = 0;
  if (stream.Remaining() < 4) return false;
  stream.ReadInt(tag);
  return true;
}

// A stored text read as CXString::Read reads one, by the same stream calls,
// but into a buffer kept for reading many: nearly every stored text is
// short, so it takes no heap block.
class StoredText {
 public:
  StoredText() = default;
  StoredText(const StoredText&) = delete;
  StoredText& operator=(const StoredText&) = delete;

  // False where CXString::Read is false; a negative count reads as "".
  bool Read(CXStream& stream) {
    text_ = "";
    if (stream.Remaining() < 4) {
      stream.SkipToEnd();
      return false;
    }
    int32_t n = 0;
    stream.ReadInt(n);
    if (n < 0) return true;
    if (n > stream.Remaining()) {
      stream.SkipToEnd();
      return false;
    }
    char* into = short_;
    if (n >= kShortBytes) {
      long_.reset(new (std::nothrow) char[size_t(n) + 1]);
      if (!long_) return false;
      into = long_.get();
    }
    stream.Read(into, n);
    into[n] = 0;
    text_ = into;
    return true;
  }
  // Up to its first zero, as a string read from the same bytes holds it.
  const char* Text() const { return text_; }

 private:
  static constexpr int32_t kShortBytes = 256;
  char short_[kShortBytes];
  std::unique_ptr<char[]> long_;
  const char* text_ = "";
};

// The leaves of a layout, depth first, each by the set that holds it and
// its place there, gathered once for a whole record instead of by two walks
// of the layout for every stored value. A place stays right while values
// are taken: taking one replaces at most the leaf at its own place. A shared
// set holds nothing, so it is passed over, and every set walked into is the
// layout's own.
class LeafPlaces {
 public:
  explicit LeafPlaces(CXAttributeSet& own) { complete_ = Gather(own); }

  // False for a layout of more leaves than the room: it is then searched
  // for each value as before.
  bool Complete() const { return complete_; }
  // The set holding the first leaf of the id, as FindAttribute finds it,
  // and the leaf's place in it; null when there is none.
  CXAttributeSet* Find(int32_t id, int32_t& at) const {
    for (int32_t i = 0; i < count_; ++i) {
      if (places_[i].id != id) continue;
      at = places_[i].at;
      return places_[i].holder;
    }
    return nullptr;
  }

 private:
  static constexpr int32_t kRoom = 32;
  struct Place {
    CXAttributeSet* holder;
    int32_t at;
    int32_t id;
  };

  bool Gather(CXAttributeSet& set) {
    const int32_t n = set.Count();
    for (int32_t i = 0; i < n; ++i) {
      const CXAttribute* child = set.ChildAt(i);
      if (child->Tag() == CXAttributeSet::kTag) {
        if (CXAttributeSet::IsShared(child)) continue;
        if (!Gather(*set.OwnSetAt(i))) return false;
        continue;
      }
      if (count_ == kRoom) return false;
      places_[count_++] = Place{&set, i, child->id};
    }
    return true;
  }

  Place places_[kRoom];
  int32_t count_ = 0;
  bool complete_ = false;
};

// What the reading of a stored set's values needs at hand.
struct StoredValueReader {
  CXAttributeSet& own;
  const LeafPlaces& places;
  CXAttributeSet::StoredValue take;
  StoredText text;
  // A select's choice is read past, as its own record requires.
  StoredText choice;
};

// The fields of a stored attribute's record, as CXAttribute::Read reads
// them; the text into the reader's.
bool ReadStoredFields(CXStream& stream, StoredValueReader& reader, int32_t& id, uint8_t& flags) {
  if (stream.Remaining() < 4) return false;
  stream.ReadInt(id);
  if (!reader.text.Read(stream) || stream.Remaining() < 2) return false;
  uint8_t storedKind = 0;
  stream.ReadByte(storedKind);
  stream.ReadByte(flags);
  return true;
}

void TakeStoredValue(StoredValueReader& reader, int32_t id, uint8_t flags) {
  int32_t at = -1;
  CXAttributeSet* holder = nullptr;
  const CXAttribute* found = nullptr;
  if (reader.places.Complete()) {
    holder = reader.places.Find(id, at);
    if (holder) found = holder->ChildAt(at);
  } else {
    found = reader.own.FindAttribute(id);
  }
  if (!found) return;
  const bool hasValue = (flags & kFlagHasValue) != 0;
  const bool present = reader.take == CXAttributeSet::StoredValue::kPresent;
  if (!hasValue && (present ? (flags & kFlagOptional) != 0 : found->optional)) return;
  CXAttribute* target = holder ? holder->OwnChildAt(at) : reader.own.OwnAttribute(id);
  if (!target) return;
  target->hasValue = present || hasValue;
  target->text.Assign(reader.text.Text());
}

// A set's record after its tag, as CXAttributeSet::Read reads it: its own
// fields, which are dropped, its count, then each child by its tag.
bool ReadStoredSet(CXStream& stream, StoredValueReader& reader) {
  int32_t id = 0;
  uint8_t flags = 0;
  int32_t n = 0;
  if (!ReadStoredFields(stream, reader, id, flags) || !ReadChildCount(stream, n)) return false;
  for (int32_t i = 0; i < n; ++i) {
    int32_t tag = 0;
    if (!ReadChildTag(stream, tag)) return false;
    if (tag == CXAttributeSet::kTag) {
      if (!ReadStoredSet(stream, reader)) return false;
      continue;
    }
    if (tag != CXAttribute::kTag && tag != CXAttributeSelect::kTag) return false;
    if (!ReadStoredFields(stream, reader, id, flags)) return false;
    if (tag == CXAttributeSelect::kTag && !reader.choice.Read(stream)) return false;
    TakeStoredValue(reader, id, flags);
  }
  return true;
}

}  // namespace

bool CXAttributeSet::Read(CXStream& stream) {
  int32_t n = 0;
  if (!CXAttribute::Read(stream) || !ReadChildCount(stream, n)) return false;
  for (int32_t i = 0; i < n; ++i) {
    int32_t tag = 0;
    if (!ReadChildTag(stream, tag)) return false;
    std::unique_ptr<CXAttribute> child(CreateByTag(tag));
    if (!child || !child->Read(stream)) return false;
    Append(child.release());
  }
  return true;
}

bool CXAttributeSet::ReadValues(CXStream& stream, StoredValue take) {
  const LeafPlaces places(*this);
  StoredValueReader reader{*this, places, take, {}, {}};
  return ReadStoredSet(stream, reader);
}

int32_t CXAttributeSet::Tag() const { return kTag; }

void CXAttributeSet::Write(CXStream& stream) const {
  CXAttribute::Write(stream);
  stream.WriteInt(Count());
  for (const CXAttribute* child : *this) {
    stream.WriteInt(child->Tag());
    child->Write(stream);
  }
}

CXAttribute* CXAttributeSet::CreateByTag(int32_t tag) {
  switch (tag) {
    case CXAttribute::kTag:
      return new (std::nothrow) CXAttribute;
    case CXAttributeSelect::kTag:
      return new (std::nothrow) CXAttributeSelect;
    case CXAttributeSet::kTag:
      return new (std::nothrow) CXAttributeSet;
    default:
      return nullptr;
  }
}

void CXAttributeSet::Append(CXAttribute* child) {
  if (child && !Place(child) && !IsShared(child)) delete child;
}

bool CXAttributeSet::Place(CXAttribute* child) {
  if (!child) return false;
  // The room is full exactly when the count reaches a capacity (two, then
  // a power of two from four), so the capacity need not be kept.
  const int32_t count = Count();
  if (count < Capacity()) {
    if (onBlock_)
      block_.children[block_.count++] = child;
    else
      inline_[count] = child;
    return true;
  }
  const int32_t grown = onBlock_ ? 2 * count : 2 * kInline;
  auto** bigger = new (std::nothrow) CXAttribute*[size_t(grown)];
  if (!bigger) return false;
  std::copy(begin(), end(), bigger);
  if (onBlock_) delete[] block_.children;
  bigger[count] = child;
  block_ = Block{bigger, count + 1};
  onBlock_ = true;
  return true;
}

bool CXAttributeSet::AppendShared(CXAttributeSet& parent, int32_t setId, bool isFixed, bool isOptional) {
  CXAttributeSet* set = SharedSet(setId, isFixed, isOptional);
  return set && parent.Place(set);
}

bool CXAttributeSet::IsShared(const CXAttribute* attribute) {
  return sharedSets.Holds(attribute) || sharedLeafRooms.Holds(attribute);
}

CXAttributeSet* CXAttributeSet::OwnSetAt(int32_t i) {
  CXAttribute* child = i >= 0 && i < Count() ? begin()[i] : nullptr;
  if (!child || child->Tag() != kTag) return nullptr;
  if (!IsShared(child)) return static_cast<CXAttributeSet*>(child);
  auto* own = new (std::nothrow) CXAttributeSet;
  if (!own) return nullptr;
  own->id = child->id;
  own->kind = child->kind;
  own->text = child->text;
  own->hasValue = child->hasValue;
  own->optional = child->optional;
  own->fixed = child->fixed;
  begin()[i] = own;
  return own;
}

CXAttribute* CXAttributeSet::OwnChildAt(int32_t i) {
  if (i < 0 || i >= Count()) return nullptr;
  CXAttribute* child = begin()[i];
  if (!IsShared(child)) return child;
  if (child->Tag() == kTag) return OwnSetAt(i);
  CXAttribute* own = CopyOfLeaf(*child);
  if (own) begin()[i] = own;
  return own;
}

CXAttribute* CXAttributeSet::OwnAttribute(int32_t wanted) {
  for (int32_t i = 0; i < Count(); ++i) {
    CXAttribute* child = begin()[i];
    if (child->Tag() == kTag) {
      // A shared set holds nothing to find.
      if (IsShared(child)) continue;
      if (CXAttribute* found = static_cast<CXAttributeSet*>(child)->OwnAttribute(wanted)) return found;
    } else if (child->id == wanted) {
      return OwnChildAt(i);
    }
  }
  return nullptr;
}

void CXAttributeSet::ShareEmptyLeaves() { ShareLeaves({}); }

void CXAttributeSet::ShareLeaves(std::span<const int32_t> textIds, std::span<const int32_t> nameIds) {
  ShareLeavesOf(SharedIds(textIds), SharedIds(nameIds));
}

void CXAttributeSet::ShareLeavesOf(const SharedIds& textIds, const SharedIds& nameIds) {
  for (CXAttribute*& child : *this) {
    if (IsShared(child)) continue;
    const int32_t tag = child->Tag();
    if (tag == kTag) {
      static_cast<CXAttributeSet*>(child)->ShareLeavesOf(textIds, nameIds);
      continue;
    }
    if (tag != CXAttribute::kTag) continue;
    CXAttribute* leaf = nullptr;
    if (IsShareableLeaf(*child)) {
      leaf = SharedLeaf(*child);
    } else if (textIds.Holds(child->id) && IsShareableTextLeaf(*child)) {
      leaf = sharedTextLeaves.Find(*child);
    } else if (nameIds.Holds(child->id) && IsShareableTextLeaf(*child)) {
      leaf = sharedNameLeaves.Find(*child);
    }
    if (!leaf) continue;
    delete child;
    child = leaf;
  }
}

CXAttributeSet::SharedIds::SharedIds(std::span<const int32_t> ids) : ids_(ids) {
  for (const int32_t id : ids) {
    if (id < 0 || id >= 64) {
      inMask_ = false;
      return;
    }
    mask_ |= uint64_t(1) << id;
  }
}

bool CXAttributeSet::SharedIds::Holds(int32_t id) const {
  if (inMask_) return uint32_t(id) < 64 && ((mask_ >> id) & 1) != 0;
  return std::find(ids_.begin(), ids_.end(), id) != ids_.end();
}

void CXAttributeSet::TakeChildren(CXAttributeSet& other) {
  for (CXAttribute* child : other) Append(child);
  if (other.onBlock_) delete[] other.block_.children;
  other.onBlock_ = false;
  other.inline_[0] = nullptr;
  other.inline_[1] = nullptr;
}

CXAttribute* CXAttributeSet::AddAttribute(int32_t attributeId, int32_t attributeKind, bool isFixed,
                                          bool isOptional, const char* defaultText) {
  CXAttribute* attribute = nullptr;
  if (attributeKind == kAttrKindEnumeration) {
    attribute = new (std::nothrow) CXAttributeSelect;
    if (attribute) {
      attribute->text.Assign("1");
      attribute->hasValue = true;
    }
  } else {
    attribute = new (std::nothrow) CXAttribute;
  }
  if (!attribute) return nullptr;
  if (defaultText) {
    attribute->text.Assign(defaultText);
    attribute->hasValue = true;
  }
  attribute->id = attributeId;
  attribute->kind = attributeKind;
  attribute->fixed = isFixed;
  attribute->optional = isOptional;
  const int32_t before = Count();
  Append(attribute);
  return Count() > before ? attribute : nullptr;
}

CXAttributeSet* CXAttributeSet::Create(CXAttributeSet& parent, int32_t setId, bool isFixed,
                                       bool isOptional) {
  auto* set = new (std::nothrow) CXAttributeSet;
  if (!set) return nullptr;
  set->id = setId;
  set->fixed = isFixed;
  set->optional = isOptional;
  const int32_t before = parent.Count();
  parent.Append(set);
  return parent.Count() > before ? set : nullptr;
}

const CXAttribute* CXAttributeSet::FindAttribute(int32_t wanted) const {
  for (const CXAttribute* child : *this) {
    if (child->Tag() == CXAttributeSet::kTag) {
      if (const CXAttribute* found = static_cast<const CXAttributeSet&>(*child).FindAttribute(wanted))
        return found;
    } else if (child->id == wanted) {
      return child;
    }
  }
  return nullptr;
}

void CXAttributeSet::CopyValues(const CXAttributeSet& source) {
  for (const CXAttribute* from : source) {
    if (from->Tag() == CXAttributeSet::kTag) {
      CopyValues(static_cast<const CXAttributeSet&>(*from));
      continue;
    }
    if (!from->IsPresent()) continue;
    CXAttribute* target = OwnAttribute(from->id);
    if (!target) continue;
    target->hasValue = true;
    target->text = from->text;
  }
}

int32_t CXAttributeSet::Count() const {
  return onBlock_ ? block_.count : int32_t(inline_[0] != nullptr) + int32_t(inline_[1] != nullptr);
}

const CXAttribute* CXAttributeSet::ChildAt(int32_t i) const {
  return i >= 0 && i < Count() ? begin()[i] : nullptr;
}
