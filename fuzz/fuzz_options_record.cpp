// The reader of the options file over arbitrary bytes: the record, the
// layer-name block (bounded by its length, capped, dropped when short) and
// the walk over its names. What the record would write reads back to the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "exchange/session/session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  exchange::OptionsRecord record;
  (void)record.ReadBytes(data, size);
  std::vector<std::string> exterior, interior;
  (void)record.GetLayerNames(&exterior, &interior);
  const std::vector<uint8_t> bytes = record.FileBytes();
  exchange::OptionsRecord again;
  if (!again.ReadBytes(bytes.data(), bytes.size()) || again.FileBytes() != bytes) std::abort();
  return 0;
}
