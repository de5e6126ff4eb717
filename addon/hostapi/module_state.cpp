/*
 * Keeps the module's id, path and resource file id in file-level variables, which attach fills
 * from the host's tables and the accessors read. Detach resets the resource file id alone; the
 * module id and path stay readable.
 */
#include "addon/hostapi/module_state.h"

#include "addon/hostapi/host_libraries_access.h"

namespace hostapi {

namespace {
PlObjectId g_module = 0;
int32_t g_ownFile = -1;
bool g_inited = false;
char g_path[260] = {};
} // namespace

void AttachModule() {
  const PlWinTable& win = Win();
  g_module = win.moduleOfAddress(reinterpret_cast<const void*>(&AttachModule));
  win.moduleFileName(g_module, g_path, int32_t(sizeof g_path));
  win.registerWindowMessage("commdlg_FileNameOK");
  if (!g_module) return;
  const PlKvTable& kv = Kv();
  const int32_t previous = kv.resCurrent();
  if (kv.resOpenModule(g_module) == PlErr_None) g_ownFile = int32_t(g_module);
  // Put back even after a failed open, so attaching leaves the current file as it was.
  kv.resUse(previous);
}

void DetachModule() {
  if (g_ownFile != -1) Kv().resClose(g_ownFile);
  g_ownFile = -1;
}

PlObjectId GetInstanceHandle() { return g_module; }
int32_t OwnResourceFile() { return g_ownFile; }

int32_t UseOwnResources() { return Kv().resUse(g_ownFile); }
void RestoreResources(int32_t previous) { Kv().resUse(previous); }

bool IsAddOnInited() { return g_inited; }
void SetAddOnInited(bool on) { g_inited = on; }

const char* ModulePath() { return g_path; }

} // namespace hostapi
