/*
 * Opens, reads, writes and deletes host files through channels, which pass a file object's id on
 * to the Ferrio table. OpenHostFile puts a channel into the caller's holder, the read, write and
 * seek functions work on it, and CloseHostFile or DeleteFileInFolder ends it. A channel lives in
 * memory from the factory, so it is built by placement new and has to end through DestroyChannel,
 * not through delete.
 */
#include "addon/hostapi/host_file.h"

#include <new>

#include "addon/hostapi/host_libraries_access.h"

namespace CFR {

namespace {

const PlFerrioTable& F() { return hostapi::Ferrio(); }

} // namespace

Root::Root(PlObjectId file, bool detached) : file_(file), detached_(detached) {}

// FileSystemFactory does not load anything, so the file object goes back only while a factory is
// loaded, and not once it is detached.
Root::~Root() {
  const PlFerrioFactory* f = hostapi::FileSystemFactory();
  if (f && file_ && !detached_) f->releaseFile(file_);
}

File::~File() = default;

int32_t File::Status() const { return F().fileStatus(file_); }

PlErr File::Open(int32_t access) {
  // A value outside 0 to 4 is answered here and does not reach the library.
  if (access < 0 || access > 4) return PlFerrio_BadEnumerator;
  return F().fileOpen(file_, access);
}
int32_t File::IsOpen() { return F().fileIsOpen(file_); }
PlErr File::Close() { return F().fileClose(file_); }
PlErr File::Read(void* buffer, int32_t count, int32_t* countRead) {
  return F().fileRead(file_, buffer, count, countRead);
}
// The second argument selects the library's operation and need not match the method's number:
// Operation4 sends 5, Operation9 sends 11 and Operation10 sends 10.
PlErr File::Operation4(int32_t a, int32_t b) { return F().fileOther(file_, 5, a, b, 0); }
PlErr File::Write(const void* buffer, int32_t count, int32_t* written) {
  return F().fileWrite(file_, buffer, count, written);
}
PlErr File::Operation6() { return F().fileOther(file_, 7, 0, 0, 0); }
PlErr File::SetPosition(int64_t position, int32_t second) {
  return F().fileSetPosition(file_, position, second);
}
PlErr File::GetPosition(int64_t* position, int32_t* second) {
  return F().fileGetPosition(file_, position, second);
}
PlErr File::Operation9(int32_t mode, int32_t a, int32_t b) {
  if (mode < 0 || mode > 2) return PlFerrio_BadEnumerator;
  return F().fileOther(file_, 11, mode, a, b);
}
PlErr File::Operation10(int32_t mode, int32_t value) {
  if (mode < 0 || mode > 2) return PlFerrio_BadEnumerator;
  return F().fileOther(file_, 10, mode, value, 0);
}
PlErr File::Operation11(int32_t a, int32_t b) { return F().fileOther(file_, 12, a, b, 0); }
PlErr File::GetDataLength(int64_t* length, int32_t* second) {
  return F().fileGetDataLength(file_, length, second);
}
PlErr File::Operation13(int32_t value) { return F().fileOther(file_, 14, value, 0, 0); }
PlErr File::Operation14(int32_t value) { return F().fileOther(file_, 15, value, 0, 0); }
PlErr File::Operation15(int32_t value) { return F().fileOther(file_, 16, value, 0, 0); }
PlErr File::Operation16(int32_t value) { return F().fileOther(file_, 17, value, 0, 0); }
PlErr File::Operation17(int32_t a, int32_t b) { return F().fileOther(file_, 18, a, b, 0); }
PlErr File::Operation18(int32_t a, int32_t b) { return F().fileOther(file_, 19, a, b, 0); }
PlErr File::Operation19() { return F().fileOther(file_, 20, 0, 0, 0); }
PlErr File::Operation20() { return F().fileOther(file_, 21, 0, 0, 0); }
PlErr File::Operation21() { return F().fileOther(file_, 22, 0, 0, 0); }
PlErr File::Operation22() { return F().fileOther(file_, 23, 0, 0, 0); }
// A null pointer is sent as 0, the same as a pointer to 0.
PlErr File::Operation23(const int32_t* value) {
  return F().fileOther(file_, 24, value ? *value : 0, 0, 0);
}

} // namespace CFR

namespace hostapi {

CFR::File* NewChannel(PlObjectId locationObject, bool write) {
  // Loads the factory if this is the first use, and holds it while the channel is made.
  FileLibraryUse use;
  const PlFerrioFactory* f = FileSystemFactory();
  if (!f || !locationObject) return nullptr;
  void* memory = NewHostFileObject(int32_t(sizeof(CFR::File)));
  if (!memory) return nullptr;
  // A channel comes back even when newFile gives 0, so the caller has to check FileObject().
  return new (memory) CFR::File(f->newFile(locationObject, write ? 1 : 0), false);
}

void DestroyChannel(CFR::File* channel) {
  if (!channel) return;
  FileLibraryUse use; // the factory outlives the channel's own use
  // The destructor has to run first, since it reads the members to give the file object back; only
  // then can the memory go.
  channel->~File();
  DeleteHostFileObject(channel);
}

// The holder is emptied at the start, so a channel still in it must be closed beforehand or its
// pointer is lost. Failures up to and including the open leave it null.
int32_t OpenHostFile(const NameAndLocation* record, ChannelHolder* holder, bool write) {
  if (!holder) return -1;
  *holder = nullptr;
  if (!record || !record->location) return -1;
  FactoryLocation location(*record->location);
  if (!location.Id() || Ferrio().locationStatus(location.Id()) != 0) return -1;
  CFR::File* channel = NewChannel(location.Id(), write);
  if (!channel) return -1;
  if (!channel->FileObject() || channel->Status() != 0) {
    DestroyChannel(channel);
    return -1;
  }
  // A file object that comes open already is used as it is. An open that
  // fails leaves no channel behind, so a failed open never reads as success.
  if (!channel->IsOpen()) {
    // Writing opens with access 2, reading with 0.
    const PlErr opened = channel->Open(write ? 2 : 0);
    if (opened != PlErr_None) {
      DestroyChannel(channel);
      return opened;
    }
  }
  *holder = channel;
  // The holder is already filled here, so even with an answer other than 0 the caller has a
  // channel to close.
  return channel->Status();
}

int32_t CloseHostFile(ChannelHolder* holder) {
  if (!holder || !*holder) return -1;
  const PlErr answer = (*holder)->Close();
  // The channel goes whatever Close answered. A second call finds a null holder and gives -1.
  DestroyChannel(*holder);
  *holder = nullptr;
  return answer;
}

int32_t HostFileRead(CFR::File* channel, void* buffer, int32_t* count) {
  if (!channel || !count) return -1;
  // The same variable gives the number of bytes wanted and receives the number read, so it has to
  // be set anew before each call.
  return channel->Read(buffer, *count, count);
}

int32_t HostFileWrite(CFR::File* channel, const void* buffer, int32_t n) {
  return channel ? channel->Write(buffer, n, nullptr) : -1;
}

int32_t HostFileSeek(CFR::File* channel, int64_t position) {
  return channel ? channel->SetPosition(position, 0) : -1;
}

// A null channel gives 0, which reads the same as an empty file.
int64_t HostFileLength(CFR::File* channel) {
  int64_t length = 0;
  int32_t second = 0;
  if (channel) channel->GetDataLength(&length, &second);
  return length;
}

int64_t HostFileTell(CFR::File* channel) {
  int64_t position = 0;
  int32_t second = 0;
  if (channel) channel->GetPosition(&position, &second);
  return position;
}

// A channel in the holder is destroyed before the deletion, so its file object is given back
// first. That happens even when the record then proves incomplete and the answer is -1.
int32_t DeleteFileInFolder(const NameAndLocation* record, ChannelHolder* holder) {
  if (holder && *holder) {
    DestroyChannel(*holder);
    *holder = nullptr;
  }
  if (!record || !record->location || !record->name) return -1;
  FactoryLocation location(*record->location);
  FactoryFolder folder(location.Id());
  FactoryName name(record->name);
  if (!folder.Id() || !name.Id()) return -1;
  return Ferrio().folderDelete(folder.Id(), name.Id());
}

} // namespace hostapi
