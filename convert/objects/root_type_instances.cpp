/*
 * Turns the parameters of an object's library part into typed IFC data, by way of a table that
 * says which parameter feeds which attribute. RootTypeValues first finds the root type, the table
 * then loads that type's attribute list, and each value is looked up through this list. One path
 * creates a new instance from the values; two others write them into an instance that already
 * exists. Nothing is cached per element, but all paths taking a context share the one table kept
 * in it. FindRootType has to succeed before any value is read, because it fixes where the lookups
 * start.
 */
#include "convert/objects/root_type_instances.h"

#include <new>
#include <string>
#include <vector>

#include "addon/hostapi/hostapi.h"
#include "convert/element_guids.h"

namespace convert {

using namespace ifc;

namespace {

constexpr const char* kRootTypeParameter = "Ifc2xRootType";
// Upper bound for both parameter walks, so indices 0 to 998 are tried; a walk ends sooner when a
// read fails.
constexpr int32_t kParameterWalk = 999;

// True means the two texts match; all the lookups here depend on that sense.
bool NoCase(const char* a, const char* b) { return hostapi::CompareText(a, b, false); }

// The name is only pointed to, not copied, so its text must outlive the item.
struct EnumItem {
  int32_t value;
  const char* name;
};

// The items of a schema enumeration at their 1-based positions.
template <class Enum>
std::vector<EnumItem> SchemaItems() {
  std::vector<EnumItem> items;
  // Values start at 1, which leaves 0 free for ItemOf to mean no match. The third name gets 3, and
  // the last one gets kCount.
  for (int32_t k = 0; k < Enum::kCount; ++k) items.push_back({k + 1, Enum::kNames[k]});
  return items;
}

// The covering's type as the table names its items.
const std::vector<EnumItem> kCoveringItems = {{1, "CEILING"}, {2, "FLOORING"},     {3, "CLADDING"},
                                              {4, "ROOFING"}, {9, "USERDEFINED"}, {10, "NOTDEFINED"}};
// Values 5 to 8 have no entry above, so any text other than the six names gives 10, the same as
// NOTDEFINED itself.
constexpr int32_t kCoveringNotDefined = 10;

// The element's parameters from the root-type parameter on, read through
// the names the table's attributes give them.
class RootTypeValues {
 public:
  RootTypeValues(ElemRecArray records, int32_t i) : records_(records), i_(i) {}

  // Finds the root-type parameter; false when the walk ends first.
  bool FindRootType() {
    for (int32_t n = 0; n < kParameterWalk; ++n) {
      std::string name, value;
      if (!Read(n, &name, &value)) return false;
      if (!NoCase(name.c_str(), kRootTypeParameter)) continue;
      // Value starts its walk here, so a parameter of a fitting name that stands earlier is not
      // seen. With the root type at index 12, lookups read 12, 13 and so on.
      start_ = n;
      // This is empty when the parameter holds no text, and the result is still true, so callers
      // must cope with an empty root type.
      rootType_ = value;
      return true;
    }
    return false;
  }
  const std::string& RootType() const { return rootType_; }

  // The value of the attribute's parameter; unset when empty or missing.
  IfcString Text(const RootConversionAttributes& attributes, const char* attribute) const {
    const std::string value = Value(attributes, attribute);
    // Unset and empty are kept apart here because UpdateRootTypeAttributes uses IsSet to decide
    // whether to overwrite.
    return value.empty() ? IfcString() : IfcString(value.c_str());
  }
  // The value of the attribute's parameter text among the items; the
  // default when it is none of them.
  int32_t Enumerated(const RootConversionAttributes& attributes, const char* attribute,
                     const std::vector<EnumItem>& items, int32_t fallback) const {
    const std::string value = Value(attributes, attribute);
    for (const EnumItem& item : items)
      if (!value.empty() && NoCase(value.c_str(), item.name)) return item.value;
    return fallback;
  }

 private:
  bool Read(int32_t n, std::string* name, std::string* value) const {
    // The host call is given no buffer sizes, so these must hold the longest name and text it can
    // write, terminator included.
    char nameBuffer[33] = {};
    char text[257] = {};
    int32_t kind = 0;
    if (!ElemRec_GetParam(records_, i_, n, nameBuffer, &kind, text, nullptr)) return false;
    name->assign(nameBuffer);
    // Only kind 2 is taken as text. A parameter of another kind still counts as found, but with an
    // empty value.
    value->assign(kind == 2 ? text : "");
    return true;
  }
  // Looks up in two steps: the attribute's name selects a table entry, then that entry's plName
  // selects the parameter whose value is returned.
  std::string Value(const RootConversionAttributes& attributes, const char* attribute) const {
    for (const RootConversionAttribute& a : attributes) {
      if (!NoCase(a.name.c_str(), attribute)) continue;
      for (int32_t n = start_; n < kParameterWalk; ++n) {
        std::string name, value;
        if (!Read(n, &name, &value)) return {};
        if (NoCase(name.c_str(), a.plName.c_str())) return value;
      }
      // The first entry for the attribute decides; a later entry of the same name is not tried
      // when its parameter is missing.
      return {};
    }
    return {};
  }

  ElemRecArray records_;
  int32_t i_;
  // Index of the root-type parameter, set by FindRootType.
  int32_t start_ = 0;
  std::string rootType_;
};

// The root type's entity with the values read; null for a root type
// without an entity here.
IfcHandle CreateOfRootType(exchange::ExportContext& context, const RootTypeValues& values,
                           const RootConversionAttributes& attributes, const std::string& globalId) {
  // Points into the string held by values, so it is good only while that object lives unchanged.
  const char* type = values.RootType().c_str();
  const IfcString id(globalId.c_str());
  const IfcString name = values.Text(attributes, "Name"), description = values.Text(attributes, "Description"),
                  objectType = values.Text(attributes, "ObjectType"), tag = values.Text(attributes, "Tag");
  IfcInstanceFactory& f = context.Factory();
  const IfcOwnerHistory_Hnd& owner = context.ownerHistory;
  const IfcObjectPlacement_Hnd noPlacement;
  const IfcProductRepresentation_Hnd noShape;
  if (NoCase(type, "IfcCurtainWall"))
    return IfcHandle(
        CreateIfcCurtainWall(f, id, owner, name, description, objectType, noPlacement, noShape, tag).instance);
  if (NoCase(type, "IfcCovering"))
    return IfcHandle(CreateIfcCovering(f, id, owner, name, description, objectType, noPlacement, noShape, tag,
                                       IfcCoveringTypeEnum(values.Enumerated(attributes, "CoveringType",
                                                                             kCoveringItems, kCoveringNotDefined)))
                         .instance);
  // Text that names no item falls back to kCount, the last position of the enumeration. Ramp and
  // stair below do the same.
  if (NoCase(type, "IfcRailing"))
    return IfcHandle(CreateIfcRailing(f, id, owner, name, description, objectType, noPlacement, noShape, tag,
                                      IfcRailingTypeEnum(values.Enumerated(attributes, "PredefinedType",
                                                                           SchemaItems<IfcRailingTypeEnum>(),
                                                                           IfcRailingTypeEnum::kCount)))
                         .instance);
  if (NoCase(type, "IfcRamp"))
    return IfcHandle(CreateIfcRamp(f, id, owner, name, description, objectType, noPlacement, noShape, tag,
                                   IfcRampTypeEnum(values.Enumerated(attributes, "ShapeType",
                                                                     SchemaItems<IfcRampTypeEnum>(),
                                                                     IfcRampTypeEnum::kCount)))
                         .instance);
  if (NoCase(type, "IfcStair"))
    return IfcHandle(CreateIfcStair(f, id, owner, name, description, objectType, noPlacement, noShape, tag,
                                    IfcStairTypeEnum(values.Enumerated(attributes, "ShapeType",
                                                                       SchemaItems<IfcStairTypeEnum>(),
                                                                       IfcStairTypeEnum::kCount)))
                         .instance);
  // The four further numeric attributes are left unset, as no parameter is read for them.
  if (NoCase(type, "IfcStairFlight"))
    return IfcHandle(CreateIfcStairFlight(f, id, owner, name, description, objectType, noPlacement, noShape, tag,
                                          IfcInt(), IfcInt(), IfcReal(), IfcReal())
                         .instance);
  if (NoCase(type, "IfcRampFlight"))
    return IfcHandle(
        CreateIfcRampFlight(f, id, owner, name, description, objectType, noPlacement, noShape, tag).instance);
  return IfcHandle();
}

// Must list the same names as the branches of CreateOfRootType. A name missing here is never
// created; one present only here takes a GlobalId without giving an instance.
bool HasEntity(const std::string& rootType) {
  for (const char* t : {"IfcCurtainWall", "IfcCovering", "IfcRailing", "IfcRamp", "IfcStair", "IfcStairFlight",
                        "IfcRampFlight"})
    if (NoCase(rootType.c_str(), t)) return true;
  return false;
}

}  // namespace

RootConversionHolder& ExportRootConversion(exchange::ExportContext& context) {
  // The context owns the holder through an untyped pointer, so the deleter and the As call below
  // must both name the type that was allocated.
  if (!context.rootConversion)
    context.rootConversion.Reset(new RootConversionHolder(),
                                 [](void* p) { delete static_cast<RootConversionHolder*>(p); });
  return *context.rootConversion.As<RootConversionHolder>();
}

bool CreateRootTypeInstance(RootConversionEntry& table, exchange::ExportContext& context, ElemRecArray records,
                            int32_t i, IfcHandle* out) {
  if (!out) return false;
  RootTypeValues values(records, i);
  if (!values.FindRootType()) return false;
  RootConversionAttributes attributes;
  if (!table.LoadRootTypeAttributes(values.RootType().c_str(), attributes)) return false;
  // The GlobalId is taken for the save only when an instance is made.
  if (!HasEntity(values.RootType())) return false;
  const IfcHandle made = CreateOfRootType(context, values, attributes, GetKeptElementGuid(context, records, i));
  // The caller's handle is written only after this check, so it keeps its old content on every
  // failure.
  if (!IsLiveInstance(made.instance)) return false;
  *out = made;
  return true;
}

RootConversionEntry* ExportRootConversionTable(exchange::ExportContext& context) {
  RootConversionHolder& holder = ExportRootConversion(context);
  // A table that cannot be parsed says nothing on export.
  if (!holder.Table()) {
    RootConversionEntry* table = new (std::nothrow) RootConversionEntry();
    if (!table) return nullptr;
    (void)table->ParseRootConversion();
    // Adopted whatever the parse returned, so that later elements find this table instead of
    // parsing again.
    holder.Adopt(table);
  }
  return holder.Table();
}

bool CreateRootTypeInstance(exchange::ExportContext& context, ElemRecArray records, int32_t i, IfcHandle* out) {
  RootConversionEntry* table = ExportRootConversionTable(context);
  return table && CreateRootTypeInstance(*table, context, records, i, out);
}

bool UpdateRootTypeAttributes(const RootConversionEntry& table, ElemRecArray records, int32_t i,
                              const IfcHandle& instance) {
  RootTypeValues values(records, i);
  // A root-type parameter that holds no text gives an empty name, which is turned away before the
  // table is asked.
  if (!values.FindRootType() || values.RootType().empty()) return false;
  RootConversionAttributes attributes;
  if (!table.LoadRootTypeAttributes(values.RootType().c_str(), attributes)) return false;
  // Checked before the first setter, because the casts below to root, object and element hold only
  // for an entity derived from them, as a building element is.
  if (!IsLiveInstance(instance.instance) || !instance.instance->HasEntity(kIfcBuildingElement)) return false;
  // An empty parameter leaves the attribute as the instance has it.
  const IfcString name = values.Text(attributes, "Name"), description = values.Text(attributes, "Description"),
                  objectType = values.Text(attributes, "ObjectType"), tag = values.Text(attributes, "Tag");
  if (name.IsSet()) IfcRoot_Hnd(instance.instance).SetName(name);
  if (description.IsSet()) IfcRoot_Hnd(instance.instance).SetDescription(description);
  if (objectType.IsSet()) IfcObject_Hnd(instance.instance).SetObjectType(objectType);
  if (tag.IsSet()) IfcElement_Hnd(instance.instance).SetTag(tag);
  // True even when all four parameters were empty and nothing was written, unlike
  // UpdateRootTypeEnumeration.
  return true;
}

bool UpdateRootTypeAttributes(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                              const IfcHandle& instance) {
  const RootConversionEntry* table = ExportRootConversionTable(context);
  return table && UpdateRootTypeAttributes(*table, records, i, instance);
}

namespace {

// The item of the parameter among the enumeration's, 0 for none.
template <class Enum>
int32_t ItemOf(const RootTypeValues& values, const RootConversionAttributes& attributes, const char* attribute) {
  // Zero cannot clash with a real item, since SchemaItems numbers from 1.
  return values.Enumerated(attributes, attribute, SchemaItems<Enum>(), 0);
}

}  // namespace

bool UpdateRootTypeEnumeration(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                               const IfcHandle& instance) {
  const RootConversionEntry* table = ExportRootConversionTable(context);
  RootTypeValues values(records, i);
  if (!table || !values.FindRootType() || !IsLiveInstance(instance.instance)) return false;
  RootConversionAttributes attributes;
  if (!table->LoadRootTypeAttributes(values.RootType().c_str(), attributes)) return false;
  const char* type = values.RootType().c_str();
  IfcInstance* made = instance.instance;
  // The parameter and the instance must agree on the entity; a part that says IfcStair leaves a
  // railing instance untouched and the result is false.
  if (NoCase(type, "IfcRailing") && made->HasEntity(IfcRailing_Hnd::kEntityIndex)) {
    const int32_t item = ItemOf<IfcRailingTypeEnum>(values, attributes, "PredefinedType");
    // Without a match the present value stays. ExportGenericObject, for one, creates railings with
    // item 5, and that remains unless the text names an item.
    if (item != 0) IfcRailing_Hnd(made).SetPredefinedType(IfcRailingTypeEnum(item));
    return item != 0;
  }
  if (NoCase(type, "IfcStair") && made->HasEntity(IfcStair_Hnd::kEntityIndex)) {
    const int32_t item = ItemOf<IfcStairTypeEnum>(values, attributes, "ShapeType");
    if (item != 0) IfcStair_Hnd(made).SetShapeType(IfcStairTypeEnum(item));
    return item != 0;
  }
  if (NoCase(type, "IfcRamp") && made->HasEntity(IfcRamp_Hnd::kEntityIndex)) {
    const int32_t item = ItemOf<IfcRampTypeEnum>(values, attributes, "ShapeType");
    if (item != 0) IfcRamp_Hnd(made).SetShapeType(IfcRampTypeEnum(item));
    return item != 0;
  }
  // Reached for root types without an enumeration handled here, coverings among them, and when the
  // instance is of another entity.
  return false;
}

}  // namespace convert
