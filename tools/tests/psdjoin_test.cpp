// The join of property-set definition files under one root.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/harness/test_files.h"
#include "tools/psdjoin/psd_join.h"

namespace {

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

TEST(PsdJoin, FilesJoinInByteOrderOfNamesWithoutTheirPrologs) {
  const std::string dir = pltest::TestFolder("psdjoin_", true);
  // The files are created in an order other than the expected one, so the result cannot come from
  // the order of creation. Z is 0x5A and a is 0x61, so Z.xml comes first.
  Write(dir + "b.xml", "<?xml version=\"1.0\"?>\n<?xml-stylesheet type=\"text/xsl\" href=\"x.xsl\"?>\n<B>b\n</B>");
  Write(dir + "a.xml", "<?xml version=\"1.0\"?><A>a</A>\n");
  Write(dir + "Z.xml", "<Z/>\n");
  // Only names ending in .xml are joined, so this file is missing from both the count and the
  // text.
  Write(dir + "notes.txt", "<N/>");
  std::string joined, error;
  int files = 0;
  ASSERT_TRUE(psdjoin::JoinDefinitions(dir, joined, files, error)) << error;
  EXPECT_EQ(files, 3);
  // a.xml ends with a newline and b.xml does not, yet each is followed by exactly one.
  EXPECT_EQ(joined, "<PropertySetDefs>\n<Z/>\n<A>a</A>\n<B>b\n</B>\n</PropertySetDefs>\n")
      << "upper case sorts first; a prolog on the element's own line goes too";
}

TEST(PsdJoin, AFolderWithoutDefinitionsIsAnError) {
  const std::string dir = pltest::TestFolder("psdjoin_", true);
  std::string joined, error;
  int files = 0;
  EXPECT_FALSE(psdjoin::JoinDefinitions(dir, joined, files, error));
  EXPECT_NE(error.find("no .xml"), std::string::npos) << error;
  EXPECT_FALSE(psdjoin::JoinDefinitions(dir + "missing", joined, files, error));
  EXPECT_NE(error.find("cannot list"), std::string::npos) << error;
}

TEST(PsdJoin, TheSharedDefinitionsJoinWhole) {
  const std::string folder = PL_SHARED_DIR "/psd/IFC2x3_TC1";
  if (!std::filesystem::is_directory(folder)) GTEST_SKIP() << folder << " is absent";
  std::string joined, error;
  int files = 0;
  ASSERT_TRUE(psdjoin::JoinDefinitions(folder, joined, files, error)) << error;
  EXPECT_EQ(files, 317);
  EXPECT_EQ(joined.find("<?"), std::string::npos);
  // rfind from position 0 can match only at the start, so this is a test of the prefix.
  EXPECT_EQ(joined.rfind("<PropertySetDefs>\n<PropertySetDef><IfcVersion", 0), 0u);
  // If the first name were missing, find would return npos, the largest value, and the comparison
  // would fail.
  EXPECT_LT(joined.find("<Name>Pset_ActionRequest</Name>"), joined.find("<Name>Pset_ActorCommon</Name>"));
}

}  // namespace
