#include "exchange/session/selected_elements.h"

#include <memory>

#include "addon/hostapi/hostapi.h"
#include "exchange/session/not_available.h"

namespace exchange {
namespace {

std::unique_ptr<CXDataContainer> g_container;

}  // namespace

void CXDataContainer::Refresh() {
  uint8_t info[64] = {};
  PlHandle entries = 0;
  selected_ = 0;
  if (HostApi_GetSelection(info, &entries, 0) == PlErr_None && entries)
    selected_ = hostapi::HandleSize(entries) / hostapi::kElemEntrySize;
  hostapi::HostMemDispose(entries);
}

CXDataContainer* GetDataContainer() {
  if (!g_container) g_container = std::make_unique<CXDataContainer>();
  return g_container.get();
}
CXDataContainer* ExistingDataContainer() { return g_container.get(); }
void FreeDataContainer() { g_container.reset(); }

void ReportSelectedGuids() { ReportNotAvailable("The list of GlobalIds of selected elements"); }

}  // namespace exchange
