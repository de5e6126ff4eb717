/*
 * Finds the set of function tables the host process publishes and hands them out through Kv, Win,
 * Ferrio and Pnl. HostLibraries looks the set up once with dlsym and remembers the answer, and
 * each accessor then checks its own table. Where the set or a table is absent or too short, the
 * accessor answers a constant local table whose functions do nothing but report failure or
 * emptiness. Callers can therefore call through the result without null tests, and they learn of
 * an absent library from the values they get back.
 */
#include "addon/hostapi/host_libraries_access.h"

#include <dlfcn.h>

namespace hostapi {

namespace {

// The functions from here to NoDebug fill kNoKv. Each has the exact signature of its table entry
// and answers a value the caller can take as failure or as nothing there.
PlHandle NoNew(int32_t, int32_t, int32_t) { return 0; }
PlErr NoResize(PlHandle, int32_t) { return PlErr_BadId; }
// Answers -1 because 0 could pass for the size of an empty handle.
int32_t NoSize(PlHandle) { return -1; }
// Disposing of no handle succeeds, so clean-up code can run unconditionally; any other value is
// refused, since NoNew never gives out a handle.
PlErr NoDispose(PlHandle h) { return h ? PlErr_BadId : PlErr_None; }
void* NoPtr(PlHandle) { return nullptr; }
int32_t NoState(PlHandle, int32_t, int32_t) { return -1; }
PlErr NoClear(void*, int64_t) { return PlErr_BadId; }
int32_t NoCopy(char* dst, const char*, int32_t size) {
  // Leaves an empty, terminated string where there is room, so a caller that ignores the result
  // does not read uninitialised text. A null buffer or a size of 0 is not touched.
  if (dst && size > 0) dst[0] = 0;
  return 0;
}
// Writes nothing to the char buffer, so here the 0 answer is the only sign that no text was
// produced.
int32_t NoFrom16(const uint16_t*, int32_t, char*, int32_t) { return 0; }
// Not 0, so two texts never count as equal, even when they are the same.
int32_t NoCompare(const char*, const char*, int32_t) { return 1; }
void NoUpper(char*) {}
const char* NoSearch(const char*, const char*, int32_t, int32_t) { return nullptr; }
void NoSwap(void*) {}
PlErr NoGuid(PlGuid*) { return PlErr_BadId; }
PlErr NoGuidText(const PlGuid*, char*, int32_t) { return PlErr_BadId; }
PlErr NoTextGuid(const char*, PlGuid*) { return PlErr_BadId; }
// Follows NoCompare: without the library no two ids match, not even one compared with itself.
int32_t NoGuidCompare(const PlGuid*, const PlGuid*) { return 1; }
// The table stores the address of this object, so it has to live as long as kNoKv does.
const PlGuid kNoGuid = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
int64_t NoTime() { return 0; }
PlErr NoLocalTime(PlDateTime*) { return PlErr_BadId; }
uint32_t NoTicks() { return 0; }
PlErr NoOpen(PlObjectId) { return PlErr_BadId; }
PlErr NoClose(int32_t) { return PlErr_BadId; }
int32_t NoCurrent() { return -1; }
int32_t NoUse(int32_t) { return -1; }
int32_t NoString(uint32_t, int32_t, int32_t, int32_t, char* buffer, int32_t size) {
  if (buffer && size > 0) buffer[0] = 0;
  return 0;
}
int32_t NoCount(uint32_t, int32_t, int32_t) { return -1; }
PlErr NoData(uint32_t, int32_t, int32_t, const void** data, int32_t* size) {
  // Both outputs are reset along with the error, each only if its pointer was given, so a caller
  // cannot walk old data with an old size.
  if (data) *data = nullptr;
  if (size) *size = 0;
  return PlErr_NoResource;
}
void NoDebug(const char*) {}

// Filled by position, so the order must follow the members of PlKvTable exactly. The compiler
// catches a swap only where signatures differ; the three NoSwap entries show that some are alike.
// The leading size is the full size of the table.
const PlKvTable kNoKv = {
    sizeof(PlKvTable), NoNew,      NoResize,    NoSize,     NoDispose,  NoPtr,
    NoState,           NoClear,    NoCopy,      NoFrom16,   NoCompare,  NoUpper,
    NoSearch,          NoSwap,     NoSwap,      NoSwap,     NoGuid,     NoGuidText,
    NoTextGuid,        NoGuidCompare, &kNoGuid, NoTime,     NoLocalTime, NoTicks,
    NoOpen,            NoClose,    NoCurrent,   NoUse,      NoString,   NoCount,
    NoData,            NoDebug,
};

PlObjectId NoModule(const void*) { return 0; }
// As with the text fallbacks above, the buffer becomes an empty string and the length is 0.
int32_t NoFileName(PlObjectId, char* buffer, int32_t size) {
  if (buffer && size > 0) buffer[0] = 0;
  return 0;
}
uint32_t NoMessage(const char*) { return 0; }
uint32_t NoFpu() { return 0; }
// Drops the value, and NoFpu keeps answering 0, so a setting made without the library cannot be
// read back.
void NoSetFpu(uint32_t) {}
void NoFpuReset() {}
PlObjectId NoLibrary(const char*) { return 0; }
void* NoEntry(PlObjectId, const char*) { return nullptr; }

// Also filled by position, so a change to the member order of PlWinTable must be repeated here.
const PlWinTable kNoWin = {sizeof(PlWinTable), NoModule,   NoFileName, NoMessage, NoFpu,
                           NoSetFpu,           NoFpuReset, NoLibrary,  NoEntry};

// Nothing is shown and 0 comes back, which is also what ShowAlert then returns.
int16_t NoAlert(int32_t, const char*, const char*, const char*, const char*, const char*,
                const char*) {
  return 0;
}
// Serves both the modeless and the modal entry. The handler is never called, so no work should
// depend on it having run.
int16_t NoDialog(int32_t, PlDialogHandler, void*) { return 0; }
void NoDialogCall(int16_t) {}
void NoDialogText(int16_t, const char*) {}
void NoItemValue(int16_t, int16_t, int32_t) {}
void NoItemText(int16_t, int16_t, const char*) {}
int32_t NoFileDialog(PlObjectId, int32_t, const char*, const char*, PlPathReceiver*) { return 0; }

// The rectangle is not written, so its content is only meaningful after a non-zero answer.
int32_t NoItemRect(int16_t, int16_t, PlRect*) { return 0; }
int16_t NoItemCreate(int16_t, int32_t, int32_t, int32_t, int16_t, int16_t, int16_t, int16_t, int32_t) {
  return 0;
}
void NoItemCall(int16_t, int16_t) {}
void NoItemMove(int16_t, int16_t, int16_t, int16_t) {}
void NoItemMoveResize(int16_t, int16_t, int16_t, int16_t, int16_t, int16_t) {}
// Shared by the value, text length and count entries of one signature; a count of 0 keeps loops
// over rows or items from running.
int32_t NoItemGet(int16_t, int16_t) { return 0; }
double NoItemGetReal(int16_t, int16_t) { return 0.0; }
void NoItemSetReal(int16_t, int16_t, double) {}
int32_t NoItemGetText(int16_t, int16_t, char* buffer, int32_t room) {
  if (buffer && room > 0) buffer[0] = 0;
  return 0;
}
void NoEntryText(int16_t, int16_t, int32_t, const char*) {}
void NoRow(int16_t, int16_t, int32_t) {}
void NoRowValue(int16_t, int16_t, int32_t, int32_t) {}
int32_t NoRowText(int16_t, int16_t, int32_t, char* buffer, int32_t room) {
  if (buffer && room > 0) buffer[0] = 0;
  return 0;
}
int16_t NoRadio(int16_t, int32_t) { return 0; }
int16_t NoPage(int16_t, int32_t) { return 0; }
int32_t NoResource(int16_t) { return 0; }
int32_t NoTreeInsert(int16_t, int16_t, int32_t, int32_t) { return 0; }
// Relation and selection lookups answer -1, whereas NoTreeInsert and the counts answer 0, so the
// two groups need different tests in callers.
int32_t NoTreeRelated(int16_t, int16_t, int32_t, int32_t) { return -1; }
void NoTreeItemText(int16_t, int16_t, int32_t, const char*) {}
void NoTreeIcon(int16_t, int16_t, int32_t, int32_t, int32_t) {}
int32_t NoItemOf(int16_t, int16_t, int32_t) { return 0; }
int32_t NoTreeSelected(int16_t, int16_t) { return -1; }
// The item array is left unwritten; the count of 0 tells the caller to read none of it.
int32_t NoTreeSelectedItems(int16_t, int16_t, int32_t*, int32_t) { return 0; }
int32_t NoEntryGetText(int16_t, int16_t, int32_t, char* buffer, int32_t room) {
  if (buffer && room > 0) buffer[0] = 0;
  return 0;
}
void NoGetSize(int16_t, int32_t, int16_t* width, int16_t* height) {
  // Either pointer may be null on its own; each one given receives 0.
  if (width) *width = 0;
  if (height) *height = 0;
}
void NoSetSize(int16_t, int16_t, int16_t) {}
void NoGrowType(int16_t, int32_t) {}
int32_t NoMessageValue(int16_t, int32_t) { return 0; }

// Members are named here, but C++ still wants them in declaration order. A member left out becomes
// a null pointer and would crash when called through Pnl, so a new entry in PlPnlTable needs a
// line here too.
const PlPnlTable kNoPnl = {
    .size = sizeof(PlPnlTable),
    .alert = NoAlert,
    .dialogOpenModeless = NoDialog,
    .dialogRunModal = NoDialog,
    .dialogClose = NoDialogCall,
    .dialogSetTitle = NoDialogText,
    .dialogShow = NoDialogCall,
    .itemSetValue = NoItemValue,
    .itemSetText = NoItemText,
    .fileDialog = NoFileDialog,
    .itemGetRect = NoItemRect,
    .itemCreate = NoItemCreate,
    .itemsDeleteFrom = NoItemCall,
    .itemMove = NoItemMove,
    .itemMoveResize = NoItemMoveResize,
    .itemShow = NoItemCall,
    .itemHide = NoItemCall,
    .itemEnable = NoItemCall,
    .itemDisable = NoItemCall,
    .itemRedraw = NoItemCall,
    .dialogSuspendDrawing = NoDialogCall,
    .dialogResumeDrawing = NoDialogCall,
    .itemGetValue = NoItemGet,
    .itemGetReal = NoItemGetReal,
    .itemSetReal = NoItemSetReal,
    .itemGetTextLength = NoItemGet,
    .itemGetText = NoItemGetText,
    .itemSetFont = NoItemValue,
    .itemSetMin = NoItemValue,
    .itemSetMax = NoItemValue,
    .popupAppend = NoItemText,
    .popupInsert = NoEntryText,
    .popupSetEntryText = NoEntryText,
    .popupCount = NoItemGet,
    .listRemoveAll = NoItemCall,
    .listInsertRow = NoRow,
    .listSetRowText = NoEntryText,
    .listSetRowValue = NoRowValue,
    .listRowCount = NoItemGet,
    .listSelectedRow = NoItemGet,
    .listSelectRow = NoRow,
    .listGetRowText = NoRowText,
    .listDeleteRow = NoRow,
    .radioGroupSelected = NoRadio,
    .popupEnableEntry = NoRowValue,
    .tabPageDialog = NoPage,
    .tabPageEnable = NoRowValue,
    .dialogResourceId = NoResource,
    .treeInsert = NoTreeInsert,
    .treeRemove = NoRow,
    .treeCount = NoItemGet,
    .treeRelated = NoTreeRelated,
    .treeSetText = NoTreeItemText,
    .treeGetText = NoRowText,
    .treeSetIcon = NoTreeIcon,
    .treeSetFlags = NoRowValue,
    .treeSetState = NoRowValue,
    .treeGetState = NoItemOf,
    .treeSetUserValue = NoRowValue,
    .treeGetUserValue = NoItemOf,
    .treeChildrenAdded = NoRow,
    .treeSelect = NoRow,
    .treeSelected = NoTreeSelected,
    .treeSelectedCount = NoItemGet,
    .treeSelectedItems = NoTreeSelectedItems,
    .treeSuspendRedraw = NoItemCall,
    .treeResumeRedraw = NoItemCall,
    .popupRemoveAll = NoItemCall,
    .popupSetEntryValue = NoRowValue,
    .popupGetEntryValue = NoItemOf,
    .popupGetEntryText = NoEntryGetText,
    .dialogGetSize = NoGetSize,
    .dialogSetSize = NoSetSize,
    .dialogSetMinSize = NoSetSize,
    .dialogSetGrowType = NoGrowType,
    .dialogMessageValue = NoMessageValue,
};

// Every Ferrio entry refuses: no objects, error statuses.
const PlFerrioTable kNoFerrio = {
    .size = sizeof(PlFerrioTable),
    .locationNew = [](const char*) -> PlObjectId { return 0; },
    .locationCopy = [](PlObjectId) -> PlObjectId { return 0; },
    .locationRelease = [](PlObjectId) {},
    .locationStatus = [](PlObjectId) -> int32_t { return PlFerrio_BadLocation; },
    .locationLastName = [](PlObjectId, PlObjectId) -> PlErr { return PlFerrio_BadLocation; },
    .locationSetLastName = [](PlObjectId, PlObjectId) -> PlErr { return PlFerrio_BadLocation; },
    .locationAppendName = [](PlObjectId, PlObjectId) -> PlErr { return PlFerrio_BadLocation; },
    .locationToPath = [](PlObjectId, PlPathReceiver*) -> PlErr { return PlFerrio_BadLocation; },
    .locationDesignates = [](PlObjectId) -> int32_t { return 0; },
    .specialLocation = [](int32_t, PlObjectId* l) -> PlErr {
      // The output is emptied as well as the error returned, so no old object id is taken for a
      // found location.
      if (l) *l = 0;
      return PlFerrio_NotFound;
    },
    .nameNew = [](const char*) -> PlObjectId { return 0; },
    .nameText = [](PlObjectId) -> const char* { return nullptr; },
    .nameRelease = [](PlObjectId) {},
    .folderNew = [](PlObjectId) -> PlObjectId { return 0; },
    .folderRelease = [](PlObjectId) {},
    .folderCreate = [](PlObjectId, PlObjectId) -> PlErr { return PlFerrio_BadLocation; },
    .folderRename = [](PlObjectId, PlObjectId, PlObjectId) -> PlErr { return PlFerrio_BadLocation; },
    .folderDelete = [](PlObjectId, PlObjectId) -> PlErr { return PlFerrio_BadLocation; },
    .folderContains = [](PlObjectId, PlObjectId) -> int32_t { return 0; },
    .folderEntryKind = [](PlObjectId, PlObjectId, int32_t* status) -> int32_t {
      // The kind is the result and the error travels through the pointer, so both are set to agree
      // that there is no entry.
      if (status) *status = PlFerrio_BadLocation;
      return PlFerrioEntry_None;
    },
    .fileNew = [](PlObjectId, int32_t) -> PlObjectId { return 0; },
    .fileRelease = [](PlObjectId) {},
    .fileStatus = [](PlObjectId) -> int32_t { return PlFerrio_BadLocation; },
    .fileOpen = [](PlObjectId, int32_t) -> PlErr { return PlFerrio_BadLocation; },
    .fileIsOpen = [](PlObjectId) -> int32_t { return 0; },
    .fileClose = [](PlObjectId) -> PlErr { return PlFerrio_BadLocation; },
    .fileRead = [](PlObjectId, void*, int32_t, int32_t* n) -> PlErr {
      // A caller that adds up the bytes read must not add an old count after a refusal.
      if (n) *n = 0;
      return PlFerrio_BadLocation;
    },
    .fileWrite = [](PlObjectId, const void*, int32_t, int32_t* n) -> PlErr {
      if (n) *n = 0;
      return PlFerrio_BadLocation;
    },
    .fileSetPosition = [](PlObjectId, int64_t, int32_t) -> PlErr { return PlFerrio_BadLocation; },
    .fileGetPosition = [](PlObjectId, int64_t* p, int32_t*) -> PlErr {
      // Only the position is reset; the second output keeps the caller's value.
      if (p) *p = 0;
      return PlFerrio_BadLocation;
    },
    .fileGetDataLength = [](PlObjectId, int64_t* n, int32_t*) -> PlErr {
      if (n) *n = 0;
      return PlFerrio_BadLocation;
    },
    .fileOther = [](PlObjectId, int32_t, int32_t, int32_t, int32_t) -> PlErr {
      // One function answers for several file operations, with an error of its own that differs
      // from the bad location reported by the named ones.
      return PlFerrio_Unsupported;
    },
    .factoryInit = []() -> PlErr { return PlFerrio_NotFound; },
    .factoryAvailable = []() -> int32_t { return 0; },
    .staticObjectNew = []() -> PlObjectId { return 0; },
    .staticObjectRelease = [](PlObjectId) {},
    .objectMemNew = [](int32_t) -> void* { return nullptr; },
    .objectMemFree = [](void*) {},
    .typeManagerNew = [](const char*) -> PlObjectId { return 0; },
    .typeManagerRelease = [](PlObjectId) {},
    .typeManagerAdd = [](PlObjectId, const char*, const char*, uint32_t, uint32_t,
                         int32_t) -> int32_t { return 0; },
    .typeManagerRemove = [](PlObjectId, int32_t) -> PlErr { return PlFerrio_BadLocation; },
};

const PlHostLibraries* Lookup() {
  // Searches the symbols already loaded into the process, so the add-on needs no link to the host
  // for this. The symbol is the struct itself: the address found is used directly and not read as
  // a pointer.
  const auto* libs =
      static_cast<const PlHostLibraries*>(dlsym(RTLD_DEFAULT, PL_HOST_LIBRARIES_SYMBOL));
  // The version must match exactly, so a newer set is refused just like an older one; only the
  // single tables may be longer than expected.
  if (!libs || libs->version != PlHostLibrariesVersion) return nullptr;
  return libs;
}

} // namespace

const PlHostLibraries* HostLibraries() {
  // Initialised on the first call, safely even with several threads. A null answer is kept as
  // well, so a set that becomes visible after that call is not picked up.
  static const PlHostLibraries* const libs = Lookup();
  return libs;
}

// The published tables are constant, so the answer is taken once: add-on code
// asks for Kv() at every handle access and every text conversion.
const PlKvTable& Kv() {
  // The explicit reference return type makes the lambda answer the table itself and not a copy.
  static const PlKvTable& kv = []() -> const PlKvTable& {
    const PlHostLibraries* libs = HostLibraries();
    // The tests run from left to right, so the size is read only through valid pointers. A longer
    // table passes, as its first members are the ones known here; a shorter one would be read past
    // its end and is replaced by kNoKv.
    return libs && libs->kv && libs->kv->size >= sizeof(PlKvTable) ? *libs->kv : kNoKv;
  }();
  return kv;
}

// Only the set is remembered, so the table check runs on each call. Each accessor decides alone: a
// host may offer this table and lack another.
const PlWinTable& Win() {
  const PlHostLibraries* libs = HostLibraries();
  return libs && libs->win && libs->win->size >= sizeof(PlWinTable) ? *libs->win : kNoWin;
}

const PlFerrioTable& Ferrio() {
  const PlHostLibraries* libs = HostLibraries();
  return libs && libs->ferrio && libs->ferrio->size >= sizeof(PlFerrioTable) ? *libs->ferrio
                                                                             : kNoFerrio;
}

const PlPnlTable& Pnl() {
  const PlHostLibraries* libs = HostLibraries();
  return libs && libs->pnl && libs->pnl->size >= sizeof(PlPnlTable) ? *libs->pnl : kNoPnl;
}

// Goes through Pnl, so it can be called without checking whether the host offers dialogs.
int16_t ShowAlert(int32_t kind, const char* title, const char* text, const char* a, const char* b,
                  const char* c, const char* d) {
  return Pnl().alert(kind, title, text, a, b, c, d);
}

} // namespace hostapi
