// The least-recently-used switch of an instance list and the stack on which
// the passes that walk the list save it. While the switch is on, every block
// access moves its instance to the most-recent end; a walk saves the switch,
// turns it off and restores it afterwards, so that the list holds still.
#pragma once

#include <cassert>
#include <cstdint>

#include "step/engine/message_log.h"

namespace ifc {

class IfcRecencySwitch {
 public:
  static constexpr int32_t kStackSize = 12;

  bool IsOn() const { return on_ != 0; }
  void Set(bool on) { on_ = on ? 1 : 0; }
  // Saves in force, the refused ones included.
  int32_t Depth() const { return depth_; }
  // Forgets every save (a file opened for reading starts with none).
  void ResetStack() { depth_ = 0; }

  // Saves the switch and turns it off. A save beyond the twelfth is a
  // programming error: it stops a debugging build; otherwise it is reported,
  // nothing is stored and the answer is false. The switch is off all the
  // same, and the matching Restore leaves it as it is: every save nested in
  // another one found it off, so that is what it would have stored.
  [[nodiscard]] bool Save() {
    const uint8_t was = on_;
    on_ = 0;
    if (depth_ >= kStackSize) {
      assert(false && "the least-recently-used switch is saved more than 12 times");
      ++depth_;
      IfcReportPlain(IfcMsg::SwitchStackFull);
      return false;
    }
    saved_[depth_++] = was;
    return true;
  }

  // Undoes the latest save; without one it changes nothing.
  void Restore() {
    assert(depth_ > 0 && "the least-recently-used switch is restored without a save");
    if (depth_ <= 0) return;
    --depth_;
    if (depth_ < kStackSize) on_ = saved_[depth_];
  }

 private:
  uint8_t on_ = 1;
  uint8_t saved_[kStackSize] = {};
  int32_t depth_ = 0;
};

// Saves the switch for the life of a scope.
class IfcSwitchOffScope {
 public:
  explicit IfcSwitchOffScope(IfcRecencySwitch& recency) : recency_(recency) {
    (void)recency_.Save();  // a refusal is reported by Save itself
  }
  ~IfcSwitchOffScope() { recency_.Restore(); }
  IfcSwitchOffScope(const IfcSwitchOffScope&) = delete;
  IfcSwitchOffScope& operator=(const IfcSwitchOffScope&) = delete;

 private:
  IfcRecencySwitch& recency_;
};

}  // namespace ifc
