/*
 * Turns the material relation of an element into one host material index. ReadElementMaterial
 * sorts the relation into a kind and fills the names or the layer record, with lengths divided by
 * the length factor; ApplyToElement then chooses by that kind and by the class of the element.
 * Fills and composites share one signed range: a fill is positive, a composite negative and 0
 * means not found, and the searches here depend on that sign.
 */
#include "convert/material_association.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "addon/foundation/foundation.h"
#include "convert/walls/ifc_access.h"
#include "exchange/session/session.h"

namespace convert {

using namespace ifc;
using ifcaccess::ForEach;
using ifcaccess::Live;
using ifcaccess::TextOf;

namespace {

// An absolute difference, used for the total and for each skin: 0.2 and 0.200005 count as equal,
// 0.2 and 0.2001 do not.
constexpr double kLayerTolerance = 0.00001;
// With the plain name this makes 1024 candidates, from "Name" over "Name_1" to "Name_1023".
constexpr int32_t kLastSuffix = 1023;

// Warnings of the material import.
constexpr int16_t kMoreThanOneRelation = 30;
constexpr int16_t kLayerSetWithoutName = 35;
constexpr int16_t kLayerSetRenamed = 36;
constexpr int16_t kTooManyLayers = 37;

std::string NameListText(int16_t item) {
  IFCXString text;
  text.PutName(item);
  return text.GetText() ? text.GetText() : "";
}

bool SameNoCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// A name as the host keeps an attribute's: at most 31 characters.
std::string HostName(const std::string& name) {
  char shortName[hostapi::kShortNameSize + 1] = {};
  hostapi::MakeShortName(shortName, name.c_str(), nullptr);
  return shortName;
}

// A null or deleted material gives an empty name, which a layer replaces by "Undefined 1" and
// FillIndexByName by "1".
std::string MaterialName(const IfcMaterial_Hnd& material) {
  return IsLiveInstance(material.instance) ? TextOf(material.GetName()) : std::string();
}

// The fill "IFC_INVALID" or "IFC_NOMATERIAL".
int16_t ReservedFill(int16_t item) { return FillIndexByName(NameListText(item)); }

}  // namespace

int32_t MaterialClassOfElement(int32_t elemType) {
  switch (elemType) {
    case ElemType_Wall:
    case ElemType_Slab:
    case ElemType_Roof:
      return 2;
    case ElemType_Column:
    case ElemType_Beam:
    case ElemType_Object:
    case ElemType_Mesh:
      return 1;
    default:
      return 0;
  }
}

int16_t FillIndexByName(const std::string& name) {
  const std::string used = name.empty() ? "1" : name;
  const int16_t found = FindFillIndex(used.c_str());
  return found != 0 ? found : FindOrCreateFill(used.c_str());
}

// The usage's own values are stored before the layer set is read, so they have changed even when
// the result is false.
bool MaterialLayerSetRecord::ReadUsage(const IfcMaterialLayerSetUsage_Hnd& usage, double lengthFactor) {
  if (!IsLiveInstance(usage.instance)) return false;
  const char* sense = usage.GetDirectionSense().Name();
  // Just the word "NEGATIVE" gives 0; a missing sense counts as positive.
  positiveSense = sense && std::strcmp(sense, "NEGATIVE") == 0 ? 0 : 1;
  const IfcReal along = usage.GetOffsetFromReferenceLine();
  // An unset or non-finite offset or a factor of 0 gives 0; otherwise 200 with a factor of 1000
  // gives 0.2.
  offset = along.IsSet() && std::isfinite(along.Value()) && lengthFactor != 0 ? along.Value() / lengthFactor : 0;
  const char* axis = usage.GetLayerSetDirection().Name();
  // AXIS1, a missing axis and an unknown name all give 1.
  direction = 1;
  if (axis && std::strcmp(axis, "AXIS2") == 0) direction = 2;
  if (axis && std::strcmp(axis, "AXIS3") == 0) direction = 3;
  return ReadLayerSet(usage.GetForLayerSet(), lengthFactor);
}

bool MaterialLayerSetRecord::ReadLayerSet(const IfcMaterialLayerSet_Hnd& set, double lengthFactor) {
  // Emptied before the set is tested, so a record used again keeps no layers of an earlier set
  // when the read fails.
  layers.clear();
  totalThickness = 0;
  name.clear();
  if (!IsLiveInstance(set.instance)) return false;
  name = TextOf(set.GetLayerSetName());
  instanceNumber = static_cast<int32_t>(set.instance->number);
  ForEach(set.GetMaterialLayers(), [&](const IfcHandle& h) {
    const auto layer = Live<IfcMaterialLayer_Hnd>(h);
    // A deleted layer is left out altogether, while one with an unusable thickness is kept with 0
    // and still takes up a skin.
    if (!layer.instance) return;
    MaterialLayerEntry entry;
    entry.name = MaterialName(layer.GetMaterial());
    if (entry.name.empty()) entry.name = "Undefined 1";
    const IfcReal thickness = layer.GetLayerThickness();
    if (thickness.IsSet() && std::isfinite(thickness.Value()) && lengthFactor != 0)
      entry.thickness = thickness.Value() / lengthFactor;
    totalThickness += entry.thickness;
    layers.push_back(entry);
  });
  return true;
}

bool MaterialLayerSetRecord::Reverse() {
  std::reverse(layers.begin(), layers.end());
  if (positiveSense) {
    offset += totalThickness;
    positiveSense = 0;
  } else {
    offset -= totalThickness;
    positiveSense = 1;
  }
  return true;
}

// Needs an i within the layers. With ten layers and eight skins, i = 6 gives that layer alone and
// i = 7 the sum of layers 7, 8 and 9.
double MaterialLayerSetRecord::SkinThickness(int32_t i) const {
  const int32_t count = static_cast<int32_t>(layers.size());
  if (i < kMaxCompositeSkins - 1 || count <= kMaxCompositeSkins) return layers[size_t(i)].thickness;
  double sum = 0;
  for (int32_t k = i; k < count; ++k) sum += layers[size_t(k)].thickness;
  return sum;
}

bool MaterialLayerSetRecord::EqualsComposite(int16_t composite, int16_t ownFlags, int16_t flags) const {
  // The usage must match exactly: a composite with flags 3, for walls and slabs, is not equal for
  // a wall that asks for 1. Flags of 0 skip the test.
  if (flags != 0 && (ownFlags & 7) != flags) return false;
  char compositeName[256] = {};
  int16_t skins = 0;
  double total = 0;
  // The composite calls take a positive index, so -5 is asked for as 5.
  const int16_t index = static_cast<int16_t>(-composite);
  if (!GetCompositeInfo(index, compositeName, &skins, &total)) return false;
  const int32_t count = std::min<int32_t>(static_cast<int32_t>(layers.size()), kMaxCompositeSkins);
  // The count is capped but the total is not: the last skin takes in the surplus layers, so the
  // sums still agree.
  if (skins != count || std::fabs(totalThickness - total) > kLayerTolerance) return false;
  for (int32_t j = 0; j < count; ++j) {
    int16_t fill = 0;
    char fillName[256] = {};
    double thickness = 0;
    if (!GetCompositeSkin(index, nullptr, j, &fill, fillName, &thickness)) return false;
    // The skin's fill carries the layer's name as the host keeps it: a
    // long name compared whole would never find the composite again.
    if (!SameNoCase(fillName, HostName(layers[size_t(j)].name))) return false;
    if (std::fabs(thickness - SkinThickness(j)) > kLayerTolerance) return false;
  }
  return true;
}

int16_t MaterialLayerSetRecord::FindEqualComposite(const std::string& wanted, int16_t flags,
                                                   std::string* usedName) const {
  char candidate[hostapi::kShortNameSize + 1] = {};
  // Goes on only past a composite that carries the name but differs. If "Wall" is such a one and
  // "Wall_1" is free, the result is 0 and usedName holds "Wall_1".
  for (int32_t n = 0; n <= kLastSuffix; ++n) {
    const std::string suffix = n == 0 ? std::string() : "_" + std::to_string(n);
    hostapi::MakeShortName(candidate, wanted.c_str(), n == 0 ? nullptr : suffix.c_str());
    if (usedName) *usedName = candidate;
    int16_t ownFlags = 0;
    const int16_t found = FindWallMaterialIndex(candidate, &ownFlags);
    // The first half covers both a free name (0) and a fill of that name (positive), neither of
    // which can be compared as a composite.
    if (found >= 0 || EqualsComposite(found, ownFlags, flags)) return found;
  }
  return 0;
}

// May write a made-up name into the record, so a caller that needs the record unchanged passes a
// copy.
int16_t MaterialLayerSetRecord::ToHostComposite(int16_t flags) {
  bool madeUp = false;
  if (name.empty()) {
    // For instance 42 the name is "IFC#42"; madeUp then holds back the warning about renaming, as
    // the set had no name to lose.
    name = "IFC#" + std::to_string(instanceNumber);
    madeUp = true;
    exchange::ReportWarningItem(kLayerSetWithoutName, {instanceNumber});
  }
  std::string used;
  const int16_t equal = FindEqualComposite(name, flags, &used);
  if (equal != 0) return equal;
  // The full name is compared with the one used, so a name cut to the host's length is reported
  // just like one with a suffix.
  if (!madeUp && !SameNoCase(used, name))
    exchange::ReportWarningItem(kLayerSetRenamed, {name.c_str(), used.c_str()});
  const int32_t count = std::min<int32_t>(static_cast<int32_t>(layers.size()), kMaxCompositeSkins);
  // At least one element, so that data() points to storage even for a set without layers.
  std::vector<int16_t> fills(size_t(std::max(count, 1)), 0);
  std::vector<double> thicknesses(size_t(std::max(count, 1)), 0.0);
  bool complete = true;
  for (int32_t i = 0; i < count && complete; ++i) {
    const char* layerName = layers[size_t(i)].name.c_str();
    // Searched again after making the fill, so the search alone decides whether the layer has one.
    // The first layer without a fill ends the loop, and no composite is made.
    int16_t fill = FindFillIndex(layerName);
    if (fill == 0) {
      (void)FindOrCreateFill(layerName);
      fill = FindFillIndex(layerName);
    }
    complete = fill != 0;
    fills[size_t(i)] = fill;
    thicknesses[size_t(i)] = SkinThickness(i);
  }
  if (layers.size() > size_t(kMaxCompositeSkins) && complete)
    exchange::ReportWarningItem(kTooManyLayers, {instanceNumber});
  int16_t index = 0;
  // After 1023 unequal composites of the suffixed names the last one still
  // carries the name: no second composite of that name is made.
  const bool nameTaken = FindWallMaterialIndex(used.c_str(), nullptr) < 0;
  // The new composite's index is found by its name, as the creation itself is only tested for
  // success.
  if (complete && !nameTaken &&
      CreateComposite(used.c_str(), count, fills.data(), thicknesses.data(), static_cast<int16_t>(flags & 7)))
    index = FindWallMaterialIndex(used.c_str(), nullptr);
  // Reached with 0 when a fill was missing, the name was taken or the creation failed.
  if (index == 0) index = ReservedFill(kNoMaterialName);
  return index;
}

// The kind is 0 from the start and set only at the very end, so a false result leaves 0 whenever
// kind is given. Names are appended, not replaced: pass an empty vector.
bool ReadElementMaterial(const IfcHandle& element, int32_t* kind, double lengthFactor,
                         std::vector<std::string>* names, MaterialLayerSetRecord* layerSet) {
  if (!kind) return false;
  *kind = 0;
  if (!IsLiveInstance(element.instance)) return false;
  int32_t found = 0;
  IfcInstance* material = nullptr;
  IfcInstance* relation = nullptr;
  bool stop = false;
  ForEach(GetHasAssociations(*element.instance), [&](const IfcHandle& h) {
    // ForEach goes through all relations, so this flag makes the rest pass without effect and the
    // warning comes once.
    if (stop) return;
    const auto association = Live<IfcRelAssociatesMaterial_Hnd>(h);
    if (!association.instance) return;
    // A second live material relation is reported and ignored, and the first one that gave a kind
    // stands. The pointer relation is set together with found and so is not null here.
    if (found != 0) {
      exchange::ReportWarningItem(kMoreThanOneRelation, {static_cast<int32_t>(element.instance->number),
                                                         static_cast<int32_t>(relation->number)});
      stop = true;
      return;
    }
    IfcInstance* m = association.GetRelatingMaterial().Instance();
    if (!IsLiveInstance(m)) return;
    // Another kind of material, such as a layer set without a usage, leaves found at 0, and the
    // next relation is tried.
    if (m->HasEntity(IfcMaterial_Hnd::kEntityIndex)) found = 1;
    else if (m->HasEntity(IfcMaterialLayerSetUsage_Hnd::kEntityIndex)) found = 2;
    else if (m->HasEntity(IfcMaterialList_Hnd::kEntityIndex)) found = 3;
    if (found != 0) {
      material = m;
      relation = association.instance;
    }
  });
  if (found == 0) return false;
  if (found == 1 && names) names->push_back(MaterialName(IfcMaterial_Hnd(material)));
  if (found == 2) {
    MaterialLayerSetRecord read;
    // Without a record from the caller the usage is read into a local one, so an unreadable usage
    // still gives false.
    MaterialLayerSetRecord* record = layerSet ? layerSet : &read;
    if (!record->ReadUsage(IfcMaterialLayerSetUsage_Hnd(material), lengthFactor)) return false;
  }
  if (found == 3 && names)
    ForEach(IfcMaterialList_Hnd(material).GetMaterials(),
            [&](const IfcHandle& h) { names->push_back(MaterialName(Live<IfcMaterial_Hnd>(h))); });
  *kind = found;
  return true;
}

// The kind decides first, then whether the element's class can carry it; what does not fit gets a
// reserved fill instead of an error.
bool MaterialAssociation::ApplyToElement(ElemRecArray records, int32_t entry) const {
  const int32_t type = ElemRec_GetType(records, entry);
  const int32_t materialClass = MaterialClassOfElement(type);
  int16_t index = 0;
  switch (kind) {
    case 1:
      if (materialClass == 0) {
        index = ReservedFill(kInvalidMaterialName);
        break;
      }
      // The entry keeps its material in this case, since no index is set.
      if (names.empty()) return false;
      index = FillIndexByName(names.front());
      break;
    case 2: {
      // Only walls, slabs and roofs take composites, so a column with a layer set gets the fill
      // "IFC_INVALID".
      if (materialClass != 2) {
        index = ReservedFill(kInvalidMaterialName);
        break;
      }
      // Both Reverse and ToHostComposite change the record, and this method is const.
      MaterialLayerSetRecord copy = layerSet;
      int16_t flags = kCompositeForWalls;
      if (type == ElemType_Slab) flags = kCompositeForSlabs;
      if (type == ElemType_Roof) flags = kCompositeForRoofs;
      // For slabs and roofs the layers of a positive sense are turned before the search, so screed
      // and concrete are looked up as concrete and screed. Walls keep the order of the file
      // whatever the sense.
      if (type != ElemType_Wall && copy.positiveSense) (void)copy.Reverse();
      index = copy.ToHostComposite(flags);
      break;
    }
    case 3:
      index = ReservedFill(kInvalidMaterialName);
      break;
    default:
      index = ReservedFill(kNoMaterialName);
      break;
  }
  return ElemRec_SetMaterialIndex(records, entry, index);
}

}  // namespace convert
