// The C-ABI entry points of KVBase: each checks for a host, calls its
// service and, when library calls are logged, records the call.
#include <cstring>
#include <string>

#include "platform/host/host.h"
#include "platform/kvbase/byte_order.h"
#include "platform/kvbase/chars.h"

namespace planora {

namespace {

// The two unnamed parameters are ignored. Without a host the answer is 0, which is never a live
// id.
PlHandle MemNew(int32_t size, int32_t, int32_t) {
  Host* h = Host::Current();
  if (!h) return 0;
  const PlHandle id = h->Memory().New(size);
  // Asking first spares building the texts when library calls are not logged; LibraryCall checks
  // once more itself.
  if (h->LogsLibraryCalls()) h->LibraryCall("kv", "memNew", std::to_string(size), HexId(id));
  return id;
}

PlErr MemResize(PlHandle id, int32_t size) {
  Host* h = Host::Current();
  if (!h) return PlErr_BadId;
  const PlErr e = h->Memory().Resize(id, size);
  if (h->LogsLibraryCalls())
    h->LibraryCall("kv", "memResize", HexId(id) + ", " + std::to_string(size), ErrText(e));
  return e;
}

// MemSize, MemPtr and MemState do not go through LibraryCall, so the log shows blocks being made,
// resized and disposed of, but not looked at.
int32_t MemSize(PlHandle id) {
  Host* h = Host::Current();
  return h ? h->Memory().Size(id) : -1;
}

PlErr MemDispose(PlHandle id) {
  Host* h = Host::Current();
  if (!h) return PlErr_BadId;
  const PlErr e = h->Memory().Dispose(id);
  if (h->LogsLibraryCalls()) h->LibraryCall("kv", "memDispose", HexId(id), ErrText(e));
  return e;
}

void* MemPtr(PlHandle id) {
  Host* h = Host::Current();
  return h ? h->Memory().Address(id) : nullptr;
}

int32_t MemState(PlHandle id, int32_t mode, int32_t value) {
  Host* h = Host::Current();
  return h ? h->Memory().State(id, mode, value) : -1;
}

PlErr MemClear(void* p, int64_t size) {
  // A negative size must be caught here, since the cast to size_t would turn -1 into the largest
  // size there is. A size of 0 clears nothing and succeeds.
  if (!p || size < 0) return PlErr_MissingArgument;
  std::memset(p, 0, size_t(size));
  return PlErr_None;
}

// This call and the character, byte-order and GUID text calls below use no host state, so they
// work even when no host is current.
int32_t KvStrCopy(char* dst, const char* src, int32_t size) { return StrCopy(dst, src, size); }

int32_t KvCharFrom16(const uint16_t* src, int32_t count, char* dst, int32_t dstSize) {
  return CharFrom16(src, count, dst, dstSize);
}
int32_t KvCharCompare(const char* a, const char* b, int32_t caseSensitive) {
  // Flags cross the C table as int32_t, and any nonzero value counts as true.
  return CharCompare(a, b, caseSensitive != 0);
}
void KvCharUpper(char* text) { CharUpper(text); }
const char* KvCharSearch(const char* text, const char* pattern, int32_t caseSensitive, int32_t) {
  return CharSearch(text, pattern, caseSensitive != 0);
}

void KvSwap2(void* p) { Swap2(p); }
void KvSwap4(void* p) { Swap4(p); }
void KvSwapFloat4(void* p) { SwapFloat4(p); }

// Alone among the GUID calls it needs a host, which holds the generator. The log gets the error
// code, not the GUID.
PlErr KvGuidNew(PlGuid* out) {
  Host* h = Host::Current();
  if (!h) return PlErr_BadId;
  const PlErr e = h->Guids().New(out);
  if (h->LogsLibraryCalls()) h->LibraryCall("kv", "guidNew", "", ErrText(e));
  return e;
}
PlErr KvGuidToText(const PlGuid* g, char* buffer, int32_t size) {
  return GuidToText(g, buffer, size);
}
PlErr KvGuidFromText(const char* text, PlGuid* out) { return GuidFromText(text, out); }
int32_t KvGuidCompare(const PlGuid* a, const PlGuid* b) { return GuidCompare(a, b); }

int64_t KvSystemFileTime() {
  Host* h = Host::Current();
  return h ? h->GetClock().SystemFileTime() : 0;
}
// On either error out is left unwritten.
PlErr KvLocalTime(PlDateTime* out) {
  Host* h = Host::Current();
  if (!h) return PlErr_BadId;
  if (!out) return PlErr_MissingArgument;
  *out = h->GetClock().LocalTime();
  return PlErr_None;
}
// With the clock fixed the query itself moves the count, so an extra call shifts what later
// callers read.
uint32_t KvTickCount() {
  Host* h = Host::Current();
  return h ? h->GetClock().TickCount() : 0;
}

PlErr ResOpenModule(PlObjectId module) {
  Host* h = Host::Current();
  if (!h) return PlErr_BadId;
  const PlErr e = h->OpenModuleResources(module);
  if (h->LogsLibraryCalls()) h->LibraryCall("kv", "resOpenModule", HexId(module), ErrText(e));
  return e;
}

PlErr ResClose(int32_t file) {
  Host* h = Host::Current();
  if (!h) return PlErr_BadId;
  // Close answers with a bool, which becomes an error code for the C side.
  const PlErr e = h->Resources().Close(file) ? PlErr_None : PlErr_BadId;
  if (h->LogsLibraryCalls()) h->LibraryCall("kv", "resClose", HexId(uint32_t(file)), ErrText(e));
  return e;
}

int32_t ResCurrent() {
  Host* h = Host::Current();
  return h ? h->Resources().Current() : -1;
}

int32_t ResUse(int32_t file) {
  Host* h = Host::Current();
  if (!h) return -1;
  // Choosing -1 is no fault, as it is also what ResCurrent answers without a host. Any other file
  // that is not open is recorded, and Use is still called with it.
  if (file != -1 && !h->Resources().IsOpen(file))
    h->Faults().Add("resource-file", "made current a file that is not open: " + HexId(uint32_t(file)));
  // Callers get the file that was current before, so they can hand it back to ResUse when done.
  const int32_t previous = h->Resources().Use(file);
  if (h->LogsLibraryCalls())
    h->LibraryCall("kv", "resUse", HexId(uint32_t(file)), HexId(uint32_t(previous)));
  return previous;
}

int32_t ResString(uint32_t type, int32_t list, int32_t item, int32_t file, char* buffer,
                  int32_t size) {
  Host* h = Host::Current();
  if (!h || !buffer || size <= 0) return 0;
  std::string text;
  const bool found = h->Resources().String(type, list, item, file, text);
  // Emptied first, so a string that is not found leaves valid empty text rather than old bytes.
  buffer[0] = 0;
  // Keeps at most size - 1 bytes and a closing zero: with size 4, "ABCDE" arrives as "ABC". The
  // answer is still 1, so a caller cannot tell from it that text was cut.
  if (found) StrCopy(buffer, text.c_str(), size);
  if (h->LogsLibraryCalls())
    h->LibraryCall("kv", "resString",
                   FourCCText(type) + " " + std::to_string(list) + " " + std::to_string(item),
                   found ? "1" : "0");
  return found ? 1 : 0;
}

int32_t ResStringCount(uint32_t type, int32_t list, int32_t file) {
  Host* h = Host::Current();
  return h ? h->Resources().StringCount(type, list, file) : -1;
}

PlErr ResData(uint32_t type, int32_t id, int32_t file, const void** data, int32_t* size) {
  Host* h = Host::Current();
  if (!h) return PlErr_BadId;
  if (!data || !size) return PlErr_MissingArgument;
  // The caller receives a pointer to the bytes where they are held, not a copy, and must not free
  // them. When nothing is found both outputs are still set, to null and 0; the error code tells
  // that apart from an empty resource.
  const auto* bytes = h->Resources().Data(type, id, file);
  *data = bytes ? bytes->data() : nullptr;
  *size = bytes ? int32_t(bytes->size()) : 0;
  const PlErr e = bytes ? PlErr_None : PlErr_NoResource;
  if (h->LogsLibraryCalls())
    h->LibraryCall("kv", "resData", "'" + FourCCText(type) + "' " + std::to_string(id), ErrText(e));
  return e;
}

void DebugWrite(const char* text) {
  if (Host* h = Host::Current()) h->Debug().Write(text);
}

// Entries are matched to PlKvTable's members by position. Neighbours with the same signature, such
// as KvSwap2 and KvSwap4, could change places without a compile error, so keep both lists in step.
const PlKvTable kKv = {
    sizeof(PlKvTable),
    MemNew,
    MemResize,
    MemSize,
    MemDispose,
    MemPtr,
    MemState,
    MemClear,
    KvStrCopy,
    KvCharFrom16,
    KvCharCompare,
    KvCharUpper,
    KvCharSearch,
    KvSwap2,
    KvSwap4,
    KvSwapFloat4,
    KvGuidNew,
    KvGuidToText,
    KvGuidFromText,
    KvGuidCompare,
    &kNullGuid,
    KvSystemFileTime,
    KvLocalTime,
    KvTickCount,
    ResOpenModule,
    ResClose,
    ResCurrent,
    ResUse,
    ResString,
    ResStringCount,
    ResData,
    DebugWrite,
};

} // namespace

// kKv holds only a size and constant addresses, so it is complete before dynamic initialisers run,
// such as the one that fills PlanoraHostLibraries.
const PlKvTable* KvEntries() { return &kKv; }

} // namespace planora
