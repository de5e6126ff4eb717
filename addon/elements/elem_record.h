// PLElemRecord: the add-on's record of one host element (2480 bytes), held
// in arrays of n records inside one host memory handle. It keeps side by
// side the conversion block (the IFC link and a per-type copy of the
// element's fields), the host element, its memo, a library-part record, a
// section header, an extra area and the location holder of a library part
// being created. The layout is exact: the conversion block and the host
// element are read as bytes or through their named fields by type
// (record.wall.thickness, record.host.wall.thickness), both at fixed places.
#pragma once

#include <cstddef>
#include <cstdint>

#include "addon/elements/conversion_block.h"
#include "addon/elements/host_element.h"
#include "addon/hostapi/hostapi.h"

struct PLElemRecord {
  union {
    uint8_t conv[752];  // ConvBlock: IFC link and per-type fields
    ConvLink link;
    WallConv wall;
    ColumnConv column;
    BeamConv beam;
    WindowConv window;
    DoorConv door;
    ObjectConv object;  // objects and lamps
    SlabConv slab;
    RoofConv roof;
    MeshConv mesh;
    ZoneConv zone;
    StoreyConv storey;
  };
  union {
    uint8_t element[600];
    HostElement host;
  };
  uint8_t memo[128];     // ElemMemo
  PlLibPartRecord libPart;
  PlSectionHeader section;
  uint8_t unused[4];
  uint8_t extra[600];
  PlObjectId location;   // location holder: the location object
  uint8_t locationNotOwned; // 0 while the holder owns the object
  uint8_t locationPad[3];
};
static_assert(sizeof(PLElemRecord) == 2480);
static_assert(offsetof(PLElemRecord, element) == 752);
static_assert(offsetof(PLElemRecord, memo) == 1352);
static_assert(offsetof(PLElemRecord, libPart) == 1480);
static_assert(offsetof(PLElemRecord, section) == 1856);
static_assert(offsetof(PLElemRecord, extra) == 1872);
static_assert(offsetof(PLElemRecord, location) == 2472);

using ParamEntry = PlParamEntry;
using LibPartRecord = PlLibPartRecord;
using SectionHeader = PlSectionHeader;
// An array of records: a locked host memory handle of n x 2480 bytes.
using ElemRecArray = PlHandle;
constexpr int32_t kElemRecordSize = int32_t(sizeof(PLElemRecord));

enum : int32_t {
  ElemType_Wall = 1, ElemType_Column = 2, ElemType_Beam = 3, ElemType_Window = 4,
  ElemType_Door = 5, ElemType_Object = 6, ElemType_Lamp = 7, ElemType_Slab = 8,
  ElemType_Roof = 9, ElemType_Mesh = 10, ElemType_Zone = 17, ElemType_Line = 19,
  ElemType_Arc = 21, ElemType_22 = 22, ElemType_28 = 28,
  ElemTypeCount = 27,
};
enum : int32_t {
  RecType_IfcBeam = 41, RecType_IfcBuilding = 42, RecType_IfcColumn = 43, RecType_IfcSlab = 46,
  RecType_47 = 47, RecType_IfcSite = 50, RecType_IfcStorey = 51, RecType_IfcProject = 52,
  RecType_IfcWall = 53,
};

// New handle of n records, locked and zeroed; none when memory fails.
ElemRecArray ElemRec_NewArray(int32_t n);
// Resized to n records, locked again, the records added zeroed; none when
// the resize fails (the old handle is then left unlocked).
ElemRecArray ElemRec_ResizeArray(ElemRecArray array, int32_t n);
// Releases the location objects the records' holders own, unlocks and
// disposes of the handle and clears the holder.
void ElemRec_FreeArray(ElemRecArray* holder);
// Releases the record's location object when its holder owns it.
void ElemRec_ReleaseLocation(PLElemRecord& record);

PLElemRecord* ElemRec_At(ElemRecArray array, int32_t i);
void ElemRec_Clear(ElemRecArray array, int32_t i);
uint8_t* ElemRec_Element(ElemRecArray array, int32_t i);
uint8_t* ElemRec_Extra(ElemRecArray array, int32_t i);

int32_t ElemRec_GetType(ElemRecArray array, int32_t i);
void ElemRec_SetType(ElemRecArray array, int32_t i, int32_t type);
int32_t ElemRec_GetIndex(ElemRecArray array, int32_t i);
void ElemRec_SetIndex(ElemRecArray array, int32_t i, int32_t index);
int32_t ElemRec_GetUniqueId(ElemRecArray array, int32_t i);
void ElemRec_SetUniqueId(ElemRecArray array, int32_t i, int32_t id);
int16_t ElemRec_GetStory(ElemRecArray array, int32_t i);
int16_t ElemRec_GetLayer(ElemRecArray array, int32_t i);
void ElemRec_SetLayer(ElemRecArray array, int32_t i, int16_t layer);
bool ElemRec_HasMemoData(ElemRecArray array, int32_t i);
void ElemRec_MarkSystem(ElemRecArray array, int32_t i);

int32_t ElemRec_GetConvKind(ElemRecArray array, int32_t i);
void ElemRec_SetConvKind(ElemRecArray array, int32_t i, int32_t instanceNumber);
char* ElemRec_ConvFields(ElemRecArray array, int32_t i);
// Copies at most 27 characters and the NUL; answers the size with the NUL.
int32_t ElemRec_SetConvText(ElemRecArray array, int32_t i, const char* text);

int32_t ElemRec_GetField984(ElemRecArray array, int32_t i);
void ElemRec_SetField976(ElemRecArray array, int32_t i, int32_t wallIndex);
bool ElemRec_GetMaterialIndex(ElemRecArray array, int32_t i, int16_t* index);
bool ElemRec_SetMaterialIndex(ElemRecArray array, int32_t i, int16_t index);

// Addresses of memo slots (handle holders) and the handles of others.
PlHandle* ElemRec_MemoCoords(ElemRecArray array, int32_t i);
PlHandle* ElemRec_MemoArcs(ElemRecArray array, int32_t i);
PlHandle* ElemRec_MemoList16(ElemRecArray array, int32_t i);
PlHandle ElemRec_MemoEnds(ElemRecArray array, int32_t i);
PlHandle ElemRec_MemoSlot8(ElemRecArray array, int32_t i);
PlHandle ElemRec_Field1388(ElemRecArray array, int32_t i);
uint8_t* ElemRec_MemoList9Entry(ElemRecArray array, int32_t i, int32_t n);
void ElemRec_SetPolyEnd(ElemRecArray array, int32_t i, int32_t n, int32_t end);
void SetMemoCoord(PlHandle list, int32_t n, double x, double y);
void SetMemoArc(PlHandle list, int32_t n, int32_t begin, int32_t end, double angle);
void SetMemoList16Entry(PlHandle list, int32_t n, int32_t value, double angle);

bool ElemRec_GetSlabPolyCounts(ElemRecArray array, int32_t i, int32_t* points, int32_t* contours,
                               int32_t* arcs);
bool ElemRec_GetRoofPolyCounts(ElemRecArray array, int32_t i, int32_t* points, int32_t* contours,
                               int32_t* arcs);
bool ElemRec_GetZonePolyCounts(ElemRecArray array, int32_t i, int32_t* points, int32_t* contours,
                               int32_t* arcs);
bool ElemRec_GetMeshPolyCounts(ElemRecArray array, int32_t i, int32_t* points, int32_t* contours,
                               int32_t* arcs);
int32_t ElemRec_WallDetailCount(ElemRecArray array, int32_t i);

bool LibPartTypeOfElemType(int32_t elemType, int32_t* libType);
bool ElemTypeOfLibPartType(int32_t libType, int32_t* elemType);

// The element's main pen and its fill places by type; -1 for none.
int32_t PenOffsetOfType(int32_t type);
int32_t FillOffsetOfType(int32_t type);
