/*
 * Gives the host its time, either from the system or fixed by a test, as file times in units of
 * 100 nanoseconds. FileTimeFromIso makes such a value from text, and Broken splits one into date
 * and time fields.
 */
#include "platform/host/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace planora {

namespace {

PlDateTime Broken(int64_t fileTime, bool local) {
  const int64_t since1970 = fileTime - kFileTimeOf1970;
  int64_t secs = since1970 / 10000000;
  int64_t rest = since1970 % 10000000;
  // Division rounds toward zero, so times before 1970 are shifted to keep the rest positive: -1
  // unit becomes second -1 with 9999999 units, or 999 ms.
  if (rest < 0) {
    rest += 10000000;
    --secs;
  }
  const std::time_t t = std::time_t(secs);
  std::tm tm{};
  if (local)
    localtime_r(&t, &tm);
  else
    gmtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
          tm.tm_min,         tm.tm_sec,     int32_t(rest / 10000)};
}

// Days from 1970-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Counting years from March puts the leap day at the end. 1970-01-01 is day 306 of year 1969,
  // and the final subtraction brings it to 0.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = unsigned(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? unsigned(-3) : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + int64_t(doe) - 719468;
}

} // namespace

void Clock::Fix(int64_t fileTime) {
  fixed_ = fileTime;
  ticks_ = 0;
}

int64_t Clock::SystemFileTime() const {
  if (fixed_) return *fixed_;
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return kFileTimeOf1970 +
         std::chrono::duration_cast<std::chrono::nanoseconds>(now).count() / 100;
}

// A fixed time is read as UTC, so it shows the same hour in any time zone.
PlDateTime Clock::LocalTime() const { return Broken(SystemFileTime(), !fixed_.has_value()); }

uint32_t Clock::TickCount() {
  // A fixed clock counts calls, starting at 1 after Fix; the real one counts milliseconds and
  // wraps at 32 bits.
  if (fixed_) return ++ticks_;
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

std::optional<int64_t> FileTimeFromIso(const std::string& text) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  char tail[4] = {};
  const int n = std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%3s", &y, &mo, &d, &h, &mi, &s,
                            tail);
  // The tail catches anything after the seconds: a lone "Z" is accepted, an offset such as
  // "+01:00" is not.
  if (n != 6 && !(n == 7 && tail[0] == 'Z' && tail[1] == 0)) return std::nullopt;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || h < 0 || mi < 0 ||
      s < 0)
    return std::nullopt;
  const int64_t days = DaysFromCivil(y, unsigned(mo), unsigned(d));
  const int64_t secs = days * 86400 + h * 3600 + mi * 60 + s;
  return kFileTimeOf1970 + secs * 10000000;
}

} // namespace planora
