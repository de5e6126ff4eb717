// Writing edited conversion fields back into the host element before it is
// created or stored (on the cached current story), the extrusion frames of
// element bodies, the direction of a roof contour, and the elements the
// host relates to a zone.
#pragma once

#include <cstdint>

#include "addon/foundation/foundation.h"
#include "addon/elements/elem_record.h"
#include "geometry/geometry.h"

// Each is false for a record of another type.
bool ElemRec_StoreWall(ElemRecArray array, int32_t i);
bool ElemRec_StoreDoor(ElemRecArray array, int32_t i);
bool ElemRec_StoreWindow(ElemRecArray array, int32_t i);
bool ElemRec_StoreBeam(ElemRecArray array, int32_t i);
bool ElemRec_StoreColumn(ElemRecArray array, int32_t i);
bool ElemRec_StoreZone(ElemRecArray array, int32_t i);
bool ElemRec_StoreSlab(ElemRecArray array, int32_t i);
bool ElemRec_StoreRoof(ElemRecArray array, int32_t i);

bool ElemRec_SetPolygonCounts(ElemRecArray array, int32_t i, int32_t points, int32_t contours,
                              int32_t arcs);
bool ElemRec_PlaceObject(ElemRecArray array, int32_t i, int32_t libIndex, const P3Vector& point,
                         const P3Vector& direction);
bool ElemRec_IsMirroredDoor(ElemRecArray array, int32_t i);
bool ElemRec_IsMirroredObject(ElemRecArray array, int32_t i);

struct ExtrusionFrame {
  P3Vector origin, secondPoint, direction, reference;
  double depth = 0.0;
  double value = 0.0;
  int16_t material = 0;
};
bool ElemRec_PlaceProfileObject(ElemRecArray array, int32_t i, ExtrusionFrame* frame);
bool ElemRec_GetRoofEdgeGeometry(ElemRecArray array, int32_t i, int32_t contour,
                                 P3Vector* direction);

using RelatedElement = ElemRef;
bool CollectConnectedElems(CXPagedArray<RelatedElement>& list, ElemRecArray array, int32_t i);
