// Host polygons answered by 'POLY' (slot 70) by their id: points counted
// from 1 (entry 0 unused), contour ends (entry 0 is 0, entry k the last
// point of contour k) and arcs {begin point, end point, angle}.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace planora {

struct PolygonArc {
  int32_t begin = 0, end = 0;
  double angle = 0.0;
  bool operator==(const PolygonArc&) const = default;
};

struct HostPolygon {
  std::vector<std::array<double, 2>> points; // from point 1
  std::vector<int32_t> ends;                 // from contour 1
  std::vector<PolygonArc> arcs;
  bool operator==(const HostPolygon&) const = default;
};

class Polygons {
 public:
  const std::map<int32_t, HostPolygon>& All() const { return polygons_; }
  const HostPolygon* Find(int32_t id) const;
  void Put(int32_t id, HostPolygon polygon) { polygons_[id] = std::move(polygon); }
  void Clear() { polygons_.clear(); }

 private:
  std::map<int32_t, HostPolygon> polygons_;
};

} // namespace planora
