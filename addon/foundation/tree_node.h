// Nodes of the add-on's two trees (the XML tag tree and the IFC tree). A node
// is linked to its parent, first child and siblings by index into its node
// table, never by pointer. Siblings form a closed ring in both directions: the
// first child's previous sibling is the last child, and a node without
// siblings (a root too) is a ring of one.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

class CXStream;

// A four-character type code as an int, the first character most significant.
constexpr int32_t TypeCodeOf(const char (&c)[5]) {
  return int32_t((uint32_t(uint8_t(c[0])) << 24) | (uint32_t(uint8_t(c[1])) << 16) |
                 (uint32_t(uint8_t(c[2])) << 8) | uint32_t(uint8_t(c[3])));
}

class CXTreeNode {
 public:
  CXTreeNode() = default;
  virtual ~CXTreeNode();
  virtual int32_t TypeCode() const = 0;

  // Indices in the node table, -1 for none.
  int32_t parent = -1;
  int32_t firstChild = -1;
  int32_t nextSibling = -1;
  int32_t prevSibling = -1;
  int32_t ownIndex = -1;

 protected:
  CXTreeNode(const CXTreeNode&) = default;
  CXTreeNode& operator=(const CXTreeNode&) = default;
};

// A node whose links are stored in a byte stream as five ints: parent, first
// child, next sibling, previous sibling, own index.
class CXStreamableTreeNode : public CXTreeNode {
 public:
  static constexpr int32_t kCode = TypeCodeOf("CXSN");
  static constexpr int32_t kLinkBytes = 20;

  CXStreamableTreeNode() = default;
  ~CXStreamableTreeNode() override;
  int32_t TypeCode() const override;
  // False, with the links left as they were, when fewer than the five ints
  // remain; the links read are checked by the table that stores the node.
  virtual bool Read(CXStream& stream);
  virtual bool Write(CXStream& stream) const;
};

// dynamic_cast<To*>(node), with the answer for the node's complete type kept
// after its first cast. Within one complete type every subobject lies at a
// fixed offset, so a cast from the same subobject is the same shift of the
// pointer, or null, every time; the source subobject's offset is part of the
// key for a type that holds the source base more than once. A tree's nodes
// are of dozens of classes some levels below the table's base, some with two
// bases, and each dynamic_cast walks their class tree again: a kept answer
// costs a few loads. An answer is written once into a free slot of a fixed
// table, published by its state, and never changed, so that threads may
// share the table; when no slot is ready or free, the cast is made as usual.
// (Add-ons the host loads have too little room for such a table per thread.)
template <class To, class From>
To* NodeCast(From* node) {
  if (!node) return nullptr;
  struct Kept {
    std::atomic<int32_t> state{0};  // 0 free, 1 being written, 2 ready
    const std::type_info* type = nullptr;
    std::ptrdiff_t from = 0;
    std::ptrdiff_t shift = 0;
    bool cast = false;
  };
  constexpr std::size_t kSlots = 64;
  static Kept kept[kSlots];
  const std::type_info* type = &typeid(*node);
  const char* source = static_cast<const char*>(static_cast<const void*>(node));
  const std::ptrdiff_t from = source - static_cast<const char*>(dynamic_cast<const void*>(node));
  std::size_t slot = (reinterpret_cast<std::uintptr_t>(type) >> 4) % kSlots;
  for (std::size_t probe = 0; probe < kSlots; ++probe, slot = (slot + 1) % kSlots) {
    Kept& k = kept[slot];
    int32_t state = k.state.load(std::memory_order_acquire);
    if (state == 2) {
      if (k.type != type || k.from != from) continue;
      if (!k.cast) return nullptr;
      return static_cast<To*>(const_cast<void*>(static_cast<const void*>(source + k.shift)));
    }
    To* to = dynamic_cast<To*>(node);
    if (state == 0 && k.state.compare_exchange_strong(state, 1, std::memory_order_acquire)) {
      k.type = type;
      k.from = from;
      k.cast = to != nullptr;
      k.shift = to ? static_cast<const char*>(static_cast<const void*>(to)) - source : 0;
      k.state.store(2, std::memory_order_release);
    }
    return to;
  }
  return dynamic_cast<To*>(node);
}
