/*
 * Finds an object's property sets by name, adds, replaces and reads the properties in them, and
 * uses this to carry a layer name, a pen colour and an exterior flag. A set that others also use
 * is first copied and the object moved to the copy, so a change stays with that object. Values are
 * not edited in place: a new property takes the old one's place and the whole list is written
 * back. A caller that passes a set to be changed must go on with the handle it gets back, which
 * may name the copy.
 */
#include "properties/elements/named_property_sets.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "properties/elements/ifc_values.h"
#include "properties/model/ifc_property_access.h"

using namespace properties;
using ifc::IfcInstance;

namespace {

using PropertyList = ifc::IfcSet<ifc::IfcProperty_Hnd>;

constexpr const char* kDraughtingSet = "PSet_Draughting";
constexpr size_t kLayerNameRoom = 128;

bool SameName(const ifc::IfcString& name, const char* text) {
  // A null text matches nothing, so a search without a name finds no property.
  return text && hostapi::CompareText(TextOf(name).GetText(), text, true);
}

// The object's set of that Name and the relationship that relates it.
IfcInstance* FindSetAndRelation(const ifc::IfcObject_Hnd& object, const char* name, IfcInstance** relation) {
  *relation = nullptr;
  if (!ifc::IsLiveInstance(object.instance) || !name) return nullptr;
  for (IfcInstance* rel : Members(ifc::GetIsDefinedBy(*object.instance))) {
    if (!IsA<ifc::IfcRelDefinesByProperties_Hnd>(rel)) continue;
    IfcInstance* set = ifc::IfcRelDefinesByProperties_Hnd(rel).GetRelatingPropertyDefinition().instance;
    // The first match in IsDefinedBy order wins; a later set of the same name is not reached.
    if (IsA<ifc::IfcPropertySet_Hnd>(set) && SameName(ifc::IfcRoot_Hnd(set).GetName(), name)) {
      *relation = rel;
      return set;
    }
  }
  return nullptr;
}

// The live relationship in IsDefinedBy that relates the set.
IfcInstance* RelationOf(const ifc::IfcObject_Hnd& object, IfcInstance* set) {
  if (!ifc::IsLiveInstance(object.instance)) return nullptr;
  for (IfcInstance* rel : Members(ifc::GetIsDefinedBy(*object.instance))) {
    if (IsA<ifc::IfcRelDefinesByProperties_Hnd>(rel) &&
        ifc::IfcRelDefinesByProperties_Hnd(rel).GetRelatingPropertyDefinition().instance == set)
      return rel;
  }
  return nullptr;
}

IfcInstance* Relate(exchange::ExportContext& context, const ifc::IfcObject_Hnd& object, IfcInstance* set,
                    const ifc::IfcString& name, const ifc::IfcString& description) {
  ifc::IfcSet<ifc::IfcObject_Hnd> objects{ifc::IfcEmptyAggr()};
  objects.Add(object.instance);
  return ifc::CreateIfcRelDefinesByProperties(context.Factory(), IfcText(CXString::NewGlobalId()),
                                              context.ownerHistory, name, description, objects,
                                              ifc::IfcPropertySetDefinition_Hnd(set))
      .instance;
}

IfcInstance* NewSet(exchange::ExportContext& context, const ifc::IfcObject_Hnd& object, const char* name,
                    const PropertyList& properties) {
  const ifc::IfcPropertySet_Hnd set =
      ifc::CreateIfcPropertySet(context.Factory(), IfcText(CXString::NewGlobalId()), context.ownerHistory,
                                ifc::IfcString(name ? name : ""), ifc::IfcString(), properties);
  if (!ifc::IsLiveInstance(set.instance)) return nullptr;
  // A set is found only through the object's relationships, so one that could not be related
  // counts as not made.
  if (!Relate(context, object, set.instance, ifc::IfcString(), ifc::IfcString())) return nullptr;
  return set.instance;
}

// Other objects see the set too.
bool Shared(IfcInstance* set, IfcInstance* relation) {
  // Without a relationship from this object nothing shows that the set is its own, so it is
  // treated as shared and gets copied.
  if (!relation) return true;
  // Three ways to share: one relationship listing several objects, several relationships naming
  // the set, or a type that holds it.
  return ifc::IfcRelDefines_Hnd(relation).GetRelatedObjects().Count() > 1 ||
         LiveReferrers(*set, kKeyPropertyDefinitionOf) > 1 || LiveReferrers(*set, kKeyDefinesType) > 0;
}

// The set the object may change: the set itself when only the object sees
// it, else a copy with the same properties related to the object alone, the
// object leaving the shared relationship.
IfcInstance* PrivateSet(exchange::ExportContext& context, const ifc::IfcObject_Hnd& object, IfcInstance* set) {
  IfcInstance* relation = RelationOf(object, set);
  if (!Shared(set, relation)) return set;
  const ifc::IfcPropertySet_Hnd source(set);
  // The copy has its own GlobalId but lists the same property instances. Callers may therefore
  // swap entries in its list, but must not alter or delete the properties themselves, which the
  // source still lists.
  const ifc::IfcPropertySet_Hnd copy =
      ifc::CreateIfcPropertySet(context.Factory(), IfcText(CXString::NewGlobalId()), context.ownerHistory,
                                source.GetName(), source.GetDescription(), source.GetHasProperties());
  if (!ifc::IsLiveInstance(copy.instance)) return nullptr;
  const ifc::IfcRelDefinesByProperties_Hnd old(relation);
  // The new relationship is made before the object leaves the old one, so a failure here leaves
  // the object with its old set. It takes over the old name and description, because the search
  // for extended sets recognises a relationship by these texts.
  if (!Relate(context, object, copy.instance, relation ? old.GetName() : ifc::IfcString(),
              relation ? old.GetDescription() : ifc::IfcString()))
    return nullptr;
  if (relation) {
    const ifc::IfcSet<ifc::IfcObject_Hnd> objects = old.GetRelatedObjects();
    ifc::IfcSet<ifc::IfcObject_Hnd> rest{ifc::IfcEmptyAggr()};
    for (IfcInstance* other : Members(objects))
      if (other != object.instance) rest.Add(other);
    // If walls 1, 2 and 3 shared the relationship and wall 1 leaves, 2 and 3 stay in it. If the
    // object was alone in it, and the set was shared by another relationship or a type, the
    // relationship would end up empty and is marked deleted instead.
    if (rest.Count() > 0)
      old.SetRelatedObjects(rest);
    else
      relation->flags |= ifc::kInstanceDeleted;
  }
  return copy.instance;
}

// "%d": blanks, a sign and digits, the rest not looked at.
bool ScanInteger(const char* text, int32_t* value) {
  if (!text) return false;
  char* end = nullptr;
  // strtol sets errno only on failure, so a leftover ERANGE would make a good number fail.
  errno = 0;
  const long n = std::strtol(text, &end, 10);
  // No digits leave `end` at the start and fail. The range test is needed where long is wider than
  // 32 bits: 3000000000 fits there without ERANGE but not in the result.
  if (end == text || errno == ERANGE || n < INT32_MIN || n > INT32_MAX) return false;
  *value = int32_t(n);
  return true;
}

// "%lf" without the locale: blanks, then the longest number; a value that is
// not finite is not one.
bool ScanReal(const char* text, double* value) {
  if (!text) return false;
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r') ++text;
  // from_chars takes no plus sign, so one is skipped, except before a minus: "+-5" keeps its plus
  // and fails instead of reading as -5.
  if (*text == '+' && text[1] != '-') ++text;
  double v = 0.0;
  const std::from_chars_result r = std::from_chars(text, text + std::strlen(text), v);
  if (r.ec != std::errc() || r.ptr == text || !std::isfinite(v)) return false;
  *value = v;
  return true;
}

// The type name must match exactly, case included, and an unknown one fails. The factor applies to
// reals alone; integers are stored as read.
bool ValueByType(const char* typeName, const char* text, double factor, ifc::IfcValue* value) {
  if (!typeName) return false;
  // A boolean accepts any text: one without a leading number leaves n at 0 and gives false, while
  // "2" gives true.
  if (std::strcmp(typeName, "IfcBoolean") == 0) {
    int32_t n = 0;
    (void)ScanInteger(text, &n);
    *value = BooleanValue(n != 0);
    return true;
  }
  if (std::strcmp(typeName, "IfcInteger") == 0) {
    int32_t n = 0;
    if (!ScanInteger(text, &n)) return false;
    *value = IntegerValue(n);
    return true;
  }
  if (std::strcmp(typeName, "IfcReal") == 0) {
    double d = 0.0;
    // The product is tested as well as the number: 1e308 is finite, but times 1000 it is not.
    if (!ScanReal(text, &d) || !std::isfinite(d * factor)) return false;
    *value = RealValue(d * factor);
    return true;
  }
  if (std::strcmp(typeName, "IfcString") == 0) {
    *value = LabelValue(text ? text : "");
    return true;
  }
  return false;
}

ifc::IfcPropertySingleValue_Hnd NewSingleValue(exchange::ExportContext& context, const ifc::IfcString& name,
                                               const ifc::IfcString& description, const ifc::IfcValue& value) {
  return ifc::CreateIfcPropertySingleValue(context.Factory(), name, description, value, ifc::IfcUnit());
}

// Whether a live instance other than `except` refers to the instance.
bool HeldByOthers(const IfcInstance& instance, const IfcInstance* except) {
  for (const ifc::IfcBackReference node : instance.BackReferences())
    if (ifc::IsLiveReferrer(node) && node.referrer != except) return true;
  return false;
}

// A property a merge replaced goes, and with a complex property the parts
// nothing else holds: saved again and again, an element's set keeps one
// colour, not the components of every earlier one.
void DeleteReplaced(IfcInstance* property) {
  // A deleted instance reads as no entity: its parts are read first.
  const std::vector<IfcInstance*> parts = IsA<ifc::IfcComplexProperty_Hnd>(property)
                                              ? Members(ifc::IfcComplexProperty_Hnd(property).GetHasProperties())
                                              : std::vector<IfcInstance*>{};
  property->flags |= ifc::kInstanceDeleted;
  for (IfcInstance* part : parts)
    if (ifc::IsLiveInstance(part) && !HeldByOthers(*part, property)) DeleteReplaced(part);
}

}  // namespace

ifc::IfcPropertySet_Hnd FindPropertySetByName(const ifc::IfcObject_Hnd& object, const char* name) {
  IfcInstance* relation = nullptr;
  return ifc::IfcPropertySet_Hnd(FindSetAndRelation(object, name, &relation));
}

bool AddPropertiesToNamedSet(exchange::ExportContext& context, const ifc::IfcObject_Hnd& object, const char* setName,
                             const PropertyList& properties) {
  // An empty list ends here, before a set is made or a shared one copied for nothing.
  if (!ifc::IsLiveInstance(object.instance) || properties.Count() == 0) return false;
  IfcInstance* relation = nullptr;
  IfcInstance* set = FindSetAndRelation(object, setName, &relation);
  if (!set) return NewSet(context, object, setName, properties) != nullptr;
  IfcInstance* own = PrivateSet(context, object, set);
  if (!own) return false;
  // A replaced property is deleted with the set that held it alone; the
  // shared set it came from still lists it.
  const bool deleteReplaced = own == set;
  set = own;
  const std::vector<IfcInstance*> given = Members(properties);
  PropertyList merged{ifc::IfcEmptyAggr()};
  // Present properties keep their order, those whose name is also given drop out, and the given
  // ones go to the end: A, B, C with B and D given becomes A, C, B, D.
  for (IfcInstance* present : Members(ifc::IfcPropertySet_Hnd(set).GetHasProperties())) {
    const CXString name = TextOf(ifc::IfcProperty_Hnd(present).GetName());
    bool replaced = false;
    for (IfcInstance* g : given) replaced = replaced || TextOf(ifc::IfcProperty_Hnd(g).GetName()).Equals(name);
    if (!replaced)
      merged.Add(present);
    else if (deleteReplaced)
      DeleteReplaced(present);
  }
  for (IfcInstance* g : given) merged.Add(g);
  ifc::IfcPropertySet_Hnd(set).SetHasProperties(merged);
  return true;
}

bool GetPropertyNameAt(const ifc::IfcPropertySet_Hnd& set, int32_t index, CXString* name) {
  if (!IsA<ifc::IfcPropertySet_Hnd>(set.instance) || index < 0) return false;
  const PropertyList list = set.GetHasProperties();
  ifc::IfcInstance* const* member = list.At(uint32_t(index));
  if (!member) return false;
  if (name) *name = TextOf(ifc::IfcProperty_Hnd(*member).GetName());
  return true;
}

// A negative index adds a property, making and relating a new set called `setName` if `set` is not
// live; an index from 0 replaces the value at that position. On success `set` holds the set that
// was written.
bool SetPropertyValueByType(exchange::ExportContext& context, const ifc::IfcObject_Hnd& object,
                            ifc::IfcPropertySet_Hnd& set, const char* setName, int32_t index, const char* propertyName,
                            const char* typeName, const char* valueText, double factor) {
  const bool live = IsA<ifc::IfcPropertySet_Hnd>(set.instance);
  if (index >= 0 && !live) return false;
  ifc::IfcValue value;
  // The text is converted before anything is created or copied, so one that does not fit its type
  // leaves the model as it was.
  if (!ValueByType(typeName, valueText, factor, &value)) return false;
  if (index < 0) {
    const ifc::IfcPropertySingleValue_Hnd made =
        NewSingleValue(context, ifc::IfcString(propertyName ? propertyName : ""), ifc::IfcString(), value);
    if (!ifc::IsLiveInstance(made.instance)) return false;
    PropertyList one{ifc::IfcEmptyAggr()};
    one.Add(made.instance);
    if (!live) {
      if (!ifc::IsLiveInstance(object.instance)) return false;
      IfcInstance* created = NewSet(context, object, setName, one);
      set = ifc::IfcPropertySet_Hnd(created);
      return created != nullptr;
    }
    IfcInstance* target = PrivateSet(context, object, set.instance);
    if (!target) return false;
    PropertyList list = ifc::IfcPropertySet_Hnd(target).GetHasProperties();
    list.Add(made.instance);
    ifc::IfcPropertySet_Hnd(target).SetHasProperties(list);
    set = ifc::IfcPropertySet_Hnd(target);
    return true;
  }
  const PropertyList list = set.GetHasProperties();
  const std::vector<IfcInstance*> members = Members(list);
  // An index past the end fails rather than adding, and a property that is not a single value
  // cannot be replaced here.
  if (size_t(index) >= members.size() || !IsA<ifc::IfcPropertySingleValue_Hnd>(members[size_t(index)])) return false;
  const ifc::IfcPropertySingleValue_Hnd present(members[size_t(index)]);
  // Must come before PrivateSet: otherwise writing an unchanged value would split a shared set
  // into copies.
  if (SameValue(present.GetNominalValue(), value)) return true;
  IfcInstance* target = PrivateSet(context, object, set.instance);
  if (!target) return false;
  // A new instance is needed because another set, such as the source of a copy, may list the
  // present one. Name and description carry over; `propertyName` serves only when adding.
  const ifc::IfcPropertySingleValue_Hnd made = NewSingleValue(context, present.GetName(), present.GetDescription(), value);
  if (!ifc::IsLiveInstance(made.instance)) return false;
  PropertyList changed{ifc::IfcEmptyAggr()};
  // The replacement takes the old position, so the other properties keep their indexes. `members`
  // may come from the shared set, which is fine because the copy lists the same instances.
  for (size_t k = 0; k < members.size(); ++k) changed.Add(k == size_t(index) ? made.instance : members[k]);
  ifc::IfcPropertySet_Hnd(target).SetHasProperties(changed);
  set = ifc::IfcPropertySet_Hnd(target);
  return true;
}

// An index within range decides alone; any other index falls back to the name. The type name is
// not used: the tag of the stored value decides how it is written as text.
bool GetPropertyValueByType(const ifc::IfcPropertySet_Hnd& set, int32_t index, const char* propertyName,
                            const char*, CXString* valueText, double factor) {
  if (!IsA<ifc::IfcPropertySet_Hnd>(set.instance)) return false;
  const std::vector<IfcInstance*> members = Members(set.GetHasProperties());
  IfcInstance* property = nullptr;
  if (index >= 0 && size_t(index) < members.size()) {
    property = members[size_t(index)];
  } else {
    // The loop does not stop at a match, so among properties of the same name the last one is
    // read.
    for (IfcInstance* member : members)
      if (ifc::IsLiveInstance(member) && SameName(ifc::IfcProperty_Hnd(member).GetName(), propertyName)) property = member;
  }
  // A property that is missing or deleted has no value to give.
  if (!IsA<ifc::IfcPropertySingleValue_Hnd>(property)) return false;
  const ifc::IfcValue value = ifc::IfcPropertySingleValue_Hnd(property).GetNominalValue();
  CXString text;
  int32_t n = 0;
  double d = 0.0;
  switch (TagOf(value)) {
    case kTagBoolean:
      (void)BooleanOf(value, &n);
      // An unset boolean arrives as -1 and is written as "0", like false.
      text.Assign(n == 1 ? "1" : "0");
      break;
    case kTagInteger:
      if (!IntegerOf(value, &n)) return false;
      text.Assign(std::to_string(n).c_str());
      break;
    case kTagReal:
      if (!RealOf(value, &d)) return false;
      // Reverses the scaling done on writing: 2.5 stored with a factor of 1000 is 2500 and comes
      // back as 2.5. A factor of 0 leaves the value unscaled instead of dividing by zero.
      if (factor != 0.0) d /= factor;
      if (!std::isfinite(d)) return false;
      text.Assign(ShortestRealText(d).c_str());
      break;
    case kTagLabel:
      if (!TextOf(value, kTagLabel, &text)) return false;
      break;
    default:
      return false;
  }
  // The caller's text is assigned only here, so every failure leaves it untouched.
  if (valueText) *valueText = text;
  return true;
}

bool ExportIsExteriorProperty(exchange::ExportContext& context, const ifc::IfcObject_Hnd& object, const char* setName,
                              const char* propertyName, bool exterior) {
  const ifc::IfcPropertySingleValue_Hnd flag =
      NewSingleValue(context, ifc::IfcString(propertyName ? propertyName : ""), ifc::IfcString(), BooleanValue(exterior));
  if (!ifc::IsLiveInstance(flag.instance)) return false;
  PropertyList one{ifc::IfcEmptyAggr()};
  one.Add(flag.instance);
  // If the set already has a property of this name, the new flag replaces it, so exporting again
  // does not pile up flags.
  return AddPropertiesToNamedSet(context, object, setName, one);
}

bool ExportLayerColorProperties(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                                const ifc::IfcObject_Hnd& object) {
  uint32_t color = 0;
  char layer[64] = {};
  // Both the colour and the layer name are required; if either is missing, nothing is created.
  if (!ElemRec_GetPenColor(records, i, &color) || !GetLayerName(layer, ElemRec_GetLayer(records, i))) return false;
  const ifc::IfcPropertySingleValue_Hnd name =
      NewSingleValue(context, ifc::IfcString("Layername"), ifc::IfcString(), LabelValue(layer));
  PropertyList components{ifc::IfcEmptyAggr()};
  const char* const kComponents[] = {"Red", "Green", "Blue"};
  // Red sits in the lowest byte, then green, then blue: 0x203040 gives Red 0x40 = 64, Green 0x30 =
  // 48 and Blue 0x20 = 32.
  for (int32_t c = 0; c < 3; ++c)
    components.Add(NewSingleValue(context, ifc::IfcString(kComponents[c]), ifc::IfcString(),
                                  IntegerValue(int32_t((color >> (8 * c)) & 0xFF)))
                       .instance);
  const ifc::IfcComplexProperty_Hnd colour = ifc::CreateIfcComplexProperty(
      context.Factory(), ifc::IfcString("Color"), ifc::IfcString(), ifc::IfcString("Color"), components);
  if (!ifc::IsLiveInstance(name.instance) || !ifc::IsLiveInstance(colour.instance)) return false;
  PropertyList both{ifc::IfcEmptyAggr()};
  both.Add(name.instance);
  both.Add(colour.instance);
  return AddPropertiesToNamedSet(context, object, kDraughtingSet, both);
}

bool ImportLayerColorProperties(ElemRecArray records, int32_t i, const ifc::IfcObject_Hnd& object) {
  const ifc::IfcPropertySet_Hnd set = FindPropertySetByName(object, kDraughtingSet);
  if (!set.instance) return false;
  std::string layer;
  bool hasLayer = false;
  int32_t rgb[3] = {0, 0, 0};
  bool found[3] = {false, false, false};
  for (IfcInstance* property : Members(set.GetHasProperties())) {
    if (IsA<ifc::IfcPropertySingleValue_Hnd>(property) &&
        SameName(ifc::IfcProperty_Hnd(property).GetName(), "Layername")) {
      CXString text;
      if (TextOf(ifc::IfcPropertySingleValue_Hnd(property).GetNominalValue(), kTagLabel, &text)) {
        // One place of the room is held back, so a longer name is cut to 127 characters.
        layer.assign(text.GetText(), std::min(size_t(text.GetLength()), kLayerNameRoom - 1));
        hasLayer = true;
      }
    } else if (IsA<ifc::IfcComplexProperty_Hnd>(property) &&
               SameName(ifc::IfcProperty_Hnd(property).GetName(), "Color")) {
      for (IfcInstance* component : Members(ifc::IfcComplexProperty_Hnd(property).GetHasProperties())) {
        if (!IsA<ifc::IfcPropertySingleValue_Hnd>(component)) continue;
        const char* const kComponents[] = {"Red", "Green", "Blue"};
        for (int32_t c = 0; c < 3; ++c) {
          int32_t n = 0;
          if (SameName(ifc::IfcProperty_Hnd(component).GetName(), kComponents[c]) &&
              IntegerOf(ifc::IfcPropertySingleValue_Hnd(component).GetNominalValue(), &n)) {
            // Masked to one byte so that a large value cannot spill into the next component when
            // the colour is put together: 300 becomes 44.
            rgb[c] = n & 0xFF;
            found[c] = true;
          }
        }
      }
    }
  }
  // The bytes go back where the export took them from: 64, 48 and 32 make 0x203040 again. If a
  // component is missing, the pen stays as it is rather than getting a colour with a made-up 0.
  if (found[0] && found[1] && found[2])
    (void)ElemRec_SetPenByColor(records, i, uint32_t(rgb[0]) | uint32_t(rgb[1]) << 8 | uint32_t(rgb[2]) << 16);
  // The answer tells only whether the layer was set; a missing or refused colour does not change
  // it.
  return hasLayer && ElemRec_SetLayerFromName(records, i, layer.c_str());
}

bool ReadIsExternal(const ifc::IfcObject_Hnd& object, uint8_t* flag) {
  if (!flag) return false;
  const ifc::IfcPropertySet_Hnd set = FindPropertySetByName(object, "Pset_WallCommon");
  if (!set.instance) return false;
  for (IfcInstance* property : Members(set.GetHasProperties())) {
    if (!IsA<ifc::IfcPropertySingleValue_Hnd>(property) ||
        !SameName(ifc::IfcProperty_Hnd(property).GetName(), "IsExternal"))
      continue;
    int32_t b = 0;
    // The first single value of this name settles the matter: if it is not a boolean the search
    // ends with false and the flag untouched. An unset boolean succeeds and gives 0.
    if (!BooleanOf(ifc::IfcPropertySingleValue_Hnd(property).GetNominalValue(), &b)) return false;
    *flag = b == 1 ? 1 : 0;
    return true;
  }
  return false;
}
