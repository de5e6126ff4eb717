// The tree kept in step with the host's stories and elements.
#include <cstring>
#include <string>

#include "tree/host_texts.h"
#include "tree/ifc_tree.h"

namespace tree {
namespace {

// The host story's name field, with its NUL.
constexpr int32_t kStoryNameRoom = PlStoryEntrySize - PlStoryEntry_Name + 1;

struct StoryList {
  PlHandle holder = 0;
  int32_t count = 0;
  bool ok = false;
  StoryList() {
    count = GetStoryCount(&holder);
    ok = count > 0 && holder != 0;
    if (!ok) count = 0;
  }
  ~StoryList() {
    if (holder) hostapi::HostMemDispose(holder);
  }
  StoryList(const StoryList&) = delete;
  StoryList& operator=(const StoryList&) = delete;
};

// What a host element kind's node is and where its name stands.
struct ElementKind {
  int32_t type;
  int32_t classId;
  const char* predefinedType;  // attribute 29 of a new node; null for none
};

const ElementKind* ElementKindOf(int32_t type) {
  static const ElementKind kinds[] = {
      {1, kWallNode, nullptr},   {2, kColumnNode, nullptr}, {3, kBeamNode, nullptr},
      {4, kWindowNode, nullptr}, {5, kDoorNode, nullptr},   {8, kSlabNode, "1"},
      {9, kSlabNode, "2"},       {17, kSpaceNode, nullptr},
  };
  for (const ElementKind& k : kinds)
    if (k.type == type) return &k;
  return nullptr;
}

// The node class of an object's root type, 0 for a root type the tree does
// not know.
int32_t ClassOfRootType(const char* rootType) {
  static const std::pair<const char*, int32_t> types[] = {
      {"IfcStair", kStairNode},         {"IfcStairFlight", kStairFlightNode}, {"IfcRamp", kRampNode},
      {"IfcRampFlight", kRampFlightNode}, {"IfcWallStandardCase", kWallNode}, {"IfcCovering", kCoveringNode},
      {"IfcColumn", kColumnNode},       {"IfcBeam", kBeamNode},
  };
  for (const auto& [name, classId] : types)
    if (CompareNoCase(name, rootType) == 0) return classId;
  return 0;
}

// The node an object's root type gave it: a node of one of those classes
// linked to the object as an object, never the storey or element that
// shares its unique id.
IFCRealObjectNode* ObjectNodeOf(const CXIfcTree& tree, int32_t uniqueId) {
  for (const int32_t classId :
       {kStairNode, kStairFlightNode, kRampNode, kRampFlightNode, kWallNode, kCoveringNode, kColumnNode, kBeamNode}) {
    IFCRealObjectNode* node = tree.FindNodeByViewer(uniqueId, classId);
    if (!node) continue;
    for (const HostElementLink& link : node->hostLinks)
      if (link.uniqueId == uniqueId && link.elementType == 6) return node;
  }
  return nullptr;
}

// Whether the object is a wall the import made a library part of: the
// part names the object as its own.
bool IsWallPart(ElemRecArray records, int32_t uniqueId) {
  double own = 0;
  return ElemRec_GetParamNumber(records, 0, "IFC2X_OWNUID", 0, &own) && own == double(uniqueId);
}

// The rows of the full synchronisation, in the order they are worked.
struct SyncRow {
  int32_t type;
  int16_t textItem;
  const char* text;
  bool synchronised;
  int32_t classId;
};
constexpr SyncRow kSyncRows[] = {
    {1, 57, "Synchronizing walls...", true, kWallNode},
    {2, 58, "Synchronizing columns...", true, kColumnNode},
    {4, 59, "Synchronizing windows...", true, kWindowNode},
    {5, 60, "Synchronizing doors...", true, kDoorNode},
    {6, 61, "Synchronizing library objects...", true, 0},
    {7, 62, "Synchronizing light object...", false, 0},
    {8, 63, "Synchronizing slabs...", true, kSlabNode},
    {9, 64, "Synchronizing roofs...", true, kSlabNode},
    {17, 52, "Synchronizing spaces...", true, kSpaceNode},
    {3, 65, "Synchronizing beams...", true, kBeamNode},
};

// A progress window given by the caller, or one made here with the show
// flag, which goes again with this object.
class Progress {
 public:
  Progress(ProgressWindow* given, bool show) : window_(given) {
    if (window_ || !show || !hostapi::IsFullApplication()) return;
    title_ = ProgressText(50, "IfcTree synchronization");
    own_.title = title_.GetText();
    own_.maximum = 100;
    own_.value = 0;
    window_ = &own_;
    made_ = window_->Open() != 0;
    if (!made_) window_ = nullptr;
  }
  ~Progress() {
    if (made_) own_.Close();
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  void Start(int16_t item, const char* fallback, int32_t maximum) {
    if (!Live()) return;
    text_ = ProgressText(item, fallback);
    window_->text = text_.GetText();
    window_->maximum = maximum;
    window_->value = 0;
    window_->Update(true);
  }
  void Step(int32_t value) {
    if (!Live()) return;
    window_->value = value;
    window_->Update(false);
  }

 private:
  bool Live() const { return window_ && window_->dialog != 0 && !window_->cancelled; }
  ProgressWindow* window_;
  ProgressWindow own_;
  CXString title_, text_;
  bool made_ = false;
};

}  // namespace

void CXIfcTree::BuildWithProgress(ProgressWindow* window, bool show) {
  const StoryListScope lookups;
  const StoryList stories;
  // A story list that cannot be read says nothing of the stories: the tree
  // keeps its storeys and is not saved over what the project holds.
  if (!stories.ok) {
    keepStored_ = true;
    return;
  }
  Progress progress(window, show);
  progress.Start(51, "Synchronizing building stories...", stories.count);
  int32_t building = -1;
  const bool haveBuilding = FindNode(kBuildingNode, &building);
  for (int32_t n = 0; n < stories.count; ++n) {
    progress.Step(n);
    const int16_t storyId = StoryEntryUniqueId(&stories.holder, n);
    // The whole name the story's field holds.
    char name[kStoryNameRoom] = {};
    if (HandleListEntryName(&stories.holder, n, name, kStoryNameRoom) < 0) name[0] = 0;
    if (IFCRealObjectNode* node = FindNodeByViewer(storyId, kStoreyNode)) {
      node->SetName(name, true);
      NotifyViewers(node);
    } else if (haveBuilding) {
      auto* made = AsRealObject(AddNode(kStoreyNode, building, false, nullptr, ""));
      if (!made) continue;
      made->ShowInViewer(storyId, 0);
      made->SetName(name, true);
      NotifyViewers(made);
    }
  }
  if (!haveBuilding) return;
  const IFCTreeNode* b = GetTreeNode(building);
  std::vector<int32_t> children;
  for (int32_t c = b ? b->firstChild : -1, guard = 0; c >= 0 && guard <= NodeCount(); ++guard) {
    children.push_back(c);
    const CXTreeNode* n = Nodes().GetNode(c);
    c = n ? n->nextSibling : -1;
    if (c == b->firstChild) break;
  }
  for (int32_t c : children) {
    auto* storey = NodeCast<IFCBuildingStoreyTreeNode>(GetTreeNode(c));
    if (!storey || storey->hostLinks.empty()) continue;
    int16_t story = 0;
    if (!GetStoryOfLevel(int16_t(storey->hostLinks.front().uniqueId), &story)) DeleteNode(storey, true);
  }
}

void CXIfcTree::SyncAllWithProgress() {
  ProgressWindow window;
  const CXString title = ProgressText(50, "IfcTree synchronization");
  window.title = title.GetText();
  const bool open = hostapi::IsFullApplication() && window.Open() != 0;
  (void)CreateSpatialRoot(true);
  BuildWithProgress(open ? &window : nullptr, open);
  SyncAllElements(open ? &window : nullptr, open);
  if (open) window.Close();
}

void CXIfcTree::SyncAllElements(ProgressWindow* window, bool show) {
  // Each new node's storey is found from its element's story in one reading
  // of the story list, not in a reading per element.
  const StoryListScope stories;
  Progress progress(window, show);
  // The stored property data is read and indexed once for the whole pass,
  // and written back once at its end without the sets the nodes took.
  const XmlTakeoverPass takeover(*this);
  for (const SyncRow& row : kSyncRows) {
    if (!row.synchronised) continue;
    int32_t n = 0;
    if (!ElemGetCount(row.type, &n)) continue;
    progress.Start(row.textItem, row.text, n);
    for (int32_t i = 1; i <= n; ++i) {
      uint8_t element[hostapi::kHostElementSize] = {};
      std::memcpy(element + PlElem_Type, &row.type, 4);
      std::memcpy(element + PlElem_Index, &i, 4);
      if (HostApi_ElemGet(element) != PlErr_None) continue;
      int32_t u = 0;
      std::memcpy(&u, element + PlElem_UniqueId, 4);
      const bool create = FindNodeByViewer(u, row.classId) == nullptr;
      if (IFCRealObjectNode* node = SyncElement(row.type, i, nullptr, create); node && takeover.Open())
        (void)WriteXml(node, row.type, u);
      progress.Step(i);
    }
  }
  progress.Start(66, "Synchronizing IFCTree to Planora...", NodeCount());
  for (int32_t id = 0; id < NodeCount(); ++id) {
    progress.Step(id);
    auto* space = NodeCast<IFCSpaceTreeNode>(GetTreeNode(id));
    if (!space || space->hostLinks.empty() || !IsInSelection(space)) continue;
    const HostElementLink link = space->hostLinks.front();
    if (!ElemExistsById(link.elementType ? link.elementType : 17, link.uniqueId)) DeleteNode(space, true);
  }
}

IFCRealObjectNode* CXIfcTree::SyncElement(int32_t, int32_t, const char*, bool) { return nullptr; }

void CXIfcTarvosTree::IndexNewStoreyNodes() {
  if (storeysWalked_ > NodeCount()) storeysWalked_ = 0;
  for (; storeysWalked_ < NodeCount(); ++storeysWalked_) {
    const IFCRealObjectNode* node = AtNode(storeysWalked_);
    if (!node || node->ClassId() != kStoreyNode) continue;
    for (const HostElementLink& link : node->hostLinks) storeyNodes_.emplace(link.uniqueId, storeysWalked_);
  }
}

int32_t CXIfcTarvosTree::StoreyNodeOf(int16_t story) { return StoreyNodeOfStoryId(GetStoryUniqueId(story)); }

int32_t CXIfcTarvosTree::StoreyNodeOfStoryId(int32_t storyId) {
  const auto known = storeyNodes_.find(storyId);
  if (known != storeyNodes_.end()) {
    const IFCRealObjectNode* node = AtNode(known->second);
    if (node && node->ClassId() == kStoreyNode && node->HasHostElement(storyId)) return known->second;
  }
  IndexNewStoreyNodes();
  const auto walked = storeyNodes_.find(storyId);
  if (walked != storeyNodes_.end()) {
    const IFCRealObjectNode* node = AtNode(walked->second);
    if (node && node->ClassId() == kStoreyNode && node->HasHostElement(storyId)) return walked->second;
  }
  int32_t id = ShowNodes(storyId, kStoreyNode);
  if (id < 0) {
    BuildWithProgress(nullptr, false);
    id = ShowNodes(storyId, kStoreyNode);
  }
  if (id >= 0) storeyNodes_[storyId] = id;
  return id;
}

IFCRealObjectNode* CXIfcTarvosTree::SyncElement(int32_t type, int32_t index, const char* globalId, bool create) {
  ElemRecArray records = ElemRec_NewArray(1);
  if (!FindNode(kBuildingNode)) (void)CreateSpatialRoot(true);
  if (!records) return nullptr;
  ElemRec_SetType(records, 0, type);
  ElemRec_SetUniqueId(records, 0, 0);
  ElemRec_SetIndex(records, 0, index);
  IFCRealObjectNode* node = nullptr;
  if (ElemRec_Load(records, 0)) node = SyncLoadedElement(records, type, index, globalId, create);
  // The memo is the host's copy of the element's parameters, made for this
  // one step: a pass over a whole project would hold one for every element.
  ElemRec_FreeMemo(records, 0);
  ElemRec_FreeArray(&records);
  return node;
}

IFCRealObjectNode* CXIfcTarvosTree::SyncLoadedElement(ElemRecArray records, int32_t type, int32_t index,
                                                      const char* givenId, bool create) {
  const int32_t u = ElemRec_GetUniqueId(records, 0);
  CXString globalId(givenId ? givenId : "");
  // The identity stored with the element, when it was stored for this
  // element (a copy carries its original's, under another unique id): the
  // element's own user data, else the data an add-on registered for it.
  int32_t instanceNumber = 0;
  if (!givenId) {
    char text[32] = {};
    int32_t number = 0;
    uint32_t addOnId = 0;
    int32_t storedFor = 0;
    CXString stored;
    if (ElemRec_ReadUserData(records, 0, text, &number) && text[0]) {
      globalId.Assign(text);
      instanceNumber = number;
    } else if (FindElemGlobalId(type, index, &addOnId, &storedFor, &stored) && storedFor == u &&
               stored.GetLength() > 0) {
      globalId = stored;
    }
  }
  (void)ElemRec_LoadMemo(records, 0);
  const bool object = type == 6;
  int32_t storey = -1;
  if (create || object) {
    storey = StoreyNodeOf(ElemRec_GetStory(records, 0));
    if (storey < 0) return nullptr;
  }
  bool changed = false;
  IFCRealObjectNode* node = nullptr;
  if (!object) {
    const ElementKind* kind = ElementKindOf(type);
    if (!kind) return nullptr;
    const std::string name = FieldText(ElemRec_Element(records, 0), ElementNameField(type));
    node = create ? AsRealObject(AddNode(kind->classId, storey, false, globalId.GetText(), name.c_str()))
                  : FindNodeByViewer(u, kind->classId);
    if (!node) return nullptr;
    if (create) {
      node->ShowInViewer(u, type);
      if (kind->predefinedType) SetPredefinedType(*node, kind->predefinedType);
    }
    // A kind without a name text, or an empty one, says nothing of the name:
    // the node keeps the one it has (an imported slab's Name).
    if (!name.empty()) node->SetName(name.c_str(), true);
    if (type == 17) node->SetLongName(FieldText(ElemRec_Element(records, 0), ZoneNameField()).c_str());
    NotifyViewers(node);
  } else {
    char rootType[256] = {};
    const bool typed = ElemRec_GetParamText(records, 0, "IFC2XROOTTYPE", 0, rootType, int32_t(sizeof rootType));
    if (!typed && !IsWallPart(records, u)) {
      // Without a root type the object has no node; its user data keeps
      // the identity it has.
      if (!create) DeleteNode(ObjectNodeOf(*this, u), true);
      KeepUserData(records, type, index);
      return nullptr;
    }
    // A wall part stands for the wall it was made of.
    const int32_t classId = typed ? ClassOfRootType(rootType) : kWallNode;
    if (classId == 0) return nullptr;
    IFCRealObjectNode* existing = ObjectNodeOf(*this, u);
    bool makeNew = existing == nullptr || create;
    if (existing && !create && existing->ClassId() != classId) {
      DeleteNode(existing, true);
      makeNew = true;
      changed = true;
    }
    if (!existing) create = true;
    node = makeNew ? AsRealObject(AddNode(classId, storey, false, globalId.GetText(), nullptr)) : existing;
    if (!node) return nullptr;
    if (makeNew) {
      node->ShowInViewer(u, 6);
    }
    NotifyViewers(node);
  }
  // The instance number an element's own stored identity names stays with
  // it, so that a later export still finds the element's instance.
  if (create || changed) (void)ElemRec_UpdateUserData(records, 0, node->ifcRef.GlobalId.GetText(), instanceNumber);
  return node;
}

void CXIfcTarvosTree::KeepUserData(ElemRecArray records, int32_t, int32_t) {
  char globalId[32] = {};
  int32_t number = 0;
  if (ElemRec_ReadUserData(records, 0, globalId, &number) && globalId[0]) {
    (void)ElemRec_UpdateUserData(records, 0, globalId, number);
    return;
  }
  (void)ElemRec_UpdateUserData(records, 0, CXString::NewGlobalId().GetText(), 0);
}

void CXIfcTarvosTree::SetPredefinedType(IFCRealObjectNode& node, const char* value) {
  CXAttribute* a = node.attributes.OwnAttribute(kAttrPredefinedType);
  if (!a) return;
  a->text.Assign(value);
  a->hasValue = true;
  a->fixed = true;
}


}  // namespace tree
