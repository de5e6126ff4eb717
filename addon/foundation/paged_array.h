// CXPagedArray<T>: the add-on's growable array. It grows by whole pages of
// 256 elements reached through up to three levels of index tables, so an
// element never moves once allocated and pointers to it stay valid while the
// array grows. Every access outside the array yields a spare element.
//
// A missing level points at the field of the level below, so every access
// takes the same four steps, top[i >> 24][(i >> 16) & 255][(i >> 8) & 255]
// [i & 255], however many levels exist. The fields point into the object
// itself, which therefore is neither copied nor moved (Assign copies).
//
// A page's elements are constructed as the count reaches them, not when the
// page is made: most arrays hold a few elements of their first page, and
// constructing and destroying the other 255 cost more than the use. A page
// grown with defaults on is constructed at once, as its elements must hold
// the fill value of that moment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "addon/foundation/heap_blocks.h"

template <typename T>
class CXPagedArray {
 public:
  static constexpr int32_t kPageSize = 256;
  static constexpr int32_t kMaxElements = 1 << 30;

  CXPagedArray() { ResetLevels(); }
  ~CXPagedArray() { Clear(); }
  CXPagedArray(const CXPagedArray&) = delete;
  CXPagedArray& operator=(const CXPagedArray&) = delete;

  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }

  bool GetDefaults() const { return defaults_; }
  void SetDefaults(bool on) { defaults_ = on; }
  bool GetAutoGrow() const { return autoGrow_; }
  void SetAutoGrow(bool on) { autoGrow_ = on; }
  void SetFill(const T& value) { fill_ = value; }
  void SetSpare(const T& value) { spareValue_ = value; }

  // Element i, growing up to it when auto-grow is on; else the spare element.
  T* At(int32_t i) {
    if (i >= 0 && autoGrow_ && i >= count_ && i < kMaxElements) {
      while (i >= capacity_ && Grow()) {
      }
      if (i < capacity_) {
        ConstructUpTo(i + 1);
        count_ = i + 1;
      }
    }
    return i >= 0 && i < count_ ? Element(i) : Spare();
  }

  // Element i when it is in use, never growing; else the spare element.
  T* Get(int32_t i) { return i >= 0 && i < count_ ? Element(i) : Spare(); }
  const T* Get(int32_t i) const {
    return i >= 0 && i < count_ ? Element(i) : const_cast<CXPagedArray*>(this)->Spare();
  }

  // A copy at the end; the spare element, x not stored, when growth fails.
  T* Append(const T& x) {
    if (count_ == capacity_) Grow();
    if (count_ >= capacity_) return Spare();
    ConstructUpTo(count_ + 1);
    T* e = Element(count_);
    *e = x;
    ++count_;
    return e;
  }

  // One more page at the current capacity; false at the bound or when memory
  // runs out, the array then unchanged.
  bool Grow();

  void Clear();

  // This array as a copy of the other; false when it could not grow to hold
  // all of the other's elements.
  bool Assign(const CXPagedArray& other);

 private:
  using Page = T*;
  using Level1 = Page*;
  using Level2 = Level1*;
  using Top = Level2*;

  T* Element(int32_t i) const {
    const uint32_t u = uint32_t(i);
    return &top_[u >> 24][(u >> 16) & 255][(u >> 8) & 255][u & 255];
  }

  T* Spare() {
    if (defaults_) spare_ = spareValue_;
    return &spare_;
  }

  void ResetLevels() {
    page0_ = nullptr;
    level1_ = &page0_;
    level2_ = &level1_;
    top_ = &level2_;
  }
  bool HasLevel1() const { return level1_ != &page0_; }
  bool HasLevel2() const { return level2_ != &level1_; }
  bool HasTop() const { return top_ != &level2_; }

  Page NewPage();
  // Frees a page whose first n elements are constructed.
  static void FreePage(Page page, int32_t n);
  // Constructs the elements from constructed_ up to n (within the capacity).
  void ConstructUpTo(int32_t n) {
    for (; constructed_ < n; ++constructed_) new (Element(constructed_)) T;
  }
  template <typename Entry>
  static Entry* NewTable(int32_t entries) {
    return static_cast<Entry*>(foundation::AllocateZeroedBlock(sizeof(Entry) * size_t(entries)));
  }
  static void FreeLevel1(Level1 t) { foundation::FreeBlock(t); }
  static void FreeLevel2(Level2 t) {
    if (!t) return;
    for (int32_t k = 0; k < 256; ++k) FreeLevel1(t[k]);
    foundation::FreeBlock(t);
  }
  bool Link(Page page, uint32_t c);

  int32_t count_ = 0;
  int32_t capacity_ = 0;
  // Elements [0, constructed_) are constructed: at least the count's.
  int32_t constructed_ = 0;
  Page page0_;
  Level1 level1_;
  Level2 level2_;
  Top top_;
  T fill_{};
  T spareValue_{};
  T spare_{};
  bool defaults_ = false;
  bool autoGrow_ = false;
};

template <typename T>
typename CXPagedArray<T>::Page CXPagedArray<T>::NewPage() {
  return static_cast<Page>(foundation::AllocateBlock(sizeof(T) * kPageSize));
}

template <typename T>
void CXPagedArray<T>::FreePage(Page page, int32_t n) {
  if (!page) return;
  for (int32_t k = 0; k < n; ++k) page[k].~T();
  foundation::FreeBlock(page);
}

// Puts the page of capacity c into the tables, creating the tables it needs;
// false, with nothing changed, when one of them cannot be had.
template <typename T>
bool CXPagedArray<T>::Link(Page page, uint32_t c) {
  const uint32_t p1 = (c >> 8) & 255;
  const uint32_t p2 = (c >> 16) & 255;
  const uint32_t p3 = c >> 24;
  if (!page0_) {
    page0_ = page;
    return true;
  }
  if (!HasLevel1()) {
    Level1 t1 = NewTable<Page>(256);
    if (!t1) return false;
    t1[0] = page0_;
    t1[p1] = page;
    level1_ = t1;
    return true;
  }
  if (!HasLevel2()) {
    if (p2 == 0) {
      level1_[p1] = page;
      return true;
    }
    Level2 t2 = NewTable<Level1>(256);
    Level1 t1 = NewTable<Page>(256);
    if (!t2 || !t1) {
      foundation::FreeBlock(t2);
      foundation::FreeBlock(t1);
      return false;
    }
    t1[p1] = page;
    t2[0] = level1_;
    t2[p2] = t1;
    level2_ = t2;
    return true;
  }
  if (!HasTop()) {
    if (p3 != 0) {
      Top t3 = NewTable<Level2>(64);
      Level2 t2 = NewTable<Level1>(256);
      Level1 t1 = NewTable<Page>(256);
      if (!t3 || !t2 || !t1) {
        foundation::FreeBlock(t3);
        foundation::FreeBlock(t2);
        foundation::FreeBlock(t1);
        return false;
      }
      t1[p1] = page;
      t2[p2] = t1;
      t3[0] = level2_;
      t3[p3] = t2;
      top_ = t3;
      return true;
    }
    if (p1 != 0) {
      level2_[p2][p1] = page;
      return true;
    }
    Level1 t1 = NewTable<Page>(256);
    if (!t1) return false;
    t1[0] = page;
    level2_[p2] = t1;
    return true;
  }
  if (p1 != 0) {
    top_[p3][p2][p1] = page;
    return true;
  }
  Level1 t1 = NewTable<Page>(256);
  if (!t1) return false;
  t1[0] = page;
  if (p2 != 0) {
    top_[p3][p2] = t1;
    return true;
  }
  Level2 t2 = NewTable<Level1>(256);
  if (!t2) {
    foundation::FreeBlock(t1);
    return false;
  }
  t2[0] = t1;
  top_[p3] = t2;
  return true;
}

template <typename T>
bool CXPagedArray<T>::Grow() {
  if (capacity_ >= kMaxElements) return false;
  Page page = NewPage();
  if (!page) return false;
  if (!Link(page, uint32_t(capacity_))) {
    FreePage(page, 0);
    return false;
  }
  capacity_ += kPageSize;
  if (defaults_) {
    ConstructUpTo(capacity_);
    for (int32_t k = 0; k < kPageSize; ++k) page[k] = fill_;
  }
  return true;
}

template <typename T>
void CXPagedArray<T>::Clear() {
  for (int32_t c = 0; c < capacity_; c += kPageSize) {
    const int32_t left = constructed_ - c;
    FreePage(Element(c), left < 0 ? 0 : left < kPageSize ? left : kPageSize);
  }
  if (HasTop()) {
    for (int32_t k = 0; k < 64; ++k) FreeLevel2(top_[k]);
    foundation::FreeBlock(top_);
  } else if (HasLevel2()) {
    FreeLevel2(level2_);
  } else if (HasLevel1()) {
    FreeLevel1(level1_);
  }
  ResetLevels();
  count_ = 0;
  capacity_ = 0;
  constructed_ = 0;
}

template <typename T>
bool CXPagedArray<T>::Assign(const CXPagedArray& other) {
  if (&other == this) return true;
  if (other.count_ < count_ || other.capacity_ < capacity_) Clear();
  defaults_ = other.defaults_;
  if (defaults_) {
    fill_ = other.fill_;
    spareValue_ = other.spareValue_;
  }
  const bool autoGrow = autoGrow_;
  autoGrow_ = true;
  bool complete = true;
  for (int32_t i = other.count_ - 1; i >= 0; --i) {
    T* e = At(i);
    if (e == &spare_) {
      complete = false;
      continue;
    }
    *e = *other.Element(i);
  }
  autoGrow_ = autoGrow;
  return complete;
}
