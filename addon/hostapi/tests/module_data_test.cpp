// The add-on's module data block: records stored, replaced and read back in
// both byte orders, blocks the project holds checked against what they can
// hold, a corrupt record reported, skipped by reads and kept by writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "addon/hostapi/hostapi.h"
#include "platform/harness/harness.h"

namespace {

using planora::ModuleData;
using planora::ModuleDataRecordView;

// Drives the layer's record reads and writes against a harness host and inspects the block the
// host then stores. A block is a four-byte count followed by records, each a 16-byte header and
// its data; the block and each header carry a sign giving their byte order. Tests either write
// through the layer or plant a block, sometimes with bytes damaged, and then compare return codes,
// collected reports and stored bytes. The host table and active module must be set before a call,
// and TearDown checks that no handle stays allocated.
constexpr uint32_t kTree = PlFourCC("TREE");
constexpr uint32_t kNodes = PlFourCC("TRSP");
constexpr uint32_t kXml = PlFourCC("XMLD");
const planora::IdPair kTorvex = {0x4B762F64, 0x751E6F7E};

// The sink is a plain function with no context, so reports gather in a global. SetUp clears it,
// and tests clear it again before counting the reports of one step.
std::vector<std::string> g_reported;
void Collect(const char* text) { g_reported.emplace_back(text); }

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

class ModuleDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The host files module data under the active module's id pair. Setting the pair to kTorvex is
    // what lets Store and Stored reach the same block as the layer's calls.
    h.host().SetActiveModule(h.linkInProcess("torvex"));
    h.module("torvex").idPair[0] = kTorvex.first;
    h.module("torvex").idPair[1] = kTorvex.second;
    hostapi::InstallHostTable(&h.host().Table());
    g_reported.clear();
    previousSink = hostapi::SetReportSink(Collect);
  }
  void TearDown() override {
    // The former sink goes back first, so later tests in this program do not report into
    // g_reported.
    hostapi::SetReportSink(previousSink);
    hostapi::ResetHostTable();
    EXPECT_EQ(h.memory().LiveBlocks(), 0u) << "every handle the layer made is freed";
    EXPECT_TRUE(h.faults().Empty());
  }
  // Plants a block directly in the host, past the layer's write path, so a test can start from
  // contents the layer would not write itself, such as the other byte order.
  void Store(const std::vector<ModuleDataRecordView>& records, uint16_t sign) {
    h.addonData().Store(kTorvex, planora::BuildModuleDataBlock(records, sign));
  }
  // Splits the host's block with the harness's own parser, not the layer's reader, so a mistake
  // shared by the layer's read and write would still show. A missing or unsplittable block fails
  // the test and may leave the result short or empty.
  std::vector<ModuleDataRecordView> Stored() {
    std::vector<ModuleDataRecordView> out;
    std::string error;
    const ModuleData* block = h.addonData().Find(kTorvex);
    EXPECT_NE(block, nullptr);
    if (block) {
      EXPECT_TRUE(planora::SplitModuleDataBlock(*block, out, error)) << error;
    }
    return out;
  }
  // The record read back: its data as text, version and header sign.
  int32_t Read(uint32_t id, std::string& data, int32_t& version, uint16_t& sign) {
    PlHandle h1 = 0;
    const int32_t r = hostapi::ReadModuleDataRecord(id, &version, &sign, &h1);
    // Cleared before the handle is looked at, so a read that finds nothing leaves an empty string
    // and not the text of an earlier read.
    data.clear();
    if (h1) {
      const auto* p = static_cast<const char*>(hostapi::HandleAddress(h1));
      data.assign(p, size_t(hostapi::HandleSize(h1)));
      // The caller owns the handle a read returns. Without this the live block check in TearDown
      // would fail.
      hostapi::HostMemDispose(h1);
    }
    return r;
  }
  int32_t Write(uint32_t id, int32_t version, const std::string& data) {
    return hostapi::WriteModuleDataRecord(id, version, data.data(), int32_t(data.size()));
  }
  // The same record written by a fill into the new block, as the IFC tree
  // is.
  static bool FillWith(void* context, PlHandle block, int32_t offset, int32_t length) {
    // The context is the source string. The offset is where the record's data begins inside the
    // whole block, so it has to be added to the handle's address.
    const auto& data = *static_cast<const std::string*>(context);
    // Returning false makes the write fail. The length test doubles as a way to provoke that: a
    // context string of another length than the one announced is refused.
    if (length != int32_t(data.size()) || offset + length > hostapi::HandleSize(block)) return false;
    std::memcpy(static_cast<uint8_t*>(hostapi::HandleAddress(block)) + offset, data.data(), data.size());
    return true;
  }
  int32_t WriteFilled(uint32_t id, int32_t version, const std::string& data) {
    // The cast only fits the untyped context parameter; FillWith reads the string and does not
    // change it.
    return hostapi::WriteModuleDataRecordFilled(id, version, int32_t(data.size()), FillWith,
                                                const_cast<std::string*>(&data));
  }

  planora::Harness h;
  hostapi::ReportSink previousSink = nullptr;
};

TEST_F(ModuleDataTest, TheFirstRecordMakesABlockOfOneRecord) {
  std::string data;
  int32_t version = 0;
  uint16_t sign = 0;
  EXPECT_EQ(Read(kTree, data, version, sign), hostapi::kModuleDataNone) << "no module data yet";
  EXPECT_EQ(Write(kTree, 11, "tree bytes"), hostapi::kModuleDataDone);
  const ModuleData* block = h.addonData().Find(kTorvex);
  ASSERT_NE(block, nullptr);
  // 4 bytes of count, 16 of header and 10 of data make 30.
  EXPECT_EQ(block->bytes.size(), 10u + 20u) << "count, header and data";
  // The block has a version of its own, 1, separate from the record's 11 read back below.
  EXPECT_EQ(block->version, 1);
  EXPECT_EQ(block->sign, 0x5757);
  EXPECT_EQ(Read(kTree, data, version, sign), hostapi::kModuleDataDone);
  EXPECT_EQ(data, "tree bytes");
  EXPECT_EQ(version, 11);
  EXPECT_EQ(sign, 0x5757);
  EXPECT_EQ(Read(kXml, data, version, sign), hostapi::kModuleDataNone);
  EXPECT_TRUE(g_reported.empty());
}

TEST_F(ModuleDataTest, ReplacingARecordMovesTheOnesAfterItAndKeepsTheirBytes) {
  ASSERT_EQ(Write(kTree, 11, "short"), 0);
  ASSERT_EQ(Write(kNodes, 1, "nodes"), 0);
  ASSERT_EQ(Write(kXml, 1, "<xml/>"), 0);
  // The data grows from 5 to 30 bytes, so both records behind it move back by 25.
  ASSERT_EQ(Write(kTree, 12, "a much longer tree than before"), 0);
  const auto records = Stored();
  ASSERT_EQ(records.size(), 3u) << "the count stays";
  EXPECT_EQ(records[0].id, kTree);
  EXPECT_EQ(records[0].version, 12);
  EXPECT_EQ(records[0].data, Bytes("a much longer tree than before"));
  EXPECT_EQ(records[1].data, Bytes("nodes"));
  EXPECT_EQ(records[2].data, Bytes("<xml/>"));
  // Now the shrinking direction: 5 bytes become 1 and the last record moves forward by 4.
  ASSERT_EQ(Write(kNodes, 2, "n"), 0);
  EXPECT_EQ(Stored()[1].data, Bytes("n"));
  EXPECT_EQ(Stored()[2].data, Bytes("<xml/>"));
}

TEST_F(ModuleDataTest, BlocksOfTheOtherByteOrderReadAndStayIntactWhenWritten) {
  // The block's sign governs the count, and each record's own sign governs its header. That
  // separation is what lets one block hold records of both orders after the write below.
  Store({{0x4D4D, kTree, 11, Bytes("other tree")}, {0x4D4D, kNodes, 1, Bytes("other nodes")}},
        0x4D4D);
  std::string data;
  int32_t version = 0;
  uint16_t sign = 0;
  ASSERT_EQ(Read(kNodes, data, version, sign), hostapi::kModuleDataDone);
  EXPECT_EQ(data, "other nodes");
  EXPECT_EQ(version, 1);
  EXPECT_EQ(sign, 0x4D4D) << "the reader learns the data's order";

  ASSERT_EQ(Write(kXml, 1, "this order"), 0);
  const ModuleData* block = h.addonData().Find(kTorvex);
  ASSERT_NE(block, nullptr);
  // A write takes the block over into this platform's order, so its count has to be rewritten even
  // though the old records are copied as they are.
  EXPECT_EQ(block->sign, 0x5757);
  uint32_t count = 0;
  std::memcpy(&count, block->bytes.data(), 4);
  EXPECT_EQ(count, 3u) << "the count in this platform's order";
  const auto records = Stored();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].sign, 0x4D4D) << "untouched records keep their headers";
  EXPECT_EQ(records[0].id, kTree);
  EXPECT_EQ(records[0].data, Bytes("other tree"));
  EXPECT_EQ(records[1].sign, 0x4D4D);
  EXPECT_EQ(records[1].data, Bytes("other nodes"));
  EXPECT_EQ(records[2].sign, 0x5757);
  ASSERT_EQ(Read(kTree, data, version, sign), 0);
  EXPECT_EQ(data, "other tree");
  EXPECT_EQ(version, 11);

  // Replacing a record of the other order gives it a new header in this order, while its neighbour
  // keeps the old sign. The reader therefore has to take the sign from the record it found, not
  // from the block.
  ASSERT_EQ(Write(kTree, 11, "this tree"), 0);
  ASSERT_EQ(Read(kTree, data, version, sign), 0);
  EXPECT_EQ(data, "this tree");
  EXPECT_EQ(sign, 0x5757);
  ASSERT_EQ(Read(kNodes, data, version, sign), 0);
  EXPECT_EQ(data, "other nodes");
  EXPECT_EQ(sign, 0x4D4D);
}

TEST_F(ModuleDataTest, ABlockWithAnUnknownSignIsReported) {
  ModuleData block = planora::BuildModuleDataBlock({{0x5757, kTree, 11, Bytes("t")}}, 0x5757);
  // 0x1234 is neither 0x5757 nor 0x4D4D, so not even the count can be read. The answer is the bad
  // data code with a report naming no record, unlike damage inside one record, which reads as not
  // found.
  block.sign = 0x1234;
  h.addonData().Store(kTorvex, block);
  std::string data;
  int32_t version = 0;
  uint16_t sign = 0;
  EXPECT_EQ(Read(kTree, data, version, sign), hostapi::kModuleDataBad);
  EXPECT_EQ(g_reported, (std::vector<std::string>{"Error: Bad Module Data\n"}));
}

// Blocks whose records the block cannot hold, as a damaged project has them.
TEST_F(ModuleDataTest, RecordLengthsAreCheckedAgainstTheBlock) {
  struct Damage {
    const char* what;
    size_t at;     // byte of the second record's header to change
    uint32_t value;
  };
  // The length at offset 12 counts the header as well, so anything under 16 is impossible; zero
  // would also keep a walk on the same record for ever. 0x7FFFFFF0 is still positive as a signed
  // number, and adding it to an offset can overflow, so it has to be compared with the bytes that
  // remain.
  const Damage cases[] = {
      {"a length below the header's", 12, 8},
      {"a length beyond the block", 12, 0x7FFFFFF0},
      {"a length of zero", 12, 0},
      {"a header sign that is neither order", 0, 0x00004141},
  };
  for (const Damage& d : cases) {
    ModuleData block = planora::BuildModuleDataBlock(
        {{0x5757, kTree, 11, Bytes("tree")}, {0x5757, kNodes, 1, Bytes("nodes")},
         {0x5757, kXml, 1, Bytes("xml")}},
        0x5757);
    // The count, then the first record's header and its 4 bytes of data: the second record starts
    // at 24.
    const size_t second = 4 + 16 + 4;
    // The sign is two bytes wide. Copying four would overwrite the header bytes after it and test
    // a different damage.
    if (d.at == 0)
      std::memcpy(&block.bytes[second], &d.value, 2);
    else
      std::memcpy(&block.bytes[second + d.at], &d.value, 4);
    h.addonData().Store(kTorvex, block);
    g_reported.clear();
    std::string data;
    int32_t version = 0;
    uint16_t sign = 0;
    EXPECT_EQ(Read(kTree, data, version, sign), 0) << d.what << ": a record before it reads";
    EXPECT_EQ(data, "tree");
    // The third record is intact, but its start is known only through the second one's length, so
    // the walk ends there and answers not found.
    EXPECT_EQ(Read(kXml, data, version, sign), hostapi::kModuleDataNone) << d.what;
    // One report after two reads: the read of the first record stops when it finds its match and
    // does not reach the damage.
    ASSERT_EQ(g_reported.size(), 1u) << d.what;
    EXPECT_EQ(g_reported[0].rfind("Error: Bad Module Data: record 2 of 3 cannot be read", 0), 0u)
        << g_reported[0];

    // A write puts the new record before the unreadable one and keeps the
    // bytes from there on as they were.
    const std::vector<uint8_t> damaged(block.bytes.begin() + second, block.bytes.end());
    EXPECT_EQ(Write(kXml, 1, "new xml"), 0) << d.what;
    const ModuleData* stored = h.addonData().Find(kTorvex);
    ASSERT_NE(stored, nullptr);
    // Keeps the step back from the end below within the stored bytes.
    ASSERT_GE(stored->bytes.size(), damaged.size());
    EXPECT_TRUE(std::equal(damaged.begin(), damaged.end(), stored->bytes.end() - std::ptrdiff_t(damaged.size())))
        << d.what << ": the unreadable records are kept";
    g_reported.clear();
    EXPECT_EQ(Read(kXml, data, version, sign), 0) << d.what;
    EXPECT_EQ(data, "new xml");
    // The old xml record could not be reached, so the write added a record instead of replacing
    // one. The count went from 3 to 4 and the damaged record from second to third, as the report
    // shows.
    EXPECT_EQ(Read(kNodes, data, version, sign), hostapi::kModuleDataNone) << d.what;
    ASSERT_EQ(g_reported.size(), 1u) << d.what;
    EXPECT_EQ(g_reported[0].rfind("Error: Bad Module Data: record 3 of 4 cannot be read", 0), 0u)
        << g_reported[0];
  }
}

TEST_F(ModuleDataTest, ReplacingARecordBeforeAnUnreadableOneKeepsWhatFollows) {
  ModuleData block = planora::BuildModuleDataBlock(
      {{0x5757, kTree, 11, Bytes("tree")}, {0x5757, kNodes, 1, Bytes("nodes")}, {0x5757, kXml, 1, Bytes("xml")}},
      0x5757);
  // The third record's length reaches past the block.
  const size_t third = 4 + (16 + 4) + (16 + 5);
  const uint32_t length = 0x7FFFFFF0;
  std::memcpy(&block.bytes[third + 12], &length, 4);
  h.addonData().Store(kTorvex, block);
  const std::vector<uint8_t> damaged(block.bytes.begin() + third, block.bytes.end());

  ASSERT_EQ(Write(kTree, 12, "a much longer tree"), 0);
  const ModuleData* stored = h.addonData().Find(kTorvex);
  ASSERT_NE(stored, nullptr);
  // The data grows from 4 to 18 bytes, and the block by exactly those 14. The unreadable tail is
  // neither dropped nor copied twice.
  ASSERT_EQ(stored->bytes.size(), block.bytes.size() + 14);
  EXPECT_TRUE(std::equal(damaged.begin(), damaged.end(), stored->bytes.end() - std::ptrdiff_t(damaged.size())))
      << "the unreadable record stays last, as it was";
  std::string data;
  int32_t version = 0;
  uint16_t sign = 0;
  EXPECT_EQ(Read(kTree, data, version, sign), 0);
  EXPECT_EQ(data, "a much longer tree");
  EXPECT_EQ(version, 12);
  // This record started at 24 and now starts at 4 + 16 + 18 = 38.
  EXPECT_EQ(Read(kNodes, data, version, sign), 0) << "the record moved behind the longer one";
  EXPECT_EQ(data, "nodes");
  g_reported.clear();
  EXPECT_EQ(Read(kXml, data, version, sign), hostapi::kModuleDataNone);
  ASSERT_EQ(g_reported.size(), 1u);
  EXPECT_EQ(g_reported[0].rfind("Error: Bad Module Data: record 3 of 3 cannot be read", 0), 0u) << g_reported[0];
}

TEST_F(ModuleDataTest, ACountLargerThanTheBlockDoesNotDriveTheWalk) {
  ModuleData block = planora::BuildModuleDataBlock({{0x5757, kTree, 11, Bytes("tree")}}, 0x5757);
  const uint32_t count = 0x7FFFFFFF;
  // The count claims 2147483647 records where the block has bytes for one. The walk has to stop
  // when the bytes run out, whatever the count says.
  std::memcpy(block.bytes.data(), &count, 4);
  h.addonData().Store(kTorvex, block);
  std::string data;
  int32_t version = 0;
  uint16_t sign = 0;
  EXPECT_EQ(Read(kNodes, data, version, sign), hostapi::kModuleDataNone);
  ASSERT_EQ(g_reported.size(), 1u);
  EXPECT_NE(g_reported[0].find("record 2 of 2147483647"), std::string::npos) << g_reported[0];
  ASSERT_EQ(Write(kNodes, 1, "n"), 0);
  // The one readable record and the new one: the false count is not carried over into the new
  // block.
  EXPECT_EQ(Stored().size(), 2u);
}

TEST_F(ModuleDataTest, ArgumentsAndHostAnswers) {
  int32_t version = 0;
  PlHandle data = 0;
  // Version and data handle are required. The sign may be null, as the call further down shows by
  // getting past the argument check without one.
  EXPECT_EQ(hostapi::ReadModuleDataRecord(kTree, nullptr, nullptr, &data), hostapi::kModuleDataBadArgument);
  EXPECT_EQ(hostapi::ReadModuleDataRecord(kTree, &version, nullptr, nullptr),
            hostapi::kModuleDataBadArgument);
  EXPECT_EQ(hostapi::WriteModuleDataRecord(kTree, 1, nullptr, 4), hostapi::kModuleDataBadArgument);
  // A record without data is refused even with a valid pointer, so a record cannot be emptied
  // through this call.
  EXPECT_EQ(hostapi::WriteModuleDataRecord(kTree, 1, "x", 0), hostapi::kModuleDataBadArgument);

  PlModuleDataRecord record{};
  int32_t size = -1;
  EXPECT_EQ(hostapi::GetModuleDataInfo(&record, &size), PlErr_NoModuleData);
  ASSERT_EQ(Write(kTree, 11, "0123456789"), 0);
  EXPECT_EQ(hostapi::GetModuleDataInfo(&record, &size), PlErr_None);
  // 4 + 16 + 10 bytes: the size covers the whole block, not one record's data.
  EXPECT_EQ(size, 30) << "the size is learnt, and the handle fetched for it freed";
  EXPECT_EQ(record.version, 1);
  char small[8];
  // The target holds 8 bytes and the block 30. The call fails as a whole instead of copying the
  // part that fits.
  EXPECT_EQ(hostapi::GetModuleData(&record, small, sizeof small), PlErr_BadParameter)
      << "a block larger than the target is not copied";

  hostapi::ResetHostTable();
  // A copy of the real table with one entry removed: the host is there but cannot answer this one
  // request. That must come back as a host failure and not as missing data, which a caller could
  // take for a new project.
  PlHostTable empty = h.host().Table();
  empty.slot[PlSlot_ModuleDataGetInfo] = nullptr;
  hostapi::InstallHostTable(&empty);
  EXPECT_EQ(hostapi::ReadModuleDataRecord(kTree, &version, nullptr, &data),
            hostapi::kModuleDataHostFailure);
  EXPECT_EQ(hostapi::WriteModuleDataRecord(kTree, 1, "x", 1), hostapi::kModuleDataHostFailure);
  hostapi::InstallHostTable(&h.host().Table());

  // The exact error is left open; what counts is that the write does not claim success. The
  // setting is turned off again before the block is examined.
  h.memory().FailAllocation(1);
  EXPECT_NE(hostapi::WriteModuleDataRecord(kXml, 1, "x", 1), hostapi::kModuleDataDone);
  h.memory().FailAllocation(0);
  // The new block is complete before it is handed to the host, so running out of memory on the way
  // costs no stored record.
  EXPECT_EQ(Stored().size(), 1u) << "a failed write leaves the block as it was";
}

// The block holds every record of the add-on (the tree's is as large as the
// project): a read of one record and a write of one fetch it from the host
// once each, not once to learn its size and again to copy it.
TEST_F(ModuleDataTest, AReadAndAWriteFetchTheBlockOnceEach) {
  ASSERT_EQ(Write(kTree, 11, "tree bytes"), hostapi::kModuleDataDone);
  ASSERT_EQ(Write(kXml, 1, "<xml/>"), hostapi::kModuleDataDone);
  // Counts the host's log entries for the call that hands over block data. The log is cleared
  // before each step, so the writes that set up the test are not included.
  const auto fetches = [&] {
    int64_t n = 0;
    for (const planora::CallEntry& e : h.calls().Entries()) n += e.name == "ModuleDataGet";
    return n;
  };
  h.calls().Clear();
  std::string data;
  int32_t version = 0;
  uint16_t sign = 0;
  EXPECT_EQ(Read(kTree, data, version, sign), hostapi::kModuleDataDone);
  EXPECT_EQ(data, "tree bytes");
  EXPECT_EQ(fetches(), 1);
  h.calls().Clear();
  EXPECT_EQ(Write(kTree, 12, "other tree"), hostapi::kModuleDataDone);
  EXPECT_EQ(fetches(), 1);
  // The write replaced the record in front of this one from a single fetched copy, and the record
  // behind must have survived that.
  EXPECT_EQ(Read(kXml, data, version, sign), hostapi::kModuleDataDone);
  EXPECT_EQ(data, "<xml/>");
}

// A filled write makes the block a copied write makes, whichever of its
// ways it takes: a record larger than the rest of the block, a smaller
// one, one of the length it had (rewritten in place), a new one, records of
// the other byte order before it and an unreadable one behind it.
TEST_F(ModuleDataTest, AFilledWriteMakesTheBlockOfACopiedWrite) {
  const std::string big(300, 'b');
  struct Case {
    const char* what;
    std::vector<ModuleDataRecordView> block;  // empty: no module data
    uint16_t sign;
    uint32_t id;
    std::string data;
    bool damaged;  // the last record's length reaches past the block
  };
  // The big text is 300 bytes, more than the other records together, so the cases fall on both
  // sides of the size comparison. In the other order case "mine!" is as long as "other", so the
  // length stays while the header still has to change its sign.
  const Case cases[] = {
      {"the first record", {}, 0x5757, kTree, "tree", false},
      {"a record larger than the rest",
       {{0x5757, kXml, 1, Bytes("xml")}, {0x5757, kTree, 11, Bytes("tree")}, {0x5757, kNodes, 1, Bytes("nodes")}},
       0x5757, kTree, big, false},
      {"a record smaller than the rest",
       {{0x5757, kTree, 11, Bytes(big)}, {0x5757, kNodes, 1, Bytes("nodes")}}, 0x5757, kNodes, "n", false},
      {"a record of the length it had",
       {{0x5757, kTree, 11, Bytes(big)}, {0x5757, kNodes, 1, Bytes("nodes")}}, 0x5757, kNodes, "NODES", false},
      {"a new record", {{0x5757, kTree, 11, Bytes(big)}}, 0x5757, kNodes, "nodes", false},
      {"records of the other order",
       {{0x4D4D, kTree, 11, Bytes("other tree")}, {0x4D4D, kNodes, 1, Bytes("other")}}, 0x4D4D, kNodes, "mine!",
       false},
      {"an unreadable record behind",
       {{0x5757, kTree, 11, Bytes("tree")}, {0x5757, kNodes, 1, Bytes("nodes")}, {0x5757, kXml, 1, Bytes("xml")}},
       0x5757, kTree, big, true},
      {"the same length before an unreadable record",
       {{0x5757, kTree, 11, Bytes("tree")}, {0x5757, kNodes, 1, Bytes("nodes")}, {0x5757, kXml, 1, Bytes("xml")}},
       0x5757, kTree, "TREE", true},
  };
  for (const Case& c : cases) {
    // Puts the case's starting block back, or none, so that the copied and the filled write begin
    // from the same bytes.
    const auto present = [&] {
      h.addonData().Erase(kTorvex);
      if (c.block.empty()) return;
      ModuleData block = planora::BuildModuleDataBlock(c.block, c.sign);
      if (c.damaged) {
        const uint32_t length = 0x7FFFFFF0;
        // A header ends with its length field, so the last record's length is the 4 bytes just
        // before its data. With "xml" that is 7 bytes from the end of the block.
        std::memcpy(&block.bytes[block.bytes.size() - c.block.back().data.size() - 4], &length, 4);
      }
      h.addonData().Store(kTorvex, block);
    };
    present();
    ASSERT_EQ(Write(c.id, 7, c.data), hostapi::kModuleDataDone) << c.what;
    // A copy, not a pointer, because the next call to present erases the host's block.
    const ModuleData copied = *h.addonData().Find(kTorvex);
    present();
    ASSERT_EQ(WriteFilled(c.id, 7, c.data), hostapi::kModuleDataDone) << c.what;
    const ModuleData* filled = h.addonData().Find(kTorvex);
    ASSERT_NE(filled, nullptr) << c.what;
    EXPECT_EQ(filled->bytes, copied.bytes) << c.what;
    EXPECT_EQ(filled->sign, copied.sign) << c.what;
    // A fill that fails stores nothing.
    const std::string other(c.data.size() + 1, 'x');
    // The context is one byte longer than the length announced, so FillWith returns false. The
    // stored block must still equal the earlier one, which also shows that rewriting in place
    // works on the layer's copy and not on the host's.
    EXPECT_EQ(hostapi::WriteModuleDataRecordFilled(c.id, 8, int32_t(c.data.size()), FillWith,
                                                   const_cast<std::string*>(&other)),
              hostapi::kModuleDataBadArgument)
        << c.what;
    EXPECT_EQ(h.addonData().Find(kTorvex)->bytes, copied.bytes) << c.what;
    EXPECT_EQ(h.memory().LiveBlocks(), 0u) << c.what;
  }
}

// The largest record is the IFC tree, as large as the project: while a
// block is rewritten the add-on holds it once beside the host's own copy,
// unless a small record changes its length.
TEST_F(ModuleDataTest, AWriteHoldsTheLargestRecordOnceBesideTheHostsAtMost) {
  const std::string tree(1 << 20, 't'), longer((1 << 20) + 100, 'u');
  const int64_t size = int64_t(tree.size());
  struct Case {
    const char* what;
    uint32_t id;
    std::string data;
    int64_t most;  // the add-on's blocks at their most
  };
  // The 200 bytes leave room for the count, the headers and the small data: with the longer tree
  // the block is 4 + 16 + size + 100 + 16 + 4, or size + 140. The last case needs the old and the
  // new block at once, about 2 * size + 82.
  const Case cases[] = {
      {"the tree, longer", kTree, longer, size + 200},
      {"a small record of the same length", kNodes, "0123", size + 200},
      {"a small record of another length", kNodes, "012345", 2 * size + 200},
  };
  for (const Case& c : cases) {
    h.addonData().Erase(kTorvex);
    h.addonData().Store(kTorvex, planora::BuildModuleDataBlock(
                                     {{0x5757, kTree, 11, Bytes(tree)}, {0x5757, kNodes, 1, Bytes("abcd")}}, 0x5757));
    // Resets the peak so that each case is measured alone.
    h.memory().ResetPeakBytes();
    ASSERT_EQ(WriteFilled(c.id, 3, c.data), 0) << c.what;
    EXPECT_LE(h.memory().PeakBytes(), c.most) << c.what;
    // The peak limit alone would not notice a block that was kept, so what remains afterwards is
    // checked as well.
    EXPECT_EQ(h.memory().LiveBytes(), 0) << c.what;
    ASSERT_EQ(Stored().size(), 2u) << c.what;
    EXPECT_EQ(Stored()[c.id == kTree ? 0 : 1].data, Bytes(c.data)) << c.what;
  }
}

TEST_F(ModuleDataTest, StoringWithoutDataEmptiesTheBlock) {
  ASSERT_EQ(Write(kTree, 11, "tree"), 0);
  PlModuleDataRecord record{};
  record.version = 1;
  record.sign = 0x5757;
  // Null data of length 0 removes the add-on's block altogether: the host then finds none, rather
  // than one with a count of zero.
  EXPECT_EQ(hostapi::StoreModuleData(&record, nullptr, 0), PlErr_None);
  EXPECT_EQ(h.addonData().Find(kTorvex), nullptr);
  const uint8_t header[16] = {0x57, 0x57};
  uint8_t out[20];
  // Returns the whole record length, 16 + 4, and copies the data in behind the header.
  EXPECT_EQ(hostapi::PutModuleDataRecordHeader(out, "abcd", kTree, 3, 4), 20);
  // Compares only the first 4 bytes, the two of the sign and the two zero bytes after it; the rest
  // of the expected array is not a model of the header.
  EXPECT_EQ(std::memcmp(out, header, 4), 0);
  EXPECT_EQ(std::memcmp(out + 16, "abcd", 4), 0);
}

} // namespace
