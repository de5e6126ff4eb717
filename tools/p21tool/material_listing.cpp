/*
 * Lists materials, layer sets and the material of related elements in two stages. MaterialLines
 * first passes each record it can judge to Take, which copies names, numbers and references into
 * the maps of Materials. The references are resolved after the pass, because a record may refer to
 * one further down the file, and the length unit and the deleted owner histories may also come
 * late. An instance that was not collected then shows as "#?" or leaves its line out. The lines
 * are sorted last, since the maps have no fixed order.
 */
#include "tools/p21tool/material_listing.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "step/engine/engine.h"
#include "step/model/model.h"
#include "tools/p21tool/explicit_attributes.h"

namespace p21tool {

namespace {

using ifc::StepParam;
using ifc::StepParamKind;

// The thickness stays in the file's unit until it is printed; a material of 0 means the record
// held no reference.
struct Layer {
  uint32_t material = 0;
  double thickness = 0;
};

struct LayerSet {
  std::string name;
  std::vector<uint32_t> layers;
};

struct Usage {
  uint32_t layerSet = 0;
  std::string direction, sense;
  double offset = 0;
};

struct Relation {
  uint32_t ownerHistory = 0;
  std::vector<uint32_t> related;
  uint32_t material = 0;
};

struct Root {
  int32_t entity = -1;
  std::string globalId;
  uint32_t ownerHistory = 0;
};

// What the listing needs of the file, by instance number.
struct Materials {
  std::unordered_map<uint32_t, std::string> materials;
  std::unordered_map<uint32_t, Layer> layers;
  std::unordered_map<uint32_t, LayerSet> layerSets;
  std::unordered_map<uint32_t, Usage> usages;
  std::unordered_map<uint32_t, std::vector<uint32_t>> lists;
  std::vector<std::pair<uint32_t, Relation>> relations;
  std::unordered_map<uint32_t, Root> roots;
  // Holds the type of instances the other maps do not describe too, so that MaterialOf can at
  // least name the entity.
  std::unordered_map<uint32_t, int32_t> entityOf;
  std::unordered_set<uint32_t> deletedHistories;
  // Stays 1 when no SI length unit is met, so lengths are then printed as the file has them.
  double metresPerUnit = 1.0;
  bool lengthUnitSeen = false;
};

// Null when the entity type has no such attribute or the record is too short. The readers below
// accept null and give an empty text, 0 or an empty list, so their callers need no test.
const StepParam* At(const std::vector<const StepParam*>& values, int32_t entity, std::string_view attribute) {
  const int32_t at = AttributePosition(entity, attribute);
  return at >= 0 && static_cast<size_t>(at) < values.size() ? values[static_cast<size_t>(at)] : nullptr;
}

std::string TextOf(const StepParam* p) {
  return p && (p->Kind() == StepParamKind::String || p->Kind() == StepParamKind::Enumeration) ? std::string(p->Text())
                                                                                                : std::string();
}

uint32_t ReferenceOf(const StepParam* p) { return p && p->Kind() == StepParamKind::Reference ? p->Reference() : 0; }

// Looks through one typed wrapper, so IFCLENGTHMEASURE(0.2) and a bare 0.2 both give 0.2. A value
// that is not a number, an unset one included, counts as 0.
double NumberOf(const StepParam* p) {
  if (p && p->Kind() == StepParamKind::Typed) p = p->Inner();
  if (!p) return 0;
  if (p->Kind() == StepParamKind::Real) return p->Real();
  if (p->Kind() == StepParamKind::Integer) return p->Integer();
  return 0;
}

// Members that are not references are passed over, so an index in the result need not be the
// member's place in the file's list.
std::vector<uint32_t> ReferencesOf(const StepParam* list) {
  std::vector<uint32_t> out;
  if (list && list->Kind() == StepParamKind::List)
    for (const StepParam* p = list->First(); p; p = p->Next())
      if (p->Kind() == StepParamKind::Reference) out.push_back(p->Reference());
  return out;
}

// An unset prefix arrives here as an empty text, matches no entry and gives 1, the plain metre.
double PrefixFactor(const std::string& prefix) {
  static const std::pair<const char*, double> kPrefixes[] = {
      {"KILO", 1e3}, {"HECTO", 1e2}, {"DECA", 1e1}, {"DECI", 1e-1}, {"CENTI", 1e-2}, {"MILLI", 1e-3}, {"MICRO", 1e-6}};
  for (const auto& [name, factor] : kPrefixes)
    if (prefix == name) return factor;
  return 1.0;
}

// Expects as many values as the entity type has explicit attributes, which MaterialLines checks,
// since attributes are found by position. Types are compared exactly in the first chain; the part
// for roots below also takes subtypes.
void Take(uint32_t number, int32_t entity, const std::vector<const StepParam*>& values, Materials& m) {
  using namespace ifc;
  m.entityOf[number] = entity;
  if (entity == kIfcMaterial) {
    m.materials[number] = TextOf(At(values, entity, "Name"));
  } else if (entity == kIfcMaterialLayer) {
    m.layers[number] = {ReferenceOf(At(values, entity, "Material")), NumberOf(At(values, entity, "LayerThickness"))};
  } else if (entity == kIfcMaterialLayerSet) {
    m.layerSets[number] = {TextOf(At(values, entity, "LayerSetName")),
                           ReferencesOf(At(values, entity, "MaterialLayers"))};
  } else if (entity == kIfcMaterialLayerSetUsage) {
    m.usages[number] = {ReferenceOf(At(values, entity, "ForLayerSet")),
                        TextOf(At(values, entity, "LayerSetDirection")), TextOf(At(values, entity, "DirectionSense")),
                        NumberOf(At(values, entity, "OffsetFromReferenceLine"))};
  } else if (entity == kIfcMaterialList) {
    m.lists[number] = ReferencesOf(At(values, entity, "Materials"));
  } else if (entity == kIfcOwnerHistory) {
    if (TextOf(At(values, entity, "ChangeAction")) == "DELETED") m.deletedHistories.insert(number);
  } else if (entity == kIfcSIUnit) {
    // The first SI length unit in the file's order sets the scale and later ones are ignored. With
    // the prefix MILLI the factor is 0.001.
    if (!m.lengthUnitSeen && TextOf(At(values, entity, "UnitType")) == "LENGTHUNIT") {
      m.lengthUnitSeen = true;
      m.metresPerUnit = PrefixFactor(TextOf(At(values, entity, "Prefix")));
    }
  }
  if (!IsKindOf(entity, kIfcRoot)) return;
  // Positions asked of IfcRoot fit its subtypes as well, because inherited attributes keep their
  // places at the front.
  const uint32_t owner = ReferenceOf(At(values, kIfcRoot, "OwnerHistory"));
  m.roots[number] = {entity, TextOf(At(values, kIfcRoot, "GlobalId")), owner};
  if (entity == kIfcRelAssociatesMaterial)
    m.relations.push_back({number,
                           {owner, ReferencesOf(At(values, entity, "RelatedObjects")),
                            ReferenceOf(At(values, entity, "RelatingMaterial"))}});
}

// Six significant digits: 240 in a file of millimetres gives 240 * 0.001, printed as "0.24". The
// longest such text, exponent and sign included, fits the buffer.
std::string Length(double value, double metresPerUnit) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6g", value * metresPerUnit);
  return text;
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The "#?" for an unknown material has no quotes, which tells it from a material really named so.
std::string MaterialName(const Materials& m, uint32_t number) {
  const auto at = m.materials.find(number);
  return at == m.materials.end() ? std::string("#?") : Quoted(at->second);
}

// Layers keep the order of the set. Two layers of 120 and 40 in millimetres give "layer set 'W':
// 'Brick' 0.12, 'Air' 0.04"; a set without layers ends at the colon.
std::string LayerSetLine(const Materials& m, const LayerSet& set) {
  std::string line = "layer set " + Quoted(set.name) + ":";
  for (size_t i = 0; i < set.layers.size(); ++i) {
    const auto layer = m.layers.find(set.layers[i]);
    line += i == 0 ? " " : ", ";
    line += layer == m.layers.end()
                ? std::string("#?")
                : MaterialName(m, layer->second.material) + " " + Length(layer->second.thickness, m.metresPerUnit);
  }
  return line;
}

// What the relating material is, as an element's line says it.
std::string MaterialOf(const Materials& m, uint32_t number) {
  if (m.materials.count(number)) return "material " + MaterialName(m, number);
  if (const auto usage = m.usages.find(number); usage != m.usages.end()) {
    const auto set = m.layerSets.find(usage->second.layerSet);
    return "usage " + Quoted(set == m.layerSets.end() ? std::string("#?") : set->second.name) + " " +
           usage->second.direction + " " + usage->second.sense + " " +
           Length(usage->second.offset, m.metresPerUnit);
  }
  if (const auto list = m.lists.find(number); list != m.lists.end()) {
    std::string line = "list";
    for (size_t i = 0; i < list->second.size(); ++i) line += (i == 0 ? " " : ", ") + MaterialName(m, list->second[i]);
    return line;
  }
  // Reached by a relating material of another type, such as a layer or a layer set related without
  // a usage; its entity name stands for it.
  const auto entity = m.entityOf.find(number);
  return entity == m.entityOf.end() ? std::string("#?") : ifc::EntityDescriptors[entity->second].name;
}

}  // namespace

bool MaterialLines(const std::string& path, std::vector<std::string>& lines, std::string& why) {
  ifc::IfcParser parser;
  if (!parser.OpenFile(path.c_str())) {
    parser.CloseFile();
    why = path + " is not a Part 21 file that can be read";
    return false;
  }
  Materials m;
  std::vector<const StepParam*> values;
  while (const ifc::StepRecord* record = parser.NextRecord()) {
    const ifc::StepPartial* partial = record->First();
    if (record->Complex() || !partial || partial->UserDefined()) continue;
    const ifc::IfcEntityDescriptor* descriptor = ifc::EntityByName(partial->Keyword(), record->Number());
    if (!descriptor) continue;
    values.clear();
    for (const StepParam* p = partial->First(); p; p = p->Next()) values.push_back(p);
    // With a different count the positions would pair names with the wrong values, so the record
    // is dropped and references to it stay unresolved.
    if (values.size() != ExplicitAttributes(descriptor->index).size()) continue;
    Take(record->Number(), descriptor->index, values, m);
  }
  // The loop ends on a null record both at the end of the data and when the parser gives up;
  // GaveUp tells the two apart.
  const bool complete = !parser.GaveUp();
  parser.CloseFile();
  if (!complete) {
    why = "the DATA section of " + path + " could not be read to its end";
    return false;
  }

  std::vector<std::string> materials, sets, elements;
  for (const auto& [number, name] : m.materials) materials.push_back("material " + Quoted(name));
  for (const auto& [number, set] : m.layerSets) sets.push_back(LayerSetLine(m, set));
  size_t relations = 0;
  for (const auto& [number, relation] : m.relations) {
    // Counted before the elements are looked up, so a relation whose elements are all unknown
    // still adds to the total. One without an owner history has 0 here and is not taken as deleted
    // on that account.
    if (m.deletedHistories.count(relation.ownerHistory)) continue;
    ++relations;
    const std::string material = MaterialOf(m, relation.material);
    for (uint32_t element : relation.related) {
      const auto root = m.roots.find(element);
      if (root == m.roots.end()) continue;
      elements.push_back(std::string(ifc::EntityDescriptors[root->second.entity].name) + " " +
                         root->second.globalId + " " + material);
    }
  }
  // Cleared after the last failure exit, so a failed call leaves the caller's lines as they were.
  lines.clear();
  // Each group is sorted by itself, which keeps materials before sets before elements. Equal lines
  // are kept: two materials of one name give two lines.
  for (std::vector<std::string>* group : {&materials, &sets, &elements}) {
    std::sort(group->begin(), group->end());
    lines.insert(lines.end(), group->begin(), group->end());
  }
  lines.push_back("materials " + std::to_string(materials.size()) + ", layer sets " + std::to_string(sets.size()) +
                  ", relations " + std::to_string(relations));
  return true;
}

int RunMaterials(const std::string& path) {
  std::vector<std::string> lines;
  std::string why;
  // The listing is complete before anything is printed, so a failed read puts no partial list on
  // stdout.
  if (!MaterialLines(path, lines, why)) {
    std::fprintf(stderr, "p21tool: error: %s\n", why.c_str());
    return 2;
  }
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  return 0;
}

}  // namespace p21tool
