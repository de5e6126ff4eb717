// The identity data of project, site, building and storeys, handed to the
// host with the file operations. Until it is built nothing is stored: a load
// or a save answers false and the rest do nothing.
#pragma once

#include <cstdint>

#include "addon/foundation/foundation.h"

namespace exchange {

bool LoadProjectIdentityData();
bool SaveProjectIdentityData(const FileNamePath* file);
void RefreshProjectIdentityData(int32_t flag);
void FreeProjectIdentityData();
void FreeIdentityDataHandle();

}  // namespace exchange
