// The fresh-memory helper: slabs aligned to their size and ready to use,
// whether a helper made them or not; nested starts that end at the last
// end; ranges faulted in ahead that keep their contents; record stores that
// commit one step ahead while it runs; a thread that lends its waits to do
// the helper's work; and a tokenizer that runs it exactly while a large file
// is open.
#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <set>

#include "step/engine/fresh_memory.h"
#include "test_support.h"

namespace ifc::test {
namespace {

bool Aligned(const void* p) { return (reinterpret_cast<uintptr_t>(p) & (kFreshSlabBytes - 1)) == 0; }

// Takes slabs, writes each whole and gives them back to the heap.
void TakeAndUseSlabs(int count) {
  std::set<void*> seen;
  for (int i = 0; i < count; ++i) {
    void* slab = TakeFreshSlab();
    ASSERT_TRUE(Aligned(slab)) << i;
    ASSERT_TRUE(seen.insert(slab).second) << "every slab is a slab of its own";
    std::memset(slab, 0x5A, kFreshSlabBytes);
  }
  for (void* slab : seen) std::free(slab);
}

TEST(FreshMemory, SlabsAreAlignedAndUsableWithOrWithoutTheHelper) {
  ASSERT_FALSE(FreshMemoryHelped());
  TakeAndUseSlabs(3);
  BeginFreshMemory(FreshMemoryStart::Always);
  EXPECT_TRUE(FreshMemoryHelped());
  TakeAndUseSlabs(6);
  EndFreshMemory();
  EXPECT_FALSE(FreshMemoryHelped());
  // What the helper made ahead serves the next takes.
  TakeAndUseSlabs(3);
}

TEST(FreshMemory, NestedStartsEndAtTheLastEnd) {
  BeginFreshMemory(FreshMemoryStart::Always);
  BeginFreshMemory(FreshMemoryStart::Always);
  EndFreshMemory();
  EXPECT_TRUE(FreshMemoryHelped());
  EndFreshMemory();
  EXPECT_FALSE(FreshMemoryHelped());
  EndFreshMemory();
  EXPECT_FALSE(FreshMemoryHelped()) << "an end without a start changes nothing";
  BeginFreshMemory(FreshMemoryStart::Always);
  EXPECT_TRUE(FreshMemoryHelped());
  EndFreshMemory();
}

// A mapped range with its first and last bytes written: faulting it in
// must keep them and leave the rest zero.
class MarkedRange {
 public:
  explicit MarkedRange(size_t bytes) : bytes_(bytes) {
    void* raw = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) std::abort();
    base_ = static_cast<unsigned char*>(raw);
    base_[0] = 7;
    base_[bytes - 1] = 9;
  }
  ~MarkedRange() { munmap(base_, bytes_); }
  MarkedRange(const MarkedRange&) = delete;
  MarkedRange& operator=(const MarkedRange&) = delete;
  void* Base() const { return base_; }
  size_t Bytes() const { return bytes_; }
  void ExpectKept() const {
    EXPECT_EQ(base_[0], 7);
    EXPECT_EQ(base_[bytes_ - 1], 9);
    for (size_t i = 1; i + 1 < bytes_; i += 4096) ASSERT_EQ(base_[i], 0) << i;
  }

 private:
  unsigned char* base_;
  size_t bytes_;
};

TEST(FreshMemory, ARangeFaultedInAheadKeepsWhatItHolds) {
  const MarkedRange range(size_t{8} << 20);
  FaultInAhead(range.Base(), range.Bytes());  // no helper: nothing happens
  BeginFreshMemory(FreshMemoryStart::Always);
  FaultInAhead(range.Base(), range.Bytes());
  EndFreshMemory();
  range.ExpectKept();
}

TEST(FreshMemory, AStoreCommitsAStepAheadWhileHelpedAndItsRecordsStayZero) {
  constexpr uint32_t kCount = 70000;  // into the second segment, of 2 MiB steps
  IfcRecordStore plain(32), helped(32);
  uint32_t number = 0;
  for (uint32_t i = 0; i < kCount; ++i) (void)plain.New(&number);
  BeginFreshMemory(FreshMemoryStart::Always);
  for (uint32_t i = 0; i < kCount; ++i) {
    const auto* r = static_cast<const unsigned char*>(helped.New(&number));
    ASSERT_EQ(std::memcmp(r, std::string(32, '\0').data(), 32), 0) << i;
  }
  EndFreshMemory();
#ifndef __SANITIZE_ADDRESS__
  EXPECT_EQ(helped.CommittedBytes(), plain.CommittedBytes() + (size_t{2} << 20));
#endif
}

TEST(FreshMemory, AThreadThatLendsItsWaitsDoesTheHelpersWork) {
  const MarkedRange range(size_t{4} << 20);
  EXPECT_FALSE(DoFreshMemoryWork()) << "nothing is done for a helper nobody lent";
  TakeAndUseSlabs(1);  // none is left ready from before
  LendFreshMemoryHelp();
  EXPECT_TRUE(FreshMemoryHelped());
  FaultInAhead(range.Base(), range.Bytes());
  // The range asked for, a slab made ready, and then nothing is wanted.
  int pieces = 0;
  while (DoFreshMemoryWork()) ASSERT_LT(++pieces, 3);
  EXPECT_EQ(pieces, 2);
  range.ExpectKept();
  TakeAndUseSlabs(1);
  EXPECT_TRUE(DoFreshMemoryWork()) << "a slab taken is made ready again";
  EXPECT_FALSE(DoFreshMemoryWork());
  LendFreshMemoryHelp();
  EndLentFreshMemoryHelp();
  EXPECT_TRUE(FreshMemoryHelped()) << "lends nest";
  FaultInAhead(range.Base(), range.Bytes());
  EndLentFreshMemoryHelp();
  EXPECT_FALSE(FreshMemoryHelped());
  EXPECT_FALSE(DoFreshMemoryWork());
  LendFreshMemoryHelp();
  EXPECT_FALSE(DoFreshMemoryWork()) << "a range left when the last lend ended was dropped";
  EndLentFreshMemoryHelp();
  EndLentFreshMemoryHelp();
  EXPECT_FALSE(FreshMemoryHelped()) << "an end without a lend changes nothing";
  TakeAndUseSlabs(1);
}

// A parser over a short text that says its file is large.
class LargeFileParser : public MemoryParser {
 public:
  using MemoryParser::MemoryParser;
  int64_t Size() override { return int64_t{64} << 20; }
};

TEST(FreshMemory, RunsWhileALargeFileIsOpenAndACoreIsFree) {
  const std::string text = "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\nENDSEC;\nEND-ISO-10303-21;\n";
  {
    CapturedLog log;
    MemoryParser small(text);
    ASSERT_TRUE(small.OpenFile("small.ifc"));
    EXPECT_FALSE(FreshMemoryHelped());
    small.CloseFile();
    // Whether a core is free depends on the machine; the helper ends with
    // the file either way.
    LargeFileParser large(text);
    ASSERT_TRUE(large.OpenFile("large.ifc"));
    large.CloseFile();
    EXPECT_FALSE(FreshMemoryHelped());
    // A helper that runs for a file opened meanwhile stays for it.
    BeginFreshMemory(FreshMemoryStart::Always);
    LargeFileParser dropped(text);
    ASSERT_TRUE(dropped.OpenFile("large.ifc"));
    EndFreshMemory();
    EXPECT_TRUE(FreshMemoryHelped());
  }
  EXPECT_FALSE(FreshMemoryHelped()) << "a parser that goes while its file is open ends its share";
}

}  // namespace
}  // namespace ifc::test
