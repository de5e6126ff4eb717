// The reader of the identity block that a project keeps, over arbitrary
// bytes: every record is checked against the block before it is taken. A
// block it takes is built again, and that block reads back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "exchange/session/session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  exchange::ProjectIdentityData read;
  if (!exchange::ReadIdentityBlock(data, size, read)) return 0;
  const std::vector<uint8_t> built = exchange::BuildIdentityBlock(read);
  exchange::ProjectIdentityData again;
  if (!exchange::ReadIdentityBlock(built.data(), built.size(), again) || exchange::BuildIdentityBlock(again) != built)
    std::abort();
  return 0;
}
