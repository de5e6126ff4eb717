// The operations of the tree's nodes: names and display names, icons, viewer
// rows, attributes, property sets, members and the host elements a node
// stands for.
#include "tree/tree_nodes.h"

#include <cstdio>
#include <cstring>

#include "addon/elements/elements.h"
#include "tree/ifc_tree.h"
#include "tree/host_texts.h"
#include "tree/tree_viewer.h"

namespace tree {
namespace {

// The host story's name field holds this many characters.
constexpr int32_t kStoryNameWidth = PlStoryEntrySize - PlStoryEntry_Name - 1;

}  // namespace

// --- every node --------------------------------------------------------------

IFCTreeNode::~IFCTreeNode() = default;

// Null counts as the empty text. The second argument matters only to the override for real
// objects, which can also store the name as an attribute.
void IFCTreeNode::SetName(const char* text, bool) { name.Assign(text ? text : ""); }

int32_t IFCTreeNode::IconId() const {
  const NodeKind* kind = Kind();
  // 5 is the icon for a class id that has no entry in the kind table.
  return kind ? kind->icon : 5;
}

void IFCTreeNode::GetName(CXString& out) const { out.AppendString(name); }

// Returns the index of the viewer's entry, or -1. An entry with a null viewer is free, so a null
// viewer never matches. The search stops at a match, so firstFree reports only free entries that
// lie before it: with entries {A, null, B}, looking for B gives 2 and firstFree 1, looking for A
// gives 0 and firstFree -1.
int32_t IFCTreeNode::FindViewerEntry(const CXIfcTreeViewer* viewer, int32_t* firstFree) const {
  if (firstFree) *firstFree = -1;
  for (size_t i = 0; i < viewerItems.size(); ++i) {
    if (viewerItems[i].viewer == viewer && viewer) return int32_t(i);
    if (!viewerItems[i].viewer && firstFree && *firstFree < 0) *firstFree = int32_t(i);
  }
  return -1;
}

void IFCTreeNode::SetViewerItem(CXIfcTreeViewer* viewer, int32_t item) {
  if (!viewer) return;
  int32_t free = -1;
  // One entry per viewer: its own is updated, otherwise the first free one is taken, and the list
  // grows only when neither exists.
  const int32_t at = FindViewerEntry(viewer, &free);
  if (at >= 0) {
    viewerItems[size_t(at)].item = item;
  } else if (free >= 0) {
    viewerItems[size_t(free)] = {viewer, item};
  } else {
    viewerItems.push_back({viewer, item});
  }
}

int32_t IFCTreeNode::GetViewerItem(const CXIfcTreeViewer* viewer) const {
  const int32_t at = FindViewerEntry(viewer, nullptr);
  return at >= 0 ? viewerItems[size_t(at)].item : -1;
}

void IFCTreeNode::ClearViewerItem(const CXIfcTreeViewer* viewer) {
  const int32_t at = FindViewerEntry(viewer, nullptr);
  // The entry is reset in place, not erased, so the other entries keep their indices and
  // SetViewerItem can use it again.
  if (at >= 0) viewerItems[size_t(at)] = ViewerItem{};
}

// --- real objects ------------------------------------------------------------

IFCRealObjectNode::IFCRealObjectNode() {
  attributes.id = 0;
  attributes.kind = kAttrKindSet;
}

// The node owns its property sets: a set appended to it is deleted with it and must not be deleted
// elsewhere.
IFCRealObjectNode::~IFCRealObjectNode() { DeletePropertySets(); }

void IFCRealObjectNode::DeletePropertySets() {
  for (CXPropertySet* set : propertySets) delete set;
  propertySets.clear();
}

void IFCRealObjectNode::SetName(const char* text, bool alsoAttribute) {
  const char* t = text ? text : "";
  // Must be worked out before the assignment below, which would make the old and new names equal
  // and keep the host from ever being renamed.
  const bool renamed = !IsShortenedText(t) && !name.EqualsText(t);
  if (!IsShortenedText(t)) {
    name.Assign(t);
    if (alsoAttribute) {
      // Runs even when the name is unchanged, so an attribute that differs from the name is
      // brought into line with it.
      if (CXAttribute* a = attributes.OwnAttribute(kAttrName)) {
        a->text.Assign(t);
        a->hasValue = true;
      }
    }
  }
  // A text cut for the host that comes back from it never replaces the full
  // name, and a name that did not change leaves the host alone.
  if (renamed) RenameHost();
}

// Null means that the node has no long name attribute; an attribute with an empty text gives ""
// instead.
const char* IFCRealObjectNode::GetLongName() const {
  const CXAttribute* a = attributes.FindAttribute(kAttrLongName);
  return a ? a->text.GetText() : nullptr;
}

void IFCRealObjectNode::SetLongName(const char* text) {
  if (CXAttribute* a = attributes.OwnAttribute(kAttrLongName)) {
    a->text.Assign(text ? text : "");
    a->hasValue = true;
  }
}

const char* IFCRealObjectNode::IfcTypeName() const {
  const NodeKind* kind = Kind();
  return kind ? kind->typeName : "";
}

// Goes through the virtual overload, so a kind that composes its shown name, such as a space,
// returns the composed text here too.
CXString IFCRealObjectNode::GetName() const {
  CXString out("");
  GetName(out);
  return out;
}

void IFCRealObjectNode::UpdateViewerRows() {
  if (owner) owner->NotifyViewers(this);
}

CXPropertySet* IFCRealObjectNode::PropertySetAt(int32_t i) const {
  return i >= 0 && i < PropertySetCount() ? propertySets[size_t(i)] : nullptr;
}

// On true the node has taken ownership; on false, for null, it has taken nothing. Names are not
// compared here, AddPropertySetIfNew does that.
bool IFCRealObjectNode::AppendPropertySet(CXPropertySet* set) {
  if (!set) return false;
  propertySets.push_back(set);
  return true;
}

// Set names are compared without regard to case. On false the set was not taken and still belongs
// to the caller.
bool IFCRealObjectNode::AddPropertySetIfNew(CXPropertySet* set) {
  if (!set) return false;
  const CXString setName = set->GetName();
  for (const CXPropertySet* own : propertySets)
    if (own && own->GetName().EqualsNoCase(setName)) return false;
  return AppendPropertySet(set);
}

// Appends the names of the kind's default sets that the node lacks; it creates no sets. The result
// tells whether the list holds anything at the end, including entries the caller had put there
// before.
bool IFCRealObjectNode::AddDefaultPsets(std::vector<CXString>* list) {
  const NodeKind* kind = Kind();
  if (!list || !kind || kind->defaultPsets.empty()) return false;
  for (const char* pset : kind->defaultPsets) {
    const CXString n(pset);
    if (!FindPropertySet(n)) list->push_back(n);
  }
  return !list->empty();
}

bool IFCRealObjectNode::HasHostElement(int32_t uniqueId) const {
  if (!keepsHostLinks) return false;
  for (const HostElementLink& link : hostLinks)
    if (link.uniqueId == uniqueId) return true;
  return false;
}

void IFCRealObjectNode::ShowInViewer(int32_t uniqueId, int32_t elementType) {
  // A repeated id is ignored, so an element is linked and indexed once per node.
  if (!keepsHostLinks || HasHostElement(uniqueId)) return;
  hostLinks.push_back({uniqueId, elementType});
  // The tree's index is told as well, so that it can lead from the element back to this node. A
  // node in no tree only records the link.
  if (owner) owner->IndexLink(uniqueId, ownIndex);
}

void IFCRealObjectNode::ImportProperties(CXPropertyHandler& handler) { handler.Import(*this); }
void IFCRealObjectNode::ExportProperties(CXPropertyHandler& handler) { handler.Export(*this); }

namespace {

// The attribute operations of each kind: the node hands itself to the
// factory's and the handler's operation of its own kind.
struct AttributeOps {
  int32_t classId;
  void (CXAttributeSetFactory::*build)(CXAttributedNode&);
  void (CXAttributeHandler::*read)(CXAttributedNode&);
  void (CXAttributeHandler::*write)(CXAttributedNode&);
};

// Null for a class id without a row, such as the structural folders; the three callers below then
// do nothing. The rows are static, so the returned pointer stays valid.
const AttributeOps* AttributeOpsOf(int32_t classId) {
  using F = CXAttributeSetFactory;
  using H = CXAttributeHandler;
  static const AttributeOps ops[] = {
    {kZoneNode, &F::BuildZoneAttributes, &H::ReadZoneAttributes, &H::WriteZoneAttributes},
    {kGroupNode, &F::BuildGroupAttributes, &H::ReadGroupAttributes, &H::WriteGroupAttributes},
    {kStairNode, &F::BuildStairAttributes, &H::ReadStairAttributes, &H::WriteStairAttributes},
    {kStairFlightNode, &F::BuildStairFlightAttributes, &H::ReadStairFlightAttributes, &H::WriteStairFlightAttributes},
    {kSlabNode, &F::BuildSlabAttributes, &H::ReadSlabAttributes, &H::WriteSlabAttributes},
    {kRampNode, &F::BuildRampAttributes, &H::ReadRampAttributes, &H::WriteRampAttributes},
    {kRampFlightNode, &F::BuildRampFlightAttributes, &H::ReadRampFlightAttributes, &H::WriteRampFlightAttributes},
    {kWallNode, &F::BuildWallAttributes, &H::ReadWallAttributes, &H::WriteWallAttributes},
    {kColumnNode, &F::BuildColumnAttributes, &H::ReadColumnAttributes, &H::WriteColumnAttributes},
    {kBeamNode, &F::BuildBeamAttributes, &H::ReadBeamAttributes, &H::WriteBeamAttributes},
    {kWindowNode, &F::BuildWindowAttributes, &H::ReadWindowAttributes, &H::WriteWindowAttributes},
    {kDoorNode, &F::BuildDoorAttributes, &H::ReadDoorAttributes, &H::WriteDoorAttributes},
    {kCoveringNode, &F::BuildCoveringAttributes, &H::ReadCoveringAttributes, &H::WriteCoveringAttributes},
    {kPropertySetNode, &F::BuildPropertySetNodeAttributes, &H::ReadPropertySetNodeAttributes, &H::WritePropertySetNodeAttributes},
    {kNotHandledNode, &F::BuildElementNotHandledAttributes, &H::ReadElementNotHandledAttributes, &H::WriteElementNotHandledAttributes},
    {kProjectNode, &F::BuildProjectAttributes, &H::ReadProjectAttributes, &H::WriteProjectAttributes},
    {kSiteNode, &F::BuildSiteAttributes, &H::ReadSiteAttributes, &H::WriteSiteAttributes},
    {kBuildingNode, &F::BuildBuildingAttributes, &H::ReadBuildingAttributes, &H::WriteBuildingAttributes},
    {kStoreyNode, &F::BuildBuildingStoreyAttributes, &H::ReadBuildingStoreyAttributes, &H::WriteBuildingStoreyAttributes},
    {kSpaceNode, &F::BuildSpaceAttributes, &H::ReadSpaceAttributes, &H::WriteSpaceAttributes},
  };
  for (const AttributeOps& o : ops)
    if (o.classId == classId) return &o;
  return nullptr;
}

}  // namespace

void IFCRealObjectNode::BuildAttributes(CXAttributeSetFactory& factory) {
  // The arrow binds tighter than the member pointer operator: the row's pointer is fetched first,
  // then called on the factory with this node.
  if (const AttributeOps* ops = AttributeOpsOf(ClassId())) (factory.*ops->build)(*this);
}

void IFCRealObjectNode::ReadAttributes(CXAttributeHandler& handler) {
  if (const AttributeOps* ops = AttributeOpsOf(ClassId())) (handler.*ops->read)(*this);
}

void IFCRealObjectNode::WriteAttributes(CXAttributeHandler& handler) {
  if (const AttributeOps* ops = AttributeOpsOf(ClassId())) (handler.*ops->write)(*this);
}

// Acts only when the node stands for exactly one element, and only if that element has one of the
// two types. A slab passes 8 and 9, so a link of type 9 is renamed as type 9, while a link of type
// 1 is left alone.
void IFCRealObjectNode::RenameHostElement(int32_t kindType, int32_t alternativeType) {
  if (hostLinks.size() != 1) return;
  const HostElementLink link = hostLinks.front();
  if (link.elementType != kindType && link.elementType != alternativeType) return;
  RenameElementText(link.elementType, link.uniqueId, name.GetText());
}

// --- kinds -------------------------------------------------------------------

void IFCBuildingStoreyTreeNode::RenameHost() {
  if (hostLinks.empty()) return;
  // A name cut here ends in "...", which SetName recognises if the host hands it back, so the full
  // name survives in the node. For a storey, the first link's id serves as the story number.
  const CXString cut = ShortenText(name.GetText(), kStoryNameWidth);
  (void)RenameStory(cut.GetText(), int16_t(hostLinks.front().uniqueId));
}

int32_t IFCComplexTreeNode::IconId() const {
  const NodeKind* kind = Kind();
  if (!kind) return 5;
  // Composition 1 selects the complex icon, 2 the partial one, and any other value the plain one.
  if (composition == 1) return kind->iconComplex;
  if (composition == 2) return kind->iconPartial;
  return kind->icon;
}

// Long name first, then the name in brackets: "Kitchen" and "12" show as "Kitchen (12)". An empty
// name leaves out the brackets.
void IFCSpaceTreeNode::GetName(CXString& out) const {
  if (const char* longName = GetLongName()) out.Append(longName);
  if (name.GetLength() > 0) {
    out.Append(" (");
    out.AppendString(name);
    out.Append(")");
  }
}

void IFCSpaceTreeNode::SetLongName(const char* text) {
  IFCRealObjectNode::SetLongName(text);
  // Without the attribute the base method stored nothing, so the host zones keep their text too.
  if (!attributes.FindAttribute(kAttrLongName)) return;
  for (const HostElementLink& link : hostLinks) RenameZoneText(link.uniqueId, text, false);
}

void IFCSpaceTreeNode::RenameHost() {
  // Unlike building elements, a space renames every linked zone. The last argument separates the
  // name (true) from the long name (false).
  for (const HostElementLink& link : hostLinks) RenameZoneText(link.uniqueId, name.GetText(), true);
}

// Refuses an id that is already a member. New ids go to the end; slots emptied by RemoveMember are
// not filled again.
bool IFCGroupTreeNode::AddMember(int32_t id) {
  for (int32_t m : members)
    if (m == id) return false;
  members.push_back(id);
  return true;
}

void IFCGroupTreeNode::RemoveMember(int32_t id) {
  for (int32_t& m : members)
    if (m == id) {
      // The slot is blanked, not erased, so the indices of the other members hold. MemberCount
      // still counts it, and loops over members must skip -1.
      m = -1;
      return;
    }
}

// -1 stands both for an index out of range and for a removed member, so it does not mark the end
// of the list.
int32_t IFCGroupTreeNode::MemberAt(int32_t index) const {
  return index >= 0 && index < MemberCount() ? members[size_t(index)] : -1;
}

// Puts the instance number before the name, which tells apart elements of the same name: instance
// 42 named "Pipe" shows as "#42-Pipe".
void IFCElementNotHandledTreeNode::GetName(CXString& out) const {
  out.AppendChar('#');
  out.AppendInt(ifcRef.instanceNumber);
  out.AppendChar('-');
  out.AppendString(name);
}

}  // namespace tree
