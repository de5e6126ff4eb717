#include "addon/kelvane/file_dispatch.h"

#include <cstring>

#include "addon/hostapi/hostapi.h"

namespace kelvane {

PlErr DispatchIfcFile(void* operation) {
  if (!operation) return -1;
  int16_t mode = 0;
  std::memcpy(&mode, static_cast<const uint8_t*>(operation) + 2, 2);
  if (mode != 1) return -1;
  // Reading the file's header needs the host's file library, which is not
  // reached yet: no release can be recognised, so the file is not handed on.
  HostApi_WriteReport("Kelvane: the IFC release of the file cannot be recognised yet; "
                      "open it with Torvex directly.\n",
                      0);
  return -1;
}

} // namespace kelvane
