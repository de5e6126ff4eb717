// The model of an extruded solid: a planar profile swept along a direction
// over a depth, placed by a local system, with openings through it, cuts
// that trim it and a host material. It is the one form between the host's
// beams, columns, slabs, roofs and zones and the IFC bodies built from
// extruded area solids, in both directions.
//
// The position (positionOrigin, positionAxis, positionRefDirection) places
// the profile's plane z = 0; composed under `placement` it maps the
// extrusion's local system to the world. On export the profile lies in that
// local system; after an import it lies in world coordinates (the position
// and the element's placement applied) and sourceProfile keeps it as read.
#pragma once

#include <cstdint>

#include "geometry/curve_evaluator.h"
#include "geometry/curve_lists.h"
#include "geometry/cut_params.h"
#include "geometry/local_tran.h"

// What CompareShape answers.
inline constexpr int32_t kSameShape = 1;
inline constexpr int32_t kMovedShape = 2;
inline constexpr int32_t kOtherShape = 3;

class CXExtrudedModel {
 public:
  // The profiles of kind 1 with the given length factor.
  explicit CXExtrudedModel(double lengthFactor = 1.0);
  CXExtrudedModel(const CXExtrudedModel& other) : CXExtrudedModel(other.profile.lengthFactor) { AssignModel(other); }
  CXExtrudedModel& operator=(const CXExtrudedModel& other) { return AssignModel(other); }
  virtual ~CXExtrudedModel() = default;

  // Copies everything but the cuts member by member; the cuts through
  // CXCutParams::Assign.
  CXExtrudedModel& AssignModel(const CXExtrudedModel& source);

  void SetSeparateOpenings() { separateOpenings = true; }
  bool HasSeparateOpenings() const { return separateOpenings; }

  // The transform of the position alone, and the position under placement.
  LocalTran PositionTransform() const;
  LocalTran ComposedTransform() const;

  // The box of the body in the element's own system (the position applied,
  // not the placement); false when an output is missing (nothing written)
  // or the profile has no points (the box of the extrusion vector alone).
  bool GetBounds(P3Vector* lo, P3Vector* ext) const;
  // The plan box of opening i with its height through the body, in the
  // system of the opening's own body (the position's): the lowest corner at
  // the position's height, the z extent the body's vertical thickness.
  bool GetOpeningExtent(int32_t i, P3Vector* lo, P3Vector* ext) const;
  // The profile and every opening through the composed transform.
  void TransformProfile();
  // kSameShape, kMovedShape (other's placement composed with the inverse of
  // this one into relative when given) or kOtherShape. Both profiles and
  // their openings are compared in their own element's system (each through
  // the inverse of its own placement), so a body read back unchanged is the
  // same shape and one moved with its element a moved one.
  int32_t CompareShape(const CXExtrudedModel& other, LocalTran* relative) const;
  // The unit normal of the profile's plane from the summed cross products of
  // consecutive edges, each with its z made positive; false for fewer than
  // three points or a sum shorter than 0.00001.
  bool GetProfileNormal(P3Vector* normal) const;
  bool IsProfileNormalAlong(const P3Vector& v) const;
  // The extrusion direction in world coordinates parallel to v.
  bool IsSweepAlong(const P3Vector& v) const;
  // 1 for a body without openings whose profile is a rectangle or circle in
  // a horizontal plane, swept vertically; else 0.
  int32_t IsUprightColumnShape() const;
  // A rectangular section standing upright with its first edge vertical or
  // horizontal, swept along the position's z axis.
  bool IsBeamShape() const;
  // Appends the plan outline of the body (z 0) to an empty curve of a
  // point-list kind: the profile of a body swept vertically, or the
  // rectangle over the profile's extent across the sweep and the depth along
  // it of a body swept horizontally along its normal; nothing for any other.
  bool FootprintOutline(CurveEvaluator* out) const;
  // |unit extrusion direction . Z| times the depth.
  double GetHeight() const;
  double OffsetAlong(const P3Vector& v) const;
  P3Vector GetWorldAxis() const { return placement.TransformDirection(positionAxis); }
  P3Vector ToWorldDirection(const P3Vector& v) const { return placement.TransformDirection(v); }

  LocalTran placement;
  CurveEvaluator profile;
  CurveEvaluator sourceProfile;
  double depth = 0;
  double baseOffset = 0;
  P3Vector positionAxis = GlobalZAxis;
  P3Vector extrusionDirection = GlobalZAxis;
  P3Vector positionRefDirection = GlobalXAxis;
  P3Vector positionOrigin = GlobalOrigin;
  // Positive a single host material, negative a composite, 0 none.
  int16_t materialIndex = 0;
  // Slabs and roofs write their openings as opening elements of their own.
  bool separateOpenings = false;
  CurveList openings;
  VectorList openingDirections;
  CXCutParams cuts;
};
