// The item model of a tree-view control: items are handles from 1, never
// used twice in one control, each with its parent, its children in order,
// a text of at most 254 characters, an icon, flags, a state and a user
// value. Item 0 is the control's root: top-level items are its children.
// Any number of items may be selected; the selection keeps the order in
// which they were selected.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace planora {

struct TreeViewItem {
  int32_t parent = 0;  // 0 for a top-level item
  int32_t firstChild = 0, lastChild = 0, next = 0, previous = 0;
  std::string text;
  int32_t icon = 0;
  int32_t flags = 0;
  int32_t state = 0;
  int32_t userValue = 0;
  bool expanded = false;  // its children were announced as added
};

class TreeViewModel {
 public:
  // The position that places a new item after its parent's children; a
  // top-level item may also be given position 0.
  static constexpr int32_t kAfterChildren = -65534;
  static constexpr size_t kTextLength = 254;
  // The state value of a row whose contents are shown locked.
  static constexpr int32_t kLockedState = 2;
  enum Relation : int32_t { kNextSibling = 1, kParent = 3, kFirstChild = 4 };

  // The new item, 0 when the parent is not an item or the position is
  // neither of the two above.
  int32_t Insert(int32_t parent, int32_t position);
  // Removes the item with all its children; 0 removes every item. False
  // for an item the control does not hold.
  bool Remove(int32_t item);
  int32_t Count() const { return int32_t(items_.size()); }
  // The related item, -1 when there is none (or the item is unknown).
  int32_t Related(int32_t item, int32_t relation) const;

  // Null for an item the control does not hold.
  TreeViewItem* Find(int32_t item);
  const TreeViewItem* Find(int32_t item) const;
  // The text cut to its longest; false for an unknown item.
  bool SetText(int32_t item, const std::string& text);

  // 0 clears the selection; an item joins it (once).
  bool Select(int32_t item);
  // The item selected last, -1 when none is.
  int32_t Selected() const { return selection_.empty() ? -1 : selection_.back(); }
  const std::vector<int32_t>& Selection() const { return selection_; }

  void SuspendRedraw() { ++suspended_; }
  void ResumeRedraw() { if (suspended_ > 0) --suspended_; }
  int Suspended() const { return suspended_; }

  // The item reached from the top level through children of these texts,
  // each the first of its text among its siblings; 0 when a text is not
  // found.
  int32_t FindPath(const std::vector<std::string>& texts) const;
  // Each item on a line, indented two spaces per level under its parent:
  // its text, its icon and "locked" when its state says so.
  std::string Outline() const;

 private:
  void Unlink(int32_t item, TreeViewItem& it);

  std::unordered_map<int32_t, TreeViewItem> items_;
  int32_t first_ = 0, last_ = 0;  // the top-level items
  int32_t next_ = 1;
  std::vector<int32_t> selection_;
  int suspended_ = 0;
};

}  // namespace planora
