// The add-ons' module data in the project: blocks by id pair through the
// slots and the project file, with base64 bytes that load and save
// unchanged, and blocks built and split in either byte order.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/harness/harness.h"
#include "platform/pnf/base64.h"
#include "platform/pnf/project_file.h"
#include "platform/harness/test_files.h"

namespace planora {
namespace {

using pltest::Slurp;

// Follows add-on data from its encodings up to the calls that use it. The first tests take base64,
// id pairs and record blocks on their own, with malformed input beside the good. The later ones
// put such blocks into a harness project, carry them through a project file into a second harness,
// and store and fetch one through the slots as a loaded module would.
TEST(Base64, EncodesAndRefusesWhatIsNotBase64) {
  const struct {
    std::string bytes, text;
  } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
               {std::string("\0\xff\x10", 3), "AP8Q"}};
  for (const auto& c : cases) {
    const std::vector<uint8_t> bytes(c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(Base64Encode(bytes), c.text);
    std::vector<uint8_t> back;
    ASSERT_TRUE(Base64Decode(c.text, back)) << c.text;
    EXPECT_EQ(back, bytes);
  }
  std::vector<uint8_t> out;
  // In turn: a length that is no multiple of four, three padding signs, text going on after the
  // padding, a character outside the alphabet, and a letter after a padding sign.
  for (const char* bad : {"Zg=", "Z===", "Zg==Zg==", "Zm9*", "Zg=a"}) EXPECT_FALSE(Base64Decode(bad, out)) << bad;
}

TEST(ModuleDataBlocks, BuiltAndSplitInEitherByteOrder) {
  const std::vector<ModuleDataRecordView> records = {{kSignOtherOrder, PlFourCC("TREE"), 11, {1, 2, 3}},
                                                     {kSignThisOrder, PlFourCC("XMLD"), 1, {}}};
  for (uint16_t sign : {kSignThisOrder, kSignOtherOrder}) {
    const ModuleData block = BuildModuleDataBlock(records, sign);
    EXPECT_EQ(block.sign, sign);
    // The block takes 4 bytes of its own and each record 16 plus its data, unpadded: 16 + 3 for
    // TREE and 16 + 0 for XMLD.
    EXPECT_EQ(block.bytes.size(), 4u + 19u + 16u);
    std::vector<ModuleDataRecordView> back;
    std::string error;
    ASSERT_TRUE(SplitModuleDataBlock(block, back, error)) << error;
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].id, PlFourCC("TREE"));
    EXPECT_EQ(back[0].version, 11);
    // A record keeps its own sign whichever order the block around it is built in.
    EXPECT_EQ(back[0].sign, kSignOtherOrder);
    EXPECT_EQ(back[0].data, (std::vector<uint8_t>{1, 2, 3}));
  }
  ModuleData cut = BuildModuleDataBlock(records, kSignThisOrder);
  // The last record has no data, so the missing byte comes out of its 16 fixed ones.
  cut.bytes.resize(cut.bytes.size() - 1);
  std::vector<ModuleDataRecordView> back;
  std::string error;
  EXPECT_FALSE(SplitModuleDataBlock(cut, back, error));
  IdPair pair;
  EXPECT_TRUE(ParseIdPair("4B762F64:751E6F7E", pair));
  EXPECT_EQ(IdPairText(pair), "4B762F64:751E6F7E");
  // Lower-case digits, a dash for the colon, a second half of seven digits, and no text at all.
  for (const char* bad : {"4b762f64:751e6f7e", "4B762F64-751E6F7E", "4B762F64:751E6F7", ""})
    EXPECT_FALSE(ParseIdPair(bad, pair)) << bad;
}

TEST(AddonDataInTheProjectFile, LoadThenSaveKeepsEveryByte) {
  const std::string dir = testing::TempDir() + "addon_data_pnf/";
  std::filesystem::create_directories(dir);
  {
    // This harness ends with its scope, so what the next one holds can only have come from the
    // file.
    Harness h;
    h.addonData().Store({0x4B762F64, 0x751E6F7E},
                        BuildModuleDataBlock({{kSignOtherOrder, PlFourCC("TREE"), 11, {0, 1, 254, 255}}},
                                             kSignOtherOrder));
    h.addonData().Store({0x4B762F64, 0x291B6E35}, ModuleData{3, kSignThisOrder, {9}});
    std::string error;
    ASSERT_TRUE(WriteProjectFile(dir + "a.pnf", h.host(), error)) << error;
  }
  Harness h;
  std::string error;
  ASSERT_TRUE(ReadProjectFile(dir + "a.pnf", h.host(), error)) << error;
  ASSERT_EQ(h.addonData().All().size(), 2u);
  const ModuleData* torvex = h.addonData().Find({0x4B762F64, 0x751E6F7E});
  ASSERT_NE(torvex, nullptr);
  EXPECT_EQ(torvex->sign, kSignOtherOrder);
  // The block's own version, not the 11 of the TREE record inside it.
  EXPECT_EQ(torvex->version, 1);
  ASSERT_TRUE(WriteProjectFile(dir + "b.pnf", h.host(), error)) << error;
  EXPECT_EQ(Slurp(dir + "a.pnf"), Slurp(dir + "b.pnf"));
  EXPECT_NE(Slurp(dir + "a.pnf").find("\"4B762F64:751E6F7E\""), std::string::npos);

  // Each text breaks one thing: a key that is no id pair, a sign too large for 16 bits, data that
  // is not base64, a missing version, and a value that is no object. The error must name the
  // addonData key each time.
  const char* bad[] = {
      R"({"format":"planora-project","version":1,"addonData":{"nonsense":{"version":1,"sign":1,"data":""}}})",
      R"({"format":"planora-project","version":1,"addonData":{"4B762F64:751E6F7E":{"version":1,"sign":70000,"data":""}}})",
      R"({"format":"planora-project","version":1,"addonData":{"4B762F64:751E6F7E":{"version":1,"sign":1,"data":"!!"}}})",
      R"({"format":"planora-project","version":1,"addonData":{"4B762F64:751E6F7E":{"sign":1,"data":""}}})",
      R"({"format":"planora-project","version":1,"addonData":7})",
  };
  for (const char* text : bad) {
    std::ofstream(dir + "bad.pnf") << text;
    // A new harness for each text, so that an empty store tells about this text alone.
    Harness fresh;
    EXPECT_FALSE(ReadProjectFile(dir + "bad.pnf", fresh.host(), error)) << text;
    EXPECT_NE(error.find("\"addonData\""), std::string::npos) << error;
    EXPECT_TRUE(fresh.addonData().All().empty()) << "nothing of a bad key is taken";
  }
}

TEST(AddonDataThroughTheSlots, EachModuleHasItsOwnBlock) {
  Harness h;
  h.load({"kelvane", "torvex"});
  h.startUp();
  const auto get = PlSlotAs<PlSlot_ModuleDataGet>(h.host().Table());
  const auto info = PlSlotAs<PlSlot_ModuleDataGetInfo>(h.host().Table());
  const auto store = PlSlotAs<PlSlot_ModuleDataStore>(h.host().Table());
  ModuleRecord& k = h.module("kelvane");
  h.host().SetActiveModule(k.id);
  PlModuleDataRecord r{};
  // Nothing is stored for Kelvane yet, which has an error of its own, apart from the one for a
  // missing record.
  EXPECT_EQ(info(k.token, &r), PlErr_NoModuleData);
  EXPECT_EQ(info(k.token, nullptr), PlErr_MissingArgument);
  r.version = 2;
  r.sign = kSignThisOrder;
  r.data = h.memory().New(3);
  EXPECT_EQ(store(k.token, &r), PlErr_None);
  // The add-on's handle goes before the data is fetched, so the 3 bytes found below must come from
  // a copy the store made.
  h.memory().Dispose(r.data);
  PlModuleDataRecord back{};
  ASSERT_EQ(get(k.token, &back), PlErr_None);
  EXPECT_EQ(back.version, 2);
  EXPECT_EQ(h.memory().Size(back.data), 3) << "a new handle of the add-on's";
  h.memory().Dispose(back.data);
  // The block is filed under the id pair of the module whose token made the call; the record
  // itself names no module.
  EXPECT_NE(h.addonData().Find({k.idPair[0], k.idPair[1]}), nullptr);
  EXPECT_EQ(h.addonData().Find({0x4B762F64, 0x751E6F7E}), nullptr) << "Torvex's stays apart";
  h.host().SetActiveModule(0);
  EXPECT_TRUE(h.faults().Empty());
}

} // namespace
} // namespace planora
