// The tree kept in step with the host's stories and elements.
#include <cstring>

#include "tree/ifc_tree.h"

namespace tree {
namespace {

// The host story's name field holds this many characters.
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

}  // namespace

void CXIfcTree::BuildWithProgress(ProgressWindow*, bool) {
  const StoryList stories;
  int32_t building = -1;
  const bool haveBuilding = FindNode(kBuildingNode, &building);
  for (int32_t n = 0; n < stories.count; ++n) {
    const int16_t storyId = StoryEntryUniqueId(&stories.holder, n);
    // The whole name: the field holds more than the list's old 31 bytes.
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
  // A list that could not be read says nothing of which stories are gone.
  if (!stories.ok || !haveBuilding) return;
  const IFCTreeNode* b = GetTreeNode(building);
  std::vector<int32_t> children;
  for (int32_t c = b ? b->firstChild : -1, guard = 0; c >= 0 && guard <= NodeCount(); ++guard) {
    children.push_back(c);
    const CXTreeNode* n = Nodes().GetNode(c);
    c = n ? n->nextSibling : -1;
    if (c == b->firstChild) break;
  }
  for (int32_t c : children) {
    auto* storey = dynamic_cast<IFCBuildingStoreyTreeNode*>(GetTreeNode(c));
    if (!storey || storey->hostLinks.empty()) continue;
    int16_t story = 0;
    if (!GetStoryOfLevel(int16_t(storey->hostLinks.front().uniqueId), &story)) DeleteNode(storey, true);
  }
}

// The full synchronisation comes with the element synchronisation.
void CXIfcTree::SyncAllWithProgress() {}

void CXIfcTree::SyncAllElements(ProgressWindow*, bool) {}

IFCRealObjectNode* CXIfcTree::SyncElement(int32_t, int32_t, const char*, bool) { return nullptr; }

void CXIfcTree::WriteXml(IFCRealObjectNode*, int32_t, int32_t) {}

IFCRealObjectNode* CXIfcTarvosTree::SyncElement(int32_t, int32_t, const char*, bool) { return nullptr; }

}  // namespace tree
