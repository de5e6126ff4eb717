// The options of the exchange: one record per process, loaded from the
// options file "REZ2UVIdedur.dat" in the host's special folder 2 on first
// use, changed by the options dialog and the export, written back when the
// dialog closes with OK. The file is the 572-byte record, followed by the
// block of exterior and interior layer names when the record says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "addon/elements/elements.h"

namespace exchange {

inline constexpr const char* kOptionsFileName = "REZ2UVIdedur.dat";
inline constexpr int32_t kOptionsRecordSize = 572;
// The largest layer-name block taken from a file: the names of every host
// layer fit many times over.
inline constexpr uint32_t kMaxLayerBlock = 1u << 20;

// The record as the file holds it, little-endian.
struct OptionsImage {
  int32_t recordSize;
  int32_t lengthUnit;  // 1 metre, 2 millimetre, 3 inch, 4 leave unchanged
  int32_t areaUnit;    // 1 square metre, 2 square foot, 3 leave unchanged
  int32_t volumeUnit;  // 1 cubic metre, 2 cubic foot, 3 leave unchanged
  int32_t angleUnit;   // 1 degree, 2 radian, 3 leave unchanged
  int32_t siteExport;  // 0 to 4
  int32_t siteRepresentation;  // 1 to 3
  uint8_t doorWindowAsBrep;
  uint8_t objectAsBrep;
  uint8_t quantities;
  uint8_t extendedProperties;
  uint8_t reserved32;
  uint8_t showOptionsBeforeSave;
  uint8_t keepGlobalIds;
  uint8_t cutCurvedWallAsBrep;
  uint8_t reserved36[2];
  uint8_t showDialogBeforeOpen;
  uint8_t showTreeBeforeSave;
  int32_t saveFilter;  // 1 to 5; anything else counts as 1, "All"
  uint8_t propertyDataInUse;
  uint8_t psetConfigEnabled;
  uint8_t noSpaceBoundaries;
  uint8_t reserved47[3];
  char propertyDataPath[256];
  char psetConfigPath[256];
  uint8_t layerNamesFollow;
  uint8_t reserved563;
  uint32_t layerBlockLength;
  uint32_t unused568;
};
static_assert(sizeof(OptionsImage) == kOptionsRecordSize);
static_assert(offsetof(OptionsImage, siteRepresentation) == 24);
static_assert(offsetof(OptionsImage, doorWindowAsBrep) == 28);
static_assert(offsetof(OptionsImage, showDialogBeforeOpen) == 38);
static_assert(offsetof(OptionsImage, saveFilter) == 40);
static_assert(offsetof(OptionsImage, noSpaceBoundaries) == 46);
static_assert(offsetof(OptionsImage, propertyDataPath) == 50);
static_assert(offsetof(OptionsImage, psetConfigPath) == 306);
static_assert(offsetof(OptionsImage, layerNamesFollow) == 562);
static_assert(offsetof(OptionsImage, layerBlockLength) == 564);

// The host layers named by the two lists, found on first use.
class LayerLists {
 public:
  void Build(const std::vector<std::string>& exterior, const std::vector<std::string>& interior);
  // Side 1 exterior, 0 interior, 2 neither; false when not built.
  bool Lookup(int16_t layer, int32_t* side) const;
  // Keeps the layer when it belongs to that side's list, else the list's
  // first; false when not built, without a layer or with an empty list.
  bool ChooseLayer(bool exterior, int16_t* layer) const;
  void Clear();
  bool built = false;
  std::vector<int16_t> exteriorLayers, interiorLayers;
};

class OptionsRecord {
 public:
  OptionsRecord() { SetDefaults(); }

  // Null names the options file; both answer false when the folder or the
  // file cannot be had, the record then keeps its values.
  bool Load(const char* name = nullptr);
  bool Save(const char* name = nullptr);
  // The record and its block from the bytes of a file: true when the
  // record is valid (else the defaults replace it). A layer block longer
  // than kMaxLayerBlock, or shorter in the bytes than its length says, is
  // dropped.
  bool ReadBytes(const uint8_t* bytes, size_t size);
  // What Save writes.
  std::vector<uint8_t> FileBytes();
  bool IsValid() const;
  void SetDefaults();
  void Free();

  bool GetLayerNames(std::vector<std::string>* exterior, std::vector<std::string>* interior) const;
  void SetLayerNames(bool enable, const std::vector<std::string>& exterior, const std::vector<std::string>& interior);
  // 1 exterior, 0 interior, 2 otherwise or without layer names.
  int32_t ClassifyElementLayer(ElemRecArray records, int32_t i);
  bool ChooseLayerForSide(bool exterior, int16_t* layer);

  OptionsImage image{};
  std::vector<uint8_t> layerBlock;
  LayerLists layers;
  // The record was read from the user's options file (not the defaults of a
  // host that never saved options).
  bool fromFile = false;

 private:
  bool HasLayerBlock() const;
  void EnsureLayerLists();
};

// The record, created (defaults, then the options file) on first use; null
// only when it cannot be created.
OptionsRecord* GetOptions();
void FreeOptions();

// The four unit factors from the unit choices.
void ApplyUnitOptions();

int32_t GetSiteOption();
int32_t GetSiteRepresentationOption();
int32_t GetSaveFilterOption();
bool GetDoorWindowAsBrepOption();
bool GetObjectAsBrepOption();
bool GetQuantitiesOption();
bool GetExtendedPropertiesOption();
bool GetShowOptionsBeforeSaveOption();
bool GetOpenDialogOption();
bool GetShowTreeBeforeSaveOption();
bool GetKeepGlobalIdsOption();
void SetKeepGlobalIdsOption(bool value);
// Filter "All" and keep GlobalIds; with the flag also doors, windows,
// objects and lamps as B-reps and curved walls not.
void SetSaveAllOptions(bool flag);
// False when the property data flag is off; the path (256 bytes) receives
// the stored path when there is one.
bool GetPropertyDataFile(char* path);
void SetPsetConfigFile(bool enable, const char* path);
bool GetPsetConfigFile(char* path);
bool GetSpaceBoundariesOption();


}  // namespace exchange
