// The event injector with the built modules: events reach installed
// handlers only, project events only within the handler's mask.
#include <gtest/gtest.h>

#include "platform/harness/harness.h"

namespace planora {
namespace {

TEST(EventInjector, EventsReachInstalledHandlersWithinTheirMasks) {
  Harness h;
  h.load({"kelvane", "torvex"});
  h.startUp();
  // The mask 0x50074 is 0x40000 + 0x10000 + 0x40 + 0x20 + 0x10 + 4, so 4 and 0x40000 share a bit
  // with it, while 1 and 8 share none.
  EXPECT_EQ(h.projectEvent(4), 1) << "Torvex alone catches project events";
  EXPECT_EQ(h.projectEvent(0x40000), 1);
  EXPECT_EQ(h.projectEvent(1), 0) << "outside the mask 0x50074";
  EXPECT_EQ(h.projectEvent(8), 0);
  EXPECT_EQ(h.selectionChange(1), 1);
  EXPECT_EQ(h.elementEvent(1, 1, 1), 1) << "a new element to the new-element handler";
  EXPECT_EQ(h.elementEvent(3, 1, 1), 1) << "a change to the observer";
  EXPECT_EQ(h.defaultsChange(1), 1);
  EXPECT_EQ(h.elemData(8, 1, 1, 0), 1);
  // Kelvane stays loaded, so the zeros below also show that Torvex alone was behind the earlier
  // counts of 1.
  h.freeData("torvex");
  EXPECT_EQ(h.projectEvent(4), 0) << "FreeData switched the notifications off";
  EXPECT_EQ(h.selectionChange(1), 0);
  EXPECT_EQ(h.elementEvent(1, 1, 1), 0);
  EXPECT_TRUE(h.faults().Empty());
}

// On the default host both calls return 1 with the same modules, so the variant alone accounts for
// the zeros.
TEST(EventInjector, AnEditionTwoHostHasNoNotificationsToSend) {
  Harness h({.variant = 2});
  h.load({"kelvane", "torvex"});
  h.startUp();
  EXPECT_EQ(h.projectEvent(4), 0);
  EXPECT_EQ(h.elementEvent(1, 1, 1), 0);
}

} // namespace
} // namespace planora
