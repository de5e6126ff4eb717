/*
 * Answers the host's calls for files, the import command, the menu, project events, selection and
 * elements. File operations and imports turn the notifications off while they run, since the
 * elements they create would otherwise come back as events and change the tree. Element and
 * project events reach the IFC tree through GetTree and ReleaseTree, which use the open viewer's
 * tree or a temporary one. Identity data and the current IFC file are shared state of the exchange
 * layer, so the order of loading, saving and releasing them matters.
 */
#include "addon/torvex/host_callbacks.h"

#include <cstring>

#include "addon/elements/elements.h"
#include "addon/hostapi/hostapi.h"
#include "addon/torvex/callback_support.h"
#include "addon/torvex/torvex_texts.h"
#include "convert/convert.h"
#include "exchange/exchange.h"
#include "exchange/session/session.h"
#include "properties/properties.h"
#include "shapes/shapes.h"
#include "tree/tree.h"

namespace torvex {

namespace {

// InstallHandlers in entry_callbacks.cpp installs the same handler with its own copy of this mask;
// a change has to be made in both.
constexpr int32_t kProjectEventMask = 0x50074;
// Set while FileTypeHandler runs. The project, selection and element handlers return at once while
// it is set.
bool g_busy = false;

// Saves the control word that a later ResetFpu takes its kept bits from, so it has to run before a
// handler's real work.
void Prologue() {
  SaveFpuControlWord();
  hostapi::SetCallbackMode(hostapi::IsFullApplication());
}

// Reads through memcpy because a host record is plain bytes, with no promise of alignment at the
// offset.
int32_t WordAt(const void* record, int offset) {
  int32_t v = 0;
  std::memcpy(&v, static_cast<const uint8_t*>(record) + offset, 4);
  return v;
}

// An import that fails answers -1, so the host never takes a file that was
// not read for one that was.
PlErr OpenFile(const void* operation) {
  // The viewer is closed for the import and opened again afterwards, whether or not the import
  // worked.
  const bool viewerWasOpen = tree::CloseTreeViewer();
  exchange::FreeProjectIdentityData();
  FilePairs pairs;
  // A file whose name or path does not fit is not read under an empty one.
  const bool located = GetFileTypePaths(operation, pairs, true);
  const bool imported = located && exchange::ImportIfcFile(pairs.a, false, exchange::ImportedInstances::Released);
  if (imported) {
    // The identity is saved before the imported file is released.
    exchange::SaveProjectIdentityData(pairs.second);
    exchange::ReleaseCurrentIfcFile();
    hostapi::ZoomAll();
  }
  exchange::RefreshProjectIdentityData(1);
  if (viewerWasOpen) tree::OpenTreeViewDialog(0);
  return imported ? PlErr_None : -1;
}

PlErr SaveFile(const void* operation) {
  FilePairs pairs;
  GetFileTypePaths(operation, pairs, true);
  if (!hostapi::QuerySizedData(nullptr)) {
    exchange::RefreshProjectIdentityData(1);
    exchange::LoadProjectIdentityData();
  } else if (!exchange::ExistingIdentityData()) {
    // The project's stored identity, which a reset of the add-on let go:
    // without it the save offers no reload and the spatial structure gets
    // new GlobalIds.
    exchange::LoadProjectIdentityData();
  }
  // The export's answer is kept while the identity is saved and the file released, so both happen
  // after a failed export too.
  const int16_t answer = exchange::ExportIfcFile(pairs.a, 0);
  exchange::SaveProjectIdentityData(pairs.second);
  exchange::ReleaseCurrentIfcFile();
  return answer;
}

// Unlike SaveFile, this neither asks for the second name nor saves the identity, and it leaves the
// current file unreleased.
PlErr SaveFileWithFlag(const void* operation) {
  FilePairs pairs;
  GetFileTypePaths(operation, pairs, false);
  if (!exchange::ExistingIdentityData() && hostapi::QuerySizedData(nullptr)) exchange::LoadProjectIdentityData();
  return exchange::ExportIfcFile(pairs.a, 1);
}

PlErr RunFileOperation(const void* operation) {
  int16_t mode = 0;
  // The mode is a 16-bit number at byte 2 of the record. Modes other than 1, 4 and 5 do nothing
  // and report success.
  std::memcpy(&mode, static_cast<const uint8_t*>(operation) + 2, 2);
  switch (mode) {
    case 1: return OpenFile(operation);
    case 4: return SaveFile(operation);
    case 5: return SaveFileWithFlag(operation);
    default: return PlErr_None;
  }
}

void SyncTreeElement(int32_t type, int32_t index, int32_t flag) {
  bool created = false;
  tree::CXIfcTree* tree = GetTree(created);
  if (!tree) return;
  tree->SyncElement(type, index, nullptr, flag != 0);
  ReleaseTree(tree, created);
}

void RemoveTreeElement(int32_t type, int32_t index) {
  bool created = false;
  tree::CXIfcTree* tree = GetTree(created);
  if (!tree) return;
  uint8_t element[hostapi::kHostElementSize] = {};
  std::memcpy(element, &type, 4);
  std::memcpy(element + 8, &index, 4);
  // The tree is searched by the word at byte 12, which is zero until the host fills in the
  // element, so a failed lookup leaves the tree as it was.
  if (HostApi_ElemGet(element) == PlErr_None) {
    const int32_t node = tree->FindElementNode(WordAt(element, 12), 0);
    // A negative node means that the element is not in the tree.
    if (node >= 0) tree->RemoveNode(node, true);
  }
  ReleaseTree(tree, created);
}

} // namespace

bool IsBusy() { return g_busy; }

// Switches all five notifications together; a null handler takes the place of the real one when
// they go off.
void SetNotifications(bool on) {
  uint8_t filter[16] = {};
  HostApi_CatchNewElements(filter, on ? ElementEventHandler : nullptr);
  HostApi_CatchDefaultsChange(filter, on ? DefaultsChangeHandler : nullptr);
  HostApi_InstallElementObserver(on ? ElementEventHandler : nullptr);
  HostApi_CatchProjectEvents(kProjectEventMask, on ? ProjectEventHandler : nullptr);
  HostApi_CatchSelectionChange(on ? SelectionChangeHandler : nullptr);
}

void ResetAddOnState() {
  exchange::ReleaseCurrentIfcFile();
  exchange::DisposeIdentityTable();
  exchange::RefreshProjectIdentityData(1);
  exchange::SaveProjectIdentityData(nullptr);
  ::ClearCurrentStoryCache();
  exchange::FreeProjectIdentityData();
  exchange::GetDataContainer();
}

PlErr FileTypeHandler(void* operation) {
  if (!operation) return PlErr_MissingArgument;
  Prologue();
  // Raised before the notifications go off and lowered before they return, so the handlers stay
  // quiet throughout the operation.
  g_busy = true;
  SetNotifications(false);
  PlErr answer;
  try {
    answer = RunFileOperation(operation);
  } catch (...) {
    // The catch does not return, because the busy flag and the notifications still have to be
    // restored below.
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
  const bool viewerWasOpen = tree::CloseTreeViewer();
  exchange::FreeProjectIdentityData();
  FilePairs pairs;
  const bool located = GetFileTypePaths(operation, pairs, true);
  SetNotifications(false);
  HostApi_BeginUndoable("Reading IFC 2.x File");
  // Stays -1 unless the file was both located and imported, so either failure reaches the host.
  PlErr answer = -1;
  {
    // Lives until the inner block closes, so it also covers the end of the undo step and the
    // reopening of the viewer.
    const shapes::DefaultWallGuard wallDefaults;
    if (located && exchange::ImportIfcFile(pairs.a, false, exchange::ImportedInstances::Released)) {
      exchange::SaveProjectIdentityData(pairs.second);
      exchange::ReleaseCurrentIfcFile();
      hostapi::ZoomAll();
      answer = PlErr_None;
    }
    // Reached after a failed import as well, which keeps the begin and end of the undo step
    // paired.
    HostApi_EndUndoable();
    SetNotifications(true);
    exchange::RefreshProjectIdentityData(1);
    if (viewerWasOpen) tree::OpenTreeViewDialog(0);
  }
  return answer;
}

PlErr MenuCommandHandler(const void* menu) {
  if (!menu) return PlErr_MissingArgument;
  Prologue();
  // The chosen item is the word at byte 4; unknown items are ignored.
  switch (WordAt(menu, 4)) {
    case 1: exchange::ReportSelectedGuids(); break;
    case 2: tree::OpenTreeViewDialog(0); break;
    case 3: exchange::RunOptionsDialog(0); break;
    case 4:
      // The stored identity is loaded before the update that follows it.
      exchange::LoadProjectIdentityData();
      exchange::UpdateWithConfiguredPsets();
      break;
    case 5: exchange::AssociateCoveringMenu(); break;
    default: break;
  }
  return PlErr_None;
}

PlErr ProjectEventHandler(int32_t code) {
  if (g_busy) return PlErr_None;
  Prologue();
  bool created = false;
  switch (code) {
    case 1:
    case 2:
      ResetAddOnState();
      tree::CloseTreeViewer();
      PropertyDataCommand(0, 1);
      break;
    case 4:
      // With the viewer closed, GetTree loads a new tree from the project, and ReleaseTree saves
      // the synchronised result and deletes it.
      tree::CloseTreeViewer();
      exchange::LoadProjectIdentityData();
      PropertyDataCommand(1, 0);
      if (tree::CXIfcTree* tree = GetTree(created)) {
        tree->SyncAllWithProgress();
        ReleaseTree(tree, created);
      }
      ObserveAllElements();
      break;
    case 16: PropertyDataCommand(2, 0); break;
    case 32:
    case 64: ResetAddOnState(); break;
    case 0x10000:
      if (tree::CXIfcTree* tree = GetTree(created)) {
        tree->BuildWithProgress(nullptr, false);
        ReleaseTree(tree, created);
      }
      break;
    case 0x40000:
      if (tree::CXIfcTree* tree = GetTree(created)) {
        // The building node is looked for first, so a tree that already has one does not get a
        // second spatial root.
        if (!tree->FindNode(tree::kBuildingNode)) (void)tree->CreateSpatialRoot(true);
        tree->BuildWithProgress(nullptr, false);
        ReleaseTree(tree, created);
      }
      break;
    default: break;
  }
  return PlErr_None;
}

PlErr SelectionChangeHandler(const void* record) {
  if (g_busy || !record) return PlErr_None;
  // Asks for an existing container; without one there is no selection to keep up to date.
  exchange::CXDataContainer* container = exchange::ExistingDataContainer();
  if (!container) return PlErr_None;
  const int32_t code = WordAt(record, 0);
  // Code 0 clears the selection, 1 to 23 and 33 to 36 refresh it; a code such as 30 changes
  // nothing.
  if (code == 0)
    container->ClearSelection();
  else if ((code >= 1 && code <= 23) || (code >= 33 && code <= 36))
    container->RefreshSelection();
  return PlErr_None;
}

PlErr ElementEventHandler(const void* record) {
  if (g_busy || !record) return PlErr_None;
  const int32_t action = WordAt(record, 0);
  const int32_t type = WordAt(record, 4);
  const int32_t index = WordAt(record, 8);
  // Types outside the observed list, such as 11, are dropped before a tree is loaded for them.
  if (!IsObservedType(type)) return PlErr_None;
  switch (action) {
    case 1:
      // Action 1 also attaches the observer to this element; action 3 synchronises the tree
      // without doing so.
      hostapi::ObserveElementOf(type, index);
      SyncTreeElement(type, index, 1);
      break;
    case 3: SyncTreeElement(type, index, 0); break;
    case 5: RemoveTreeElement(type, index); break;
    default: break;
  }
  return PlErr_None;
}

PlErr DefaultsChangeHandler(const void*) { return PlErr_None; }

PlErr ElemDataHandler(void* record) {
  if (!record) return PlErr_MissingArgument;
  // For code 8 the type is at byte 4, the index at 8 and the data handle at 20; other codes are
  // accepted without any action.
  if (WordAt(record, 0) == 8)
    ElemUserData_Set(WordAt(record, 4), WordAt(record, 8), int16_t(hostapi::PlatformSign),
                     int16_t(hostapi::HostDataVersion), PlHandle(WordAt(record, 20)));
  return PlErr_None;
}

} // namespace torvex
