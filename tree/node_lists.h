// The small lists a tree node holds: its viewer entries, its host links and
// its property sets. Most nodes hold none or one entry in each, and a tree
// holds a node per IFC object, so each list takes as little room in the node
// as it can: a std::vector's three pointers, and a block for a single entry,
// would put every node in a larger heap block.
//
// Both lists keep their entries in order, append at the end and are emptied
// whole; an entry is changed in place through its reference. Entries are
// plain values (trivially copyable), copied bit for bit when the list grows.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

namespace tree {

// A list that takes one pointer in its owner: null while it has never held
// an entry or has been emptied, else a block that starts with the list's
// size and capacity. The capacity doubles from what the smallest block holds.
template <class T>
class PackedList {
  static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= 8, "entries are copied as bytes");

 public:
  PackedList() = default;
  ~PackedList() { clear(); }
  PackedList(const PackedList&) = delete;
  PackedList& operator=(const PackedList&) = delete;

  size_t size() const { return block_ ? block_->size : 0; }
  bool empty() const { return size() == 0; }
  T* begin() { return block_ ? Items(block_) : nullptr; }
  T* end() { return begin() + size(); }
  const T* begin() const { return block_ ? Items(block_) : nullptr; }
  const T* end() const { return begin() + size(); }
  T& operator[](size_t i) { return begin()[i]; }
  const T& operator[](size_t i) const { return begin()[i]; }
  T& front() { return *begin(); }
  const T& front() const { return *begin(); }

  void push_back(const T& entry) {
    const T copy = entry;  // the entry may lie in the block that is replaced
    const size_t n = size();
    if (!block_ || n == block_->capacity) Regrow(n == 0 ? kFirstCapacity : 2 * n);
    new (Items(block_) + n) T(copy);
    block_->size = uint32_t(n + 1);
  }
  void clear() {
    ::operator delete(block_);
    block_ = nullptr;
  }

 private:
  struct Head {
    uint32_t size;
    uint32_t capacity;
  };
  static constexpr size_t kItemsAt = (sizeof(Head) + alignof(T) - 1) / alignof(T) * alignof(T);
  // The entries a 32-byte heap block holds after the head.
  static constexpr size_t kFirstCapacity = sizeof(T) <= 12 ? (24 - kItemsAt) / sizeof(T) : 1;
  static_assert(kFirstCapacity >= 1);

  static T* Items(Head* head) { return std::launder(reinterpret_cast<T*>(reinterpret_cast<char*>(head) + kItemsAt)); }
  static const T* Items(const Head* head) {
    return std::launder(reinterpret_cast<const T*>(reinterpret_cast<const char*>(head) + kItemsAt));
  }
  // A block of the given capacity that holds the entries; the list is
  // unchanged when it cannot be had.
  void Regrow(size_t capacity) {
    if (capacity > UINT32_MAX || capacity > (SIZE_MAX - kItemsAt) / sizeof(T)) throw std::bad_alloc();
    auto* grown = static_cast<Head*>(::operator new(kItemsAt + capacity * sizeof(T)));
    const size_t n = size();
    if (n) std::memcpy(static_cast<void*>(Items(grown)), static_cast<const void*>(Items(block_)), n * sizeof(T));
    grown->size = uint32_t(n);
    grown->capacity = uint32_t(capacity);
    ::operator delete(block_);
    block_ = grown;
  }

  Head* block_ = nullptr;
};

// A list whose first entry lies inside it: 12 bytes at 4-byte alignment,
// so that a flag or an int after it fills its last word. While it holds at
// most one entry, the entry is in the list's own room; from two entries on,
// that room holds the address of a block of the smallest power of two at
// least the size, so the capacity follows from the size alone.
template <class T>
class FirstInlineList {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= 8 && alignof(T) <= 4,
                "an entry fits the room of a block's address");

 public:
  FirstInlineList() = default;
  ~FirstInlineList() { clear(); }
  FirstInlineList(const FirstInlineList&) = delete;
  FirstInlineList& operator=(const FirstInlineList&) = delete;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* begin() { return size_ <= 1 ? Inside() : Block(); }
  T* end() { return begin() + size_; }
  const T* begin() const { return size_ <= 1 ? Inside() : Block(); }
  const T* end() const { return begin() + size_; }
  T& operator[](size_t i) { return begin()[i]; }
  const T& operator[](size_t i) const { return begin()[i]; }
  T& front() { return *begin(); }
  const T& front() const { return *begin(); }

  void push_back(const T& entry) {
    const T copy = entry;  // the entry may lie in the room or block that is replaced
    if (size_ == 0) {
      new (room_) T(copy);
    } else if (std::has_single_bit(size_)) {
      // Full: one entry inside, or a block of exactly size_ entries.
      if (size_ > UINT32_MAX / 2 || size_t(size_) * 2 > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
      auto* grown = static_cast<T*>(::operator new(size_t(size_) * 2 * sizeof(T)));
      std::memcpy(static_cast<void*>(grown), static_cast<const void*>(begin()), size_t(size_) * sizeof(T));
      if (size_ > 1) ::operator delete(Block());
      new (grown + size_) T(copy);
      std::memcpy(room_, &grown, sizeof(grown));
    } else {
      new (Block() + size_) T(copy);
    }
    ++size_;
  }
  void clear() {
    if (size_ > 1) ::operator delete(Block());
    size_ = 0;
  }

 private:
  T* Inside() { return std::launder(reinterpret_cast<T*>(room_)); }
  const T* Inside() const { return std::launder(reinterpret_cast<const T*>(room_)); }
  T* Block() const {
    T* block = nullptr;
    std::memcpy(&block, room_, sizeof(block));
    return block;
  }

  // The first entry while the size is at most one, else the block's address.
  alignas(4) unsigned char room_[8] = {};
  static_assert(sizeof(room_) >= sizeof(T*), "the block's address is kept in the same room");
  uint32_t size_ = 0;
};

}  // namespace tree
