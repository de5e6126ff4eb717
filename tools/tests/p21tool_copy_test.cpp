// Every file of ../shared/ifc copied by p21tool as a user runs it: the bytes
// it writes and its exit status are those the toolkit gave before its
// instance records, values and validation were reorganised for speed. The
// table holds the SHA-256 of each written file ("" where nothing is
// written); a file added to the folder without a row is reported.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/harness/test_files.h"
#include "tools/exprgen/sha256.h"

namespace {

// What one copy must give. The rows hold two combinations: status 1 with a digest, and status 2
// with "" for an input that yields no file.
struct Expected {
  int status;
  const char* sha256;
};

// The outputs of main before the change, file by file; the files whose
// sets and lists name records the reader drops hold those members no more.
const std::map<std::string, Expected>& Outputs() {
  // Built once, on the first call, and kept until the program ends, so the reference handed out
  // and iterators into it stay valid. The keys are paths below the shared ifc folder with forward
  // slashes, exactly as SharedFiles spells them. Some inputs share a digest, for example the
  // double comma, double semicolon and reverse comment files, because their copies are the same
  // byte for byte. A digest tells that a copy changed but not where, so finding the difference
  // takes the two written files themselves.
  static const std::map<std::string, Expected> table = {
      {"2x0/ifc20-geo-columns.ifc",
       {1, "93320104696ef088aa9594fbd4a987fed085097c5a9e5b10fb9060a72c7a2a56"}},
      {"2x2/revit2011-testfile.ifc",
       {1, "31281ec3ab527fceb727c21ceae7e73a31e19ac259265ba2993eb198c1b109a0"}},
      {"2x3/06-03-01_windows_in_curved_wall_vw.ifc",
       {1, "53b0c5d4fb1606fb5db344108c08135652157557d4f0cab96ff3b61b2e9ca266"}},
      {"2x3/BathroomWindow.ifc",
       {1, "ec9f5b524e8ccd471da27d8da3baed5d51901c0c57c22827ef78a58b26d11692"}},
      {"2x3/PART02_Wilfer_200302_20070209_IFC.ifc",
       {1, "64c2090fb89c41a93fe26cb6a4e49091fd1359d8804da8cc21e7049997f301fd"}},
      {"2x3/RioleringTestArkey.ifc",
       {1, "749f15e7b1e6233f9ffcaae39d1f09ef3f934e9d7622f9a5e33ebf4ff9eaa09f"}},
      {"2x3/TST.ifc",
       {1, "bb31d7ad920d06697d31ec4ae472dc7b2d99cc03a28c2d30956585bfc32c11c4"}},
      {"2x3/WallStandardCase-01A.ifc",
       {1, "6363dbb0f3f0b829d59af3eea12670d7584300968db21c10d47000b8cd4139fb"}},
      {"2x3/foum.ifc",
       {1, "04dd28692cc2ae64119107b8f2b413fa79edd1d2567b1fd907e7742df6875939"}},
      {"2x3/revit2014_unicode.ifc",
       {1, "4f88ee70e7ea36cf4f28e1b4710ddca9e037fcd26becb23b1452925f4991ac50"}},
      {"2x3/revit_quantities.ifc",
       {1, "5504edca0d2802ac80ec909582875292fa7a2cbf905c18bb7614158845a37a35"}},
      {"2x3/vectorworks_unicode.ifc",
       {1, "897ff72122458d5e484ac14bd228c9abd49665f8662934720e05fd7229f39c93"}},
      {"edge/AlanRynne__ifc-developer-tools__tessellation-with-blob-texture.ifc",
       {1, "1abb586cb5f86e8b5c1214635b73051f61bf76ea2b547f1fb689a1956f053f7d"}},
      {"edge/IfcOpenShell__files__encoding.ifc",
       {1, "9cea0e2e2d982478ba24f8144c94685ff38f042ef98d8fc4bdae84ce1bb2803e"}},
      {"edge/IfcOpenShell__files__invalid.ifc",
       {2, ""}},
      {"edge/IfcOpenShell__step-file-parser__extended_mvd.ifc",
       {1, "5fd70dc93298ef6fdcb019e8863c35d2279b006e02aa02df8849872a1af26903"}},
      {"edge/IfcOpenShell__step-file-parser__fail_double_comma.ifc",
       {1, "064e31875adafffb015379d47ffbf700c700ff841c48735a867cc96970e88c3e"}},
      {"edge/IfcOpenShell__step-file-parser__fail_double_semi.ifc",
       {1, "064e31875adafffb015379d47ffbf700c700ff841c48735a867cc96970e88c3e"}},
      {"edge/IfcOpenShell__step-file-parser__fail_duplicate_id.ifc",
       {1, "f1f06daa7ff8180373a73711dcc89e5e1be5b52b01c3753bda5d61f8e0831cba"}},
      {"edge/IfcOpenShell__step-file-parser__fail_invalid_0.ifc",
       {1, "9e60feb09a29b1aa6c7ca2dc15c2c7f777be1031f5e23e356cf0645d5d46d523"}},
      {"edge/IfcOpenShell__step-file-parser__fail_invalid_header_entity.ifc",
       {1, "bc47934e9ceb3cd133e49bdc928935776644f1d5f5121b578d0509e5196270f5"}},
      {"edge/IfcOpenShell__step-file-parser__fail_multiple_duplicate_ids.ifc",
       {1, "fad7a9c60d665e7228b6ee2c1630da2a427020c8984bae990b782a2a3861cbd9"}},
      {"edge/IfcOpenShell__step-file-parser__fail_multiple_wrong_header_fields.ifc",
       {1, "7854371f636e354e7d1941f50e62e59a167b0ee3ff23e5a53060e25b2c594b90"}},
      {"edge/IfcOpenShell__step-file-parser__fail_no_header.ifc",
       {2, ""}},
      {"edge/IfcOpenShell__step-file-parser__fail_reverse_string.ifc",
       {1, "d9471a7af3096ea1ea41b7a2fa9de193a3cfceaf76421b720874425304c38132"}},
      {"edge/IfcOpenShell__step-file-parser__fail_too_many_header_entity_fields.ifc",
       {1, "7854371f636e354e7d1941f50e62e59a167b0ee3ff23e5a53060e25b2c594b90"}},
      {"edge/IfcOpenShell__step-file-parser__fail_utf8_with_bom.ifc",
       {1, "5a2e91fda0fc6df73f04aa93f8902eab94085cb700d2f260c60eab945a72a732"}},
      {"edge/IfcOpenShell__step-file-parser__fail_utf_encoding.ifc",
       {1, "a3d596d35cb8a3c1a3dd72cd18c338ffccdccd3efe41b779e6837f2f44645c9e"}},
      {"edge/IfcOpenShell__step-file-parser__pass_1.ifc",
       {1, "5914e6755dfc07ff9e860970a61427c1e08b6e3cdea7a4bb451b827f10309c37"}},
      {"edge/IfcOpenShell__step-file-parser__pass_double_reverse.ifc",
       {1, "d9471a7af3096ea1ea41b7a2fa9de193a3cfceaf76421b720874425304c38132"}},
      {"edge/IfcOpenShell__step-file-parser__pass_page_encoding.ifc",
       {1, "e4abc7b9407ec0f7e6b217c39e071810e1f7efe0b48057e74340b65160152dde"}},
      {"edge/IfcOpenShell__step-file-parser__pass_reverse_comment.ifc",
       {1, "064e31875adafffb015379d47ffbf700c700ff841c48735a867cc96970e88c3e"}},
      {"edge/IfcOpenShell__step-file-parser__passing_header.ifc",
       {1, "bc47934e9ceb3cd133e49bdc928935776644f1d5f5121b578d0509e5196270f5"}},
      {"edge/Krande__adapy__beam-standard-case-gz.ifc",
       {2, ""}},
      {"edge/buildingSMART__validate__dot_after_specifier.ifc",
       {1, "2092dd5b985a72c38e4ec743632eb12cdcacb395f2edc6596743a9675e13458b"}},
      {"edge/buildingSMART__validate__invalid_file.ifc",
       {2, ""}},
      {"edge/buildingSMART__validate__invalid_version.ifc",
       {1, "048faae389ae75debb5cc423006933db86f5dc361a323921eafb3e3c9592cb51"}},
      {"edge/buildingSMART__validate__invalid_xss_file_missing_apostrophe.ifc",
       {1, "79daa5129acd611efd013c6b46ad8a7f92edc3753cf349453f5bbcc5cf511ca0"}},
      {"edge/buildingSMART__validate__valid_time_stamp_traling_Z_wrong_schema_identifier.ifc",
       {1, "c5e8bc5ea90c3db3bd85162f090c68af44803536d9c7fff4d87df6a35b39a578"}},
      {"edge/stepcode__stepcode__comments.p21",
       {1, "84a67e4546ccab8779019ccf72dcdcf6bd5d12a2d782dbea7767c920308066c8"}},
      {"edge/stepcode__stepcode__missing_and_required.p21",
       {1, "e608d70a3d47ec2d1803427b7334220da578af375aaeaaf7840d3dd16201ef2e"}},
      {"edge/stepcode__stepcode__select_segfault_210e3.stp",
       {1, "3eccda171b3d800c1a94623a766dbbb379aad42d593159afdf80c63945c28bbb"}},
      {"edge/stepcode__stepcode__test_array_bounds_FAIL1.p21",
       {1, "38952b5e0b568d9654973d592cb16129612b49171ea773a065e7caaba0f244ef"}},
      {"edge/stepcode__stepcode__test_binary_index.p21",
       {1, "182cf0bf0304b4f8bd8f6ab5451371f21f97a601168c8186bcad091a9e8c44f9"}},
      {"edge/stepcode__stepcode__testfile.step",
       {1, "6b633418a87579d6ff927fea6cfb036383fc7cb4b9e96952932a0fb641486d59"}},
      {"edge/xBimTeam__Xbim.IO.Step21__Minimal.ifc",
       {1, "f509f1f9aadab1e0595a786c742c4938d19a87e6fae9144c3aa9e9a841535925"}},
      {"edge/xBimTeam__Xbim.IO.Step21__Numeric.ifc",
       {1, "bdd6833461cb97ca059e506a41eaf42fea40566ab96fdd30e24167427f2f6dac"}},
      {"edge/xBimTeam__Xbim.IO.Step21__Strings.ifc",
       {1, "801deb7e4f5165269324218b0139dba77e5c99182fd9524e198d90301692845c"}},
  };
  return table;
}

// Collects the files to copy as sorted paths relative to root, in the spelling of the table's
// keys. The folder must exist, since the directory iterator throws on a missing one; the test
// checks that before it calls.
std::vector<std::string> SharedFiles(const std::filesystem::path& root) {
  std::vector<std::string> files;
  // The walk has to be recursive because the files lie one level down, in folders such as 2x3 and
  // edge.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    // The comparison is exact, so a name ending in .IFC would be passed over. The extension starts
    // at the last dot: Xbim.IO.Step21__Minimal.ifc counts as .ifc in spite of its other dots.
    // Files of other kinds may lie in the folder without needing a row.
    if (ext != ".ifc" && ext != ".p21" && ext != ".stp" && ext != ".step") continue;
    // generic_string writes forward slashes on every platform; with native separators the lookup
    // in the table could miss.
    files.push_back(std::filesystem::relative(entry.path(), root).generic_string());
  }
  // The iterator visits entries in no specified order, so sorting makes failures come in the same
  // order on every run.
  std::sort(files.begin(), files.end());
  return files;
}

// Runs the tool once for each file and compares its exit status and the digest of what it wrote.
// The checks are EXPECT and not ASSERT, so one run lists every file that differs. A digest can
// only match while the copy is the same on every run, so a current time or a folder name written
// into it would break the rows.
TEST(P21toolCopy, EverySharedFileIsWrittenAsBefore) {
  const std::filesystem::path root = std::filesystem::path(PL_SHARED_DIR) / "ifc";
  // The reference files lie outside the project, so where they are absent the test is reported as
  // skipped. GTEST_SKIP also returns here, before the folder is walked.
  if (!std::filesystem::is_directory(root)) GTEST_SKIP() << "no reference files under " << root;
  const std::string dir = pltest::TestFolder("p21tool_copy_", true);
  const std::vector<std::string> files = SharedFiles(root);
  // The loop below goes by the files, so it would never notice a row whose file is gone; the count
  // does. If one file is removed and another added, the counts agree, but the added one is then
  // caught for having no row.
  EXPECT_EQ(files.size(), Outputs().size());
  for (const std::string& name : files) {
    const auto row = Outputs().find(name);
    if (row == Outputs().end()) {
      ADD_FAILURE() << name << " has no row in the table";
      // Without a row there is nothing to compare, and row points past the end of the map and must
      // not be read.
      continue;
    }
    const std::string out = dir + "copy.ifc";
    // All copies go to one name, so the last one has to go first. Otherwise an input that yields
    // no file, such as edge/IfcOpenShell__files__invalid.ifc, would be judged by the copy of the
    // file before it.
    std::filesystem::remove(out);
    // The quotes keep an input path with spaces together as one argument. The tool's messages are
    // thrown away, since only the written file and the status are compared.
    const std::string cmd = std::string(PL_BIN_DIR) + "/p21tool copy --quiet \"" + (root / name).string() + "\" " +
                            out + " >/dev/null 2>&1 </dev/null";
    const int raw = std::system(cmd.c_str());
    // A run that does not exit normally counts as -1, which no row holds, so it fails whatever the
    // table says.
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, row->second.status) << name;
    // A missing file becomes "", while an empty file would get the digest of zero bytes. The rows
    // with "" therefore demand that no file exists, not merely that nothing is in it.
    const std::string written = std::filesystem::exists(out) ? exprgen::Sha256Hex(pltest::Slurp(out)) : "";
    EXPECT_EQ(written, row->second.sha256) << name;
  }
}

}  // namespace
