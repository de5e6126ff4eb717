/*
 * Gives exported elements their IFC materials. GetIfcMaterial finds or creates the IfcMaterial of
 * a host fill; the layer set functions build on it, and CreateMaterialLayerSetUsage chooses
 * between a single fill and a composite. ReadMaterialAssociations comes last: it ties the finished
 * select to the element, or keeps an equal relation already there and gives up the new select. The
 * maps of known materials live in the export context, so the elements of a save share them.
 */
#include "convert/element_materials.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "addon/foundation/foundation.h"
#include "convert/material_association.h"
#include "convert/walls/ifc_access.h"

namespace convert {

using namespace ifc;
using ifcaccess::ForEach;
using ifcaccess::Live;
using ifcaccess::TextOf;

namespace {

// In host units, before lengthFactor: an element of 0.3 still takes a composite of 0.300005.
constexpr double kThicknessTolerance = 0.00001;
// Lengths read back from a file are equal within this share of their size
// (at least 1 in the file's unit).
constexpr double kSameLengthShare = 1e-6;

// Fills with these two names stand for no material, so no IfcMaterial is made of them. Case is
// ignored.
bool IsReservedFillName(const char* name) {
  for (const int16_t item : {kNoMaterialName, kInvalidMaterialName}) {
    IFCXString reserved;
    reserved.PutName(item);
    if (reserved.GetText() && strcasecmp(name, reserved.GetText()) == 0) return true;
  }
  return false;
}

// A name as the host keeps a fill's: at most 31 characters.
std::string HostName(const std::string& name) {
  char shortName[hostapi::kShortNameSize + 1] = {};
  hostapi::MakeShortName(shortName, name.c_str(), nullptr);
  return shortName;
}

// The IfcMaterials the file held when first asked for in this save, by
// name and then by the name cut as the host cuts it, the first of each in
// the file's order.
IfcInstance* FileMaterialNamed(exchange::ExportContext& context, const char* name) {
  if (!context.fileMaterialsRead) {
    // Set before reading, so a missing or empty file is not searched again. Materials created
    // later in the save are not added to this map.
    context.fileMaterialsRead = true;
    if (context.file) {
      exchange::InstanceList found = exchange::CollectInstances(*context.file, IfcMaterial_Hnd::kEntityIndex);
      // emplace keeps the first entry of a name, so the list is turned into file order beforehand.
      std::reverse(found.begin(), found.end());
      for (IfcInstance* m : found)
        if (IsLiveInstance(m)) context.fileMaterials.emplace(TextOf(IfcMaterial_Hnd(m).GetName()), m);
      // A separate second pass: every full name is in before a cut one is tried, so a cut name
      // cannot displace a real match.
      for (IfcInstance* m : found)
        if (IsLiveInstance(m)) context.fileMaterials.emplace(HostName(TextOf(IfcMaterial_Hnd(m).GetName())), m);
    }
  }
  const auto at = context.fileMaterials.find(name);
  return at != context.fileMaterials.end() && IsLiveInstance(at->second) ? at->second : nullptr;
}

bool SameLength(double a, double b) {
  // Around 300 the allowance is 0.0003, so 300.0002 is equal; below 1 it stays at 0.000001 and
  // does not shrink with the value.
  return std::fabs(a - b) <= kSameLengthShare * std::max({1.0, std::fabs(a), std::fabs(b)});
}

double LengthOf(const IfcReal& value) { return value.IsSet() ? value.Value() : 0.0; }

// Empty for a missing material, so two layers without one compare as equal.
std::string MaterialName(const IfcMaterial_Hnd& material) {
  return IsLiveInstance(material.instance) ? TextOf(material.GetName()) : std::string();
}

template <class Aggregate>
std::vector<IfcInstance*> MembersOf(const Aggregate& aggregate) {
  std::vector<IfcInstance*> members;
  ForEach(aggregate, [&](const IfcHandle& h) { members.push_back(h.instance); });
  return members;
}

bool SameLayerSets(const IfcMaterialLayerSet_Hnd& a, const IfcMaterialLayerSet_Hnd& b) {
  if (!IsLiveInstance(a.instance) || !IsLiveInstance(b.instance)) return false;
  if (a.instance == b.instance) return true;
  if (TextOf(a.GetLayerSetName()) != TextOf(b.GetLayerSetName())) return false;
  const std::vector<IfcInstance*> ours = MembersOf(a.GetMaterialLayers()), theirs = MembersOf(b.GetMaterialLayers());
  if (ours.size() != theirs.size()) return false;
  for (size_t i = 0; i < ours.size(); ++i) {
    const auto x = Live<IfcMaterialLayer_Hnd>(IfcHandle(ours[i])), y = Live<IfcMaterialLayer_Hnd>(IfcHandle(theirs[i]));
    if (!x.instance || !y.instance || MaterialName(x.GetMaterial()) != MaterialName(y.GetMaterial()) ||
        !SameLength(LengthOf(x.GetLayerThickness()), LengthOf(y.GetLayerThickness())))
      return false;
  }
  return true;
}

bool SameUsages(const IfcMaterialLayerSetUsage_Hnd& a, const IfcMaterialLayerSetUsage_Hnd& b) {
  return a.GetLayerSetDirection() == b.GetLayerSetDirection() && a.GetDirectionSense() == b.GetDirectionSense() &&
         SameLength(LengthOf(a.GetOffsetFromReferenceLine()), LengthOf(b.GetOffsetFromReferenceLine())) &&
         SameLayerSets(a.GetForLayerSet(), b.GetForLayerSet());
}

bool SameLists(const IfcMaterialList_Hnd& a, const IfcMaterialList_Hnd& b) {
  const std::vector<IfcInstance*> ours = MembersOf(a.GetMaterials()), theirs = MembersOf(b.GetMaterials());
  if (ours.size() != theirs.size()) return false;
  for (size_t i = 0; i < ours.size(); ++i)
    if (MaterialName(IfcMaterial_Hnd(ours[i])) != MaterialName(IfcMaterial_Hnd(theirs[i]))) return false;
  return true;
}

// Whether the two material selects give an element the same material.
bool SameMaterials(IfcInstance* a, IfcInstance* b) {
  if (!IsLiveInstance(a) || !IsLiveInstance(b)) return false;
  if (a == b) return true;
  // Only selects of the same entity are compared, by content rather than identity; a usage never
  // equals a bare layer set, even when it holds that set.
  if (const auto x = Live<IfcMaterial_Hnd>(IfcHandle(a)), y = Live<IfcMaterial_Hnd>(IfcHandle(b)); x.instance && y.instance)
    return MaterialName(x) == MaterialName(y);
  if (const auto x = Live<IfcMaterialLayerSetUsage_Hnd>(IfcHandle(a)), y = Live<IfcMaterialLayerSetUsage_Hnd>(IfcHandle(b));
      x.instance && y.instance)
    return SameUsages(x, y);
  if (const auto x = Live<IfcMaterialLayerSet_Hnd>(IfcHandle(a)), y = Live<IfcMaterialLayerSet_Hnd>(IfcHandle(b));
      x.instance && y.instance)
    return SameLayerSets(x, y);
  if (const auto x = Live<IfcMaterialList_Hnd>(IfcHandle(a)), y = Live<IfcMaterialList_Hnd>(IfcHandle(b)); x.instance && y.instance)
    return SameLists(x, y);
  return false;
}

bool HeldByAny(const IfcInstance& instance) {
  for (const IfcBackReference node : instance.BackReferences())
    if (IsLiveReferrer(node)) return true;
  return false;
}

// A usage or layer set that nothing holds goes, with the layer set and the
// layers only it held. Materials stay: the fill table of the save holds
// them for other elements.
void GiveUpUnheld(IfcInstance* select) {
  if (!IsLiveInstance(select) || HeldByAny(*select)) return;
  if (const auto usage = Live<IfcMaterialLayerSetUsage_Hnd>(IfcHandle(select)); usage.instance) {
    // The set is read before the usage is flagged, and the flag comes before the recursion: a
    // usage still live would count as holding the set and keep it.
    IfcInstance* set = usage.GetForLayerSet().instance;
    select->flags |= kInstanceDeleted;
    GiveUpUnheld(set);
  } else if (const auto set = Live<IfcMaterialLayerSet_Hnd>(IfcHandle(select)); set.instance) {
    // Members are copied while the set is still live; each goes only if nothing else holds it.
    const std::vector<IfcInstance*> layers = MembersOf(set.GetMaterialLayers());
    select->flags |= kInstanceDeleted;
    for (IfcInstance* layer : layers)
      if (IsLiveInstance(layer) && !HeldByAny(*layer)) layer->flags |= kInstanceDeleted;
  }
}

// The element leaves the material relation: the relation goes, and when it
// related other objects too it is written again for them alone, under its
// own GlobalId, owner history, name and description.
void LeaveRelation(exchange::ExportContext& context, const IfcRelAssociatesMaterial_Hnd& relation,
                   IfcInstance* element) {
  IfcSet<IfcRoot_Hnd> rest{IfcEmptyAggr()};
  ForEach(relation.GetRelatedObjects(), [&](const IfcHandle& h) {
    if (h.instance != element && IsLiveInstance(h.instance)) (void)rest.Add(h.instance);
  });
  if (rest.Count() == 0) {
    relation.instance->flags |= kInstanceDeleted;
    return;
  }
  // Read before the old relation is flagged. It is flagged before the new one is created, so the
  // two are never live together under one GlobalId.
  const IfcString id = relation.GetGlobalId(), name = relation.GetName(), description = relation.GetDescription();
  const IfcOwnerHistory_Hnd owner = relation.GetOwnerHistory();
  const IfcMaterialSelect material = relation.GetRelatingMaterial();
  relation.instance->flags |= kInstanceDeleted;
  (void)CreateIfcRelAssociatesMaterial(context.Factory(), id, owner, name, description, rest, material);
}

}  // namespace

IfcMaterial_Hnd GetIfcMaterial(exchange::ExportContext& context, int16_t fill, const char* name) {
  // An empty handle is a normal answer: the layer builders pass it on and still add the layer.
  if (!name || IsReservedFillName(name)) return IfcMaterial_Hnd();
  // The fill index is tried first, then the name in the file, and only then is a material created.
  // Elements sharing a fill thus share one IfcMaterial.
  const auto found = context.fillMaterials.find(fill);
  if (found != context.fillMaterials.end() && IsLiveInstance(found->second)) return IfcMaterial_Hnd(found->second);
  IfcMaterial_Hnd material(FileMaterialNamed(context, name));
  if (!material.instance) material = CreateIfcMaterial(context.Factory(), IfcString(name));
  if (IsLiveInstance(material.instance)) context.fillMaterials[fill] = material.instance;
  return material;
}

IfcMaterial_Hnd GetIfcMaterialForIndex(exchange::ExportContext& context, int16_t material) {
  if (material < 1) return IfcMaterial_Hnd();
  char name[256] = {};
  GetWallMaterialName(material, name);
  return GetIfcMaterial(context, material, name);
}

IfcMaterial_Hnd GetElementIfcMaterial(exchange::ExportContext& context, ElemRecArray records, int32_t entry) {
  int16_t material = 0;
  if (!ElemRec_GetMaterialIndex(records, entry, &material)) return IfcMaterial_Hnd();
  return GetIfcMaterialForIndex(context, material);
}

IfcMaterialLayerSet_Hnd CreateSingleMaterialLayerSet(exchange::ExportContext& context, int16_t fill,
                                                     double lengthFactor, double thickness) {
  char name[256] = {};
  if (fill < 1 || !GetFillName(fill, name) || IsReservedFillName(name)) return IfcMaterialLayerSet_Hnd();
  const IfcMaterial_Hnd material = GetIfcMaterial(context, fill, name);
  IfcList<IfcMaterialLayer_Hnd> layers;
  // The layer holds the thickness in the file's unit: 0.3 with a factor of 1000 becomes 300.
  layers.Add(exchange::ExportMaterialLayer(context, material, thickness * lengthFactor).instance);
  return exchange::ExportMaterialLayerSet(context, IfcString(name), layers);
}

IfcMaterialLayerSet_Hnd CreateCompositeLayerSet(exchange::ExportContext& context, int16_t composite,
                                                double lengthFactor, double thickness) {
  if (composite >= 0) return IfcMaterialLayerSet_Hnd();
  // Composites come as negative numbers: -4 asks for composite 4.
  const int16_t index = static_cast<int16_t>(-composite);
  char name[256] = {};
  int16_t count = 0;
  double total = 0;
  // A composite whose total differs from the element's thickness gives no set, since its layers
  // would not add up to the element.
  if (!GetCompositeInfo(index, name, &count, &total) || count < 1 || std::fabs(total - thickness) >= kThicknessTolerance)
    return IfcMaterialLayerSet_Hnd();
  IfcList<IfcMaterialLayer_Hnd> layers;
  double sum = 0;
  for (int32_t j = 0; j < count; ++j) {
    int16_t fill = 0;
    char fillName[256] = {};
    double skin = 0;
    // One unreadable skin gives up the whole set rather than leaving a gap in the layers.
    if (!GetCompositeSkin(index, nullptr, j, &fill, fillName, &skin)) return IfcMaterialLayerSet_Hnd();
    const IfcMaterial_Hnd material = GetIfcMaterial(context, fill, fillName);
    layers.Add(exchange::ExportMaterialLayer(context, material, skin * lengthFactor).instance);
    sum += skin;
  }
  // The skins are added up as well, because the stated total need not equal their sum: 0.1 + 0.05
  // + 0.1 gives 0.25 and fails for a thickness of 0.3.
  if (std::fabs(sum - thickness) >= kThicknessTolerance) return IfcMaterialLayerSet_Hnd();
  return exchange::ExportMaterialLayerSet(context, IfcString(name), layers);
}

IfcMaterialLayerSetUsage_Hnd CreateMaterialLayerSetUsage(exchange::ExportContext& context, int16_t material,
                                                         double thickness, double offset, int32_t direction,
                                                         int32_t sense, double lengthFactor) {
  // The sign picks the source: negative a composite, positive a single fill, 0 neither, which ends
  // in an empty usage.
  IfcMaterialLayerSet_Hnd set;
  if (material < 0) set = CreateCompositeLayerSet(context, material, lengthFactor, thickness);
  if (material > 0) set = CreateSingleMaterialLayerSet(context, material, lengthFactor, thickness);
  if (!IsLiveInstance(set.instance)) return IfcMaterialLayerSetUsage_Hnd();
  // A direction outside 1 to 3 falls back to 1.
  const int32_t axis = direction >= 1 && direction <= 3 ? direction : 1;
  return CreateIfcMaterialLayerSetUsage(context.Factory(), set, IfcLayerSetDirectionEnum(axis),
                                        IfcDirectionSenseEnum(sense == 0 ? 1 : 2), IfcReal(offset * lengthFactor));
}

// Makes the element's material relation fit the given select, reusing an equal one so that a
// repeated save does not add another. False when the element or select is not live, or no relation
// could be created.
bool ReadMaterialAssociations(exchange::ExportContext& context, const IfcRoot_Hnd& element,
                              const IfcMaterialSelect& material) {
  IfcInstance* select = material.Instance();
  if (!IsLiveInstance(select) || !IsLiveInstance(element.instance)) return false;
  IfcRelAssociatesMaterial_Hnd kept;
  std::vector<IfcRelAssociatesMaterial_Hnd> others;
  // Only sorts here; changes wait until the walk is over, since LeaveRelation deletes and creates
  // relations that the walk could meet. A second equal relation lands in others and is left too.
  ForEach(GetHasAssociations(*element.instance), [&](const IfcHandle& h) {
    const auto relation = Live<IfcRelAssociatesMaterial_Hnd>(h);
    if (!relation.instance || exchange::HasDeletedOwnerHistory(h)) return;
    if (!kept.instance && SameMaterials(relation.GetRelatingMaterial().Instance(), select)) kept = relation;
    else others.push_back(relation);
  });
  for (const IfcRelAssociatesMaterial_Hnd& relation : others) LeaveRelation(context, relation, element.instance);
  if (kept.instance) {
    // The kept relation has its own equal select, which makes the one built for this call surplus.
    // GiveUpUnheld removes a usage or layer set unless something else holds it.
    if (kept.GetRelatingMaterial().Instance() != select) GiveUpUnheld(select);
    return true;
  }
  IfcSet<IfcRoot_Hnd> related;
  (void)related.Add(element.instance);
  return IsLiveInstance(CreateIfcRelAssociatesMaterial(context.Factory(), IfcString(CXString::NewGlobalId().GetText()),
                                                       context.ownerHistory, IfcString(), IfcString(), related, material)
                            .instance);
}

}  // namespace convert
