// GEOS through its C API, as the tests' independent oracle for plane
// geometry: segments, their crossing, and the validity of polygons. Only the
// tests link it.
#pragma once

#include <geos_c.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "geometry/geometry.h"

namespace geomtest {

class Geos {
 public:
  Geos() : h_(GEOS_init_r()) {
    GEOSContext_setNoticeMessageHandler_r(h_, &Geos::Quiet, nullptr);
    GEOSContext_setErrorMessageHandler_r(h_, &Geos::Keep, &error_);
  }
  ~Geos() { GEOS_finish_r(h_); }
  Geos(const Geos&) = delete;
  Geos& operator=(const Geos&) = delete;

  // An owned geometry.
  class Geometry {
   public:
    Geometry(GEOSContextHandle_t h, GEOSGeometry* g) : h_(h), g_(g) {}
    Geometry(Geometry&& o) noexcept : h_(o.h_), g_(o.g_) { o.g_ = nullptr; }
    Geometry(const Geometry&) = delete;
    Geometry& operator=(const Geometry&) = delete;
    ~Geometry() {
      if (g_) GEOSGeom_destroy_r(h_, g_);
    }
    GEOSGeometry* get() const { return g_; }

   private:
    GEOSContextHandle_t h_;
    GEOSGeometry* g_;
  };

  Geometry Segment(const P3Vector& a, const P3Vector& b) const { return Line({a, b}); }
  Geometry Line(const std::vector<P3Vector>& points) const {
    return Geometry(h_, GEOSGeom_createLineString_r(h_, Sequence(points)));
  }
  // A polygon of the rings (each closed by the caller or not); null when
  // GEOS refuses the rings.
  Geometry Polygon(const std::vector<std::vector<P3Vector>>& rings) const {
    std::vector<GEOSGeometry*> made;
    for (const auto& ring : rings) {
      // GEOS wants the ring closed exactly: a last point within 1e-12 of the
      // first becomes it.
      std::vector<P3Vector> closedRing = ring;
      if (!closedRing.empty() && P3Vector::Equals(closedRing.front(), closedRing.back())) closedRing.pop_back();
      if (!closedRing.empty()) closedRing.push_back(closedRing.front());
      made.push_back(GEOSGeom_createLinearRing_r(h_, Sequence(closedRing)));
    }
    for (GEOSGeometry* g : made) {
      if (!g) return Geometry(h_, nullptr);
    }
    if (made.empty()) return Geometry(h_, nullptr);
    std::vector<GEOSGeometry*> holes(made.begin() + 1, made.end());
    return Geometry(h_, GEOSGeom_createPolygon_r(h_, made[0], holes.data(), static_cast<unsigned>(holes.size())));
  }

  bool IsValid(const Geometry& g) const { return g.get() && GEOSisValid_r(h_, g.get()) == 1; }
  std::string Reason(const Geometry& g) const {
    if (!g.get()) return "not made: " + error_;
    char* text = GEOSisValidReason_r(h_, g.get());
    std::string reason = text ? text : "";
    GEOSFree_r(h_, text);
    return reason;
  }
  double Area(const Geometry& g) const {
    double area = 0;
    if (g.get()) GEOSArea_r(h_, g.get(), &area);
    return area;
  }

  // The shared part of two areas; null when GEOS fails.
  Geometry Intersection(const Geometry& a, const Geometry& b) const {
    return Geometry(h_, a.get() && b.get() ? GEOSIntersection_r(h_, a.get(), b.get()) : nullptr);
  }
  // The length of the geometry's lines (0 for points and for none).
  double Length(const Geometry& g) const {
    double length = 0;
    if (g.get()) GEOSLength_r(h_, g.get(), &length);
    return length;
  }
  Geometry ConvexHull(const Geometry& g) const {
    return Geometry(h_, g.get() ? GEOSConvexHull_r(h_, g.get()) : nullptr);
  }
  // A less B; null when GEOS fails.
  Geometry Difference(const Geometry& a, const Geometry& b) const {
    return Geometry(h_, a.get() && b.get() ? GEOSDifference_r(h_, a.get(), b.get()) : nullptr);
  }
  // The area of the part that lies in exactly one of A and B, computed on a
  // grid of 1e-9: without one, GEOS has taken two copies of one polygon
  // whose vertices differ in the last bit for two disjoint polygons.
  double SymmetricDifferenceArea(const Geometry& a, const Geometry& b) const {
    return Area(Geometry(h_, a.get() && b.get() ? GEOSSymDifferencePrec_r(h_, a.get(), b.get(), 1e-9) : nullptr));
  }
  // The union of the areas (an empty collection for none); null when GEOS
  // fails.
  Geometry UnionOf(std::vector<Geometry>& parts) const {
    std::vector<GEOSGeometry*> raw;
    for (Geometry& g : parts) {
      if (!g.get()) return Geometry(h_, nullptr);
      raw.push_back(GEOSGeom_clone_r(h_, g.get()));
    }
    GEOSGeometry* all =
        GEOSGeom_createCollection_r(h_, GEOS_GEOMETRYCOLLECTION, raw.data(), static_cast<unsigned>(raw.size()));
    GEOSGeometry* merged = all ? GEOSUnaryUnion_r(h_, all) : nullptr;
    if (all) GEOSGeom_destroy_r(h_, all);
    return Geometry(h_, merged);
  }
  // A region with its boundary widened by the distance each way, so that
  // pieces meeting along a shared edge are seen as one.
  Geometry Buffer(const Geometry& g, double distance) const {
    return Geometry(h_, g.get() ? GEOSBuffer_r(h_, g.get(), distance, 2) : nullptr);
  }

  // The point lies in the area's interior (not on its boundary).
  // The plan distance from the point to the geometry, 0 inside an area.
  double Distance(const Geometry& g, const P3Vector& p) const {
    const Geometry point(h_, GEOSGeom_createPointFromXY_r(h_, p.x, p.y));
    double d = -1;
    if (g.get()) GEOSDistance_r(h_, g.get(), point.get(), &d);
    return d;
  }
  bool Contains(const Geometry& area, const P3Vector& p) const {
    const Geometry point(h_, GEOSGeom_createPointFromXY_r(h_, p.x, p.y));
    return area.get() && GEOSContains_r(h_, area.get(), point.get()) == 1;
  }
  // Every vertex of the geometry's rings and lines (repeats included).
  std::vector<P3Vector> Vertices(const Geometry& g) const {
    std::vector<P3Vector> out;
    if (!g.get()) return out;
    GEOSGeometry* points = GEOSGeom_extractUniquePoints_r(h_, g.get());
    if (!points) return out;
    const int n = GEOSGetNumGeometries_r(h_, points);
    for (int i = 0; i < n; ++i) {
      const GEOSGeometry* p = GEOSGetGeometryN_r(h_, points, i);
      P3Vector v;
      GEOSGeomGetX_r(h_, p, &v.x);
      GEOSGeomGetY_r(h_, p, &v.y);
      out.push_back(v);
    }
    GEOSGeom_destroy_r(h_, points);
    return out;
  }

  // The crossing of two segments: 0 (none), 1 with the point, or 2 when they
  // share a stretch (collinear overlap) or GEOS answers something else.
  int Crossing(const P3Vector& a0, const P3Vector& a1, const P3Vector& b0, const P3Vector& b1, P3Vector& at) const {
    const Geometry a = Segment(a0, a1), b = Segment(b0, b1);
    const Geometry x(h_, GEOSIntersection_r(h_, a.get(), b.get()));
    if (!x.get() || GEOSisEmpty_r(h_, x.get()) == 1) return 0;
    if (GEOSGeomTypeId_r(h_, x.get()) != GEOS_POINT) return 2;
    GEOSGeomGetX_r(h_, x.get(), &at.x);
    GEOSGeomGetY_r(h_, x.get(), &at.y);
    at.z = 0;
    return 1;
  }

 private:
  GEOSCoordSequence* Sequence(const std::vector<P3Vector>& points) const {
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(h_, static_cast<unsigned>(points.size()), 2);
    for (unsigned i = 0; i < points.size(); ++i) GEOSCoordSeq_setXY_r(h_, s, i, points[i].x, points[i].y);
    return s;
  }
  static void Quiet(const char*, void*) {}
  static void Keep(const char* message, void* into) { *static_cast<std::string*>(into) = message; }

  GEOSContextHandle_t h_;
  std::string error_;
};

}  // namespace geomtest
