// The grid exporter of one storey: the points where the axes of its grids
// cross, each with the two axes and their directions there, from which
// columns standing on a crossing get a grid placement.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "convert/grids/grid_axes.h"

namespace convert {

struct GridIntersection {
  // Host plan coordinates; unit directions of the two axes at the point.
  P3Vector point;
  P3Vector direction1;
  P3Vector direction2;
  ifc::IfcGridAxis_Hnd axis1;
  ifc::IfcGridAxis_Hnd axis2;
  // The system of the grid in the storey's, in host units: the identity for
  // a grid the save draws. The offsets of a grid placement are read in it.
  LocalTran grid;
  // The record of the crossing that the reading of a grid placement on the
  // two axes finds, which the offsets start from: this one, but for the
  // second point where a line meets an arc, which reads as the first.
  size_t readAs = 0;
};

class GridExporter {
 public:
  // Appends where each U axis of each grid crosses each V axis of the same
  // grid. Two straight axes meet on their lines, the U axis first; a line
  // and an arc where the line's segment meets the arc, the line first.
  void IntersectGridAxes(const std::vector<int32_t>& gridGroups, const GridAxisList& entries);
  // Appends where each U axis of a grid the file being written holds
  // crosses each of its V axes, as the reading of a grid placement finds
  // them; `inStorey` is the grid's system in the storey's (host units).
  // Nothing for a grid whose axes are already known.
  void IntersectFileGrid(const ifc::IfcGrid_Hnd& grid, const LocalTran& inStorey);
  // The grid placement of a column whose transform (host units) stands
  // within the tolerance of a crossing, or null.
  ifc::IfcGridPlacement_Hnd FindGridPlacement(exchange::ExportContext& context, const LocalTran& column,
                                              double tolerance) const;
  const std::vector<GridIntersection>& Intersections() const { return records_; }
  // Whether the axis is one of a crossing of the storey's grids.
  bool HoldsAxis(const ifc::IfcInstance* axis) const;
  // The storey's grids: those the save writes or keeps, and those of the
  // file it keeps as they are.
  void AddGrid(ifc::IfcInstance* grid);
  const std::vector<ifc::IfcInstance*>& Grids() const { return grids_; }

 private:
  void IntersectLines(const GridAxisEntry& u, const GridAxisEntry& v);
  void IntersectLineWithArc(const GridAxisEntry& line, const GridAxisEntry& arc);
  void Append(GridIntersection record);

  std::vector<GridIntersection> records_;
  std::unordered_set<const ifc::IfcInstance*> axes_;
  std::vector<ifc::IfcInstance*> grids_;
};

// The storey's exporter, null outside a storey's export.
GridExporter* CurrentGridExporter();

// On the segment from a to b in the plan: within the tolerance of an end,
// or of the segment's line (by the length of the cross product) and inside
// its box grown by the tolerance.
bool IsPointOnSegment(const P3Vector& a, const P3Vector& b, const P3Vector& p);
// p, taken to lie on the circle, within the counter-clockwise arc from s to
// e about c.
bool IsPointOnArc(const P3Vector& c, const P3Vector& s, const P3Vector& e, const P3Vector& p);

// Of the import: p moved by o1 along the left normal of direction 1 and by
// o2 along that of direction 2 (offsets x and y), and raised by o3 (z);
// false, p only raised, when the directions are parallel.
bool ApplyGridOffsets(const P3Vector& direction1, const P3Vector& direction2, const P3Vector& p,
                      const P3Vector& offsets, P3Vector* result);
// Where the two axes cross, unmoved, in their grid's system and the file's
// units, with the directions of the two there: the first pair of their
// segments that meets (of the first axis', then the second's); false when
// none does.
bool GridAxesMeet(const ifc::IfcGridAxis_Hnd& axis1, const ifc::IfcGridAxis_Hnd& axis2, P3Vector* point,
                  P3Vector* direction1, P3Vector* direction2);
// The curve of an axis as the file gives it, in the file's units: its
// polyline's points, or a trimmed circle's ends and arc; empty for any
// other curve.
CurveEvaluator AxisCurve(const ifc::IfcGridAxis_Hnd& axis);
// The crossing's point in its grid's placement and, when asked for, the
// direction of the first axis there; false when the axes do not meet.
bool ResolveVirtualGridIntersection(P3Vector* point, P3Vector* direction,
                                    const ifc::IfcVirtualGridIntersection_Hnd& intersection);

}  // namespace convert
