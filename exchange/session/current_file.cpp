#include "exchange/session/current_file.h"

#include "exchange/session/links.h"
#include "step/engine/engine.h"

namespace exchange {
namespace {

FI2File* g_currentFile = nullptr;

}  // namespace

FI2File* GetCurrentIfcFile() { return g_currentFile; }
void SetCurrentIfcFile(FI2File* file) { g_currentFile = file; }

void ReleaseCurrentIfcFile() {
  if (!g_currentFile) return;
  // The links point into the file's instances.
  ClearLinkRegistries();
  delete g_currentFile;
  g_currentFile = nullptr;
  // The toolkit keeps the pages its instances held, and the host runs on
  // after a save or an open: without this a large model's pages would stay
  // resident until another model takes them.
  (void)ifc::GiveBackFreePages();
}

}  // namespace exchange
