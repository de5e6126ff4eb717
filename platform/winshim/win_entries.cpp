// The C-ABI entry points of the Windows shim: modules by address, window
// messages, the floating-point control word and the host's own libraries.
#include <string>

#include "platform/host/host.h"

namespace planora {

namespace {

PlObjectId ModuleOfAddress(const void* address) {
  Host* h = Host::Current();
  if (!h) return 0;
  ModuleRecord* m = h->ModuleOfAddress(address);
  return m ? m->id : 0;
}

int32_t ModuleFileName(PlObjectId module, char* buffer, int32_t size) {
  Host* h = Host::Current();
  if (!h || !buffer || size <= 0) return 0;
  ModuleRecord* m = h->ModuleById(module);
  const std::string path = m ? m->path : std::string();
  const size_t n = path.size() < size_t(size - 1) ? path.size() : size_t(size - 1);
  path.copy(buffer, n);
  buffer[n] = 0;
  return int32_t(n);
}

uint32_t RegisterWindowMessage(const char* name) {
  Host* h = Host::Current();
  if (!h || !name) return 0;
  const uint32_t n = h->RegisterWindowMessage(name);
  h->LibraryCall("win", "registerWindowMessage", name, std::to_string(n));
  return n;
}

uint32_t FpuGetControlWord() {
  Host* h = Host::Current();
  return h ? h->FpuControlWord() : 0;
}

void FpuSetControlWord(uint32_t word) {
  if (Host* h = Host::Current()) h->SetFpuControlWord(word);
}

void FpuReset() {
  if (Host* h = Host::Current()) h->SetFpuControlWord(kDefaultFpuControlWord);
}

PlObjectId LoadLibrary(const char* name) {
  Host* h = Host::Current();
  if (!h) return 0;
  const PlObjectId id = h->Libraries().Load(name);
  h->LibraryCall("win", "loadLibrary", name ? name : "null", HexId(id));
  return id;
}

void* GetProcAddress(PlObjectId library, const char* name) {
  Host* h = Host::Current();
  if (!h) return nullptr;
  void* entry = h->Libraries().Entry(library, name);
  h->LibraryCall("win", "getProcAddress", name ? name : "null", entry ? "found" : "none");
  return entry;
}

const PlWinTable kWin = {
    sizeof(PlWinTable), ModuleOfAddress,   ModuleFileName, RegisterWindowMessage,
    FpuGetControlWord,  FpuSetControlWord, FpuReset,       LoadLibrary,
    GetProcAddress,
};

} // namespace

const PlWinTable* WinEntries() { return &kWin; }

} // namespace planora
