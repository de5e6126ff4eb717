/*
 * Brings a project's IFC file back into memory before an export or a property-set update. The
 * user's choice travels in one ReloadAnswer: a modal dialog fills it, AskReloadOptions turns it
 * into stop, go on or choose another file, and ReloadAssociatedIfcFile carries out the last of
 * these. Either way a file is read and then checked against the project's identity data, and a
 * foreign one is released at once. The file itself is not handed back but becomes the process's
 * current IFC file, which the property-set update releases when it is done.
 */
#include "exchange/reload.h"

#include <cstring>

#include "addon/hostapi/hostapi.h"
#include "exchange/import_driver.h"

namespace exchange {
namespace {

constexpr int32_t kSynchronizeDialog = 32610;
constexpr int32_t kSelectFileDialog = 32615;
constexpr int16_t kNoMatchText = 20, kReloadTitle = 22, kReloadPrompt = 23;
constexpr int16_t kPsetConfigDisabled = 64;

// Both dialogs share these item numbers. The three radio buttons must stay consecutive, since
// IsRadio tests them as a range.
enum : int16_t {
  kOk = 1, kCancel = 2, kPathItem = 4, kAssociatedItem = 5, kOtherItem = 6, kNoReloadItem = 7, kKeepItem = 8,
};

// The pair of a path as the import reads it: its last name and the whole
// path; false for a path that does not fit, which is never cut (a cut path
// names another file).
bool PairOf(const std::string& path, FileNamePath* pair) {
  *pair = FileNamePath{};
  // A path as long as the buffer is refused too, because the terminating zero needs the last byte.
  // The pair is already cleared by then, so a caller that ignores the result holds empty strings.
  if (path.empty() || path.size() >= sizeof pair->path) return false;
  const size_t slash = path.find_last_of("/\\");
  // For "C:\jobs\house.ifc" the last separator is at 7, so the name starts at 8: "house.ifc".
  // Unlike the path, a name that is too long is cut.
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  path.copy(pair->path, path.size());
  name.copy(pair->name, std::min(name.size(), sizeof pair->name - 1));
  return true;
}

// Only a regular file is read: a project can name any path, and a device
// or a pipe there must not be opened.
bool IsRegularFile(const char* path) { return FR::Location(path).IsRegularFile(); }

// The file read silently and checked against the identity data; a file
// that does not belong to the project is released.
enum class Reread { Failed, Foreign, Accepted };
Reread ReadAndCheck(const FileNamePath& pair) {
  if (!ImportIfcFile(pair, true)) return Reread::Failed;
  // The check takes no file because it works on the current one, so it can only follow a
  // successful import.
  if (!IdentityDataMatchesFile()) {
    ReleaseCurrentIfcFile();
    return Reread::Foreign;
  }
  return Reread::Accepted;
}

IFCXString UiText(int16_t item) {
  IFCXString text;
  text.PutUiText(item);
  return text;
}

int16_t RunDialog(int32_t resource, PlDialogHandler handler, ReloadAnswer& answer) {
  // The dialog is found in the add-on's own resources, and the host's must be back in place on
  // return, whichever button closed it.
  const int32_t previous = hostapi::UseOwnResources();
  const int16_t item = hostapi::Pnl().dialogRunModal(resource, handler, &answer);
  hostapi::RestoreResources(previous);
  return item;
}

// OK takes the choice into the answer; OK and Cancel close the dialog.
int16_t Close(int32_t message, int16_t dialog, int16_t item, ReloadAnswer& answer, bool withKeep) {
  if (message != PlDialogMsg_Click) return 0;
  if (item == kOk) {
    const PlPnlTable& pnl = hostapi::Pnl();
    answer.associated = pnl.itemGetValue(dialog, kAssociatedItem) != 0;
    answer.other = pnl.itemGetValue(dialog, kOtherItem) != 0;
    // Only dialog 32610 has the keep box; for 32615 the answer's field stays as it was.
    if (withKeep) answer.keepGlobalIds = pnl.itemGetValue(dialog, kKeepItem) != 0;
    return kOk;
  }
  return item == kCancel ? kCancel : 0;
}

bool IsRadio(int16_t item, int16_t last) { return item >= kAssociatedItem && item <= last; }

int16_t SynchronizeHandler(int32_t message, int16_t dialog, int16_t item, void* data) {
  const PlPnlTable& pnl = hostapi::Pnl();
  ReloadAnswer& answer = *static_cast<ReloadAnswer*>(data);
  if (message == PlDialogMsg_Open) {
    pnl.itemSetText(dialog, kPathItem, answer.path.c_str());
    pnl.itemSetValue(dialog, kKeepItem, 1);
    pnl.itemEnable(dialog, kAssociatedItem);
    pnl.itemEnable(dialog, kOtherItem);
    // Not reloading is preselected, so a plain OK leaves both file choices at 0 and the export
    // goes on without a file.
    pnl.itemSetValue(dialog, kNoReloadItem, 1);
    // The box counts only with a reload, so it is offered only then.
    pnl.itemDisable(dialog, kKeepItem);
    return 0;
  }
  if ((message == PlDialogMsg_Click || message == PlDialogMsg_Changed) && IsRadio(item, kNoReloadItem)) {
    if (item == kNoReloadItem) {
      pnl.itemDisable(dialog, kKeepItem);
    } else {
      pnl.itemEnable(dialog, kKeepItem);
      // Ticked again at each choice of a file, so a tick the user removed returns when the other
      // radio button is clicked.
      pnl.itemSetValue(dialog, kKeepItem, 1);
    }
    return 0;
  }
  return Close(message, dialog, item, answer, true);
}

int16_t SelectFileHandler(int32_t message, int16_t dialog, int16_t item, void* data) {
  const PlPnlTable& pnl = hostapi::Pnl();
  ReloadAnswer& answer = *static_cast<ReloadAnswer*>(data);
  if (message == PlDialogMsg_Open) {
    pnl.itemSetText(dialog, kPathItem, answer.path.c_str());
    pnl.itemSetValue(dialog, kAssociatedItem, 1);
    return 0;
  }
  return Close(message, dialog, item, answer, false);
}

}  // namespace

bool ShowSynchronizeOptionsDialog(ReloadAnswer& answer) {
  return RunDialog(kSynchronizeDialog, SynchronizeHandler, answer) == kOk;
}

bool ShowSelectIfcFileDialog(ReloadAnswer& answer) {
  return RunDialog(kSelectFileDialog, SelectFileHandler, answer) == kOk;
}

bool AskReloadOptions(const IfcFileLocation& location, uint8_t* answer, uint8_t* reloaded) {
  if (reloaded) *reloaded = 0;
  *answer = 0;
  ReloadAnswer record;
  record.path = location.path;
  if (reloaded) {
    // Cancel settles the question with the answer still 0, which stops the export.
    if (!ShowSynchronizeOptionsDialog(record)) return true;
    if (!record.associated && !record.other) {
      *answer = 1;
      return true;
    }
    // Stored before any file is read, and left alone when the user cancels or declines the reload.
    SetKeepGlobalIdsOption(record.keepGlobalIds != 0);
    if (!record.associated) {
      *reloaded = 1;
      return false;
    }
  } else {
    if (!ShowSelectIfcFileDialog(record)) return true;
    // This dialog offers no way to go on without a file, so anything but the associated one means
    // choosing another.
    if (!record.associated) return false;
  }
  FileNamePath pair;
  // An associated file that has moved or is no regular file leads to the file dialog instead of
  // ending the operation.
  if (!PairOf(location.path, &pair) || !IsRegularFile(pair.path)) return false;
  switch (ReadAndCheck(pair)) {
    // A file that could not be read stops everything, since the answer is still 0, while a foreign
    // one lets the user pick another.
    case Reread::Failed: return true;
    case Reread::Foreign: return false;
    case Reread::Accepted: break;
  }
  if (reloaded) *reloaded = 1;
  *answer = 1;
  return true;
}

bool ReloadAssociatedIfcFile(uint8_t* reloaded) {
  if (reloaded) *reloaded = 0;
  IfcFileLocation location;
  // A project without an associated file has nothing to read again, so the caller goes on and no
  // dialog appears.
  if (!GetAssociatedIfcFile(&location) || location.name.empty()) return true;
  uint8_t answer = 0;
  if (AskReloadOptions(location, &answer, reloaded)) return answer != 0;
  FileNamePath pair;
  (void)PairOf(location.path, &pair);
  if (!AskForFile(&pair, UiText(kReloadTitle).GetText(), UiText(kReloadPrompt).GetText())) return false;
  const size_t slash = std::string(pair.path).find_last_of("/\\");
  // The name still belongs to the old path. It is cleared in full before the copy, which keeps it
  // terminated and leaves no tail of a longer name.
  std::memset(pair.name, 0, sizeof pair.name);
  std::string(pair.path).substr(slash == std::string::npos ? 0 : slash + 1).copy(pair.name, sizeof pair.name - 1);
  if (IsRegularFile(pair.path) && ReadAndCheck(pair) == Reread::Accepted) {
    if (reloaded) *reloaded = 1;
    return true;
  }
  // Clears whatever a failed read may have left current; after a foreign file this does nothing,
  // as that one is already gone.
  ReleaseCurrentIfcFile();
  (void)UiText(kNoMatchText).AlertError();
  return false;
}

uint8_t UpdateWithConfiguredPsets() {
  const ExportSeams& seams = GetExportSeams();
  if (!seams.loadPsetConfig || !seams.loadPsetConfig()) {
    (void)IFCXString().PutError(kPsetConfigDisabled).AlertError();
    return 0;
  }
  IfcFileLocation location;
  // Tested here as well because ReloadAssociatedIfcFile answers true for a project without a file,
  // which here must mean nothing to update.
  if (!GetAssociatedIfcFile(&location) || location.name.empty()) return 0;
  uint8_t applied = 0;
  if (ReloadAssociatedIfcFile(nullptr) && GetCurrentIfcFile()) {
    InstanceList roots = CollectInstances(*GetCurrentIfcFile(), ifc::kIfcRoot);
    // Objects marked as deleted are taken out first so that they receive no property sets.
    RemoveDeletedObjects(roots);
    if (seams.applyConfiguredPsetsToObjects) applied = seams.applyConfiguredPsetsToObjects(roots);
  }
  // The roots point into the file's instances, so it may go only after they have been used.
  ReleaseCurrentIfcFile();
  return applied;
}

}  // namespace exchange
