/*
 * Turns a chain of IFC placements into one transform of the geometry kernel.
 * LocalTranFromPlacement walks from the object's own placement outward through PlacementRelTo,
 * reads each relative placement as a frame (3D tried before 2D) and folds the linked frames
 * together at the end. The readers write their output only on success, so callers load defaults
 * first and can ignore the result.
 */
#include "exchange/spatial_placement.h"

#include <cmath>
#include <memory>
#include <unordered_set>

#include "addon/foundation/foundation.h"
#include "exchange/session/session.h"

namespace exchange {
namespace {

// The numbers of a list of reals, at most three; false when it holds none.
template <class T>
bool ReadTriple(const ifc::IfcList<T>& list, P3Vector* out) {
  if (list.Count() == 0) return false;
  double v[3] = {0, 0, 0};
  uint32_t i = 0;
  for (const ifc::IfcAggrNode* n = list.First(); n && i < 3; n = n->next, ++i) {
    const ifc::IfcReal r = ifc::IfcList<T>::ValueOf(n);
    // One unset or non-finite number rejects the whole list and leaves out untouched; a list of
    // two such as (3, 4) passes as (3, 4, 0).
    if (!r.IsSet() || !std::isfinite(r.Value())) return false;
    v[i] = r.Value();
  }
  *out = {v[0], v[1], v[2]};
  return true;
}

// The frame of a local placement's relative placement, 3D or 2D.
bool RelativeFrame(const ifc::IfcLocalPlacement_Hnd& local, LocalPlace* out) {
  const ifc::IfcAxis2Placement relative = local.GetRelativePlacement();
  if (ReadAxis2Placement3D(relative, out)) return true;
  ifc::IfcInstance* placement = relative.Instance();
  if (!ifc::IsLiveInstance(placement) || !placement->HasEntity(ifc::kIfcAxis2Placement2D)) return false;
  const ifc::IfcAxis2Placement2D_Hnd flat(placement);
  P3Vector location, reference = GlobalXAxis;
  (void)ReadPointCoordinates(flat.GetLocation(), &location);
  (void)ReadPointCoordinates(flat.GetRefDirection(), &reference);
  // Drops a third number the file may give, so that the frame stays in the XY plane.
  location.z = 0;
  reference.z = 0;
  out->Set(location, GlobalZAxis, reference);
  return true;
}

}  // namespace

int32_t ReadPointCoordinates(const ifc::IfcHandle& handle, P3Vector* out) {
  ifc::IfcInstance* instance = handle.instance;
  if (!out || !ifc::IsLiveInstance(instance)) return 0;
  P3Vector v;
  bool read = false;
  if (instance->HasEntity(ifc::kIfcCartesianPoint))
    read = ReadTriple(ifc::IfcCartesianPoint_Hnd(instance).GetCoordinates(), &v);
  else if (instance->HasEntity(ifc::kIfcDirection))
    read = ReadTriple(ifc::IfcDirection_Hnd(instance).GetDirectionRatios(), &v);
  // An all-zero triple counts as not read: a direction (0, 0, 0) leaves the caller's default axis
  // in place, and a point at the origin returns 0 too.
  if (!read || std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z) <= 1e-12) return 0;
  *out = v;
  return 2;
}

bool ReadAxis2Placement3D(const ifc::IfcAxis2Placement& placement, LocalPlace* out) {
  ifc::IfcInstance* instance = placement.Instance();
  if (!out || !ifc::IsLiveInstance(instance) || !instance->HasEntity(ifc::kIfcAxis2Placement3D)) return false;
  const ifc::IfcAxis2Placement3D_Hnd frame(instance);
  P3Vector location, axis = GlobalZAxis, reference = GlobalXAxis;
  (void)ReadPointCoordinates(frame.GetLocation(), &location);
  (void)ReadPointCoordinates(frame.GetAxis(), &axis);
  (void)ReadPointCoordinates(frame.GetRefDirection(), &reference);
  out->Set(location, axis, reference);
  return true;
}

LocalTran LocalTranFromPlacement(const ifc::IfcObjectPlacement_Hnd& placement) {
  // The chain from the object's frame out to the world, the head innermost.
  std::unique_ptr<LocalPlace> head;
  LocalPlace* tail = nullptr;
  std::unordered_set<const ifc::IfcInstance*> seen;
  for (ifc::IfcInstance* at = placement.instance; ifc::IsLiveInstance(at);) {
    auto frame = std::make_unique<LocalPlace>();
    // A placement met twice is a loop that would never end. It gives up the whole chain, as an
    // unreadable frame does, rather than return the part walked so far.
    if (!seen.insert(at).second || !at->HasEntity(ifc::kIfcLocalPlacement) ||
        !RelativeFrame(ifc::IfcLocalPlacement_Hnd(at), frame.get())) {
      ReportStream().Put("PlacementToLocalPlace failed!").EndLine();
      return LocalTran();
    }
    // Taken before ownership moves on, since the next pass hangs its frame on this one. A storey
    // in a building in a site links up in that order.
    LocalPlace* raw = frame.get();
    if (tail)
      tail->Next = frame.release();
    else
      head = std::move(frame);
    tail = raw;
    at = ifc::IfcLocalPlacement_Hnd(at).GetPlacementRelTo().instance;
  }
  LocalTran tran;
  if (!tran.SetFromLocalPlace(head.get())) ReportStream().Put("PlacementToLocalPlace failed!").EndLine();
  return tran;
}

// The height of the product's own origin; a chain that fails gives the identity, hence 0.
double PlacementZ(const ifc::IfcHandle& product) {
  return LocalTranFromPlacement(ifc::IfcProduct_Hnd(product.instance).GetObjectPlacement()).TransformPoint(GlobalOrigin).z;
}

}  // namespace exchange
