// The C-ABI entry points of Ferrio: each checks for a host, calls its file
// library and, when library calls are logged, records the call.
#include <string>

#include "platform/host/host.h"

namespace planora {

namespace {

// Translates plain C calls into calls on the Ferrio object of the current host and gathers them in
// one table of function pointers. F fetches that object anew on each call, so the entries follow
// whichever host is current and answer an error, 0 or null when there is none. Some entries also
// record arguments and answer through Log, after the library has done the work. Null texts and
// output pointers from the caller are dealt with here or passed on to the library.
Ferrio* F() {
  Host* h = Host::Current();
  return h ? &h->GetFerrio() : nullptr;
}

// A call's texts are made only when the host logs library calls, which it
// seldom does, rather than for every call: a file's chunks are many.
bool Logging() {
  const Host* h = Host::Current();
  return h && h->LogsLibraryCalls();
}

// Call this only after Logging has answered true: the current host is used here without a null
// check.
void Log(const char* name, const std::string& args, const std::string& answer) {
  Host::Current()->LibraryCall("ferrio", name, args, answer);
}

std::string Id(PlObjectId id) { return HexId(id); }

PlObjectId LocationNew(const char* path) {
  Ferrio* f = F();
  if (!f) return 0;
  // A null path becomes an empty one, since a std::string cannot be built from null; the log still
  // tells the two apart by writing \"null\".
  const PlObjectId id = f->NewLocation(path ? path : "");
  if (Logging()) Log("locationNew", path ? path : "null", Id(id));
  return id;
}
PlObjectId LocationCopy(PlObjectId l) {
  Ferrio* f = F();
  return f ? f->CopyLocation(l) : 0;
}
void LocationRelease(PlObjectId l) {
  if (Ferrio* f = F()) f->ReleaseLocation(l);
}
int32_t LocationStatus(PlObjectId l) {
  Ferrio* f = F();
  return f ? f->LocationStatus(l) : PlFerrio_BadLocation;
}
PlErr LocationLastName(PlObjectId l, PlObjectId n) {
  Ferrio* f = F();
  return f ? f->LastName(l, n) : PlFerrio_BadLocation;
}
PlErr LocationSetLastName(PlObjectId l, PlObjectId n) {
  Ferrio* f = F();
  return f ? f->SetLastName(l, n) : PlFerrio_BadLocation;
}
PlErr LocationAppendName(PlObjectId l, PlObjectId n) {
  Ferrio* f = F();
  return f ? f->AppendName(l, n) : PlFerrio_BadLocation;
}
PlErr LocationToPath(PlObjectId l, PlPathReceiver* r) {
  Ferrio* f = F();
  // A missing host is answered like a missing receiver here, not with PlFerrio_BadLocation as in
  // the neighbouring entries.
  if (!f || !r || !r->receive) return PlErr_MissingArgument;
  const std::string* path = f->LocationPath(l, "to path");
  if (!path) return PlFerrio_BadLocation;
  const std::string copy = *path; // the receiver may call back into the library
  // The text is handed over during this call and its buffer goes away on return, so a receiver
  // that needs it longer must copy it.
  r->receive(r, copy.c_str());
  return PlErr_None;
}
int32_t LocationDesignates(PlObjectId l) {
  Ferrio* f = F();
  return f && f->Designates(l) ? 1 : 0;
}
PlErr SpecialLocation(int32_t which, PlObjectId* l) {
  Ferrio* f = F();
  // Without a host the caller's location is left untouched, so the error has to be checked before
  // it is used.
  if (!f) return PlFerrio_NotFound;
  const PlErr e = f->SpecialLocation(which, l);
  if (Logging()) Log("specialLocation", std::to_string(which), ErrText(e));
  return e;
}

PlObjectId NameNew(const char* text) {
  Ferrio* f = F();
  return f ? f->NewName(text) : 0;
}
const char* NameText(PlObjectId n) {
  Ferrio* f = F();
  const std::string* s = f ? f->NameText(n, "text") : nullptr;
  // The pointer is into the string the library handed back, not a copy, so it must not be used
  // once that name is released. Null means no host or no such name.
  return s ? s->c_str() : nullptr;
}
void NameRelease(PlObjectId n) {
  if (Ferrio* f = F()) f->ReleaseName(n);
}

PlObjectId FolderNew(PlObjectId l) {
  Ferrio* f = F();
  return f ? f->NewFolder(l) : 0;
}
void FolderRelease(PlObjectId d) {
  if (Ferrio* f = F()) f->ReleaseFolder(d);
}
PlErr FolderCreate(PlObjectId d, PlObjectId n) {
  Ferrio* f = F();
  return f ? f->CreateEntry(d, n) : PlFerrio_BadLocation;
}
PlErr FolderRename(PlObjectId d, PlObjectId a, PlObjectId b) {
  Ferrio* f = F();
  return f ? f->RenameEntry(d, a, b) : PlFerrio_BadLocation;
}
PlErr FolderDelete(PlObjectId d, PlObjectId n) {
  Ferrio* f = F();
  return f ? f->DeleteEntry(d, n) : PlFerrio_BadLocation;
}
int32_t FolderContains(PlObjectId d, PlObjectId n) {
  Ferrio* f = F();
  int32_t status = 0;
  // The status is dropped, so a bad folder or name id looks the same as an absent entry;
  // FolderEntryKind tells them apart.
  return f && f->EntryKind(d, n, &status) != PlFerrioEntry_None ? 1 : 0;
}
int32_t FolderEntryKind(PlObjectId d, PlObjectId n, int32_t* status) {
  Ferrio* f = F();
  if (!f) {
    // The status is filled in on this path too, so a caller that reads it without a host finds an
    // error and not an old value.
    if (status) *status = PlFerrio_BadLocation;
    return PlFerrioEntry_None;
  }
  return f->EntryKind(d, n, status);
}

PlObjectId FileNew(PlObjectId l, int32_t writeMode) {
  Ferrio* f = F();
  if (!f) return 0;
  const PlObjectId id = f->NewFile(l, writeMode);
  // Logged even when the library refused the location; the answer then shows the id 0.
  if (Logging()) Log("fileNew", Id(l) + ", " + std::to_string(writeMode), Id(id));
  return id;
}
void FileRelease(PlObjectId file) {
  if (Ferrio* f = F()) f->ReleaseFile(file);
}
int32_t FileStatus(PlObjectId file) {
  Ferrio* f = F();
  return f ? f->FileStatus(file) : PlFerrio_BadLocation;
}
PlErr FileOpen(PlObjectId file, int32_t access) {
  Ferrio* f = F();
  if (!f) return PlFerrio_BadLocation;
  const PlErr e = f->Open(file, access);
  if (Logging()) Log("fileOpen", Id(file) + ", " + std::to_string(access), ErrText(e));
  return e;
}
int32_t FileIsOpen(PlObjectId file) {
  Ferrio* f = F();
  return f ? f->IsOpen(file) : 0;
}
PlErr FileClose(PlObjectId file) {
  Ferrio* f = F();
  if (!f) return PlFerrio_BadLocation;
  const PlErr e = f->Close(file);
  if (Logging()) Log("fileClose", Id(file), ErrText(e));
  return e;
}
PlErr FileRead(PlObjectId file, void* buffer, int32_t count, int32_t* countRead) {
  Ferrio* f = F();
  if (!f) return PlFerrio_BadLocation;
  const PlErr e = f->Read(file, buffer, count, countRead);
  // The number of bytes read is logged when the caller passed countRead, as there is no other
  // source for it here.
  if (Logging())
    Log("fileRead", Id(file) + ", " + std::to_string(count),
        ErrText(e) + (countRead ? " (" + std::to_string(*countRead) + ")" : ""));
  return e;
}
PlErr FileWrite(PlObjectId file, const void* buffer, int32_t count, int32_t* written) {
  Ferrio* f = F();
  if (!f) return PlFerrio_BadLocation;
  // The library counts into a local, so the log can show the bytes written even when the caller
  // passed null for written. A partial write thus shows both the error and its count.
  int32_t n = 0;
  const PlErr e = f->Write(file, buffer, count, &n);
  if (written) *written = n;
  if (Logging())
    Log("fileWrite", Id(file) + ", " + std::to_string(count), ErrText(e) + " (" + std::to_string(n) + ")");
  return e;
}
// The last argument is ignored: the position is taken as an offset from the start of the file.
PlErr FileSetPosition(PlObjectId file, int64_t position, int32_t) {
  Ferrio* f = F();
  return f ? f->SetPosition(file, position) : PlFerrio_BadLocation;
}
PlErr FileGetPosition(PlObjectId file, int64_t* position, int32_t* second) {
  // The second output is set to 0 before the host is looked up, so it is defined on failure as
  // well; the 64-bit position holds the whole value.
  if (second) *second = 0;
  Ferrio* f = F();
  return f ? f->GetPosition(file, position) : PlFerrio_BadLocation;
}
PlErr FileGetDataLength(PlObjectId file, int64_t* length, int32_t* second) {
  if (second) *second = 0;
  Ferrio* f = F();
  return f ? f->DataLength(file, length) : PlFerrio_BadLocation;
}
// Answers unsupported whatever the operation, with or without a host; the log keeps the file and
// the operation number, not the three further arguments.
PlErr FileOther(PlObjectId file, int32_t operation, int32_t, int32_t, int32_t) {
  if (Logging()) Log("fileOther", Id(file) + ", " + std::to_string(operation), ErrText(PlFerrio_Unsupported));
  return PlFerrio_Unsupported;
}

PlErr FactoryInit() {
  Ferrio* f = F();
  // The missing host is tested first, because the failInit switch lives in the library object and
  // cannot be read without one.
  const PlErr e = !f ? PlErr(PlFerrio_NotFound) : f->faults.failInit ? PlErr(PlFerrio_IoError) : PlErr(PlErr_None);
  if (Logging()) Log("factoryInit", "", ErrText(e));
  return e;
}
int32_t FactoryAvailable() {
  // The noFactory switch is read on each call, so setting it takes effect at the next question.
  Ferrio* f = F();
  return f && !f->faults.noFactory ? 1 : 0;
}
PlObjectId StaticObjectNew() {
  Ferrio* f = F();
  return f ? f->NewStaticObject() : 0;
}
void StaticObjectRelease(PlObjectId o) {
  if (Ferrio* f = F()) f->ReleaseStaticObject(o);
}
void* ObjectMemNew(int32_t size) {
  Ferrio* f = F();
  return f ? f->ObjectMemNew(size) : nullptr;
}
void ObjectMemFree(void* block) {
  if (Ferrio* f = F()) f->ObjectMemFree(block);
}

PlObjectId TypeManagerNew(const char* name) {
  Ferrio* f = F();
  // Unlike a location's path, a null name is refused with 0 and not taken as empty.
  return f && name ? f->NewTypeManager(name) : 0;
}
void TypeManagerRelease(PlObjectId m) {
  if (Ferrio* f = F()) f->ReleaseTypeManager(m);
}
int32_t TypeManagerAdd(PlObjectId m, const char* description, const char* extension,
                       uint32_t creator, uint32_t type, int32_t group) {
  Ferrio* f = F();
  if (!f) return 0;
  // The leading 0 is a placeholder for the id, which AddFileType replaces with the manager's next
  // number. Null texts become empty ones.
  return f->AddFileType(m, {0, description ? description : "", extension ? extension : "",
                            creator, type, group});
}
PlErr TypeManagerRemove(PlObjectId m, int32_t typeId) {
  Ferrio* f = F();
  return f ? f->RemoveFileType(m, typeId) : PlFerrio_BadLocation;
}

// The order must follow the fields of PlFerrioTable, as the initialiser is positional. The size
// comes first so that a user of the table can check that it reaches far enough, as the factory
// module does.
const PlFerrioTable kFerrio = {
    sizeof(PlFerrioTable), LocationNew,      LocationCopy,      LocationRelease,
    LocationStatus,        LocationLastName, LocationSetLastName, LocationAppendName,
    LocationToPath,        LocationDesignates, SpecialLocation, NameNew,
    NameText,              NameRelease,      FolderNew,         FolderRelease,
    FolderCreate,          FolderRename,     FolderDelete,      FolderContains,
    FolderEntryKind,       FileNew,          FileRelease,       FileStatus,
    FileOpen,              FileIsOpen,       FileClose,         FileRead,
    FileWrite,             FileSetPosition,  FileGetPosition,   FileGetDataLength,
    FileOther,             FactoryInit,      FactoryAvailable,  StaticObjectNew,
    StaticObjectRelease,   ObjectMemNew,     ObjectMemFree,     TypeManagerNew,
    TypeManagerRelease,    TypeManagerAdd,   TypeManagerRemove,
};

} // namespace

const PlFerrioTable* FerrioEntries() { return &kFerrio; }

} // namespace planora
