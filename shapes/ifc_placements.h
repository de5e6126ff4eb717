// IFC placements read into the kernel's types: cartesian points, directions
// and vectors into P3Vectors, axis placements into LocalPlace frames, object
// placements (IfcLocalPlacement chains through PlacementRelTo, and grid
// placements) into LocalPlace chains and LocalTrans. Readers answer a status,
// 2 read and 0 not read, and leave the caller's default in place otherwise.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/geometry.h"
#include "step/typed/typed.h"

namespace shapes {

inline constexpr int32_t kRead = 2;
inline constexpr int32_t kNotRead = 0;

// Two entries force two dimensions; two or three entries are read (z dropped
// in two dimensions), any other number gives (0, 0, 0) and 0. An entry that
// is missing, unset or not finite gives 0 there and counts as not read.
int32_t ReadCoordinateList(const ifc::IfcList<ifc::IfcLengthMeasure>& list, P3Vector* out, bool twoDimensional);
int32_t ReadCoordinateList(const ifc::IfcList<ifc::IfcReal>& list, P3Vector* out, bool twoDimensional);
// The point of the coordinates, GlobalOrigin when they are not read.
P3Vector PointFromCoordinates(const ifc::IfcList<ifc::IfcLengthMeasure>& list);
// (x, y, 0) for two coordinates, (x, y, z) for three, else GlobalOrigin.
P3Vector ReadCartesianPoint(const ifc::IfcCartesianPoint_Hnd& point);
// The direction's ratios by the list rule; read only when not zero
// (|x| + |y| + |z| above 1e-12).
int32_t ReadDirection(const ifc::IfcDirection_Hnd& direction, P3Vector* out, bool twoDimensional);
int32_t ReadDirectionRatios(const ifc::IfcDirection_Hnd& direction, P3Vector* out);
// The orientation's ratios (zero when not read) and the magnitude as stored.
void ReadVector(const ifc::IfcVector_Hnd& vector, P3Vector* direction, double* magnitude);

struct Axis2PlacementHandles {
  ifc::IfcCartesianPoint_Hnd location;
  ifc::IfcDirection_Hnd refDirection;
  ifc::IfcDirection_Hnd axis;
  bool twoDimensional = false;
  bool threeDimensional = false;
};
// The handles of the select's member without reading them.
int32_t ReadAxis2PlacementHandles(const ifc::IfcAxis2Placement& placement, Axis2PlacementHandles* out);
// Location, axis and reference direction of either member; GlobalOrigin,
// GlobalZAxis, GlobalXAxis and false for the three-dimensional marker when
// the select holds neither.
void ReadAxis2Placement(const ifc::IfcAxis2Placement& placement, P3Vector* location, P3Vector* axis,
                        P3Vector* refDirection, bool* threeDimensional);
// True when the location was read. The reference direction is made
// perpendicular to the axis ((axis x ref) x axis), not normalised: the zero
// vector when the two are parallel.
bool ReadAxis2Placement3D(const ifc::IfcAxis2Placement3D_Hnd& placement, P3Vector* location, P3Vector* axis,
                          P3Vector* refDirection);
LocalPlace LocalPlaceFromAxis2Placement2D(const ifc::IfcAxis2Placement2D_Hnd& placement);

// A new chain for the placement and its PlacementRelTo parents (the caller
// owns it), or null. Frames at depths 0 to 100 are built: a circular or
// deeper chain is cut after 101 frames with one report.
LocalPlace* PlacementToLocalPlace(const ifc::IfcObjectPlacement_Hnd& placement, int32_t depth);
// The transform of the chain; the identity, after a report, when no chain
// could be built; the identity, silently, for an absent placement.
LocalTran LocalTranFromPlacement(const ifc::IfcObjectPlacement_Hnd& placement);
// The same rebuilt with the translation divided by the length factor; a
// factor of 0 (within 1e-12) or not finite is refused: the identity with
// Valid clear.
LocalTran LocalTranFromPlacementScaled(const ifc::IfcObjectPlacement_Hnd& placement, double lengthFactor);
// The placement's scaled transform in the system of the base's (a product
// in its storey's); the placement's own when the base is absent.
LocalTran LocalTranRelativeTo(const ifc::IfcObjectPlacement_Hnd& placement, const ifc::IfcObjectPlacement_Hnd& base,
                              double lengthFactor);

// One frame of a placement chain as read: its placement, its vectors, and
// whether reading it reported "Invalid Relative Placement".
struct ReadFrame {
  ifc::IfcInstance* placement = nullptr;
  P3Vector location, axis, ref;
  bool reported = false;
};

// The frames of one placement's chain as read, each with its placement and
// whether reading it reported, so that a chain that runs into the same
// placement, as an opening's runs into its wall's, is built of them without
// reading them again: the same frames, the same reports in the same order,
// the same transform as LocalTranFromPlacement. Only a chain of local
// placements that ended of itself is kept (a grid placement's frame depends
// on the grid, a cut chain on its depth), and only while the records read
// stay as they are: the holder clears it before they may change. A chain
// read here also takes the frames a SpatialFramesScope keeps.
class PlacementFrames {
 public:
  // LocalTranFromPlacement of the placement, its chain kept.
  LocalTran Read(const ifc::IfcObjectPlacement_Hnd& placement);
  // LocalTranFromPlacement of any placement, the kept frames taken where its
  // chain reaches them within the depth a chain may have.
  LocalTran Through(const ifc::IfcObjectPlacement_Hnd& placement) const;
  void Clear();

 private:
  LocalTran Chain(const ifc::IfcObjectPlacement_Hnd& placement, std::vector<ReadFrame>* keep, bool* whole) const;

  std::vector<ReadFrame> frames_;
};

// While it lasts, the frames of one spatial element's chain (a storey's
// placement, with its building's and its site's) are kept from the first
// chain read through them, by LocalTranFromPlacement or PlacementFrames, and
// every later chain that reaches that placement takes them instead of
// reading them again, under the same rules as PlacementFrames. Nothing is
// read when the scope opens, so no report moves. The records read must stay
// as they are while it lasts, as they do while an import places the
// products of a storey. Scopes nest on a thread; the innermost is used.
class SpatialFramesScope {
 public:
  explicit SpatialFramesScope(const ifc::IfcObjectPlacement_Hnd& placement);
  ~SpatialFramesScope();
  SpatialFramesScope(const SpatialFramesScope&) = delete;
  SpatialFramesScope& operator=(const SpatialFramesScope&) = delete;

 private:
  friend class PlacementFrames;

  ifc::IfcInstance* placement_ = nullptr;
  // Empty until a chain from the placement on has ended of itself.
  std::vector<ReadFrame> frames_;
  SpatialFramesScope* outer_ = nullptr;
};

// Resolves a grid placement into a location, an axis and a reference
// direction; false when the grid intersection cannot be resolved. The grid
// readers install their resolution; until then none resolves.
using GridPlacementResolver = bool (*)(P3Vector* location, P3Vector* axis,
                                       const ifc::IfcGridPlacement_Hnd& placement, P3Vector* refDirection);
void SetGridPlacementResolver(GridPlacementResolver resolver);
bool ResolveGridAxisPlacement(P3Vector* location, P3Vector* axis, const ifc::IfcGridPlacement_Hnd& placement,
                              P3Vector* refDirection);

// Installs LocalTranFromPlacement as the world transform of placements that
// the export context moves.
void InstallPlacementTransform();

}  // namespace shapes
