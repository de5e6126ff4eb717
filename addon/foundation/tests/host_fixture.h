// A stand-in host for each test: this program plays the Torvex module, with
// a fixed clock and GUID sequence. Every test ends with no host fault and no
// host block left, and with the heap's failure countdown off.
#pragma once

#include <gtest/gtest.h>

#include "addon/foundation/foundation.h"
#include "addon/foundation/heap_blocks.h"
#include "addon/hostapi/hostapi.h"
#include "platform/harness/harness.h"

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.linkInProcess("torvex");
    hostapi::AttachModule();
  }
  void TearDown() override {
    foundation::FailBlockAllocation(0);
    hostapi::SetAddOnInited(false);
    hostapi::DetachModule();
    EXPECT_TRUE(h.faults().Empty()) << h.faults().All().front().kind << ": "
                                    << h.faults().All().front().detail;
    EXPECT_EQ(h.memory().LiveBlocks(), 0u);
  }

  planora::Harness h{{.clock = planora::FileTimeFromIso("2003-10-17T12:00:00"), .guidSeed = 1}};
};
