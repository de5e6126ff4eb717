// Cuts of extruded elements: a plane that removes what lies beyond it,
// limited in plan to a strip between two parallel vertical lines or not at
// all. One cut is held in every form it takes at once: the plane with its
// strip (the eight doubles a host cut record begins with), the cut polygon
// that outlines the strip, and the frame the cut was moved by since it was
// read. CXCutParams is the array of the cuts of one extrusion, filled in slot
// order. Comparisons use 0.00001.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/curve_evaluator.h"
#include "geometry/local_tran.h"

class CutParams {
 public:
  CutParams();
  CutParams(const CutParams& other) : CutParams() { Assign(other); }
  CutParams& operator=(const CutParams& other) { return Assign(other); }
  virtual ~CutParams() = default;

  // The twelve doubles zero, the polygon emptied, the frame the identity.
  void Clear();
  CutParams& Assign(const CutParams& source);

  // Plane, strip, polygon and frame through the transform or its inverse. A
  // strip whose direction leaves the horizontal is dropped with the polygon.
  void Transform(const LocalTran& tran);
  void InverseTransform(const LocalTran& tran);

  // The plane of a half-space whose plane position has this location (model
  // units) and axis; agreement TRUE turns the normal round. No strip.
  void SetPlane(const P3Vector& location, const P3Vector& axis, bool agreement);

  // The strip from the polygon's edge that crosses the element's profile;
  // true and nothing changed when there is nothing to derive it from, false
  // when the polygon's frame is tilted or the polygon stands upright, the
  // cut edge has no length or a crossing lies below the first one.
  bool RangeFromPolygon(const CurveEvaluator& profile);
  // A beam's cut in the beam's frame (x along the beam): the plane lowered by
  // the height shift, the strip turned into x limits over the band from
  // centre - halfWidth to centre + halfWidth, and the five-point polygon on
  // the plane. False, with the strip cleared, for a strip without an x
  // component.
  bool BeamPolygon(double halfWidth, double heightShift, double lateralCentre);
  // The strip's polygon over the profile's box widened by half its extent on
  // every side, appended to the points already there (z 0).
  bool ProfilePolygon(const CurveEvaluator& profile);

  bool HasStrip() const;
  // The unit-length plane of an entry that has one: false for a normal too
  // short to give a plane (a slot left cleared by an unreadable half-space).
  bool HasPlane() const;
  // The first eight doubles of a host cut record, in their order.
  void ToRecord(double (&record)[8]) const;
  void FromRecord(const double (&record)[8]);

  P3Vector normal;  // points into the part that is cut away
  double offset = 0;
  double rangeLow = 0;
  double rangeHigh = 0;
  // Horizontal unit vector across the strip; zero for a cut without strip.
  double direction[2] = {0, 0};
  // The lateral band of a beam's cut polygon (BeamPolygon only).
  double bandLow = 0;
  double bandHigh = 0;
  double reserved[2] = {0, 0};
  CurveEvaluator polygon;
  LocalTran frame;

 private:
  void DropStrip();
};

class CXCutParams {
 public:
  CXCutParams() = default;
  CXCutParams(const CXCutParams& other) { Assign(other); }
  CXCutParams& operator=(const CXCutParams& other) { return Assign(other); }
  virtual ~CXCutParams() = default;

  // No entries, complete.
  void Reset();
  // Reset, then n default entries to be filled; complete only once they are
  // (false for n < 1, which leaves the array reset).
  bool Allocate(int32_t n);
  // Copies the cut into the next free slot: the new number of filled slots,
  // or 0 when every slot is filled.
  int32_t Append(const CutParams& cut);
  // The source's filled entries into a new array of the source's count; an
  // empty source leaves no entries and the array not complete.
  CXCutParams& Assign(const CXCutParams& source);

  // Each of the allocated entries through the transform or its inverse.
  void Transform(const LocalTran& tran);
  void InverseTransform(const LocalTran& tran);
  // RangeFromPolygon on every entry: true when one of them was; false
  // without entries.
  bool RangesFromPolygons(const CurveEvaluator& profile);

  int32_t Count() const { return count; }
  bool HasEntries() const { return count > 0; }

  std::vector<CutParams> items;
  int32_t count = 0;
  int32_t used = 0;
  bool complete = true;
};

// The IfcPlane position of a cut in file units: the normal made unit length
// with its offset, the foot point times the length factor, and a reference
// direction perpendicular to the normal chosen by its largest component.
struct CutPlaneFrame {
  P3Vector location;
  P3Vector axis;
  P3Vector refDirection;
};
// False, and nothing written, for an entry without a plane.
bool CutPlanePosition(const CutParams& cut, double lengthFactor, CutPlaneFrame* out);
