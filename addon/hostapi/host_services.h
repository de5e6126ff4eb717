// Host service operations over the function table: environment queries by
// number, the product and version, the view and the process window, the
// identity-data block, entry lists, the 3D model queries and the element
// operations that build change masks and edit records.
#pragma once

#include <cstdint>

#include "addon/hostapi/host_table.h"

namespace hostapi {

constexpr int32_t kHostElementSize = 600;
constexpr int32_t kElemHeadSize = 64;
constexpr int32_t kElemEntrySize = 16;
constexpr int32_t kEditRecordSize = 160;
constexpr int32_t kComponentRecordSize = 248;
constexpr double kChangeTolerance = 1e-12;

// Code 1 to 23 to its selector and slot; other codes answer 0, calling nothing.
PlErr EnvQuery(int32_t code, void* record, void* extra);

// The 'APPL' record; nothing for a null record.
void GetProductInfoRecord(PlProductRecord* record);
// The 16-bit variant; main version and release when asked for.
int16_t GetProductInfo(int16_t* mainVersion, int16_t* release);
bool IsFullApplication();
bool IsEngineVariant();
// 6.0, 6.5, 7.0 or 8.0 and the release; true for variants 0 and 2.
bool GetHostVersion(double* version, int16_t* release);

bool RefreshLibraries();
PlErr ChangeStoryRecord(void* storyRecord);
PlErr PolygonQuery(int32_t polygonId, void* polygon);
PlErr GetLibPartSubtypeId(void* value, char* text);
PlErr CheckLibPartSubtype(void* value, char* text);

PlErr SetCallbackMode(bool flag);
PlErr ZoomAll();
PlErr ProcessWindowOpen(const char* title);
PlErr ProcessWindowSetPhase(const char* title, int32_t n);
PlErr ProcessWindowSetValue(int32_t value);
PlErr ProcessWindowClose();
bool ProcessWindowCancelled();

// The identity-data block of the project file: false when the host has
// none; with a holder, a new handle filled by the host.
bool QuerySizedData(PlHandle* holder);
// Hands the handle's bytes to the host as the project's identity-data block
// (none forgets the block); true when the host kept them.
bool StoreSizedData(PlHandle data);

bool NewEntryList8(void* block, int32_t n);
bool NewEntryList32(void* block, int32_t n);
void* EntryList32Item(void* block, int32_t i);
void FreeFillDefHandles(void* record);

// 3D model queries.
PlErr Elem3DBodyRange(int32_t type, const void* element, int32_t* first, int32_t* last);
PlErr Model3DCount(int32_t* count);
struct BodyInfo {
  int32_t words[7];
  int16_t value;
  double matrix[12];
};
PlErr Model3DGetBody(int32_t index, BodyInfo* out);
PlErr Model3DGetVertex(int32_t index, int32_t* a, int32_t* b, int16_t* c);
PlErr Model3DGetKind3(int32_t index, int32_t* out);
PlErr Model3DGetKind4(int32_t index, int32_t* a, int32_t* b, int32_t* c, int32_t* d);
PlErr Model3DGetKind5(int32_t index, uint8_t* out24);
PlErr Model3DGetMaterial(int32_t index, int32_t* number, char* text, int32_t textSize);

// Element operations on the 600-byte host element.
bool ElemStretchWall(const void* wall, double beginX, double beginY, double endX, double endY);
bool ElemChangeWallGeometry(const void* wall, double beginX, double beginY, double endX,
                            double endY, double arcAngle);
bool ElemChangeOpeningPosition(const void* element, double value);
PlErr ElemChangeWithFlag(void* element, const void* mask, int32_t a, int32_t b, int32_t c,
                         uint8_t flag);
PlErr ElemChangeListFullMask(PlHandle list, int32_t count, void* element, void* memo);
PlErr ElemSelectOne(const void* entry, uint8_t add);
bool ElemPassesFilterBits(int32_t type, int32_t index, int32_t bits);
PlErr ElemGetMemoOfHead(const void* head, void* memo);
PlErr ElemGetUserDataOf(int32_t type, int32_t index, void* userData);
PlErr ElemSetUserDataOf(int32_t type, int32_t index, const void* userData);
PlErr ObserveElementOf(int32_t type, int32_t index);

// Small values.
constexpr uint16_t PlatformSign = 0x5757;      // 'WW'
constexpr uint16_t OtherPlatformSign = 0x4D4D; // 'MM'
constexpr int32_t HostDataVersion = 4;
constexpr int32_t ElemKindOne = 1;
constexpr int32_t MapKind3To1(int32_t k) { return k == 3 ? 1 : k; }
// Host angles are radians throughout; both answer the angle unchanged.
constexpr double DegToRadIfNeeded(double angle) { return angle; }
constexpr double RadToDegIfNeeded(double angle) { return angle; }

} // namespace hostapi
