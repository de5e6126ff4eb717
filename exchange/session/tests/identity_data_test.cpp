// The identity data: its GlobalIds of project, site, building and storeys
// (storeys by elevation within 0.00001), the stored block byte for byte,
// the reader's checks of every record, the block kept with the project by
// the host, and the check of a file against it.
#include <cstring>
#include <string>
#include <vector>

#include "exchange/session/tests/exchange_fixture.h"

namespace exchange::test {
namespace {

// Each GlobalId here is 22 characters long. kFirst is in none of the files the matching tests
// read, so there it stands for a storey the file does not have.
const std::string kProject = "2LVZWGpqcbNdjs4jnknQhK";
const std::string kSite = "2g_61XcfDBl_gmDy4OL22I";
const std::string kBuilding = "2$TgXnPUqm6cOdIfs67Tjc";
const std::string kGround = "2_xK3ZpyeXDy0IfqE8076s";
const std::string kFirst = "2qdzJIrir9Hf4v74VR8THd";

// Reads in the byte order of the machine. The memcpy keeps this valid at any offset, but nothing
// checks the range: the four bytes from `at` must lie inside the block.
int32_t I32(const std::vector<uint8_t>& b, size_t at) {
  int32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// The (tag, length) of each record of a block, in order.
std::vector<std::pair<int32_t, int32_t>> Records(const std::vector<uint8_t>& block) {
  std::vector<std::pair<int32_t, int32_t>> out;
  // The block starts with four bytes of mark and version, so the first record head is at 4. The
  // condition keeps both reads of a head, eight bytes in all, inside the block.
  for (size_t at = 4; at + 8 <= block.size();) {
    out.emplace_back(I32(block, at), I32(block, at + 4));
    // The head is listed before this check, so the end record (111, 0) appears in the result. A
    // length of 0 or less would leave `at` in place or send it backwards, hence the stop.
    if (I32(block, at + 4) <= 0) break;
    // A record's length includes its own 8-byte head: 101 starts at 4 with length 1412, so 102
    // starts at 1416.
    at += static_cast<size_t>(I32(block, at + 4));
  }
  return out;
}

class IdentityDataTest : public ExchangeTest {
 protected:
  // Identity data of the sample building: one project, site and building,
  // two storeys, and the file it was read from when a name is given.
  ProjectIdentityData& Sample(const std::string& name = "two_storey_building.ifc") {
    // Works on the one set of identity data the tested functions share. A second call of Sample
    // overwrites these lists and the file location, and the returned reference must not be used
    // after FreeProjectIdentityData.
    EXPECT_TRUE(RefreshProjectIdentityData(1));
    ProjectIdentityData& d = *ExistingIdentityData();
    d.projects = {kProject};
    d.sites = {kSite};
    d.buildings = {kBuilding};
    d.storeys = {{kGround, 0.0}, {kFirst, 3.0}};
    d.associatedFile = name.empty() ? IfcFileLocation() : IfcFileLocation{name, "/projects/" + name, 0, 0};
    return d;
  }
  // The block is taken by value, so the caller's good block stays whole and calls can be nested to
  // change two fields. `at` must leave room for four bytes.
  static std::vector<uint8_t> Patched(std::vector<uint8_t> block, size_t at, int32_t value) {
    std::memcpy(block.data() + at, &value, 4);
    return block;
  }
};

TEST_F(IdentityDataTest, TheBlockOfTheSampleBuildingByteForByte) {
  const std::vector<uint8_t> block = BuildIdentityBlock(Sample());
  // 4 bytes of mark and version plus the record lengths: 1412 + 356 + 3 * 32 + 2 * 40 + 2 * 268 +
  // 76 = 2556, and 8 for the head of the end record, whose length is given as 0.
  ASSERT_EQ(block.size(), 2568u);
  EXPECT_EQ(block[0], 0x57);
  EXPECT_EQ(block[1], 0x57);
  EXPECT_EQ(block[2], 2);
  EXPECT_EQ(block[3], 0);
  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {101, 1412}, {102, 356}, {103, 32}, {104, 32}, {105, 32}, {106, 40},
      {106, 40},   {107, 268}, {108, 268}, {110, 76}, {111, 0}};
  EXPECT_EQ(Records(block), expected);
  // Record 101 has its head at 4 to 11, then the number of entries at 12, and the first entry
  // begins at 16. The text offsets below are counted from that 16.
  EXPECT_EQ(I32(block, 12), 1) << "one entry";
  EXPECT_EQ(I32(block, 16), 2);
  EXPECT_EQ(I32(block, 20), 23);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()) + 16 + 136), "Building Design");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()) + 16 + 520), "Buiding Designer Office");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()) + 1416 + 8), "two_storey_building.ifc");
  double elevation = 0;
  // Past records 101 and 102, the three 32-byte records and the first storey lies the second
  // storey at 1908. Its elevation follows the 8-byte head and 24 bytes for the GlobalId, at 1940.
  std::memcpy(&elevation, block.data() + 1416 + 356 + 3 * 32 + 40 + 32, 8);
  EXPECT_EQ(elevation, 3.0);

  // Without the 356 bytes of record 102, 2568 becomes 2212. This call changes the shared data, but
  // `block` is a separate copy and still describes the named file.
  EXPECT_EQ(BuildIdentityBlock(Sample("")).size(), 2212u) << "no file name, no record 102";
  ProjectIdentityData fresh;
  ASSERT_TRUE(ReadIdentityBlock(block.data(), block.size(), fresh));
  EXPECT_EQ(BuildIdentityBlock(fresh), block) << "read back and built again, byte for byte";
}

TEST_F(IdentityDataTest, StoreyGlobalIdsByElevation) {
  ProjectIdentityData& d = Sample();
  d.storeys = {{kFirst, 3.000004}};
  // The stored 3.000004 is 0.000004 away from 3.0, so the stored GlobalId is returned and no
  // storey is added.
  EXPECT_EQ(GetStoreyGlobalId(3.0).View(), kFirst) << "within 0.00001";
  EXPECT_EQ(d.storeys.size(), 1u);
  // The distance counts from the stored 3.000004, not from 3.0: 0.000016 is over the tolerance, so
  // a new GlobalId is made and stored with the elevation asked for.
  const ifc::IfcString made = GetStoreyGlobalId(3.00002);
  EXPECT_NE(made.View(), kFirst);
  EXPECT_EQ(made.Length(), 22u);
  ASSERT_EQ(d.storeys.size(), 2u);
  EXPECT_EQ(d.storeys[1].elevation, 3.00002);

  ReadData("#1=IFCBUILDINGSTOREY('" + kGround + "',$,$,$,$,$,$,$,.ELEMENT.,0.);\n");
  d.storeys.clear();
  ASSERT_NE(Instance(1), nullptr);
  AddStoreyIdentity(ifc::IfcHandle(Instance(1)), 0.0);
  // The same GlobalId at the same elevation is not added twice; only the next call, at 3.0, makes
  // the second entry.
  AddStoreyIdentity(ifc::IfcHandle(Instance(1)), 0.0);
  AddStoreyIdentity(ifc::IfcHandle(Instance(1)), 3.0);
  ASSERT_EQ(d.storeys.size(), 2u) << "the same GlobalId at another elevation is another storey";
  EXPECT_EQ(d.storeys[1].elevation, 3.0);
  AddStoreyIdentity(ifc::IfcHandle(), 6.0);
  EXPECT_EQ(d.storeys.size(), 3u) << "a storey without an instance gets a new GlobalId";
  // From here on `d` refers to data that is gone, so the remaining checks go through
  // ExistingIdentityData and the getter.
  FreeProjectIdentityData();
  AddStoreyIdentity(ifc::IfcHandle(Instance(1)), 0.0);
  EXPECT_EQ(ExistingIdentityData(), nullptr) << "nothing is made for a storey";
  EXPECT_FALSE(GetStoreyGlobalId(0.0).IsSet());
}

TEST_F(IdentityDataTest, ProjectSiteAndBuildingKeepOneGlobalIdEach) {
  // A string of its own, so it can still be compared after the identity data has been freed below.
  const std::string a(GetProjectGlobalId().View());
  EXPECT_EQ(a.size(), 22u);
  EXPECT_EQ(GetProjectGlobalId().View(), a);
  EXPECT_EQ(GetProjectGlobalId().View(), a);
  EXPECT_NE(GetSiteGlobalId().View(), a);
  FreeProjectIdentityData();
  // Unlike the storey functions, this getter needs no identity data beforehand: it makes what is
  // missing and then returns the same GlobalId until the data is freed.
  EXPECT_NE(GetProjectGlobalId().View(), a) << "new identity data, a new GlobalId";
  // The import keeps the file's: the first of each kind.
  FreeProjectIdentityData();
  ReadData("#1=IFCPROJECT('" + kProject + "',$,$,$,$,$,$,(),$);\n#2=IFCPROJECT('" + kSite +
           "',$,$,$,$,$,$,(),$);\n#3=IFCPROJECT($,$,$,$,$,$,$,(),$);\n");
  // The project without a GlobalId has to come first, while there is no identity data, to show
  // that it does not create any. Instance 1 then creates it, and instance 2 finds a project
  // already kept and changes nothing.
  KeepSpatialGlobalId(SpatialKind::Project, ifc::IfcHandle(Instance(3)));
  EXPECT_EQ(ExistingIdentityData(), nullptr) << "no GlobalId to keep";
  KeepSpatialGlobalId(SpatialKind::Project, ifc::IfcHandle(Instance(1)));
  KeepSpatialGlobalId(SpatialKind::Project, ifc::IfcHandle(Instance(2)));
  EXPECT_EQ(ExistingIdentityData()->projects, std::vector<std::string>{kProject});
  EXPECT_EQ(GetProjectGlobalId().View(), kProject);
}

TEST_F(IdentityDataTest, TheReaderTakesTheFirstOfEachSpatialRecordAndTheWholePath) {
  // The name has 45 + 4 = 49 characters, more than the name field of record 102 can hold, while
  // the path of 59 characters fits.
  ProjectIdentityData& d = Sample(std::string(45, 'n') + ".ifc");
  // The second project adds another record 103, but behind record 102, so the file name is still
  // at 1416 + 8.
  d.projects = {kProject, kSite};
  const std::vector<uint8_t> block = BuildIdentityBlock(d);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()) + 1416 + 8), std::string(39, 'n'))
      << "the name field holds 39 characters";
  ProjectIdentityData fresh;
  ASSERT_TRUE(ReadIdentityBlock(block.data(), block.size(), fresh));
  EXPECT_EQ(fresh.projects, std::vector<std::string>{kProject}) << "two records 103, one project";
  EXPECT_EQ(fresh.associatedFile.path, "/projects/" + std::string(45, 'n') + ".ifc");
  EXPECT_EQ(fresh.associatedFile.name, std::string(45, 'n') + ".ifc") << "the name comes whole from the path";
  // The path has 1 + 299 = 300 characters. The refusal must leave the location stored before
  // untouched, which the last check confirms.
  IfcFileLocation tooLong{"x.ifc", "/" + std::string(299, 'p'), 0, 0};
  EXPECT_FALSE(SetAssociatedIfcFile(&tooLong)) << "a path the block cannot hold is refused, not cut";
  EXPECT_EQ(d.associatedFile.path, "/projects/" + std::string(45, 'n') + ".ifc");
}

// Every record is checked against the block: a malformed one ends the
// reading, is reported, and what was read before it stays.
TEST_F(IdentityDataTest, MalformedBlocksOnATableOfFaults) {
  const std::vector<uint8_t> good = BuildIdentityBlock(Sample());
  // Offsets of the heads of records 103 and 104, at 1772 and 1804. They hold only for a sample
  // with a file name, since record 102 comes before them.
  const size_t project = 1416 + 356, site = project + 32;
  struct Case {
    const char* what;
    std::vector<uint8_t> block;
    // False when reading stops before or within the entry record 101; true once that record has
    // been read, even if a later one ends the reading.
    bool read;
    size_t projects, sites;
    // Not every stop is reported: another byte order or version, an unknown tag, a length that
    // does not suit its tag and a leading record of length 0 all end without a warning.
    bool reported;
  };
  // Leaves the head of the site record and 12 of its 24 content bytes, so its length of 32 reaches
  // past the end of the block.
  std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(site + 20));
  std::vector<uint8_t> other = good;
  other[0] = other[1] = 0x4D;
  const Case cases[] = {
      {"whole", good, true, 1, 1, false},
      {"another byte order", other, false, 0, 0, false},
      {"another version", Patched(good, 0, 0x00035757), false, 0, 0, false},
      {"entries counted beyond their record", Patched(good, 12, 2), false, 0, 0, true},
      {"a negative count", Patched(good, 12, -1), false, 0, 0, true},
      {"the entry record longer than the block", Patched(good, 8, 1 << 30), false, 0, 0, true},
      {"a record shorter than its head", Patched(good, site + 4, 4), true, 1, 0, true},
      {"a record beyond the block", Patched(good, site + 4, 1 << 20), true, 1, 0, true},
      {"a record cut by the block's end", cut, true, 1, 0, true},
      {"a length that is not its tag's", Patched(good, site + 4, 40), true, 1, 0, false},
      {"an unknown tag", Patched(good, site, 120), true, 1, 0, false},
      {"a record of length 0 in front of the entries", Patched(Patched(good, 4, 105), 8, 0), false, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Warnings of earlier cases stay in the count, so each case compares the number of lines
    // before and after its own reading.
    const size_t lines = LinesStartingWith("Warning: The identity data stored with the project");
    ProjectIdentityData fresh;
    EXPECT_EQ(ReadIdentityBlock(c.block.data(), c.block.size(), fresh), c.read);
    EXPECT_EQ(fresh.projects.size(), c.projects);
    EXPECT_EQ(fresh.sites.size(), c.sites);
    EXPECT_EQ(LinesStartingWith("Warning: The identity data stored with the project") - lines, c.reported ? 1u : 0u);
  }
}

TEST_F(IdentityDataTest, TheHostKeepsTheBlockWithTheProject) {
  // Starts without a file name, which alone would give 2212 bytes. The stored 2568 therefore show
  // that the location passed to the save was taken into record 102.
  Sample("");
  FileNamePath location{};
  std::strcpy(location.name, "house.ifc");
  std::strcpy(location.path, "/projects/house.ifc");
  ASSERT_TRUE(SaveProjectIdentityData(&location));
  const std::vector<uint8_t> stored = h.host().identityBlock;
  EXPECT_EQ(stored.size(), 2568u);
  EXPECT_TRUE(hostapi::QuerySizedData(nullptr));
  // Drops the data in memory, so what is checked next can only have come from the host's block.
  FreeProjectIdentityData();
  ASSERT_TRUE(LoadProjectIdentityData());
  ProjectIdentityData& loaded = *ExistingIdentityData();
  EXPECT_EQ(loaded.associatedFile.path, "/projects/house.ifc");
  EXPECT_EQ(loaded.storeys.size(), 2u);
  // Without a location the save keeps the file that was loaded; otherwise the block would lose
  // record 102 and differ from the stored one.
  ASSERT_TRUE(SaveProjectIdentityData(nullptr));
  EXPECT_EQ(h.host().identityBlock, stored) << "loaded and saved again, byte for byte";
  // A reset of the add-on's state saves identity data that says nothing:
  // the project's block stays.
  DisposeIdentityTable();
  FreeProjectIdentityData();
  ASSERT_TRUE(RefreshProjectIdentityData(1));
  // The save returns true although it writes nothing, so its result does not tell whether the
  // host's block was replaced.
  EXPECT_TRUE(SaveProjectIdentityData(nullptr));
  EXPECT_EQ(h.host().identityBlock, stored);
  FreeProjectIdentityData();
  h.host().identityBlock.clear();
  EXPECT_FALSE(LoadProjectIdentityData());
  EXPECT_EQ(ExistingIdentityData(), nullptr) << "no block, no identity data";
}

TEST_F(IdentityDataTest, StoredFileNamesAndTheTreeState) {
  // Setting a file name does not create identity data; without it the call has no effect.
  SetProjectPsetConfigFile(true, "config.xml");
  EXPECT_EQ(ExistingIdentityData(), nullptr) << "nothing without identity data";
  ASSERT_TRUE(RefreshProjectIdentityData(1));
  std::string text = "x";
  bool use = true;
  EXPECT_FALSE(GetProjectPropertyDataFile(&use, &text)) << "never set";
  SetProjectPropertyDataFile(true, "data.xml");
  SetProjectPropertyDataFile(true, nullptr);
  ASSERT_TRUE(GetProjectPropertyDataFile(&use, &text));
  EXPECT_TRUE(use);
  EXPECT_EQ(text, "data.xml") << "use without a text keeps the text";
  // A null text has two meanings: with use it keeps the stored text, without use it empties it.
  // The entry still counts as set, so the getter goes on returning true.
  SetProjectPropertyDataFile(false, nullptr);
  ASSERT_TRUE(GetProjectPropertyDataFile(&use, &text));
  EXPECT_FALSE(use);
  EXPECT_EQ(text, "");
  // Set again with use, so that the flags read back from the block below differ from those of a
  // fresh ProjectIdentityData.
  SetProjectPropertyDataFile(true, "data.xml");
  // Cut twice: to kTextRoom characters when it is set, and to 255 when the block is built.
  SetProjectPsetConfigFile(true, std::string(300, 'c').c_str());
  ASSERT_TRUE(GetProjectPsetConfigFile(&text));
  EXPECT_EQ(text.size(), StoredFileName::kTextRoom);
  SetTreeViewState(7);
  EXPECT_EQ(GetTreeViewState(), 7);
  const std::vector<uint8_t> block = BuildIdentityBlock(*ExistingIdentityData());
  ProjectIdentityData fresh;
  ASSERT_TRUE(ReadIdentityBlock(block.data(), block.size(), fresh));
  EXPECT_EQ(fresh.psetConfigFile.text.size(), 255u) << "the block holds 255 characters";
  EXPECT_TRUE(fresh.propertyDataFile.use && fresh.propertyDataFile.set);
  EXPECT_EQ(fresh.treeViewState, 7);
  FreeProjectIdentityData();
  EXPECT_EQ(GetTreeViewState(), 0);
}

TEST_F(IdentityDataTest, AFileMatchesWhenItHasEveryStoredGlobalId) {
  ReadData("#1=IFCPROJECT('" + kProject + "',$,$,$,$,$,$,(),$);\n"
           "#2=IFCBUILDINGSTOREY('" + kGround + "',$,$,$,$,$,$,$,.ELEMENT.,0.);\n"
           "#3=IFCBUILDINGSTOREY($,$,$,$,$,$,$,$,.ELEMENT.,0.);\n");
  // Hands the file over from dataFile to the current file, so it has to be let go with
  // ReleaseCurrentIfcFile at the end.
  SetCurrentIfcFile(dataFile.release());
  EXPECT_FALSE(IdentityDataMatchesFile()) << "no identity data";
  ASSERT_TRUE(RefreshProjectIdentityData(1));
  ProjectIdentityData& d = *ExistingIdentityData();
  EXPECT_TRUE(IdentityDataMatchesFile()) << "empty lists match any file";
  d.projects = {kProject};
  d.storeys = {{kGround, 0.0}};
  EXPECT_TRUE(IdentityDataMatchesFile());
  d.storeys.push_back({kFirst, 3.0});
  EXPECT_FALSE(IdentityDataMatchesFile()) << "one stored storey missing from the file";
  d.storeys = {{kGround, 0.0}};
  // The text does occur in the file, but as the GlobalId of the project; the search goes by kind.
  d.sites = {kProject};
  EXPECT_FALSE(IdentityDataMatchesFile()) << "a project's GlobalId is no site's";
  // Each list that caused a mismatch is emptied before the next check, so that a single cause is
  // left for each expected false.
  d.sites.clear();
  d.buildings = {""};
  EXPECT_FALSE(IdentityDataMatchesFile()) << "an empty GlobalId matches nothing";
  ReleaseCurrentIfcFile();
  // The project and the storey still stored here matched before, so the missing file is the only
  // reason for the false.
  d.buildings.clear();
  EXPECT_FALSE(IdentityDataMatchesFile()) << "no current file";
}

// A file that repeats a storey's GlobalId and has one without any, against
// stored lists that repeat, miss or only nearly match what it holds.
TEST_F(IdentityDataTest, DuplicateAndMissingGlobalIdsMatchByKindAndExactText) {
  ReadData("#1=IFCPROJECT('" + kProject + "',$,$,$,$,$,$,(),$);\n"
           "#2=IFCSITE('" + kSite + "',$,$,$,$,$,$,$,.ELEMENT.,$,$,$,$,$);\n"
           "#3=IFCBUILDING('" + kBuilding + "',$,$,$,$,$,$,$,.ELEMENT.,$,$,$);\n"
           "#4=IFCBUILDINGSTOREY('" + kGround + "',$,$,$,$,$,$,$,.ELEMENT.,0.);\n"
           "#5=IFCBUILDINGSTOREY('" + kGround + "',$,$,$,$,$,$,$,.ELEMENT.,3.);\n"
           "#6=IFCBUILDINGSTOREY($,$,$,$,$,$,$,$,.ELEMENT.,6.);\n");
  SetCurrentIfcFile(dataFile.release());
  ASSERT_TRUE(RefreshProjectIdentityData(1));
  ProjectIdentityData& d = *ExistingIdentityData();
  std::string lower = kGround;
  lower[1] = 'X';
  // Kinds left empty ask nothing of the file, so most failing cases fill just the list under test.
  // kFirst is tried in both places of the storey list because one matching storey must not hide a
  // missing one, whatever their order.
  const struct {
    const char* name;
    std::vector<std::string> projects, sites, buildings, storeys;
    bool matches;
  } cases[] = {
      {"every kind once", {kProject}, {kSite}, {kBuilding}, {kGround}, true},
      {"a storey stored twice, held twice", {kProject}, {kSite}, {kBuilding}, {kGround, kGround}, true},
      {"a project stored twice", {kProject, kProject}, {}, {}, {}, true},
      {"the second stored storey missing", {}, {}, {}, {kGround, kFirst}, false},
      {"the first stored storey missing", {}, {}, {}, {kFirst, kGround}, false},
      {"a missing site behind matching storeys", {kProject}, {kFirst}, {kBuilding}, {kGround}, false},
      {"a storey's GlobalId is no building's", {}, {}, {kGround}, {}, false},
      {"a building's GlobalId is no storey's", {}, {}, {}, {kBuilding}, false},
      {"GlobalIds differ in case", {}, {}, {}, {lower}, false},
      {"a GlobalId cut short", {}, {}, {}, {kGround.substr(0, 21)}, false},
      {"an empty stored storey", {}, {}, {}, {""}, false},
  };
  for (const auto& c : cases) {
    d.projects = c.projects;
    d.sites = c.sites;
    d.buildings = c.buildings;
    d.storeys.clear();
    // Replaces the storeys of the case before and places them 3.0 apart: a GlobalId stored twice
    // gets the elevations 0.0 and 3.0, like the two storeys in the file that share it.
    for (size_t k = 0; k < c.storeys.size(); ++k) d.storeys.push_back({c.storeys[k], 3.0 * double(k)});
    EXPECT_EQ(IdentityDataMatchesFile(), c.matches) << c.name;
  }
  ReleaseCurrentIfcFile();
}

}  // namespace
}  // namespace exchange::test
