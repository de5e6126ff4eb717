// Builders of element records (memo lists, polygon walls, openings with
// generated names, storeys, zone names and numbers, layers and pens by name
// and colour, wall details, elevations) and the geometry queries (placement,
// wall line, wall detail outlines), with the stretch of an existing wall.
#pragma once

#include <cstdint>

#include "addon/foundation/foundation.h"
#include "addon/elements/elem_record.h"
#include "geometry/geometry.h"

void ElemRec_NewPolygonMemo(ElemRecArray array, int32_t i, int32_t points, int32_t ends,
                            int32_t arcs);
void ElemRec_NewPolygonMemoWithIds(ElemRecArray array, int32_t i, int32_t points, int32_t ends,
                                   int32_t records, int32_t ids);
void ElemRec_LockPolygonMemo(ElemRecArray array, int32_t i);
void ElemRec_UnlockPolygonMemo(ElemRecArray array, int32_t i);
void ElemRec_NewMemoList16(ElemRecArray array, int32_t i, int32_t n);
bool ElemRec_NewDetail88(ElemRecArray array, int32_t i, int32_t n);
bool ElemRec_SetDetail88(ElemRecArray array, int32_t i, int32_t n, const double (&d)[8]);
bool ElemRec_GetPolygon(ElemRecArray array, int32_t i, int32_t n, double (&d)[8],
                        CXPagedArray<P3Vector>* points);

void ElemRec_InitPolyLine(ElemRecArray array, int32_t i, double e96, int32_t n);
bool ElemRec_SetPolyPoint(ElemRecArray array, int32_t i, int32_t n, double x, double y);

void ElemRec_InitOpening(ElemRecArray array, int32_t i, const char* name, int16_t layer, double x,
                         double e112, double e96, double width, double height, bool isWindow,
                         int32_t libIndex, bool mirrored, bool keep, bool flip);
bool ElemRec_OffsetOpeningHeight(ElemRecArray array, int32_t i, double dx);
// The name of an opening (at most 15 characters) into a 16-byte field.
void MakeOpeningName(char* field, const char* name, bool isWindow, int32_t number);

int32_t ElemRec_InitStorey(ElemRecArray array, int32_t i, double level, const char* name,
                           int32_t number);
char* ElemRec_ZoneNameField(ElemRecArray array, int32_t i);
char* ElemRec_ZoneNumberField(ElemRecArray array, int32_t i);
bool ElemRec_SetZoneName(ElemRecArray array, int32_t i, const char* text);
bool ElemRec_SetZoneNumber(ElemRecArray array, int32_t i, const char* text);
int CompareNoCase(const char* a, const char* b);
void ElemRec_GetLayerName(ElemRecArray array, int32_t i, char* buffer);
bool ElemRec_SetLayerFromName(ElemRecArray array, int32_t i, const char* name);
// red | green << 8 | blue << 16, each component 0 to 255.
bool ElemRec_GetPenColor(ElemRecArray array, int32_t i, uint32_t* color);
bool ElemRec_SetPenByColor(ElemRecArray array, int32_t i, uint32_t color);
uint32_t PackPenColor(double red, double green, double blue);

bool ElemRec_GetPlacement(ElemRecArray array, int32_t i, P3Vector* origin, P3Vector* zAxis,
                          P3Vector* xAxis);
bool ElemRec_GetWallLine(ElemRecArray array, int32_t i, P3Vector* begin, P3Vector* end,
                         double* arcAngle);
bool ElemRec_SetElevation(ElemRecArray array, int32_t i, const P3Vector* up, const P3Vector* dir,
                          const P3Vector* point, bool useUp);
// True when every host change it asked for was made.
bool ElemRec_StretchWall(ElemRecArray array, int32_t i, double bx, double by, double ex,
                         double ey, double position);
