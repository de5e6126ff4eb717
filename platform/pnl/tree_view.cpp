/*
 * Keeps the rows of a tree view in one map by handle, with nesting and order held as links between
 * handles, where 0 ends a chain. Insert adds a row to the end of its parent's chain, and Remove
 * unlinks a row before erasing it with its subtree. Both use first_ and last_ as the chain of the
 * root, which has no row of its own. The lookups and the outline only follow these links.
 */
#include "platform/pnl/tree_view.h"

#include <algorithm>
#include <climits>

namespace planora {

TreeViewItem* TreeViewModel::Find(int32_t item) {
  const auto it = items_.find(item);
  return it == items_.end() ? nullptr : &it->second;
}

const TreeViewItem* TreeViewModel::Find(int32_t item) const {
  const auto it = items_.find(item);
  return it == items_.end() ? nullptr : &it->second;
}

int32_t TreeViewModel::Insert(int32_t parent, int32_t position) {
  if (position != kAfterChildren && !(position == 0 && parent == 0)) return 0;
  TreeViewItem* p = parent == 0 ? nullptr : Find(parent);
  if (parent != 0 && !p) return 0;
  // Handles are never reused, so the model refuses new rows at the limit instead of wrapping
  // round.
  if (next_ == INT32_MAX) return 0;
  const int32_t handle = next_++;
  TreeViewItem item;
  item.parent = parent;
  // References, so top-level rows and children share the code below. Adding 1 and then 2 at the
  // top leaves first_ 1, last_ 2, and the two linked to each other.
  int32_t& last = p ? p->lastChild : last_;
  int32_t& first = p ? p->firstChild : first_;
  item.previous = last;
  if (last != 0) Find(last)->next = handle;
  last = handle;
  if (first == 0) first = handle;
  items_.emplace(handle, std::move(item));
  return handle;
}

void TreeViewModel::Unlink(int32_t item, TreeViewItem& it) {
  TreeViewItem* p = it.parent == 0 ? nullptr : Find(it.parent);
  int32_t& first = p ? p->firstChild : first_;
  int32_t& last = p ? p->lastChild : last_;
  if (it.previous != 0)
    Find(it.previous)->next = it.next;
  else if (first == item)
    first = it.next;
  if (it.next != 0)
    Find(it.next)->previous = it.previous;
  else if (last == item)
    last = it.previous;
}

bool TreeViewModel::Remove(int32_t item) {
  if (item == 0) {
    items_.clear();
    first_ = last_ = 0;
    selection_.clear();
    return true;
  }
  TreeViewItem* it = Find(item);
  if (!it) return false;
  Unlink(item, *it);
  // Without recursion: a subtree may be deep.
  std::vector<int32_t> doomed{item};
  // The list grows while it is walked, hence the index. Erasing waits until the walk is over,
  // because the walk reads the links of the rows to be erased.
  for (size_t k = 0; k < doomed.size(); ++k)
    for (int32_t c = Find(doomed[k])->firstChild; c != 0; c = Find(c)->next) doomed.push_back(c);
  for (int32_t d : doomed) items_.erase(d);
  // Must follow the erasing, as it keeps only handles still in the map.
  std::erase_if(selection_, [&](int32_t s) { return !items_.contains(s); });
  return true;
}

int32_t TreeViewModel::Related(int32_t item, int32_t relation) const {
  if (item == 0) return relation == kFirstChild && first_ != 0 ? first_ : -1;
  const TreeViewItem* it = Find(item);
  if (!it) return -1;
  int32_t r = 0;
  switch (relation) {
    case kNextSibling: r = it->next; break;
    case kParent: r = it->parent; break;
    case kFirstChild: r = it->firstChild; break;
    default: return -1;
  }
  // A link of 0 becomes -1, so the parent of a top-level row is -1 and not the root.
  return r == 0 ? -1 : r;
}

bool TreeViewModel::SetText(int32_t item, const std::string& text) {
  TreeViewItem* it = Find(item);
  if (!it) return false;
  it->text = text.substr(0, kTextLength);
  return true;
}

bool TreeViewModel::Select(int32_t item) {
  if (item == 0) {
    selection_.clear();
    return true;
  }
  if (!Find(item)) return false;
  if (std::find(selection_.begin(), selection_.end(), item) == selection_.end())
    selection_.push_back(item);
  return true;
}

int32_t TreeViewModel::FindPath(const std::vector<std::string>& texts) const {
  int32_t at = first_;
  int32_t found = 0;
  for (const std::string& text : texts) {
    while (at != 0 && Find(at)->text != text) at = Find(at)->next;
    if (at == 0) return 0;
    found = at;
    at = Find(at)->firstChild;
  }
  return found;
}

std::string TreeViewModel::Outline() const {
  std::string out;
  // Depth-first in order, without recursion.
  std::vector<std::pair<int32_t, int>> stack;
  if (first_ != 0) stack.emplace_back(first_, 0);
  while (!stack.empty()) {
    const auto [item, depth] = stack.back();
    stack.pop_back();
    const TreeViewItem& it = *Find(item);
    out.append(size_t(depth) * 2, ' ');
    out += it.text;
    out += " (icon " + std::to_string(it.icon) + ")";
    if (it.state == kLockedState) out += " locked";
    out += '\n';
    // The sibling goes on the stack first, so the child comes off first and a whole subtree is
    // printed before the next sibling.
    if (it.next != 0) stack.emplace_back(it.next, depth);
    if (it.firstChild != 0) stack.emplace_back(it.firstChild, depth + 1);
  }
  return out;
}

}  // namespace planora
