// The library module "Ferrio" (ferrio.so beside planora): its only export,
// GetFactory, answers the channel factory whose operations forward to the
// host's file library, so objects, the call log and the fault switches are
// the host's. It links nothing of the host and finds it the way add-ons do.
#include <dlfcn.h>

#include "addon/hostapi/host_table.h"

namespace {

// Forwards each supported factory operation to the file library table that the running process
// exports, keeping no state of its own. Host looks the table up anew for each call, and without a
// usable one creators answer 0 or null, releases do nothing and Init answers PlFerrio_NotFound. A
// caller starts at GetFactory and then works through the functions in kFactory.
const PlFerrioTable* Host() {
  const auto* libs =
      static_cast<const PlHostLibraries*>(dlsym(RTLD_DEFAULT, PL_HOST_LIBRARIES_SYMBOL));
  // The version must match exactly, but the table may be larger than the one known here, so
  // entries can be appended without breaking this module; a smaller one would lack entries called
  // below.
  if (!libs || libs->version != PlHostLibrariesVersion || !libs->ferrio ||
      libs->ferrio->size < sizeof(PlFerrioTable))
    return nullptr;
  return libs->ferrio;
}

PlErr Unsupported() { return PlFerrio_Unsupported; }

PlErr Init() {
  const PlFerrioTable* f = Host();
  return f ? f->factoryInit() : PlFerrio_NotFound;
}
PlObjectId NewName() {
  const PlFerrioTable* f = Host();
  // A null text asks for a name without initial text, through the same entry that NewNameOf uses.
  return f ? f->nameNew(nullptr) : 0;
}
PlObjectId NewNameOf(const char* text) {
  const PlFerrioTable* f = Host();
  return f ? f->nameNew(text) : 0;
}
void ReleaseName(PlObjectId n) {
  if (const PlFerrioTable* f = Host()) f->nameRelease(n);
}
PlObjectId CopyLocation(PlObjectId l) {
  const PlFerrioTable* f = Host();
  return f ? f->locationCopy(l) : 0;
}
void ReleaseLocation(PlObjectId l) {
  if (const PlFerrioTable* f = Host()) f->locationRelease(l);
}
PlObjectId NewFolder(PlObjectId l, int32_t) {
  const PlFerrioTable* f = Host();
  return f ? f->folderNew(l) : 0;
}
void ReleaseFolder(PlObjectId d) {
  if (const PlFerrioTable* f = Host()) f->folderRelease(d);
}
PlObjectId NewFile(PlObjectId l, int32_t writeMode) {
  const PlFerrioTable* f = Host();
  return f ? f->fileNew(l, writeMode) : 0;
}
void ReleaseFile(PlObjectId file) {
  if (const PlFerrioTable* f = Host()) f->fileRelease(file);
}
PlObjectId NewStatic() {
  const PlFerrioTable* f = Host();
  return f ? f->staticObjectNew() : 0;
}
void ReleaseStatic(PlObjectId o) {
  if (const PlFerrioTable* f = Host()) f->staticObjectRelease(o);
}
void* MemNew(int32_t size) {
  const PlFerrioTable* f = Host();
  return f ? f->objectMemNew(size) : nullptr;
}
void MemFree(void* block) {
  if (const PlFerrioTable* f = Host()) f->objectMemFree(block);
}

// The initialiser is positional, so its order must follow the fields of PlFerrioFactory.
// CopyLocation fills two slots, and operations not offered get Unsupported, so that a call to them
// gets an error instead of jumping through null.
const PlFerrioFactory kFactory = {
    sizeof(PlFerrioFactory),
    Init,
    Unsupported,
    NewName,
    NewNameOf,
    Unsupported,
    ReleaseName,
    {Unsupported, Unsupported, Unsupported, Unsupported, Unsupported, Unsupported, Unsupported},
    CopyLocation,
    Unsupported,
    CopyLocation,
    Unsupported,
    ReleaseLocation,
    NewFolder,
    {Unsupported, Unsupported},
    ReleaseFolder,
    NewFile,
    {Unsupported, Unsupported},
    ReleaseFile,
    NewStatic,
    ReleaseStatic,
    MemNew,
    MemFree,
};

} // namespace

// C linkage and default visibility keep the plain name findable with dlsym. Availability is asked
// on each call, so it can change between calls, while the factory handed out is the same static
// object.
extern "C" __attribute__((visibility("default"))) const PlFerrioFactory* GetFactory() {
  const PlFerrioTable* f = Host();
  return f && f->factoryAvailable() ? &kFactory : nullptr;
}
