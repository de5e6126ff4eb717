// CXStringDictionary and StringHash.
#include "host_fixture.h"

namespace {

class StringDictionaryTest : public HostTest {};

TEST_F(StringDictionaryTest, HashesMatchTheWorkedValues) {
  const struct {
    // With a = 61, b = 62 and c = 63, three letters come out with the first one highest, while a
    // block of four has the first one lowest.
    const char* text;
    uint32_t hash;
  } cases[] = {{"abc", 0x00616263}, {"abcd", 0x64636261}, {"abcde", 0xC8C6C4A7},
               {"abcdefgh", 0xB4ADAEAB}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(StringHash(c.text), c.hash) << c.text;
  EXPECT_EQ(StringHash(nullptr), 0u);
}

TEST_F(StringDictionaryTest, TextsAreKeptOnceWithCase) {
  CXStringDictionary d;
  EXPECT_EQ(d.Find("Pset_WallCommon"), -1);
  EXPECT_TRUE(d.Add("Pset_WallCommon"));
  // False means the text is already there; the dictionary stays as it was.
  EXPECT_FALSE(d.Add("Pset_WallCommon"));
  EXPECT_TRUE(d.Add("PSET_WALLCOMMON"));
  EXPECT_FALSE(d.Add(nullptr));
  EXPECT_EQ(d.Size(), 2);
  // A text's index is its place in the order of adding, and a refused Add uses up no index.
  EXPECT_EQ(d.Find("Pset_WallCommon"), 0);
  EXPECT_EQ(d.Find("PSET_WALLCOMMON"), 1);
  EXPECT_EQ(d.Find(nullptr), -1);

  // The list has no count; a null pointer ends it.
  const char* const names[] = {"Pset_WallCommon", "PSET_WALLCOMMON", nullptr};
  EXPECT_TRUE(d.AddList(names)) << "nothing new, but the dictionary is not empty";
  EXPECT_EQ(d.Size(), 2);
  EXPECT_FALSE(d.AddList(nullptr));
  const char* const none[] = {nullptr};
  CXStringDictionary e;
  EXPECT_FALSE(e.AddList(none));
}

} // namespace
