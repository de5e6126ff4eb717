// CXWallItem: one wall while it is converted, in either direction. Read
// from an IfcWall it holds the wall's placement, axis, body, layers and
// openings, and its body decides what the wall becomes in the host; it
// answers where points lie along a straight or curved wall for the
// openings and fillings that sit in it.
#pragma once

#include <cstdint>
#include <vector>

#include "addon/elements/elements.h"
#include "convert/openings/opening_records.h"
#include "exchange/session/session.h"
#include "geometry/geometry.h"
#include "shapes/shapes.h"
#include "step/typed/typed.h"

namespace convert {

enum : int32_t {
  kWallUndecided = 0, kWallStraight = 1, kWallCurved = 2, kWallTrapezoid = 4, kWallPolygonal = 5,
  kWallLibraryPart = 6,
};

struct WallItemParams {
  virtual ~WallItemParams() = default;
  int32_t kind = kWallUndecided;
  double bottom = 0;
  double height = 0;
  double thickness = 0;
  double endThickness = 0;
  double referenceOffset = 0;
  P3Vector axisBegin;
  P3Vector axisEnd;
  // Radians; never negative after reading.
  double arcAngle = 0;
  int16_t fillIndex = 0;
  uint8_t positiveSense = 0;
};

class CXWallItem : public ConvertUnit {
 public:
  CXWallItem();
  ~CXWallItem() override = default;
  CXWallItem(const CXWallItem&) = delete;
  CXWallItem& operator=(const CXWallItem&) = delete;

  bool IsStandardCase() const { return params.kind == kWallStraight || params.kind == kWallCurved; }
  // A curved axis by the magnitude of its angle: a clockwise arc is as
  // curved as a counter-clockwise one.
  bool IsCurved() const;

  // Reading an IfcWall or subtype into a fresh item; answers valid.
  bool ReadIfcWall(const ifc::IfcWall_Hnd& wall);
  bool ReadAxis(const ifc::IfcSet<ifc::IfcRepresentationItem_Hnd>& items);
  void ReadMaterialLayers(const ifc::IfcWall_Hnd& wall);
  void ReadOpeningFillings(const ifc::IfcWall_Hnd& wall);

  // The body.
  bool ReadBody(const ifc::IfcShapeRepresentation_Hnd& representation, const ifc::IfcWall_Hnd& wall);
  bool ReadExtrudedBody(const ifc::IfcExtrudedAreaSolid_Hnd& solid);
  bool MeasureFootprint(const CurveEvaluator& profile, const LocalTran& transform);
  // The layer set's offset counts from the file's reference line, which
  // need not be the axis the item holds (one taken from the body lies in
  // its middle): where the footprint was measured, the offset is set again
  // from the body's faces, from the face the layers start at.
  void AlignOffsetWithBody();
  bool RestoreCurvedFootprint(CurveEvaluator& profile, const LocalTran& transform);
  // A wall without an axis whose footprint is a rectangle: the axis along
  // its longer sides, through the middle of the short ones.
  bool AxisFromRectangle(const CurveEvaluator& profile, const LocalTran& transform);
  // A boundary representation of a box along the wall (sloped tops and
  // holes across it allowed) is a straight wall; one that the faces make a
  // trapezoid or polygonal wall that wall; any other a library part.
  bool ReadBrepBody(const ifc::IfcShapeRepresentation_Hnd& representation, const ifc::IfcWall_Hnd& wall);
  // One face set with a level bottom (the largest face facing down), one or
  // two faces facing up (at most one sloped, a cut), the rest upright: a
  // plan of four corners square to one side is a trapezoid wall along that
  // side, its thicknesses those of the sides at its ends, on the side the
  // plan turns to; any other plan a polygonal wall, with one top face.
  // False, the item's kind unchanged, for any other body or a wall with
  // openings.
  bool AnalyseBrepFaces(const CXBrepModel& brep, bool hasOpenings);
  // One cut per (normal, point) pair, taking away the side away from
  // `inside`; false for an odd list.
  bool CutsFromPlanes(const std::vector<P3Vector>& pairs, const P3Vector& inside);
  // A window opening per hole contour of the body (points in the wall's
  // system, contourEnds the running counts), one for the contours of a hole
  // in both faces, placed along the axis.
  bool OpeningsFromHoles(const std::vector<P3Vector>& points, const std::vector<int32_t>& contourEnds);

  // The host records: the wall at 0, then every door and every window.
  bool CreateElements(ElemRecArray* records, int32_t* count);
  // The library part that draws the body, for the object at `entry`, with
  // the object's place and direction: its library index, 0 when it cannot
  // be made. `instanceNumber` names the wall in the report.
  int32_t CreateWallPart(ElemRecArray records, int32_t entry, P3Vector* position, P3Vector* direction,
                         int32_t instanceNumber);

  // Reading the host element and writing the IFC wall (the export).
  bool ReadHostWall(ElemRecArray records, int32_t i);
  bool ReadHostOutline(ElemRecArray records, int32_t i, const LocalTran& transform);
  bool ReadHostOpenings(ElemRecArray records, int32_t i, const shapes::CXBrep* wallBody);
  // The openings a wall part's 3D script names by their heads, in the
  // part's own system; false when the element is no object or its script
  // or parameters cannot be read.
  bool ReadPartOpenings(ElemRecArray records, int32_t i);
  // On the item read from IFC, given the host's: 1 same, 2 moved (with the
  // motion from this wall's place to the host's), 3 changed. The host item
  // is lifted by the story's level, as its heights are the story's.
  int32_t CompareWithIfc(const CXWallItem& host, double storyLevel, LocalTran* motion) const;
  // The same for a wall part: its place and direction (a tilted wall taken
  // upright, as the import places it) and the number of its openings.
  int32_t CompareWallPartWithIfc(const CXWallItem& host, double storyLevel, LocalTran* motion) const;
  ifc::IfcProductDefinitionShape_Hnd ExportShape(exchange::ExportContext& context);
  ifc::IfcShapeRepresentation_Hnd ExportAxis(exchange::ExportContext& context);
  ifc::IfcShapeRepresentation_Hnd ExportBody(exchange::ExportContext& context);
  bool Bounds(P3Vector* corner, P3Vector* size) const;
  ifc::IfcLocalPlacement_Hnd ExportPlacement(exchange::ExportContext& context, const ifc::IfcProduct_Hnd& storey);
  // The material select (a layer-set usage, or a material) and the flag: 0
  // none, 1 a single material's layer set, 2 a composite's.
  bool ExportMaterialUsage(exchange::ExportContext& context, ifc::IfcMaterialSelect* material, int32_t* layerSetFlag);
  void ExportOpeningFillings(exchange::ExportContext& context, const ifc::IfcWall_Hnd& wall,
                             exchange::StoreyProducts& products);

  bool GetPlacement(LocalTran* out) const;
  // along[0] the distance along the axis, along[2] the height above the
  // axis; false when a curved axis has no centre.
  bool LocateOnAxis(const P3Vector& point, double* along, P3Vector* tangent) const;
  bool PointOnWall(double along, double across, double height, P3Vector* point, LocalTran* frame) const;
  bool FitOpeningToArc(double width, double* innerDepth, double* outerDepth, P3Vector* location,
                       P3Vector* direction) const;
  bool OpeningDepthInArc(double width, bool fromFirstSide, double partThickness, double* depth) const;
  bool FitFillingToWall(const P3Vector& insertion, const P3Vector& location, const P3Vector& direction, double along,
                        double width, bool fromOtherSide, bool invert, double* offset, uint8_t* flipped,
                        P3Vector* outLocation) const;

  uint8_t valid = 0;
  WallItemParams params;
  LocalTranEx placement;
  // The frames of the placement's chain while the wall is read from its
  // file: its openings and their fillings are placed through them.
  shapes::PlacementFrames placementFrames;
  LocalTranEx bodyPlacement;
  uint8_t heightKnown = 0;
  uint8_t thicknessKnown = 0;
  uint8_t offsetKnown = 0;
  int32_t isExternal = 2;
  CurveEvaluator outline;
  CXCutParams cuts;
  std::vector<CXOpening> doors;
  std::vector<CXOpening> windows;
  CurveEvaluator footprint;
  shapes::CXBrep body;
  // The axis was taken from the body, the file giving none.
  uint8_t axisFromBody = 0;
  // The footprint's lower face across the axis (the signed distance of the
  // face to the right of the axis), and whether it was measured.
  double bodyLowFace = 0;
  uint8_t bodyFacesKnown = 0;
  // Why the body made the wall a library part, for the report; empty when
  // it did not.
  const char* libraryPartReason = nullptr;
  // The IFC wall's instance number while the import makes its records.
  int32_t partInstance = 0;

 private:
  bool AxisCentre(P3Vector* centre) const;
  // The frame of a straight axis, X along it, made again only when the axis
  // moved: every opening is located along it at least twice, and the frame
  // keeps its inverse once worked out.
  LocalTran& StraightAxisFrame() const;

  struct KeptAxisFrame {
    P3Vector begin;
    P3Vector end;
    LocalTran frame;
    bool made = false;
  };
  mutable KeptAxisFrame axisFrame_;
};

// The centre of the arc through begin and end with that angle: the
// half-angle cotangent rule, the chord's middle near pi, the origin for an
// angle below 0.00001.
P3Vector ArcAxisCentre(const P3Vector& begin, const P3Vector& end, double angle);

}  // namespace convert
