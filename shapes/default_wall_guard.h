// The host's default wall with three fields changed for the duration of an
// import, so that the walls the import makes are not shaped by the user's
// defaults, and put back whichever way the import ends.
#pragma once

#include "addon/elements/elements.h"

namespace shapes {

// The 32-bit field at 88 to 1 and the doubles at 112 and 120 to 1.0 in the
// default wall, through the defaults change with the record's extra block
// as its mask; the former values come back at the guard's end. Nothing
// changes when no record can be had or the defaults cannot be read.
class DefaultWallGuard {
 public:
  DefaultWallGuard();
  ~DefaultWallGuard();
  DefaultWallGuard(const DefaultWallGuard&) = delete;
  DefaultWallGuard& operator=(const DefaultWallGuard&) = delete;

  // The defaults were read and changed, so the end of the guard restores them.
  bool Changed() const { return loaded_; }

 private:
  ElemRecArray records_ = 0;
  bool loaded_ = false;
};

}  // namespace shapes
