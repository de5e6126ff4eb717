// The shell volume and the three pairings of edges proven against CGAL on
// random closed polyhedra (point hulls, prisms with holes, slabs with
// openings), and the triangles of random non-planar faces against GEOS: they
// tile the polygon in the plane of the face. Fixed seeds.
#include <gtest/gtest.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Polygon_mesh_processing/triangulate_faces.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/helpers.h>
#include <CGAL/convex_hull_3.h>
#include <geos_c.h>

#include <cmath>
#include <map>
#include <random>
#include <vector>

#include "geometry/contour_measures.h"
#include "geometry/edge_hash.h"
#include "geometry/face_list_cleanup.h"
#include "geometry/face_triangulation.h"
#include "geometry/polygon_groups.h"
#include "geometry/shell_volume.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Point3 = Kernel::Point_3;
using Mesh = CGAL::Surface_mesh<Point3>;
namespace PMP = CGAL::Polygon_mesh_processing;

using Points = std::vector<P3Vector>;
using List = std::vector<int32_t>;
using Polygon = std::vector<std::vector<size_t>>;

// A closed shell as we read them and as CGAL sees its simple faces.
struct Solid {
  Points points;
  List shell;
};

// CGAL's volume of a soup of simple faces, or NaN when the faces do not
// make an oriented polygon mesh.
double CgalVolume(const Points& points, const Polygon& faces, bool* closed) {
  std::vector<Point3> p;
  for (const P3Vector& v : points) p.emplace_back(v.x, v.y, v.z);
  *closed = false;
  if (!PMP::is_polygon_soup_a_polygon_mesh(faces)) return std::nan("");
  Mesh mesh;
  PMP::polygon_soup_to_polygon_mesh(p, faces, mesh);
  *closed = CGAL::is_closed(mesh);
  if (!*closed) return std::nan("");
  PMP::triangulate_faces(mesh);
  return PMP::volume(mesh);
}

Polygon FacesOf(const List& shell) {
  Polygon faces(1);
  for (int32_t e : shell) {
    if (e >= 0) faces.back().push_back(size_t(e));
    else if (!faces.back().empty()) faces.emplace_back();
  }
  faces.pop_back();
  return faces;
}

List ShellOf(const Polygon& faces) {
  List l;
  for (const auto& f : faces) {
    for (size_t v : f) l.push_back(int32_t(v));
    l.push_back(-2);
  }
  l.push_back(-3);
  return l;
}

// The convex hull of random points as CGAL's triangles.
Solid PointHull(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> c(-10, 10);
  std::vector<Point3> cloud;
  for (int k = 0; k < 40; ++k) cloud.emplace_back(c(rng), c(rng), c(rng));
  Mesh hull;
  CGAL::convex_hull_3(cloud.begin(), cloud.end(), hull);
  Solid s;
  std::map<Mesh::Vertex_index, size_t> index;
  for (Mesh::Vertex_index v : hull.vertices()) {
    index[v] = s.points.size();
    const Point3& p = hull.point(v);
    s.points.push_back({p.x(), p.y(), p.z()});
  }
  Polygon faces;
  for (Mesh::Face_index f : hull.faces()) {
    faces.emplace_back();
    for (Mesh::Vertex_index v : CGAL::vertices_around_face(hull.halfedge(f), hull)) faces.back().push_back(index[v]);
  }
  s.shell = ShellOf(faces);
  return s;
}

// A random star-shaped outline around the origin, counter-clockwise.
std::vector<std::pair<double, double>> StarOutline(std::mt19937_64& rng, int n, double r0, double r1) {
  std::uniform_real_distribution<double> r(r0, r1);
  std::vector<std::pair<double, double>> out;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * M_PI * k / n, rr = r(rng);
    out.push_back({rr * std::cos(a), rr * std::sin(a)});
  }
  return out;
}

struct Prism {
  Solid solid;
  // Simple prisms whose volumes give the oracle's: the outline's, less each hole's.
  std::vector<Solid> parts;
};

// The prism between z0 and z1 over an outline with holes, each face with
// its holes as we read them; the parts as closed simple prisms for CGAL.
Prism PrismWithHoles(const std::vector<std::vector<std::pair<double, double>>>& contours, double z0,
                     double z1, bool withParts = true) {
  Prism out;
  Points& p = out.solid.points;
  std::vector<std::vector<int32_t>> bottom, top;
  for (const auto& c : contours) {
    bottom.emplace_back();
    top.emplace_back();
    for (const auto& [x, y] : c) {
      bottom.back().push_back(int32_t(p.size()));
      p.push_back({x, y, z0});
    }
    for (const auto& [x, y] : c) {
      top.back().push_back(int32_t(p.size()));
      p.push_back({x, y, z1});
    }
  }
  List& l = out.solid.shell;
  // Contour 0 runs counter-clockwise, the holes as given, clockwise.
  for (size_t c = 0; c < contours.size(); ++c) {
    if (c) l.push_back(-1);
    l.insert(l.end(), bottom[c].rbegin(), bottom[c].rend());
  }
  l.push_back(-2);
  for (size_t c = 0; c < contours.size(); ++c) {
    if (c) l.push_back(-1);
    l.insert(l.end(), top[c].begin(), top[c].end());
  }
  l.push_back(-2);
  for (size_t c = 0; c < contours.size(); ++c) {
    const size_t n = bottom[c].size();
    for (size_t k = 0; k < n; ++k) {
      const size_t m = (k + 1) % n;
      l.insert(l.end(), {bottom[c][k], bottom[c][m], top[c][m], top[c][k], -2});
    }
  }
  l.push_back(-3);
  for (size_t c = 0; withParts && c < contours.size(); ++c) {
    auto ring = contours[c];
    if (c) std::reverse(ring.begin(), ring.end());
    out.parts.push_back(PrismWithHoles({ring}, z0, z1, false).solid);
  }
  return out;
}

Prism RandomPrism(std::mt19937_64& rng, bool slab) {
  std::uniform_real_distribution<double> u(0, 1);
  std::vector<std::vector<std::pair<double, double>>> contours;
  const double z0 = u(rng) * 4 - 2, z1 = z0 + (slab ? 0.2 + 0.2 * u(rng) : 1 + 3 * u(rng));
  if (slab) {
    const double w = 6 + 4 * u(rng), d = 4 + 4 * u(rng);
    contours.push_back({{0, 0}, {w, 0}, {w, d}, {0, d}});
    // Openings in cells of a 3 x 2 grid, each a rectangle inside its cell.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 2; ++j) {
        if (u(rng) < 0.3) continue;
        const double cx = w / 3, cy = d / 2;
        const double x0 = i * cx + 0.1 * cx + 0.3 * cx * u(rng), y0 = j * cy + 0.1 * cy + 0.3 * cy * u(rng);
        const double x1 = x0 + 0.1 * cx + 0.4 * cx * u(rng), y1 = y0 + 0.1 * cy + 0.4 * cy * u(rng);
        contours.push_back({{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}});
      }
  } else {
    contours.push_back(StarOutline(rng, 12 + int(u(rng) * 8), 4, 6));
    // Small squares on a ring well inside the outline, clockwise.
    const int holes = int(u(rng) * 4);
    for (int k = 0; k < holes; ++k) {
      const double a = 2 * M_PI * k / 4 + 0.3 * u(rng), cx = 2 * std::cos(a), cy = 2 * std::sin(a), h = 0.2 + 0.3 * u(rng);
      contours.push_back({{cx - h, cy - h}, {cx - h, cy + h}, {cx + h, cy + h}, {cx + h, cy - h}});
    }
  }
  return PrismWithHoles(contours, z0, z1);
}

// A shell as the host hands out a body: polygons as runs of signed edges
// (0 between contours), each edge made once for its two vertices and naming
// the last two polygons that walked it.
class ListSource : public PolygonSource {
 public:
  explicit ListSource(const List& shell) {
    std::map<std::pair<int32_t, int32_t>, int32_t> edgeOf;
    std::vector<int32_t> loop;
    int32_t polygon = 1;
    slots_.push_back(0);
    first_.push_back(0);
    last_.push_back(0);
    first_.push_back(1);
    for (size_t i = 0; i < shell.size(); ++i) {
      const int32_t e = shell[i];
      if (e >= 0) {
        loop.push_back(e);
        continue;
      }
      for (size_t k = 0; k < loop.size(); ++k) {
        const int32_t a = loop[k], b = loop[(k + 1) % loop.size()];
        auto it = edgeOf.find(std::minmax(a, b));
        if (it == edgeOf.end()) {
          it = edgeOf.emplace(std::minmax(a, b), int32_t(firstVertex_.size() + 1)).first;
          firstVertex_.push_back(a);
          polygons_.push_back({0, 0});
        }
        const int32_t n = it->second;
        const bool forwards = firstVertex_[size_t(n - 1)] == a;
        (forwards ? polygons_[size_t(n - 1)].first : polygons_[size_t(n - 1)].second) = polygon;
        slots_.push_back(forwards ? n : -n);
      }
      loop.clear();
      if (e == -1) slots_.push_back(0);
      if (e == -2) {
        last_.push_back(int32_t(slots_.size() - 1));
        first_.push_back(int32_t(slots_.size()));
        ++polygon;
      }
    }
    polygonCount_ = polygon - 1;
  }
  bool PolygonSlots(int32_t p, int32_t* first, int32_t* last) override {
    *first = first_[size_t(p)];
    *last = last_[size_t(p)];
    return true;
  }
  bool SlotEdge(int32_t slot, int32_t* edge) override {
    *edge = slots_[size_t(slot)];
    return true;
  }
  bool EdgePolygons(int32_t edge, int32_t* first, int32_t* second) override {
    *first = polygons_[size_t(edge - 1)].first;
    *second = polygons_[size_t(edge - 1)].second;
    return true;
  }
  int32_t PolygonCount() const { return polygonCount_; }
  int32_t EdgeCount() const { return int32_t(firstVertex_.size()); }

 private:
  std::vector<int32_t> slots_, first_, last_, firstVertex_;
  std::vector<std::pair<int32_t, int32_t>> polygons_;
  int32_t polygonCount_ = 0;
};

// The flood's answer for a shell that is one connected group.
bool FloodSaysClosed(const List& shell) {
  ListSource source(shell);
  PolygonGroups groups(source.PolygonCount(), source.EdgeCount());
  bool closed = false, all = true;
  int32_t count = 0;
  while (groups.Next(source, &closed)) {
    all = all && closed;
    ++count;
  }
  return count > 0 && all;
}

void ExpectClosedAndMeasured(const Solid& s, double want, const char* what) {
  EXPECT_TRUE(FloodSaysClosed(s.shell)) << what;
  EXPECT_TRUE(IsShellClosed(s.shell)) << what;
  EXPECT_EQ(ClassifyShellEdges(s.shell), 3) << what;
  EXPECT_NEAR(ShellVolume(s.points, s.shell), want, 1e-9 * std::fabs(want)) << what;
}

// One face taken out, or turned round: every test calls the shell open, and
// so does CGAL.
void ExpectDamageFound(const Solid& s, std::mt19937_64& rng, bool cgalSimpleFaces) {
  Polygon faces;
  List current;
  // Faces with their holes, as runs of the shell up to each -2.
  std::vector<List> runs(1);
  for (int32_t e : s.shell) {
    if (e == -3) break;
    runs.back().push_back(e);
    if (e == -2) runs.emplace_back();
  }
  runs.pop_back();
  const size_t victim = std::uniform_int_distribution<size_t>(0, runs.size() - 1)(rng);
  List removed, reversed;
  for (size_t k = 0; k < runs.size(); ++k) {
    if (k != victim) removed.insert(removed.end(), runs[k].begin(), runs[k].end());
    List run = runs[k];
    if (k == victim) {
      // Every loop of the face turned round.
      size_t a = 0;
      for (size_t b = 0; b < run.size(); ++b)
        if (run[b] < 0) {
          std::reverse(run.begin() + std::ptrdiff_t(a), run.begin() + std::ptrdiff_t(b));
          a = b + 1;
        }
    }
    reversed.insert(reversed.end(), run.begin(), run.end());
  }
  removed.push_back(-3);
  reversed.push_back(-3);
  EXPECT_FALSE(FloodSaysClosed(removed));
  EXPECT_FALSE(FloodSaysClosed(reversed));
  EXPECT_FALSE(IsShellClosed(removed));
  EXPECT_EQ(ClassifyShellEdges(removed), 2);
  EXPECT_FALSE(IsShellClosed(reversed));
  EXPECT_EQ(ClassifyShellEdges(reversed), 1);
  if (cgalSimpleFaces) {
    bool closed = true;
    CgalVolume(s.points, FacesOf(removed), &closed);
    EXPECT_FALSE(closed) << "CGAL finds the border too";
    CgalVolume(s.points, FacesOf(reversed), &closed);
    EXPECT_FALSE(closed) << "CGAL finds no oriented mesh";
  }
}

TEST(ShellOracle, PointHullsHaveCgalsVolumeAndCloseAsCgalSays) {
  std::mt19937_64 rng(2101);
  for (int run = 0; run < 30; ++run) {
    const Solid s = PointHull(rng);
    bool closed = false;
    const double want = CgalVolume(s.points, FacesOf(s.shell), &closed);
    ASSERT_TRUE(closed);
    ExpectClosedAndMeasured(s, want, "hull");
    ExpectDamageFound(s, rng, true);
  }
}

TEST(ShellOracle, PrismsWithHolesAndSlabsWithOpeningsLoseTheirHoles) {
  std::mt19937_64 rng(2102);
  for (int run = 0; run < 40; ++run) {
    const Prism prism = RandomPrism(rng, run % 2 == 1);
    double want = 0;
    for (size_t k = 0; k < prism.parts.size(); ++k) {
      bool closed = false;
      const double v = CgalVolume(prism.parts[k].points, FacesOf(prism.parts[k].shell), &closed);
      ASSERT_TRUE(closed);
      want += k ? -v : v;
    }
    ExpectClosedAndMeasured(prism.solid, want, run % 2 ? "slab" : "prism");
    ExpectDamageFound(prism.solid, rng, false);
  }
}

// The area of a GEOS geometry made from plan rings (the first the shell).
GEOSGeometry* Ring(GEOSContextHandle_t g, const std::vector<std::pair<double, double>>& ring) {
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(g, unsigned(ring.size() + 1), 2);
  for (size_t k = 0; k <= ring.size(); ++k) {
    const auto& [x, y] = ring[k % ring.size()];
    GEOSCoordSeq_setXY_r(g, seq, unsigned(k), x, y);
  }
  return GEOSGeom_createPolygon_r(g, GEOSGeom_createLinearRing_r(g, seq), nullptr, 0);
}

TEST(TriangulationOracle, TrianglesOfNonPlanarFacesTileTheFace) {
  GEOSContextHandle_t g = GEOS_init_r();
  std::mt19937_64 rng(2103);
  std::uniform_real_distribution<double> lift(0.4, 1.2);
  int fans = 0, ears = 0;
  for (int run = 0; run < 200; ++run) {
    const auto outline = StarOutline(rng, 4 + run % 9, run % 3 ? 2 : 5, 6);
    Points p;
    List face;
    for (const auto& [x, y] : outline) {
      face.push_back(int32_t(p.size()));
      p.push_back({x, y, lift(rng) * (p.size() % 2 ? 1 : -1)});
    }
    face.push_back(-2);
    P3Vector s;
    ASSERT_TRUE(ContourAreaVector(p, face, 0, &s));
    const P3Vector n = P3Vector::Normalized(s);
    const bool convex = IsContourConvex(p, face, 0, n);
    List triangles = face;
    if (IsContourPlanar(p, triangles, 0, nullptr)) continue;
    // The face's own plane: a basis orthogonal to n.
    const P3Vector e1 = P3Vector::Normalized(P3Vector::Cross(GlobalYAxis, n));
    const P3Vector e2 = P3Vector::Cross(n, e1);
    const auto plane = [&](int32_t v) {
      return std::pair{P3Vector::Dot(p[size_t(v)], e1), P3Vector::Dot(p[size_t(v)], e2)};
    };
    std::vector<std::pair<double, double>> polygon;
    for (int32_t v : face)
      if (v >= 0) polygon.push_back(plane(v));
    GEOSGeometry* whole = Ring(g, polygon);
    // A face folded so far that its outline crosses itself in its plane has
    // no tiling; the ears then give up, as they must.
    if (GEOSisValid_r(g, whole) != 1) {
      GEOSGeom_destroy_r(g, whole);
      continue;
    }
    ASSERT_TRUE(TriangulateNonPlanarFace(p, triangles, 0)) << "run " << run;
    (convex ? fans : ears)++;
    double area = 0, sum = 0;
    GEOSArea_r(g, whole, &area);
    std::vector<GEOSGeometry*> parts;
    std::vector<std::pair<double, double>> tri;
    for (int32_t v : triangles) {
      if (v >= 0) {
        tri.push_back(plane(v));
        continue;
      }
      ASSERT_EQ(tri.size(), 3u);
      GEOSGeometry* t = Ring(g, tri);
      double a = 0;
      GEOSArea_r(g, t, &a);
      sum += a;
      parts.push_back(t);
      tri.clear();
    }
    EXPECT_EQ(parts.size(), polygon.size() - 2);
    GEOSGeometry* collection = GEOSGeom_createCollection_r(g, GEOS_GEOMETRYCOLLECTION, parts.data(), unsigned(parts.size()));
    GEOSGeometry* joined = GEOSUnaryUnion_r(g, collection);
    GEOSGeometry* rest = GEOSSymDifference_r(g, joined, whole);
    double restArea = 0;
    GEOSArea_r(g, rest, &restArea);
    EXPECT_NEAR(sum, area, 1e-9 * area) << "no two triangles overlap, run " << run;
    EXPECT_LT(restArea, 1e-9 * area) << "the triangles cover the face, run " << run;
    GEOSGeom_destroy_r(g, rest);
    GEOSGeom_destroy_r(g, joined);
    GEOSGeom_destroy_r(g, collection);
    GEOSGeom_destroy_r(g, whole);
  }
  EXPECT_GT(fans, 20);
  EXPECT_GT(ears, 20);
  GEOS_finish_r(g);
}

}  // namespace
