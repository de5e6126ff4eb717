/*
 * Reads points, directions and axis placements into vectors, and follows object placements
 * outwards through their parents to one transform. ReadList decides for the coordinate and
 * direction readers what counts as read. ReadPlacementFrame turns one placement into one frame,
 * and both PlacementToLocalPlace and PlacementFrames::Chain link such frames into a chain, which
 * TransformOfChain collapses and frees. The innermost SpatialFramesScope of the thread lets later
 * chains reuse the frames of a shared outer placement. Grid placements resolve only after a
 * resolver has been installed.
 */
#include "shapes/ifc_placements.h"

#include <cmath>
#include <new>
#include <utility>
#include <vector>

#include "addon/foundation/foundation.h"
#include "exchange/session/session.h"
#include "shapes/instance_access.h"
#include "shapes/report_items.h"

namespace shapes {

using namespace ifc;
using detail::As;
using detail::IsRead;

namespace {

// One resolver for all threads, unlike the scope below, which belongs to its thread.
GridPlacementResolver g_gridResolver = nullptr;

// The list's length wins over the caller's flag: (3, 4) read as three-dimensional still gives (3,
// 4, 0) and kRead. A partly read list such as (1, unset, 3) gives (1, 0, 3) with kNotRead, so the
// vector must not be used without looking at the status.
template <class List>
int32_t ReadList(const List& list, P3Vector* out, bool twoDimensional) {
  if (!out) {
    detail::ReportError(kNullVectorParameter);
    return kNotRead;
  }
  *out = GlobalOrigin;
  const uint32_t n = list.Count();
  if (n == 2) twoDimensional = true;
  if (n != 2 && n != 3) return kNotRead;
  bool taken = true;
  double c[3] = {0, 0, 0};
  // In two dimensions a third entry is not looked at, so an unset z does not make the read fail.
  const uint32_t wanted = twoDimensional ? 2 : 3;
  for (uint32_t i = 0; i < wanted; ++i) {
    const auto* value = list.At(i);
    if (value && IsRead(*value)) {
      c[i] = value->Value();
    } else {
      taken = false;
    }
  }
  *out = P3Vector(c[0], c[1], c[2]);
  return taken ? kRead : kNotRead;
}

bool NonZero(const P3Vector& v) { return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z) > FineTolerance; }

// `what` has to end with an open bracket and number sign, since the instance number and the
// closing bracket are added here. A null handle is reported as number 0.
void ReportPlacement(const char* what, const IfcHandle& placement) {
  ReportStream().Put(what).PutULong(placement.instance ? placement.instance->number : 0).Put(")").Put("!\n");
}

}  // namespace

int32_t ReadCoordinateList(const IfcList<IfcLengthMeasure>& list, P3Vector* out, bool twoDimensional) {
  return ReadList(list, out, twoDimensional);
}

int32_t ReadCoordinateList(const IfcList<IfcReal>& list, P3Vector* out, bool twoDimensional) {
  return ReadList(list, out, twoDimensional);
}

P3Vector PointFromCoordinates(const IfcList<IfcLengthMeasure>& list) {
  P3Vector p;
  // A partly read point is dropped as a whole, so (5, unset, 0) gives the origin and not (5, 0,
  // 0).
  return ReadList(list, &p, false) == kRead ? p : GlobalOrigin;
}

P3Vector ReadCartesianPoint(const IfcCartesianPoint_Hnd& point) {
  const IfcCartesianPoint_Hnd live = As<IfcCartesianPoint_Hnd>(point);
  if (!live.instance) return GlobalOrigin;
  return PointFromCoordinates(live.GetCoordinates());
}

int32_t ReadDirection(const IfcDirection_Hnd& direction, P3Vector* out, bool twoDimensional) {
  if (!out) {
    detail::ReportError(kNullVectorParameter);
    return kNotRead;
  }
  const IfcDirection_Hnd live = As<IfcDirection_Hnd>(direction);
  if (!live.instance) return kNotRead;
  P3Vector v;
  // The result is stored before it is judged, so a live direction that fails, for instance (0, 0,
  // 0), still overwrites the caller's value. That is why callers in this file assign their default
  // again after a failure.
  const int32_t status = ReadList(live.GetDirectionRatios(), &v, twoDimensional);
  *out = v;
  return status == kRead && NonZero(v) ? kRead : kNotRead;
}

int32_t ReadDirectionRatios(const IfcDirection_Hnd& direction, P3Vector* out) {
  return ReadDirection(direction, out, false);
}

// Either output may be null. Without a live vector the direction is GlobalOrigin and the magnitude
// is unset, which differs from a stored magnitude of 0.
void ReadVector(const IfcVector_Hnd& vector, P3Vector* direction, double* magnitude) {
  const IfcVector_Hnd live = As<IfcVector_Hnd>(vector);
  if (direction) {
    P3Vector d;
    *direction = live.instance && ReadList(As<IfcDirection_Hnd>(live.GetOrientation()).GetDirectionRatios(), &d,
                                           false) == kRead
                     ? d
                     : GlobalOrigin;
  }
  if (magnitude) *magnitude = live.instance ? live.GetMagnitude().Value() : IfcReal::kUnset;
}

// When the select holds neither kind, the handles are left empty and both dimension flags stay
// false.
int32_t ReadAxis2PlacementHandles(const IfcAxis2Placement& placement, Axis2PlacementHandles* out) {
  if (!out) return kNotRead;
  *out = Axis2PlacementHandles();
  if (const auto p2 = As<IfcAxis2Placement2D_Hnd>(placement.Instance()); p2.instance) {
    out->location = p2.GetLocation();
    out->refDirection = p2.GetRefDirection();
    out->twoDimensional = true;
    return kRead;
  }
  if (const auto p3 = As<IfcAxis2Placement3D_Hnd>(placement.Instance()); p3.instance) {
    out->location = p3.GetLocation();
    out->refDirection = p3.GetRefDirection();
    out->axis = p3.GetAxis();
    out->threeDimensional = true;
    return kRead;
  }
  return kNotRead;
}

void ReadAxis2Placement(const IfcAxis2Placement& placement, P3Vector* location, P3Vector* axis,
                        P3Vector* refDirection, bool* threeDimensional) {
  P3Vector l = GlobalOrigin, a = GlobalZAxis, r = GlobalXAxis;
  bool three = false;
  if (const auto p2 = As<IfcAxis2Placement2D_Hnd>(placement.Instance()); p2.instance) {
    // The reference direction by the plain list rule: a z given with it stays.
    P3Vector d;
    const auto ref = As<IfcDirection_Hnd>(p2.GetRefDirection());
    if (ref.instance && ReadList(ref.GetDirectionRatios(), &d, false) == kRead) r = d;
    l = ReadCartesianPoint(p2.GetLocation());
  } else if (const auto p3 = As<IfcAxis2Placement3D_Hnd>(placement.Instance()); p3.instance) {
    (void)ReadAxis2Placement3D(p3, &l, &a, &r);
    three = true;
  }
  // The outputs are optional, so the work is done on locals that already hold the defaults.
  if (location) *location = l;
  if (axis) *axis = a;
  if (refDirection) *refDirection = r;
  if (threeDimensional) *threeDimensional = three;
}

bool ReadAxis2Placement3D(const IfcAxis2Placement3D_Hnd& placement, P3Vector* location, P3Vector* axis,
                          P3Vector* refDirection) {
  const auto live = As<IfcAxis2Placement3D_Hnd>(placement);
  P3Vector l;
  const auto point = As<IfcCartesianPoint_Hnd>(live.GetLocation());
  const bool read = point.instance && ReadList(point.GetCoordinates(), &l, false) == kRead;
  // The result speaks for the location alone; an axis or reference direction replaced by its
  // default goes unmentioned.
  if (!read) l = GlobalOrigin;
  P3Vector a, r;
  if (ReadDirectionRatios(live.GetAxis(), &a) != kRead) a = GlobalZAxis;
  if (ReadDirectionRatios(live.GetRefDirection(), &r) != kRead) r = GlobalXAxis;
  // This takes out the part of the reference direction that lies along the axis. With a = (0, 0,
  // 1) and r = (1, 0, 1) the first product is (0, 1, 0) and the second (1, 0, 0). The length also
  // changes with that of the axis, so callers needing a unit vector normalise it.
  r = P3Vector::Cross(P3Vector::Cross(a, r), a);
  if (location) *location = l;
  if (axis) *axis = a;
  if (refDirection) *refDirection = r;
  return read;
}

LocalPlace LocalPlaceFromAxis2Placement2D(const IfcAxis2Placement2D_Hnd& placement) {
  const auto live = As<IfcAxis2Placement2D_Hnd>(placement);
  P3Vector location = GlobalOrigin;
  const auto point = As<IfcCartesianPoint_Hnd>(live.GetLocation());
  if (point.instance) {
    const auto coordinates = point.GetCoordinates();
    const uint32_t n = coordinates.Count();
    const auto* x = coordinates.At(0);
    const auto* y = coordinates.At(1);
    // Both coordinates have to be set, or the origin is used. A third one is ignored, so a point
    // in space is flattened to z = 0.
    if ((n == 2 || n == 3) && x && y && IsRead(*x) && IsRead(*y)) location = P3Vector(x->Value(), y->Value(), 0);
  }
  P3Vector ref;
  if (!live.instance || ReadDirection(live.GetRefDirection(), &ref, true) != kRead) ref = GlobalXAxis;
  return LocalPlace(location, GlobalZAxis, ref);
}

namespace {

// One frame of a chain: its vectors, with the report of a placement that
// could not be read, and the parent it is placed in. False for a placement
// whose frame depends on more than its own records (a grid placement).
bool ReadPlacementFrame(const IfcObjectPlacement_Hnd& placement, P3Vector* location, P3Vector* axis, P3Vector* ref,
                        IfcObjectPlacement_Hnd* parent, bool* reported) {
  *location = GlobalOrigin;
  *axis = GlobalZAxis;
  *ref = GlobalXAxis;
  *reported = false;
  // The parent is stored before the relative placement is read. A placement with an invalid
  // relative part is therefore reported and given the default frame, and the chain still goes on
  // to its parent.
  if (const auto local = As<IfcLocalPlacement_Hnd>(placement); local.instance) {
    *parent = local.GetPlacementRelTo();
    Axis2PlacementHandles handles;
    if (ReadAxis2PlacementHandles(local.GetRelativePlacement(), &handles) != kRead) {
      ReportPlacement("Error: Invalid Relative Placement (#", local);
      *reported = true;
    }
    *location = ReadCartesianPoint(handles.location);
    // For a two-dimensional placement the z axis set above stays. The directions are taken as
    // stored, without the perpendicular step of ReadAxis2Placement3D.
    if (handles.threeDimensional && ReadDirection(handles.axis, axis, false) != kRead) *axis = GlobalZAxis;
    if (ReadDirection(handles.refDirection, ref, handles.twoDimensional) != kRead) *ref = GlobalXAxis;
  } else if (const auto grid = As<IfcGridPlacement_Hnd>(placement); grid.instance) {
    if (!ResolveGridAxisPlacement(location, axis, grid, ref)) {
      ReportPlacement("Error: Invalid Grid Placement (#", grid);
    }
    // False even when the grid was resolved, because the answer says whether the frame may be kept
    // for reuse. No parent is set, so a grid placement ends its chain.
    return false;
  }
  // An absent placement, or one of another kind, comes here with the default frame and no parent.
  // That is how it yields the identity without a report.
  return true;
}

// The transform of a chain built, which it deletes; the identity, after a
// report, for no chain.
LocalTran TransformOfChain(LocalPlace* chain) {
  if (!chain) {
    detail::ReportError(kPlacementChainFailed);
    return LocalTran();
  }
  // The transform is taken from the frames before they are freed.
  LocalTran t(chain);
  delete chain;
  return t;
}

// Allocation does not throw here, so running out of memory becomes a report and a null that
// callers must test.
LocalPlace* NewFrame() {
  auto* frame = new (std::nothrow) LocalPlace();
  if (!frame) detail::ReportError(kAllocationFailed);
  return frame;
}

}  // namespace

// Builds the frame of the placement itself first and then recurses into the parent, so reports
// come in order from the inside out. If the recursion returns null, because of depth or memory,
// the frames built so far still form a chain.
LocalPlace* PlacementToLocalPlace(const IfcObjectPlacement_Hnd& placement, int32_t depth) {
  if (depth > kMaxPlacementDepth) {
    detail::ReportError(kPlacementTooDeep);
    return nullptr;
  }
  LocalPlace* frame = NewFrame();
  if (!frame) return nullptr;
  P3Vector location, axis, ref;
  IfcObjectPlacement_Hnd parent;
  bool reported = false;
  (void)ReadPlacementFrame(placement, &location, &axis, &ref, &parent, &reported);
  LocalPlace* chain = nullptr;
  if (ifc::IsLiveInstance(parent.instance)) chain = PlacementToLocalPlace(parent, depth + 1);
  frame->Set(location, axis, ref, chain);
  return frame;
}

namespace {

// The innermost scope of the thread.
thread_local SpatialFramesScope* g_spatialScope = nullptr;

}  // namespace

LocalTran LocalTranFromPlacement(const IfcObjectPlacement_Hnd& placement) {
  // The temporary holder has no frames of its own, so the chain can reuse only those of the scope.
  if (g_spatialScope) return PlacementFrames().Through(placement);
  return TransformOfChain(PlacementToLocalPlace(placement, 0));
}

LocalTran PlacementFrames::Read(const IfcObjectPlacement_Hnd& placement) {
  std::vector<ReadFrame> read;
  bool whole = false;
  const LocalTran t = Chain(placement, &read, &whole);
  // A chain that was cut, met a grid or ran out of memory empties the holder, so frames of an
  // earlier placement do not survive a new Read.
  frames_ = whole ? std::move(read) : std::vector<ReadFrame>();
  return t;
}

LocalTran PlacementFrames::Through(const IfcObjectPlacement_Hnd& placement) const {
  return Chain(placement, nullptr, nullptr);
}

// The chain as PlacementToLocalPlace builds it, frame by frame from the
// placement outwards with the same reports in the same order. Reading into
// `keep`, every frame is read or taken from the scope and kept, and `whole`
// says whether the chain ended of itself; otherwise, from the first kept
// placement on, the kept frames stand for reading them again. The scope's
// frames stand for reading from its placement on either way, and a chain
// that reads them, and ends of itself, leaves them in the scope.
LocalTran PlacementFrames::Chain(const IfcObjectPlacement_Hnd& placement, std::vector<ReadFrame>* keep,
                                 bool* whole) const {
  // Frames are linked in reading order, the innermost at the head. TransformOfChain takes over the
  // list at the end, also when the loop stopped early.
  LocalPlace* head = nullptr;
  LocalPlace* tail = nullptr;
  const auto append = [&](LocalPlace* frame) {
    (tail ? tail->Next : head) = frame;
    tail = frame;
  };
  // Kept frames into the chain, their reports repeated; false when memory
  // ran out on the way.
  const auto take = [&](const std::vector<ReadFrame>& frames) {
    for (const ReadFrame& f : frames) {
      LocalPlace* frame = NewFrame();
      if (!frame) return false;
      if (f.reported) ReportPlacement("Error: Invalid Relative Placement (#", IfcHandle(f.placement));
      frame->Set(f.location, f.axis, f.ref);
      append(frame);
    }
    return true;
  };
  // Checks the depth of the last frame if the kept ones start at `depth`. Three frames from depth
  // 98 end at 98 + 3 - 1 = 100 and fit; from 99 they end at 101 and do not. They are then read
  // again one by one, so that the chain is cut and reported at the usual depth.
  const auto fits = [](const std::vector<ReadFrame>& frames, int32_t depth) {
    return depth + int32_t(frames.size()) - 1 <= kMaxPlacementDepth;
  };
  SpatialFramesScope* scope = g_spatialScope;
  std::vector<ReadFrame> spatial;
  bool spatialRead = false, spatialWhole = true;
  // Once cleared by a grid, a cut or a failed allocation this stays false, and nothing more goes
  // into `keep`.
  bool keepable = keep != nullptr;
  IfcObjectPlacement_Hnd at = placement;
  for (int32_t depth = 0;; ++depth) {
    // Kept frames start with the placement they were read from and run to the end of its chain, so
    // meeting that placement finishes the loop.
    if (!keep && !frames_.empty() && at.instance == frames_.front().placement && fits(frames_, depth)) {
      (void)take(frames_);
      break;
    }
    if (scope && scope->placement_ && at.instance == scope->placement_) {
      if (!scope->frames_.empty() && fits(scope->frames_, depth)) {
        // The call has to stand on the left of the &&: the frames must enter the chain even when
        // `keepable` is already false.
        keepable = take(scope->frames_) && keepable;
        // The holder's copy must cover the whole chain, so the frames taken from the scope are
        // added to those read before them.
        if (keepable) keep->insert(keep->end(), scope->frames_.begin(), scope->frames_.end());
        break;
      }
      // From here on the frames belong to the scope's placement and are collected for it, unless
      // it already holds some that did not fit at this depth.
      spatialRead = scope->frames_.empty();
    }
    // Reached by a circular chain as well: 101 frames are in the list by then and still give the
    // transform, but neither holder nor scope keeps them.
    if (depth > kMaxPlacementDepth) {
      detail::ReportError(kPlacementTooDeep);
      keepable = spatialWhole = false;
      break;
    }
    LocalPlace* frame = NewFrame();
    if (!frame) {
      keepable = spatialWhole = false;
      break;
    }
    ReadFrame f;
    f.placement = at.instance;
    IfcObjectPlacement_Hnd parent;
    const bool own = ReadPlacementFrame(at, &f.location, &f.axis, &f.ref, &parent, &f.reported);
    keepable = own && keepable;
    frame->Set(f.location, f.axis, f.ref);
    append(frame);
    if (keepable) keep->push_back(f);
    if (spatialRead) {
      spatialWhole = own && spatialWhole;
      spatial.push_back(f);
    }
    // The one exit by which a chain read frame by frame ends of itself; the flags set so far then
    // decide what is kept.
    if (!ifc::IsLiveInstance(parent.instance)) break;
    at = parent;
  }
  if (whole) *whole = keepable;
  // A grid's resolution may have read and kept the same frames meanwhile.
  if (spatialRead && spatialWhole && scope->frames_.empty()) scope->frames_ = std::move(spatial);
  return TransformOfChain(head);
}

// A placement that is not live gives a scope that matches nothing, though it still hides the outer
// one while it lasts. Scopes have to end in reverse order on the thread that opened them, since
// each restores its predecessor.
SpatialFramesScope::SpatialFramesScope(const IfcObjectPlacement_Hnd& placement)
    : placement_(ifc::IsLiveInstance(placement.instance) ? placement.instance : nullptr), outer_(g_spatialScope) {
  g_spatialScope = this;
}

SpatialFramesScope::~SpatialFramesScope() { g_spatialScope = outer_; }

void PlacementFrames::Clear() { frames_.clear(); }

LocalTran LocalTranFromPlacementScaled(const IfcObjectPlacement_Hnd& placement, double lengthFactor) {
  if (!detail::IsUsableFactor(lengthFactor)) {
    LocalTran refused;
    refused.Valid = false;
    return refused;
  }
  const LocalTran t = LocalTranFromPlacement(placement);
  // Scaling is applied once to the finished transform, not frame by frame. A translation of 2500
  // with a factor of 1000 becomes 2.5; the directions stay as they are.
  const LocalPlace frame(P3Vector::Divide(t.Translation, lengthFactor), t.TransformDirection(GlobalZAxis),
                         t.TransformDirection(GlobalXAxis));
  return LocalTran(&frame);
}

// Inverts the base's transform and applies it to the placed one. With unrotated frames, a base at
// z = 3 and a placement at z = 3.5 give z = 0.5. Both sides must use the same length factor, so it
// is applied to each before composing.
LocalTran LocalTranRelativeTo(const IfcObjectPlacement_Hnd& placement, const IfcObjectPlacement_Hnd& base,
                              double lengthFactor) {
  const LocalTran placed = LocalTranFromPlacementScaled(placement, lengthFactor);
  if (!IsLiveInstance(base.instance)) return placed;
  LocalTran toBase;
  LocalTran().ComposeInverse(toBase, LocalTranFromPlacementScaled(base, lengthFactor));
  LocalTran out;
  toBase.Compose(out, placed);
  return out;
}

void SetGridPlacementResolver(GridPlacementResolver resolver) { g_gridResolver = resolver; }

bool ResolveGridAxisPlacement(P3Vector* location, P3Vector* axis, const IfcGridPlacement_Hnd& placement,
                              P3Vector* refDirection) {
  // The test for null comes first, so without a resolver the answer is false and the outputs are
  // not touched.
  return g_gridResolver && g_gridResolver(location, axis, placement, refDirection);
}

void InstallPlacementTransform() { exchange::SetPlacementTransform(&LocalTranFromPlacement); }

}  // namespace shapes
