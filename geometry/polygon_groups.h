// The polygons of a host body split into shells, one edge-connected group
// per call, with whether the group is closed: every edge it uses one way it
// also uses the other way. Polygons and edges are numbered from 1.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/point_hash.h"

// What the flood asks of the model; each answers false when it refuses.
class PolygonSource {
 public:
  virtual ~PolygonSource() = default;
  virtual bool PolygonSlots(int32_t polygon, int32_t* first, int32_t* last) = 0;
  // The signed edge of a slot: +e along edge e, -e against it, 0 between contours.
  virtual bool SlotEdge(int32_t slot, int32_t* edge) = 0;
  virtual bool EdgePolygons(int32_t edge, int32_t* first, int32_t* second) = 0;
};

class PolygonGroups {
 public:
  PolygonGroups(int32_t polygonCount, int32_t edgeCount);

  // The next group into Group(); false when every polygon is taken or the
  // model refused a query. An edge walked twice the same way within a group,
  // or met by a polygon it does not name, makes the group open (a body that
  // is not a manifold) and the flood goes on.
  bool Next(PolygonSource& source, bool* closed);
  // The group's polygons in increasing order.
  const std::vector<int32_t>& Group() const { return group_; }
  bool InGroup(int32_t polygon) const { return shell_.Test(polygon); }

 private:
  bool Flood(PolygonSource& source, int32_t start, bool& manifold);
  void Take(int32_t polygon, std::vector<int32_t>& stack);

  int32_t polygonCount_;
  CXBit done_, shell_, forward_, backward_;
  // The lowest polygon that may still be free: done only grows.
  int32_t cursor_ = 1;
  std::vector<int32_t> group_;
  // The edges the group set, so that the next group clears only them.
  std::vector<int32_t> touched_;
};
