// The files of other programs in ../shared/ifc, read through the entity
// readers: per file the records, the instances and the messages of reading
// and of validation, the first error of the files that cannot be read; and
// what the toolkit writes of each reads back to the same instances, which
// write again to the same bytes.
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "step/readers/tests/reader_test_support.h"
#include "platform/harness/test_files.h"

namespace ifc::test {
namespace {

// One row of the table below. The order of the fields is the order in which the rows are filled
// and in which the test prints its counts, so a change here must be made in all three places.
struct FileCase {
  const char* path;  // under ../shared/ifc
  int64_t records;
  int64_t instances;
  int32_t readWarnings;
  int32_t readErrors;
  int32_t checkWarnings;
  int32_t checkErrors;
  int32_t firstError;  // code of the first error, 0 without one
};

// What one read produced, in the columns of FileCase. The counters start at zero because
// ReadCounts only adds to them. headerRead has no column: it decides whether the test goes on to
// the round trip.
struct Counts {
  int64_t records = 0;
  int64_t instances = 0;
  int32_t readWarnings = 0, readErrors = 0, checkWarnings = 0, checkErrors = 0, firstError = 0;
  bool headerRead = false;
};

// Uses the range test that the other reader tests use to leave validation messages out, so that
// both split the codes at the same bounds.
bool IsCheckCode(int32_t code) { return IsValidationCode(code); }

class DiskFile : public IfcFile {
 public:
  DiskFile() : IfcFile(nullptr, 0, 0) {}
};

// Reads the path into the caller's file, which keeps its instances for a later WriteBack. The
// result of ReadFile is dropped, since many rows expect errors and the counts are what is judged.
Counts ReadCounts(DiskFile& file, const std::string& path) {
  // Made before the read and local to it, so the counts cover the messages of this one read.
  CapturedLog log;
  (void)file.ReadFile(path.c_str(), false);
  Counts c;
  c.records = file.RecordCount();
  c.instances = file.Count();
  c.headerRead = file.HeaderWasRead();
  for (int32_t code : log.Codes()) {
    // The ten-thousands digit gives the severity: 10032 / 10000 is 1, a warning, and 20046 / 10000
    // is 2, an error. Codes of other severities enter no column.
    const int32_t severity = code / 10000;
    // Takes the earliest error of either kind, before the split into reading and validation. The
    // row of the windows in a curved wall therefore has no reading errors but a first error of
    // 20046, from validation. Zero means that none has been seen yet.
    if (severity == 2 && c.firstError == 0) c.firstError = code;
    // Both branches of the conditional are fields of the same type, so the increment lands in the
    // field chosen.
    if (severity == 1) ++(IsCheckCode(code) ? c.checkWarnings : c.readWarnings);
    if (severity == 2) ++(IsCheckCode(code) ? c.checkErrors : c.readErrors);
  }
  return c;
}

using pltest::Slurp;

// Writes what the file holds; true when the write succeeded.
bool WriteBack(DiskFile& file, const std::string& path) {
  CapturedLog log;
  // Only the exact text "2;2" selects kLevel22; any other level, an empty one included, is written
  // as kLevel21.
  const int32_t level = file.FileDescription().implementationLevel.View() == "2;2" ? kLevel22 : kLevel21;
  // Name and description are handed back as the file holds them. The test compares two writes byte
  // for byte, so header values made anew for each write could make them differ.
  return file.WriteFile(path.c_str(), level, file.FileName(), file.FileDescription(), false, false);
}

class RealFile : public testing::TestWithParam<FileCase> {};

// The row checks the reading of the source file; the round trip then checks only what the toolkit
// kept of it. Values are not compared field by field: a value changed by writing and reading back
// shows as a difference between the two written files.
TEST_P(RealFile, ReadsWithItsMessagesAndWritesBackWhatItHolds) {
  const FileCase& want = GetParam();
  const std::filesystem::path path = std::filesystem::path(PL_SHARED_DIR) / "ifc" / want.path;
  // Without the skip, an absent file would be compared with its row as if it had been read.
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "missing " << path;
  DiskFile file;
  const Counts got = ReadCounts(file, path.string());
  // Compared as one row of the table, so that a difference shows the row.
  auto row = [](int64_t records, int64_t instances, int32_t rw, int32_t re, int32_t cw, int32_t ce, int32_t first) {
    // The text has the form of a table row after its path, such as "611, 597, 7, 26, 0, 18, 20003"
    // for TST.ifc.
    std::ostringstream text;
    text << records << ", " << instances << ", " << rw << ", " << re << ", " << cw << ", " << ce << ", " << first;
    return text.str();
  };
  // An expectation and not an assertion, so the round trip still runs when the counts differ.
  EXPECT_EQ(row(got.records, got.instances, got.readWarnings, got.readErrors, got.checkWarnings, got.checkErrors,
                got.firstError),
            row(want.records, want.instances, want.readWarnings, want.readErrors, want.checkWarnings,
                want.checkErrors, want.firstError));
  // WriteBack takes the level, name and description from the header, so a file whose header was
  // not read ends here, judged by its row alone.
  if (!got.headerRead) return;

  // The process number keeps test processes running side by side out of each other's files. Tests
  // of one process share the name in turn; a directory left by a failed assertion is accepted by
  // create_directories and its files are written again.
  const std::string dir = testing::TempDir() + "real_files_" + std::to_string(getpid()) + "/";
  std::filesystem::create_directories(dir);
  const std::string first = dir + "first.ifc", second = dir + "second.ifc";
  ASSERT_TRUE(WriteBack(file, first));
  // A new object, so that nothing from the first read can stand in for a value missing from the
  // written file.
  DiskFile again;
  const Counts reread = ReadCounts(again, first);
  // Compared with the instances, not the records, of the first read: records that gave no instance
  // are not written. TST.ifc has 611 records but 597 instances, so its written file must hold 597
  // records.
  EXPECT_EQ(reread.records, got.instances);
  EXPECT_EQ(reread.instances, got.instances);
  ASSERT_TRUE(WriteBack(again, second));
  EXPECT_EQ(Slurp(second), Slurp(first)) << "the values read back differ from those written";
  std::filesystem::remove_all(dir);
}

// Counts of the messages of reading and of validation (20046 to 20055,
// 10032 to 10035) apart.
INSTANTIATE_TEST_SUITE_P(
    Readers, RealFile,
    testing::Values(
        FileCase{"2x2/revit2011-testfile.ifc", 38898, 38609, 56, 428, 0, 227, 20003},
        FileCase{"2x0/ifc20-geo-columns.ifc", 561, 452, 79, 417, 0, 261, 20003},
        FileCase{"2x3/06-03-01_windows_in_curved_wall_vw.ifc", 9809, 9809, 0, 0, 0, 1, 20046},
        FileCase{"2x3/BathroomWindow.ifc", 163, 163, 0, 0, 0, 0, 0},
        FileCase{"2x3/PART02_Wilfer_200302_20070209_IFC.ifc", 13409, 13409, 4, 0, 0, 2, 20050},
        FileCase{"2x3/RioleringTestArkey.ifc", 128, 128, 0, 0, 2, 0, 0},
        FileCase{"2x3/TST.ifc", 611, 597, 7, 26, 0, 18, 20003},
        FileCase{"2x3/WallStandardCase-01A.ifc", 861, 821, 22, 58, 0, 54, 20011},
        FileCase{"2x3/foum.ifc", 14, 14, 3, 5, 0, 0, 20038},
        FileCase{"2x3/revit2014_unicode.ifc", 1189, 1152, 1591, 50, 0, 20, 20003},
        FileCase{"2x3/revit_quantities.ifc", 1383, 1360, 9, 34, 0, 16, 20003},
        FileCase{"2x3/vectorworks_unicode.ifc", 2634, 2628, 159, 12, 0, 12, 20011},
        FileCase{"edge/AlanRynne__ifc-developer-tools__tessellation-with-blob-texture.ifc",
                 60, 52, 1, 13, 0, 10, 20016},
        FileCase{"edge/IfcOpenShell__files__encoding.ifc", 1, 1, 5, 0, 0, 2, 20054},
        FileCase{"edge/IfcOpenShell__files__invalid.ifc", 0, 0, 0, 1, 0, 0, 20038},
        FileCase{"edge/IfcOpenShell__step-file-parser__extended_mvd.ifc", 20, 20, 0, 1, 0, 0, 20028},
        FileCase{"edge/IfcOpenShell__step-file-parser__fail_double_comma.ifc", 20, 20, 0, 1, 0, 0, 20028},
        FileCase{"edge/IfcOpenShell__step-file-parser__fail_double_semi.ifc", 20, 20, 0, 1, 0, 0, 20038},
        FileCase{"edge/IfcOpenShell__step-file-parser__fail_duplicate_id.ifc", 20, 20, 0, 1, 0, 1, 20014},
        FileCase{"edge/IfcOpenShell__step-file-parser__fail_invalid_0.ifc", 0, 0, 0, 2, 0, 0, 20039},
        FileCase{"edge/IfcOpenShell__step-file-parser__fail_invalid_header_entity.ifc", 21, 21, 1, 1, 0, 2, 20023},
        FileCase{"edge/IfcOpenShell__step-file-parser__fail_multiple_duplicate_ids.ifc", 20, 20, 0, 3, 0, 2, 20014},
        FileCase{"edge/IfcOpenShell__step-file-parser__fail_multiple_wrong_header_fields.ifc",
                 21, 21, 2, 2, 0, 3, 20028},
        FileCase{"edge/IfcOpenShell__step-file-parser__fail_no_header.ifc", 0, 0, 0, 1, 0, 0, 20038},
        FileCase{"edge/IfcOpenShell__step-file-parser__fail_reverse_string.ifc", 20, 20, 1, 1, 0, 0, 20028},
        FileCase{"edge/IfcOpenShell__step-file-parser__fail_too_many_header_entity_fields.ifc",
                 21, 21, 1, 1, 0, 2, 20023},
        FileCase{"edge/IfcOpenShell__step-file-parser__fail_utf8_with_bom.ifc", 1, 1, 0, 3, 0, 0, 20043},
        FileCase{"edge/IfcOpenShell__step-file-parser__fail_utf_encoding.ifc", 20, 20, 2, 1, 0, 0, 20028},
        FileCase{"edge/IfcOpenShell__step-file-parser__pass_1.ifc", 21, 21, 0, 0, 0, 0, 0},
        FileCase{"edge/IfcOpenShell__step-file-parser__pass_double_reverse.ifc", 20, 20, 0, 1, 0, 0, 20028},
        FileCase{"edge/IfcOpenShell__step-file-parser__pass_page_encoding.ifc", 20, 20, 1, 1, 0, 0, 20028},
        FileCase{"edge/IfcOpenShell__step-file-parser__pass_reverse_comment.ifc", 20, 20, 0, 1, 0, 0, 20028},
        FileCase{"edge/IfcOpenShell__step-file-parser__passing_header.ifc", 21, 21, 0, 1, 0, 2, 20023},
        FileCase{"edge/Krande__adapy__beam-standard-case-gz.ifc", 0, 0, 0, 5, 0, 0, 20043},
        FileCase{"edge/buildingSMART__validate__dot_after_specifier.ifc", 21, 21, 1, 4, 0, 9, 20038},
        FileCase{"edge/buildingSMART__validate__invalid_file.ifc", 0, 0, 0, 2, 0, 0, 20039},
        FileCase{"edge/buildingSMART__validate__invalid_version.ifc", 1, 1, 0, 0, 0, 0, 0},
        FileCase{"edge/buildingSMART__validate__invalid_xss_file_missing_apostrophe.ifc", 0, 0, 0, 5, 0, 1, 20030},
        FileCase{"edge/buildingSMART__validate__valid_time_stamp_traling_Z_wrong_schema_identifier.ifc",
                 21, 21, 0, 1, 0, 2, 20023},
        FileCase{"edge/stepcode__stepcode__comments.p21", 3, 0, 0, 3, 0, 0, 20016},
        FileCase{"edge/stepcode__stepcode__missing_and_required.p21", 1, 0, 0, 1, 0, 0, 20016},
        FileCase{"edge/stepcode__stepcode__select_segfault_210e3.stp", 8, 0, 0, 24, 0, 0, 20016},
        FileCase{"edge/stepcode__stepcode__test_array_bounds_FAIL1.p21", 2, 0, 0, 2, 0, 0, 20016},
        FileCase{"edge/stepcode__stepcode__test_binary_index.p21", 1, 0, 0, 1, 0, 0, 20016},
        FileCase{"edge/stepcode__stepcode__testfile.step", 7, 0, 2, 9, 0, 0, 20039},
        FileCase{"edge/xBimTeam__Xbim.IO.Step21__Minimal.ifc", 18, 18, 1, 3, 0, 1, 20038},
        FileCase{"edge/xBimTeam__Xbim.IO.Step21__Numeric.ifc", 29, 29, 0, 1, 0, 0, 20014},
        FileCase{"edge/xBimTeam__Xbim.IO.Step21__Strings.ifc", 5, 5, 4, 0, 0, 5, 20047}),
    [](const testing::TestParamInfo<FileCase>& c) {
      // Test names may hold only letters, digits and underscores, so "2x3/TST.ifc" becomes
      // "2x3_TST_ifc". Paths that differ only in replaced characters would give the same name,
      // which must be unique in the suite.
      std::string name;
      // The cast is needed because isalnum is undefined for negative values, which a plain char
      // can hold.
      for (const char* p = c.param.path; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

}  // namespace
}  // namespace ifc::test
