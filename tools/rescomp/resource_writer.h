// Writes a built resource file: "PNRS", version 1, the directory sorted by
// (type, id), then the payloads; all little-endian. The output depends on
// the sources only.
#pragma once

#include <string>
#include <vector>

#include "tools/rescomp/rsrc_parser.h"

namespace rescomp {

// False with a reason when two resources share a type and id.
bool BuildResourceFile(std::vector<Resource> resources, std::vector<uint8_t>& out,
                       std::string& error);

} // namespace rescomp
