// The release of a file from its header: only the FILE_SCHEMA record
// decides, read as Part 21 text; files that are not recognised say why.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "addon/hostapi/hostapi.h"
#include "dispatch/dispatch.h"
#include "platform/harness/harness.h"
#include "platform/harness/test_files.h"

namespace {

using dispatch::Recognition;

// Checks the recognition at two levels. The SchemaRecognition tests give header text in memory
// straight to RecognizeHeader and need no host. The IdentifyTest fixture writes real files and
// goes through IdentifyIfcSchema, which adds the location, the reading and its limits, and the id
// pair of the add-on to call. The texts of both come mostly from Header, so that a case spells out
// only the records it is about.
const std::string kDescription = "FILE_DESCRIPTION(('ViewDefinition [CoordinationView]'),'2;1');\n";
const std::string kName =
    "FILE_NAME('model.ifc','2003-10-17T12:00:00',('Author'),('Office'),'Pre','App','');\n";

// The record under test comes last in the header, so the scan has to get through everything in
// before to reach it. Passing another before is how the cases place misleading strings, or long
// padding, ahead of the record.
std::string Header(const std::string& schemaRecord, const std::string& before = kDescription + kName) {
  return "ISO-10303-21;\nHEADER;\n" + before + schemaRecord + "\nENDSEC;\nDATA;\n#1=IFCPERSON($,$,$,$,$,$,$,$);\n";
}

// One row of the table. A null release demands that the scan names none, but an empty schemas list
// is not compared at all, so such a row says nothing about the names the scan may have gathered.
struct HeaderCase {
  const char* what;
  std::string text;
  Recognition result;
  const char* release; // null when none
  std::vector<std::string> schemas;
};

// Recognition and the list of names are separate results: the IFC2X3 row is an unknown release and
// still lists its name, and a record cut after its closing quote is bad although the name was
// read.
TEST(SchemaRecognition, HeadersOfEveryKind) {
  const HeaderCase cases[] = {
      {"IFC 1.5.1", Header("FILE_SCHEMA(('IFC151'));"), Recognition::Recognised, "IFC 1.5.1", {"IFC151"}},
      {"IFC 2.0", Header("FILE_SCHEMA (('IFC20_LONGFORM'));"), Recognition::Recognised, "IFC 2.0",
       {"IFC20_LONGFORM"}},
      {"IFC 2x", Header("FILE_SCHEMA(('IFC2X_FINAL'));"), Recognition::Recognised, "IFC 2x",
       {"IFC2X_FINAL"}},
      {"IFC 2x2", Header("FILE_SCHEMA(('IFC2X2_FINAL'));"), Recognition::Recognised, "IFC 2x2",
       {"IFC2X2_FINAL"}},
      {"2x2 is not taken for 2x", Header("FILE_SCHEMA(('IFC2X2_FINAL'));"),
       Recognition::Recognised, "IFC 2x2", {"IFC2X2_FINAL"}},
      {"names in lower case", Header("file_schema(('ifc2x2_final'));"), Recognition::Recognised,
       "IFC 2x2", {"ifc2x2_final"}},
      {"several names: the first known one decides",
       Header("FILE_SCHEMA(('MY_EXTENSION','IFC2X2_FINAL','IFC151'));"), Recognition::Recognised,
       "IFC 2x2", {"MY_EXTENSION", "IFC2X2_FINAL", "IFC151"}},
      {"comments and line breaks inside the record",
       Header("FILE_SCHEMA /* the schema */ (\r\n  ( /* one */ 'IFC2X_FINAL'\n ) ) ;"),
       Recognition::Recognised, "IFC 2x", {"IFC2X_FINAL"}},
      {"another release named in the description does not decide",
       Header("FILE_SCHEMA(('IFC2X2_FINAL'));",
              "FILE_DESCRIPTION(('converted from IFC151 and IFC20_LONGFORM, FILE_SCHEMA IFC2X_FINAL'),"
              "'2;1');\n" + kName),
       Recognition::Recognised, "IFC 2x2", {"IFC2X2_FINAL"}},
      {"a file name that looks like a record", Header("FILE_SCHEMA(('IFC20_LONGFORM'));",
                                                       "FILE_NAME('FILE_SCHEMA((''IFC151''));',"
                                                       "'',(''),(''),'','','');\n"),
       Recognition::Recognised, "IFC 2.0", {"IFC20_LONGFORM"}},
      {"an apostrophe after \\S\\ stays in the string",
       Header("FILE_SCHEMA(('IFC2X2_FINAL'));",
              "FILE_DESCRIPTION(('Caf\\S\\'','x\\S\\''''),'2;1');\n" + kName),
       Recognition::Recognised, "IFC 2x2", {"IFC2X2_FINAL"}},
      {"quotes and backslashes before the end of a string",
       Header("FILE_SCHEMA(('IFC2X_FINAL'));",
              "FILE_NAME('it''s','a\\\\',('\\s\\''),(''''),'\\\\S\\','',"
              "'\\X2\\0041\\X0\\');\n"),
       Recognition::Recognised, "IFC 2x", {"IFC2X_FINAL"}},
      {"IFC 2x3", Header("FILE_SCHEMA(('IFC2X3'));"), Recognition::UnknownRelease, nullptr,
       {"IFC2X3"}},
      {"no FILE_SCHEMA record", Header(""), Recognition::NoFileSchema, nullptr, {}},
      {"FILE_SCHEMA only in the data section",
       "ISO-10303-21;\nHEADER;\n" + kDescription + "ENDSEC;\nDATA;\n#1=FILE_SCHEMA(('IFC2X2_FINAL'));\n",
       Recognition::NoFileSchema, nullptr, {}},
      {"cut inside the names", "ISO-10303-21;\nHEADER;\n" + kDescription + "FILE_SCHEMA(('IFC2X2_FI",
       Recognition::BadFileSchema, nullptr, {}},
      {"cut before the record ends", "ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('IFC2X2_FINAL')",
       Recognition::BadFileSchema, nullptr, {"IFC2X2_FINAL"}},
      {"a comment that never closes", "ISO-10303-21;\nHEADER;\n/* FILE_SCHEMA(('IFC2X2_FINAL'));",
       Recognition::NoFileSchema, nullptr, {}},
      {"names without quotes", Header("FILE_SCHEMA((IFC2X2_FINAL));"), Recognition::BadFileSchema,
       nullptr, {}},
      {"an empty list", Header("FILE_SCHEMA(());"), Recognition::BadFileSchema, nullptr, {}},
  };
  for (const HeaderCase& c : cases) {
    // The size is passed along because the scan works on a buffer with a length; the rows that are
    // cut short rely on it ending there.
    const dispatch::HeaderScan scan = dispatch::RecognizeHeader(c.text.data(), c.text.size());
    EXPECT_EQ(scan.result, c.result) << c.what;
    if (c.release) {
      // ASSERT rather than EXPECT, since the next line reads through the pointer.
      ASSERT_NE(scan.release, nullptr) << c.what;
      EXPECT_STREQ(scan.release->release, c.release) << c.what;
    } else {
      EXPECT_EQ(scan.release, nullptr) << c.what;
    }
    // Names are compared as written in the file, so the lower-case row expects 'ifc2x2_final' back
    // and not an upper-case form.
    if (!c.schemas.empty()) {
      EXPECT_EQ(scan.schemas, c.schemas) << c.what;
    }
  }
}

TEST(SchemaRecognition, TheTextEndsAtItsFirstZeroByte) {
  std::string text = Header("FILE_SCHEMA(('IFC2X2_FINAL'));");
  // Replaces the line break just before the record. The size passed still covers the whole text,
  // so only stopping at the zero byte can give NoFileSchema.
  text[text.find("FILE_SCHEMA") - 1] = '\0';
  EXPECT_EQ(dispatch::RecognizeHeader(text.data(), text.size()).result, Recognition::NoFileSchema);
}

TEST(SchemaRecognition, EachReleaseHandsToItsAddOn) {
  const auto& releases = dispatch::KnownReleases();
  // Must hold before the entries are indexed. The order is part of the check: 1.5.1, 2.0, 2x, 2x2.
  ASSERT_EQ(releases.size(), 4u);
  EXPECT_EQ(releases[0].addonId, 0x9AD951EEu);
  EXPECT_EQ(releases[1].addonId, 0xE7DC5237u);
  EXPECT_EQ(releases[2].addonId, 0xFDF15B36u);
  EXPECT_EQ(releases[3].addonId, 0x751E6F7Eu) << "Torvex";
}

// Files read through the host's file library, in process.
class IdentifyTest : public ::testing::Test {
 protected:
  // The host API layer keeps its table in global state, and the table installed here lives inside
  // h. It is therefore set up anew for each test, and a file system factory kept from an earlier
  // host is forgotten.
  void SetUp() override {
    h.host().SetActiveModule(h.linkInProcess("kelvane"));
    hostapi::InstallHostTable(&h.host().Table());
    hostapi::ForgetFileSystemFactory();
    dir = pltest::TestFolder("identify_");
  }
  // Runs after each test, whether the file was recognised or not, so every early return in the
  // recognition must also have closed its file and given back its object blocks. The table is
  // reset here because h is destroyed afterwards.
  void TearDown() override {
    hostapi::ResetHostTable();
    EXPECT_EQ(h.ferrio().LiveFiles(), 0u);
    EXPECT_EQ(h.ferrio().LiveObjectBlocks(), 0u);
    EXPECT_TRUE(h.faults().Empty());
  }
  // Binary mode keeps each line break at the one byte it has in the string; the tests at the 100
  // byte limit need the exact size.
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir + name, std::ios::binary) << bytes;
    return dir + name;
  }
  // Releases the location on both outcomes, so that a failed recognition leaves none behind. The
  // scan is filled in for the caller even when the answer is false, which is how the tests learn
  // the reason.
  bool Identify(const std::string& path, uint32_t (&pair)[2], dispatch::HeaderScan& scan) {
    const PlObjectId location = h.host().NewLocation(path);
    const bool found = dispatch::IdentifyIfcSchema(location, pair, &scan);
    h.host().ReleaseLocation(location);
    return found;
  }
  planora::Harness h;
  std::string dir;
};

TEST_F(IdentifyTest, TheFirst1999BytesAreReadAndMoreThan100AreNeeded) {
  uint32_t pair[2] = {0, 0};
  dispatch::HeaderScan scan;
  const std::string good = Header("FILE_SCHEMA(('IFC2X2_FINAL'));");
  ASSERT_TRUE(Identify(Write("good.ifc", good), pair, scan));
  EXPECT_EQ(pair[0], 0x4B762F64u);
  EXPECT_EQ(pair[1], 0x751E6F7Eu);

  // The record is 30 bytes, so 70 spaces bring the file to exactly 100, which is still too short;
  // one more space makes it 101 and it is recognised. No ISO or HEADER line is needed before the
  // record.
  const std::string tiny = "FILE_SCHEMA(('IFC2X2_FINAL'));";
  const std::string exactly100 = tiny + std::string(100 - tiny.size(), ' ');
  EXPECT_FALSE(Identify(Write("100.ifc", exactly100), pair, scan));
  EXPECT_EQ(scan.result, Recognition::TooShort);
  EXPECT_TRUE(Identify(Write("101.ifc", exactly100 + " "), pair, scan)) << "101 bytes are examined";

  // The padding is 2005 bytes and follows 22 bytes of opening lines, so the record starts at
  // offset 2027. The 1999 bytes that are read end inside the comment.
  const std::string padding = "/*" + std::string(2000, '.') + "*/\n";
  EXPECT_FALSE(Identify(Write("long.ifc", Header("FILE_SCHEMA(('IFC2X2_FINAL'));", padding)), pair, scan));
  EXPECT_EQ(scan.result, Recognition::NoFileSchema) << "the record lies beyond the first 1999 bytes";

  // A file that cannot be opened and one that opens but is empty give different reasons.
  EXPECT_FALSE(Identify(dir + "missing.ifc", pair, scan));
  EXPECT_EQ(scan.result, Recognition::Unreadable);
  EXPECT_FALSE(Identify(Write("empty.ifc", ""), pair, scan));
  EXPECT_EQ(scan.result, Recognition::TooShort);
}

TEST_F(IdentifyTest, ABadLocationOrAFailingLibraryIsNotRecognised) {
  uint32_t pair[2] = {0, 0};
  dispatch::HeaderScan scan;
  EXPECT_FALSE(dispatch::IdentifyIfcSchema(0, pair, &scan));
  // Made and released by hand, since Identify would hide which location is passed.
  const PlObjectId relative = h.host().NewLocation("relative/path.ifc");
  EXPECT_FALSE(dispatch::IdentifyIfcSchema(relative, pair, &scan)) << "an invalid location";
  h.host().ReleaseLocation(relative);
  const std::string good = Write("good.ifc", Header("FILE_SCHEMA(('IFC2X_FINAL'));"));
  // This fault is used up by one open: the next call gets as far as reading without a reset.
  h.ferrio().faults.failOpen = 1;
  EXPECT_FALSE(Identify(good, pair, scan));
  EXPECT_EQ(scan.result, Recognition::Unreadable);
  // The file is longer than 100 bytes, so TooShort here shows that the bytes actually read are
  // what counts, not the size of the file.
  h.ferrio().faults.shortRead = 60;
  EXPECT_FALSE(Identify(good, pair, scan)) << "a read that gives 60 bytes";
  EXPECT_EQ(scan.result, Recognition::TooShort);
  h.ferrio().faults.shortRead = 0;
  // The same file succeeds once the faults are gone, so the failures above were not due to its
  // contents.
  EXPECT_TRUE(Identify(good, pair, scan));
  EXPECT_EQ(pair[1], 0xFDF15B36u);
}

TEST_F(IdentifyTest, RealFilesOfOtherPrograms) {
  const std::string shared = PL_SHARED_DIR "/ifc";
  // Only the folder is tested for, so without the shared files the test is skipped and does not
  // fail.
  if (!std::filesystem::exists(shared)) GTEST_SKIP() << shared << " is absent";
  struct RealFile {
    const char* path;
    bool recognised;
    uint32_t addon;
  };
  const RealFile files[] = {
      {"/2x2/revit2011-testfile.ifc", true, 0x751E6F7E},
      {"/2x0/ifc20-geo-columns.ifc", true, 0xE7DC5237},
      {"/2x3/BathroomWindow.ifc", false, 0},
  };
  for (const RealFile& f : files) {
    uint32_t pair[2] = {0, 0};
    dispatch::HeaderScan scan;
    EXPECT_EQ(Identify(shared + f.path, pair, scan), f.recognised) << f.path;
    // The id of a file that is not recognised is not compared; the 0 in its row is only a filler.
    if (f.recognised) {
      EXPECT_EQ(pair[1], f.addon) << f.path;
    }
  }
}

} // namespace
