/*
 * Wraps the host's file library in two layers. In FR, locations and path receivers work through
 * the Ferrio table and give back the ids and heap texts they own. In hostapi, one shared state
 * holds the loaded module, its factory and a use count, and scoped holders make and release the
 * factory's objects through it. A use has to be taken before the factory is asked for, because the
 * first use is what loads it; without a factory the holders keep id 0.
 */
#include "addon/hostapi/file_library.h"

#include <cstring>
#include <new>
#include <utility>

#include "addon/hostapi/host_libraries_access.h"

namespace FR {

namespace {

// The library calls back through a plain function pointer, so self must be the base part of a
// PathReceiver for this cast to hold.
void Receive(PlPathReceiver* self, const char* text) {
  static_cast<PathReceiver*>(self)->SetText(text);
}

} // namespace

PathReceiver::PathReceiver() : PlPathReceiver{Receive, {}, nullptr} {}

PathReceiver::~PathReceiver() { FreeHeapText(); }

void PathReceiver::FreeHeapText() {
  // Deleting null does nothing, so a second call, such as the destructor's after an explicit one,
  // has no effect.
  delete[] heapText;
  heapText = nullptr;
  heapSize_ = 0;
}

// A heap text that holds a text at least as long as the new one takes it in
// place; otherwise short texts go inline and long ones to a block of their own.
void PathReceiver::SetText(const char* text) {
  if (!text) text = "";
  const size_t n = std::strlen(text);
  // The length of the text held counts, not the size of the block: over a text of 300 characters
  // one of 280 is copied in place, but one of 290 after that gets a new block.
  if (heapText && std::strlen(heapText) >= n) {
    std::memcpy(heapText, text, n + 1);
    return;
  }
  FreeHeapText();
  if (n < sizeof inlineText) {
    std::memcpy(inlineText, text, n + 1);
    return;
  }
  if (n >= size_t(PlMaxHandleSize)) return;
  heapText = new (std::nothrow) char[n + 1];
  if (!heapText) return;
  heapSize_ = int32_t(n + 1);
  std::memcpy(heapText, text, n + 1);
}

// The member id_ is declared before owned_, so it is already set when owned_ is derived from it.
// An id of 0 is not owned.
Location::Location(const char* path)
    : id_(path ? hostapi::Ferrio().locationNew(path) : 0), owned_(id_ != 0) {}

// The member owned_ stays false, so the destructor leaves the id alone; it must stay valid for as
// long as the result is used.
Location Location::Borrow(PlObjectId id) {
  Location l;
  l.id_ = id;
  return l;
}

// Copying a borrowed location gives an owned one, because the copy is a new object from the
// library.
Location::Location(const Location& other)
    : id_(other.id_ ? hostapi::Ferrio().locationCopy(other.id_) : 0), owned_(id_ != 0) {}

Location& Location::operator=(const Location& other) {
  if (this != &other) {
    // The copy is made before the old id is released. If the library gives no copy, this location
    // ends up empty instead of keeping its old id.
    Location copy(other);
    *this = std::move(copy);
  }
  return *this;
}

Location::Location(Location&& other) noexcept : id_(other.id_), owned_(other.owned_) {
  // The source is emptied so that only one of the two destructors releases the id.
  other.id_ = 0;
  other.owned_ = false;
}

Location& Location::operator=(Location&& other) noexcept {
  // Without this test a self-move would release the id and lose it.
  if (this != &other) {
    Release();
    id_ = std::exchange(other.id_, 0);
    owned_ = std::exchange(other.owned_, false);
  }
  return *this;
}

Location::~Location() { Release(); }

void Location::Release() {
  if (owned_ && id_) hostapi::Ferrio().locationRelease(id_);
  id_ = 0;
  owned_ = false;
}

int32_t Location::Status() const {
  return id_ ? hostapi::Ferrio().locationStatus(id_) : PlFerrio_BadLocation;
}

bool Location::Designates() const { return id_ && hostapi::Ferrio().locationDesignates(id_) == 1; }

bool Location::IsRegularFile() const {
  if (!id_) return false;
  const PlFerrioTable& f = hostapi::Ferrio();
  // The location's last name is read into an empty name object, and the folder object is then
  // asked what kind of entry bears that name. A failure skips the later queries but not the
  // releases below.
  const PlObjectId name = f.nameNew(nullptr);
  const PlObjectId folder = f.folderNew(id_);
  int32_t status = 0;
  const bool regular = name && folder && f.locationLastName(id_, name) == PlErr_None &&
                       f.folderEntryKind(folder, name, &status) == PlFerrioEntry_File;
  if (folder) f.folderRelease(folder);
  if (name) f.nameRelease(name);
  return regular;
}

bool Location::GetLastName(char* buffer, int32_t size) const {
  if (!buffer || size < 1) return false;
  buffer[0] = 0;
  const PlFerrioTable& f = hostapi::Ferrio();
  const PlObjectId name = f.nameNew(nullptr);
  bool ok = false;
  if (name && f.locationLastName(id_, name) == PlErr_None) {
    const char* text = f.nameText(name);
    const size_t n = text ? std::strlen(text) : 0;
    // The ending zero needs room too: with a size of 32 a name of 31 characters fits and one of 32
    // does not.
    ok = text && n < size_t(size);
    if (ok) std::memcpy(buffer, text, n + 1);
  }
  if (name) f.nameRelease(name);
  return ok;
}

bool Location::SetLastName(const char* name) {
  const PlFerrioTable& f = hostapi::Ferrio();
  const PlObjectId n = name ? f.nameNew(name) : 0;
  const bool ok = n && f.locationSetLastName(id_, n) == PlErr_None;
  if (n) f.nameRelease(n);
  return ok;
}

bool Location::AppendName(const char* name) {
  const PlFerrioTable& f = hostapi::Ferrio();
  const PlObjectId n = name ? f.nameNew(name) : 0;
  const bool ok = n && f.locationAppendName(id_, n) == PlErr_None;
  if (n) f.nameRelease(n);
  return ok;
}

bool Location::ToPath(PathReceiver& out) const {
  return id_ && hostapi::Ferrio().locationToPath(id_, &out) == PlErr_None;
}

bool FileSystem::GetSpecialLocation(int32_t which, Location& out) {
  PlObjectId id = 0;
  if (hostapi::Ferrio().specialLocation(which, &id) != PlErr_None || !id) return false;
  // The id received must be released here, so it is only borrowed. The assignment below has to
  // copy: a move would leave out holding an id that is released on the next line.
  Location found = Location::Borrow(id);
  out = found; // an owned copy
  hostapi::Ferrio().locationRelease(id);
  return out.Id() != 0;
}

} // namespace FR

namespace hostapi {

namespace {

// Shared by the whole module. The library id can be set while factory is null, when a later step
// of the load failed.
struct FactoryState {
  PlObjectId library = 0;
  const PlFerrioFactory* factory = nullptr;
  int32_t uses = 0;
  PlObjectId staticObject = 0;
};
FactoryState g_factory;

} // namespace

PlErr LoadFileSystemFactory() {
  // Null until init has succeeded, so a factory that is not null is ready for use.
  g_factory.factory = nullptr;
  const PlWinTable& win = Win();
  g_factory.library = win.loadLibrary("Ferrio");
  if (!g_factory.library) return -1;
  const auto getFactory =
      reinterpret_cast<PlGetFactoryFn>(win.getProcAddress(g_factory.library, PL_FERRIO_FACTORY_ENTRY));
  if (!getFactory) return -1;
  const PlFerrioFactory* factory = getFactory();
  // A smaller table would lack members that this code's struct has, and calls through them would
  // read past its end.
  if (!factory || factory->size < sizeof(PlFerrioFactory)) return -1;
  if (factory->init() != PlErr_None) return -1;
  g_factory.factory = factory;
  return PlErr_None;
}

void FileSystemFactoryAcquire() {
  // The count rises even after a failed load, so nested uses do not try again; the next rise from
  // 0 does. A factory already loaded is kept.
  if (g_factory.uses == 0 && !g_factory.factory) LoadFileSystemFactory();
  ++g_factory.uses;
}

void FileSystemFactoryRelease() {
  if (g_factory.uses > 0) --g_factory.uses;
}

const PlFerrioFactory* FileSystemFactory() { return g_factory.factory; }
int32_t FileSystemUseCount() { return g_factory.uses; }
PlObjectId FileSystemLibrary() { return g_factory.library; }

void ForgetFileSystemFactory() { g_factory = FactoryState{}; }

void* NewHostFileObject(int32_t size) {
  const PlFerrioFactory* f = FileSystemFactory();
  return f ? f->memNew(size) : nullptr;
}

void DeleteHostFileObject(void* block) {
  if (const PlFerrioFactory* f = FileSystemFactory(); f && block) f->memFree(block);
}

// Takes a use that outlasts the call; ReleaseFileLibraryStatic gives it back, so the two belong in
// pairs.
void AcquireFileLibraryStatic() {
  FileSystemFactoryAcquire();
  if (const PlFerrioFactory* f = FileSystemFactory()) g_factory.staticObject = f->newStaticObject();
}

void ReleaseFileLibraryStatic() {
  if (const PlFerrioFactory* f = FileSystemFactory(); f && g_factory.staticObject)
    f->releaseStaticObject(g_factory.staticObject);
  g_factory.staticObject = 0;
  FileSystemFactoryRelease();
}

// This body runs before the member use_ is destroyed, so the object goes back while its library
// use is still counted.
FactoryObject::~FactoryObject() {
  const PlFerrioFactory* f = FileSystemFactory();
  if (!f || !id_ || detached_) return;
  switch (kind_) {
    case Kind::Name: f->releaseName(id_); break;
    case Kind::Location: f->releaseLocation(id_); break;
    case Kind::Folder: f->releaseFolder(id_); break;
  }
}

// The base part is built first, so its use has already tried the load when the factory is asked
// for here.
FactoryName::FactoryName(const char* text) : FactoryObject(Kind::Name) {
  if (const PlFerrioFactory* f = FileSystemFactory()) id_ = text ? f->newNameOf(text) : f->newName();
}

FactoryLocation::FactoryLocation(const FR::Location& location) : FactoryObject(Kind::Location) {
  if (const PlFerrioFactory* f = FileSystemFactory(); f && location.Id())
    id_ = f->newLocation(location.Id());
}

FactoryLocation::FactoryLocation(PlObjectId locationObject) : FactoryObject(Kind::Location) {
  if (const PlFerrioFactory* f = FileSystemFactory(); f && locationObject)
    id_ = f->copyLocation(locationObject);
}

FactoryFolder::FactoryFolder(PlObjectId locationObject) : FactoryObject(Kind::Folder) {
  if (const PlFerrioFactory* f = FileSystemFactory(); f && locationObject)
    id_ = f->newFolder(locationObject, 0);
}

bool LocationLastName(PlObjectId location, char* buffer, int32_t size) {
  if (!buffer || size < 1) return false;
  buffer[0] = 0;
  FactoryName name;
  if (!name.Id() || Ferrio().locationLastName(location, name.Id()) != PlErr_None) return false;
  const char* text = Ferrio().nameText(name.Id());
  const size_t n = text ? std::strlen(text) : 0;
  if (!text || n >= size_t(size)) return false;
  std::memcpy(buffer, text, n + 1);
  return true;
}

} // namespace hostapi
