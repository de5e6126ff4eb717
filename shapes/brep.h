// CXBrep: one polyhedral boundary representation, the kernel's face-list
// model with the IFC shape representation it is read from and the record
// of the library part whose geometry it is.
#pragma once

#include <cstdint>
#include <memory>

#include "addon/elements/elements.h"
#include "exchange/session/session.h"
#include "geometry/geometry.h"
#include "shapes/any_handle.h"
#include "shapes/mapped_item.h"
#include "step/typed/typed.h"

namespace shapes {

class CXBrep : public CXAnyHandle, public CXBrepModel {
 public:
  CXBrep() = default;
  explicit CXBrep(const ifc::IfcRepresentation_Hnd& representation) : handle(representation) {}
  CXBrep(const CXBrep&) = delete;
  CXBrep& operator=(const CXBrep&) = delete;
  ~CXBrep() override = default;

  // Copies everything; the mappable record becomes a copy of the other's
  // (null when it has none or memory fails).
  CXBrep& Assign(const CXBrep& other);

  // Empties the lists, clears loaded and reads the representation's faceted
  // solids (voids as shells of reversed faces), surface models and
  // geometric sets, lengths divided by GeomLengthFactor; loaded tells
  // whether anything was read.
  bool ReadRepresentation();
  // Reads a host element's 3D model placed by its matrix (row by row,
  // columns the local X, Y and Z axes and the origin): one shell per group
  // of its bodies' polygons, the transform from the matrix, closed when
  // every group is, the box of the used points; a window, door, object or
  // lamp also gets its mappable record. Never throws.
  bool ReadPlacedItem(ElemRecArray records, int32_t entry, const RotationMatrix& matrix, bool compare);
  bool ReadPlacedItemWithoutOpenings(ElemRecArray records, int32_t entry, const RotationMatrix& matrix,
                                     bool compare);

  // The quantities in the export's units (GeomVolumeFactor, GeomAreaFactor);
  // false, outputs untouched, when nothing is loaded or too small.
  bool GetVolume(double* volume) const { return BrepVolume(*this, GeomVolumeFactor, volume); }
  bool GetHorizontalArea(double* area) const { return BrepHorizontalArea(*this, GeomAreaFactor, area); }
  bool GetSideAreas(double* left, double* right, const P3Vector& direction) const {
    return BrepSideAreas(*this, direction, GeomAreaFactor, left, right);
  }
  bool GetSideAreasTwoDirections(double* left, double* right, const P3Vector& leftDirection,
                                 const P3Vector& rightDirection) const {
    return BrepSideAreasTwoDirections(*this, leftDirection, rightDirection, GeomAreaFactor, left, right);
  }
  bool GetSideAreasAroundCentre(double* left, double* right, const P3Vector& centre) const {
    return BrepSideAreasAroundCentre(*this, centre, GeomAreaFactor, left, right);
  }
  // The plan outline of the up-facing faces (one shell, or all for an index
  // outside the shells); the messages go to the report.
  bool CollectContourPolygons(std::vector<P3Vector>& outPoints, std::vector<int32_t>& outFaces,
                              std::vector<int32_t>& outFaceStarts, int32_t shell) const;

  // The outline of the prism's section in the plane through origin across
  // direction, within the rectangle w by h (BrepProfileOutline).
  bool GetProfileOutline(const P3Vector& origin, const P3Vector& direction, const P3Vector& reference, double w,
                         double h, std::vector<P3Vector>& outPoints) const {
    return BrepProfileOutline(*this, origin, direction, reference, w, h, outPoints);
  }
  // The slab's top face as a host polygon (BrepSlabOutline); the
  // placement's angle line goes to the host's debug channel.
  bool GetSlabOutline(std::vector<P3Vector>& outlinePoints, std::vector<int32_t>& contourEnds,
                      std::vector<double>& values, LocalPlace* placement, double* thickness) const;
  bool GetExtents(double* lowestZ, double* height, double* depth, double* offset) const {
    return BrepExtents(*this, lowestZ, height, depth, offset);
  }
  bool HasConcaveLoop() const { return BrepHasConcaveLoop(*this); }
  bool GetWallHolesAndCuts(std::vector<P3Vector>& cutPlanes, std::vector<P3Vector>& holePoints,
                           std::vector<int32_t>& holeEnds) const {
    return BrepWallHolesAndCuts(*this, cutPlanes, holePoints, holeEnds);
  }

  // The IFC placement of the transform: location times GeomLengthFactor,
  // the images of the Z and X axes, relative to the parent placement.
  ifc::IfcLocalPlacement_Hnd NewLocalPlacement(exchange::ExportContext& context,
                                               const ifc::IfcObjectPlacement_Hnd& parent) const;

  ifc::IfcRepresentation_Hnd handle;
  std::unique_ptr<CXMappableObj> mappable;
};

}  // namespace shapes
