// The fresh-memory helper: slabs aligned to their size and ready to use,
// whether a helper made them or not; nested starts that end at the last
// end; ranges faulted in ahead that keep their contents; record stores that
// commit one step ahead while it runs; and a tokenizer that runs it exactly
// while a large file is open.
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

TEST(FreshMemory, ARangeFaultedInAheadKeepsWhatItHolds) {
  constexpr size_t kBytes = size_t{8} << 20;
  void* raw = mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(raw, MAP_FAILED);
  auto* bytes = static_cast<unsigned char*>(raw);
  bytes[0] = 7;
  bytes[kBytes - 1] = 9;
  FaultInAhead(raw, kBytes);  // no helper: nothing happens
  BeginFreshMemory(FreshMemoryStart::Always);
  FaultInAhead(raw, kBytes);
  EndFreshMemory();
  EXPECT_EQ(bytes[0], 7);
  EXPECT_EQ(bytes[kBytes - 1], 9);
  for (size_t i = 1; i + 1 < kBytes; i += 4096) ASSERT_EQ(bytes[i], 0) << i;
  munmap(raw, kBytes);
}

TEST(FreshMemory, AStoreCommitsAStepAheadWhileHelpedAndItsRecordsStayZero) {
  constexpr uint32_t kCount = 70000;  // into the second segment, of huge steps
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
