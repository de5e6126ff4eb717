// The IFC tree of the project: a table of nodes indexed by node id, the
// spatial selection (the project, site and building nodes the project works
// with) and the viewers that show the tree. Node ids stay stable: a slot
// freed by a removal is never handed to a new node, so that rows, zone
// members and the spatial selection that still name it never reach another
// node.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "addon/elements/elements.h"
#include "step/file/file.h"
#include "step/typed/typed.h"
#include "tree/node_factory.h"
#include "tree/tree_nodes.h"
#include "tree/tree_viewer.h"

namespace exchange {
class ExportContext;
struct ExportSeams;
}

namespace tree {

// The file's roots a zone export looks for.
class ZoneRoots;

class CXIfcTree {
 public:
  explicit CXIfcTree(CXAttributeSetFactory* attributeSetFactory);
  virtual ~CXIfcTree();
  CXIfcTree(const CXIfcTree&) = delete;
  CXIfcTree& operator=(const CXIfcTree&) = delete;

  // --- viewers
  int32_t FindViewer(const CXIfcTreeViewer* viewer, int32_t* firstEmpty) const;
  void AttachViewer(CXIfcTreeViewer* viewer);
  // Also frees the viewer's entries in every node.
  void DetachViewer(CXIfcTreeViewer* viewer);
  void NotifyViewers(IFCTreeNode* node);
  int32_t ViewerCount() const;

  // --- lookups
  int32_t FindNodeIndex(int32_t classId) const;
  IFCRealObjectNode* AtNode(int32_t id) const;
  IFCTreeNode* GetTreeNode(int32_t id) const;
  bool FindNode(int32_t classId, int32_t* id = nullptr) const;
  bool FindNodeByText(const char* globalId, int32_t classId, int32_t* id = nullptr) const;
  IFCRealObjectNode* FindNodeByName(const char* globalId, int32_t classId) const;
  IFCRealObjectNode* FindNodeByViewer(int32_t uniqueId, int32_t classId) const;
  int32_t ShowNodes(int32_t uniqueId, int32_t classId) const;
  bool IsInSelection(const IFCTreeNode* node) const;
  bool CanAddNode(int32_t classId, int32_t parentClassId) const;

  // --- nodes
  // A node under the parent (-1 for a new root); null for a parent id
  // outside the table and when no node can be made.
  CXStreamableTreeNode* AddNode(int32_t classId, int32_t parentId, bool spatial, const char* globalId,
                                const char* name);
  IFCTreeNode* AddSpatialNode(int32_t classId, IFCTreeNode* parent);
  // Removes the node with everything below it; every viewer that shows one
  // of them is told its row went, and with the flag every other viewer
  // hears of the node with the row -1.
  void DeleteNode(IFCTreeNode* node, bool notify);
  void RemoveNode(int32_t id, bool notify);
  void Clear();
  bool CreateStructureNodes();
  bool CreateSpatialRoot(bool withSite);
  bool CreateSpatialNodes(bool withSite, const char* projectId, const char* siteId, const char* buildingId);
  bool RebuildSelection();
  // Takes a node made outside the factory as the last child of the parent.
  bool Insert(IFCTreeNode* node, int32_t parentId);
  // Moves a node with its subtree under another; refused under its own
  // subtree.
  bool MoveUnder(int32_t nodeId, int32_t parentId) { return nodes_->MoveNode(parentId, nodeId); }

  int32_t NodeCount() const { return nodes_->Count(); }
  const CXTreeNodeTable& Nodes() const { return *nodes_; }
  const std::vector<int32_t>& SpatialSelection() const { return spatialSelection; }
  std::vector<int32_t> spatialSelection;

  // --- persistence
  // 'TREE' and 'TRSP' from the project. A store that cannot be read whole
  // leaves the tree as it was, says so in the report and keeps Save from
  // writing over it.
  virtual bool Load(bool* missing);
  // Load without the digest of what the records hold, for a tree that is
  // let go unsaved or saved only after a change of its own: its Save then
  // writes the records, as a compare with the loaded form would have.
  bool LoadWithoutDigest(bool* missing);
  virtual bool Save();
  void WriteNodes(CXStream& stream) const;
  // False, the tree unchanged, for a payload that is not whole and sound.
  bool ReadNodes(CXStream& stream);
  void WriteSpatialSelection(CXStream& stream) const;
  bool ReadSpatialSelection(CXStream& stream);
  bool StoreDamaged() const { return storeDamaged_; }

  // --- the host's stories and elements
  virtual void BuildWithProgress(ProgressWindow* window, bool show);
  virtual void SyncAllWithProgress();
  virtual void SyncAllElements(ProgressWindow* window, bool show);
  virtual IFCRealObjectNode* SyncElement(int32_t type, int32_t index, const char* globalId, bool create);
  // The property sets the project's property data keeps for the element
  // handed to its node and taken out of the stored text; false without
  // stored property data.
  virtual bool WriteXml(IFCRealObjectNode* node, int32_t type, int32_t uniqueId);
  // The definitions the taken-over sets are built from; null for the
  // process's.
  CXPropertySetFactory* propertySetFactory = nullptr;
  // The node of a host element; -1 for none.
  int32_t FindElementNode(int32_t uniqueId, int32_t classId) const { return ShowNodes(uniqueId, classId); }
  // A link the node with that id has just been given, so that a lookup by
  // the host element finds it without walking every node.
  void IndexLink(int32_t uniqueId, int32_t id) const;

 protected:
  CXAttributeSetFactory* attributeSetFactory;
  std::vector<CXIfcTreeViewer*> viewers;

 private:
  bool LinkLastChild(IFCTreeNode* node, IFCTreeNode* parent);
  void Store(IFCTreeNode* node);

  // What the project's records hold, as this tree would write them.
  void RememberStored();
  bool ReadStored(bool* missing, bool remember);
  void KeepStored(bool remember);

 protected:
  // The tree does not write over the project's records (a story list
  // that could not be read).
  bool keepStored_ = false;

 private:
  // The nodes of each host unique id among the nodes walked so far, in id
  // order; nodes added since are walked on the next lookup, and a link given
  // to a walked node is indexed as it is given. Entries are checked on use,
  // so a removed node or a dropped link is passed over. Lookups by host
  // element stay linear in the project over a whole export or
  // synchronisation.
  // The index is an open table of 8-byte slots, each a unique id with one
  // node id: the entries of a unique id lie in the run of taken slots that
  // starts at its hash, in no order, and a lookup answers the lowest node id
  // among them that still shows the element.
  struct LinkSlot {
    int32_t uniqueId = 0;
    int32_t id = -1;  // -1: free
  };
  void IndexLinksOfNewNodes() const;
  // Files the node id under the unique id, unless it is filed there.
  void AddLinkEntry(int32_t uniqueId, int32_t id) const;
  void GrowLinkIndex() const;
  void ForgetLinks() const;
  mutable std::vector<LinkSlot> linkIndex_;
  mutable int32_t linksIndexed_ = 0;
  mutable int32_t linksWalked_ = 0;

  // The first node of each class and GlobalId among the nodes walked so
  // far; nodes added since are walked on the next lookup that misses. An
  // entry is checked on use and a miss still searches every node, so a
  // node renamed or removed since it was walked is never answered wrongly.
  // The index keeps a 64-bit hash of each class and GlobalId with the id
  // of its first node, in an open table of 12-byte slots, rather than the
  // texts themselves: a key whose hash an earlier key took is answered by
  // that key's node, which the check on use then passes over.
  struct NameSlot {
    uint32_t hashLow = 0;
    uint32_t hashHigh = 0;
    int32_t id = -1;  // -1: free
  };
  void IndexNamesOfNewNodes() const;
  // The slot of the hash: the one that holds it, else the free one where it
  // would go; the table is never full.
  NameSlot& NameSlotOf(uint64_t hash) const;
  void GrowNameIndex() const;
  mutable std::vector<NameSlot> nameIndex_;
  mutable int32_t namesIndexed_ = 0;
  mutable int32_t namesWalked_ = 0;

  // The property data of one takeover, read and indexed once.
  struct XmlTakeover {
    CXInOutXML data;
    // The set entries of each host element, by (type, unique id).
    std::unordered_map<int64_t, std::vector<int32_t>> byElement;
    // The entries taken, in the order they were, and a mark per entry.
    std::vector<int32_t> taken;
    std::vector<bool> isTaken;
  };
  bool BeginXmlTakeover();
  // Writes the text back without the taken sets, when any were taken.
  void EndXmlTakeover();
  // One takeover over a whole pass: begun with it, ended when it goes.
  class XmlTakeoverPass {
   public:
    explicit XmlTakeoverPass(CXIfcTree& tree) : tree_(tree), open_(tree.BeginXmlTakeover()) {}
    ~XmlTakeoverPass() {
      if (open_) tree_.EndXmlTakeover();
    }
    XmlTakeoverPass(const XmlTakeoverPass&) = delete;
    XmlTakeoverPass& operator=(const XmlTakeoverPass&) = delete;
    bool Open() const { return open_; }

   private:
    CXIfcTree& tree_;
    bool open_;
  };
  bool TakeStoredSets(IFCRealObjectNode& node, int32_t type, int32_t uniqueId);
  std::unique_ptr<XmlTakeover> xml_;

  std::unique_ptr<CXTreeNodeTable> nodes_;
  bool storeDamaged_ = false;
  // What the project's records hold as this tree would write them, kept as
  // a digest of those bytes rather than a copy of the whole tree.
  std::array<uint64_t, 2> stored_{};
  bool haveStored_ = false;
};

class CXIfcTarvosTree : public CXIfcTree {
 public:
  explicit CXIfcTarvosTree(ifc::IfcProject_Hnd* project = nullptr);
  ~CXIfcTarvosTree() override;

  // The file's project, its sites and buildings; false without a project.
  bool BuildFromFile();
  bool BuildFromFile(const ifc::IfcProject_Hnd& project);
  bool AddSiteNode(const ifc::IfcHandle& site, int32_t parentId);
  bool AddBuildingNode(const ifc::IfcHandle& building, int32_t parentId);
  bool BuildZonesAndGroups(ifc::IfcFile& file);
  bool ExportZones(exchange::ExportContext* context);
  void ExportZoneNodes(int32_t firstId, exchange::ExportContext& context, ZoneRoots& roots,
                       std::vector<ifc::IfcHandle>* members);
  void SetComposition(const ifc::IfcHandle& instance, IFCTreeNode* node);
  // After the import's elements: the nodes of host elements that the tree
  // held before it was built from the file, kept with their property sets,
  // and of the elements no converter took go under the storey nodes of
  // their stories.
  void PlaceKeptElementNodes();

  IFCRealObjectNode* SyncElement(int32_t type, int32_t index, const char* globalId, bool create) override;
  // The node of an element an import converter has just made from the
  // instance, under the node of the element's storey; null without an
  // instance or a storey node.
  IFCRealObjectNode* AddImportedElement(int32_t type, int32_t classId, ElemRecArray records, int32_t entry,
                                        const ifc::IfcHandle* instance, const char* globalId);

  bool ReadNodeAttributes(IFCTreeNode* node, const ifc::IfcHandle& instance);
  bool WriteNodeAttributes(IFCTreeNode* node, const ifc::IfcHandle& instance);
  bool HasElement(int32_t id, const ifc::IfcHandle& instance);
  // The node's stored attributes (its name among them) written into the
  // instance it stands for in this save, which the node remembers.
  bool ApplyNodeToInstance(int32_t id, const ifc::IfcHandle& instance);
  bool ImportNodeProperties(IFCTreeNode* node, const ifc::IfcHandle& instance);
  bool ReadNodeToHandler(IFCTreeNode* node, const ifc::IfcHandle& instance, exchange::ExportContext* context);
  void ExportNode(IFCTreeNode* node, const ifc::IfcHandle* instance, exchange::ExportContext* context);
  IFCRealObjectNode* ExportElementNode(int32_t classId, ElemRecArray records, int32_t entry,
                                       const ifc::IfcHandle* instance, exchange::ExportContext* context);

  CXAttributeHandler_Tarvos attributeHandler;
  CXPropertyHandler_Tarvos propertyHandler;
  ifc::IfcProject_Hnd* project = nullptr;

 private:
  // The storey node of an element's story, after one rebuild of the
  // storeys when there is none; -1 when there is still none.
  int32_t StoreyNodeOf(int16_t story);
  int32_t StoreyNodeOfStoryId(int32_t storyId);
  IFCRealObjectNode* SyncLoadedElement(ElemRecArray records, int32_t type, int32_t index, const char* globalId,
                                       bool create);
  // An object without a node keeps the GlobalId and instance number its
  // user data holds; one without any gets a new GlobalId.
  static void KeepUserData(ElemRecArray records, int32_t type, int32_t index);
  static void SetPredefinedType(IFCRealObjectNode& node, const char* value);
  ifc::IfcProject_Hnd ownProject_;
  // The nodes that outlive a build from a file (those of host elements
  // still in the project, of elements no converter took, the zones and the
  // property-set nodes), gathered under the file root while everything else
  // of the tree goes; -1 when there are none. The element nodes wait under
  // the containment node for their storeys, the zones and property-set
  // nodes go under the new zones and property-sets nodes.
  int32_t GatherKeptNodes();
  bool OutlivesBuild(int32_t id) const;
  // The story unique id of the storey node the node stands under, 0 when
  // its parent is no storey.
  int32_t KeptStoryOf(int32_t id) const;
  struct KeptNode {
    int32_t id;
    int32_t storyId;
  };
  // The children of the node of that class, in their order.
  std::vector<int32_t> ChildrenOfClass(int32_t parentId, int32_t classId) const;
  std::vector<int32_t> keptElements_;
  std::vector<KeptNode> keptNotHandled_;
  std::vector<int32_t> keptZones_;
  std::vector<int32_t> keptPsets_;
  // The storey node last found for each story's unique id: an import asks
  // for it once per element. Checked on every use, since node ids are never
  // given again and a removed node leaves its slot empty.
  std::unordered_map<int32_t, int32_t> storeyNodes_;
  int32_t storeysWalked_ = 0;
  // Files the storey nodes added since the last walk under their stories.
  void IndexNewStoreyNodes();
};

// The tree's share of a save in the export table: the nodes of the project,
// site, building and storeys written into their instances.
void RegisterTreeExportSteps(exchange::ExportSeams& seams);

// A new tree with its structure nodes; null when memory runs out.
CXIfcTarvosTree* CreateIfcTree(ifc::IfcProject_Hnd* project = nullptr);

// Whether an import goes on after building the tree: the structure dialog
// is not built, so the selection is taken from the tree's one building and
// every import goes on.
bool OpenTreeViewer(CXIfcTree& tree);

}  // namespace tree
