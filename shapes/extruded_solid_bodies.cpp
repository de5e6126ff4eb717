// The extruded area solids of a representation as closed polyhedra: the
// body of a product that is drawn by its extrusions (a stair flight of
// steps and stringers) when it becomes a library-part object.
#include "shapes/extruded_solid_bodies.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/geometry.h"
#include "shapes/extrusion_ifc.h"
#include "shapes/instance_access.h"

namespace shapes {

using namespace ifc;
using detail::As;

namespace {

// Arcs of a profile become chords of at most this angle.
constexpr double kArcStep = kPi / 18;

// The outline without its closing point, each arc by its inner points, and
// counter-clockwise in the profile's plane; fewer than three points when it
// encloses nothing.
std::vector<P3Vector> FlatLoop(const CurveEvaluator& curve) {
  std::vector<P3Vector> loop;
  const std::vector<P3Vector>& p = curve.points;
  for (size_t i = 0; i < p.size(); ++i) {
    if (i > 0) {
      for (const PolyArc& arc : curve.arcs) {
        if (arc.last == static_cast<int32_t>(i) && arc.first == static_cast<int32_t>(i) - 1)
          (void)AppendArcPoints(p[i - 1], p[i], arc.angle, kArcStep, &loop, false);
      }
    }
    if (loop.empty() || P3Vector::Length(P3Vector::Subtract(loop.back(), p[i])) > CoarseTolerance) loop.push_back(p[i]);
  }
  while (loop.size() > 1 && P3Vector::Length(P3Vector::Subtract(loop.front(), loop.back())) <= CoarseTolerance) loop.pop_back();
  double twiceArea = 0;
  for (size_t i = 0; i < loop.size(); ++i) {
    const P3Vector& a = loop[i];
    const P3Vector& b = loop[(i + 1) % loop.size()];
    twiceArea += a.x * b.y - b.x * a.y;
  }
  if (loop.size() < 3 || std::fabs(twiceArea) <= CoarseTolerance * CoarseTolerance) return {};
  if (twiceArea < 0) std::reverse(loop.begin(), loop.end());
  return loop;
}

struct Prism {
  std::vector<P3Vector> points;
  std::vector<int32_t> faces;

  // The loops' points, bottom and top, placed; each loop's bottom index.
  void AddLoops(const std::vector<std::vector<P3Vector>>& loops, const LocalTran& position, const P3Vector& sweep,
                std::vector<int32_t>* bottoms, std::vector<int32_t>* tops) {
    for (const auto& loop : loops) {
      bottoms->push_back(static_cast<int32_t>(points.size()));
      for (const P3Vector& p : loop) points.push_back(position.TransformPoint(p));
      tops->push_back(static_cast<int32_t>(points.size()));
      for (const P3Vector& p : loop) points.push_back(P3Vector::Add(position.TransformPoint(p), sweep));
    }
  }

  // A cap: the outer loop then each hole, walked forwards or backwards.
  void AddCap(const std::vector<std::vector<P3Vector>>& loops, const std::vector<int32_t>& starts, bool forwards) {
    for (size_t l = 0; l < loops.size(); ++l) {
      if (l > 0) faces.push_back(kHoleSeparator);
      const auto n = static_cast<int32_t>(loops[l].size());
      for (int32_t k = 0; k < n; ++k) faces.push_back(starts[l] + (forwards ? k : n - 1 - k));
    }
    faces.push_back(kFaceEnd);
  }

  // One quadrilateral per edge of every loop, facing out of the solid.
  void AddSides(const std::vector<std::vector<P3Vector>>& loops, const std::vector<int32_t>& bottoms,
                const std::vector<int32_t>& tops, bool upwards) {
    for (size_t l = 0; l < loops.size(); ++l) {
      const auto n = static_cast<int32_t>(loops[l].size());
      for (int32_t k = 0; k < n; ++k) {
        const int32_t a = k, b = (k + 1) % n;
        const int32_t quad[4] = {bottoms[l] + a, bottoms[l] + b, tops[l] + b, tops[l] + a};
        for (int32_t q = 0; q < 4; ++q) faces.push_back(quad[upwards ? q : 3 - q]);
        faces.push_back(kFaceEnd);
      }
    }
  }
};

// One solid as a shell of its own, its points welded with those of the
// shells before it; false when it encloses nothing.
bool AppendExtrudedSolid(const IfcExtrudedAreaSolid_Hnd& solid, CXBrepModel& brep, CXHash<P3Vector>& weld) {
  CurveEvaluator profile(kCurveArea, GeomLengthFactor);
  CurveList holes;
  LocalTran position;
  P3Vector direction = GlobalZAxis;
  double depth = 0;
  if (!ReadExtrudedAreaSolid(solid, &profile, &holes, &position, nullptr, &direction, nullptr, &depth)) return false;
  const double length = P3Vector::Length(direction);
  if (length <= 1e-12 || std::fabs(direction.z) / length <= CoarseTolerance || depth <= CoarseTolerance) return false;
  std::vector<std::vector<P3Vector>> loops{FlatLoop(profile)};
  if (loops[0].empty()) return false;
  for (const CurveEvaluator& hole : holes) {
    std::vector<P3Vector> loop = FlatLoop(hole);
    if (loop.empty()) continue;
    std::reverse(loop.begin(), loop.end());
    loops.push_back(std::move(loop));
  }
  // Outer loops counter-clockwise and holes clockwise face up the profile's
  // z; a sweep down that axis turns every face round.
  const bool upwards = direction.z > 0;
  const P3Vector sweep = position.TransformDirection(P3Vector::Scale(depth / length, direction));
  Prism prism;
  std::vector<int32_t> bottoms, tops;
  prism.AddLoops(loops, position, sweep, &bottoms, &tops);
  prism.AddCap(loops, bottoms, !upwards);
  prism.AddCap(loops, tops, upwards);
  prism.AddSides(loops, bottoms, tops, upwards);
  MergeFaceSet(brep, prism.points, prism.faces, weld);
  return true;
}

}  // namespace

bool ReadExtrudedSolidsBody(const IfcRepresentation_Hnd& representation, CXBrepModel& brep) {
  const auto live = As<IfcRepresentation_Hnd>(representation);
  if (!live.instance) return false;
  int32_t read = 0;
  // Solids that touch share their corners, as the host's body of them does.
  CXHash<P3Vector> weld;
  const IfcSet<IfcRepresentationItem_Hnd> items = live.GetItems();
  for (const IfcAggrNode* n = items.First(); n; n = items.Next(n)) {
    const auto solid = As<IfcExtrudedAreaSolid_Hnd>(IfcHandle(IfcSet<IfcRepresentationItem_Hnd>::ValueOf(n)));
    if (solid.instance && AppendExtrudedSolid(solid, brep, weld)) ++read;
  }
  brep.loaded = read > 0;
  brep.closed = brep.loaded;
  return brep.loaded;
}

}  // namespace shapes
