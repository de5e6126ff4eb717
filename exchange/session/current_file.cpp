#include "exchange/session/current_file.h"

#include "exchange/session/links.h"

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
}

}  // namespace exchange
