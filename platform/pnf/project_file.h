// The project file (*.pnf): a JSON document with a fixed key order, written
// atomically (a temporary file beside the target, then a rename). The
// project holds its place and stories so far; the other keys are kept empty.
#pragma once

#include <string>

#include "platform/host/host.h"

namespace planora {

// Refuses another format, a higher version and bad values, naming the key.
bool ReadProjectFile(const std::string& path, Host& host, std::string& error);
bool WriteProjectFile(const std::string& path, Host& host, std::string& error);

} // namespace planora
