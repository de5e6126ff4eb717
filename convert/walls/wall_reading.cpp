// Reading an IfcWall into the wall item: its placement, its axis, its body,
// its material layers and its openings with their fillings.
#include <cctype>
#include <cmath>

#include "convert/openings/opening_import.h"
#include "convert/walls/ifc_access.h"
#include "convert/walls/material_layers.h"
#include "convert/walls/wall_item.h"

namespace convert {

using namespace ifc;
using ifcaccess::ForEach;
using ifcaccess::Live;

bool ifcaccess::SameTextNoCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return i == a.size() && !b[i];
}

namespace {

// The shape representations of the product, in order.
std::vector<IfcShapeRepresentation_Hnd> ShapeRepresentations(const IfcProduct_Hnd& product) {
  std::vector<IfcShapeRepresentation_Hnd> out;
  const auto shape = Live<IfcProductRepresentation_Hnd>(IfcHandle(product.GetRepresentation().instance));
  if (!shape.instance) return out;
  ForEach(shape.GetRepresentations(), [&](const IfcHandle& h) {
    if (const auto r = Live<IfcShapeRepresentation_Hnd>(h); r.instance) out.push_back(r);
  });
  return out;
}

std::string Identifier(const IfcShapeRepresentation_Hnd& r) {
  return ifcaccess::TextOf(IfcRepresentation_Hnd(r.instance).GetRepresentationIdentifier());
}

}  // namespace

bool CXWallItem::ReadIfcWall(const IfcWall_Hnd& wall) {
  const auto live = Live<IfcWall_Hnd>(IfcHandle(wall.instance));
  if (!live.instance) return false;
  const IfcProduct_Hnd product(live.instance);
  const LocalTran t = placementFrames.Read(product.GetObjectPlacement());
  placement.SetAxes(P3Vector::Divide(t.Translation, lengthFactor), t.TransformDirection(GlobalZAxis),
                    t.TransformDirection(GlobalXAxis));
  const LocalTran wallPlacement = placement.tran;

  const std::vector<IfcShapeRepresentation_Hnd> representations = ShapeRepresentations(product);
  for (const IfcShapeRepresentation_Hnd& r : representations) {
    const std::string id = Identifier(r);
    if (!ifcaccess::SameTextNoCase(id, "Axis") && !ifcaccess::SameTextNoCase(id, "Curve2D")) continue;
    if (ReadAxis(IfcRepresentation_Hnd(r.instance).GetItems())) break;
  }
  for (const IfcShapeRepresentation_Hnd& r : representations) {
    if (!ifcaccess::SameTextNoCase(Identifier(r), "Body")) continue;
    if (!ReadBody(r, live)) continue;
    if (params.kind != kWallUndecided && params.kind != kWallLibraryPart) {
      cuts.Transform(wallPlacement);
      (void)cuts.RangesFromPolygons(footprint);
    }
    ReadMaterialLayers(live);
    AlignOffsetWithBody();
    ReadOpeningFillings(live);
    valid = 1;
    break;
  }
  // What was read of the file is not kept past the reading: the export
  // moves placements afterwards.
  placementFrames.Clear();
  return valid != 0;
}

bool CXWallItem::ReadAxis(const IfcSet<IfcRepresentationItem_Hnd>& items) {
  if (items.Count() != 1) return false;
  const IfcHandle item(IfcSet<IfcRepresentationItem_Hnd>::ValueOf(items.First()));
  CurveEvaluator curve(kCurveArea, lengthFactor);
  if (const auto polyline = Live<IfcPolyline_Hnd>(item); polyline.instance)
    shapes::ReadPolyline(curve, polyline);
  else if (const auto trimmed = Live<IfcTrimmedCurve_Hnd>(item); trimmed.instance)
    shapes::ReadTrimmedCurve(curve, trimmed, 0);
  else
    return false;
  params.arcAngle = 0;
  if (curve.points.size() != 2) return false;
  params.axisBegin = curve.points[0];
  params.axisEnd = curve.points[1];
  if (curve.arcs.size() == 1) {
    params.arcAngle = curve.arcs[0].angle;
    if (params.arcAngle < 0) {
      std::swap(params.axisBegin, params.axisEnd);
      params.arcAngle = -params.arcAngle;
    }
  }
  params.axisBegin = placement.tran.TransformPoint(params.axisBegin);
  params.axisEnd = placement.tran.TransformPoint(params.axisEnd);
  return true;
}

void CXWallItem::ReadMaterialLayers(const IfcWall_Hnd& wall) {
  ForEach(GetHasAssociations(*wall.instance), [&](const IfcHandle& h) {
    const auto relation = Live<IfcRelAssociatesMaterial_Hnd>(h);
    if (!relation.instance) return;
    const auto usage = Live<IfcMaterialLayerSetUsage_Hnd>(IfcHandle(relation.GetRelatingMaterial().Instance()));
    if (!usage.instance) return;
    // A trapezoid's or polygon's reference face is the one its faces gave,
    // not where the file counts its layers from an axis it no longer has.
    const bool ownFace = params.kind == kWallTrapezoid || params.kind == kWallPolygonal;
    double offset = params.referenceOffset;
    uint8_t sense = params.positiveSense;
    ReadMaterialLayerSet(usage, &params.fillIndex, lengthFactor, ownFace ? &offset : &params.referenceOffset,
                         ownFace ? &sense : &params.positiveSense);
  });
}

void CXWallItem::ReadOpeningFillings(const IfcWall_Hnd& wall) {
  const IfcSet<IfcRelVoidsElement_Hnd> relations = GetHasOpenings(*wall.instance);
  // Room for every opening in either list, so that no opening read is
  // copied again while a list grows.
  doors.reserve(doors.size() + relations.Count());
  windows.reserve(windows.size() + relations.Count());
  ForEach(relations, [&](const IfcHandle& h) {
    const auto relation = Live<IfcRelVoidsElement_Hnd>(h);
    if (!relation.instance) return;
    const auto opening = Live<IfcOpeningElement_Hnd>(IfcHandle(relation.GetRelatedOpeningElement().instance));
    if (!opening.instance) return;
    // Read in the window list's room: a window stays where it was read, a
    // door is copied to its own list.
    CXOpening& record = windows.emplace_back();
    const bool read = ReadOpening(record, opening, *this);
    if (read && record.hostType == ElemType_Window) return;
    if (read && record.hostType == ElemType_Door) doors.push_back(record);
    windows.pop_back();
  });
}

}  // namespace convert
