// CXStream: growth of its handle, separate positions, the swap on reading,
// the stored text form and what a damaged text record reads as.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "host_fixture.h"

namespace {

class CXStreamTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    // This holds for each test of the fixture, so a method that used an address from before an
    // unlock would read or write the wrong block.
    h.memory().SetMoveOnUnlock(true);
  }
  // Copies the low bytes of v into a T, lets read change it and copies it back. Bytes of v above
  // the size of T are untouched, and memcpy avoids reading v through a pointer of another type.
  template <class T, class F>
  static void ReadAs(uint32_t& v, F&& read) {
    T x;
    std::memcpy(&x, &v, sizeof x);
    read(x);
    std::memcpy(&v, &x, sizeof x);
  }
  // The address is taken between the lock and the unlock because the unlock moves the block. The
  // tests call this outside a run, whose own lock it would otherwise disturb.
  static std::string Bytes(const CXStream& s) {
    std::string out(size_t(s.GetLength()), '\0');
    hostapi::HandleLock(s.GetHandle());
    std::memcpy(out.data(), hostapi::HandleAddress(s.GetHandle()), out.size());
    hostapi::HandleUnlock(s.GetHandle());
    return out;
  }
};

// A handle starts at 128 bytes and first tries half again, 192. When that is too small the new
// size is the write position plus the write plus half the write: 0 + 300 + 150 = 450.
TEST_F(CXStreamTest, HandleGrowsHalfAgainOrToTheWritePlusHalfTheWrite) {
  CXStream s;
  EXPECT_EQ(hostapi::HandleSize(s.GetHandle()), 128);
  const std::string bytes(300, 'b');
  s.Write(bytes.data(), 300);
  EXPECT_EQ(hostapi::HandleSize(s.GetHandle()), 450) << "192 would not hold 300";

  CXStream t;
  t.Write(bytes.data(), 100);
  EXPECT_EQ(hostapi::HandleSize(t.GetHandle()), 128);
  // The first 100 bytes fit in 128; the second write needs 200, so the size becomes 100 + 100 + 50
  // = 250.
  t.Write(bytes.data(), 100);
  EXPECT_EQ(hostapi::HandleSize(t.GetHandle()), 250) << "192 < 200, so 100 + 150";
  EXPECT_EQ(t.GetLength(), 200);
  EXPECT_EQ(t.GetWritePosition(), 200);

  t.Reset();
  EXPECT_EQ(hostapi::HandleSize(t.GetHandle()), 128);
  EXPECT_EQ(t.GetLength(), 0);
}

// The bytes expected after AB are the low byte first: 02 01 for the short, 04 03 02 01 for the
// int. Swapping is a setting of the reader alone, so the same bytes give 0x0102 without it and
// 0x0201 with it.
TEST_F(CXStreamTest, ValuesAreWrittenInMachineOrderAndSwappedOnlyWhenRead) {
  CXStream s;
  const float f = 1.5f;
  s.PutByte(0xAB).PutShort(0x0102).PutInt(0x01020304);
  s.Write(&f, 4);
  EXPECT_EQ(Bytes(s).substr(0, 7), std::string("\xAB\x02\x01\x04\x03\x02\x01", 7));

  uint8_t b = 0;
  int16_t sh = 0;
  int32_t i = 0;
  float g = 0;
  s.GetByte(b).GetShort(sh).GetInt(i).GetFloat(g);
  EXPECT_EQ(b, 0xAB);
  EXPECT_EQ(sh, 0x0102);
  EXPECT_EQ(i, 0x01020304);
  EXPECT_EQ(g, 1.5f);

  CXStream other;
  other.PutShort(0x0102).PutInt(0x01020304);
  other.Write(&f, 4);
  other.SetSwap(true);
  other.SetVersion(11);
  other.ReadShort(sh).ReadInt(i).ReadFloat(g);
  EXPECT_EQ(sh, 0x0201);
  EXPECT_EQ(i, 0x04030201);
  float swapped = f;
  hostapi::Kv().swapFloat4(&swapped);
  // Compared as bytes, since the swapped value is no useful number: 1.5f is 0x3FC00000 and becomes
  // 0x0000C03F.
  EXPECT_EQ(std::memcmp(&g, &swapped, 4), 0);
  EXPECT_EQ(other.GetVersion(), 11);
  other.Reset();
  EXPECT_EQ(other.GetVersion(), 0);
  EXPECT_FALSE(other.GetSwap());
}

// The two bytes that are left land in the low half of the int, so 0x11223344 becomes 0x11227777.
// The read position then stands at the end, not two bytes beyond it.
TEST_F(CXStreamTest, ReadsPastTheEndCopyWhatIsLeft) {
  CXStream s;
  s.PutShort(0x7777);
  int32_t i = 0x11223344;
  s.Read(&i, 4);
  EXPECT_EQ(i, 0x11227777) << "two bytes copied, two kept";
  EXPECT_EQ(s.GetReadPosition(), s.GetLength());

  s.SetSwap(true);
  int32_t before = 0x01020304;
  s.ReadInt(before);
  EXPECT_EQ(before, 0x04030201) << "at the end a swapped read swaps what the caller held";
  // A caller that wants a dependable default at the end of a stream starts from 0, which a swap
  // leaves as it is.
  int32_t zero = 0;
  s.ReadInt(zero);
  EXPECT_EQ(zero, 0);
}

// A read within a run copies at the run's address; it must give the value,
// the kept bytes and the position a read outside a run gives, from every
// position up to the end, with the swap and without.
TEST_F(CXStreamTest, TypedReadsInARunGiveWhatTheyGiveOutsideOne) {
  // Each reader reads into a value of its type that starts as the low
  // bytes of v and goes back into them, so kept bytes show.
  using Reader = void (*)(CXStream&, uint32_t&);
  const struct {
    const char* kind;
    Reader read;
  } readers[] = {
      {"byte", [](CXStream& s, uint32_t& v) { ReadAs<uint8_t>(v, [&](uint8_t& x) { s.ReadByte(x); }); }},
      {"short", [](CXStream& s, uint32_t& v) { ReadAs<int16_t>(v, [&](int16_t& x) { s.ReadShort(x); }); }},
      {"int", [](CXStream& s, uint32_t& v) { ReadAs<int32_t>(v, [&](int32_t& x) { s.ReadInt(x); }); }},
      {"float", [](CXStream& s, uint32_t& v) { ReadAs<float>(v, [&](float& x) { s.ReadFloat(x); }); }},
  };
  // Nine distinct bytes: a misplaced byte shows in the value, and the odd length makes reads of
  // two and four bytes run into the end.
  const std::string bytes("\x11\x22\x33\x44\x55\x66\x77\x88\x99", 9);
  for (const auto& reader : readers) {
    for (const bool swap : {false, true}) {
      // The start goes up to and including the end, position 9. Two reads follow each other, so an
      // int from 4 takes four bytes and the next finds one left.
      for (int32_t start = 0; start <= int32_t(bytes.size()); ++start) {
        CXStream plain, run;
        for (CXStream* s : {&plain, &run}) {
          s->Write(bytes.data(), int32_t(bytes.size()));
          s->SetSwap(swap);
          s->SetReadPosition(start);
        }
        // Both values start from the same pattern, so the bytes a short read leaves alone can be
        // compared too.
        uint32_t outside = 0xA5C3E1F0, inside = 0xA5C3E1F0;
        reader.read(plain, outside);
        reader.read(plain, outside);
        {
          const CXStream::Run r(run);
          reader.read(run, inside);
          reader.read(run, inside);
        }
        ASSERT_EQ(inside, outside) << reader.kind << " from " << start << (swap ? ", swapped" : "");
        ASSERT_EQ(run.GetReadPosition(), plain.GetReadPosition()) << reader.kind << " from " << start;
      }
    }
  }
}

// A record is a 4-byte count and the characters without a terminator: 4 + 19 for the name and 4
// each for the other two, 31 in all. A text without a buffer is stored with a count of 0, so
// reading cannot tell it from an empty one.
TEST_F(CXStreamTest, TextsComeBackAsWritten) {
  CXStream s;
  CXString name("IfcWallStandardCase");
  CXString empty("");
  CXString none;
  EXPECT_TRUE(name.Write(s));
  s.WriteString(empty).PutString(none);
  EXPECT_EQ(s.GetLength(), 4 + 19 + 4 + 4);

  CXString a, b, c;
  ASSERT_TRUE(a.Read(s));
  ASSERT_TRUE(b.Read(s));
  ASSERT_TRUE(c.Read(s));
  EXPECT_TRUE(a.Equals(name));
  EXPECT_TRUE(b.HasBuffer());
  EXPECT_STREQ(b.GetText(), "");
  EXPECT_TRUE(c.HasBuffer()) << "no buffer reads back as an empty text with a buffer";
}

// A failed read drops the old text and moves the stream to its end, so no later record is read
// from the middle of a bad one.
TEST_F(CXStreamTest, DamagedTextRecordsReadAsErrors) {
  struct Case {
    const char* what;
    std::string bytes;
  };
  const auto count = [](int32_t n) { return std::string(reinterpret_cast<const char*>(&n), 4); };
  // The two-byte case passes its length because a string made from the literal alone would stop at
  // the zero byte.
  const Case cases[] = {
      {"huge count", count(0x7FFFFFFF) + "abc"},
      {"count past the end", count(10) + "abc"},
      {"count cut short", std::string("\x05\x00", 2)},
      {"nothing left", std::string()},
  };
  for (const Case& c : cases) {
    CXStream s;
    s.Write(c.bytes.data(), int32_t(c.bytes.size()));
    CXString text("old");
    EXPECT_FALSE(text.Read(s)) << c.what;
    EXPECT_FALSE(text.HasBuffer()) << c.what;
    EXPECT_EQ(s.Remaining(), 0) << c.what << ": the rest of a bad record is not read";
  }

  // A negative count is no error: it reads as an empty text and uses up just its four bytes, so
  // the 7 behind it is still found.
  CXStream negative;
  negative.PutInt(-1).PutInt(7);
  CXString text("old");
  EXPECT_TRUE(text.Read(negative));
  EXPECT_STREQ(text.GetText(), "");
  int32_t next = 0;
  negative.ReadInt(next);
  EXPECT_EQ(next, 7);
}

// Only the growth fails: the 4 bytes written before stay, the handle keeps its 128 bytes and no
// part of the 500 is stored. The failure stays marked until Reset.
TEST_F(CXStreamTest, AWriteTheHostCannotHoldIsDroppedAndTold) {
  CXStream s;
  s.PutInt(1);
  h.memory().FailAllocation(1);
  const std::string big(500, 'z');
  s.Write(big.data(), 500);
  EXPECT_TRUE(s.WriteFailed());
  EXPECT_EQ(s.GetLength(), 4);
  EXPECT_EQ(hostapi::HandleSize(s.GetHandle()), 128);
  s.Reset();
  EXPECT_FALSE(s.WriteFailed());
}

// A run keeps the handle locked and copies at the address it took; the
// host moves a block at every unlock here, so an address kept across an
// unlock would be read after it was freed.
TEST_F(CXStreamTest, ARunOfWritesKeepsTheHandleLockedAndGrowsItAsSingleWritesDo) {
  const auto locked = [](const CXStream& s) { return (hostapi::Kv().memState(s.GetHandle(), 0, 0) & 1) != 0; };
  std::string text;
  for (int i = 0; i < 40; ++i) text += char('a' + i % 26);
  CXStream single, run;
  {
    const CXStream::Run outer(run);
    EXPECT_TRUE(locked(run));
    for (int i = 0; i < 200; ++i) {
      // The lengths run through 1 to 40 in a scattered order, 1, 8, 15 and so on, and never pass
      // the 40 characters of text.
      const int32_t n = int32_t(1 + (i * 7) % 40);
      single.Write(text.data(), n).PutInt(i);
      {
        // The inner run ends before the PutInt below. If its end released the lock, the block
        // would move and the outer run would write to the old address.
        const CXStream::Run inner(run);
        run.Write(text.data(), n);
      }
      run.PutInt(i);
      ASSERT_TRUE(locked(run)) << "an inner run leaves the outer one's lock";
      ASSERT_EQ(hostapi::HandleSize(run.GetHandle()), hostapi::HandleSize(single.GetHandle())) << "write " << i;
    }
    // Reading inside the run sees what the run wrote: the first write is the single "a", and the
    // three bytes after it are zeros of the int 0, which end the text.
    run.SetReadPosition(0);
    char first[5] = {};
    run.Read(first, 4);
    EXPECT_STREQ(first, "a");
    EXPECT_EQ(run.GetReadPosition(), 4);
  }
  EXPECT_FALSE(locked(run));
  EXPECT_EQ(Bytes(run), Bytes(single));
  EXPECT_EQ(run.GetLength(), single.GetLength());

  CXStream failing;
  {
    const CXStream::Run r(failing);
    failing.PutInt(1);
    h.memory().FailAllocation(1);
    const std::string big(500, 'z');
    failing.Write(big.data(), 500);
    EXPECT_TRUE(failing.WriteFailed());
    EXPECT_TRUE(locked(failing)) << "a growth the host refused keeps the run's lock";
    failing.PutInt(2);
  }
  // The refused 500 bytes leave no gap: the 2 written after the failure follows the 1 directly.
  EXPECT_EQ(Bytes(failing), std::string("\x01\0\0\0\x02\0\0\0", 8));
}

// The file holds 12 bytes: the int, the count and the four characters of "tree". An empty file is
// refused before the handle is resized, which is why the stream keeps its contents.
TEST_F(CXStreamTest, FilesLoadAndSaveWholeStreams) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "cxstream_files";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "data.bin").string();
  const std::string emptyPath = (dir / "empty.bin").string();
  std::ofstream(emptyPath, std::ios::binary).close();

  CXStream out;
  out.PutInt(42).PutString(CXString("tree"));
  ASSERT_TRUE(out.SaveFile(path.c_str()));

  CXStream in;
  ASSERT_TRUE(in.LoadFile(path.c_str()));
  EXPECT_EQ(in.GetLength(), 12);
  int32_t v = 0;
  CXString t;
  in.ReadInt(v);
  ASSERT_TRUE(t.Read(in));
  EXPECT_EQ(v, 42);
  EXPECT_STREQ(t.GetText(), "tree");

  EXPECT_FALSE(in.LoadFile(emptyPath.c_str()));
  EXPECT_EQ(in.GetLength(), 12) << "an empty file leaves the stream as it was";
  EXPECT_FALSE(in.LoadFile((dir / "missing.bin").string().c_str()));
  EXPECT_FALSE(in.LoadFile(nullptr));

  CXStream nothing;
  EXPECT_FALSE(nothing.SaveFile(path.c_str()));
  EXPECT_EQ(std::filesystem::file_size(path), 12u) << "saving an empty stream keeps the file";
  EXPECT_FALSE(out.SaveFile((dir / "no" / "such" / "dir.bin").string().c_str()));
  std::filesystem::remove_all(dir);
}

// One fault is switched on at a time and off again before the next, so each false answer has a
// single cause. A save counts only when both the write and the close succeed, a load only when the
// read reports no error and brings all 8 bytes.
TEST_F(CXStreamTest, FilesGoThroughTheHostsChannelsAndTheirFailuresCount) {
  h.host().SetActiveModule(h.module("torvex").id);
  hostapi::ForgetFileSystemFactory();
  const auto dir = std::filesystem::path(::testing::TempDir()) / "cxstream_channels";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "data.bin").string();
  CXStream out;
  out.PutInt(1).PutInt(2);
  h.ferrio().faults.diskFull = true;
  EXPECT_FALSE(out.SaveFile(path.c_str())) << "a write that fails is not a save";
  h.ferrio().faults.diskFull = false;
  h.ferrio().faults.failClose = true;
  EXPECT_FALSE(out.SaveFile(path.c_str())) << "nor is one whose close fails";
  h.ferrio().faults.failClose = false;
  ASSERT_TRUE(out.SaveFile(path.c_str()));
  CXStream in;
  h.ferrio().faults.shortRead = 3;
  EXPECT_FALSE(in.LoadFile(path.c_str())) << "a short read";
  h.ferrio().faults.shortRead = 0;
  EXPECT_TRUE(in.LoadFile(path.c_str()));
  // The failed calls count here as well: their files are closed when the file object goes out of
  // scope.
  EXPECT_EQ(h.ferrio().LiveFiles(), 0u) << "every file is closed";
  std::filesystem::remove_all(dir);
  hostapi::ForgetFileSystemFactory();
}

} // namespace
