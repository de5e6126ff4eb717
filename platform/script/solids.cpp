#include "platform/script/solids.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#include "platform/project/flat_table.h"

namespace planora::script {

namespace {

constexpr double kPlaneEps = 1e-5;  // a point this near a plane lies in it
constexpr double kWeld = 1e-6;

Vec3 NewellNormal(const std::vector<Vec3>& p) {
  Vec3 n{0, 0, 0};
  for (size_t i = 0; i < p.size(); ++i) {
    const Vec3& a = p[i];
    const Vec3& b = p[(i + 1) % p.size()];
    n[0] += (a[1] - b[1]) * (a[2] + b[2]);
    n[1] += (a[2] - b[2]) * (a[0] + b[0]);
    n[2] += (a[0] - b[0]) * (a[1] + b[1]);
  }
  return n;
}

bool MakeFacet(std::vector<Vec3> points, Facet& out) {
  const Vec3 n = NewellNormal(points);
  const double l = Length(n);
  if (points.size() < 3 || l < 1e-12) return false;
  out.normal = Scale(n, 1 / l);
  Vec3 centre{0, 0, 0};
  for (const Vec3& p : points) centre = Add(centre, p);
  out.offset = Dot(out.normal, Scale(centre, 1.0 / double(points.size())));
  out.points = std::move(points);
  return true;
}

// The plan of a face: the two axes of the plane most across its normal,
// ordered so that a loop turning about the normal turns counter-clockwise.
struct PlanAxes {
  int u = 0, v = 1;
  explicit PlanAxes(const Vec3& n) {
    const double ax = std::fabs(n[0]), ay = std::fabs(n[1]), az = std::fabs(n[2]);
    const int drop = az >= ax && az >= ay ? 2 : (ax >= ay ? 0 : 1);
    u = (drop + 1) % 3;
    v = (drop + 2) % 3;
    if (n[size_t(drop)] < 0) std::swap(u, v);
  }
  double U(const Vec3& p) const { return p[size_t(u)]; }
  double V(const Vec3& p) const { return p[size_t(v)]; }
};

double Area2(const std::vector<Vec3>& loop, const PlanAxes& ax) {
  double a = 0;
  for (size_t i = 0; i < loop.size(); ++i) {
    const Vec3& p = loop[i];
    const Vec3& q = loop[(i + 1) % loop.size()];
    a += ax.U(p) * ax.V(q) - ax.U(q) * ax.V(p);
  }
  return a;
}

double Turn(const Vec3& a, const Vec3& b, const Vec3& c, const PlanAxes& ax) {
  return (ax.U(b) - ax.U(a)) * (ax.V(c) - ax.V(a)) - (ax.V(b) - ax.V(a)) * (ax.U(c) - ax.U(a));
}

bool SamePoint(const Vec3& a, const Vec3& b) { return Length(Sub(a, b)) < 1e-12; }

// No other corner of the ring lies inside the triangle abc or on its new
// side ca; corners on the ring's own sides ab and bc do not count.
bool EarIsEmpty(const std::vector<Vec3>& ring, const Vec3& a, const Vec3& b, const Vec3& c, const PlanAxes& ax) {
  for (const Vec3& p : ring) {
    if (SamePoint(p, a) || SamePoint(p, b) || SamePoint(p, c)) continue;
    const double ab = Turn(a, b, p, ax), bc = Turn(b, c, p, ax), ca = Turn(c, a, p, ax);
    if (ab > 1e-14 && bc > 1e-14 && ca > 1e-14) return false;
    if (std::fabs(ca) <= 1e-14 && ab > 0 && bc > 0) return false;
  }
  return true;
}

// Whether segments pq and rs cross at a point inside both.
bool Cross2(const Vec3& p, const Vec3& q, const Vec3& r, const Vec3& s, const PlanAxes& ax) {
  const double d1 = Turn(p, q, r, ax), d2 = Turn(p, q, s, ax), d3 = Turn(r, s, p, ax), d4 = Turn(r, s, q, ax);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

// Whether ab crosses no side of the loops and passes through none of
// their corners.
bool SegmentFree(const Vec3& a, const Vec3& b, const std::vector<std::vector<Vec3>>& loops, const PlanAxes& ax) {
  const double du = ax.U(b) - ax.U(a), dv = ax.V(b) - ax.V(a), l2 = du * du + dv * dv;
  for (const auto& loop : loops)
    for (size_t i = 0; i < loop.size(); ++i) {
      const Vec3& p = loop[i];
      if (Cross2(a, b, p, loop[(i + 1) % loop.size()], ax)) return false;
      if (SamePoint(p, a) || SamePoint(p, b) || l2 <= 0) continue;
      const double t = ((ax.U(p) - ax.U(a)) * du + (ax.V(p) - ax.V(a)) * dv) / l2;
      if (t > 0 && t < 1 && std::fabs(Turn(a, b, p, ax)) <= 1e-12 * l2) return false;
    }
  return true;
}

// Each hole joined to the outline by a bridge there and back, from the
// hole's point farthest along the plan's first axis to the nearest point
// of the outline that sees it.
std::vector<Vec3> Bridged(std::vector<Vec3> outer, std::vector<std::vector<Vec3>> holes, const PlanAxes& ax) {
  auto farthest = [&](const std::vector<Vec3>& h) {
    size_t best = 0;
    for (size_t i = 1; i < h.size(); ++i)
      if (ax.U(h[i]) > ax.U(h[best])) best = i;
    return best;
  };
  std::sort(holes.begin(), holes.end(), [&](const auto& a, const auto& b) {
    return ax.U(a[farthest(a)]) > ax.U(b[farthest(b)]);
  });
  for (size_t h = 0; h < holes.size(); ++h) {
    const std::vector<Vec3>& hole = holes[h];
    const size_t m = farthest(hole);
    std::vector<std::vector<Vec3>> others(holes.begin() + long(h), holes.end());
    others.push_back(outer);
    std::vector<size_t> order(outer.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Points ahead along the first axis come first: the bridge then leaves
    // the hole away from it.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
      const bool aheadA = ax.U(outer[a]) >= ax.U(hole[m]), aheadB = ax.U(outer[b]) >= ax.U(hole[m]);
      if (aheadA != aheadB) return aheadA;
      return Length(Sub(outer[a], hole[m])) < Length(Sub(outer[b], hole[m]));
    });
    size_t to = order.empty() ? 0 : order[0];
    for (size_t i : order)
      if (SegmentFree(hole[m], outer[i], others, ax)) {
        to = i;
        break;
      }
    std::vector<Vec3> joined(outer.begin(), outer.begin() + long(to) + 1);
    for (size_t k = 0; k <= hole.size(); ++k) joined.push_back(hole[(m + k) % hole.size()]);
    joined.insert(joined.end(), outer.begin() + long(to), outer.end());
    outer = std::move(joined);
  }
  return outer;
}

}  // namespace

std::vector<std::vector<Vec3>> Triangulate(const std::vector<std::vector<Vec3>>& loops, const Vec3& normal) {
  std::vector<std::vector<Vec3>> out;
  if (loops.empty() || loops[0].size() < 3) return out;
  const PlanAxes ax(normal);
  std::vector<Vec3> outer = loops[0];
  const bool reversed = Area2(outer, ax) < 0;
  if (reversed) std::reverse(outer.begin(), outer.end());
  std::vector<std::vector<Vec3>> holes;
  for (size_t k = 1; k < loops.size(); ++k) {
    if (loops[k].size() < 3) continue;
    std::vector<Vec3> h = loops[k];
    if (Area2(h, ax) > 0) std::reverse(h.begin(), h.end());
    holes.push_back(std::move(h));
  }
  std::vector<Vec3> ring = Bridged(std::move(outer), std::move(holes), ax);
  while (ring.size() > 3) {
    const size_t n = ring.size();
    size_t ear = n, convex = n;
    for (size_t i = 0; i < n && ear == n; ++i) {
      const Vec3& a = ring[(i + n - 1) % n];
      const Vec3& b = ring[i];
      const Vec3& c = ring[(i + 1) % n];
      if (Turn(a, b, c, ax) <= 1e-14) continue;
      if (convex == n) convex = i;
      if (EarIsEmpty(ring, a, b, c, ax)) ear = i;
    }
    // A ring of no ear is broken (its edges cross): its first convex corner
    // is taken, or any corner when it has none, so that the walk ends.
    if (ear == n) ear = convex < n ? convex : 0;
    const Vec3& a = ring[(ear + n - 1) % n];
    const Vec3& c = ring[(ear + 1) % n];
    if (Turn(a, ring[ear], c, ax) > 1e-14) out.push_back({a, ring[ear], c});
    ring.erase(ring.begin() + long(ear));
  }
  if (ring.size() == 3 && Turn(ring[0], ring[1], ring[2], ax) > 1e-14) out.push_back(ring);
  if (reversed)
    for (auto& t : out) std::reverse(t.begin(), t.end());
  return out;
}

Solid SolidOfBody(const Body& body) {
  Solid s;
  for (const BodyPolygon& polygon : body.polygons) {
    std::vector<std::vector<Vec3>> loops(1);
    for (int32_t e : polygon.edges) {
      if (e == 0) {
        loops.emplace_back();
        continue;
      }
      const size_t k = size_t(std::abs(e) - 1);
      if (k >= body.edges.size()) continue;
      const int32_t v = e > 0 ? body.edges[k].vertex1 : body.edges[k].vertex2;
      if (v >= 1 && size_t(v) <= body.vertices.size()) loops.back().push_back(body.vertices[size_t(v - 1)]);
    }
    if (loops[0].size() < 3) continue;
    const Vec3 n = NewellNormal(loops[0]);
    for (std::vector<Vec3>& t : Triangulate(loops, n)) {
      Facet f;
      if (MakeFacet(std::move(t), f)) s.push_back(std::move(f));
    }
  }
  return s;
}

namespace {

void Flip(Facet& f) {
  std::reverse(f.points.begin(), f.points.end());
  f.normal = Scale(f.normal, -1);
  f.offset = -f.offset;
}

Solid Flipped(Solid s) {
  for (Facet& f : s) Flip(f);
  return s;
}

void AddConvexPieces(Solid& s, const std::vector<std::vector<Vec3>>& loops) {
  if (loops.empty() || loops[0].size() < 3) return;
  for (std::vector<Vec3>& t : Triangulate(loops, NewellNormal(loops[0]))) {
    Facet f;
    if (MakeFacet(std::move(t), f)) s.push_back(std::move(f));
  }
}

}  // namespace

Solid Prism(const std::vector<std::vector<std::array<double, 2>>>& loops, const Matrix34& frame, const Vec3& along,
            double from, double to) {
  Solid s;
  std::vector<std::vector<Vec3>> bottom, top;
  for (const auto& loop : loops) {
    if (loop.size() < 3) continue;
    std::vector<Vec3> b, t;
    for (const auto& p : loop) {
      const Vec3 local{p[0], p[1], 0};
      b.push_back(Apply(frame, Add(local, Scale(along, from))));
      t.push_back(Apply(frame, Add(local, Scale(along, to))));
    }
    bottom.push_back(b);
    top.push_back(t);
  }
  if (bottom.empty()) return s;
  // Holes turn against the outline, so that each side face below faces
  // away from the material it bounds.
  const PlanAxes plan(ApplyDirection(frame, {0, 0, 1}));
  const bool outerTurn = Area2(top[0], plan) > 0;
  for (size_t k = 0; k < top.size(); ++k)
    if ((Area2(top[k], plan) > 0) != (k == 0 ? outerTurn : !outerTurn)) {
      std::reverse(top[k].begin(), top[k].end());
      std::reverse(bottom[k].begin(), bottom[k].end());
    }
  std::vector<std::vector<Vec3>> under = bottom;
  for (auto& l : under) std::reverse(l.begin(), l.end());
  AddConvexPieces(s, under);
  AddConvexPieces(s, top);
  for (size_t k = 0; k < top.size(); ++k) {
    const size_t n = top[k].size();
    for (size_t i = 0; i < n; ++i) {
      const size_t j = (i + 1) % n;
      Facet f;
      if (MakeFacet({bottom[k][i], bottom[k][j], top[k][j], top[k][i]}, f)) s.push_back(std::move(f));
    }
  }
  return Volume(s) < 0 ? Flipped(std::move(s)) : s;
}

Solid HalfSpace(const Matrix34& frame, double reach) {
  const std::vector<std::vector<std::array<double, 2>>> square = {
      {{-reach, -reach}, {reach, -reach}, {reach, reach}, {-reach, reach}}};
  return Prism(square, frame, {0, 0, 1}, 0, reach);
}

double Volume(const Solid& s) {
  double v = 0;
  for (const Facet& f : s)
    for (size_t i = 1; i + 1 < f.points.size(); ++i)
      v += Dot(f.points[0], Cross(f.points[i], f.points[i + 1]));
  return v / 6;
}

bool Bounds(const Solid& s, Vec3& low, Vec3& high) {
  bool any = false;
  for (const Facet& f : s)
    for (const Vec3& p : f.points) {
      if (!any) low = high = p;
      for (size_t k = 0; k < 3; ++k) {
        low[k] = std::min(low[k], p[k]);
        high[k] = std::max(high[k], p[k]);
      }
      any = true;
    }
  return any;
}

namespace {

// A sink that puts facets back into the list they come from, from its
// start and in their order: a facet handed in for a place of the list goes
// to that place or before it, so none not yet read is overwritten.
auto RefillFrom(Solid& list, size_t& kept) {
  return [&list, &kept](Facet&& g) {
    Facet& slot = list[kept++];
    if (&slot != &g) slot = std::move(g);
  };
}

// A sink that appends to a list. The list handed facets while `from` is
// read, at `at`, gets no more than the facets left to read: a list that
// starts empty is given that room at its first facet, in place of growing
// by doublings, each a new block and a move of every facet. Only for a list
// that is let go soon: a node's own plane list usually keeps one or two
// facets for the node's whole life, and room for all the rest there would
// add up to the square of a many-sided solid's facets.
auto AppendTo(Solid& list, const Solid& from, const size_t& at) {
  return [&list, &from, &at](Facet&& g) {
    if (list.capacity() == 0) list.reserve(from.size() - at);
    list.push_back(std::move(g));
  };
}

// A node of a binary space partition: the plane of its first facet, the
// facets in that plane, and the trees in front of and behind it.
class Partition {
 public:
  explicit Partition(Solid facets) { Build(std::move(facets)); }

  void Invert() {
    for (Facet& f : facets_) Flip(f);
    normal_ = Scale(normal_, -1);
    offset_ = -offset_;
    if (front_) front_->Invert();
    if (back_) back_->Invert();
    std::swap(front_, back_);
  }

  // What of the facets lies outside the solid this tree bounds. The parts
  // in front stay in the given list, in their order; what lies behind a
  // node without a tree behind it is inside, and is never made.
  Solid Clip(Solid facets) const {
    if (!planed_) return facets;
    const bool keepBack = back_ != nullptr;
    Solid back;
    size_t kept = 0;
    size_t i = 0;
    const auto toFront = RefillFrom(facets, kept);
    const auto toBack = AppendTo(back, facets, i);
    for (; i < facets.size(); ++i) Split(facets[i], toFront, toBack, toFront, toBack, keepBack);
    facets.resize(kept);
    if (front_) facets = front_->Clip(std::move(facets));
    if (!keepBack) return facets;
    back = back_->Clip(std::move(back));
    facets.insert(facets.end(), std::make_move_iterator(back.begin()), std::make_move_iterator(back.end()));
    return facets;
  }

  void ClipTo(const Partition& other) {
    facets_ = other.Clip(std::move(facets_));
    if (front_) front_->ClipTo(other);
    if (back_) back_->ClipTo(other);
  }

  // Every facet of the tree, in the tree's order, moved out of it: the
  // tree is spent.
  void Take(Solid& out) {
    out.insert(out.end(), std::make_move_iterator(facets_.begin()), std::make_move_iterator(facets_.end()));
    facets_.clear();
    if (front_) front_->Take(out);
    if (back_) back_->Take(out);
  }

  void Build(Solid facets) {
    if (facets.empty()) return;
    if (!planed_) {
      normal_ = facets[0].normal;
      offset_ = facets[0].offset;
      planed_ = true;
    }
    // The facets in front stay in the given list, in their order.
    Solid back;
    size_t kept = 0;
    size_t i = 0;
    const auto toFront = RefillFrom(facets, kept);
    const auto toPlane = [this](Facet&& g) { facets_.push_back(std::move(g)); };
    const auto toBack = AppendTo(back, facets, i);
    for (; i < facets.size(); ++i) Split(facets[i], toPlane, toPlane, toFront, toBack, true);
    facets.resize(kept);
    if (!facets.empty()) {
      if (!front_) front_ = std::make_unique<Partition>(Solid{});
      front_->Build(std::move(facets));
    }
    if (!back.empty()) {
      if (!back_) back_ = std::make_unique<Partition>(Solid{});
      back_->Build(std::move(back));
    }
  }

 private:
  // Hands the facet, or its parts, to the sinks of their side. The sinks
  // in front get at most one facet for it, the facet itself or its part,
  // once every part is made, so that they may put it back in the facet's
  // place in its list or before. Without `makeBack` nothing behind the
  // plane is made or handed on.
  template <class CoplanarFront, class CoplanarBack, class Front, class Back>
  void Split(Facet& f, CoplanarFront& coplanarFront, CoplanarBack& coplanarBack, Front& front, Back& back,
             bool makeBack) const {
    enum { kOn = 0, kFront = 1, kBack = 2, kSpanning = 3 };
    // Split runs for every facet against every plane it meets: the sides
    // and distances of a facet of a few points stay on the stack.
    constexpr size_t kOnStack = 16;
    std::array<int, kOnStack> sidesOnStack;
    std::array<double, kOnStack> distanceOnStack;
    std::vector<int> sidesOnHeap;
    std::vector<double> distanceOnHeap;
    int* sides = sidesOnStack.data();
    double* distance = distanceOnStack.data();
    if (f.points.size() > kOnStack) {
      sidesOnHeap.resize(f.points.size());
      distanceOnHeap.resize(f.points.size());
      sides = sidesOnHeap.data();
      distance = distanceOnHeap.data();
    }
    int whole = 0;
    for (size_t i = 0; i < f.points.size(); ++i) {
      distance[i] = Dot(normal_, f.points[i]) - offset_;
      sides[i] = distance[i] < -kPlaneEps ? kBack : (distance[i] > kPlaneEps ? kFront : kOn);
      whole |= sides[i];
    }
    switch (whole) {
      case kOn:
        if (Dot(normal_, f.normal) > 0) coplanarFront(std::move(f));
        else if (makeBack) coplanarBack(std::move(f));
        return;
      case kFront: front(std::move(f)); return;
      case kBack:
        if (makeBack) back(std::move(f));
        return;
      default: break;
    }
    const size_t n = f.points.size();
    // The part in front is made in the facet's own point list, which then
    // needs no list of its own, from a copy of the points on the stack.
    std::array<Vec3, kOnStack> pointsOnStack;
    std::vector<Vec3> pointsOnHeap;
    const Vec3* points = pointsOnStack.data();
    if (n > kOnStack) {
      pointsOnHeap = f.points;
      points = pointsOnHeap.data();
    } else {
      std::copy(f.points.begin(), f.points.end(), pointsOnStack.begin());
    }
    std::vector<Vec3>& fp = f.points;
    std::vector<Vec3> bp;
    fp.clear();
    // A convex facet cut by a plane gains at most two points on each side,
    // and loses one on the side it is cut from.
    if (makeBack) bp.reserve(n + 2);
    for (size_t i = 0; i < n; ++i) {
      const size_t j = (i + 1) % n;
      const Vec3& a = points[i];
      const Vec3& b = points[j];
      if (sides[i] != kBack) fp.push_back(a);
      if (makeBack && sides[i] != kFront) bp.push_back(a);
      if ((sides[i] | sides[j]) == kSpanning) {
        const Vec3 p = Lerp(a, b, distance[i] / (distance[i] - distance[j]));
        fp.push_back(p);
        if (makeBack) bp.push_back(p);
      }
    }
    // Handed on or not, the facet is spent: its place is filled again or
    // dropped by the caller.
    if (bp.size() >= 3) back(Facet{std::move(bp), f.normal, f.offset});
    if (fp.size() >= 3) front(std::move(f));
  }

  bool planed_ = false;
  Vec3 normal_{};
  double offset_ = 0;
  Solid facets_;
  std::unique_ptr<Partition> front_, back_;
};

}  // namespace

Solid Subtract(Solid a, Solid b) {
  if (a.empty()) return {};
  if (b.empty()) return a;
  Vec3 la, ha, lb, hb;
  if (Bounds(a, la, ha) && Bounds(b, lb, hb)) {
    bool apart = false;
    for (size_t k = 0; k < 3; ++k) apart = apart || lb[k] > ha[k] + kPlaneEps || hb[k] < la[k] - kPlaneEps;
    if (apart) return a;
  }
  Partition pa(std::move(a)), pb(std::move(b));
  pa.Invert();
  pa.ClipTo(pb);
  pb.ClipTo(pa);
  pb.Invert();
  pb.ClipTo(pa);
  pb.Invert();
  Solid rest;
  pb.Take(rest);
  pa.Build(std::move(rest));
  pa.Invert();
  Solid out;
  pa.Take(out);
  return out;
}

namespace {

// Points made one when they lie within kWeld of each other.
class Welder {
 public:
  // Room for this many points, so that the tables are not grown on the way.
  explicit Welder(size_t most) : exact_(most), cells_(most) {
    points.reserve(most);
    next_.reserve(most);
  }

  int32_t Id(const Vec3& p) {
    // A point met before, bit for bit, is answered at once: a point is
    // added only when none lies within kWeld of it, so no other lies that
    // near and the search below would find that one alone.
    const bool finite = std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
    if (finite) {
      if (const ExactSlot* same = exact_.Find(Bits(p))) return same->id;
    }
    const int64_t cx = Cell(p[0]), cy = Cell(p[1]), cz = Cell(p[2]);
    int32_t id = -1;
    if (!NearCells(p, cx, cy, cz, id)) id = FirstNear(p, cx, cy, cz);
    if (id >= 0) return id;
    points.push_back(p);
    next_.push_back(-1);
    id = int32_t(points.size() - 1);
    // Points of a cell key are searched in the order they were added.
    CellSlot& c = cells_.Insert(Key(cx, cy, cz));
    if (c.first < 0) c.first = id;
    else next_[size_t(c.last)] = id;
    c.last = id;
    if (finite) exact_.Insert(Bits(p)).id = id;
    return id;
  }
  std::vector<Vec3> points;

 private:
  static constexpr double kCell = kWeld * 8;
  static int64_t Cell(double v) { return int64_t(std::floor(v / kCell)); }

  // The first point within kWeld in the chains of the 27 cell keys around,
  // in their order; -1 for none.
  int32_t FirstNear(const Vec3& p, int64_t cx, int64_t cy, int64_t cz) const {
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dy = -1; dy <= 1; ++dy)
        for (int64_t dz = -1; dz <= 1; ++dz) {
          const CellSlot* c = cells_.Find(Key(cx + dx, cy + dy, cz + dz));
          if (!c) continue;
          for (int32_t id = c->first; id >= 0; id = next_[size_t(id)])
            if (Length(Sub(points[size_t(id)], p)) < kWeld) return id;
        }
    return -1;
  }

  // Searches only the cells a point within kWeld of p can lie in (its own,
  // and a neighbour only where p lies near their border). Where that finds
  // no point or one, it is FirstNear's answer, as every point that near is
  // in those cells; where it finds more, the answer is the first of the
  // full search's order, and false leaves it to FirstNear.
  bool NearCells(const Vec3& p, int64_t cx, int64_t cy, int64_t cz, int32_t& found) const {
    // Far out, the border of a cell is not known to a few kWeld.
    constexpr double kFar = 1e6;
    if (!(std::fabs(p[0]) < kFar && std::fabs(p[1]) < kFar && std::fabs(p[2]) < kFar)) return false;
    const int64_t at[3] = {cx, cy, cz};
    int64_t low[3], high[3];
    for (size_t k = 0; k < 3; ++k) {
      const double border = double(at[k]) * kCell;
      low[k] = p[k] - border <= 2 * kWeld ? -1 : 0;
      high[k] = border + kCell - p[k] <= 2 * kWeld ? 1 : 0;
    }
    found = -1;
    for (int64_t dx = low[0]; dx <= high[0]; ++dx)
      for (int64_t dy = low[1]; dy <= high[1]; ++dy)
        for (int64_t dz = low[2]; dz <= high[2]; ++dz) {
          const CellSlot* c = cells_.Find(Key(cx + dx, cy + dy, cz + dz));
          if (!c) continue;
          for (int32_t id = c->first; id >= 0; id = next_[size_t(id)]) {
            if (id == found || !(Length(Sub(points[size_t(id)], p)) < kWeld)) continue;
            if (found >= 0) return false;
            found = id;
          }
        }
    return true;
  }

  using PointBits = std::array<uint64_t, 3>;
  struct PointBitsHash {
    size_t operator()(const PointBits& b) const {
      return size_t((b[0] * 0x9E3779B97F4A7C15ull) ^ (b[1] * 0xC2B2AE3D27D4EB4Full) ^ (b[2] * 0x165667B19E3779F9ull));
    }
  };
  static PointBits Bits(const Vec3& p) {
    PointBits b;
    std::memcpy(b.data(), p.data(), sizeof b);
    return b;
  }
  struct ExactSlot {
    PointBits key{};
    int32_t id = -1;
    bool Used() const { return id >= 0; }
  };
  // The points of one cell key, chained through next_ from first to last.
  // Cells whose keys meet share one chain, as they shared one list.
  struct CellSlot {
    uint64_t key = 0;
    int32_t first = -1, last = -1;
    bool Used() const { return first >= 0; }
  };
  struct KeyHash {
    size_t operator()(uint64_t k) const { return size_t(k ^ (k >> 29)); }
  };
  static uint64_t Key(int64_t x, int64_t y, int64_t z) {
    return (uint64_t(x) * 73856093u) ^ (uint64_t(y) * 19349663u) ^ (uint64_t(z) * 83492791u);
  }
  FlatTable<PointBits, ExactSlot, PointBitsHash> exact_;
  FlatTable<uint64_t, CellSlot, KeyHash> cells_;
  std::vector<int32_t> next_;
};

using Loop = std::vector<int32_t>;

// Points of other faces that lie on an edge go into it, in order along it,
// so that every edge is walked by whole faces on both sides.
// The points within kWeld of an edge lie in the slice of the coordinate
// along which the edge runs shortest, spanned by the edge's ends and kWeld
// more on either side. An edge that runs along an axis finds them among
// the points of its columns instead: those whose two other coordinates
// fall in the same millimetre cells as the edge's neighbourhood. A wall's
// edges mostly run so, and the slice of such an edge holds every point of
// its face's plane; the slices are sorted only for an edge that does not.
class PointsByAxis {
 public:
  explicit PointsByAxis(const std::vector<Vec3>& pts) : pts_(pts), columns_(3 * pts.size()) {
    // A point of a coordinate that is not finite lies near no edge.
    for (size_t k = 0; k < pts.size(); ++k)
      if (std::isfinite(pts[k][0]) && std::isfinite(pts[k][1]) && std::isfinite(pts[k][2])) finite_.push_back(int32_t(k));
    // Cells are counted in whole numbers: points far out keep every edge
    // to its slice.
    for (int32_t k : finite_)
      for (size_t axis = 0; axis < 3; ++axis) columned_ = columned_ && std::fabs(pts[size_t(k)][axis]) < kFar;
    if (!columned_) return;
    next_.reserve(3 * finite_.size());
    for (int32_t along = 0; along < 3; ++along)
      for (int32_t k : finite_) {
        const Vec3& p = pts[size_t(k)];
        ColumnSlot& c = columns_.Insert(ColumnKey{Cell(p[size_t(along + 1) % 3]), Cell(p[size_t(along + 2) % 3]), along});
        const auto at = int32_t(next_.size());
        next_.push_back({k, -1});
        if (c.first < 0) c.first = at;
        else next_[size_t(c.last)].next = at;
        c.last = at;
      }
  }
  // Calls near(k) for every point whose coordinates may lie within kWeld
  // of the edge from a to b.
  template <class Near>
  void NearEdge(const Vec3& a, const Vec3& b, Near near) {
    if (columned_ && NearColumn(a, b, near)) return;
    if (!sorted_) SortSlices();
    size_t axis = 0;
    for (size_t k = 1; k < 3; ++k)
      if (std::fabs(b[k] - a[k]) < std::fabs(b[axis] - a[axis])) axis = k;
    const double low = std::min(a[axis], b[axis]) - 2 * kWeld, high = std::max(a[axis], b[axis]) + 2 * kWeld;
    const std::vector<int32_t>& order = byAxis_[axis];
    auto it = std::lower_bound(order.begin(), order.end(), low,
                               [&](int32_t k, double v) { return pts_[size_t(k)][axis] < v; });
    for (; it != order.end() && pts_[size_t(*it)][axis] <= high; ++it) near(*it);
  }

 private:
  static constexpr double kColumn = 0.001;
  static constexpr double kFar = 1e12;
  static int64_t Cell(double v) { return int64_t(std::floor(v / kColumn)); }

  void SortSlices() {
    for (size_t axis = 0; axis < 3; ++axis) {
      std::vector<int32_t>& order = byAxis_[axis];
      order = finite_;
      std::sort(order.begin(), order.end(),
                [&](int32_t x, int32_t y) { return pts_[size_t(x)][axis] < pts_[size_t(y)][axis]; });
    }
    sorted_ = true;
  }

  // The points of the columns the edge's neighbourhood falls in, when it
  // falls in two cells or fewer across each way; false leaves the edge to
  // its slice.
  template <class Near>
  bool NearColumn(const Vec3& a, const Vec3& b, Near near) const {
    for (size_t k = 0; k < 3; ++k)
      if (!(std::fabs(a[k]) < kFar && std::fabs(b[k]) < kFar)) return false;
    size_t along = 0;
    for (size_t k = 1; k < 3; ++k)
      if (std::fabs(b[k] - a[k]) > std::fabs(b[along] - a[along])) along = k;
    int64_t first[2], last[2];
    for (size_t side = 0; side < 2; ++side) {
      const size_t axis = (along + 1 + side) % 3;
      first[side] = Cell(std::min(a[axis], b[axis]) - 2 * kWeld);
      last[side] = Cell(std::max(a[axis], b[axis]) + 2 * kWeld);
      if (last[side] - first[side] > 1) return false;
    }
    const double low = std::min(a[along], b[along]) - 2 * kWeld, high = std::max(a[along], b[along]) + 2 * kWeld;
    for (int64_t ca = first[0]; ca <= last[0]; ++ca)
      for (int64_t cb = first[1]; cb <= last[1]; ++cb) {
        const ColumnSlot* c = columns_.Find(ColumnKey{ca, cb, int32_t(along)});
        if (!c) continue;
        for (int32_t at = c->first; at >= 0; at = next_[size_t(at)].next) {
          const int32_t k = next_[size_t(at)].point;
          const double v = pts_[size_t(k)][along];
          if (v >= low && v <= high) near(k);
        }
      }
    return true;
  }

  struct ColumnKey {
    int64_t cellA = 0, cellB = 0;
    int32_t along = 0;
    bool operator==(const ColumnKey&) const = default;
  };
  struct ColumnHash {
    size_t operator()(const ColumnKey& c) const {
      return size_t((uint64_t(c.cellA) * 0xC2B2AE3D27D4EB4Full) ^ (uint64_t(c.cellB) * 0x165667B19E3779F9ull) ^
                    uint64_t(uint32_t(c.along)));
    }
  };
  // The points of one column, chained through next_ from first to last.
  struct ColumnSlot {
    ColumnKey key;
    int32_t first = -1, last = -1;
    bool Used() const { return first >= 0; }
  };
  struct Link {
    int32_t point, next;
  };

  const std::vector<Vec3>& pts_;
  std::vector<int32_t> finite_;
  std::array<std::vector<int32_t>, 3> byAxis_;
  bool sorted_ = false;
  bool columned_ = true;
  FlatTable<ColumnKey, ColumnSlot, ColumnHash> columns_;
  std::vector<Link> next_;
};

void SplitEdgesAtPoints(std::vector<Loop>& loops, const std::vector<Vec3>& pts) {
  PointsByAxis points(pts);
  std::vector<std::pair<double, int32_t>> between;
  // A loop that gains points is swapped with this one, whose room the
  // next loop then takes.
  Loop out;
  for (Loop& loop : loops) {
    out.clear();
    for (size_t i = 0; i < loop.size(); ++i) {
      const int32_t a = loop[i], b = loop[(i + 1) % loop.size()];
      out.push_back(a);
      const Vec3& pa = pts[size_t(a)];
      const Vec3 d = Sub(pts[size_t(b)], pa);
      const double l2 = Dot(d, d);
      if (l2 <= 0) continue;
      between.clear();
      points.NearEdge(pa, pts[size_t(b)], [&](int32_t k) {
        if (k == a || k == b) return;
        const Vec3 r = Sub(pts[size_t(k)], pa);
        const double t = Dot(r, d) / l2;
        if (t <= 0 || t >= 1) return;
        if (Length(Sub(r, Scale(d, t))) < kWeld) between.emplace_back(t, k);
      });
      std::sort(between.begin(), between.end());
      for (const auto& [t, k] : between) out.push_back(k);
    }
    if (out.size() != loop.size()) loop.swap(out);
  }
}

struct Face {
  Vec3 normal{};
  std::vector<Loop> loops;  // outline, then holes
};

// The loops of a plane's facets: edges walked both ways cancel, the rest
// are chained into loops. The edges are kept in sorted lists, not trees: a
// point's edges left are taken in order, first to last, and a new loop
// starts at the first point that has any left. An edge is one number, its
// first point above its second, which sorts as the pair of points does
// (points are numbered from 0) at the cost of one comparison.
using Edge = uint64_t;
Edge EdgeOf(int32_t from, int32_t to) { return (uint64_t(uint32_t(from)) << 32) | uint32_t(to); }
int32_t From(Edge e) { return int32_t(e >> 32); }
int32_t To(Edge e) { return int32_t(uint32_t(e)); }
Edge Reversed(Edge e) { return (e << 32) | (e >> 32); }
// The run of `next` that leaves one point, with the first edge of it not
// yet taken.
struct Run {
  int32_t from;
  size_t at, end;
};
// The lists of BoundaryLoops, kept from plane to plane of a body so that
// each plane does not allocate them anew.
struct LoopLists {
  std::vector<Edge> walked, next;
  std::vector<std::pair<Edge, int32_t>> count;  // each edge once, with the times it is walked
  std::vector<Run> runs;
};

std::vector<Loop> BoundaryLoops(const std::vector<Loop>& facets, LoopLists& lists) {
  std::vector<Edge>& walked = lists.walked;
  walked.clear();
  for (const Loop& l : facets)
    for (size_t i = 0; i < l.size(); ++i) walked.push_back(EdgeOf(l[i], l[(i + 1) % l.size()]));
  std::sort(walked.begin(), walked.end());
  std::vector<std::pair<Edge, int32_t>>& count = lists.count;
  count.clear();
  for (const Edge e : walked) {
    if (!count.empty() && count.back().first == e) ++count.back().second;
    else count.push_back({e, 1});
  }
  const auto times = [&](Edge e) {
    const auto it = std::lower_bound(count.begin(), count.end(), e,
                                     [](const std::pair<Edge, int32_t>& c, Edge x) { return c.first < x; });
    return it != count.end() && it->first == e ? it->second : 0;
  };
  std::vector<Edge>& next = lists.next;
  next.clear();
  for (const auto& [edge, c] : count) {
    const int32_t net = c - times(Reversed(edge));
    for (int32_t k = 0; k < net; ++k) next.push_back(edge);
  }
  std::vector<Run>& runs = lists.runs;
  runs.clear();
  for (size_t i = 0; i < next.size(); ++i) {
    if (runs.empty() || runs.back().from != From(next[i])) runs.push_back({From(next[i]), i, i});
    runs.back().end = i + 1;
  }
  const auto runOf = [&](int32_t from) -> Run* {
    const auto it = std::lower_bound(runs.begin(), runs.end(), from, [](const Run& r, int32_t f) { return r.from < f; });
    return it != runs.end() && it->from == from && it->at < it->end ? &*it : nullptr;
  };
  std::vector<Loop> loops;
  size_t left = next.size();
  size_t first = 0;
  while (left > 0) {
    while (runs[first].at == runs[first].end) ++first;
    Loop loop;
    const int32_t start = runs[first].from;
    int32_t at = start;
    for (size_t guard = 0; guard <= count.size(); ++guard) {
      Run* run = runOf(at);
      if (!run) break;
      loop.push_back(at);
      at = To(next[run->at++]);
      --left;
      if (at == start) break;
    }
    if (loop.size() >= 3) loops.push_back(std::move(loop));
  }
  return loops;
}

// The plan area, twice, of a loop of points of pts, as Area2 of its points.
double LoopArea2(const Loop& loop, const std::vector<Vec3>& pts, const PlanAxes& ax) {
  double a = 0;
  for (size_t i = 0; i < loop.size(); ++i) {
    const Vec3& p = pts[size_t(loop[i])];
    const Vec3& q = pts[size_t(loop[(i + 1) % loop.size()])];
    a += ax.U(p) * ax.V(q) - ax.U(q) * ax.V(p);
  }
  return a;
}

bool InsideLoop(const Vec3& p, const Loop& loop, const std::vector<Vec3>& pts, const PlanAxes& ax) {
  bool in = false;
  for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
    const Vec3& li = pts[size_t(loop[i])];
    const Vec3& lj = pts[size_t(loop[j])];
    const double ui = ax.U(li), vi = ax.V(li), uj = ax.U(lj), vj = ax.V(lj);
    if ((vi > ax.V(p)) != (vj > ax.V(p)) && ax.U(p) < (uj - ui) * (ax.V(p) - vi) / (vj - vi) + ui) in = !in;
  }
  return in;
}

// Outlines turn about the plane's normal, holes against it; each hole goes
// to the smallest outline around it.
std::vector<Face> FacesOfPlane(const Vec3& normal, std::vector<Loop> loops, const std::vector<Vec3>& pts) {
  const PlanAxes ax(normal);
  std::vector<Face> faces;
  std::vector<Loop> holes;
  std::vector<double> areas;
  for (Loop& l : loops) {
    const double a = LoopArea2(l, pts, ax);
    if (a > 0) {
      faces.emplace_back();
      faces.back().normal = normal;
      faces.back().loops.push_back(std::move(l));
      areas.push_back(a);
    } else if (a < 0) {
      holes.push_back(std::move(l));
    }
  }
  for (Loop& h : holes) {
    const Vec3 probe = Scale(Add(pts[size_t(h[0])], pts[size_t(h[1])]), 0.5);
    size_t best = faces.size();
    for (size_t f = 0; f < faces.size(); ++f)
      if (InsideLoop(probe, faces[f].loops[0], pts, ax) && (best == faces.size() || areas[f] < areas[best])) best = f;
    if (best < faces.size()) faces[best].loops.push_back(std::move(h));
  }
  return faces;
}

// Points that are a corner of no loop, lying on a straight run wherever
// they are used, are left out.
void DropStraightPoints(std::vector<Face>& faces, const std::vector<Vec3>& pts) {
  std::vector<bool> corner(pts.size(), false);
  for (const Face& f : faces)
    for (const Loop& l : f.loops)
      for (size_t i = 0; i < l.size(); ++i) {
        const Vec3& a = pts[size_t(l[(i + l.size() - 1) % l.size()])];
        const Vec3& b = pts[size_t(l[i])];
        const Vec3& c = pts[size_t(l[(i + 1) % l.size()])];
        const Vec3 u = Sub(b, a), v = Sub(c, b);
        if (Length(Cross(u, v)) > 1e-9 * std::max(1e-12, Length(u) * Length(v)) || Dot(u, v) < 0)
          corner[size_t(l[i])] = true;
      }
  for (Face& f : faces)
    for (Loop& l : f.loops) l.erase(std::remove_if(l.begin(), l.end(), [&](int32_t k) { return !corner[size_t(k)]; }), l.end());
}

}  // namespace

Body BodyOfSolid(const Solid& s, int16_t material) {
  size_t corners = 0;
  for (const Facet& f : s) corners += f.points.size();
  Welder weld(corners);
  struct Planar {
    Vec3 normal;
    double offset;
    std::vector<Loop> facets;
  };
  std::vector<Loop> all;
  std::vector<size_t> planeOf;
  std::vector<Planar> planes;
  all.reserve(s.size());
  planeOf.reserve(s.size());
  for (const Facet& f : s) {
    Loop l;
    l.reserve(f.points.size());
    for (const Vec3& p : f.points) {
      const int32_t id = weld.Id(p);
      if (l.empty() || l.back() != id) l.push_back(id);
    }
    while (l.size() > 1 && l.front() == l.back()) l.pop_back();
    if (l.size() < 3) continue;
    size_t k = 0;
    while (k < planes.size() && !(Dot(planes[k].normal, f.normal) > 1 - 1e-9 &&
                                  std::fabs(planes[k].offset - f.offset) < kWeld))
      ++k;
    if (k == planes.size()) planes.push_back({f.normal, f.offset, {}});
    all.push_back(std::move(l));
    planeOf.push_back(k);
  }
  SplitEdgesAtPoints(all, weld.points);
  for (size_t i = 0; i < all.size(); ++i) planes[planeOf[i]].facets.push_back(std::move(all[i]));
  std::vector<Face> faces;
  LoopLists lists;
  for (const Planar& p : planes) {
    std::vector<Face> f = FacesOfPlane(p.normal, BoundaryLoops(p.facets, lists), weld.points);
    faces.insert(faces.end(), std::make_move_iterator(f.begin()), std::make_move_iterator(f.end()));
  }
  DropStraightPoints(faces, weld.points);
  std::vector<int32_t> number(weld.points.size(), 0);
  std::vector<std::array<double, 3>> vertices;
  std::vector<BodyFace> bodyFaces;
  for (const Face& f : faces) {
    BodyFace face;
    for (const Loop& l : f.loops) {
      if (l.size() < 3) continue;
      BodyLoop loop;
      for (int32_t k : l) {
        if (!number[size_t(k)]) {
          vertices.push_back(weld.points[size_t(k)]);
          number[size_t(k)] = int32_t(vertices.size());
        }
        loop.push_back(number[size_t(k)]);
      }
      face.push_back(std::move(loop));
    }
    if (!face.empty()) bodyFaces.push_back(std::move(face));
  }
  return MakeBodyFromFaces(std::move(vertices), bodyFaces, material);
}

}  // namespace planora::script
