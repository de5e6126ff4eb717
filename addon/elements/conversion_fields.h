// The conversion block of element records: per element type, the fields the
// exporters read, copied from the host element in the add-on's own order
// and units (flags as booleans, lengths times a factor, attribute indices
// resolved into names, derived face offsets, opening starts and zone stamp
// parameters); and the two write-backs of edited fields into the host element.
#pragma once

#include <cstdint>

#include "addon/elements/elem_record.h"

// Each answers the record, or null when the record's type is not its own
// (objects: 6 or 7) and, for a wall, when its geometry kind is not 0 to 2.
PLElemRecord* ElemRec_PrepareWall(ElemRecArray array, int32_t i, double s, double t);
PLElemRecord* ElemRec_PrepareColumn(ElemRecArray array, int32_t i, double s);
PLElemRecord* ElemRec_PrepareBeam(ElemRecArray array, int32_t i);
PLElemRecord* ElemRec_PrepareMesh(ElemRecArray array, int32_t i);
PLElemRecord* ElemRec_PrepareObject(ElemRecArray array, int32_t i);
PLElemRecord* ElemRec_PrepareWindow(ElemRecArray array, int32_t i, double s);
PLElemRecord* ElemRec_PrepareDoor(ElemRecArray array, int32_t i, double s);
PLElemRecord* ElemRec_PrepareSlab(ElemRecArray array, int32_t i, double s);
PLElemRecord* ElemRec_PrepareRoof(ElemRecArray array, int32_t i, double s);
PLElemRecord* ElemRec_PrepareZone(ElemRecArray array, int32_t i, double s);

bool ElemRec_ApplyObjectFlags(ElemRecArray array, int32_t i);
void ElemRec_StoreMesh(ElemRecArray array, int32_t i, int32_t points, int32_t e176, int32_t e180,
                       double z);
