/*
 * Checks the counted buffer behind IfcString: copies share it until its count is full, and
 * assigning to one holder must not change the others. The swap test writes strings to a temporary
 * file, rewinds it and reads them back in the same order.
 */
#include <cstdio>
#include <memory>
#include <vector>

#include "test_support.h"

namespace ifc::test {
namespace {

// The buffer serves first and 255 copies, 256 in all; the other 45 copies hold the same text
// elsewhere.
TEST(SharedText, SaturatedBufferGivesFreshCopies) {
  IfcString first("text");
  std::vector<IfcString> holders;
  for (int i = 0; i < 300; ++i) holders.push_back(first);
  size_t onFirst = 1;
  for (const IfcString& h : holders) onFirst += h.Buffer() == first.Buffer();
  EXPECT_EQ(onFirst, 256u);
  EXPECT_EQ(first.ShareCount(), 255);
  for (const IfcString& h : holders) EXPECT_EQ(h.View(), "text");
  holders.clear();
  EXPECT_EQ(first.ShareCount(), 0);
}

TEST(SharedText, AssignOwnTextKeepsBuffer) {
  IfcString s("abc");
  char* before = s.Buffer();
  s.Assign(s.View());
  EXPECT_EQ(s.Buffer(), before);
  IfcString shared = s;
  s.Assign("xyz");
  EXPECT_EQ(shared.View(), "abc");
  EXPECT_EQ(s.View(), "xyz");
}

// The length 5 is given because a plain literal would already stop at the zero. The 4 bytes are
// the count, "ab" and the closing zero.
TEST(SharedText, DecodedZeroByteEndsTheText) {
  IfcString s(std::string_view("ab\0cd", 5));
  EXPECT_EQ(s.View(), "ab");
  EXPECT_EQ(s.MemorySize(), 4u);
}

TEST(SharedText, SwapFormKeepsUnsetApartFromEmpty) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::tmpfile(), &std::fclose);
  ASSERT_TRUE(f);
  IfcSwapStream stream(f.get());
  ASSERT_TRUE(IfcString().SwapOut(stream));
  ASSERT_TRUE(IfcString("").SwapOut(stream));
  ASSERT_TRUE(IfcString("hello").SwapOut(stream));
  // Four bytes come before the text: "hello" takes 4 + 5, while unset and empty take 4 each and
  // differ only in what those bytes say.
  EXPECT_EQ(std::ftell(f.get()), 4 + 4 + 9);
  std::rewind(f.get());
  IfcString a("x"), b, c;
  EXPECT_TRUE(a.SwapIn(stream));
  EXPECT_TRUE(b.SwapIn(stream));
  EXPECT_TRUE(c.SwapIn(stream));
  EXPECT_FALSE(a.IsSet());
  EXPECT_TRUE(b.IsSet());
  EXPECT_EQ(b.View(), "");
  EXPECT_EQ(c.View(), "hello");
  // Nothing is left to read, and the failed read also drops the old text.
  IfcString d("keep");
  EXPECT_FALSE(d.SwapIn(stream));
  EXPECT_FALSE(d.IsSet());
}

}  // namespace
}  // namespace ifc::test
