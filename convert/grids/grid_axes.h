// The axes of the host's grids as a save writes them: each grid marker of a
// storey with the line or arc it is tied to, arcs cut into pieces of at
// most a half turn, and each axis given to the U or V axes of its grid.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/session/session.h"
#include "geometry/geometry.h"
#include "step/typed/typed.h"

namespace convert {

// What an axis runs along: a line mostly along X, a line mostly along Y,
// or an arc.
enum : int16_t { kAxisAlongX = 0, kAxisAlongY = 1, kAxisArc = 2 };

struct GridAxisEntry {
  std::string mark;
  int16_t kind = kAxisAlongX;
  // The marker's head word 5, which its line or arc carries too, and its
  // head word 6, which the markers of one grid share.
  int32_t axisGroup = 0;
  int32_t gridGroup = 0;
  // The marker's object index.
  int32_t marker = 0;
  // Host plan coordinates, z 0; the centre of an arc, and its sweep
  // counter-clockwise from begin to end (radians).
  P3Vector begin, end, centre;
  double sweep = 0.0;
  // A line or arc gave the axis its geometry.
  bool placed = false;
  // One of the grid's V axes (else a U axis), once the grid is written.
  bool inV = false;
  ifc::IfcGridAxis_Hnd axis;
};

using GridAxisList = std::vector<GridAxisEntry>;

// The markers of the storey with their lines and arcs, in the order the
// markers are found; false when the host cannot count objects, lines or
// arcs. The storey's elements come from the save's index, so each host
// element is read once in a save.
bool CollectGridAxes(exchange::ExportContext& context, int16_t story, GridAxisList* found);
// The axes to write: axes of no length are left out with a warning, arcs
// of more than a half turn are cut at the point opposite their begin, and
// the straight axes of a grid that has arcs all run along X.
GridAxisList WrittenGridAxes(const GridAxisList& found);
// The grid groups in the order they first appear.
std::vector<int32_t> GridGroupsOf(const GridAxisList& entries);

// The IfcGrid of each grid group, placed at the storey and appended to the
// objects; each written axis keeps its IfcGridAxis. A grid whose axes all
// run one way is reported and not written.
void WriteIfcGrids(exchange::ExportContext& context, const ifc::IfcBuildingStorey_Hnd& storey,
                   ifc::IfcSet<ifc::IfcObject_Hnd>& objects, GridAxisList& entries);

// The storey's grids of the file being written that stay as they are, for
// no grid of the host stands for them: their crossings go to the grid
// exporter beside those of the grids written, so that columns on them keep
// a grid placement.
void IntersectKeptFileGrids(const ifc::IfcBuildingStorey_Hnd& storey);

// The GlobalId the markers of the grid group keep of the IfcGrid it was
// last saved as, "" when none does; and that GlobalId kept by each of them.
std::string KeptGridId(const GridAxisList& entries, int32_t group);
void KeepGridId(const GridAxisList& entries, int32_t group, const std::string& id);

// The curve of one axis under the transform, in the file's length unit:
// a two-point polyline, or a trimmed circle for an arc.
ifc::IfcCurve_Hnd NewGridAxisCurve(exchange::ExportContext& context, LocalTran transform,
                                   const GridAxisEntry& entry);

}  // namespace convert
