/*
 * Replaces a file through a temporary one on a POSIX system. Prepare resolves links, looks at the
 * target and creates the temporary file; the caller then writes to WritePath, and Finish syncs and
 * renames or removes it. The pending_ flag records that a temporary file exists, so the destructor
 * cleans up when Finish was not reached.
 */
#include "tools/p21tool/copy_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

namespace p21tool {

namespace {

// "a/b.ifc" gives "a", "b.ifc" gives "." and "/b.ifc" gives "/".
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Makes the rename itself durable. Failure is ignored because the target has already been
// replaced.
void SyncFolder(const std::string& path) {
  const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

std::string FollowLinks(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    // A dangling link ends here too, with the missing name it points to, so the new file is
    // created there and the link stays.
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    char link[PATH_MAX];
    const ssize_t n = ::readlink(at.c_str(), link, sizeof link - 1);
    if (n <= 0) return at;
    const std::string next(link, static_cast<size_t>(n));
    // A relative link counts from its own folder: "/data/m.ifc" linking to "../old.ifc" gives
    // "/data/../old.ifc".
    at = next[0] == '/' ? next : FolderOf(at) + "/" + next;
  }
  return path;
}

bool CopyOutput::Prepare(const std::string& target, std::string& error) {
  target_ = FollowLinks(target);
  struct stat st {};
  mode_t mode = 0666;
  if (::stat(target_.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      direct_ = true;
      return true;
    }
    keepMode_ = true;
    mode_ = mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    error = "cannot write " + target + ": " + std::strerror(errno);
    return false;
  }
  // Made here, new and with the target's mode, so that the copy is never
  // readable by more users than the file it replaces, and no file or link
  // of that name is written through.
  temporary_ = target_ + ".tmp-" + std::to_string(::getpid());
  const int fd = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
  if (fd < 0) {
    error = "cannot write " + temporary_ + ": " + std::strerror(errno);
    return false;
  }
  ::close(fd);
  // Set only once the file was created here, so a name that already existed is never removed.
  pending_ = true;
  return true;
}

bool CopyOutput::Finish(bool complete, std::string& error) {
  if (!pending_) return true;
  pending_ = false;
  if (!complete) {
    std::remove(temporary_.c_str());
    return true;
  }
  const char* failed = nullptr;
  // The umask may have cleared bits when the file was created, so the mode is set again.
  if (keepMode_ && ::chmod(temporary_.c_str(), mode_) != 0) {
    failed = "cannot give the copy the mode of ";
  } else {
    const int fd = ::open(temporary_.c_str(), O_RDONLY);
    // Contents must be on disk before the rename, or a crash could leave the target's name on an
    // unfinished file.
    if (fd < 0 || ::fsync(fd) != 0) failed = "cannot write ";
    if (fd >= 0) ::close(fd);
  }
  if (!failed && std::rename(temporary_.c_str(), target_.c_str()) != 0) failed = "cannot replace ";
  if (failed) {
    // The reason is read before std::remove, which may change errno.
    error = failed + target_ + ": " + std::strerror(errno);
    std::remove(temporary_.c_str());
    return false;
  }
  SyncFolder(target_);
  return true;
}

CopyOutput::~CopyOutput() {
  if (pending_) std::remove(temporary_.c_str());
}

}  // namespace p21tool
