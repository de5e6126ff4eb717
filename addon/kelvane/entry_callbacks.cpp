// Kelvane's four entry callbacks: accept the host release, register the
// "ifc" file type for opening, install the recognising file-type handler.
#include <cstring>

#include "addon/hostapi/hostapi.h"
#include "dispatch/dispatch.h"

namespace addon {

PlErr CheckEnvironment(void* environment) {
  // A false answer ends the check with no error, before the product is looked at.
  if (!hostapi::AnswerEnvironmentRecord(environment, "Kelvane::CheckEnvironment()\n", 32000))
    return PlErr_None;
  PlProductRecord product{};
  hostapi::GetProductInfoRecord(&product);
  // As unsigned numbers, negative versions turn large: -1 becomes 65535 and is refused below.
  const auto main = uint16_t(product.mainVersion);
  const auto release = uint16_t(product.release);
  // Variant 0 up to version 4.1 is accepted; 4.2, 5.0 and other variants answer 2.
  if (product.variant != 0 || main > 4 || (main == 4 && release >= 2)) return 2;
  return PlErr_None;
}

PlErr RegisterInterface() {
  hostapi::Kv().debugWrite("Kelvane::RegisterInterface()\n");
  // Variants other than 0 register nothing, which is not an error.
  if (hostapi::GetProductInfo(nullptr, nullptr) != 0) return PlErr_None;
  const PlErr answer = HostApi_RegisterFileType(1, PlFourCC("TEXT"), 0x3F213F21, "ifc", 32500,
                                                32500, 1, PlFileType_Open);
  // The registration service is called only once the file type is registered.
  if (answer != PlErr_None) return answer;
  return HostApi_RegistrationService(0);
}

PlErr Initialize() {
  try {
    hostapi::SetAddOnInited(true);
    return HostApi_InstallFileTypeHandler(1, dispatch::DispatchIfcFile);
  } catch (...) {
    // Exceptions stop here and reach the host as an error code.
    return 9;
  }
}

PlErr FreeData() {
  try {
    hostapi::SetAddOnInited(false);
    return PlErr_None;
  } catch (...) {
    return PlErr_ExceptionCaught;
  }
}

} // namespace addon
