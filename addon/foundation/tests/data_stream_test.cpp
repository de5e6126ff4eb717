// CDataStream: fixed growth steps, read statuses, byte strings, compaction
// and handles taken over from their holders.
#include <cstring>
#include <string>

#include "host_fixture.h"

namespace {

// Drives a stream that keeps its bytes in a host handle: writes append at the end, while reads
// move a separate position forward. A refused read returns false and leaves its reason in
// Status(), which a later good read does not clear. Count-prefixed byte strings carry the content
// of a CXStream through it and back. Ownership matters throughout, since the fixture's teardown
// fails on a host block left over.
class DataStreamTest : public HostTest {};

TEST_F(DataStreamTest, HandlesGrowInWholeSteps) {
  const std::string bytes(5000, 'd');
  CDataStream one;
  one.Write(bytes.data(), 1);
  EXPECT_EQ(hostapi::HandleSize(one.Handle()), 4096);
  CDataStream first;
  first.Write(bytes.data(), 4097);
  EXPECT_EQ(first.Capacity(), 8192);
  CDataStream filled;
  filled.Write(bytes.data(), 4000);
  // 4000 + 5000 = 9000 bytes need three steps of 4096, so one write takes the handle from 4096 to
  // 12288.
  EXPECT_EQ(filled.Write(bytes.data(), 5000), 9000);
  EXPECT_EQ(hostapi::HandleSize(filled.Handle()), 12288);

  h.memory().FailAllocation(1);
  // 9000 + 4000 = 13000 no longer fits in 12288, so this write must grow the handle and meets the
  // failure set just above.
  EXPECT_EQ(filled.Write(bytes.data(), 4000), 9000) << "memory failed: the old length";
  EXPECT_EQ(filled.Capacity(), 12288);
}

TEST_F(DataStreamTest, FailedReadsSayWhy) {
  CDataStream s;
  int32_t v = 0;
  EXPECT_FALSE(s.Read(&v, 4));
  EXPECT_EQ(s.Status(), CDataStream::kStatusNothingToRead);
  s.WriteInt(11).Write("abc", 3);
  EXPECT_FALSE(s.Read(nullptr, 4));
  EXPECT_EQ(s.Status(), 4);
  EXPECT_TRUE(s.Read(&v, 4));
  EXPECT_EQ(v, 11);
  EXPECT_EQ(s.Status(), 4) << "a good read keeps the last reason";
  // Three of the seven bytes are left. Asking for four consumes none of them, so the read of three
  // below still succeeds.
  EXPECT_FALSE(s.Read(&v, 4));
  EXPECT_EQ(s.Status(), CDataStream::kStatusShort);
  char c[3];
  EXPECT_TRUE(s.Read(c, 3));
  EXPECT_FALSE(s.Read(c, 1));
  EXPECT_EQ(s.Status(), CDataStream::kStatusAtEnd);
}

TEST_F(DataStreamTest, ByteStringsCarryStreamsAndBadCountsSkipTheRest) {
  CXStream element;
  element.PutInt(0x51).PutString(CXString("wall"));
  CDataStream s;
  s.WriteString(element).WriteString(element);
  EXPECT_EQ(s.Length(), 2 * (4 + 12));
  CXStream back;
  s.ReadString(back);
  EXPECT_EQ(back.GetLength(), 12);
  int32_t kind = 0;
  CXString name;
  back.ReadInt(kind);
  ASSERT_TRUE(name.Read(back));
  EXPECT_EQ(kind, 0x51);
  EXPECT_STREQ(name.GetText(), "wall");

  // 13 is one more than the bytes that follow the count, and zero is refused like a negative
  // count. The target stays empty in each case.
  for (int32_t bad : {0, -3, 13, 0x7FFFFFFF}) {
    CDataStream d;
    d.WriteInt(bad).Write("twelve bytes", 12);
    CXStream target;
    d.ReadString(target);
    EXPECT_EQ(d.Status(), CDataStream::kStatusAtEnd) << bad;
    EXPECT_EQ(d.ReadPosition(), d.Length()) << bad;
    EXPECT_EQ(target.GetLength(), 0) << bad;
  }
}

TEST_F(DataStreamTest, CompactDropsWhatWasRead) {
  CDataStream s;
  char bytes[40];
  for (int k = 0; k < 40; ++k) bytes[k] = char(k);
  s.Write(bytes, 40);
  char sink[16];
  ASSERT_TRUE(s.Read(sink, 16));
  s.Compact();
  EXPECT_EQ(s.Length(), 24);
  EXPECT_EQ(s.ReadPosition(), 0);
  char rest[24];
  ASSERT_TRUE(s.Read(rest, 24));
  EXPECT_EQ(rest[0], 16);
  EXPECT_EQ(rest[23], 39);
  // Compacting moves the 24 unread bytes to the front but does not shrink the handle.
  EXPECT_EQ(s.Capacity(), 4096);
}

TEST_F(DataStreamTest, AttachTakesOverTheHandle) {
  PlHandle h1 = hostapi::HandleNew(64);
  hostapi::HandleLock(h1);
  std::memcpy(hostapi::HandleAddress(h1), "\x07\x00\x00\x00", 4);
  hostapi::HandleUnlock(h1);
  {
    CDataStream s;
    s.WriteInt(1);
    EXPECT_FALSE(s.Attach(&h1, 0));
    EXPECT_FALSE(s.Attach(&h1, 65)) << "more bytes than the handle holds";
    EXPECT_FALSE(s.Attach(nullptr, 4));
    EXPECT_EQ(s.Length(), 4);
    // Success replaces the stream's own four bytes and zeroes the caller's h1, so that only the
    // stream disposes of the handle. The refused calls above left both as they were.
    ASSERT_TRUE(s.Attach(&h1, 4));
    EXPECT_EQ(h1, 0u);
    EXPECT_EQ(s.Capacity(), 64);
    int32_t v = 0;
    s.ReadInt(v);
    EXPECT_EQ(v, 7);
    PlHandle none = 0;
    EXPECT_FALSE(s.Attach(&none, 4));
  }
  EXPECT_EQ(h.memory().LiveBlocks(), 0u) << "the stream disposed of the handle it took";
}

TEST_F(DataStreamTest, ResetKeepsTheHandleAndClearDisposesOfIt) {
  CDataStream s;
  s.WriteInt(5);
  int32_t v;
  EXPECT_FALSE(s.Read(&v, 8));
  s.Reset();
  EXPECT_EQ(s.Length(), 0);
  EXPECT_NE(s.Handle(), 0u);
  // Reset drops the bytes but keeps the last failure reason; Clear, below, zeroes that too.
  EXPECT_EQ(s.Status(), CDataStream::kStatusShort);
  s.Clear();
  EXPECT_EQ(s.Handle(), 0u);
  EXPECT_EQ(s.Capacity(), 0);
  EXPECT_EQ(s.Status(), 0);
  CXElem e;
  EXPECT_EQ(e.elemType, 0);
  EXPECT_EQ(e.elemIndex, 0);
}

} // namespace
