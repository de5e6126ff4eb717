#include <gtest/gtest.h>

#include "exchange/session/report_texts.h"

namespace {

using exchange::FieldValue;
using exchange::FillFields;

// A field is filled only by a value of its own kind, so a resource text can
// never make the formatting read what was not given.
TEST(FillFields, FillsEachFieldByItsKind) {
  const struct {
    const char* pattern;
    std::initializer_list<FieldValue> values;
    const char* expected;
  } cases[] = {
      {"InstNum : #%d!", {int32_t(42)}, "InstNum : #42!"},
      {"(InstNum: #%u)", {int32_t(7)}, "(InstNum: #7)"},
      {"point: (%.5f;%.5f;%.5f)", {1.0, -0.25, 1.0 / 3}, "point: (1.00000;-0.25000;0.33333)"},
      {"depth %g", {2.5}, "depth 2.5"},
      {"%.5f of a number", {int32_t(3)}, "%.5f of a number"},
      {"%u of a text", {"x"}, "%u of a text"},
      {"%.12f", {1.0}, "%.12f"},
      {"100%% %s", {"done"}, "100% done"},
  };
  for (const auto& c : cases) EXPECT_EQ(FillFields(c.pattern, c.values), c.expected) << c.pattern;
}

}  // namespace
