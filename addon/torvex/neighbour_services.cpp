/*
 * Passes IFC import and the release of the current file on to the exchange drivers, and answers
 * for other subsystems with fixed results, in some cases after an error line in the report.
 * Working code stands beside these: storey levels kept apart, a count of the selected elements, a
 * guard that changes and restores the default wall, and the storing of element user data. The
 * selection container and the viewer flag are state shared across calls; the container is made on
 * request and lasts until it is freed.
 */
#include "addon/torvex/neighbour_services.h"

#include <cmath>
#include <cstring>
#include <memory>

#include "addon/hostapi/hostapi.h"
#include "exchange/exchange.h"

namespace torvex {

namespace {

// Each assignment in this file sets false, so CloseTreeViewer and TreeViewerIsOpen answer false.
bool g_treeViewerOpen = false;
std::unique_ptr<CXDataContainer> g_container;

// The tree viewer's holder lives from load to unload.
struct TreeViewerHolder {
  TreeViewerHolder() { InitTreeDialogState(); }
  ~TreeViewerHolder() { FreeTreeDialogState(); }
};

void NotAvailable(const char* what) {
  ReportStream().Format("Error:   %s is not available: the conversion of the building model is not built "
                        "yet.\n",
                        what);
}

constexpr int32_t kWall = 1;
constexpr int32_t kElementSize = 600;
constexpr int32_t kDefaultsMaskSize = 608;

} // namespace

const TreeViewerHolder g_treeViewerHolder;

bool ImportIfcFile(const NamePathPair& file, int32_t flag) { return exchange::ImportIfcFile(file, flag != 0); }

int16_t ExportIfcFile(const NamePathPair&, int32_t) {
  NotAvailable("IFC export");
  return -1;
}

void ReleaseCurrentIfcFile() { exchange::ReleaseCurrentIfcFile(); }
void ReportSelectedGuids() { NotAvailable("The list of GlobalIds of selected elements"); }
void UpdateWithConfiguredPsets() { NotAvailable("Updating with configured property sets"); }
void AssociateCoveringMenu() { NotAvailable("Associating coverings"); }
bool LoadProjectIdentityData() { return false; }
bool SaveProjectIdentityData(const NamePathPair*) { return false; }
void RefreshProjectIdentityData(int32_t) {}
void FreeProjectIdentityData() {}
void FreeIdentityDataHandle() {}
void FreeOptions() {}

namespace {

// The options dialog's own handler comes with the exchange drivers; until
// then the dialog closes with the item clicked.
int16_t OptionsDialogHandler(int32_t message, int16_t, int16_t item, void*) {
  return message == PlDialogMsg_Click ? item : 0;
}

} // namespace

bool RunOptionsDialog(uint8_t flag) {
  const void* layout = nullptr;
  int32_t size = 0;
  // The layout is looked up before the dialog is started, so a missing resource ends in a report
  // line and false.
  if (hostapi::Kv().resData(PlFourCC("DLGX"), kOptionsDialog, hostapi::OwnResourceFile(), &layout,
                            &size) != PlErr_None) {
    NotAvailable("The options dialog");
    return false;
  }
  // The leading :: is needed: the plain name would find this one-argument function and hide the
  // global one.
  return ::RunOptionsDialog(flag, OptionsDialogHandler);
}

double StoreyLevelList::Snap(double level) {
  double result = level;
  // Each pass tests the candidate against all levels and raises it by one spacing on a clash, with
  // at most as many raises as there are levels. With 0.0 and 3.0 stored, 0.0005 is too near 0.0
  // and becomes 0.0015.
  for (size_t tries = 0; tries < levels_.size(); ++tries) {
    bool clash = false;
    for (double l : levels_) clash = clash || std::fabs(l - result) < spacing_;
    if (!clash) break;
    result += spacing_;
  }
  if (std::fabs(result - level) > 0.00001)
    ReportStream().Format("Warning: Storey level changed from %g to %g\n", level, result);
  levels_.push_back(result);
  return result;
}

void CXDataContainer::Refresh() {
  uint8_t info[64] = {};
  PlHandle entries = 0;
  // Zeroed first, so a failed call or an empty selection leaves a count of 0.
  selected_ = 0;
  if (HostApi_GetSelection(info, &entries, 0) == PlErr_None && entries)
    selected_ = hostapi::HandleSize(entries) / hostapi::kElemEntrySize;
  hostapi::HostMemDispose(entries);
}

CXDataContainer* GetDataContainer() {
  if (!g_container) g_container = std::make_unique<CXDataContainer>();
  return g_container.get();
}
// Answers null instead of making a container, so a caller can tell that none exists.
CXDataContainer* ExistingDataContainer() { return g_container.get(); }
void FreeDataContainer() { g_container.reset(); }

void ClearCurrentStoryCache() {}
void OpenPsetDataFile(int32_t, int32_t) {}

void InitTreeDialogState() { g_treeViewerOpen = false; }
void FreeTreeDialogState() { g_treeViewerOpen = false; }
bool OpenTreeViewDialog(int32_t) {
  NotAvailable("The IFC tree viewer");
  return false;
}
bool CloseTreeViewer() {
  const bool wasOpen = g_treeViewerOpen;
  g_treeViewerOpen = false;
  return wasOpen;
}
bool TreeViewerIsOpen() { return g_treeViewerOpen; }

CXIfcTree::~CXIfcTree() = default;
CXIfcTree* CreateIfcTree() { return nullptr; }
CXIfcTree* ViewerTree() { return nullptr; }

namespace {

// The default wall's three fields changed through the defaults change.
void ChangeWallDefaults(int32_t field88, double field112, double field120) {
  // The first four bytes name the element type; the other fields stay zero and are left out by the
  // mask.
  uint8_t wall[kElementSize] = {};
  std::memcpy(wall, &kWall, 4);
  std::memcpy(wall + 88, &field88, 4);
  std::memcpy(wall + 112, &field112, 8);
  std::memcpy(wall + 120, &field120, 8);
  uint8_t mask[kDefaultsMaskSize] = {};
  std::memset(mask + 88, 255, 4);
  // Sixteen bytes cover both doubles, 112 to 119 and 120 to 127.
  std::memset(mask + 112, 255, 16);
  HostApi_ElemChangeDefaults(wall, nullptr, mask);
}

} // namespace

WallDefaultsGuard::WallDefaultsGuard() {
  uint8_t wall[kElementSize] = {};
  std::memcpy(wall, &kWall, 4);
  // Leaving here keeps active_ false; otherwise the destructor would write the zero members over
  // the host's defaults.
  if (HostApi_ElemGetDefaults(wall, nullptr) != PlErr_None) return;
  std::memcpy(&field88_, wall + 88, 4);
  std::memcpy(&field112_, wall + 112, 8);
  std::memcpy(&field120_, wall + 120, 8);
  ChangeWallDefaults(1, 1.0, 1.0);
  active_ = true;
}

WallDefaultsGuard::~WallDefaultsGuard() {
  if (active_) ChangeWallDefaults(field88_, field112_, field120_);
}

bool ElemUserDataSet(int32_t type, int32_t index, uint16_t sign, int16_t version, PlHandle data) {
  // Bytes 8 to 11 are never written and stay zero between the flags and the handle.
  uint8_t header[16] = {};
  const int32_t flags = 10;
  std::memcpy(header, &version, 2);
  std::memcpy(header + 2, &sign, 2);
  std::memcpy(header + 4, &flags, 4);
  std::memcpy(header + 12, &data, 4);
  return hostapi::ElemSetUserDataOf(type, index, header) == PlErr_None;
}

} // namespace torvex
