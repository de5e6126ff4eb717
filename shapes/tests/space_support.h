// What the space-boundary tests and the benchmark share: the area of a
// zone's face less its holes, and host elements linked to IFC instances as
// their exporters link them.
#pragma once

#include <cmath>

#include "addon/elements/elements.h"
#include "exchange/session/session.h"
#include "geometry/geometry.h"

namespace spacetest {

inline double FaceArea(const CXFace3D& face) {
  if (!face.ComputeAreaVector()) return 0;
  double area = std::fabs(face.areaVector.z) / 2;
  for (int32_t k = 0; k < face.HoleCount(); ++k) {
    CXFace2D hole;
    P3Vector v;
    for (int32_t i = 0; face.GetHoleVertex(k, i, &v); ++i) hole.AppendVertex(v);
    if (hole.ComputeAreaVector()) area -= std::fabs(hole.areaVector.z) / 2;
  }
  return area;
}

// A bare instance of the element's kind, linked to it; null for a kind
// without one here.
inline ifc::IfcInstance* LinkElement(exchange::ExportContext& context, int32_t type, int32_t index) {
  using namespace ifc;
  const IfcString id(CXString::NewGlobalId().GetText());
  IfcInstance* i = nullptr;
  switch (type) {
    case ElemType_Wall:
      i = CreateIfcWallStandardCase(context.Factory(), id, context.ownerHistory, {}, {}, {}, {}, {}, {}).instance;
      break;
    case ElemType_Column:
      i = CreateIfcColumn(context.Factory(), id, context.ownerHistory, {}, {}, {}, {}, {}, {}).instance;
      break;
    case ElemType_Window:
      i = CreateIfcWindow(context.Factory(), id, context.ownerHistory, {}, {}, {}, {}, {}, {}, {}, {}).instance;
      break;
    case ElemType_Door:
      i = CreateIfcDoor(context.Factory(), id, context.ownerHistory, {}, {}, {}, {}, {}, {}, {}, {}).instance;
      break;
    case ElemType_Slab:
      i = CreateIfcSlab(context.Factory(), id, context.ownerHistory, {}, {}, {}, {}, {}, {}, IfcSlabTypeEnum(1))
              .instance;
      break;
    default:
      return nullptr;
  }
  exchange::AddLink(GetElemUniqueId(index, type), type, IfcHandle(i));
  return i;
}

}  // namespace spacetest
