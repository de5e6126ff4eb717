// Aggregates: the values of LIST, SET, BAG and ARRAY. The elements lie back
// to back in one block behind a small head that its owners share through a
// one-byte share count; a null head is the unset aggregate ("$"), a head
// without elements the empty one ("()"). Any change copies a shared block
// first. An element's place in the block is its node; a node taken out of
// the aggregate (PopFront, PopBack, RemoveNode) is a cell of its own until it
// is freed or appended again. Appending may move the block: a node of the
// block is good until the aggregate changes.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "step/engine/instance.h"
#include "step/engine/message_log.h"
#include "step/engine/shared_text.h"
#include "step/engine/simple_values.h"
#include "step/engine/small_blocks.h"
#include "step/engine/swap_stream.h"

namespace ifc {

class IfcListShares;
class IfcReadFileBase;
class IfcWriteFileBase;
class IfcSwapStream;
class StepParam;

// The place of one element: in the block, or taken out of it.
struct IfcAggrNode {};

template <class V>
struct IfcAggrNodeOf : IfcAggrNode {
  V value{};
};

// The head of an aggregate's block; the elements follow it. A block read
// whole has room for exactly its elements; one that grows by appends has
// room for a power of two of them.
struct IfcAggrHead {
  uint32_t count = 0;
  uint8_t share = 0;
  // The bytes of one element.
  uint8_t elementBytes = 0;
  // Room for 1 << roomShift elements, or for exactly count of them.
  uint8_t roomShift = 0;
  bool exactRoom = true;

  uint32_t Room() const { return exactRoom ? count : uint32_t{1} << roomShift; }
  char* Elements() { return reinterpret_cast<char*>(this + 1); }
  const char* Elements() const { return reinterpret_cast<const char*>(this + 1); }
};
static_assert(sizeof(IfcAggrHead) == 8, "the elements follow an 8-byte head, aligned for doubles");

// The schema's bounds of one aggregate attribute.
struct IfcAggrBounds {
  enum : uint8_t { kExact = 1, kNoCountCheck = 2, kMayBeUnset = 4 };
  static constexpr uint32_t kOpen = 0x7FFFFFFF;
  uint32_t lower = 0;
  uint32_t upper = kOpen;
  // What each element is checked against: a string width, a marker that
  // turns the type check of references and selects on, or null.
  const void* element = nullptr;
  uint8_t flags = 0;
};

class IfcAnyAggr {
 public:
  IfcAnyAggr() = default;
  IfcAnyAggr(const IfcAnyAggr&) = delete;
  IfcAnyAggr& operator=(const IfcAnyAggr&) = delete;
  virtual ~IfcAnyAggr() = default;

  // The operations of an element kind, each on one element's place.
  virtual size_t ElementBytes() const = 0;
  // A default value in raw storage.
  virtual void ConstructElement(IfcAggrNode* node) const = 0;
  // Another holder of the value (a share for shared kinds) in raw storage.
  virtual void CopyElement(IfcAggrNode* to, const IfcAggrNode* from) const = 0;
  // Gives back what the value holds; the storage stays.
  virtual void ReleaseElement(IfcAggrNode* node) const = 0;
  virtual void WriteElement(const IfcAggrNode* node, IfcWriteFileBase& writer) const = 0;
  // Whether WriteElement would write "$", which a file may not hold inside
  // an aggregate: such an element is left out of the written list.
  virtual bool ElementWrittenUnset(const IfcAggrNode* node) const = 0;
  virtual void ReadElement(IfcAggrNode* node, const StepParam* param, IfcReadFileBase& reader) const = 0;
  virtual bool ValidateElement(const IfcAttributeContext& context, const IfcAggrNode* node,
                               bool mayBeUnset) const = 0;
  // The same over a run of places, in one call: default values in the count
  // places from first on; the count elements from first on read from their
  // parameters; every element of the block validated (false when any fails).
  virtual void ConstructElements(IfcAggrNode* first, uint32_t count) const = 0;
  virtual void ReadElements(IfcAggrNode* first, const StepParam* const* params, uint32_t count,
                            IfcReadFileBase& reader) const = 0;
  virtual bool ValidateElements(const IfcAttributeContext& context, bool mayBeUnset) const = 0;
  // What every element of the block holds given back; the block stays.
  virtual void ReleaseElements() const = 0;
  virtual int CompareElements(const IfcAggrNode* a, const IfcAggrNode* b) const = 0;
  // What the values of the block hold on the heap, and their swap forms in
  // order, each over the whole block in one call: a body paged out meets
  // them once per list, not once per element.
  virtual size_t ElementsOwnedBytes() const = 0;
  [[nodiscard]] virtual bool SaveElements(IfcSwapStream& stream) const = 0;
  [[nodiscard]] virtual bool LoadElement(IfcAggrNode* node, IfcSwapStream& stream) const = 0;

  bool IsSet() const { return head_ != nullptr; }
  uint32_t Count() const { return head_ ? head_->count : 0; }
  uint8_t ShareCount() const { return head_ ? head_->share : 0; }
  const IfcAggrHead* Head() const { return head_; }
  IfcAggrNode* First() const { return NodeAt(0); }
  IfcAggrNode* Last() const { return head_ && head_->count ? NodeAt(head_->count - 1) : nullptr; }
  // The node after and before a node of the block, null at the ends.
  IfcAggrNode* Next(const IfcAggrNode* node) const {
    const char* next = reinterpret_cast<const char*>(node) + head_->elementBytes;
    return next < head_->Elements() + size_t{head_->count} * head_->elementBytes ? MutableNode(next) : nullptr;
  }
  IfcAggrNode* Prev(const IfcAggrNode* node) const {
    const char* at = reinterpret_cast<const char*>(node);
    return at > head_->Elements() ? MutableNode(at - head_->elementBytes) : nullptr;
  }
  IfcAggrNode* NodeAt(uint32_t index) const {
    if (!head_ || index >= head_->count) return nullptr;
    return MutableNode(head_->Elements() + size_t{index} * head_->elementBytes);
  }
  // The index of a node of the block.
  uint32_t IndexOf(const IfcAggrNode* node) const {
    return static_cast<uint32_t>((reinterpret_cast<const char*>(node) - head_->Elements()) / head_->elementBytes);
  }

  void Assign(const IfcAnyAggr& source);
  void ReleaseList();
  void Clear();
  IfcAggrHead* EnsureList();
  void MakeUnique();
  // The node of the same place in the copy that a shared block gives.
  IfcAggrNode* MakeUniqueKeeping(IfcAggrNode* node);
  // Appends the value of a node taken out (or made by NewNode) and frees
  // that cell; answers the value's node in the block.
  IfcAggrNode* Append(IfcAggrNode* node);
  // A new element with the default value at the end; its node.
  IfcAggrNode* AppendDefault();
  void AppendAll(const IfcAnyAggr& source);
  // Take an element out: the caller frees the node with FreeNode or
  // appends it again.
  IfcAggrNode* PopFront();
  IfcAggrNode* PopBack();
  IfcAggrNode* RemoveNode(IfcAggrNode* node);
  // A cell of its own with the default value, and the freeing of such a
  // cell with its value.
  IfcAggrNode* NewNode() const;
  void FreeNode(IfcAggrNode* node) const;
  // Room for at least this many elements, so that appending them does not
  // move the block.
  void Reserve(uint32_t elements);
  // Appends elements with the default value; the node of the first of them.
  IfcAggrNode* AppendDefaults(uint32_t elements);

  void WriteStep(IfcWriteFileBase& writer) const;
  void ReadStep(const StepParam* param, IfcReadFileBase& reader);
  // ReadStep, answering the parameter after param (param->Next()) without
  // walking a list a second time.
  const StepParam* ReadStepToNext(const StepParam* param, IfcReadFileBase& reader);
  // The context's descriptor is the attribute's IfcAggrBounds.
  bool CheckBounds(const IfcAttributeContext& context) const;
  int Compare(const IfcAnyAggr& other) const;
  // The block and what its values hold; a block shared with other holders
  // counts whole for each of them.
  size_t MemorySize() const;
  [[nodiscard]] bool SwapOut(IfcSwapStream& stream) const;
  // Reads into an aggregate that is unset on entry.
  [[nodiscard]] bool SwapIn(IfcSwapStream& stream);
  // Elements that hold nothing beyond their bytes (reals, integers): equal
  // bytes are equal values, and a block of them is freed without a release.
  virtual bool PlainElements() const { return false; }
  // Gives up one holder's share of a block of plain elements (null: none),
  // freeing the block when it was the last.
  static void ReleasePlainBlock(IfcAggrHead* head);

 protected:
  // ReleaseList for elements that give nothing back and need no
  // destructor: the holder's share of the block given up, or the block
  // freed.
  void ReleaseBlockOfBareValues() {
    ReleasePlainBlock(head_);
    head_ = nullptr;
  }
  void TakeHeadFrom(IfcAnyAggr& other) noexcept {
    head_ = other.head_;
    other.head_ = nullptr;
  }

  IfcAggrHead* head_ = nullptr;

 private:
  static IfcAggrNode* MutableNode(const char* at) {
    return reinterpret_cast<IfcAggrNode*>(const_cast<char*>(at));
  }
  // A block with room for the elements, without any yet.
  IfcAggrHead* NewBlock(uint32_t room, bool exact) const;
  // Moves the elements into a block with the room; the old block goes.
  void Regrow(uint32_t room, bool exact);
  // Frees a block whose values are released or moved.
  static void FreeBlock(IfcAggrHead* head);
  // Holds an equal block that the shares keep instead of a block of plain
  // elements just filled; nothing without shares.
  void ShareBlockIn(IfcListShares* shares);
  // The place of the next element, with room made for it.
  IfcAggrNode* Grow();
  // Takes the element out into a cell of its own, closing the gap.
  IfcAggrNode* TakeOut(uint32_t index);
};

// What one element type does in the element operations. Specialised below
// for reals, integers, strings, entity handles and selects; other value
// kinds (the user-defined parameters) add their own specialisation.
template <class T>
struct IfcAggrElement;

// Values held inline with nothing to share or release (reals, integers).
// A kind whose swap form is its value's bytes as they lie in memory says so
// with kSavedAsBytes: a block of them goes out as one run of bytes.
template <class V>
struct IfcPlainElement {
  using Value = V;
  static constexpr bool kSavedAsBytes = true;
  static Value Share(const Value& v) { return v; }
  static void Release(Value&) {}
  static void Write(const Value& v, IfcWriteFileBase& w) { v.WriteStep(w); }
  static void Read(Value& v, const StepParam* p, IfcReadFileBase& r) { v.ReadStep(p, r); }
  static bool IsUnset(const Value& v) { return !v.IsSet(); }
  static bool Validate(const Value&, const IfcAttributeContext&) { return true; }
  static int Compare(const Value& a, const Value& b) { return V::Compare(a, b); }
  static size_t OwnedSize(const Value&) { return 0; }
  static bool Save(const Value& v, IfcSwapStream& s) { return v.SwapOut(s); }
  static bool Load(Value& v, IfcSwapStream& s) { return v.SwapIn(s); }
};

template <>
struct IfcAggrElement<IfcReal> : IfcPlainElement<IfcReal> {};
template <>
struct IfcAggrElement<IfcInt> : IfcPlainElement<IfcInt> {};

template <>
struct IfcAggrElement<IfcString> {
  using Value = IfcString;
  static Value Share(const Value& v) { return v; }
  static void Release(Value& v) { v.Reset(); }
  static void Write(const Value& v, IfcWriteFileBase& w) { v.WriteStep(w); }
  static void Read(Value& v, const StepParam* p, IfcReadFileBase& r) { v.ReadStep(p, r); }
  static bool IsUnset(const Value& v) { return !v.IsSet(); }
  // With an element descriptor, the descriptor is the width of the strings.
  static bool Validate(const Value& v, const IfcAttributeContext& c) {
    return !c.descriptor || v.CheckLength(*static_cast<const IfcStringWidth*>(c.descriptor), c);
  }
  static int Compare(const Value& a, const Value& b) { return IfcString::Compare(a, b); }
  static size_t OwnedSize(const Value& v) { return v.MemorySize(); }
  static bool Save(const Value& v, IfcSwapStream& s) { return v.SwapOut(s); }
  static bool Load(Value& v, IfcSwapStream& s) { return v.SwapIn(s); }
};

// The defined types over REAL, INTEGER and STRING (IfcLengthMeasure,
// IfcLabel, ...) are classes of their own, so that their aggregates are
// distinct types; their nodes and element operations are those of the
// underlying value class.
template <class T>
concept IfcDefinedOver = !std::same_as<T, IfcReal> && !std::same_as<T, IfcInt> && !std::same_as<T, IfcString> &&
                         (std::derived_from<T, IfcReal> || std::derived_from<T, IfcInt> ||
                          std::derived_from<T, IfcString>);

template <IfcDefinedOver T>
struct IfcAggrElement<T>
    : IfcAggrElement<std::conditional_t<std::derived_from<T, IfcReal>, IfcReal,
                                        std::conditional_t<std::derived_from<T, IfcInt>, IfcInt, IfcString>>> {};

// Entity handles: the node holds the instance pointer.
template <class H>
concept IfcEntityHandle = std::derived_from<H, IfcHandle> && requires {
  { H::kEntityIndex } -> std::convertible_to<int32_t>;
  { H::kEntityName } -> std::convertible_to<const char*>;
};

namespace detail {
void WriteReference(const IfcInstance* instance, IfcWriteFileBase& writer);
void ReadReference(IfcInstance*& field, const StepParam* param, IfcReadFileBase& reader);
// ReadReference of each of the count nodes from its parameter, in order.
void ReadReferences(IfcAggrNodeOf<IfcInstance*>* nodes, const StepParam* const* params, uint32_t count,
                    IfcReadFileBase& reader);
bool ValidateReference(const IfcInstance* instance, int32_t entityIndex, const char* entityName,
                       const IfcAttributeContext& context);
// The members of a list of references checked in order, each as the list's
// ValidateElement checks it, with the same messages; a member whose layout
// passed the type check before in the list passes without it.
bool ValidateReferences(const IfcAggrNodeOf<IfcInstance*>* nodes, uint32_t count, int32_t entityIndex,
                        const char* entityName, const IfcAttributeContext& context, bool mayBeUnset);
int CompareReferences(const IfcInstance* a, const IfcInstance* b);
bool SaveReference(const IfcInstance* instance, IfcSwapStream& stream);
bool LoadReference(IfcInstance*& instance, IfcSwapStream& stream);
}  // namespace detail

template <IfcEntityHandle H>
struct IfcAggrElement<H> {
  using Value = IfcInstance*;
  // A reference goes out as the record's address (SaveReference).
  static constexpr bool kSavedAsBytes = true;
  static Value Share(const Value& v) { return v; }
  static void Release(Value&) {}
  static void Write(const Value& v, IfcWriteFileBase& w) { detail::WriteReference(v, w); }
  static void Read(Value& v, const StepParam* p, IfcReadFileBase& r) { detail::ReadReference(v, p, r); }
  static bool IsUnset(const Value& v) { return !IsLiveInstance(v); }
  // A deleted instance, or a number whose record never came.
  static bool WrittenUnset(const Value& v) { return !IsWrittenInstance(v); }
  static bool Validate(const Value& v, const IfcAttributeContext& c) {
    return !c.descriptor || detail::ValidateReference(v, H::kEntityIndex, H::kEntityName, c);
  }
  static int Compare(const Value& a, const Value& b) { return detail::CompareReferences(a, b); }
  static size_t OwnedSize(const Value&) { return 0; }
  static bool Save(const Value& v, IfcSwapStream& s) { return detail::SaveReference(v, s); }
  static bool Load(Value& v, IfcSwapStream& s) { return detail::LoadReference(v, s); }
};

// Selects the constructor of a set aggregate without elements ("()"),
// which differs from the unset one ("$").
struct IfcEmptyAggr {};

template <class T>
class IfcBag : public IfcAnyAggr {
 public:
  using Traits = IfcAggrElement<T>;
  using Value = typename Traits::Value;
  using Node = IfcAggrNodeOf<Value>;

  IfcBag() = default;
  explicit IfcBag(const IfcEmptyAggr&) { Clear(); }
  IfcBag(const IfcBag& source) : IfcAnyAggr() { Assign(source); }
  explicit IfcBag(const IfcAnyAggr& source) { Assign(source); }
  IfcBag(IfcBag&& source) noexcept { TakeHeadFrom(source); }
  IfcBag& operator=(const IfcBag& source) {
    Assign(source);
    return *this;
  }
  IfcBag& operator=(IfcBag&& source) noexcept {
    if (this != &source) {
      ReleaseList();
      TakeHeadFrom(source);
    }
    return *this;
  }
  ~IfcBag() override {
    if constexpr (ValuesOwnNothing()) {
      ReleaseBlockOfBareValues();
    } else {
      ReleaseList();
    }
  }

  static const Value& ValueOf(const IfcAggrNode* node) { return static_cast<const Node*>(node)->value; }
  static Value& ValueOf(IfcAggrNode* node) { return static_cast<Node*>(node)->value; }

  // Appends a new holder of the value (a share for shared kinds).
  void Add(const Value& value) { ValueOf(AppendDefault()) = Traits::Share(value); }
  // Null when the index is not below the count.
  const Value* At(uint32_t index) const {
    const IfcAggrNode* n = NodeAt(index);
    return n ? &ValueOf(n) : nullptr;
  }

  size_t ElementBytes() const override { return sizeof(Node); }
  void ConstructElement(IfcAggrNode* node) const override { new (node) Node(); }
  void CopyElement(IfcAggrNode* to, const IfcAggrNode* from) const override {
    Node* n = new (to) Node();
    n->value = Traits::Share(ValueOf(from));
  }
  void ReleaseElement(IfcAggrNode* node) const override {
    Node* n = static_cast<Node*>(node);
    Traits::Release(n->value);
    n->~Node();
  }
  void WriteElement(const IfcAggrNode* node, IfcWriteFileBase& writer) const override {
    Traits::Write(ValueOf(node), writer);
  }
  // Kinds whose written "$" is not simply their unset value say so.
  bool ElementWrittenUnset(const IfcAggrNode* node) const override {
    if constexpr (requires(const Value& v) { Traits::WrittenUnset(v); }) {
      return Traits::WrittenUnset(ValueOf(node));
    } else {
      return Traits::IsUnset(ValueOf(node));
    }
  }
  void ReadElement(IfcAggrNode* node, const StepParam* param, IfcReadFileBase& reader) const override {
    Traits::Read(ValueOf(node), param, reader);
  }
  bool ValidateElement(const IfcAttributeContext& context, const IfcAggrNode* node,
                       bool mayBeUnset) const override {
    const Value& v = ValueOf(node);
    if (Traits::IsUnset(v)) {
      if (mayBeUnset) return true;
      context.ReportOptionalElement();
      return false;
    }
    return Traits::Validate(v, context);
  }
  void ConstructElements(IfcAggrNode* first, uint32_t count) const override {
    Node* nodes = static_cast<Node*>(first);
    for (uint32_t i = 0; i < count; ++i) new (nodes + i) Node();
  }
  void ReadElements(IfcAggrNode* first, const StepParam* const* params, uint32_t count,
                    IfcReadFileBase& reader) const override {
    Node* nodes = static_cast<Node*>(first);
    if constexpr (IfcEntityHandle<T>) {
      detail::ReadReferences(nodes, params, count, reader);
      return;
    }
    for (uint32_t i = 0; i < count; ++i) Traits::Read(nodes[i].value, params[i], reader);
  }
  bool ValidateElements(const IfcAttributeContext& context, bool mayBeUnset) const override {
    const Node* nodes = static_cast<const Node*>(First());
    if constexpr (IfcEntityHandle<T>) {
      return detail::ValidateReferences(nodes, Count(), T::kEntityIndex, T::kEntityName, context, mayBeUnset);
    }
    bool ok = true;
    for (uint32_t i = 0, n = Count(); i < n; ++i) {
      if (!IfcBag::ValidateElement(context, nodes + i, mayBeUnset)) ok = false;
    }
    return ok;
  }
  void ReleaseElements() const override {
    Node* nodes = static_cast<Node*>(First());
    for (uint32_t i = 0, n = Count(); i < n; ++i) {
      Traits::Release(nodes[i].value);
      nodes[i].~Node();
    }
  }
  int CompareElements(const IfcAggrNode* a, const IfcAggrNode* b) const override {
    return Traits::Compare(ValueOf(a), ValueOf(b));
  }
  size_t ElementsOwnedBytes() const override {
    size_t total = 0;
    const Node* nodes = static_cast<const Node*>(First());
    for (uint32_t i = 0, n = Count(); i < n; ++i) total += Traits::OwnedSize(nodes[i].value);
    return total;
  }
  bool PlainElements() const override { return std::is_base_of_v<IfcPlainElement<Value>, Traits>; }
  bool SaveElements(IfcSwapStream& stream) const override {
    const Node* nodes = static_cast<const Node*>(First());
    const uint32_t n = Count();
    if constexpr (SavedAsBytes()) {
      static_assert(sizeof(Node) == sizeof(Value), "the nodes lie back to back as their values' bytes");
      return n == 0 || stream.Put(nodes, size_t{n} * sizeof(Node));
    } else {
      for (uint32_t i = 0; i < n; ++i) {
        if (!Traits::Save(nodes[i].value, stream)) return false;
      }
      return true;
    }
  }
  bool LoadElement(IfcAggrNode* node, IfcSwapStream& stream) const override {
    return Traits::Load(ValueOf(node), stream);
  }

 private:
  // References and plain values give nothing back: their block goes without
  // a call on its elements.
  static constexpr bool ValuesOwnNothing() {
    return (IfcEntityHandle<T> || std::is_base_of_v<IfcPlainElement<Value>, Traits>) &&
           std::is_trivially_destructible_v<Node>;
  }
  static constexpr bool SavedAsBytes() {
    if constexpr (requires { Traits::kSavedAsBytes; }) {
      return Traits::kSavedAsBytes;
    } else {
      return false;
    }
  }
};

// SET, LIST and ARRAY name the EXPRESS kind; the aggregate enforces neither
// uniqueness nor order rules.
#define PL_IFC_AGGREGATE_KIND(Name, Base)                                 \
  template <class T>                                                      \
  class Name : public Base<T> {                                           \
   public:                                                                \
    Name() = default;                                                     \
    explicit Name(const IfcEmptyAggr& empty) : Base<T>(empty) {}          \
    Name(const Name& source) : Base<T>(source) {}                         \
    explicit Name(const IfcAnyAggr& source) : Base<T>(source) {}          \
    Name(Name&& source) noexcept : Base<T>(static_cast<Base<T>&&>(source)) {} \
    Name& operator=(const Name& source) {                                 \
      this->Assign(source);                                               \
      return *this;                                                       \
    }                                                                     \
    Name& operator=(Name&& source) noexcept {                             \
      Base<T>::operator=(static_cast<Base<T>&&>(source));                 \
      return *this;                                                       \
    }                                                                     \
  };

PL_IFC_AGGREGATE_KIND(IfcSet, IfcBag)
PL_IFC_AGGREGATE_KIND(IfcList, IfcBag)
PL_IFC_AGGREGATE_KIND(IfcXArray, IfcList)
#undef PL_IFC_AGGREGATE_KIND

// The two defined types that the toolkit holds as aggregate classes.
class IfcComplexNumber : public IfcXArray<IfcReal> {
 public:
  using IfcXArray<IfcReal>::IfcXArray;
};
class IfcCompoundPlaneAngleMeasure : public IfcList<IfcInt> {
 public:
  using IfcList<IfcInt>::IfcList;
};

static_assert(sizeof(IfcComplexNumber) == sizeof(IfcAnyAggr));
static_assert(sizeof(IfcCompoundPlaneAngleMeasure) == sizeof(IfcAnyAggr));

// Iterators. IfcItBag walks a copy (sharing the list until the first
// removal); IfcCItBag walks the source itself.
class IfcAnyIter {
 public:
  IfcAggrNode* Next() {
    if (current_) current_ = aggr_->Next(current_);
    return current_;
  }
  IfcAggrNode* CurrentNode() const { return current_; }
  // The caller frees the returned node with the aggregate's FreeNode.
  IfcAggrNode* RemoveCurrent();

 protected:
  IfcAnyAggr* aggr_ = nullptr;
  IfcAggrNode* current_ = nullptr;
};

template <class T>
class IfcCItBag : public IfcAnyIter {
 public:
  using Value = typename IfcBag<T>::Value;
  explicit IfcCItBag(IfcBag<T>& source) { Attach(source); }
  void Attach(IfcBag<T>& source) {
    aggr_ = &source;
    current_ = source.First();
  }
  const Value* Current() const { return current_ ? &IfcBag<T>::ValueOf(current_) : nullptr; }
  // Makes the first element equal to the value current (comparison 2).
  bool Find(const Value& v) {
    for (current_ = aggr_->First(); current_; current_ = aggr_->Next(current_)) {
      if (IfcAggrElement<T>::Compare(IfcBag<T>::ValueOf(current_), v) == kIfcTrue) return true;
    }
    return false;
  }

 protected:
  IfcCItBag() = default;
};

template <class T>
class IfcItBag : public IfcCItBag<T> {
 public:
  explicit IfcItBag(const IfcAnyAggr& source) : copy_(source) { this->Attach(copy_); }
  IfcItBag(const IfcItBag&) = delete;
  IfcItBag& operator=(const IfcItBag&) = delete;

 private:
  IfcBag<T> copy_;
};

template <class T>
using IfcCItSet = IfcCItBag<T>;
template <class T>
using IfcCItList = IfcCItBag<T>;
template <class T>
using IfcItSet = IfcItBag<T>;
template <class T>
using IfcItList = IfcItBag<T>;

}  // namespace ifc
