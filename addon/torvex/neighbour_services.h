// What the add-on shell uses of the exchange drivers, the property sets, the
// element converters and the IFC tree. The import and the current IFC file
// are the exchange drivers'; until the other subsystems are built the rest
// are their plain forms: they do nothing, or say in the report that the work
// is not available, and answer failure where the work would have been done.
#pragma once

#include <cstdint>
#include <vector>

#include "addon/foundation/foundation.h"

namespace torvex {

// A file as the handlers pass it on: its last name and its full path.
using NamePathPair = FileNamePath;

// Exchange drivers.
bool ImportIfcFile(const NamePathPair& file, int32_t flag);
int16_t ExportIfcFile(const NamePathPair& file, int32_t flag);
void ReleaseCurrentIfcFile();
void ReportSelectedGuids();
void UpdateWithConfiguredPsets();
void AssociateCoveringMenu();
bool LoadProjectIdentityData();
bool SaveProjectIdentityData(const NamePathPair* file);
void RefreshProjectIdentityData(int32_t flag);
void FreeProjectIdentityData();
void FreeIdentityDataHandle();
void FreeOptions();
bool RunOptionsDialog(uint8_t flag);

// The levels of the storeys made by one import: a level that comes within
// the spacing of one already made is raised until it is clear, and the
// report says so.
class StoreyLevelList {
 public:
  void Init() {
    levels_.clear();
    spacing_ = 0.001;
  }
  double Snap(double level);
  const std::vector<double>& Levels() const { return levels_; }

 private:
  std::vector<double> levels_;
  double spacing_ = 0.001;
};

// The selected-element container: its element list is emptied, or rebuilt
// from the host's current selection.
class CXDataContainer {
 public:
  void Clear() { selected_ = 0; }
  void Refresh();
  int32_t Selected() const { return selected_; }

 private:
  int32_t selected_ = 0;
};
// The container, made on first use; FreeDataContainer deletes it.
CXDataContainer* GetDataContainer();
CXDataContainer* ExistingDataContainer();
void FreeDataContainer();

// Story lookups.
void ClearCurrentStoryCache();

// Property data of the project: kind 0 new, 1 save, 2 load, 3 delete.
void OpenPsetDataFile(int32_t kind, int32_t flag);

// IFC tree viewer.
void InitTreeDialogState();
void FreeTreeDialogState();
bool OpenTreeViewDialog(int32_t modal);
// Answers whether a viewer was open, and closes a modeless one.
bool CloseTreeViewer();
bool TreeViewerIsOpen();

// The IFC tree of the project. No tree can be made until the tree exists,
// so CreateIfcTree answers none and the handlers skip their tree steps.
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
// The tree an open tree viewer shows, none when no viewer is open.
CXIfcTree* ViewerTree();

// The host's default wall with three fields changed for the guard's life:
// the 32-bit field at 88 to 1 and the doubles at 112 and 120 to 1.0,
// through the defaults change with a mask; the former values come back at
// its end. Nothing changes when the defaults cannot be read.
class WallDefaultsGuard {
 public:
  WallDefaultsGuard();
  ~WallDefaultsGuard();
  WallDefaultsGuard(const WallDefaultsGuard&) = delete;
  WallDefaultsGuard& operator=(const WallDefaultsGuard&) = delete;
  bool Active() const { return active_; }

 private:
  bool active_ = false;
  int32_t field88_ = 0;
  double field112_ = 0.0, field120_ = 0.0;
};

// The element user data of an element: the header {version, sign, 10, 0,
// handle}; true when the host took it. The caller keeps the handle.
bool ElemUserDataSet(int32_t type, int32_t index, uint16_t sign, int16_t version, PlHandle data);

} // namespace torvex
