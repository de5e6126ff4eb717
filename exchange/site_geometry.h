// The shape of one site element: the boundary representation of its 3D
// model, the plan contours of its up-facing faces and, for a mesh, the
// polygons of its level lines, written as the site's survey points and
// lines, its mesh of faces or its body, and as its footprint.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "exchange/session/session.h"
#include "shapes/shapes.h"

namespace exchange {

// Points found again by their coordinates: the first of those added whose
// every coordinate lies within 0.00001 of the point's, or, by distance,
// whose distance does. Kept by x, so that a lookup visits only the points
// near the point's x.
class NearPoints {
 public:
  explicit NearPoints(bool byDistance = false) : byDistance_(byDistance) {}
  void Clear();
  void Add(const P3Vector& point, int32_t value);
  // The value of the first point added that matches; -1 when none.
  int32_t Find(const P3Vector& point) const;

 private:
  bool Matches(const P3Vector& a, const P3Vector& b) const;

  bool byDistance_;
  std::vector<P3Vector> points_;
  std::vector<int32_t> values_;
  std::multimap<double, int32_t> byX_;
};

class CXSiteGeom : public shapes::CXBrep {
 public:
  CXSiteGeom() = default;
  ~CXSiteGeom() override = default;

  // Reads the element's model through the transform into the B-rep, then
  // fills the point and index lists with its face contours and, for a
  // mesh, its polygons (their points through the transform when
  // transformMesh is set); false when the model cannot be read or the
  // mesh's memo cannot be loaded.
  bool Build(ElemRecArray records, int32_t entry, const RotationMatrix& placement, bool transformMesh);
  bool ReadMeshPolygons(ElemRecArray records, int32_t entry, const RotationMatrix& placement, bool transformMesh);
  // The index of a point of the point list whose every coordinate lies
  // within 0.00001 of the point's, the first such; -1 when none.
  int32_t FindPoint(const P3Vector& point) const;

  // Each creates the representation held when it is not live and adds to
  // it otherwise; true when something was written.
  bool ExportGeometricSet(ExportContext& context, ifc::IfcShapeRepresentation_Hnd& representation);
  bool ExportSurfaceModel(ExportContext& context, ifc::IfcShapeRepresentation_Hnd& representation);
  // False without a place for the representation and when no contour gave
  // a curve.
  bool ExportFootPrint(ExportContext& context, ifc::IfcShapeRepresentation_Hnd* footprint);
  // The closed curve of contour n's outer loop (unset when that loop has
  // no points) and those of its holes added to `holes`; false for a contour
  // outside the list or a missing argument.
  bool ExportFootPrintContour(ExportContext& context, int32_t n, ifc::IfcCurve_Hnd* curve,
                              ifc::IfcSet<ifc::IfcGeometricSetSelect>* holes);

  // Points in metres, each once. Indices into them: -1 before each inner
  // loop of a face contour, -2 at the end of a contour or mesh polygon, -3
  // at the end of the list.
  std::vector<P3Vector> pointList;
  std::vector<int32_t> indexList;
  // The position in the index list of each mesh polygon and of each face
  // contour.
  std::vector<int32_t> contourStarts;
  std::vector<int32_t> footprintContours;

 private:
  // The point's index, the point appended when it is new.
  int32_t AddPoint(const P3Vector& point);

  NearPoints known_;
};

}  // namespace exchange
