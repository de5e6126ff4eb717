// Where p21tool copy writes. A regular file (or a new one) is never written
// in place: the copy goes to a temporary file beside it, which replaces it
// only once the copy is complete and closed, with the target's mode; a
// failed or interrupted copy removes the temporary file and leaves the
// target as it was. A symbolic link is followed to the file it names. A
// target that is no regular file (a device, a pipe, standard output) is
// written directly.
#pragma once

#include <string>
#include <sys/types.h>

namespace p21tool {

class CopyOutput {
 public:
  // False with the reason when the target's folder or the target cannot be
  // examined.
  bool Prepare(const std::string& target, std::string& error);
  // The path the toolkit writes to.
  const std::string& WritePath() const { return direct_ ? target_ : temporary_; }
  // The target is no regular file and is written directly.
  bool Direct() const { return direct_; }
  // After the write: the temporary file renamed over the target when the
  // copy is complete, else removed; false with the reason when the rename
  // failed.
  bool Finish(bool complete, std::string& error);
  ~CopyOutput();

 private:
  std::string target_;
  std::string temporary_;
  bool direct_ = false;
  bool pending_ = false;
  bool keepMode_ = false;
  mode_t mode_ = 0;
};

// The path a chain of symbolic links ends at (the path itself when it is no
// link, or when the chain is too long to follow).
std::string FollowLinks(const std::string& path);

}  // namespace p21tool
