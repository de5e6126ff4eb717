#include "addon/torvex/neighbour_services.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "addon/hostapi/hostapi.h"

namespace torvex {

namespace {

bool g_treeViewerOpen = false;

// The tree viewer's holder lives from load to unload.
struct TreeViewerHolder {
  TreeViewerHolder() { InitTreeDialogState(); }
  ~TreeViewerHolder() { FreeTreeDialogState(); }
};

void NotAvailable(const char* what) {
  WriteReportLine((std::string("Error:   ") + what +
                   " is not available: the STEP toolkit and the exchange drivers are not "
                   "built yet.\n")
                      .c_str());
}

} // namespace

const TreeViewerHolder g_treeViewerHolder;

void WriteReportLine(const char* text) {
  if (!text || !hostapi::IsAddOnInited()) return;
  const size_t n = std::strlen(text);
  if (n < 256) {
    HostApi_WriteReport(text, 0);
    return;
  }
  for (size_t at = 0; at < n; at += 255) {
    const std::string piece(text + at, n - at < 255 ? n - at : 255);
    HostApi_WriteReport(piece.c_str(), 0);
  }
}

bool ImportIfcFile(const NamePathPair&, int32_t) {
  NotAvailable("IFC import");
  return false;
}

int16_t ExportIfcFile(const NamePathPair&, int32_t) {
  NotAvailable("IFC export");
  return -1;
}

void ReleaseCurrentIfcFile() {}
void ReportSelectedGuids() { NotAvailable("The list of GlobalIds of selected elements"); }
void UpdateWithConfiguredPsets() { NotAvailable("Updating with configured property sets"); }
void AssociateCoveringMenu() { NotAvailable("Associating coverings"); }
bool LoadProjectIdentityData() { return false; }
bool SaveProjectIdentityData(const NamePathPair*) { return false; }
void RefreshProjectIdentityData(int32_t) {}
void FreeProjectIdentityData() {}
void FreeIdentityDataHandle() {}
void FreeOptions() {}
bool RunOptionsDialog(uint8_t) {
  NotAvailable("The options dialog");
  return false;
}

double StoreyLevelList::Snap(double level) {
  double result = level;
  for (size_t tries = 0; tries < levels_.size(); ++tries) {
    bool clash = false;
    for (double l : levels_) clash = clash || std::fabs(l - result) < spacing_;
    if (!clash) break;
    result += spacing_;
  }
  if (std::fabs(result - level) > 0.00001) {
    char line[128];
    std::snprintf(line, sizeof line, "Warning: Storey level changed from %g to %g\n", level,
                  result);
    WriteReportLine(line);
  }
  levels_.push_back(result);
  return result;
}

void GetDataContainer() {}
void FreeDataContainer() {}
void ClearCurrentStoryCache() {}
void OpenPsetDataFile(int32_t, int32_t) {}

void InitTreeDialogState() { g_treeViewerOpen = false; }
void FreeTreeDialogState() { g_treeViewerOpen = false; }
bool OpenTreeViewDialog(int32_t) {
  NotAvailable("The IFC tree viewer");
  return false;
}
bool CloseTreeViewer() { return g_treeViewerOpen; }

} // namespace torvex
