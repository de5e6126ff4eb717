/*
 * Turns outlines into script text for library parts. For a wall hole, PointRuns splits the indexed
 * points into polygons, WithoutStraightCorners thins them, and WriteWallHoleScript prints those
 * that still have three corners, touching the caller's script only once it knows that one is left.
 * For a line part, the face list is walked once into LIN_ and HOTSPOT statements, and the finished
 * 2D and 3D scripts go to MakeOrReuseLibraryPart.
 */
#include "shapes/hole_line_scripts.h"

#include <cmath>

#include "shapes/brep_scripts.h"

namespace shapes {
namespace {

bool Same(const P3Vector& a, const P3Vector& b) {
  return P3Vector::Length(P3Vector::Subtract(a, b)) < CoarseTolerance;
}

using Polygon = std::vector<P3Vector>;

// The first pass: runs of points per polygon without consecutive repeats
// and without the closing repeat.
std::vector<Polygon> PointRuns(const std::vector<P3Vector>& points, const std::vector<int32_t>* indices) {
  std::vector<Polygon> runs(1);
  const auto close = [&] {
    Polygon& r = runs.back();
    if (r.size() > 1 && Same(r.back(), r.front())) r.pop_back();
  };
  if (!indices || indices->empty()) {
    for (const P3Vector& p : points)
      if (runs.back().empty() || !Same(runs.back().back(), p)) runs.back().push_back(p);
    close();
    return runs;
  }
  for (int32_t e : *indices) {
    if (e >= 0) {
      const P3Vector p = PointAt(points, e);
      if (runs.back().empty() || !Same(runs.back().back(), p)) runs.back().push_back(p);
      continue;
    }
    // A second negative entry in a row opens no further run. One at the end of the list does leave
    // an empty last run, which the caller drops for having too few corners.
    if (runs.back().empty()) continue;
    close();
    runs.emplace_back();
  }
  close();
  return runs;
}

// The second pass: corners where the polygon runs straight on are dropped.
Polygon WithoutStraightCorners(const Polygon& run) {
  Polygon kept;
  const size_t n = run.size();
  const auto unit = [](const P3Vector& v) {
    return P3Vector::Length(v) > CoarseTolerance ? P3Vector::Normalized(v) : P3Vector();
  };
  for (size_t k = 0; k < n; ++k) {
    const P3Vector& v = run[k];
    const P3Vector a = unit(P3Vector::Subtract(run[(k + n - 1) % n], v));
    const P3Vector b = unit(P3Vector::Subtract(run[(k + 1) % n], v));
    // For unit vectors the cross product's length is the sine of the angle, so the limit is on
    // direction, not distance. In (0,0), (1,0), (2,0), (2,1) the corner (1,0) has a = (-1,0) and b
    // = (1,0), gives 0 and goes. A spike that turns straight back gives 0 too.
    if (P3Vector::Length(P3Vector::Cross(a, b)) > CoarseTolerance) kept.push_back(v);
  }
  if (kept.size() >= 2 && n > 0 && Same(run.back(), run.front()) && !Same(run.front(), kept.back()))
    kept.push_back(run.front());
  return kept;
}

void AppendNumber(CXString& text, double v) { text.AppendDouble(v); }

}  // namespace

double RoundWallHoleCoordinate(double v) {
  const double half = v < 0 ? -kWallHoleRounding / 2 : kWallHoleRounding / 2;
  const double shifted = v + half;
  // fmod keeps the sign of its first argument, so the half step has to carry v's sign. 0.000016
  // becomes 0.000021, loses the remainder 0.000001 and gives 0.00002; -0.000016 gives -0.00002.
  return shifted - std::fmod(shifted, kWallHoleRounding);
}

bool WriteWallHoleScript(const std::vector<P3Vector>* points, const std::vector<int32_t>* indices,
                         const P3Vector& scale, ScriptText& script3D) {
  if (!points || points->empty()) return false;
  std::vector<Polygon> polygons;
  for (const Polygon& run : PointRuns(*points, indices)) {
    Polygon kept = WithoutStraightCorners(run);
    if (kept.size() > 2) polygons.push_back(std::move(kept));
  }
  if (polygons.empty()) return false;
  for (const char* piece : {"\n!", "\n! begin of WALLHOLE for door or window", "\n!", "\n", "\nmul a, b, 1.0\n"})
    AppendScriptText(script3D, piece);
  for (const Polygon& polygon : polygons) {
    CXString text;
    text.Append("\nWALLHOLE ").AppendInt(int32_t(polygon.size())).Append(", 1,");
    for (const P3Vector& p : polygon) {
      text.Append("\n  ");
      AppendNumber(text, RoundWallHoleCoordinate(p.x) * scale.x);
      text.Append(", ");
      AppendNumber(text, RoundWallHoleCoordinate(p.y) * scale.y);
      text.Append(", 15,");
    }
    text.Append("\n  0.0, 0.0, 1.0\n");
    AppendScriptText(script3D, text.GetText());
  }
  // DEL 1 takes the mul written before the polygons off the transformation stack again; without
  // it, later statements of the script would be scaled too.
  for (const char* piece : {"\nDEL 1\n", "\n!", "\n! end of WALLHOLE for door or window", "\n!\n"})
    AppendScriptText(script3D, piece);
  return true;
}

bool WriteLineLibraryPartScripts(const CXBrepModel& brep, ElemRecArray records, int32_t entry, int32_t partType,
                                 const char* documentName, const char* nameCode, const ifc::IfcObject_Hnd* ifcObject) {
  if (!documentName || !nameCode) return false;
  ScriptText script2D, script3D;
  WriteScriptHeader(script2D, false, documentName);
  WriteScriptHeader(script3D, true, documentName);
  CXString lines;
  const auto coordinates = [&lines](const P3Vector& p) {
    AppendNumber(lines, p.x);
    lines.Append(", ");
    AppendNumber(lines, p.y);
    lines.Append(", ");
    AppendNumber(lines, p.z);
  };
  bool haveCurrent = false;
  P3Vector current;
  // A run of n points gives n - 1 lines and is not closed: entries 0, 1, 2, -1 write 0 to 1 and 1
  // to 2, with hotspots at 0 and 1. A run of one point writes nothing.
  for (const int32_t e : brep.faces) {
    if (e < 0) {
      haveCurrent = false;
      continue;
    }
    const P3Vector next = PointAt(brep.points, e);
    if (haveCurrent) {
      lines.Append("\nLIN_ ");
      coordinates(current);
      lines.Append(", ");
      coordinates(next);
      lines.Append("\nHOTSPOT ");
      coordinates(current);
    }
    current = next;
    haveCurrent = true;
  }
  AppendScriptText(script3D, lines.GetText());
  AppendScriptText(script2D, "\nPROJECT2 3, 270, 2");
  CXParamList parameters;
  CXString valueList;
  if (ifcObject) WriteIfcParameters(*ifcObject, documentName, &parameters, &valueList);
  if (brep.faces.empty()) return false;
  return MakeOrReuseLibraryPart(records, entry, partType, nameCode, script2D, script3D, documentName, parameters,
                                valueList.GetText());
}

}  // namespace shapes
