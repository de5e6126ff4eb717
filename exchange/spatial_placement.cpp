#include "exchange/spatial_placement.h"

#include <cmath>
#include <unordered_set>

#include "addon/foundation/foundation.h"
#include "exchange/session/session.h"

namespace exchange {
namespace {

// Deeper chains than any file's are taken for loops.
constexpr int32_t kMaxChain = 10000;

P3Vector Cross(const P3Vector& a, const P3Vector& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(const P3Vector& a, const P3Vector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
P3Vector Scaled(const P3Vector& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
P3Vector Minus(const P3Vector& a, const P3Vector& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P3Vector Plus(const P3Vector& a, const P3Vector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// The unit vector; (1, 0, 0) for one of length 1e-12 or less.
P3Vector Normalized(const P3Vector& a) {
  const double length = std::sqrt(Dot(a, a));
  return length <= 1e-12 ? P3Vector(1, 0, 0) : Scaled(a, 1.0 / length);
}

// The numbers of a list of reals, at most three; false when it holds none.
template <class T>
bool ReadTriple(const ifc::IfcList<T>& list, P3Vector* out) {
  if (list.Count() == 0) return false;
  double v[3] = {0, 0, 0};
  uint32_t i = 0;
  for (const ifc::IfcAggrNode* n = list.First(); n && i < 3; n = n->next, ++i) {
    const ifc::IfcReal r = ifc::IfcList<T>::ValueOf(n);
    if (!r.IsSet() || !std::isfinite(r.Value())) return false;
    v[i] = r.Value();
  }
  *out = {v[0], v[1], v[2]};
  return true;
}

// A frame from an origin and two optional directions, the axis first.
PlacementFrame FrameOf(const P3Vector& origin, const P3Vector* axis, const P3Vector* reference) {
  PlacementFrame f;
  f.origin = origin;
  f.z = axis ? Normalized(*axis) : P3Vector(0, 0, 1);
  P3Vector x = reference ? *reference : P3Vector(1, 0, 0);
  x = Minus(x, Scaled(f.z, Dot(x, f.z)));
  if (std::sqrt(Dot(x, x)) <= 1e-12) x = std::fabs(f.z.x) < 0.9 ? P3Vector(1, 0, 0) : P3Vector(0, 1, 0);
  f.x = Normalized(Minus(x, Scaled(f.z, Dot(x, f.z))));
  f.y = Cross(f.z, f.x);
  return f;
}

bool LocalFrame(const ifc::IfcLocalPlacement_Hnd& local, PlacementFrame* out) {
  const ifc::IfcAxis2Placement relative = local.GetRelativePlacement();
  ifc::IfcInstance* placement = relative.Instance();
  if (ReadAxis2Placement3D(relative, out)) return true;
  if (!ifc::IsLiveInstance(placement) || !placement->HasEntity(ifc::kIfcAxis2Placement2D)) return false;
  const ifc::IfcAxis2Placement2D_Hnd flat(placement);
  P3Vector origin, reference;
  (void)ReadPointCoordinates(flat.GetLocation(), &origin);
  const bool hasReference = ReadPointCoordinates(flat.GetRefDirection(), &reference) == 2;
  origin.z = 0;
  reference.z = 0;
  *out = FrameOf(origin, nullptr, hasReference ? &reference : nullptr);
  return true;
}

}  // namespace

P3Vector PlacementFrame::TransformDirection(const P3Vector& d) const {
  return Plus(Plus(Scaled(x, d.x), Scaled(y, d.y)), Scaled(z, d.z));
}

P3Vector PlacementFrame::TransformPoint(const P3Vector& p) const { return Plus(origin, TransformDirection(p)); }

PlacementFrame PlacementFrame::Then(const PlacementFrame& local) const {
  PlacementFrame f;
  f.x = TransformDirection(local.x);
  f.y = TransformDirection(local.y);
  f.z = TransformDirection(local.z);
  f.origin = TransformPoint(local.origin);
  return f;
}

int32_t ReadPointCoordinates(const ifc::IfcHandle& handle, P3Vector* out) {
  ifc::IfcInstance* instance = handle.instance;
  if (!out || !ifc::IsLiveInstance(instance)) return 0;
  P3Vector v;
  bool read = false;
  if (instance->HasEntity(ifc::kIfcCartesianPoint)) {
    read = ReadTriple(ifc::IfcCartesianPoint_Hnd(instance).GetCoordinates(), &v);
  } else if (instance->HasEntity(ifc::kIfcDirection)) {
    read = ReadTriple(ifc::IfcDirection_Hnd(instance).GetDirectionRatios(), &v);
  }
  if (!read || std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z) <= 1e-12) return 0;
  *out = v;
  return 2;
}

bool ReadAxis2Placement3D(const ifc::IfcAxis2Placement& placement, PlacementFrame* out) {
  ifc::IfcInstance* instance = placement.Instance();
  if (!out || !ifc::IsLiveInstance(instance) || !instance->HasEntity(ifc::kIfcAxis2Placement3D)) return false;
  const ifc::IfcAxis2Placement3D_Hnd frame(instance);
  P3Vector origin, axis, reference;
  (void)ReadPointCoordinates(frame.GetLocation(), &origin);
  const bool hasAxis = ReadPointCoordinates(frame.GetAxis(), &axis) == 2;
  const bool hasReference = ReadPointCoordinates(frame.GetRefDirection(), &reference) == 2;
  *out = FrameOf(origin, hasAxis ? &axis : nullptr, hasReference ? &reference : nullptr);
  return true;
}

PlacementFrame WorldFrameOfPlacement(const ifc::IfcObjectPlacement_Hnd& placement) {
  std::vector<PlacementFrame> chain;
  std::unordered_set<const ifc::IfcInstance*> seen;
  for (ifc::IfcInstance* at = placement.instance; ifc::IsLiveInstance(at);) {
    PlacementFrame local;
    if (!seen.insert(at).second || static_cast<int32_t>(chain.size()) >= kMaxChain || !at->HasEntity(ifc::kIfcLocalPlacement) ||
        !LocalFrame(ifc::IfcLocalPlacement_Hnd(at), &local)) {
      ReportStream().Put("PlacementToLocalPlace failed!").EndLine();
      return {};
    }
    chain.push_back(local);
    at = ifc::IfcLocalPlacement_Hnd(at).GetPlacementRelTo().instance;
  }
  PlacementFrame world;
  for (auto f = chain.rbegin(); f != chain.rend(); ++f) world = world.Then(*f);
  return world;
}

double PlacementZ(const ifc::IfcHandle& product) {
  return WorldFrameOfPlacement(ifc::IfcProduct_Hnd(product.instance).GetObjectPlacement()).origin.z;
}

double Atan2Guarded(double y, double x) {
  return std::fabs(y) <= 0.00001 && std::fabs(x) <= 0.00001 ? 0.0 : std::atan2(y, x);
}

}  // namespace exchange
