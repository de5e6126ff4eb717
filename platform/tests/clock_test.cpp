/*
 * Checks the host's clock fixed and running, and the reading of ISO times into file times, which
 * count steps of 100 nanoseconds from the start of 1601.
 */
#include "platform/host/clock.h"

#include <gtest/gtest.h>

namespace planora {
namespace {

TEST(Clock, FixedClockStandsStillAndTicksStepOneMillisecond) {
  Clock c;
  const auto t = FileTimeFromIso("2003-10-17T12:30:05");
  ASSERT_TRUE(t);
  c.Fix(*t);
  EXPECT_EQ(c.SystemFileTime(), *t);
  EXPECT_EQ(c.SystemFileTime(), *t);
  const PlDateTime d = c.LocalTime();
  EXPECT_EQ(d.year, 2003);
  EXPECT_EQ(d.month, 10);
  EXPECT_EQ(d.day, 17);
  EXPECT_EQ(d.hour, 12) << "a fixed clock gives local time in UTC";
  EXPECT_EQ(d.minute, 30);
  EXPECT_EQ(d.second, 5);
  const uint32_t a = c.TickCount();
  // Ticks move by one with each call even while the clock is fixed.
  EXPECT_EQ(c.TickCount(), a + 1);
}

TEST(Clock, IsoTimesConvertToFileTime) {
  EXPECT_EQ(FileTimeFromIso("1970-01-01T00:00:00Z"), kFileTimeOf1970);
  // One day and one second is 86401 seconds, each of 10000000 steps.
  EXPECT_EQ(FileTimeFromIso("1970-01-02T00:00:01"), kFileTimeOf1970 + 86401LL * 10000000);
  EXPECT_EQ(FileTimeFromIso("1601-01-01T00:00:00"), 0);
  EXPECT_FALSE(FileTimeFromIso("2003-13-01T00:00:00"));
  EXPECT_FALSE(FileTimeFromIso("yesterday"));
  // An offset from UTC is refused here, not ignored.
  EXPECT_FALSE(FileTimeFromIso("2003-10-17T12:30:05+01"));
}

TEST(Clock, UnfixedClockRuns) {
  Clock c;
  EXPECT_GT(c.SystemFileTime(), *FileTimeFromIso("2020-01-01T00:00:00"));
  EXPECT_FALSE(c.IsFixed());
}

} // namespace
} // namespace planora
