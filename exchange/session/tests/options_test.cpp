// The options record: its file byte for byte, the defaults that replace an
// invalid record, the layer-name block (bounded by its length, capped,
// dropped when the file holds less of it than it says), the layer lists,
// the unit factors of the unit choices and the single options.
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "exchange/session/tests/exchange_fixture.h"

namespace exchange::test {
namespace {

// Each test here works in one of two ways: it puts bytes on disk and loads them into an
// OptionsRecord of its own, or it changes the record GetOptions() returns and asks the free
// getters, which read that same record.
class OptionsTest : public ExchangeTest {
 protected:
  // The data folder is set before any test body runs, so the first GetOptions() of a test already
  // looks for its file in dir.
  void SetUp() override {
    ExchangeTest::SetUp();
    h.ferrio().SetDataFolder(dir);
  }
  // The two parts are joined without a separator, so one of them has to bring it.
  std::string OptionsFile() const { return dir + kOptionsFileName; }
  // The stream is a temporary: it replaces an earlier file and closes at the end of the statement,
  // so the bytes are on disk before the caller goes on to Load().
  void WriteOptions(const std::vector<uint8_t>& bytes) {
    std::ofstream(OptionsFile(), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // The record goes to the file as its plain memory image, with the block directly behind it.
  // Nothing here compares the block with layerBlockLength, so a test can make the two disagree.
  static std::vector<uint8_t> Record(const OptionsImage& image, const std::string& block = "") {
    std::vector<uint8_t> bytes(sizeof image);
    std::memcpy(bytes.data(), &image, sizeof image);
    bytes.insert(bytes.end(), block.begin(), block.end());
    return bytes;
  }
  // A record that has only been constructed, with no Load(), already holds the defaults.
  static OptionsImage Defaults() {
    OptionsRecord r;
    return r.image;
  }
  // The length is what the record claims; the bytes that really follow are given to Record()
  // separately.
  static OptionsImage WithBlock(uint32_t length) {
    OptionsImage o = Defaults();
    o.layerNamesFollow = 1;
    o.layerBlockLength = length;
    return o;
  }
};

TEST_F(OptionsTest, AMissingFileLeavesTheDefaults) {
  OptionsRecord* o = GetOptions();
  ASSERT_NE(o, nullptr);
  EXPECT_TRUE(o->IsValid());
  const OptionsImage& i = o->image;
  EXPECT_EQ(i.recordSize, 572);
  EXPECT_EQ(i.lengthUnit, 2);
  EXPECT_EQ(i.areaUnit, 1);
  EXPECT_EQ(i.volumeUnit, 1);
  EXPECT_EQ(i.angleUnit, 1);
  EXPECT_EQ(GetSiteOption(), 4);
  EXPECT_EQ(GetSiteRepresentationOption(), 1);
  EXPECT_TRUE(GetExtendedPropertiesOption());
  EXPECT_TRUE(GetShowOptionsBeforeSaveOption());
  EXPECT_EQ(GetSaveFilterOption(), 0) << "0 counts as All";
  EXPECT_TRUE(GetSpaceBoundariesOption());
  // The return value tells only that the option is on. With an empty stored path the buffer is
  // left as it was, so a caller has to initialise it before the call.
  char path[256] = "untouched";
  EXPECT_TRUE(GetPropertyDataFile(path)) << "the flag is on, the path empty";
  EXPECT_STREQ(path, "untouched");
  EXPECT_FALSE(GetPsetConfigFile(nullptr));
  EXPECT_FALSE(GetKeepGlobalIdsOption());
}

TEST_F(OptionsTest, TheFileIsTheRecordAndItsLayerBlock) {
  OptionsRecord* o = GetOptions();
  o->image.lengthUnit = 3;
  o->image.siteExport = 2;
  o->image.noSpaceBoundaries = 1;
  SetPsetConfigFile(true, "/configs/config_ifc2x2.xml");
  o->SetLayerNames(true, {"A"}, {"B", "C"});
  ASSERT_TRUE(o->Save());
  const std::string bytes = Slurp(OptionsFile());
  // The 8 bytes are A and its NUL (2), the empty name that ends the exterior list (1), B and C
  // with their NULs (4) and the empty name that ends the interior list (1).
  ASSERT_EQ(bytes.size(), 572u + 8);
  EXPECT_EQ(bytes.substr(572), std::string("A\0\0B\0C\0\0", 8));
  // This byte follows the layer names: it is 1 with a block and 0 again at the end of the test,
  // when the block is gone. Inserting or resizing a field ahead of it would move it and break
  // files already saved.
  EXPECT_EQ(bytes[562], 1);
  EXPECT_EQ(bytes.substr(306, 26), "/configs/config_ifc2x2.xml");
  // Dropping the record makes the next GetOptions() read the file; otherwise the checks below
  // would only see the values still in memory. The old pointer must not be used after this, hence
  // the new assignment to o.
  FreeOptions();
  o = GetOptions();
  EXPECT_EQ(o->image.lengthUnit, 3);
  EXPECT_FALSE(GetSpaceBoundariesOption());
  char path[256] = {};
  ASSERT_TRUE(GetPsetConfigFile(path));
  EXPECT_STREQ(path, "/configs/config_ifc2x2.xml");
  std::vector<std::string> exterior, interior;
  ASSERT_TRUE(o->GetLayerNames(&exterior, &interior));
  EXPECT_EQ(exterior, std::vector<std::string>{"A"});
  EXPECT_EQ(interior, (std::vector<std::string>{"B", "C"}));
  // A flag without a block is written as no block.
  o->image.layerBlockLength = 0;
  ASSERT_TRUE(o->Save());
  // The file was 580 bytes before this save, so saving has to cut off the old block and not just
  // overwrite the start.
  EXPECT_EQ(Slurp(OptionsFile()).size(), 572u);
  EXPECT_EQ(Slurp(OptionsFile())[562], 0);
}

TEST_F(OptionsTest, InvalidRecordsAreReplacedByTheDefaults) {
  struct Case {
    const char* what;
    void (*change)(OptionsImage&);
    bool valid;
  };
  // Several rows sit on both sides of a limit: length units 0 and 5 are refused and 4 passes, area
  // and volume units 4 are refused and 3 passes, site values -1 and 5 are refused and 0 passes.
  const Case cases[] = {
      {"a size of 571", [](OptionsImage& o) { o.recordSize = 571; }, false},
      {"length unit 5", [](OptionsImage& o) { o.lengthUnit = 5; }, false},
      {"length unit 0", [](OptionsImage& o) { o.lengthUnit = 0; }, false},
      {"angle unit 0", [](OptionsImage& o) { o.angleUnit = 0; }, false},
      {"area unit 4", [](OptionsImage& o) { o.areaUnit = 4; }, false},
      {"volume unit 4", [](OptionsImage& o) { o.volumeUnit = 4; }, false},
      {"site 5", [](OptionsImage& o) { o.siteExport = 5; }, false},
      {"site -1", [](OptionsImage& o) { o.siteExport = -1; }, false},
      {"site representation 0", [](OptionsImage& o) { o.siteRepresentation = 0; }, false},
      {"length unit 4 leaves the factor", [](OptionsImage& o) { o.lengthUnit = 4; }, true},
      {"area, volume and angle 3", [](OptionsImage& o) { o.areaUnit = o.volumeUnit = o.angleUnit = 3; }, true},
      {"site 0 and representation 3", [](OptionsImage& o) { o.siteExport = 0, o.siteRepresentation = 3; }, true},
      {"a filter of 9 is not checked", [](OptionsImage& o) { o.saveFilter = 9; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OptionsImage image = Defaults();
    // A marker: the default is 0, so a 1 after Load() can only have come from the file, and a 0
    // shows that the whole record was replaced and not just the bad field.
    image.quantities = 1;
    c.change(image);
    WriteOptions(Record(image));
    OptionsRecord r;
    EXPECT_EQ(r.Load(), c.valid);
    EXPECT_EQ(r.image.quantities, c.valid ? 1 : 0) << "the defaults replace an invalid record";
  }
}

TEST_F(OptionsTest, LayerBlocksAreReadWithinTheirLength) {
  struct Case {
    const char* what;
    OptionsImage image;
    std::string block;
    bool present;
    std::vector<std::string> exterior, interior;
  };
  // All the bytes the length promises are present here, so only the cap can be the reason for
  // dropping this block.
  const std::string big(kMaxLayerBlock + 8, 'x');
  // The strings with NULs inside are built with an explicit length, since the plain constructor
  // would stop at the first NUL. In the second row the leading NUL is an empty name, which ends
  // the exterior list at once and leaves X to the interior one.
  const Case cases[] = {
      {"exterior A, interior B and C", WithBlock(8), std::string("A\0\0B\0C\0\0", 8), true, {"A"}, {"B", "C"}},
      {"an empty exterior list", WithBlock(4), std::string("\0X\0\0", 4), true, {}, {"X"}},
      {"a block without its final empty name", WithBlock(5), std::string("A\0\0B\0", 5), true, {"A"}, {"B"}},
      {"a last name without its NUL ends at the block", WithBlock(3), std::string("A\0B", 3), true, {"A", "B"}, {}},
      {"the file holds less than the length", WithBlock(100), std::string("A\0\0B\0\0", 6), false, {}, {}},
      {"longer than the cap", WithBlock(kMaxLayerBlock + 8), big, false, {}, {}},
      {"a length of 0", WithBlock(0), "", false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteOptions(Record(c.image, c.block));
    OptionsRecord r;
    // Load() succeeds in every row: a bad block costs the layer names, not the rest of the record.
    EXPECT_TRUE(r.Load());
    // The old contents show that GetLayerNames() empties both lists even when it returns false.
    std::vector<std::string> exterior = {"stale"}, interior = {"stale"};
    EXPECT_EQ(r.GetLayerNames(&exterior, &interior), c.present);
    EXPECT_EQ(exterior, c.exterior);
    EXPECT_EQ(interior, c.interior);
    // Flag and length are cleared together, so the record no longer promises a block that it does
    // not have.
    EXPECT_EQ(r.image.layerNamesFollow, c.present ? 1 : 0);
    if (!c.present) {
      EXPECT_EQ(r.image.layerBlockLength, 0u);
    }
  }
}

TEST_F(OptionsTest, LayerListsSortHostLayersByTheirNames) {
  int16_t exteriorLayer = 0, interiorLayer = 0, both = 0, otherCase = 0;
  ASSERT_TRUE(CreateLayer("Outside", &exteriorLayer));
  ASSERT_TRUE(CreateLayer("Inside", &interiorLayer));
  ASSERT_TRUE(CreateLayer("Both", &both));
  ASSERT_TRUE(CreateLayer("outside", &otherCase));
  OptionsRecord* o = GetOptions();
  ElemRecArray records = ElemRec_NewArray(1);
  // 2 stands for neither side, and it is also the answer while there are no names to compare with.
  EXPECT_EQ(o->ClassifyElementLayer(records, 0), 2) << "no layer names";
  o->SetLayerNames(true, {"Outside", "Both"}, {"Inside", "Both"});
  struct Case {
    int16_t layer;
    int32_t side;
  };
  // 1 is exterior and 0 interior. "Both" is in the two lists and gives 1, so the exterior list
  // wins; "outside" gives 2 because names are compared with their case.
  for (const Case& c : {Case{exteriorLayer, 1}, Case{interiorLayer, 0}, Case{both, 1}, Case{otherCase, 2},
                        Case{1, 2}}) {
    ElemRec_SetLayer(records, 0, c.layer);
    EXPECT_EQ(o->ClassifyElementLayer(records, 0), c.side) << c.layer;
  }
  // The variable starts at the other side's layer, so a call that wrote nothing would be noticed.
  int16_t layer = interiorLayer;
  ASSERT_TRUE(o->ChooseLayerForSide(true, &layer));
  EXPECT_EQ(layer, exteriorLayer) << "the exterior list's first";
  ASSERT_TRUE(o->ChooseLayerForSide(false, &layer));
  EXPECT_EQ(layer, interiorLayer);
  o->SetLayerNames(true, {"Outside"}, {});
  ASSERT_TRUE(o->Save());
  layer = exteriorLayer;
  // On failure the caller's layer is left alone, so it can go on with the layer it had.
  EXPECT_FALSE(o->ChooseLayerForSide(false, &layer)) << "an empty interior list";
  EXPECT_EQ(layer, exteriorLayer);
  ElemRec_FreeArray(&records);
}

TEST_F(OptionsTest, TheUnitChoicesSetTheFactors) {
  struct Case {
    int32_t length, area, volume, angle;
    double lengthFactor, areaFactor, volumeFactor, angleFactor;
  };
  // The last two rows show which choices leave a factor as it was: 3 for area, volume and angle,
  // and 4 for length. Length unit 3 still sets its own factor.
  const Case cases[] = {
      {1, 1, 1, 1, 1.0, 1.0, 1.0, 57.29577951308232},
      {2, 2, 2, 2, 1000.0, 10.76391041670957, 35.31466672148783, 1.0},
      {3, 3, 3, 3, 39.370078740157, 7.0, 8.0, 9.0},
      {4, 3, 3, 3, 6.0, 7.0, 8.0, 9.0},
  };
  OptionsRecord* o = GetOptions();
  for (const Case& c : cases) {
    // The factors are globals that outlive a row, so each row starts from values no unit choice
    // sets; a 7.0 afterwards means that the area factor was not touched.
    LengthUnitFactor = 6.0;
    AreaUnitFactor = 7.0;
    VolumeUnitFactor = 8.0;
    AngleUnitFactor = 9.0;
    o->image.lengthUnit = c.length;
    o->image.areaUnit = c.area;
    o->image.volumeUnit = c.volume;
    o->image.angleUnit = c.angle;
    ApplyUnitOptions();
    EXPECT_EQ(LengthUnitFactor, c.lengthFactor) << c.length;
    EXPECT_EQ(AreaUnitFactor, c.areaFactor) << c.area;
    EXPECT_EQ(VolumeUnitFactor, c.volumeFactor) << c.volume;
    EXPECT_EQ(AngleUnitFactor, c.angleFactor) << c.angle;
  }
}

TEST_F(OptionsTest, SingleOptions) {
  OptionsRecord* o = GetOptions();
  o->image.saveFilter = 5;
  // Set to 1 so that the 0 expected further down shows the field being cleared and not just its
  // default.
  o->image.cutCurvedWallAsBrep = 1;
  SetSaveAllOptions(false);
  EXPECT_EQ(GetSaveFilterOption(), 1);
  // This option is off by default, so it is SetSaveAllOptions(false) that turned it on.
  EXPECT_TRUE(GetKeepGlobalIdsOption());
  EXPECT_FALSE(GetDoorWindowAsBrepOption());
  SetSaveAllOptions(true);
  EXPECT_TRUE(GetDoorWindowAsBrepOption());
  EXPECT_TRUE(GetObjectAsBrepOption());
  EXPECT_EQ(o->image.cutCurvedWallAsBrep, 0);
  SetKeepGlobalIdsOption(false);
  EXPECT_FALSE(GetKeepGlobalIdsOption());
  // A path of 300 characters is cut to 255 and its NUL, which just fills the caller's 256 bytes.
  SetPsetConfigFile(true, std::string(300, 'p').c_str());
  char path[256] = {};
  ASSERT_TRUE(GetPsetConfigFile(path));
  EXPECT_EQ(std::strlen(path), 255u);
  // With false the given path is ignored and the stored one is emptied, so no old path is left
  // behind in the record.
  SetPsetConfigFile(false, "/ignored.xml");
  EXPECT_FALSE(GetPsetConfigFile(nullptr));
  EXPECT_EQ(o->image.psetConfigPath[0], 0);
  o->image.propertyDataInUse = 0;
  EXPECT_FALSE(GetPropertyDataFile(path));
}

}  // namespace
}  // namespace exchange::test
