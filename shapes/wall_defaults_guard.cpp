/*
 * Saves three fields of the host's default wall, overwrites them and writes them back on
 * destruction, both writes going through one masked helper.
 */
#include "shapes/wall_defaults_guard.h"

#include <cstring>

#include "addon/hostapi/hostapi.h"

namespace shapes {
namespace {

constexpr int32_t kWall = 1;
constexpr int32_t kElementSize = 600;
constexpr int32_t kDefaultsMaskSize = 608;

// The default wall's three fields changed through the defaults change.
void ChangeWallDefaults(int32_t field88, double field112, double field120) {
  uint8_t wall[kElementSize] = {};
  std::memcpy(wall, &kWall, 4);
  std::memcpy(wall + 88, &field88, 4);
  std::memcpy(wall + 112, &field112, 8);
  std::memcpy(wall + 120, &field120, 8);
  uint8_t mask[kDefaultsMaskSize] = {};
  // Bytes of 255 mark what to change: 88 to 91, then 112 to 127 for both doubles, so the zeros
  // elsewhere in the wall are not applied.
  std::memset(mask + 88, 255, 4);
  std::memset(mask + 112, 255, 16);
  HostApi_ElemChangeDefaults(wall, nullptr, mask);
}

}  // namespace

WallDefaultsGuard::WallDefaultsGuard() {
  uint8_t wall[kElementSize] = {};
  std::memcpy(wall, &kWall, 4);
  if (HostApi_ElemGetDefaults(wall, nullptr) != PlErr_None) return;
  std::memcpy(&field88_, wall + 88, 4);
  std::memcpy(&field112_, wall + 112, 8);
  std::memcpy(&field120_, wall + 120, 8);
  ChangeWallDefaults(1, 1.0, 1.0);
  // Set after the values are saved, so the destructor cannot write back the initial zeros.
  active_ = true;
}

WallDefaultsGuard::~WallDefaultsGuard() {
  if (active_) ChangeWallDefaults(field88_, field112_, field120_);
}

}  // namespace shapes
