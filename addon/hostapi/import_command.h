// The import command that Torvex installs and Kelvane calls through the host
// to hand a file over: code 'IFCI', version 1.
#pragma once

#include <cstdint>

#include "addon/hostapi/host_table.h"

namespace hostapi {

constexpr uint32_t kImportCommand = PlFourCC("IFCI");
constexpr int32_t kImportCommandVersion = 1;

} // namespace hostapi
