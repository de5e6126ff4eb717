// The IFC tree of the project. No tree can be made until the tree exists,
// so CreateIfcTree answers none and the handlers skip their tree steps.
#pragma once

#include <cstdint>

namespace tree {

class CXIfcTree {
 public:
  virtual ~CXIfcTree();
  virtual bool Load(bool* missing) = 0;
  virtual bool Save() = 0;
  virtual bool FindNode(uint32_t classId) = 0;
  virtual void CreateSpatialRoot(int32_t flag) = 0;
  virtual void BuildWithProgress(int32_t a, int32_t b) = 0;
  virtual void SyncAllWithProgress() = 0;
  virtual void SyncElement(int32_t type, int32_t index, int32_t flag) = 0;
  virtual int32_t FindElementNode(int32_t uniqueId, int32_t classId) = 0;
  virtual void RemoveNode(int32_t node, int32_t flag) = 0;
};
CXIfcTree* CreateIfcTree();

}  // namespace tree
