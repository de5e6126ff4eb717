// The small-block allocator: blocks of every class keep what was written
// into them while others come and go, a block is never handed out twice, and
// a model torn down in any order leaves memory that the next one takes in the
// order of its addresses, whatever class took it before; the pages of freed
// blocks go back to the system and serve blocks again.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "step/engine/small_blocks.h"
#include "test_support.h"

namespace ifc::test {
namespace {

struct Held {
  unsigned char* p;
  size_t n;
  unsigned char mark;
};

void Fill(const Held& h) { std::memset(h.p, h.mark, h.n); }
bool Intact(const Held& h) {
  return std::all_of(h.p, h.p + h.n, [&](unsigned char c) { return c == h.mark; });
}

TEST(SmallBlocks, BlocksKeepTheirBytesAndNeverOverlap) {
  std::mt19937_64 rng(30);
  std::vector<Held> held;
  for (int step = 0; step < 200000; ++step) {
    const bool take = held.empty() || rng() % 5 < 3;
    if (take) {
      // Sizes across every class, a few above the limit.
      const size_t n = rng() % 8 == 0 ? rng() % 300 : 1 + rng() % 64;
      Held h{static_cast<unsigned char*>(SmallAlloc(n)), n, static_cast<unsigned char>(step)};
      Fill(h);
      held.push_back(h);
    } else {
      const size_t i = rng() % held.size();
      ASSERT_TRUE(Intact(held[i])) << "block of " << held[i].n << " bytes changed under its holder";
      SmallFree(held[i].p, held[i].n);
      held[i] = held.back();
      held.pop_back();
    }
  }
  std::map<uintptr_t, size_t> spans;
  for (const Held& h : held) {
    ASSERT_TRUE(Intact(h));
    spans[reinterpret_cast<uintptr_t>(h.p)] = std::max<size_t>(h.n, 1);
  }
  ASSERT_EQ(spans.size(), held.size()) << "a block is held twice";
  uintptr_t end = 0;
  for (const auto& [at, n] : spans) {
    EXPECT_GE(at, end) << "blocks overlap";
    end = at + n;
  }
  for (const Held& h : held) SmallFree(h.p, h.n);
}

// Blocks taken one after another lie one after another: the share of
// neighbours in address order among consecutive blocks of one size.
double ShareInAddressOrder(const std::vector<void*>& blocks, size_t n) {
  size_t next = 0;
  for (size_t i = 1; i < blocks.size(); ++i)
    next += static_cast<char*>(blocks[i]) == static_cast<char*>(blocks[i - 1]) + n;
  return static_cast<double>(next) / static_cast<double>(blocks.size() - 1);
}

TEST(SmallBlocks, AModelTornDownInAnyOrderLeavesMemoryTakenInAddressOrder) {
  if (!PL_SMALL_BLOCKS_POOLED) GTEST_SKIP() << "blocks come from malloc under the sanitizer";
  std::mt19937_64 rng(22);
  // Models of mixed sizes, each torn down in an order of its own, and the
  // size a later model takes given to what an earlier one took as others.
  struct Kind {
    size_t n, count;
  } const kinds[] = {{24, 30000}, {40, 20000}, {8, 50000}, {120, 5000}};
  for (int model = 0; model < 4; ++model) {
    std::vector<std::pair<void*, size_t>> all;
    for (const Kind& k : kinds)
      for (size_t i = 0; i < k.count; ++i) all.emplace_back(SmallAlloc(k.n), k.n);
    std::shuffle(all.begin(), all.end(), rng);
    for (const auto& [p, n] : all) SmallFree(p, n);
  }
  struct Case {
    size_t n, count;
  } const cases[] = {{16, 40000}, {24, 30000}, {200, 3000}};
  for (const Case& c : cases) {
    std::vector<void*> blocks;
    for (size_t i = 0; i < c.count; ++i) blocks.push_back(SmallAlloc(c.n));
    EXPECT_GT(ShareInAddressOrder(blocks, c.n), 0.98) << c.n << " bytes";
    std::shuffle(blocks.begin(), blocks.end(), rng);
    for (void* p : blocks) SmallFree(p, c.n);
  }
}

#if defined(__linux__)
uintptr_t SystemPage() { return static_cast<uintptr_t>(sysconf(_SC_PAGESIZE)); }

bool Resident(uintptr_t page) {
  unsigned char in = 0;
  return mincore(reinterpret_cast<void*>(page), SystemPage(), &in) == 0 && (in & 1) != 0;
}

// The system pages that lie whole inside a block from its byte `from` on.
std::vector<uintptr_t> WholePagesIn(const Held& h, size_t from) {
  const uintptr_t page = SystemPage();
  std::vector<uintptr_t> pages;
  const uintptr_t end = (reinterpret_cast<uintptr_t>(h.p) + h.n) & ~(page - 1);
  for (uintptr_t p = (reinterpret_cast<uintptr_t>(h.p) + from + page - 1) & ~(page - 1); p < end; p += page)
    pages.push_back(p);
  return pages;
}

// A model's blocks of two small classes and pool blocks of the pools' size,
// taken, freed and given back twice: live blocks keep their bytes through a
// give-back, the pages of freed ones leave the process's resident memory,
// and the next blocks come from them and keep what is written into them.
TEST(SmallBlocks, FreedBlocksGiveTheirPagesBackAndServeAgain) {
  if (!PL_SMALL_BLOCKS_POOLED) GTEST_SKIP() << "blocks come from malloc under the sanitizer";
  struct Kind {
    size_t n, count;
    bool pool;
  } const kinds[] = {{48, 100000, false}, {200, 20000, false}, {10016, 400, true}};
  std::mt19937_64 rng(31);
  std::set<uintptr_t> smallPagesBefore, poolBlocksBefore;
  for (size_t round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "fresh slabs" : "slabs given back");
    std::vector<std::pair<Held, bool>> held;
    for (const Kind& k : kinds) {
      for (size_t i = 0; i < k.count; ++i) {
        void* p = k.pool ? PoolBlockAlloc(k.n) : SmallAlloc(k.n);
        const Held h{static_cast<unsigned char*>(p), k.n, static_cast<unsigned char>(1 + i % 200 + round)};
        Fill(h);
        held.emplace_back(h, k.pool);
      }
    }
    (void)GiveBackFreePages();
    std::set<uintptr_t> smallPages, poolBlocks;
    for (const auto& [h, pool] : held) {
      ASSERT_TRUE(Intact(h)) << "a live block of " << h.n << " bytes lost its bytes to a give-back";
      if (pool)
        poolBlocks.insert(reinterpret_cast<uintptr_t>(h.p));
      else
        smallPages.insert(reinterpret_cast<uintptr_t>(h.p) & ~(SystemPage() - 1));
    }
    if (round == 1) {
      size_t again = 0;
      for (uintptr_t page : smallPages) again += smallPagesBefore.count(page);
      EXPECT_GT(static_cast<double>(again) / static_cast<double>(smallPages.size()), 0.95)
          << "the small blocks come from the pages given back";
      EXPECT_EQ(poolBlocks, poolBlocksBefore) << "the pool blocks are those given back";
    }
    std::shuffle(held.begin(), held.end(), rng);
    for (const auto& [h, pool] : held) pool ? PoolBlockFree(h.p, h.n) : SmallFree(h.p, h.n);
    const size_t given = GiveBackFreePages();
    size_t stillIn = 0, poolPages = 0;
    for (uintptr_t page : smallPages) stillIn += Resident(page);
    // A page that begins a slab keeps the slab's head.
    EXPECT_LT(static_cast<double>(stillIn) / static_cast<double>(smallPages.size()), 0.02)
        << stillIn << " of " << smallPages.size() << " pages of freed small blocks still resident";
    for (const auto& [h, pool] : held) {
      if (!pool) continue;
      for (uintptr_t page : WholePagesIn(h, sizeof(void*))) {
        ++poolPages;
        EXPECT_FALSE(Resident(page)) << "a page inside a free pool block is still resident";
      }
    }
    EXPECT_GT(poolPages, kinds[2].count) << "a pool block of 10016 bytes holds one or two whole pages";
    EXPECT_GE(given, (smallPages.size() - stillIn + poolPages) * SystemPage());
    smallPagesBefore = smallPages;
    poolBlocksBefore = poolBlocks;
  }
}
#endif

}  // namespace
}  // namespace ifc::test
