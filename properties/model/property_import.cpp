// The import side of the property handler: the object's property sets, in
// the order its IsDefinedBy relationships stand, into new sets of the node.
#include <utility>

#include "properties/attributes/attribute_vocabulary.h"
#include "properties/model/ifc_property_access.h"
#include "properties/model/property_handler.h"
#include "properties/model/property_value_text.h"

using namespace properties;

namespace {

// Sets whose Name carries this belong to the element's own fields, which
// another reader takes.
constexpr const char* kExtendedSetMark = "Velmark";

// The write goes through OwnAttribute because attribute leaves can be shared between sets. When it
// answers null, the text is dropped and the attribute stays as it was.
void SetAttributeText(CXAttributeSet& attributes, int32_t id, const CXString& text) {
  CXAttribute* attribute = attributes.OwnAttribute(id);
  if (!attribute) return;
  attribute->text = text;
  attribute->hasValue = true;
}

CXValuePair EmptyPair() { return {CXString(""), CXString("")}; }

// The instance's kind picks the branch and the cast then checks that the property is of the
// matching kind. They can differ when the property was found by name: if a definition made "Width"
// a bounded value and the file holds a single value, only the description is taken and the bounds
// stay as defined.
void FillValue(CXProperty& property, ifc::IfcInstance* instance) {
  const ifc::IfcString description = ifc::IfcProperty_Hnd(instance).GetDescription();
  if (description.IsSet()) SetAttributeText(property.Attributes, attribute_id::DESCRIPTION, TextOf(description));
  if (IsA<ifc::IfcPropertySingleValue_Hnd>(instance)) {
    auto* single = dynamic_cast<CXPropertySingleValue*>(&property);
    if (!single) return;
    CXValuePair pair = EmptyPair();
    IfcValueToText(ifc::IfcPropertySingleValue_Hnd(instance).GetNominalValue(), pair);
    single->Value = pair.value;
    single->DataType = pair.dataType;
    // A single value found in the file counts as set whatever its NominalValue holds; a bound
    // below counts only when IsSet says so.
    single->HasValue = true;
  } else if (IsA<ifc::IfcPropertyBoundedValue_Hnd>(instance)) {
    auto* bounded = dynamic_cast<CXPropertyBoundedValue*>(&property);
    if (!bounded) return;
    const ifc::IfcPropertyBoundedValue_Hnd source(instance);
    const ifc::IfcValue lower = source.GetLowerBoundValue();
    const ifc::IfcValue upper = source.GetUpperBoundValue();
    // Each bound stands alone. With a lower bound of 5 and no upper one, LowerSet and HasValue
    // become true, while UpperValue, UpperType and UpperSet keep what the property already had.
    if (lower.IsSet()) {
      CXValuePair pair = EmptyPair();
      IfcValueToText(lower, pair);
      bounded->LowerValue = pair.value;
      bounded->LowerType = pair.dataType;
      bounded->LowerSet = bounded->HasValue = true;
    }
    if (upper.IsSet()) {
      CXValuePair pair = EmptyPair();
      IfcValueToText(upper, pair);
      bounded->UpperValue = pair.value;
      bounded->UpperType = pair.dataType;
      bounded->UpperSet = bounded->HasValue = true;
    }
  } else if (IsA<ifc::IfcPropertyEnumeratedValue_Hnd>(instance)) {
    auto* enumerated = dynamic_cast<CXPropertyEnumValue*>(&property);
    if (!enumerated) return;
    // One pair for all members: a member the conversion leaves alone adds
    // the pair the member before it left.
    CXValuePair pair = EmptyPair();
    // EnumerationName is not touched here, so it stays as the definition gave it, or as the empty
    // text ImportProperty passed for a new property.
    for (const ifc::IfcValue& value : ValuesOf(ifc::IfcPropertyEnumeratedValue_Hnd(instance).GetEnumerationValues())) {
      IfcValueToText(value, pair);
      enumerated->AddValue(pair);
    }
  }
}

void Append(CXProperty* property, CXPropertySet& set, CXPropertyComplex* parent) {
  if (parent) {
    parent->AddChild(property);
  } else {
    set.AddProperty(property);
  }
}

// Reuses the property already present under the name, usually one the definition pre-filled, and
// creates one only when there is none. Complex properties recurse with themselves as parent.
void ImportProperty(ifc::IfcInstance* instance, CXPropertySet& set, CXPropertyComplex* parent) {
  if (!ifc::IsLiveInstance(instance)) return;
  const CXString name = TextOf(ifc::IfcProperty_Hnd(instance).GetName());
  // Both lookups must give something writable, since FillValue changes it in place. The non-const
  // FindProperty therefore swaps a shared property for the set's own copy.
  CXProperty* present = parent ? parent->FindChild(name) : set.FindProperty(name);
  // The set holds one of that name, shared, but memory for its own copy ran
  // out: it stays as it is rather than beside a second of the same name.
  if (!present && !parent && std::as_const(set).FindProperty(name)) return;
  if (IsA<ifc::IfcSimpleProperty_Hnd>(instance)) {
    CXProperty* property = present;
    if (!property) {
      const CXString none("");
      if (IsA<ifc::IfcPropertySingleValue_Hnd>(instance)) {
        property = CXPropertySetFactoryXML::NewSingleValue(name, none, false, true, none);
      } else if (IsA<ifc::IfcPropertyEnumeratedValue_Hnd>(instance)) {
        property = CXPropertySetFactoryXML::NewEnumValue(name, none, false, true);
      } else if (IsA<ifc::IfcPropertyBoundedValue_Hnd>(instance)) {
        property = CXPropertySetFactoryXML::NewBoundedValue(name, none, false, true);
      } else {
        // Other simple kinds, such as table or reference values, are not created from the file. If
        // the definition already supplied one of that name, this point is not reached and
        // FillValue still takes its description.
        return;
      }
      if (!property) return;
      Append(property, set, parent);
    }
    FillValue(*property, instance);
    return;
  }
  if (!IsA<ifc::IfcComplexProperty_Hnd>(instance)) return;
  const ifc::IfcComplexProperty_Hnd source(instance);
  // The cast gives null both for no match and for a match that is not complex; either way a new
  // complex property is made. Description and usage name are written only then, so a reused one
  // keeps its own.
  auto* complex = dynamic_cast<CXPropertyComplex*>(present);
  if (!complex) {
    complex = CXPropertySetFactoryXML::NewComplex(name, false);
    if (!complex) return;
    const ifc::IfcString description = source.GetDescription();
    if (description.IsSet()) SetAttributeText(complex->Attributes, attribute_id::DESCRIPTION, TextOf(description));
    SetAttributeText(complex->Attributes, attribute_id::ATTR_PROP_USAGE_NAME, TextOf(source.GetUsageName()));
    Append(complex, set, parent);
  }
  // Passing the complex property as parent limits name lookup to its members, so a member "Width"
  // never lands in the set's own "Width".
  for (ifc::IfcInstance* member : Members(source.GetHasProperties())) ImportProperty(member, set, complex);
}

void ImportSet(CXAttributedNode& node, CXPropertySetFactory& factory, ifc::IfcInstance* instance) {
  const ifc::IfcPropertySet_Hnd source(instance);
  const CXString name = TextOf(source.GetName());
  // Tested before AddPropertySet, so that a skipped set leaves nothing behind in the node.
  if (name.FindText(kExtendedSetMark)) return;
  CXPropertySet* set = node.AddPropertySet(factory, name);
  if (!set) return;
  const ifc::IfcString description = source.GetDescription();
  if (description.IsSet()) SetAttributeText(set->Attributes, attribute_id::DESCRIPTION, TextOf(description));
  // Replaces the fresh GlobalId the set was constructed with, so that the node's set carries the
  // identity it has in the file.
  set->SetGlobalId(TextOf(source.GetGlobalId()).GetText());
  for (ifc::IfcInstance* member : Members(source.GetHasProperties())) ImportProperty(member, *set, nullptr);
  // Comes last, once every attribute is written: a write after this would need its own leaves
  // again.
  set->ShareLeaves();
}

}  // namespace

// Sets of the type are taken at the point where the type's relationship stands among the others,
// not after the object's own. The object is answered whether or not anything was imported.
ifc::IfcObject_Hnd* CXPropertyHandler_Tarvos::Import(CXAttributedNode& node) {
  if (!object || !ifc::IsLiveInstance(object->instance)) return object;
  CXPropertySetFactory& definitions = Factory();
  for (ifc::IfcInstance* relation : Members(ifc::GetIsDefinedBy(*object->instance))) {
    if (!ifc::IsLiveInstance(relation)) continue;
    if (IsA<ifc::IfcRelDefinesByProperties_Hnd>(relation)) {
      ifc::IfcInstance* definition =
          ifc::IfcRelDefinesByProperties_Hnd(relation).GetRelatingPropertyDefinition().instance;
      if (IsA<ifc::IfcPropertySet_Hnd>(definition)) ImportSet(node, definitions, definition);
    } else if (IsA<ifc::IfcRelDefinesByType_Hnd>(relation)) {
      ifc::IfcInstance* type = ifc::IfcRelDefinesByType_Hnd(relation).GetRelatingType().instance;
      if (!ifc::IsLiveInstance(type)) continue;
      for (ifc::IfcInstance* definition : Members(ifc::IfcTypeObject_Hnd(type).GetHasPropertySets())) {
        if (IsA<ifc::IfcPropertySet_Hnd>(definition)) ImportSet(node, definitions, definition);
      }
    }
  }
  return object;
}
