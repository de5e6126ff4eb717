// The tables that hold a property-set configuration: items by value in
// paged tables, so that indices and addresses stay valid while the tables
// grow, linked into trees by indices. The children of an item form a ring
// of next and previous siblings that its first child enters; a parent may
// sit in another table. Items added without a parent form one ring of
// their own, in the order of addition.
#pragma once

#include <cstdint>

#include "addon/foundation/foundation.h"

// Texts equal with case; an empty text equals every other empty one,
// whether or not it ever held a buffer (a copied item's texts do).
inline bool SameText(const CXString& a, const CXString& b) {
  return a.GetLength() == b.GetLength() && (a.GetLength() == 0 || a.Equals(b));
}

class CXTreeItem {
 public:
  virtual ~CXTreeItem() = default;

  int32_t parent = -1;
  int32_t firstChild = -1;
  int32_t nextSibling = -1;
  int32_t previousSibling = -1;
  int32_t own = -1;
};

class CXStringTI : public CXTreeItem {
 public:
  // A copy of the text and its hash; no text empties the key, hash 0.
  void SetKey(const char* text);
  bool SameKey(const CXStringTI& other) const {
    return hash == other.hash && SameText(key, other.key);
  }

  CXString key;
  uint32_t hash = 0;
};

// A library-name entry: the pattern of a file name as the key, for one
// host element type.
class CXLibNameTI : public CXStringTI {
 public:
  bool SameKey(const CXLibNameTI& other) const {
    return elementType == other.elementType && CXStringTI::SameKey(other);
  }

  int32_t elementType = 0;
};

class CXLongTI : public CXTreeItem {
 public:
  bool SameKey(const CXLongTI& other) const { return key == other.key; }

  int32_t key = -1;
};

// One configured row: the IFC property, its value type, the library-part
// parameter and its type, the formula, the unit conversion and whether the
// parameter may be missing.
class CXPsetConfRow : public CXTreeItem {
 public:
  enum : int32_t { kNoConversion = 0, kLength = 1, kAngle = 2, kArea = 3, kVolume = 4 };

  bool SameKey(const CXPsetConfRow& other) const {
    return SameText(name, other.name) && SameText(type, other.type) && SameText(paramName, other.paramName) &&
           SameText(paramType, other.paramType) && SameText(formula, other.formula) &&
           conversion == other.conversion && optional == other.optional;
  }

  CXString name;       // Name
  CXString type;       // Type
  CXString paramName;  // PLPARAMNAME
  CXString paramType;  // PLPARAMTYPE
  CXString formula;    // CalcIfcVal or CalcPLVal
  int32_t conversion = kNoConversion;
  uint8_t optional = 0;
};

template <class Item>
class CXTreeTable {
 public:
  CXTreeTable() { items_.SetDefaults(true); }
  CXTreeTable(const CXTreeTable&) = delete;
  CXTreeTable& operator=(const CXTreeTable&) = delete;

  int32_t Count() const { return items_.Count(); }
  // Item i, or the table's default item (links -1, empty key) outside it.
  const Item* At(int32_t i) const { return items_.Get(i); }
  Item* At(int32_t i) { return items_.Get(i); }
  bool Contains(int32_t i) const { return i >= 0 && i < items_.Count(); }
  Item GetItem(int32_t i) const { return *items_.Get(i); }

  // The item with the same key among the parent's children (walking the
  // ring from the first child), or without a parent among all items in
  // index order; null when none.
  Item* Find(const Item& key, const CXTreeItem* parent) {
    if (parent) {
      const int32_t first = parent->firstChild;
      for (int32_t i = first; Contains(i);) {
        Item* item = items_.Get(i);
        if (item->SameKey(key)) return item;
        i = item->nextSibling;
        if (i == first) break;
      }
      return nullptr;
    }
    for (int32_t i = 0; i < items_.Count(); ++i) {
      Item* item = items_.Get(i);
      if (item->SameKey(key)) return item;
    }
    return nullptr;
  }

  // A copy linked in as the parent's last child (without a parent: last in
  // the ring of the unparented items); null when the table cannot grow.
  Item* Insert(const Item& item, CXTreeItem* parent) {
    Item copy = item;
    copy.own = items_.Count();
    copy.firstChild = -1;
    copy.parent = parent ? parent->own : -1;
    Item* stored = items_.Append(copy);
    if (items_.Count() <= copy.own) return nullptr;
    if (parent) {
      Link(stored, parent->firstChild);
      if (parent->firstChild < 0) parent->firstChild = stored->own;
    } else {
      Link(stored, topFirst_);
      if (topFirst_ < 0) topFirst_ = stored->own;
    }
    return stored;
  }

  // The first unparented item, -1 when there is none.
  int32_t TopFirst() const { return topFirst_; }

 private:
  // Enters the ring that `first` opens (none: a ring of one).
  void Link(Item* item, int32_t first) {
    if (!Contains(first)) {
      item->nextSibling = item->previousSibling = item->own;
      return;
    }
    Item* head = items_.Get(first);
    Item* last = items_.Get(head->previousSibling);
    item->nextSibling = head->own;
    item->previousSibling = last->own;
    last->nextSibling = item->own;
    head->previousSibling = item->own;
  }

  CXPagedArray<Item> items_;
  int32_t topFirst_ = -1;
};
