#include "addon/torvex/host_callbacks.h"

#include <cstring>
#include <exception>
#include <string>

#include "addon/hostapi/hostapi.h"
#include "addon/torvex/neighbour_services.h"
#include "addon/torvex/torvex_texts.h"

namespace torvex {

namespace {

constexpr int32_t kProjectEventMask = 0x50074;
bool g_busy = false;

void Prologue() { hostapi::SetCallbackMode(hostapi::IsFullApplication()); }

int16_t ModeOf(const void* operation) {
  int16_t mode = 0;
  std::memcpy(&mode, static_cast<const uint8_t*>(operation) + 2, 2);
  return mode;
}

int32_t WordAt(const void* record, int offset) {
  int32_t v = 0;
  std::memcpy(&v, static_cast<const uint8_t*>(record) + offset, 4);
  return v;
}

PlErr RunFileOperation(int16_t mode) {
  NamePathPair fileA{}, fileB{};
  switch (mode) {
    case 1: {
      const bool viewerWasOpen = CloseTreeViewer();
      FreeProjectIdentityData();
      if (ImportIfcFile(fileA, 0)) {
        SaveProjectIdentityData(&fileB);
        ReleaseCurrentIfcFile();
        hostapi::ZoomAll();
      }
      RefreshProjectIdentityData(1);
      if (viewerWasOpen) OpenTreeViewDialog(0);
      return PlErr_None;
    }
    case 4: {
      if (!hostapi::QuerySizedData(nullptr)) {
        RefreshProjectIdentityData(1);
        LoadProjectIdentityData();
      }
      const int16_t answer = ExportIfcFile(fileA, 0);
      SaveProjectIdentityData(&fileB);
      ReleaseCurrentIfcFile();
      return answer;
    }
    case 5: return ExportIfcFile(fileA, 1);
    default: return PlErr_None;
  }
}

} // namespace

bool IsBusy() { return g_busy; }

void SetNotifications(bool on) {
  uint8_t filter[16] = {};
  HostApi_CatchNewElements(filter, on ? ElementEventHandler : nullptr);
  HostApi_CatchDefaultsChange(filter, on ? DefaultsChangeHandler : nullptr);
  HostApi_InstallElementObserver(on ? ElementEventHandler : nullptr);
  HostApi_CatchProjectEvents(kProjectEventMask, on ? ProjectEventHandler : nullptr);
  HostApi_CatchSelectionChange(on ? SelectionChangeHandler : nullptr);
}

void ResetAddOnState() {
  ReleaseCurrentIfcFile();
  FreeIdentityDataHandle();
  RefreshProjectIdentityData(1);
  SaveProjectIdentityData(nullptr);
  ClearCurrentStoryCache();
  FreeProjectIdentityData();
  GetDataContainer();
}

PlErr FileTypeHandler(void* operation) {
  if (!operation) return PlErr_MissingArgument;
  Prologue();
  g_busy = true;
  SetNotifications(false);
  PlErr answer;
  try {
    answer = RunFileOperation(ModeOf(operation));
  } catch (...) {
    AlertErrorItem(kErrorList, 49);
    ResetAddOnState();
    answer = PlErr_ExceptionCaught;
  }
  g_busy = false;
  SetNotifications(true);
  return answer;
}

PlErr ImportCommandHandler(void* operation) {
  if (!operation) return PlErr_MissingArgument;
  NamePathPair fileA{}, fileB{};
  const bool viewerWasOpen = CloseTreeViewer();
  FreeProjectIdentityData();
  SetNotifications(false);
  HostApi_BeginUndoable("Reading IFC 2.x File");
  PlErr answer = -1;
  if (ImportIfcFile(fileA, 0)) {
    SaveProjectIdentityData(&fileB);
    ReleaseCurrentIfcFile();
    hostapi::ZoomAll();
    answer = PlErr_None;
  }
  HostApi_EndUndoable();
  SetNotifications(true);
  RefreshProjectIdentityData(1);
  if (viewerWasOpen) OpenTreeViewDialog(0);
  return answer;
}

PlErr MenuCommandHandler(const void* menu) {
  if (!menu) return PlErr_MissingArgument;
  Prologue();
  switch (WordAt(menu, 4)) {
    case 1: ReportSelectedGuids(); break;
    case 2: OpenTreeViewDialog(0); break;
    case 3: RunOptionsDialog(0); break;
    case 4:
      LoadProjectIdentityData();
      UpdateWithConfiguredPsets();
      break;
    case 5: AssociateCoveringMenu(); break;
    default: break;
  }
  return PlErr_None;
}

PlErr ProjectEventHandler(int32_t code) {
  if (g_busy) return PlErr_None;
  Prologue();
  switch (code) {
    case 1:
    case 2:
      ResetAddOnState();
      CloseTreeViewer();
      OpenPsetDataFile(0, 1);
      break;
    case 4:
      CloseTreeViewer();
      LoadProjectIdentityData();
      OpenPsetDataFile(1, 0);
      break;
    case 16: OpenPsetDataFile(2, 0); break;
    case 32:
    case 64: ResetAddOnState(); break;
    default: break;
  }
  return PlErr_None;
}

PlErr SelectionChangeHandler(const void*) { return PlErr_None; }
PlErr ElementEventHandler(const void*) { return PlErr_None; }
PlErr DefaultsChangeHandler(const void*) { return PlErr_None; }

PlErr ElemDataHandler(void* record) {
  if (!record) return PlErr_MissingArgument;
  return PlErr_None;
}

} // namespace torvex
