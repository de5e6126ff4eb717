#include "exchange/session/identity_data.h"

namespace exchange {

bool LoadProjectIdentityData() { return false; }
bool SaveProjectIdentityData(const FileNamePath*) { return false; }
void RefreshProjectIdentityData(int32_t) {}
void FreeProjectIdentityData() {}
void FreeIdentityDataHandle() {}

}  // namespace exchange
