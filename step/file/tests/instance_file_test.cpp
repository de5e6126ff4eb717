// The swap-file policy: limits, which bodies go out and in, the copies in
// the swap file, and failures to open, write and read it.
#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "step/file/tests/file_test_support.h"

namespace ifc::test {
namespace {

// Records of about 640 bytes each: 500 records pass the upper limit of
// 300000 bytes.
std::string BigRecords(int count) {
  std::string data;
  for (int i = 1; i <= count; ++i) {
    data += "#" + std::to_string(i) + "=!A('" + std::string(500, static_cast<char>('a' + i % 26)) + "'," +
            std::to_string(i) + (i > 1 ? ",#" + std::to_string(i - 1) : "") + ");\n";
  }
  return data;
}

// Organizations of about 1500 bytes each, all with the name "Shared", which
// the read shares among them: 300 records pass the upper limit of 300000
// bytes.
std::string SharedNameRecords(int count) {
  std::string data;
  for (int i = 1; i <= count; ++i) {
    data += "#" + std::to_string(i) + "=IFCORGANIZATION($,'Shared','" + std::to_string(i) +
            std::string(1500, static_cast<char>('a' + i % 26)) + "',$,$);\n";
  }
  return data;
}

std::string WrittenWithoutSwapping(const std::string& data) {
  MemoryFile file;
  EXPECT_TRUE(file.ReadText(FileOf(data)));
  EXPECT_TRUE(file.Write());
  return file.output;
}

bool FirstIsOut(const IfcInstanceList& list) {
  const IfcInstance* first = list.LeastRecent();
  return first && (first->flags & kInstanceSwappedOut) != 0;
}

int64_t SwapFileSize(const IfcInstanceFile& file) {
  struct stat st {};
  return fstat(fileno(file.SwapFile()), &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
}

struct LimitCase {
  const char* name;
  uint64_t lower, upper;
  uint64_t expectedLower, expectedUpper;
};

class SwapLimits : public ::testing::TestWithParam<LimitCase> {};

TEST_P(SwapLimits, AreSettledAtConstruction) {
  const LimitCase& c = GetParam();
  MemoryFile file(nullptr, c.lower, c.upper);
  EXPECT_EQ(file.LowerLimit(), c.expectedLower);
  EXPECT_EQ(file.UpperLimit(), c.expectedUpper);
  EXPECT_EQ(file.SwappingOn(), c.expectedLower != 0);
  EXPECT_EQ(file.SwapFile() != nullptr, c.expectedLower != 0);
}

INSTANTIATE_TEST_SUITE_P(Limits, SwapLimits,
                         ::testing::Values(LimitCase{"noLower", 0, 5000000, 0, 0},
                                           LimitCase{"noUpper", 5000000, 0, 0, 0},
                                           LimitCase{"lowerAbove", 300000, 200000, 0, 0},
                                           LimitCase{"raised", 50000, 60000, 100000, 300000},
                                           LimitCase{"hostLimits", 0x1000000, 0x10000000, 0x1000000, 0x10000000}),
                         CaseName<LimitCase>);

TEST(SwapOut, TheFirstRecordsReadGoFirstAndAWriteGivesTheSameBytes) {
  const std::string data = BigRecords(1500);
  MemoryFile file(nullptr, 100000, 300000);
  CapturedLog log;
  ASSERT_TRUE(file.ReadText(FileOf(data)));
  EXPECT_TRUE(log.Codes().empty());
  const std::vector<IfcInstance*> all = InstancesInOrder(file);
  ASSERT_EQ(all.size(), 1500u);
  EXPECT_TRUE(all.front()->flags & kInstanceSwappedOut);
  EXPECT_FALSE(all.back()->flags & kInstanceSwappedOut);
  size_t out = 0;
  for (IfcInstance* i : all) out += (i->flags & kInstanceSwappedOut) ? 1 : 0;
  EXPECT_GT(out, 1000u);
  EXPECT_LE(file.BytesInUse(), file.UpperLimit());
  ASSERT_TRUE(file.Write());
  EXPECT_EQ(file.output, WrittenWithoutSwapping(data));
  EXPECT_LE(file.BytesInUse(), file.UpperLimit());
}

TEST(SwapOut, TheInstanceWhoseCreationPassesTheLimitStays) {
  MemoryFile file(nullptr, 100000, 300000);
  for (int i = 0; i < 20000; ++i) {
    IfcInstance* made = file.CreateInstance(kUserDefinedEntity);
    ASSERT_NE(made, nullptr);
    ASSERT_FALSE(made->flags & kInstanceSwappedOut) << i;
  }
  EXPECT_TRUE(FirstIsOut(file));
}

TEST(SwapOut, AnUnchangedBodyIsWrittenOnceAndAChangedOneStaysInMemory) {
  MemoryFile file(nullptr, 100000, 300000);
  ASSERT_TRUE(file.ReadText(FileOf(BigRecords(1500))));
  const std::vector<IfcInstance*> all = InstancesInOrder(file);
  IfcInstance& first = *all.front();
  ASSERT_TRUE(first.flags & kInstanceSwappedOut);
  const int64_t position = first.swapPosition;
  ASSERT_NE(UserDefinedRecordOf(first), nullptr);
  EXPECT_FALSE(first.flags & kInstanceSwappedOut);
  EXPECT_TRUE(first.flags & kInstanceSwapCurrent) << "the copy in the file stays current";
  EXPECT_EQ(first.Head()->swapPosition, position);
  const int64_t size = SwapFileSize(file);
  file.SwapOut(nullptr);
  EXPECT_TRUE(first.flags & kInstanceSwappedOut);
  EXPECT_EQ(first.swapPosition, position) << "dropped again without a second copy";
  EXPECT_GE(SwapFileSize(file), size);

  IfcInstance& second = *all[1];
  ASSERT_NE(UserDefinedRecordOf(second), nullptr);
  second.flags = static_cast<uint8_t>((second.flags & ~kInstanceSwapCurrent) | kInstanceChangedAfterSwap);
  for (int round = 0; round < 3; ++round) {
    for (IfcInstance* i : all) (void)UserDefinedRecordOf(*i);
    file.SwapOut(nullptr);
    EXPECT_FALSE(second.flags & kInstanceSwappedOut);
  }
}

// A body that goes out gives back what its blocks hold: a text the read
// shared among many records keeps one share for each holder still in
// memory, and none for those that went out.
TEST(SwapOut, ABodyThatGoesOutGivesBackTheSharesItsBlocksHeld) {
  constexpr int kCount = 300;
  const std::string data = SharedNameRecords(kCount);
  MemoryFile file(nullptr, 100000, 300000);
  ASSERT_TRUE(file.ReadText(FileOf(data)));
  const std::vector<IfcInstance*> all = InstancesInOrder(file);
  ASSERT_EQ(all.size(), static_cast<size_t>(kCount));
  ASSERT_TRUE(all.front()->flags & kInstanceSwappedOut);
  // The holders in memory, without a touch that would bring the others
  // back, and the shares of each buffer they hold.
  size_t inMemory = 0;
  struct Holders {
    size_t count = 0;
    int shares = 0;
  };
  std::map<const char*, Holders> buffers;
  for (IfcInstance* i : all) {
    if (i->flags & kInstanceSwappedOut) continue;
    ++inMemory;
    const IfcString& name = static_cast<const IfcOrganizationBlock*>(ResidentBlock(*i, kIfcOrganization))->Name;
    ASSERT_EQ(name.View(), "Shared");
    Holders& h = buffers[name.Buffer()];
    ++h.count;
    h.shares = name.ShareCount();
  }
  ASSERT_GT(inMemory, 0u);
  ASSERT_LT(inMemory, static_cast<size_t>(kCount));
  for (const auto& [buffer, h] : buffers) EXPECT_EQ(static_cast<size_t>(h.shares) + 1, h.count);
  ASSERT_TRUE(file.Write());
  EXPECT_EQ(file.output, WrittenWithoutSwapping(data));
}

// The orders a walk may meet the paged-out bodies in, against the order
// their records lie in the swap file (the order they went out).
enum class Walk { kForward, kBackward, kForwardEachThreeFromItsLast };

struct WalkCase {
  const char* name;
  Walk walk;
};

class SwapWalks : public ::testing::TestWithParam<WalkCase> {};

// Every walk, whichever way it goes through the records, reads the swap
// file about once: a window read for one record serves its neighbours on
// both sides. A walk forward that meets each three bodies from the last
// (an object's relationship, then its set, then its property) once read a
// whole window behind the record at each step back, and another ahead at
// the next step forward: dozens of times the file.
TEST_P(SwapWalks, ReadTheSwapFileAboutOnce) {
  constexpr size_t kCount = 12000;
  static_assert(kCount % 3 == 0);
  const std::string data = BigRecords(static_cast<int>(kCount));
  MemoryFile file(nullptr, 100000, 300000);
  ASSERT_TRUE(file.ReadText(FileOf(data)));
  const std::vector<IfcInstance*> all = InstancesInOrder(file);
  ASSERT_EQ(all.size(), kCount);
  std::vector<size_t> order;
  for (size_t k = 0; k < all.size(); ++k) {
    switch (GetParam().walk) {
      case Walk::kForward: order.push_back(k); break;
      case Walk::kBackward: order.push_back(all.size() - 1 - k); break;
      case Walk::kForwardEachThreeFromItsLast: order.push_back(k / 3 * 3 + 2 - k % 3); break;
    }
  }
  const int64_t swapBytes = SwapFileSize(file);
  ASSERT_GT(swapBytes, int64_t{4} << 20);
  const uint64_t before = file.SwapBytesRead();
  size_t out = 0;
  for (const size_t k : order) {
    if (all[k]->flags & kInstanceSwappedOut) ++out;
    const IfcUDRecord* record = UserDefinedRecordOf(*all[k]);
    ASSERT_NE(record, nullptr) << k;
    ASSERT_EQ(ElementAt(record->parameters, 1).Integer(), static_cast<int32_t>(k) + 1) << k;
  }
  EXPECT_GT(out, all.size() * 9 / 10);
  const uint64_t read = file.SwapBytesRead() - before;
  EXPECT_GE(read, static_cast<uint64_t>(swapBytes) / 2);
  EXPECT_LE(read, static_cast<uint64_t>(swapBytes) * 3 / 2 + (uint64_t{2} << 20));
  ASSERT_TRUE(file.Write());
  EXPECT_EQ(file.output, WrittenWithoutSwapping(data));
}

INSTANTIATE_TEST_SUITE_P(Orders, SwapWalks,
                         ::testing::Values(WalkCase{"forward", Walk::kForward}, WalkCase{"backward", Walk::kBackward},
                                           WalkCase{"forwardEachThreeFromItsLast",
                                                    Walk::kForwardEachThreeFromItsLast}),
                         CaseName<WalkCase>);

TEST(SwapIn, AnUnreadableCopyGivesUnsetAttributesAndSaysSo) {
  MemoryFile file(nullptr, 100000, 300000);
  ASSERT_TRUE(file.ReadText(FileOf(BigRecords(1500))));
  const std::vector<IfcInstance*> all = InstancesInOrder(file);
  ASSERT_TRUE(all.front()->flags & kInstanceSwappedOut);
  ASSERT_EQ(ftruncate(fileno(file.SwapFile()), 0), 0);
  CapturedLog log;
  IfcUDRecord* record = UserDefinedRecordOf(*all.front());
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->Name(), "UNNAMED");
  EXPECT_FALSE(record->parameters.IsSet());
  EXPECT_EQ(all.front()->Head()->memorySize, 0u);
  ASSERT_FALSE(log.Codes().empty());
  EXPECT_EQ(log.Codes()[0], 20056);
  EXPECT_EQ(log.Text(0), "Error reading the temporary swapfile: Instance #1 is restored with default values!");
}

bool FailingSwapWriter(IfcInstance&, IfcSwapStream&) { return false; }

// Swaps the user-defined swap writer for one that fails, for the test's life.
class BrokenSwapWriter {
 public:
  BrokenSwapWriter() : saved_(SwapOutTable[kUserDefinedEntity]) { SwapOutTable[kUserDefinedEntity] = FailingSwapWriter; }
  ~BrokenSwapWriter() { SwapOutTable[kUserDefinedEntity] = saved_; }
  BrokenSwapWriter(const BrokenSwapWriter&) = delete;
  BrokenSwapWriter& operator=(const BrokenSwapWriter&) = delete;

 private:
  IfcSwapBlocks saved_;
};

TEST(SwapOut, AFailedWriteTurnsSwappingOffAndKeepsEveryBody) {
  const std::string data = BigRecords(1500);
  BrokenSwapWriter broken;
  MemoryFile file(nullptr, 100000, 300000);
  CapturedLog log;
  ASSERT_TRUE(file.ReadText(FileOf(data)));
  ASSERT_EQ(log.Codes(), (std::vector<int32_t>{20056}));
  EXPECT_EQ(log.Text(0), "Error writing the temporary swapfile!");
  EXPECT_FALSE(file.SwappingOn());
  for (IfcInstance* i : InstancesInOrder(file)) EXPECT_FALSE(i->flags & (kInstanceSwappedOut | kInstanceSwapCurrent));
  ASSERT_TRUE(file.Write());
  EXPECT_EQ(file.output, WrittenWithoutSwapping(data));
}

TEST(SwapOut, BodiesAlreadyOutComeBackAfterAFailedWrite) {
  const std::string data = BigRecords(1500);
  MemoryFile file(nullptr, 100000, 300000);
  ASSERT_TRUE(file.ReadText(FileOf(data)));
  ASSERT_TRUE(FirstIsOut(file));
  {
    BrokenSwapWriter broken;
    CapturedLog log;
    for (int i = 0; i < 100000 && file.SwappingOn(); ++i) (void)file.CreateInstance(kUserDefinedEntity);
    EXPECT_EQ(log.Codes(), (std::vector<int32_t>{20056}));
    EXPECT_FALSE(file.SwappingOn());
  }
  MemoryFile reference;
  ASSERT_TRUE(reference.ReadText(FileOf(data)));
  const std::vector<IfcInstance*> all = InstancesInOrder(file);
  const std::vector<IfcInstance*> expected = InstancesInOrder(reference);
  for (size_t i = 0; i < expected.size(); ++i) {
    const IfcUDRecord* a = UserDefinedRecordOf(*all[i]);
    const IfcUDRecord* b = UserDefinedRecordOf(*expected[i]);
    ASSERT_TRUE(a && b);
    ASSERT_STREQ(a->Name(), b->Name());
    ASSERT_EQ(a->parameters.Count(), b->parameters.Count());
    EXPECT_EQ(ElementAt(a->parameters, 0).Text().View(), ElementAt(b->parameters, 0).Text().View()) << i;
    EXPECT_EQ(ElementAt(a->parameters, 1).Integer(), ElementAt(b->parameters, 1).Integer()) << i;
  }
}

TEST(SwapFile, ANamedFileIsNamedInMessagesAndRemovedAtTheEnd) {
  CapturedLog log;
  {
    MemoryFile file("/nonexistent-folder/swap.bin", 100000, 300000);
    EXPECT_FALSE(file.SwappingOn());
  }
  ASSERT_EQ(log.Codes(), (std::vector<int32_t>{20056}));
  EXPECT_EQ(log.Text(0), "Error opening the temporary swapfile </nonexistent-folder/swap.bin>!");

  const std::string path = ::testing::TempDir() + "instance_file_test_swap.bin";
  {
    MemoryFile file(path.c_str(), 100000, 300000);
    ASSERT_TRUE(file.SwappingOn());
    ASSERT_TRUE(file.ReadText(FileOf(BigRecords(1500))));
    EXPECT_TRUE(FirstIsOut(file));
    EXPECT_EQ(access(path.c_str(), F_OK), 0);
  }
  EXPECT_NE(access(path.c_str(), F_OK), 0) << "removed with the file object";
}

TEST(SwapFile, ReadingAgainDiscardsBodiesThatAreOut) {
  MemoryFile file(nullptr, 100000, 300000);
  ASSERT_TRUE(file.ReadText(FileOf(BigRecords(1500))));
  ASSERT_TRUE(FirstIsOut(file));
  ASSERT_TRUE(file.ReadText(FileOf(BigRecords(10))));
  EXPECT_EQ(file.Count(), 10);
  EXPECT_FALSE(FirstIsOut(file));
  EXPECT_NE(file.LeastRecent(), nullptr);
}

struct TeardownCase {
  const char* name;
  uint64_t lower, upper;
};

class FileTeardown : public ::testing::TestWithParam<TeardownCase> {};

// A file that goes gives up all its instances at once: each one's user
// data is deleted, a body in memory gives back the shares its blocks hold,
// and one that is out holds none; a text shared with a value outside the
// file stays whole for that value alone.
TEST_P(FileTeardown, DeletesEveryUserDataAndGivesBackEveryShare) {
  constexpr int kCount = 300;
  const std::string data = SharedNameRecords(kCount);
  int deletions = 0;
  IfcString kept;
  size_t out = 0;
  {
    MemoryFile file(nullptr, GetParam().lower, GetParam().upper);
    ASSERT_TRUE(file.ReadText(FileOf(data)));
    const std::vector<IfcInstance*> all = InstancesInOrder(file);
    ASSERT_EQ(all.size(), static_cast<size_t>(kCount));
    for (IfcInstance* i : all) {
      i->AddUserData(new CountedUserData(&deletions), 0);
      if (i->flags & kInstanceSwappedOut) ++out;
    }
    ASSERT_EQ(out > 0, GetParam().upper != 0);
    ASSERT_FALSE(all.back()->flags & kInstanceSwappedOut);
    kept = static_cast<const IfcOrganizationBlock*>(ResidentBlock(*all.back(), kIfcOrganization))->Name;
    ASSERT_GT(kept.ShareCount(), 0);
  }
  EXPECT_EQ(deletions, kCount);
  EXPECT_EQ(kept.View(), "Shared");
  EXPECT_EQ(kept.ShareCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(ResidentAndPaged, FileTeardown,
                         ::testing::Values(TeardownCase{"resident", 0, 0}, TeardownCase{"paged", 100000, 300000}),
                         CaseName<TeardownCase>);

}  // namespace
}  // namespace ifc::test
