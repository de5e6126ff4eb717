// What the add-on shell uses of the exchange drivers, the property sets, the
// element converters and the IFC tree. Until those subsystems are built these
// are their plain forms: they do nothing, or say in the report that the work
// is not available, and answer failure where the work would have been done.
#pragma once

#include <cstdint>
#include <vector>

namespace torvex {

// A file as the handlers pass it on: its last name and its full path.
struct NamePathPair {
  char name[100];
  char path[300];
};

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

// Element converters and the selected-element container.
void GetDataContainer();
void FreeDataContainer();

// Story lookups.
void ClearCurrentStoryCache();

// Property data of the project: kind 0 new, 1 save, 2 load, 3 delete.
void OpenPsetDataFile(int32_t kind, int32_t flag);

// IFC tree viewer.
void InitTreeDialogState();
void FreeTreeDialogState();
bool OpenTreeViewDialog(int32_t modal);
bool CloseTreeViewer();

// A finished report line through the host's report window, in pieces of at
// most 255 characters; held back while the add-on is not initialised.
void WriteReportLine(const char* text);

} // namespace torvex
