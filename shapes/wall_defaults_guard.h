// The host's default wall with three fields changed for the duration of an
// import, so that the walls the import makes are not shaped by the user's
// defaults.
#pragma once

#include <cstdint>

namespace shapes {

// The 32-bit field at 88 to 1 and the doubles at 112 and 120 to 1.0,
// through the defaults change with a mask; the former values come back at
// the guard's end. Nothing changes when the defaults cannot be read.
class WallDefaultsGuard {
 public:
  WallDefaultsGuard();
  ~WallDefaultsGuard();
  WallDefaultsGuard(const WallDefaultsGuard&) = delete;
  WallDefaultsGuard& operator=(const WallDefaultsGuard&) = delete;
  bool Active() const { return active_; }

 private:
  bool active_ = false;
  int32_t field88_ = 0;
  double field112_ = 0.0, field120_ = 0.0;
};

}  // namespace shapes
