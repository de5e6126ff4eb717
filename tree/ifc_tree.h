// The IFC tree of the project: nodes for the project, its sites, buildings
// and storeys, each keeping the GlobalId of the instance it stands for as
// its text. This is the tree's least form: it is built from the file and by
// the storey import, keeps nothing in the project (a load finds no tree, a
// save writes nothing) and its viewer lets every import pass.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "addon/hostapi/hostapi.h"
#include "step/file/file.h"
#include "step/typed/typed.h"

namespace tree {

inline constexpr uint32_t kProjectNode = PlFourCC("IFPN");
inline constexpr uint32_t kSiteNode = PlFourCC("IFSN");
inline constexpr uint32_t kBuildingNode = PlFourCC("IFBN");
inline constexpr uint32_t kStoreyNode = PlFourCC("IFTN");

struct IfcTreeNode {
  int32_t id = -1;
  uint32_t classId = 0;
  int32_t parent = -1;
  int32_t flag = 0;
  std::string text;  // the GlobalId of the instance the node stands for
  std::string name;
};

class CXIfcTree {
 public:
  CXIfcTree() = default;
  virtual ~CXIfcTree();
  CXIfcTree(const CXIfcTree&) = delete;
  CXIfcTree& operator=(const CXIfcTree&) = delete;

  // The tree of the project's add-on data; none is kept, so the tree is
  // missing: with *missing given it becomes true and the answer is true.
  virtual bool Load(bool* missing);
  // Nothing is kept; true.
  virtual bool Save();

  // The first node of the class; its id into *id when given (else *id
  // stays as it was).
  bool FindNode(uint32_t classId, int32_t* id = nullptr) const;
  bool FindNodeByText(const char* text, uint32_t classId, int32_t* id = nullptr) const;
  const IfcTreeNode* FindNodeByName(uint32_t classId, const char* name) const;
  // A node under the parent (-1 for the root); null for a parent that is
  // not a node.
  IfcTreeNode* AddNode(uint32_t classId, int32_t parent, int32_t flag, const char* text, const char* name);
  const IfcTreeNode* AtNode(int32_t id) const;
  int32_t NodeCount() const { return static_cast<int32_t>(nodes_.size()); }
  // Without a building node: the project, the site (when wanted) and the
  // building nodes with the GlobalIds of the identity data; true when it
  // added them.
  bool CreateSpatialRoot(bool wantSite);

  // The host callbacks' tree operations; nothing in this form.
  virtual void BuildWithProgress(int32_t, int32_t) {}
  virtual void SyncAllWithProgress() {}
  virtual void SyncElement(int32_t, int32_t, int32_t) {}
  virtual int32_t FindElementNode(int32_t, int32_t) { return -1; }
  virtual void RemoveNode(int32_t, int32_t) {}

 private:
  std::vector<IfcTreeNode> nodes_;
};

// The tree of the host's own kind, which an import builds from the file.
class CXIfcTarvosTree : public CXIfcTree {
 public:
  // The project's node and, down its decomposition and the sites'
  // containment, a node for every site and building.
  void BuildFromFile(const ifc::IfcProject_Hnd& project);
  void BuildZonesAndGroups(ifc::IfcFile&) {}
  void ReadNodeAttributes(IfcTreeNode*, const ifc::IfcHandle&) {}
  void ShowInViewer(IfcTreeNode*, int32_t) {}
  void NotifyViewers() {}

 private:
  void AddSpatialChildren(const ifc::IfcInstance* parent, int32_t parentNode, int32_t depth);
};

// A new tree of the current project, not loaded; null when memory runs out.
CXIfcTarvosTree* CreateIfcTree();

// Whether an import goes on after building the tree: the structure dialog
// is not built, so every import goes on.
bool OpenTreeViewer(CXIfcTree& tree);

}  // namespace tree
