/*
 * Opens the path, asks the system what kind of file it is, closes it again and turns a refusal
 * into one line of reason.
 */
#include "tools/p21tool/input_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace p21tool {

bool ReadableInput(const std::string& path, std::string& why) {
  // Without blocking: a pipe with no writer must not hold the tool.
  const int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  // An empty path is not opened at all and is reported as ENOENT.
  if (fd < 0) {
    why = "cannot open " + (path.empty() ? std::string("an empty path") : path) + ": " +
          std::strerror(path.empty() ? ENOENT : errno);
    return false;
  }
  struct stat st {};
  const bool known = ::fstat(fd, &st) == 0;
  // Kept before the close, which may change errno.
  const int error = errno;
  ::close(fd);
  if (!known) {
    why = "cannot open " + path + ": " + std::strerror(error);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    why = path + " is a directory";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    why = path + " is not a regular file";
    return false;
  }
  return true;
}

}  // namespace p21tool
