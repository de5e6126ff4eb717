/*
 * Fills the attribute sets of tree nodes, property sets and properties according to their kind.
 * Node kinds start from a common layer and add their own attributes after it; the element layer
 * nests the object layer, which nests the root layer. Property sets and properties get a flat list
 * without groups. The functions keep no state, and the order in which they append is the order of
 * the rows in the attribute panel.
 */
#include "properties/attributes/attribute_set_factory.h"

#include "properties/attributes/attribute_vocabulary.h"
#include "properties/model/property.h"
#include "properties/model/property_set.h"

using namespace attribute_id;

namespace {

// The attribute starts without a text. When optional is true, the panel gives its row an On/Off
// box.
void AddString(CXAttributeSet& set, int32_t id, bool optional) {
  set.AddAttribute(id, kAttrKindString, false, optional, nullptr);
}

}  // namespace

CXAttributeSetFactory::~CXAttributeSetFactory() = default;

// If the group cannot be made, nothing is added and the calling layer goes on with its own
// attributes.
void CXAttributeSetFactoryHardCoded::BuildRootAttributes(CXAttributeSet& set) {
  CXAttributeSet* group = CXAttributeSet::Create(set, IFCROOT, false, false);
  if (!group) return;
  // No text is passed for the GUID here, whereas BuildPropertySetAttributes makes a new one.
  group->AddAttribute(GLOBALID, kAttrKindString, true, false, nullptr);
  BuildOwnerHistoryAttributes(*group);
  AddString(*group, NAME, true);
  AddString(*group, DESCRIPTION, true);
}

// The root group goes in first, so the object type comes after the name and description when the
// set is flattened.
void CXAttributeSetFactoryHardCoded::BuildObjectAttributes(CXAttributeSet& set) {
  CXAttributeSet* group = CXAttributeSet::Create(set, IFCOBJECT, false, false);
  if (!group) return;
  BuildRootAttributes(*group);
  AddString(*group, OBJECTTYPE, true);
}

// Its groups are built apart first. While they hold nothing, as here, every
// owner shares the one empty owner history instead of holding its own.
void CXAttributeSetFactoryHardCoded::BuildOwnerHistoryAttributes(CXAttributeSet& set) {
  // Collecting in a local set shows whether there is anything to hold before the owner's set is
  // touched.
  CXAttributeSet groups;
  BuildApplicationAttributes(groups);
  BuildPersonAndOrganizationAttributes(groups);
  if (groups.Count() == 0 && CXAttributeSet::AppendShared(set, IFCOWNERHIST, false, false)) return;
  // Also reached with no groups when sharing fails; the owner then gets an empty group of its own.
  CXAttributeSet* group = CXAttributeSet::Create(set, IFCOWNERHIST, false, false);
  if (group) group->TakeChildren(groups);
}

// Empty bodies keep groups.Count() at 0 above. Once the application or the person-and-organization
// function adds something, each owner gets its own owner history.
void CXAttributeSetFactoryHardCoded::BuildApplicationAttributes(CXAttributeSet&) {}
void CXAttributeSetFactoryHardCoded::BuildPersonAttributes(CXAttributeSet&) {}
void CXAttributeSetFactoryHardCoded::BuildOrganizationAttributes(CXAttributeSet&) {}
void CXAttributeSetFactoryHardCoded::BuildPersonAndOrganizationAttributes(CXAttributeSet&) {}
void CXAttributeSetFactoryHardCoded::BuildAddressAttributes(CXAttributeSet&) {}

// A kind that adds nothing more, such as a beam, has five rows in the panel: GUID, name,
// description, object type and tag. The shared owner history adds none.
void CXAttributeSetFactoryHardCoded::BuildProductAttributes(CXAttributeSet& set) {
  CXAttributeSet* group = CXAttributeSet::Create(set, IFCELEMENT, false, false);
  if (!group) return;
  BuildObjectAttributes(*group);
  AddString(*group, ATTR_TAG, true);
}

void CXAttributeSetFactoryHardCoded::BuildElementNotHandledAttributes(CXAttributedNode& node) {
  BuildProductAttributes(node.GetAttributeSet());
}

void CXAttributeSetFactoryHardCoded::BuildPropertySetNodeAttributes(CXAttributedNode& node) {
  CXAttributeSet& set = node.GetAttributeSet();
  BuildRootAttributes(set);
  // Has to follow BuildRootAttributes, which adds the name. The panel skips fixed attributes when
  // it stores, so it cannot rename such a node.
  if (CXAttribute* name = set.OwnAttribute(NAME)) name->fixed = true;
}

void CXAttributeSetFactoryHardCoded::BuildCoveringAttributes(CXAttributedNode& node) {
  CXAttributeSet& set = node.GetAttributeSet();
  BuildProductAttributes(set);
  // Added to the set itself and not to a group, so it follows the five product rows as the sixth.
  set.AddAttribute(IfcCoveringTypeEnum, kAttrKindEnumeration, false, true, nullptr);
}

void CXAttributeSetFactoryHardCoded::BuildWindowAttributes(CXAttributedNode& node) {
  CXAttributeSet& set = node.GetAttributeSet();
  BuildProductAttributes(set);
  set.AddAttribute(ATTR_OVERALLHEIGHT, kAttrKindReal, false, true, nullptr);
  set.AddAttribute(ATTR_OVERALLWIDTH, kAttrKindReal, false, true, nullptr);
}

void CXAttributeSetFactoryHardCoded::BuildDoorAttributes(CXAttributedNode& node) {
  // Whatever is added for windows appears on doors too.
  BuildWindowAttributes(node);
}

void CXAttributeSetFactoryHardCoded::BuildBeamAttributes(CXAttributedNode& node) {
  BuildProductAttributes(node.GetAttributeSet());
}

void CXAttributeSetFactoryHardCoded::BuildColumnAttributes(CXAttributedNode& node) {
  BuildProductAttributes(node.GetAttributeSet());
}

void CXAttributeSetFactoryHardCoded::BuildWallAttributes(CXAttributedNode& node) {
  BuildProductAttributes(node.GetAttributeSet());
}

void CXAttributeSetFactoryHardCoded::BuildRampFlightAttributes(CXAttributedNode& node) {
  BuildProductAttributes(node.GetAttributeSet());
}

void CXAttributeSetFactoryHardCoded::BuildRampAttributes(CXAttributedNode& node) {
  CXAttributeSet& set = node.GetAttributeSet();
  BuildProductAttributes(set);
  set.AddAttribute(ATTR_RAMPTYPE, kAttrKindEnumeration, false, true, nullptr);
}

void CXAttributeSetFactoryHardCoded::BuildSlabAttributes(CXAttributedNode& node) {
  CXAttributeSet& set = node.GetAttributeSet();
  BuildProductAttributes(set);
  // Unlike the other type choices here it is not optional, so the panel gives it no On/Off box.
  set.AddAttribute(ATTR_SLABTYPE, kAttrKindEnumeration, true, false, nullptr);
}

void CXAttributeSetFactoryHardCoded::BuildStairFlightAttributes(CXAttributedNode& node) {
  CXAttributeSet& set = node.GetAttributeSet();
  BuildProductAttributes(set);
  // These four follow the five product rows, which makes nine; a frame with room for six then
  // needs the scroll bar.
  set.AddAttribute(NumberOfRiser, kAttrKindInteger, false, true, nullptr);
  set.AddAttribute(NumberOfTreads, kAttrKindInteger, false, true, nullptr);
  set.AddAttribute(RiserHeight, kAttrKindReal, false, true, nullptr);
  set.AddAttribute(TreadLength, kAttrKindReal, false, true, nullptr);
}

void CXAttributeSetFactoryHardCoded::BuildStairAttributes(CXAttributedNode& node) {
  CXAttributeSet& set = node.GetAttributeSet();
  BuildProductAttributes(set);
  set.AddAttribute(ATTR_STAIRTYPE, kAttrKindEnumeration, false, true, nullptr);
}

void CXAttributeSetFactoryHardCoded::BuildPropertySetAttributes(CXPropertySet& propertySet) {
  CXAttributeSet& set = propertySet.Attributes;
  // The local keeps the text alive during the call that is given its pointer.
  const CXString globalId = CXString::NewGlobalId();
  set.AddAttribute(GLOBALID, kAttrKindString, true, false, globalId.GetText());
  // The name is not optional, unlike the one in the root group, so it cannot be switched off.
  AddString(set, NAME, false);
  AddString(set, DESCRIPTION, true);
}

void CXAttributeSetFactoryHardCoded::BuildComplexPropertyAttributes(CXProperty& property) {
  CXAttributeSet& set = property.Attributes;
  // Name and description may already be there, for instance from BuildPropertyAttributes, and are
  // then left as they are. The usage name is added without such a test.
  if (!set.FindAttribute(NAME)) AddString(set, NAME, false);
  if (!set.FindAttribute(DESCRIPTION)) AddString(set, DESCRIPTION, true);
  AddString(set, ATTR_PROP_USAGE_NAME, false);
}

void CXAttributeSetFactoryHardCoded::BuildPropertyAttributes(CXProperty& property) {
  AddString(property.Attributes, NAME, false);
  AddString(property.Attributes, DESCRIPTION, true);
}

void CXAttributeSetFactoryHardCoded::BuildGroupAttributes(CXAttributedNode& node) {
  BuildObjectAttributes(node.GetAttributeSet());
}

void CXAttributeSetFactoryHardCoded::BuildZoneAttributes(CXAttributedNode& node) {
  BuildObjectAttributes(node.GetAttributeSet());
}

void CXAttributeSetFactoryHardCoded::BuildSpaceAttributes(CXAttributedNode& node) {
  CXAttributeSet& set = node.GetAttributeSet();
  // Spaces stand on the object layer, so they have no tag.
  BuildObjectAttributes(set);
  // When the panel stores this value, it also passes it to the node as its long name.
  AddString(set, LONGNAME, true);
  // The preset is a choice number counted from 1: "2" is ELEMENT in COMPLEX|ELEMENT|PARTIAL, and
  // the "1" below is Internal.
  set.AddAttribute(ATTR_COMP_TYPE, kAttrKindEnumeration, false, false, "2");
  set.AddAttribute(ATTR_SPACE_INT_EXT, kAttrKindEnumeration, false, false, "1");
  set.AddAttribute(ATTR_SPACE_ELEV_FL, kAttrKindReal, false, true, nullptr);
}

void CXAttributeSetFactoryHardCoded::BuildBuildingStoreyAttributes(CXAttributedNode& node) {
  CXAttributeSet& set = node.GetAttributeSet();
  BuildObjectAttributes(set);
  AddString(set, LONGNAME, true);
  set.AddAttribute(ATTR_COMP_TYPE, kAttrKindEnumeration, false, false, "2");
}

void CXAttributeSetFactoryHardCoded::BuildBuildingAttributes(CXAttributedNode& node) {
  BuildObjectAttributes(node.GetAttributeSet());
}

void CXAttributeSetFactoryHardCoded::BuildSiteAttributes(CXAttributedNode& node) {
  BuildObjectAttributes(node.GetAttributeSet());
}

void CXAttributeSetFactoryHardCoded::BuildProjectAttributes(CXAttributedNode& node) {
  CXAttributeSet& set = node.GetAttributeSet();
  BuildObjectAttributes(set);
  AddString(set, LONGNAME, true);
  // No other kind here has a phase.
  AddString(set, PHASE, true);
}

CXAttributeSetFactory* GetAttributeSetFactory() {
  // A local static is constructed once, even with several threads, and callers must not delete
  // what they get.
  static CXAttributeSetFactoryHardCoded factory;
  return &factory;
}
