// Face operations and space boundaries at size: the intersection and the
// difference of random quadrilateral pairs and of pairs of 64-vertex faces
// with four holes, then the space boundaries of S storeys of 50 zones and
// 500 elements each, every S in a process of its own so that its peak
// memory is its own. Each result is checked before it is timed: the
// intersection and the difference of a pair cover the first face exactly
// (their areas add up to its area, within the tolerance of the nodes), and
// every space gets its floor, its ceiling and its walls.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

#include "bench/bench_support.h"
#include "bench/addon_session.h"
#include "bench/child_pass.h"
#include "shapes/shapes.h"
#include "shapes/tests/space_project.h"
#include "shapes/tests/space_support.h"

namespace {

// ---- face operations -------------------------------------------------------

using Ring = std::vector<P3Vector>;

CXFace2D FaceOf(const std::vector<Ring>& rings) {
  std::vector<P3Vector> points;
  std::vector<int32_t> loops;
  for (size_t r = 0; r < rings.size(); ++r) {
    if (r > 0) loops.push_back(kHoleSeparator);
    for (const P3Vector& p : rings[r]) {
      loops.push_back(int32_t(points.size()));
      points.push_back(p);
    }
  }
  loops.push_back(kFaceEnd);
  CXFace2D face;
  (void)face.SetPolygon(points, loops, nullptr);
  return face;
}

// A star-shaped ring about the centre: n vertices at increasing angles,
// radii between r0 and r1; clockwise when asked (a hole).
Ring StarRing(std::mt19937_64& rng, P3Vector centre, int32_t n, double r0, double r1, double turn, bool clockwise) {
  std::uniform_real_distribution<double> radius(r0, r1), jitter(-0.3, 0.3);
  Ring ring;
  for (int32_t k = 0; k < n; ++k) {
    const double a = turn + kTwoPi * (k + jitter(rng)) / n;
    const double r = radius(rng);
    ring.push_back({centre.x + r * std::cos(a), centre.y + r * std::sin(a), 0});
  }
  if (clockwise) std::reverse(ring.begin(), ring.end());
  return ring;
}

// Quadrilaterals, convex or not: four vertices about a quarter turn apart
// at radii between 0.5 and 1.5.
CXFace2D Quadrilateral(std::mt19937_64& rng, P3Vector centre) {
  std::uniform_real_distribution<double> turn(0, kTwoPi);
  return FaceOf({StarRing(rng, centre, 4, 0.5, 1.5, turn(rng), false)});
}

// 64 outer vertices and four 8-vertex holes, one in each quadrant.
CXFace2D HoledFace(std::mt19937_64& rng, P3Vector centre) {
  std::uniform_real_distribution<double> turn(0, kTwoPi);
  const double t = turn(rng);
  std::vector<Ring> rings = {StarRing(rng, centre, 64, 0.85, 1.0, t, false)};
  for (int32_t q = 0; q < 4; ++q) {
    const double a = t + kHalfPi * q + kPi / 4;
    const P3Vector c(centre.x + 0.45 * std::cos(a), centre.y + 0.45 * std::sin(a), 0);
    rings.push_back(StarRing(rng, c, 8, 0.12, 0.18, t, true));
  }
  return FaceOf(rings);
}

double RingArea(const std::vector<P3Vector>& points, const std::vector<int32_t>& ring) {
  double twice = 0;
  for (size_t k = 0; k < ring.size(); ++k) {
    const P3Vector& a = points[size_t(ring[k])];
    const P3Vector& b = points[size_t(ring[(k + 1) % ring.size()])];
    twice += a.x * b.y - b.x * a.y;
  }
  return std::fabs(twice) / 2;
}

// The outer loop's area less its holes'.
double FaceArea(const CXFace2D& face) {
  std::vector<P3Vector> points;
  std::vector<int32_t> loops;
  if (!face.GetPolygon(points, loops, nullptr)) return -1;
  double area = 0;
  std::vector<int32_t> ring;
  bool outer = true;
  for (const int32_t e : loops) {
    if (e >= 0) {
      ring.push_back(e);
      continue;
    }
    if (!ring.empty()) area += outer ? RingArea(points, ring) : -RingArea(points, ring);
    ring.clear();
    outer = false;
    if (e != kHoleSeparator) break;
  }
  if (!ring.empty()) area += outer ? RingArea(points, ring) : -RingArea(points, ring);
  return area;
}

// The length of all the face's loops.
double Perimeter(const CXFace2D& face) {
  std::vector<P3Vector> points;
  std::vector<int32_t> loops;
  if (!face.GetPolygon(points, loops, nullptr)) return 0;
  double length = 0;
  size_t first = 0;
  for (size_t k = 0; k < loops.size(); ++k) {
    if (loops[k] < 0) {
      first = k + 1;
      continue;
    }
    const bool last = k + 1 == loops.size() || loops[k + 1] < 0;
    const P3Vector& p = points[size_t(loops[k])];
    const P3Vector& q = points[size_t(loops[last ? first : k + 1])];
    length += P3Vector::Length(P3Vector::Subtract(q, p));
  }
  return length;
}

double TotalArea(const std::vector<CXFace2D>& faces) {
  double area = 0;
  for (const CXFace2D& f : faces) area += FaceArea(f);
  return area;
}

struct Pair {
  CXFace2D a, b;
};

// Pairs that overlap in every way: B about a point at most `spread` from
// A's centre.
template <class Make>
std::vector<Pair> Pairs(int32_t count, double spread, uint64_t seed, Make make) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> shift(-spread, spread);
  std::vector<Pair> pairs;
  for (int32_t k = 0; k < count; ++k) {
    Pair p{make(rng, P3Vector(0, 0, 0)), {}};
    p.b = make(rng, P3Vector(shift(rng), shift(rng), 0));
    pairs.push_back(std::move(p));
  }
  return pairs;
}

// Both results of every pair cover A: their areas add up to A's, within
// what merging the nodes within the tolerance (0.00001) along both faces'
// loops can move. An operation answers false
// also for an empty result (an intersection of faces whose boxes overlap but
// that do not meet, the difference of a face inside the other), so the
// answers are not looked at: a failed operation shows in the areas.
int32_t WrongPairs(const std::vector<Pair>& pairs) {
  int32_t wrong = 0;
  for (const Pair& p : pairs) {
    CXFace2DOperations operations;
    operations.BuildGraph(p.a, p.b);
    std::vector<CXFace2D> in, out;
    (void)operations.Intersect(in);
    (void)operations.Subtract(out);
    const double a = FaceArea(p.a), covered = TotalArea(in) + TotalArea(out);
    if (std::fabs(covered - a) > CoarseTolerance * (Perimeter(p.a) + Perimeter(p.b))) ++wrong;
  }
  return wrong;
}

// The best of three passes over the pairs, in pairs a second of wall-clock
// and of processor time (on a shared machine a pass waits for a processor
// while the others keep it busy).
bench::Times TimePairs(const std::vector<Pair>& pairs) {
  std::vector<CXFace2D> in, out;
  bench::Times best;
  for (int run = 0; run < 3; ++run) {
    const bench::Stamp start;
    for (const Pair& p : pairs) {
      CXFace2DOperations operations;
      operations.BuildGraph(p.a, p.b);
      in.clear();
      out.clear();
      (void)operations.Intersect(in);
      (void)operations.Subtract(out);
    }
    bench::KeepBest(best, bench::Since(start), run == 0, [](const bench::Times& t) { return t.cpu; });
  }
  return {double(pairs.size()) / best.wall, double(pairs.size()) / best.cpu};
}

template <class Make>
bool FaceOperations(const char* what, int32_t count, double spread, Make make, double target) {
  const std::vector<Pair> pairs = Pairs(count, spread, 23, make);
  const int32_t wrong = WrongPairs(pairs);
  const bool good = wrong == 0;
  const bench::Times rate = good ? TimePairs(pairs) : bench::Times();
  std::printf("Intersect + Subtract of %d %s: %.0f pairs/s of processor time, %.0f of wall-clock (target %.0f)%s",
              count, what, rate.cpu, rate.wall, target, good ? "" : "  CHECK FAILED");
  if (!good) std::printf(": %d of them with wrong areas", wrong);
  std::printf("\n");
  return good;
}

// ---- space boundaries ------------------------------------------------------

using spacetest::Opening;
using spacetest::WallSpec;

constexpr int32_t kColumns = 10, kRows = 5;  // 50 rooms a storey
constexpr double kRoomX = 4, kRoomY = 3, kWall = 0.2, kStorey = 3, kRoomHeight = 2.8;

// One storey: 50 zones in a 10 x 5 grid of rooms, 230 walls (each side of a
// room in two halves), 66 columns at the grid's nodes, 50 windows and 50
// doors, 50 ceiling slabs and 54 objects standing free in the rooms: 500
// elements.
void BuildStorey(planora::Harness& host, spacetest::SpaceProject& p, int16_t story, int32_t desk) {
  const double z = story * kStorey, h = kWall / 2;
  for (int32_t j = 0; j < kRows; ++j)
    for (int32_t i = 0; i < kColumns; ++i) {
      const double x0 = i * kRoomX + h, x1 = (i + 1) * kRoomX - h, y0 = j * kRoomY + h, y1 = (j + 1) * kRoomY - h;
      (void)p.Zone(story, {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}}, kRoomHeight);
      (void)p.Box(ElemType_Slab, story, {x0, y0, z + kRoomHeight}, {x1, y1, z + kStorey});
    }
  // A wall along the grid line from a to b in two halves, centred on it;
  // the first half holds the opening.
  const auto halves = [&](P3Vector a, P3Vector b, const std::vector<Opening>& openings) {
    const P3Vector mid((a.x + b.x) / 2, (a.y + b.y) / 2, 0);
    const P3Vector along = P3Vector::Normalized(P3Vector::Subtract(b, a));
    WallSpec w;
    w.story = story;
    w.thickness = kWall;
    w.referenceOffset = -h;
    w.height = kStorey;
    w.begin = P3Vector::Add(a, P3Vector::ScaleBy(along, h));
    w.end = mid;
    w.openings = openings;
    (void)p.Wall(w);
    w.begin = mid;
    w.end = P3Vector::Subtract(b, P3Vector::ScaleBy(along, h));
    w.openings.clear();
    (void)p.Wall(w);
  };
  for (int32_t j = 0; j <= kRows; ++j)
    for (int32_t i = 0; i < kColumns; ++i) {
      std::vector<Opening> window;
      if (j < kRows) window.push_back({0.95, 0.8, 1.2, 0.9, false, 0});
      halves({i * kRoomX, j * kRoomY, 0}, {(i + 1) * kRoomX, j * kRoomY, 0}, window);
    }
  for (int32_t i = 0; i <= kColumns; ++i)
    for (int32_t j = 0; j < kRows; ++j) {
      std::vector<Opening> door;
      if (i < kColumns) door.push_back({0.7, 0.9, 2.1, 0, true, 0});
      halves({i * kRoomX, j * kRoomY, 0}, {i * kRoomX, (j + 1) * kRoomY, 0}, door);
    }
  for (int32_t j = 0; j <= kRows; ++j)
    for (int32_t i = 0; i <= kColumns; ++i)
      (void)p.Box(ElemType_Column, story, {i * kRoomX - h, j * kRoomY - h, z}, {i * kRoomX + h, j * kRoomY + h, z + kStorey});
  for (int32_t k = 0; k < 54; ++k) {
    const double x = (k % kColumns) * kRoomX + 1.5, y = (k / kColumns % kRows) * kRoomY + 1;
    planora::ElementBytes o = planora::DefaultElement(ElemType_Object);
    planora::PutField<int16_t>(o.data(), PlElem_Story, story);
    planora::PutField<int32_t>(o.data(), PlElem_LibPart, desk);
    const int32_t object = host.project().addElement(o).last();
    host.project().element(ElemType_Object, object).bodies = {planora::MakeBox({x, y, z}, {x + 0.6, y + 0.6, z + 0.8}, 1)};
  }
}

struct BoundaryRun {
  bool ok = false;
  int64_t boundaries = 0, physical = 0;
  double seconds = 0, cpu = 0, peak = 0;
};

// The space boundaries of S storeys, each space with at least its floor,
// its ceiling, its four walls and its window and door.
BoundaryRun SpaceBoundaries(int16_t storeys) {
  using namespace ifc;
  BoundaryRun run;
  planora::Harness h;
  const bench::AddOnSession session(h);
  h.host().Calls().SetRecording(false);
  spacetest::SpaceProject p(h);
  for (int16_t s = 0; s < storeys; ++s) p.Story(s, s * kStorey, "Storey");
  h.project().addLibPart(planora::MakeLibPart(4, "Desk"));
  const int32_t desk = h.project().last();
  for (int16_t s = 0; s < storeys; ++s) BuildStorey(h, p, s, desk);
  {
    exchange::FI2File file(nullptr, 0, 0);
    exchange::ExportContext context;
    context.Begin(&file, nullptr, nullptr, nullptr, nullptr);
    for (const int32_t type : {ElemType_Wall, ElemType_Column, ElemType_Window, ElemType_Door, ElemType_Slab}) {
      int32_t count = 0;
      (void)ElemGetCount(type, &count);
      for (int32_t k = 1; k <= count; ++k) (void)spacetest::LinkElement(context, type, k);
    }
    int32_t zones = 0;
    (void)ElemGetCount(ElemType_Zone, &zones);
    std::map<IfcInstance*, int32_t> perSpace;
    for (int32_t k = 1; k <= zones; ++k) {
      exchange::SpaceRecord r;
      r.index = k;
      r.space = CreateIfcSpace(context.Factory(), IfcString(CXString::NewGlobalId().GetText()), context.ownerHistory,
                               {}, {}, {}, {}, {}, {}, IfcElementCompositionEnum(2), IfcInternalOrExternalEnum(1), {})
                    .instance;
      const int16_t story = int16_t((k - 1) / (kColumns * kRows));
      const LocalPlace place({0, 0, story * kStorey}, GlobalZAxis, GlobalXAxis);
      r.placement = LocalTran(&place);
      context.AddSpace(r);
      perSpace[r.space] = 0;
    }
    const bench::Stamp start;
    shapes::ExportSpaceBoundaries(context);
    const bench::Times took = bench::Since(start);
    run.seconds = took.wall;
    run.cpu = took.cpu;
    // Reading a block moves its instance to the front of the list: the
    // boundaries are listed first, then read.
    std::vector<IfcInstance*> boundaries;
    for (IfcInstance* i = file.MostRecent(); i; i = file.Older(*i))
      if (IsLiveInstance(i) && i->HasEntity(IfcRelSpaceBoundary_Hnd::kEntityIndex)) boundaries.push_back(i);
    for (IfcInstance* i : boundaries) {
      const IfcRelSpaceBoundaryBlock& b = *GetIfcRelSpaceBoundaryBlock(*i);
      ++run.boundaries;
      if (b.RelatedBuildingElement) ++run.physical;
      ++perSpace[b.RelatingSpace];
    }
    run.ok = !context.cancelled && int32_t(perSpace.size()) == zones && zones == storeys * kColumns * kRows;
    for (const auto& [space, count] : perSpace) run.ok = run.ok && count >= 8;
    context.End();
  }
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"bench_faces: face operations and space boundaries at size"};
  bool smoke = false;
  app.add_flag("--smoke", smoke, "small sizes only, to check that it runs");
  CLI11_PARSE(app, argc, argv);
  bool ok = true;
  ok = FaceOperations("quadrilateral pairs", smoke ? 200 : 20000, 1.5, Quadrilateral, 50000) && ok;
  ok = FaceOperations("pairs of 64-vertex faces with 4 holes", smoke ? 20 : 2000, 0.8, HoledFace, 2000) && ok;
  const std::vector<int16_t> sizes = smoke ? std::vector<int16_t>{1} : std::vector<int16_t>{1, 2, 4, 8};
  for (const int16_t s : sizes) {
    const BoundaryRun run = bench::RunInChild<BoundaryRun>([s] { return SpaceBoundaries(s); });
    ok = ok && run.ok;
    std::printf("space boundaries of %d storeys (%d zones, %d elements): %.3f s (%.3f s of processor time), %.3f s "
                "a storey (%.3f), %lld boundaries (%lld physical), peak %.0f MiB%s\n",
                int(s), s * kColumns * kRows, s * 500, run.seconds, run.cpu, run.seconds / s, run.cpu / s,
                static_cast<long long>(run.boundaries), static_cast<long long>(run.physical), run.peak,
                run.ok ? "" : "  CHECK FAILED");
  }
  return ok ? 0 : 1;
}
