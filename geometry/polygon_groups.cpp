/*
 * Floods across shared edges from the lowest free polygon to collect one shell per call. Flood
 * records the directions in which each edge is walked, and Next then compares them to decide
 * whether the shell is closed. The done flags last for the object's lifetime, while the shell and
 * edge flags describe the current group only and are undone at the start of the next call.
 */
#include "geometry/polygon_groups.h"

#include <algorithm>
#include <cstdlib>

// Numbering starts at 1, so one extra bit makes the highest number fit.
PolygonGroups::PolygonGroups(int32_t polygonCount, int32_t edgeCount)
    : polygonCount_(polygonCount),
      done_(polygonCount + 1),
      shell_(polygonCount + 1),
      forward_(edgeCount + 1),
      backward_(edgeCount + 1) {}

namespace {

void Clear(CXBit& bits, int32_t i) {
  if (bits.Words() && i >= 0 && i < bits.Capacity()) bits.Words()[i / 32] &= ~(1u << (i % 32));
}

}  // namespace

// Flags are set on pushing, not on popping, so a polygon reached over several edges enters the
// stack once.
void PolygonGroups::Take(int32_t polygon, std::vector<int32_t>& stack) {
  stack.push_back(polygon);
  shell_.Set(polygon);
  done_.Set(polygon);
  group_.push_back(polygon);
}

bool PolygonGroups::Next(PolygonSource& source, bool* closed) {
  for (int32_t p : group_) Clear(shell_, p);
  for (int32_t e : touched_) {
    Clear(forward_, e);
    Clear(backward_, e);
  }
  group_.clear();
  touched_.clear();
  while (cursor_ <= polygonCount_ && done_.Test(cursor_)) ++cursor_;
  if (cursor_ > polygonCount_) return false;
  bool manifold = true;
  if (!Flood(source, cursor_, manifold)) return false;
  bool paired = manifold;
  // An edge walked as +5 by one polygon and -5 by another has both flags; a border edge has one
  // and opens the group.
  for (int32_t e : touched_)
    if (forward_.Test(e) != backward_.Test(e)) paired = false;
  std::sort(group_.begin(), group_.end());
  if (closed) *closed = paired;
  return true;
}

bool PolygonGroups::Flood(PolygonSource& source, int32_t start, bool& manifold) {
  std::vector<int32_t> stack;
  Take(start, stack);
  while (!stack.empty()) {
    const int32_t b = stack.back();
    stack.pop_back();
    int32_t first = 0, last = 0;
    if (!source.PolygonSlots(b, &first, &last)) return false;
    for (int32_t slot = first; slot <= last; ++slot) {
      int32_t e = 0;
      if (!source.SlotEdge(slot, &e)) return false;
      if (e == 0) continue;
      const int32_t edge = std::abs(e);
      CXBit& way = e > 0 ? forward_ : backward_;
      if (way.Test(edge)) manifold = false;
      // This must run before way.Set, so that an edge is listed once, on its first use.
      if (!forward_.Test(edge) && !backward_.Test(edge)) touched_.push_back(edge);
      way.Set(edge);
      int32_t p = 0, q = 0;
      if (!source.EdgePolygons(edge, &p, &q)) return false;
      int32_t neighbour = 0;
      if (b == p) neighbour = q;
      else if (b == q) neighbour = p;
      else if (p != 0 && q != 0) manifold = false;
      // 0 means no polygon on the other side.
      if (neighbour <= 0 || shell_.Test(neighbour) || done_.Test(neighbour)) continue;
      if (neighbour > polygonCount_) return false;
      Take(neighbour, stack);
    }
  }
  return true;
}
