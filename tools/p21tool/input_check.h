// What p21tool refuses to read before the toolkit opens it, with the
// system's reason: a file that cannot be opened, a folder, and anything
// that is not a regular file (a device gives no end, a pipe no size, and
// either may block for ever).
#pragma once

#include <string>

namespace p21tool {

// True when the path names a regular file that can be opened for reading;
// else false with one line saying why.
bool ReadableInput(const std::string& path, std::string& why);

}  // namespace p21tool
