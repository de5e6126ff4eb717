#include "step/engine/toolkit.h"

#include <cstdlib>
#include <cstring>

#include "step/engine/char_classes.h"
#include "step/engine/layouts.h"
#include "step/engine/message_log.h"
#include "step/engine/user_defined.h"

namespace ifc {
namespace {

int32_t g_useCount = 0;

}  // namespace

void IfcInitToolkit() { ++g_useCount; }

void IfcExitToolkit() {
  // The last user leaves nothing on the heap: a module that links the
  // toolkit is unloaded without leaking its tables. No file may live then.
  if (g_useCount == 1) {
    IfcMessageLog& global = IfcGlobalMessageLog();
    global.Reset();
    IfcMessageLog* installed = IfcGetMessageLog();
    if (installed && installed != &global) installed->Reset();
    DestroyLayoutRegistry();
    ReleaseInternedNames();
  }
  if (g_useCount > 0) --g_useCount;
}

int32_t IfcToolkitUseCount() { return g_useCount; }

uint32_t BucketMask(int64_t n, int64_t limit) {
  int64_t m = n < limit ? n : limit;
  if (m == 0 || m == 1) return 1;
  if (m < 0 || m > int64_t{0x7FFFFFFF}) return 0xFFF;
  uint32_t p = 1;
  while (p <= static_cast<uint32_t>(m)) {
    if (p & 0x80000000u) return 0xFFF;
    p <<= 1;
  }
  return p - 1;
}

char* DupString(const char* text) {
  if (!text) text = "";
  size_t n = std::strlen(text);
  char* p = static_cast<char*>(std::malloc(n + 1));
  if (!p) std::abort();
  std::memcpy(p, text, n + 1);
  return p;
}

char* DupUpperCase(const char* text) {
  char* p = DupString(text);
  for (char* q = p; *q; ++q) *q = static_cast<char>(UpperChar(static_cast<unsigned char>(*q)));
  return p;
}

}  // namespace ifc
