// The reader dispatch table and the keyword lookup in front of it.

#include "step/model/reader_dispatch.h"

#include <gtest/gtest.h>

#include <string>

#include "step/model/tests/schema_test_support.h"

namespace ifc {
namespace {

using test::MessageCapture;

// Sends each descriptor's own name through the lookup and expects to land on the same index. The
// capture is set up before the first lookup, so the empty message list at the end covers the whole
// loop.
TEST(EntityByName, EveryEntityNameFindsItsOwnDescriptor) {
  MessageCapture messages;
  for (int e = 0; e < kUserDefinedEntity; ++e) {
    const IfcEntityDescriptor* d = EntityByName(EntityDescriptors[e].name, 1);
    // Has to end the test on failure, because the next line reads through the pointer.
    ASSERT_NE(d, nullptr) << EntityDescriptors[e].name;
    EXPECT_EQ(d->index, e);
  }
  EXPECT_EQ(EntityByName("IFCCSGSOLID", 1)->index, 122);
  EXPECT_EQ(EntityByName("IFC2DCOMPOSITECURVE", 1)->index, 0);
  EXPECT_EQ(EntityByName("IFCWALL", 1)->index, kIfcWall);
  EXPECT_EQ(EntityByName("IFCWALLSTANDARDCASE", 1)->index, kIfcWallStandardCase);
  EXPECT_TRUE(messages.Lines().empty());
}

// Near misses must give null and exactly one message. The capture is made anew for each row, so no
// line carries over.
TEST(EntityByName, AKeywordThatNamesNoEntityTypeIsReported) {
  const struct {
    std::string keyword;
    std::string why;
  } rows[] = {
      {"IfcWall", "another case"},
      {"", "the empty keyword (also the name of entity 623) hashes to 0, an empty bucket"},
      {"IFCWAL", "the beginning of a name"},
      {"IFCWALLS", "a name extended"},
      {"IFCW\xC4LL", "a byte above 127"},
  };
  // In the last keyword the hex escape ends after C4, because L is not a hex digit.
  for (const auto& row : rows) {
    MessageCapture messages;
    const std::string& keyword = row.keyword;
    // The largest 32-bit number shows that the message prints it unsigned; as a signed value it
    // would read -1.
    EXPECT_EQ(EntityByName(keyword, 4294967295u), nullptr) << row.why;
    EXPECT_EQ(messages.Lines(),
              std::vector<std::string>{"20016: Instance #4294967295: There is no Express declaration "
                                       "for entities of type <" + keyword + ">!"})
        << row.why;
  }
}

TEST(ReaderDispatch, EveryEntryReadsNothingUntilTheReadersAreThere) {
  // The entries touch nothing of the file they are called on.
  alignas(8) unsigned char storage[8] = {};
  IfcFile& file = *reinterpret_cast<IfcFile*>(storage);
  // Checked before any entry is called: the file is only eight zero bytes, which a real reader
  // could not work with.
  for (IfcReadInstance entry : ReadInstanceTable) {
    ASSERT_EQ(entry, &ReadInstanceUserDefined);
  }
  EXPECT_EQ(ReadInstanceTable[kIfcActor](file, 5, nullptr), nullptr);
  EXPECT_EQ(ReadInstanceTable[kIfcZShapeProfileDef](file, 6, nullptr), nullptr);
  EXPECT_EQ(ReadInstanceTable[kUserDefinedEntity](file, 7, nullptr), nullptr);
}

}  // namespace
}  // namespace ifc
