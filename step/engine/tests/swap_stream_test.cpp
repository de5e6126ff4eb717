// The swap stream's sinks: the buffer the swap file collects its records in
// takes the same bytes as a text would, across its growth, and keeps what
// is left after a truncation.
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "step/engine/swap_stream.h"
#include "test_support.h"

namespace ifc::test {
namespace {

TEST(SwapStream, ABufferTakesWhatATextTakes) {
  std::mt19937_64 rng(30);
  IfcSwapBuffer buffer;
  std::string text;
  IfcSwapStream toBuffer(buffer), toText(text);
  std::vector<char> source(size_t{3} << 20);
  for (char& c : source) c = static_cast<char>(rng());
  // Words, empty puts, and runs larger than the room doubled: every path of
  // the growth, and a copy that spans it.
  const size_t sizes[] = {4, 8, 0, 1, 3, 8, 4, 1000, 0, 65536, 8, source.size(), 4, 8};
  for (int round = 0; round < 3; ++round) {
    for (size_t n : sizes) {
      const size_t from = rng() % (source.size() - n + 1);
      ASSERT_TRUE(toBuffer.Put(source.data() + from, n));
      ASSERT_TRUE(toText.Put(source.data() + from, n));
      ASSERT_EQ(buffer.Size(), text.size());
    }
  }
  EXPECT_FALSE(toBuffer.HasError());
  EXPECT_EQ(std::string(buffer.Data(), buffer.Size()), text);
}

TEST(SwapStream, ATruncatedOrClearedBufferKeepsWhatIsLeftAndTakesMore) {
  IfcSwapBuffer buffer;
  EXPECT_TRUE(buffer.Empty());
  IfcSwapStream stream(buffer);
  const uint64_t a = 0x1122334455667788u, b = 0x99AABBCCDDEEFF00u;
  ASSERT_TRUE(stream.Put(&a, sizeof a));
  ASSERT_TRUE(stream.Put(&b, sizeof b));
  // A record that failed half-way is cut back to where it began.
  buffer.Truncate(sizeof a);
  ASSERT_EQ(buffer.Size(), sizeof a);
  buffer.Truncate(100);
  ASSERT_EQ(buffer.Size(), sizeof a);
  ASSERT_TRUE(stream.Put(&a, sizeof a));
  uint64_t got[2] = {};
  std::memcpy(got, buffer.Data(), sizeof got);
  EXPECT_EQ(got[0], a);
  EXPECT_EQ(got[1], a);
  buffer.Clear();
  EXPECT_TRUE(buffer.Empty());
  ASSERT_TRUE(stream.Put(&b, sizeof b));
  std::memcpy(got, buffer.Data(), sizeof b);
  EXPECT_EQ(buffer.Size(), sizeof b);
  EXPECT_EQ(got[0], b);
}

}  // namespace
}  // namespace ifc::test
