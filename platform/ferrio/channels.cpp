// File objects of the file library over POSIX descriptors, with the fault
// switches; memory for the add-on's channel objects and the factory's
// static object.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/ferrio/ferrio.h"

namespace planora {

namespace {

// Carries a file id from creation through open, transfer and close, with each file's path,
// descriptor, access and byte count held in files_. An operation first resolves its id through
// FindFile; a descriptor of -1 means closed, so reads, writes and positioning answer
// PlFerrio_NotOpen until Open has succeeded. The switches in faults are consulted on the way to
// make chosen steps fail. Object memory and static objects are remembered in sets when handed out,
// and a release of something not in the set is recorded as a fault.
constexpr int32_t kMaxObjectBlock = 1 << 20;

int OpenFlags(int32_t access) {
  switch (access) {
    case 0: return O_RDONLY;
    case 1: return O_RDWR;
    // Access 2 empties an existing file, while access 3 keeps it and has the system put each write
    // at its end, whatever position was set.
    case 2: return O_WRONLY | O_CREAT | O_TRUNC;
    case 3: return O_WRONLY | O_CREAT | O_APPEND;
    // Open refuses values outside 0 to 4, so this case stands for 4: read and write, creating a
    // missing file and keeping the content of an existing one.
    default: return O_RDWR | O_CREAT;
  }
}

} // namespace

// The pointer is into the map; adding other files leaves it valid, erasing this entry does not.
Ferrio::FileObject* Ferrio::FindFile(PlObjectId file, const char* what) {
  const auto it = files_.find(file);
  if (it != files_.end()) return &it->second;
  faults_.Add("stale-id", std::string(what) + " of file " + std::to_string(file));
  return nullptr;
}

bool Ferrio::TakeOpenFault() {
  // A negative value fails each open and is not counted down. From 3, two calls leave 2 and 1 and
  // answer false, the third reaches 0 and answers true, and after that 0 means off.
  if (faults.failOpen < 0) return true;
  if (faults.failOpen == 0) return false;
  return --faults.failOpen == 0;
}

PlObjectId Ferrio::NewFile(PlObjectId location, int32_t writeMode) {
  const std::string* path = LocationPath(location, "file");
  if (!path) return 0;
  const PlObjectId id = handles_.Issue(HandleKind::FileObject);
  if (!id) return 0;
  FileObject& f = files_[id];
  f.path = *path;
  f.writeMode = writeMode;
  // The answer of Open is dropped, so a failed open still yields an id, of a closed file. This
  // open also counts towards failOpen.
  if (faults.openAtCreation && LocationStatus(location) == 0) Open(id, writeMode ? 2 : 0);
  return id;
}

void Ferrio::ReleaseFile(PlObjectId file) {
  FileObject* f = FindFile(file, "release");
  if (!f) return;
  if (f->fd >= 0) ::close(f->fd);
  files_.erase(file);
  handles_.Release(file, HandleKind::FileObject);
}

int32_t Ferrio::FileStatus(PlObjectId file) {
  const FileObject* f = FindFile(file, "status");
  if (!f || faults.badFileStatus) return PlFerrio_IoError;
  return !f->path.empty() && f->path[0] == '/' ? 0 : PlFerrio_BadLocation;
}

PlErr Ferrio::Open(PlObjectId file, int32_t access) {
  FileObject* f = FindFile(file, "open");
  if (!f) return PlFerrio_BadLocation;
  if (access < 0 || access > 4) return PlFerrio_BadEnumerator;
  // Opening an open file succeeds before the fault countdown is touched, and keeps the descriptor,
  // access and byte count of the first open.
  if (f->fd >= 0) return PlErr_None;
  if (TakeOpenFault()) return PlFerrio_NotFound;
  const int fd = ::open(f->path.c_str(), OpenFlags(access) | O_CLOEXEC, 0666);
  if (fd < 0) return errno == ENOENT ? PlFerrio_NotFound : PlFerrio_IoError;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd); // a folder or a device is no file of the library
    return PlFerrio_NotFound;
  }
  f->fd = fd;
  f->access = access;
  f->written = 0;
  return PlErr_None;
}

int32_t Ferrio::IsOpen(PlObjectId file) {
  const FileObject* f = FindFile(file, "is open");
  return f && f->fd >= 0 ? 1 : 0;
}

size_t Ferrio::OpenFiles() const {
  size_t n = 0;
  for (const auto& [id, f] : files_)
    if (f.fd >= 0) ++n;
  return n;
}

PlErr Ferrio::Close(PlObjectId file) {
  FileObject* f = FindFile(file, "close");
  if (!f) return PlFerrio_BadLocation;
  if (f->fd < 0) return PlFerrio_NotOpen;
  const int r = ::close(f->fd);
  // Cleared whatever close answered, so a second Close gets PlFerrio_NotOpen rather than closing a
  // number the system may have given to another file.
  f->fd = -1;
  return r == 0 && !faults.failClose ? PlErr(PlErr_None) : PlErr(PlFerrio_IoError);
}

PlErr Ferrio::Read(PlObjectId file, void* buffer, int32_t count, int32_t* countRead) {
  if (countRead) *countRead = 0;
  FileObject* f = FindFile(file, "read");
  if (!f) return PlFerrio_BadLocation;
  if (f->fd < 0) return PlFerrio_NotOpen;
  if (!buffer || count < 0) return PlErr_MissingArgument;
  // A shortened read still answers PlErr_None: with shortRead 4, a request for 10 bytes gives 4,
  // and countRead tells the caller.
  if (faults.shortRead > 0 && count > faults.shortRead) count = faults.shortRead;
  int32_t done = 0;
  while (done < count) {
    const ssize_t n = ::read(f->fd, static_cast<char*>(buffer) + done, size_t(count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (countRead) *countRead = done;
      return PlFerrio_IoError;
    }
    // End of file is no error; the caller sees it as a count below the one asked for.
    if (n == 0) break;
    done += int32_t(n);
  }
  if (countRead) *countRead = done;
  return PlErr_None;
}

PlErr Ferrio::Write(PlObjectId file, const void* buffer, int32_t count, int32_t* written) {
  if (written) *written = 0;
  FileObject* f = FindFile(file, "write");
  if (!f) return PlFerrio_BadLocation;
  if (f->fd < 0) return PlFerrio_NotOpen;
  if (!buffer || count < 0) return PlErr_MissingArgument;
  if (faults.diskFull) return PlFerrio_DiskFull;
  int32_t allowed = count;
  // The limit counts bytes since the file was opened. With failAfterBytes 10 and 8 written, a
  // write of 5 is cut to 2, which do reach the file, and the call answers PlFerrio_IoError because
  // 2 is not 5.
  if (faults.failAfterBytes >= 0 && f->written + count > faults.failAfterBytes)
    allowed = int32_t(faults.failAfterBytes > f->written ? faults.failAfterBytes - f->written : 0);
  int32_t done = 0;
  int error = 0;
  while (done < allowed) {
    const ssize_t n = ::write(f->fd, static_cast<const char*>(buffer) + done, size_t(allowed - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      break;
    }
    done += int32_t(n);
  }
  f->written += done;
  if (written) *written = done;
  if (done == count) return PlErr_None;
  return error == ENOSPC ? PlFerrio_DiskFull : PlFerrio_IoError;
}

PlErr Ferrio::SetPosition(PlObjectId file, int64_t position) {
  FileObject* f = FindFile(file, "set position");
  if (!f) return PlFerrio_BadLocation;
  if (f->fd < 0) return PlFerrio_NotOpen;
  if (position < 0) return PlFerrio_BadEnumerator;
  return ::lseek(f->fd, off_t(position), SEEK_SET) < 0 ? PlErr(PlFerrio_IoError) : PlErr(PlErr_None);
}

PlErr Ferrio::GetPosition(PlObjectId file, int64_t* position) {
  if (position) *position = 0;
  FileObject* f = FindFile(file, "get position");
  if (!f) return PlFerrio_BadLocation;
  if (f->fd < 0) return PlFerrio_NotOpen;
  const off_t at = ::lseek(f->fd, 0, SEEK_CUR);
  if (at < 0) return PlFerrio_IoError;
  if (position) *position = int64_t(at);
  return PlErr_None;
}

PlErr Ferrio::DataLength(PlObjectId file, int64_t* length) {
  if (length) *length = 0;
  FileObject* f = FindFile(file, "data length");
  if (!f) return PlFerrio_BadLocation;
  struct stat st {};
  // A closed file is measured through its path, so the length can be asked for before Open.
  const int r = f->fd >= 0 ? ::fstat(f->fd, &st) : ::stat(f->path.c_str(), &st);
  if (r != 0) return PlFerrio_NotFound;
  if (length) *length = int64_t(st.st_size);
  return PlErr_None;
}

void* Ferrio::ObjectMemNew(int32_t size) {
  // The largest block is 1048576 bytes, that size included; calloc hands it out zeroed.
  if (size <= 0 || size > kMaxObjectBlock) return nullptr;
  void* block = std::calloc(1, size_t(size));
  if (block) objectBlocks_.insert(block);
  return block;
}

void Ferrio::ObjectMemFree(void* block) {
  if (!block) return;
  // The set is asked before free, so a pointer it does not hold is recorded and left alone.
  if (objectBlocks_.erase(block) == 0) {
    faults_.Add("stale-id", "object memory the file library did not give");
    return;
  }
  std::free(block);
}

PlObjectId Ferrio::NewStaticObject() {
  const PlObjectId id = handles_.Issue(HandleKind::LibraryObject);
  if (id) statics_.insert(id);
  return id;
}

void Ferrio::ReleaseStaticObject(PlObjectId object) {
  if (statics_.erase(object))
    handles_.Release(object, HandleKind::LibraryObject);
  else
    faults_.Add("stale-id", "release of the file library's static object " + std::to_string(object));
}

} // namespace planora
