/*
 * Checks the GUID functions from four sides: generating, forcing a null or an error, converting to
 * and from text, and comparing. The generator holds its seed and its pending override per object,
 * so two managers with one seed run in step. The text and compare functions keep no state here and
 * take their GUIDs by pointer.
 */
#include "platform/kvbase/guid_manager.h"

#include <gtest/gtest.h>

#include <string>

namespace planora {
namespace {

std::string Text(const PlGuid& g) {
  // The text is 36 characters, so 40 bytes leave room for the terminator.
  char buf[40];
  EXPECT_EQ(GuidToText(&g, buf, sizeof buf), PlErr_None);
  return buf;
}

TEST(GuidManager, SeededSequencesRepeat) {
  GuidManager a, b;
  a.Seed(7);
  b.Seed(7);
  for (int i = 0; i < 5; ++i) {
    PlGuid x{}, y{};
    ASSERT_EQ(a.New(&x), PlErr_None);
    ASSERT_EQ(b.New(&y), PlErr_None);
    EXPECT_EQ(GuidCompare(&x, &y), 0);
    EXPECT_NE(GuidCompare(&x, &kNullGuid), 0);
    EXPECT_EQ(x.data3 >> 12, 4) << "version 4";
  }
}

TEST(GuidManager, NextCanBeNullOrAnError) {
  GuidManager m;
  m.Seed(1);
  PlGuid g{};
  m.NullNext();
  ASSERT_EQ(m.New(&g), PlErr_None);
  EXPECT_EQ(GuidCompare(&g, &kNullGuid), 0);
  // A recognisable value, so that a write by the failing call would show.
  g.data1 = 42;
  m.FailNext(PlErr_OutOfMemory);
  EXPECT_EQ(m.New(&g), PlErr_OutOfMemory);
  EXPECT_EQ(g.data1, 42u) << "an error leaves the output";
  EXPECT_EQ(m.New(&g), PlErr_None);
  EXPECT_NE(GuidCompare(&g, &kNullGuid), 0);
}

TEST(GuidManager, TextRoundTripsWithoutBraces) {
  const PlGuid g = {0x12345678, 0x9ABC, 0xDEF0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
  EXPECT_EQ(Text(g), "12345678-9ABC-DEF0-0123-456789ABCDEF");
  PlGuid back{};
  ASSERT_EQ(GuidFromText("12345678-9abc-def0-0123-456789abcdef", &back), PlErr_None);
  EXPECT_EQ(GuidCompare(&g, &back), 0);
  ASSERT_EQ(GuidFromText("{12345678-9ABC-DEF0-0123-456789ABCDEF}", &back), PlErr_None);
  EXPECT_EQ(GuidCompare(&g, &back), 0);
  // One byte short: 36 characters and the terminator need 37.
  char small[36];
  EXPECT_EQ(GuidToText(&g, small, sizeof small), PlErr_BadParameter);
}

TEST(GuidManager, MalformedTextsAreRefused) {
  // In order: empty, a digit short, a digit over, a wrong separator, an unclosed brace, a non-hex
  // digit, an unopened brace.
  const char* bad[] = {"", "12345678-9ABC-DEF0-0123-456789ABCDE",
                       "12345678-9ABC-DEF0-0123-456789ABCDEF0", "12345678-9ABC-DEF0-0123+456789ABCDEF",
                       "{12345678-9ABC-DEF0-0123-456789ABCDEF", "G2345678-9ABC-DEF0-0123-456789ABCDEF",
                       "12345678-9ABC-DEF0-0123-456789ABCDEF}"};
  for (const char* t : bad) {
    PlGuid g{};
    EXPECT_NE(GuidFromText(t, &g), PlErr_None) << t;
  }
}

TEST(GuidManager, CompareOrdersByFields) {
  PlGuid a = kNullGuid, b = kNullGuid;
  // The GUIDs differ in their last byte alone, so the comparison has to reach it.
  b.data4[7] = 1;
  EXPECT_LT(GuidCompare(&a, &b), 0);
  EXPECT_GT(GuidCompare(&b, &a), 0);
}

} // namespace
} // namespace planora
