// What the rest of the system asks of the options: single values, the
// layer-name lists and the unit factors of the unit choices.
#include <cstring>

#include "addon/elements/elements.h"
#include "exchange/session/options.h"

namespace exchange {
namespace {

constexpr double kFeetPerMetre = 3.2808398950131;

bool IsIn(const std::vector<int16_t>& list, int16_t layer) {
  for (int16_t l : list)
    if (l == layer) return true;
  return false;
}

bool IsIn(const std::vector<std::string>& names, const char* name) {
  for (const std::string& n : names)
    if (n == name) return true;
  return false;
}

// Each name ends with a NUL and one more NUL ends the list. Exterior A, B and interior C give A 0
// B 0 0 C 0 0, 8 bytes. Names must not be empty, because a NUL where a name should start reads as
// the list's end.
void AppendNames(std::vector<uint8_t>& block, const std::vector<std::string>& names) {
  for (const std::string& n : names) {
    block.insert(block.end(), n.begin(), n.end());
    block.push_back(0);
  }
  block.push_back(0);
}

}  // namespace

void LayerLists::Clear() {
  built = false;
  exteriorLayers.clear();
  interiorLayers.clear();
}

void LayerLists::Build(const std::vector<std::string>& exterior, const std::vector<std::string>& interior) {
  exteriorLayers.clear();
  interiorLayers.clear();
  const int32_t count = GetLayerCount();
  // Layer 1 is passed over and so belongs to neither list. The INT16_MAX bound keeps the cast
  // below exact.
  for (int32_t n = 2; n <= count && n <= INT16_MAX; ++n) {
    char name[32] = {};
    const auto layer = static_cast<int16_t>(n);
    if (!GetLayerName(name, layer)) continue;
    // A name found in both lists counts as exterior.
    if (IsIn(exterior, name))
      exteriorLayers.push_back(layer);
    else if (IsIn(interior, name))
      interiorLayers.push_back(layer);
  }
  // Set even when no layer matched, so that empty results do not cause a new walk over the layers
  // at every question.
  built = true;
}

bool LayerLists::Lookup(int16_t layer, int32_t* side) const {
  if (!built) return false;
  if (side) *side = IsIn(exteriorLayers, layer) ? 1 : IsIn(interiorLayers, layer) ? 0 : 2;
  return true;
}

bool LayerLists::ChooseLayer(bool exterior, int16_t* layer) const {
  if (!built || !layer) return false;
  // With the exterior list 3, 5, layer 5 is kept and layer 4 becomes 3.
  const std::vector<int16_t>& list = exterior ? exteriorLayers : interiorLayers;
  if (IsIn(list, *layer)) return true;
  if (list.empty()) return false;
  *layer = list.front();
  return true;
}

bool OptionsRecord::GetLayerNames(std::vector<std::string>* exterior, std::vector<std::string>* interior) const {
  if (exterior) exterior->clear();
  if (interior) interior->clear();
  if (!HasLayerBlock()) return false;
  // Bounded by the bytes really held, in case the length field says more.
  const size_t length = std::min<size_t>(image.layerBlockLength, layerBlock.size());
  std::vector<std::string>* list = exterior;
  bool inExterior = true;
  size_t at = 0;
  while (at < length) {
    // A NUL at the start of a name ends a list: the first one switches to the interior names, the
    // second stops the walk. In A 0 B 0 0 C 0 0 these are the bytes at 4 and 7.
    if (layerBlock[at] == 0) {
      if (!inExterior) break;
      inExterior = false;
      list = interior;
      ++at;
      continue;
    }
    // A name without its NUL ends at the block's end.
    size_t end = at;
    while (end < length && layerBlock[end] != 0) ++end;
    // A null list skips its names, but they are still walked over to reach the other list.
    if (list) list->emplace_back(reinterpret_cast<const char*>(layerBlock.data() + at), end - at);
    at = end + 1;
  }
  return true;
}

void OptionsRecord::SetLayerNames(bool enable, const std::vector<std::string>& exterior,
                                  const std::vector<std::string>& interior) {
  layerBlock.clear();
  image.layerNamesFollow = 0;
  image.layerBlockLength = 0;
  if (!enable) return;
  // Two empty lists still give a block of two NULs, so GetLayerNames then answers true with
  // nothing in either list.
  AppendNames(layerBlock, exterior);
  AppendNames(layerBlock, interior);
  image.layerBlockLength = static_cast<uint32_t>(layerBlock.size());
  image.layerNamesFollow = 1;
}

void OptionsRecord::EnsureLayerLists() {
  // Without a layer block the lists stay unbuilt, which makes ClassifyElementLayer answer 2 and
  // ChooseLayerForSide false.
  if (layers.built || !HasLayerBlock()) return;
  std::vector<std::string> exterior, interior;
  (void)GetLayerNames(&exterior, &interior);
  layers.Build(exterior, interior);
}

int32_t OptionsRecord::ClassifyElementLayer(ElemRecArray records, int32_t i) {
  EnsureLayerLists();
  int32_t side = 2;
  return layers.Lookup(ElemRec_GetLayer(records, i), &side) ? side : 2;
}

bool OptionsRecord::ChooseLayerForSide(bool exterior, int16_t* layer) {
  EnsureLayerLists();
  return layers.ChooseLayer(exterior, layer);
}

// The factors are globals, and a choice of "leave unchanged" assigns nothing, so the value set
// earlier stays in force. Lengths are counted per metre, for example 1000 for millimetres, and
// angles per radian.
void ApplyUnitOptions() {
  const OptionsRecord* o = GetOptions();
  if (!o) return;
  // Where long double is wider than double, the products are rounded only once, at the cast. They
  // come to about 10.764 square feet and 35.315 cubic feet per metre unit.
  const long double feet = static_cast<long double>(kFeetPerMetre);
  switch (o->image.lengthUnit) {
    case 1: LengthUnitFactor = 1.0; break;
    case 2: LengthUnitFactor = 1000.0; break;
    case 3: LengthUnitFactor = 39.370078740157; break;
    default: break;
  }
  if (o->image.areaUnit == 1) AreaUnitFactor = 1.0;
  if (o->image.areaUnit == 2) AreaUnitFactor = static_cast<double>(feet * feet);
  if (o->image.volumeUnit == 1) VolumeUnitFactor = 1.0;
  if (o->image.volumeUnit == 2) VolumeUnitFactor = static_cast<double>(feet * feet * feet);
  if (o->image.angleUnit == 1) AngleUnitFactor = 57.29577951308232;
  if (o->image.angleUnit == 2) AngleUnitFactor = 1.0;
}

// The 1 is for a record that could not be created; a record with default values answers 4.
int32_t GetSiteOption() { return GetOptions() ? GetOptions()->image.siteExport : 1; }
int32_t GetSiteRepresentationOption() { return GetOptions() ? GetOptions()->image.siteRepresentation : 1; }
// Hands out the stored number as it is; a default record gives 0, which callers must treat as 1.
int32_t GetSaveFilterOption() { return GetOptions() ? GetOptions()->image.saveFilter : 1; }
// This and the other yes-or-no getters answer false when there is no record.
bool GetDoorWindowAsBrepOption() { return GetOptions() && GetOptions()->image.doorWindowAsBrep != 0; }
bool GetObjectAsBrepOption() { return GetOptions() && GetOptions()->image.objectAsBrep != 0; }
bool GetQuantitiesOption() { return GetOptions() && GetOptions()->image.quantities != 0; }
bool GetExtendedPropertiesOption() { return GetOptions() && GetOptions()->image.extendedProperties != 0; }
bool GetShowOptionsBeforeSaveOption() { return GetOptions() && GetOptions()->image.showOptionsBeforeSave != 0; }
bool GetOpenDialogOption() { return GetOptions() && GetOptions()->image.showDialogBeforeOpen != 0; }
bool GetShowTreeBeforeSaveOption() { return GetOptions() && GetOptions()->image.showTreeBeforeSave != 0; }
bool GetKeepGlobalIdsOption() { return GetOptions() && GetOptions()->image.keepGlobalIds != 0; }
// The stored flag is a negative, so the zero of the defaults means that space boundaries are
// wanted.
bool GetSpaceBoundariesOption() { return GetOptions() && GetOptions()->image.noSpaceBoundaries == 0; }

// Changes the record in memory only; the file follows at the next Save.
void SetKeepGlobalIdsOption(bool value) {
  if (OptionsRecord* o = GetOptions()) o->image.keepGlobalIds = value ? 1 : 0;
}

void SetSaveAllOptions(bool flag) {
  OptionsRecord* o = GetOptions();
  if (!o) return;
  o->image.saveFilter = 1;
  o->image.keepGlobalIds = 1;
  // Without the flag the B-rep choices stay as the user left them.
  if (!flag) return;
  o->image.doorWindowAsBrep = 1;
  o->image.objectAsBrep = 1;
  o->image.cutCurvedWallAsBrep = 0;
}

bool GetPropertyDataFile(char* path) {
  const OptionsRecord* o = GetOptions();
  if (!o || o->image.propertyDataInUse == 0) return false;
  // The field may be full without a NUL, hence the bounded count; of 256 characters 255 are copied
  // and the NUL takes the last place.
  const size_t n = strnlen(o->image.propertyDataPath, sizeof o->image.propertyDataPath);
  // With no stored path the answer is still true and the caller's buffer is not written, so it
  // must be initialised beforehand.
  if (n > 0 && path) {
    std::memcpy(path, o->image.propertyDataPath, std::min(n, sizeof o->image.propertyDataPath - 1));
    path[std::min(n, sizeof o->image.propertyDataPath - 1)] = 0;
  }
  return true;
}

void SetPsetConfigFile(bool enable, const char* path) {
  OptionsRecord* o = GetOptions();
  if (!o) return;
  o->image.psetConfigEnabled = enable ? 1 : 0;
  // Clearing the whole field first leaves its last byte zero, which ends a path that strncpy has
  // to cut at 255 characters.
  std::memset(o->image.psetConfigPath, 0, sizeof o->image.psetConfigPath);
  if (enable && path) {
    std::strncpy(o->image.psetConfigPath, path, sizeof o->image.psetConfigPath - 1);
  } else {
    // Enabling without a path counts as disabling.
    o->image.psetConfigEnabled = 0;
  }
}

bool GetPsetConfigFile(char* path) {
  const OptionsRecord* o = GetOptions();
  if (!o || o->image.psetConfigEnabled == 0) return false;
  const size_t n = strnlen(o->image.psetConfigPath, sizeof o->image.psetConfigPath);
  // Unlike GetPropertyDataFile, an empty stored path answers false here.
  if (n == 0) return false;
  // A null buffer just asks whether a file is set.
  if (!path) return true;
  const size_t kept = std::min(n, sizeof o->image.psetConfigPath - 1);
  std::memcpy(path, o->image.psetConfigPath, kept);
  path[kept] = 0;
  return true;
}

}  // namespace exchange
