// The host's clock. Fixed (planora --clock, or a test), the system time stays
// at the given instant, local time is that instant in UTC, and the tick count
// steps by 1 ms on every query, so written files compare byte for byte.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "addon/hostapi/host_table.h"

namespace planora {

// 100 ns units between 1601-01-01 and 1970-01-01.
constexpr int64_t kFileTimeOf1970 = 116444736000000000LL;

class Clock {
 public:
  // Freezes the clock at a FILETIME value.
  void Fix(int64_t fileTime);
  void Unfix() { fixed_.reset(); }
  bool IsFixed() const { return fixed_.has_value(); }

  int64_t SystemFileTime() const;
  PlDateTime LocalTime() const;
  uint32_t TickCount();

 private:
  std::optional<int64_t> fixed_;
  uint32_t ticks_ = 0;
};

// "2003-10-17T12:30:00" or with a trailing "Z"; nullopt when malformed.
std::optional<int64_t> FileTimeFromIso(const std::string& text);

} // namespace planora
