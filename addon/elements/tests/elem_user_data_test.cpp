// Element user data: the identity record in both byte orders and its
// earlier form, short and foreign data, the update that keeps tagged blocks,
// the block chain by id, and registered data read through QBElements.
#include <cstring>
#include <string>
#include <vector>

#include "addon/elements/tests/element_fixture.h"

namespace {

// Checks the bytes an element carries as user data: a 40-byte identity record in front, then a
// chain of tagged blocks, each with a 16-byte header. The helpers build such bytes by hand; the
// tests put them on a stored wall or let the module write them, then compare what ElemRec_,
// CXUserData and CXQBUserData read back or leave stored. An identity counts only for the element
// whose unique id it names, so the fixture adds the wall first and keeps its id. Registered data
// is a separate store, keyed by developer and add-on id.
const char* const kGlobalId = "0ID5PuchpUy04ZHMU9gytl";

std::vector<uint8_t> Identity(int16_t sign, int16_t version, int32_t uid, int32_t instance,
                              const char* globalId) {
  // Value initialisation zeroes the fields not set below, so whole 40-byte records can be compared
  // for equality.
  ElemIdentityRecord r{};
  r.sign = sign;
  r.version = version;
  r.uniqueId = uid;
  r.instanceNumber = instance;
  // Copies 22 characters without a terminator; the caller's text must be at least that long.
  std::memcpy(r.globalId, globalId, 22);
  std::vector<uint8_t> out(40);
  std::memcpy(out.data(), &r, 40);
  return out;
}

// Reverses four bytes in place, so bytes 1 2 3 4 become 4 3 2 1 and a second call restores them.
// It works bytewise and therefore accepts any position in a byte vector.
void Swap4(void* p) {
  auto* b = static_cast<uint8_t*>(p);
  std::swap(b[0], b[3]);
  std::swap(b[1], b[2]);
}

std::vector<uint8_t> Block(int16_t sign, int32_t id, const std::string& data, int16_t version = 1) {
  // The stored length includes the header: "kept" gives 16 + 4 = 20. Walking the chain relies on
  // this, because adding the length to a block's start must land on the next header.
  UserDataBlockHeader hd{sign, version, id, 5, int32_t(16 + data.size())};
  std::vector<uint8_t> out(16 + data.size());
  std::memcpy(out.data(), &hd, 16);
  if (!data.empty()) std::memcpy(out.data() + 16, data.data(), data.size());
  return out;
}

// A block written on the other platform: its header fields big-endian.
std::vector<uint8_t> OtherOrderBlock(int32_t id, const std::string& data) {
  // The sign needs no swap, since both its bytes are 0x4D and read the same in either order. The
  // data behind the header stays as given.
  std::vector<uint8_t> b = Block(0x4D4D, id, data);
  std::swap(b[2], b[3]);
  Swap4(b.data() + 4);
  Swap4(b.data() + 8);
  Swap4(b.data() + 12);
  return b;
}

std::string DataOf(const CDataStream& s) {
  // Taken by length, because stream data is plain bytes and need not end in a zero.
  return std::string(static_cast<const char*>(hostapi::HandleAddress(s.Handle())), size_t(s.Length()));
}

class UserDataTest : public ElementTest {
 protected:
  void SetUp() override {
    // The base comes first: it installs the host table and allocates the records that Load()
    // fills.
    ElementTest::SetUp();
    wall = Add(Defaults(1));
    uid = element(1, wall).UniqueId();
    Load(1, wall);
  }
  void SetUserData(std::vector<uint8_t> bytes, int16_t version = 4) {
    // Replaces the wall's whole user data directly in the project, past the module's own checks,
    // which is how the tests plant damaged or foreign bytes. The version here belongs to the
    // host's entry and is separate from the one inside the identity record.
    element(1, wall).userData = planora::ElementUserData{version, 0x5757, 10, std::move(bytes)};
  }
  // Dereferences the optional, so the wall must have user data when this is called.
  std::vector<uint8_t>& Stored() { return element(1, wall).userData->bytes; }
  int32_t wall = 0, uid = 0;
};

TEST_F(UserDataTest, WriteAfterCreateAndReadBack) {
  ElemRec_LoadDefaults(records, 1, 1, false);
  // The text has 25 characters on purpose; the trailing XYZ must not reach the stored record.
  ASSERT_EQ(ElemRec_WriteUserData(records, 1, "0ID5PuchpUy04ZHMU9gytlXYZ", 31), PlErr_None);
  // After the write, record 1 holds the index of the element that received the data.
  const planora::Element& made = element(1, ElemRec_GetIndex(records, 1));
  ASSERT_TRUE(made.userData.has_value());
  EXPECT_EQ(made.userData->version, 4);
  EXPECT_EQ(made.userData->sign, 0x5757);
  EXPECT_EQ(made.userData->flags, 10);
  EXPECT_EQ(made.userData->bytes, Identity(0x5757, 4, made.UniqueId(), 31, kGlobalId))
      << "the block: 22 characters of the GlobalId, zero words";
  // Room for 22 characters and the terminator.
  char globalId[23];
  int32_t instance = 0;
  ASSERT_TRUE(ElemRec_ReadUserData(records, 1, globalId, &instance));
  EXPECT_STREQ(globalId, kGlobalId);
  EXPECT_EQ(instance, 31);
}

TEST_F(UserDataTest, OtherByteOrderOlderFormAndCopiedElements) {
  std::vector<uint8_t> mm = Identity(0x4D4D, 4, uid, 77, kGlobalId);
  // Converts the version, unique id and instance number one by one. The sign reads the same either
  // way, and the GlobalId is characters, which have no byte order.
  std::swap(mm[2], mm[3]);
  Swap4(mm.data() + 4);
  Swap4(mm.data() + 8);
  SetUserData(mm);
  char globalId[23] = {};
  int32_t instance = 0;
  ASSERT_TRUE(ElemRec_ReadUserData(records, 0, globalId, &instance)) << "'MM' data read after swapping";
  EXPECT_EQ(instance, 77);
  EXPECT_STREQ(globalId, kGlobalId);

  // A copy gets its own unique id while its data still names the source, so an id that differs
  // must make the read fail.
  SetUserData(Identity(0x5757, 4, uid + 1, 77, kGlobalId));
  EXPECT_FALSE(ElemRec_ReadUserData(records, 0, globalId, &instance)) << "copied: another unique id";
  SetUserData(Identity(0x5757, 3, uid, 77, kGlobalId));
  EXPECT_FALSE(ElemRec_ReadUserData(records, 0, globalId, &instance)) << "version 3";

  std::vector<uint8_t> old(28);
  int32_t words[2] = {uid, 12};
  // The 28-byte form has no sign to tell its byte order, so the reader takes whichever order gives
  // the smaller id. An id of 5 stored swapped reads as 83886080, and swapping it back gives 5.
  Swap4(&words[0]);
  Swap4(&words[1]);
  std::memcpy(old.data(), words, 8);
  std::memcpy(old.data() + 8, "5-RtLn!MidXGJ3c<6D<-", 20);
  SetUserData(old);
  ASSERT_TRUE(ElemRec_ReadUserData(records, 0, globalId, &instance)) << "the earlier 28-byte form";
  EXPECT_EQ(instance, 12) << "swapped, its byte-swapped id being smaller";
  EXPECT_STREQ(globalId, "5-RtLn!MidXGJ3c<6D<-");
  // A foreign id or an old version is refused without a report, unlike the malformed data of the
  // next test.
  EXPECT_TRUE(h.reportLines().empty());
}

TEST_F(UserDataTest, ShortOrForeignDataIsReportedAndIgnored) {
  const struct {
    std::vector<uint8_t> bytes;
    const char* what;
  } cases[] = {
      {{0x57, 0x57, 4, 0, 1, 2, 3, 4, 5, 6}, "a 'WW' record of 10 bytes"},
      {std::vector<uint8_t>(39, 0x57), "39 bytes signed 'WW'"},
      {{0x4D, 0x4D, 0, 4}, "an 'MM' record of 4 bytes"},
      {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, "12 bytes of another form"},
      {{9}, "one byte"},
  };
  size_t lines = 0;
  for (const auto& c : cases) {
    SetUserData(c.bytes);
    // Both outputs start with recognisable values, to show that a refused read leaves them alone.
    char globalId[23] = "untouched";
    int32_t instance = -1;
    EXPECT_FALSE(ElemRec_ReadUserData(records, 0, globalId, &instance)) << c.what;
    EXPECT_STREQ(globalId, "untouched") << c.what;
    EXPECT_EQ(instance, -1);
    // Each case must add exactly one report line. It is an ASSERT because back() below needs a
    // line to look at.
    ASSERT_EQ(h.reportLines().size(), ++lines) << c.what;
    EXPECT_NE(h.reportLines().back().find("it is ignored"), std::string::npos);
  }
  // Missing data is an ordinary state and must stay distinct from short data: the read fails, but
  // silently.
  element(1, wall).userData.reset();
  EXPECT_FALSE(ElemRec_ReadUserData(records, 0, nullptr, nullptr)) << "no user data";
  EXPECT_EQ(h.reportLines().size(), lines) << "nothing to report";
}

TEST_F(UserDataTest, UpdateKeepsTheTaggedBlocksBehindTheIdentity) {
  std::vector<uint8_t> data = Identity(0x5757, 4, uid, 1, kGlobalId);
  const std::vector<uint8_t> block = Block(0x5757, 1, "selected element data");
  data.insert(data.end(), block.begin(), block.end());
  SetUserData(data, 100);
  ASSERT_TRUE(ElemRec_UpdateUserData(records, 0, "3$$$$$$$$$$$$$$$$$$$$$", 99));
  ASSERT_EQ(Stored().size(), 40 + block.size()) << "the block is kept";
  // Everything from byte 40 on must be identical; the update may rewrite the identity record only.
  EXPECT_EQ(std::vector<uint8_t>(Stored().begin() + 40, Stored().end()), block);
  char globalId[23];
  int32_t instance = 0;
  ASSERT_TRUE(ElemRec_ReadUserData(records, 0, globalId, &instance));
  EXPECT_EQ(instance, 99);
  EXPECT_STREQ(globalId, "3$$$$$$$$$$$$$$$$$$$$$");
  CXUserData userData(1, 0, wall);
  CDataStream stream;
  UserDataBlockHeader hd{};
  // The id is the search key; ReadBlock fills in the rest of the header when it finds the block.
  hd.id = 1;
  ASSERT_TRUE(userData.ReadBlock(stream, hd));
  EXPECT_EQ(DataOf(stream), "selected element data");

  SetUserData(Identity(0x5757, 3, uid, 1, kGlobalId));
  ASSERT_TRUE(ElemRec_UpdateUserData(records, 0, kGlobalId, 5));
  EXPECT_EQ(Stored(), Identity(0x5757, 4, uid, 5, kGlobalId)) << "version 3 replaced by a fresh block";
  element(1, wall).userData.reset();
  ASSERT_TRUE(ElemRec_UpdateUserData(records, 0, kGlobalId, 6));
  EXPECT_EQ(Stored(), Identity(0x5757, 4, uid, 6, kGlobalId)) << "none before: a new block";
}

TEST_F(UserDataTest, BlocksAreReplacedByIdAndAppendedAfterTheOthers) {
  SetUserData(Identity(0x5757, 4, uid, 1, kGlobalId));
  CXUserData userData(1, 0, wall);
  // Each call uses a fresh stream, so a block holds just its own text.
  const auto write = [&](int32_t id, const std::string& text) {
    CDataStream s;
    s.Write(text.data(), int32_t(text.size()));
    return userData.WriteBlock(s, id, 11);
  };
  ASSERT_TRUE(write(1, "first"));
  ASSERT_TRUE(write(3, "three"));
  ASSERT_TRUE(write(1, "second"));
  ASSERT_TRUE(write(2, "two"));
  std::vector<int32_t> ids;
  // Walks the chain from behind the identity record, stopping when no whole header is left. Here
  // the blocks start at 40, 61 and 83 and end at 102. A length of 0 would keep this loop from
  // ending, so it suits well-formed data only.
  for (size_t at = 40; at + 16 <= Stored().size();) {
    UserDataBlockHeader hd;
    std::memcpy(&hd, Stored().data() + at, 16);
    ids.push_back(hd.id);
    at += size_t(hd.length);
  }
  // Replacing removes the old block and appends the new one, so id 1, written first, ends up
  // behind 3.
  EXPECT_EQ(ids, (std::vector<int32_t>{3, 1, 2}));
  EXPECT_EQ(std::vector<uint8_t>(Stored().begin(), Stored().begin() + 40),
            Identity(0x5757, 4, uid, 1, kGlobalId))
      << "the identity record untouched";
  // Writing a block raises the version of the host's entry, which was 4, to 100.
  EXPECT_EQ(element(1, wall).userData->version, 100);
  CDataStream stream;
  UserDataBlockHeader hd{};
  hd.id = 1;
  ASSERT_TRUE(userData.ReadBlock(stream, hd));
  EXPECT_EQ(DataOf(stream), "second");
  EXPECT_EQ(hd.version, 11);
  // 16 header bytes and the 6 of "second".
  EXPECT_EQ(hd.length, 22);
  hd.id = 5;
  EXPECT_FALSE(userData.ReadBlock(stream, hd));
  EXPECT_EQ(stream.Length(), 0) << "no block 5: an empty stream";
  CDataStream empty;
  EXPECT_FALSE(userData.WriteBlock(empty, 4, 1)) << "nothing written is no success";
}

TEST_F(UserDataTest, OtherOrderBlocksAreFoundByTheirConvertedIds) {
  std::vector<uint8_t> data = Identity(0x5757, 4, uid, 1, kGlobalId);
  const std::vector<uint8_t> mm = OtherOrderBlock(7, "native bytes");
  data.insert(data.end(), mm.begin(), mm.end());
  SetUserData(data, 100);
  CXUserData userData(1, 0, wall);
  CDataStream stream;
  UserDataBlockHeader hd{};
  hd.id = 7;
  ASSERT_TRUE(userData.ReadBlock(stream, hd));
  EXPECT_EQ(DataOf(stream), "native bytes");
  // The id is converted for the comparison only. The caller gets 7 back as 0x07000000 and has to
  // look at the sign before using any header field.
  EXPECT_EQ(std::memcmp(&hd, mm.data(), 16), 0) << "the header as stored, not converted";
}

TEST_F(UserDataTest, DamagedChainsReadAsNothingAndWritesSayWhatTheyDropped) {
  std::vector<uint8_t> data = Identity(0x5757, 4, uid, 1, kGlobalId);
  const std::vector<uint8_t> good = Block(0x5757, 1, "kept");
  // This sign is neither 'WW' nor 'MM', so the chain cannot be followed past this block.
  std::vector<uint8_t> bad = Block(0x1234, 2, "damaged");
  const std::vector<uint8_t> after = Block(0x5757, 3, "lost");
  data.insert(data.end(), good.begin(), good.end());
  data.insert(data.end(), bad.begin(), bad.end());
  data.insert(data.end(), after.begin(), after.end());
  SetUserData(data, 100);
  CXUserData userData(1, 0, wall);
  CDataStream stream;
  UserDataBlockHeader hd{};
  hd.id = 1;
  // Block 1 lies intact before the damage, yet the read fails: the chain is checked as a whole
  // before any block is handed out.
  EXPECT_FALSE(userData.ReadBlock(stream, hd)) << "malformed stored data";
  PlHandle blocks = 0;
  EXPECT_EQ(ReadUserDataBlocks(&userData, &blocks, 0), kBlocksMalformed);
  // The handle stays 0 on failure, so there is nothing for the caller to dispose.
  EXPECT_EQ(blocks, 0u);

  CDataStream fresh;
  fresh.Write("new", 3);
  // False does not mean that nothing was stored. The chain is cut at the damage and the new block
  // is appended there, as the checks below show.
  EXPECT_FALSE(userData.WriteBlock(fresh, 4, 1)) << "the write dropped blocks: it says so";
  std::vector<uint8_t> expected = Identity(0x5757, 4, uid, 1, kGlobalId);
  expected.insert(expected.end(), good.begin(), good.end());
  const std::vector<uint8_t> added = Block(0x5757, 4, "new");
  // 40 + 20 bytes kept and 16 + 3 added make 79.
  EXPECT_EQ(Stored().size(), expected.size() + added.size());
  EXPECT_EQ(std::vector<uint8_t>(Stored().begin(), Stored().begin() + std::ptrdiff_t(expected.size())),
            expected) << "the start and the first block kept, the new one appended";
  ASSERT_EQ(h.reportLines().size(), 1u);
  // The damage starts behind the identity record and the first block: 40 + 16 + 4 = 60.
  EXPECT_NE(h.reportLines()[0].find("damaged at byte 60"), std::string::npos) << h.reportLines()[0];
  // Both the damaged block and the sound one after it are lost: 23 + 20 = 43 bytes.
  EXPECT_NE(h.reportLines()[0].find(std::to_string(bad.size() + after.size()) + " bytes"),
            std::string::npos);
}

TEST_F(UserDataTest, BlockListsAreCheckedBeforeTheyAreWritten) {
  CXUserData userData(1, 0, wall);
  const std::vector<uint8_t> mm = OtherOrderBlock(1, "x");
  PlHandle list = hostapi::HandleNew(int32_t(mm.size()));
  std::memcpy(hostapi::HandleAddress(list), mm.data(), mm.size());
  // With true only 'WW' blocks pass; with false, blocks of the other byte order pass too.
  EXPECT_EQ(CheckUserDataBlocks(list, int32_t(mm.size()), true), kBlocksMalformed);
  EXPECT_EQ(CheckUserDataBlocks(list, int32_t(mm.size()), false), kBlocksOk);
  // The header claims 17 bytes but the list ends after 16, so the block overruns it.
  EXPECT_EQ(CheckUserDataBlocks(list, int32_t(mm.size()) - 1, false), kBlocksMalformed);
  EXPECT_EQ(WriteUserDataBlocks(&userData, list, int32_t(mm.size())), kBlocksMalformed)
      << "only 'WW' blocks are written";
  // A null list that claims a length gets its own result code, apart from malformed content.
  EXPECT_EQ(WriteUserDataBlocks(&userData, 0, 4), kBlocksRefused);
  // Neither failed write may leave an entry behind.
  EXPECT_FALSE(element(1, wall).userData.has_value());
  // WriteUserDataBlocks does not take the list over, so the test disposes it; TearDown would count
  // it as a leftover block.
  hostapi::HostMemDispose(list);
  CDataStream s;
  s.Write("abc", 3);
  // Blocks start at byte 40 even without an identity, so 40 zero bytes are put in front to keep
  // the place.
  ASSERT_TRUE(userData.WriteBlock(s, 1, 1)) << "no user data before: a zero start";
  EXPECT_EQ(std::vector<uint8_t>(Stored().begin(), Stored().begin() + 40), std::vector<uint8_t>(40, 0));
}

TEST_F(UserDataTest, RegisteredDataOfEarlierAddOnsGivesTheGlobalId) {
  std::vector<uint8_t> older(40, 0);
  PutField<int16_t>(older.data(), 0, 0x4D4D);
  int32_t swappedUid = uid;
  Swap4(&swappedUid);
  PutField<int32_t>(older.data(), 4, swappedUid);
  // Registered data has the unique id at byte 4 and the GlobalId at byte 12.
  std::memcpy(older.data() + 12, "5-RtLn!MidXGJ3c<6D<-", 20);
  element(1, wall).registered[{kKvDeveloperId, kAddOnIfc20}] = {0x4D4D, 2, 0, older};
  uint32_t addOn = 0;
  int32_t foundUid = 0;
  CXString globalId;
  ASSERT_TRUE(FindElemGlobalId(1, wall, &addOn, &foundUid, &globalId));
  EXPECT_EQ(addOn, kAddOnIfc20);
  // FindElemGlobalId converts the short form to 22 characters, whereas ElemRec_ReadUserData above
  // hands the same 20 characters back unchanged.
  EXPECT_STREQ(globalId.GetText(), kGlobalId) << "the 20-character form converted";
  EXPECT_EQ(foundUid, uid) << "swapped: the sign is not 'WW'";

  std::vector<uint8_t> own(40, 0);
  PutField<int16_t>(own.data(), 0, 0x5757);
  PutField<int32_t>(own.data(), 4, uid);
  std::memcpy(own.data() + 12, "3$$$$$$$$$$$$$$$$$$$$$", 22);
  element(1, wall).registered[{kKvDeveloperId, kAddOnIfc2x}] = {0x5757, 2, 0, own};
  ASSERT_TRUE(FindElemGlobalId(1, wall, &addOn, &foundUid, &globalId));
  EXPECT_EQ(addOn, kAddOnIfc2x) << "tried before the IFC 2.0 add-on";
  EXPECT_EQ(globalId.GetLength(), 22);

  // The GlobalId needs 12 + 22 = 34 bytes. Cut to 20, the entry that just won must give way to the
  // next add-on's.
  element(1, wall).registered[{kKvDeveloperId, kAddOnIfc2x}].bytes.resize(20);
  const size_t lines = h.reportLines().size();
  ASSERT_TRUE(FindElemGlobalId(1, wall, &addOn, &foundUid, &globalId));
  EXPECT_EQ(addOn, kAddOnIfc20) << "data too short for its GlobalId is passed over";
  ASSERT_EQ(h.reportLines().size(), lines + 1) << "and reported";
  EXPECT_NE(h.reportLines().back().find("holds 20 bytes, fewer than the 34 of its GlobalId; it is ignored"),
            std::string::npos)
      << h.reportLines().back();
  EXPECT_TRUE(model().qb.Objects().empty()) << "every element object released";
}

TEST_F(UserDataTest, QbUserDataReadsByToolAndUniqueIdAndWrites) {
  h.project().addLibPart(planora::MakeLibPart(5, "Spot"));
  planora::ElementBytes lamp = Defaults(7);
  // The lamp's library part index goes to byte 208, so the part has to be added to the project
  // before the lamp.
  PutField<int32_t>(lamp.data(), 208, h.project().last());
  Add(lamp);
  UserDataRecord record{};
  // Type and index are 0, leaving the unique id as the only key; a successful Read fills in both,
  // as checked below.
  CXQBUserData byUid(0, 0, uid);
  element(1, wall).registered[{kKvDeveloperId, kAddOnIfc2x}] = {0x5757, 3, 2, {1, 2, 3}};
  ASSERT_TRUE(byUid.Read(&record, 0)) << "add-on id 0 reads the IFC 2x add-on's data";
  EXPECT_EQ(byUid.elemType, 1);
  EXPECT_EQ(byUid.elemIndex, wall);
  EXPECT_EQ(record.version, 3);
  EXPECT_EQ(hostapi::HandleSize(record.data), 3);
  EXPECT_EQ(byUid.Write(&record), PlErr_None);
  const planora::RegisteredData& written = element(1, wall).registered[{kKvDeveloperId, kAddOnIfc2x}];
  // The entry had flags 2 and comes back with 2 | 8 = 10.
  EXPECT_EQ(written.flags, 2 | 8) << "the written flags carry bit 3";
  EXPECT_EQ(written.bytes, (std::vector<uint8_t>{1, 2, 3}));
  // Read allocated this handle and Write left it with the caller, so it is disposed once the
  // written bytes have been compared.
  hostapi::HostMemDispose(record.data);
  // Read refuses a lamp although the project holds one.
  CXQBUserData lampData(7, 1, 0);
  EXPECT_FALSE(lampData.Read(&record, 0)) << "lamps have no tool defaults";
  CXQBUserData missing(1, 99, 0);
  EXPECT_FALSE(missing.Read(&record, 0));
  EXPECT_EQ(ToolCodeOfElemType(17), 17);
  EXPECT_EQ(ToolCodeOfElemType(19), 0);
}

TEST_F(UserDataTest, ZoneCopiesCarryTheRecordsDataAndReplaceTheSource) {
  planora::ElementBytes z = Defaults(17);
  const int32_t zone = Add(z);
  std::vector<uint8_t> bytes = {9, 8, 7, 6};
  PlHandle data = hostapi::HandleNew(4);
  std::memcpy(hostapi::HandleAddress(data), bytes.data(), 4);
  UserDataRecord record{5, 0x5757, 1, 0, data};
  CXQBUserData source(17, zone, 0);
  ASSERT_TRUE(source.CopyZone(&record));
  EXPECT_TRUE(element(17, zone).deleted);
  // The deleted source keeps its slot, so the copy takes the next index.
  const planora::Element& copy = element(17, zone + 1);
  EXPECT_EQ(copy.registered.at({kKvDeveloperId, kAddOnIfc2x}).bytes, bytes);
  EXPECT_NE(copy.UniqueId(), element(17, zone).UniqueId());
  // Creating the copy and deleting the source share one undo step.
  EXPECT_EQ(h.host().undoLog, (std::vector<std::string>{"begin HVAC Room copy", "end HVAC Room copy"}));
  // The copy is announced first with its index, then the source with its index negated to mark the
  // deletion.
  EXPECT_EQ(h.host().elementNotices,
            (std::vector<std::pair<int32_t, int32_t>>{{17, zone + 1}, {17, -zone}}));
  EXPECT_FALSE(CXQBUserData(1, wall, 0).CopyZone(&record)) << "walls are no zones";
  // The copy has its own bytes, so the record's handle still belongs to the test.
  hostapi::HostMemDispose(data);
}

} // namespace
