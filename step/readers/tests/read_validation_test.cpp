// Validation while a file is read against validating the whole file once it
// is read: the checks that run as each record is read, and finish at the end,
// report the messages of ValidateAll in its order with its answer, with
// paging off and with nearly every body paged out.
#include <filesystem>

#include "step/readers/tests/reader_test_support.h"
#include "tools/p21gen/every_entity.h"

namespace ifc::test {
namespace {

std::vector<std::string> ValidationLines(const std::vector<std::string>& all) {
  std::vector<std::string> lines;
  for (const std::string& line : all) {
    if (IsValidationCode(CapturedLog::CodeOfLine(line))) lines.push_back(line);
  }
  return lines;
}

struct Comparison {
  std::vector<std::string> whileRead;
  std::vector<std::string> afterRead;
  // The last lines of the read, as many as validating again reports.
  std::vector<std::string> readTail;
  bool validAfterRead = false;
  int64_t instances = 0;
};

// Reads the file, keeping the log of the read, then validates it again as a
// whole.
template <class ReadIt>
Comparison Compare(IfcFile& file, ReadIt read) {
  Comparison c;
  std::vector<std::string> readLines;
  {
    CapturedLog log;
    read();
    readLines = log.Lines();
    c.whileRead = ValidationLines(readLines);
  }
  CapturedLog log;
  c.validAfterRead = file.ValidateAll();
  c.afterRead = log.Lines();
  const size_t n = std::min(readLines.size(), c.afterRead.size());
  c.readTail.assign(readLines.end() - static_cast<std::ptrdiff_t>(n), readLines.end());
  c.instances = file.Count();
  return c;
}

void ExpectSame(const Comparison& c, const std::string& what) {
  // The read puts out the messages of validation last, in the same order,
  // and none of them earlier.
  EXPECT_EQ(c.readTail, c.afterRead) << what;
  EXPECT_EQ(c.whileRead.size(), ValidationLines(c.afterRead).size()) << what;
}

// Fixtures: each a DATA section whose validation reports something.
struct Fixture {
  const char* what;
  std::string data;
};

std::vector<Fixture> Fixtures() {
  return {
      {"references read before their records, of the wrong type and of the right one",
       Record(1, "IFCLOCALPLACEMENT", {{1, "#2"}, {2, "#3"}}) + Record(2, "IFCCARTESIANPOINT", {{1, "(0.,0.)"}}) +
           Record(3, "IFCAXIS2PLACEMENT3D", {{1, "#2"}}) + Record(4, "IFCLOCALPLACEMENT", {{1, "#1"}, {2, "#3"}})},
      {"a number defined twice: the later record is renumbered after the read",
       Record(1, "IFCCARTESIANPOINT", {{1, "(0.,0.,0.)"}}) + Record(2, "IFCAXIS2PLACEMENT3D") +
           Record(2, "IFCAXIS2PLACEMENT3D", {{1, "#1"}, {2, "#1"}}) + Record(3, "IFCLOCALPLACEMENT", {{2, "#2"}})},
      {"inverse cardinalities beside missing values",
       Record(1, "IFCOPENINGELEMENT") + Record(2, "IFCMATERIALLAYER") + Record(3, "IFCGROUP") +
           Record(4, "IFCRELVOIDSELEMENT", {{6, "#1"}}) + Record(5, "IFCRELVOIDSELEMENT", {{6, "#1"}})},
      {"inverse cardinalities of two blocks of an instance whose attributes pass",
       Record(1, "IFCOWNERHISTORY") + Record(2, "IFCOPENINGELEMENT", {{1, "'2O2Fr$t4X7Zf8NOew3FLOH'"}, {2, "#1"}}) +
           Record(3, "IFCRELCONTAINEDINSPATIALSTRUCTURE", {{5, "(#2)"}}) +
           Record(4, "IFCRELCONTAINEDINSPATIALSTRUCTURE", {{5, "(#2)"}})},
      {"values derived from other instances",
       Record(1, "IFCVERTEX") + Record(2, "IFCEDGE", {{1, "#1"}, {2, "#1"}}) +
           Record(3, "IFCORIENTEDEDGE", {{1, "*"}, {2, "*"}, {3, "#2"}, {4, ".T."}}) +
           Record(4, "IFCORIENTEDEDGE", {{1, "*"}, {2, "*"}, {3, "#5"}, {4, ".F."}}) + Record(5, "IFCEDGE") +
           Record(6, "IFCSIUNIT", {{1, "*"}, {2, ".LENGTHUNIT."}, {4, ".METRE."}})},
      {"complex instances",
       "#1=(IFCCARTESIANPOINT((0.,0.))IFCGEOMETRICREPRESENTATIONITEM()IFCPOINT()IFCREPRESENTATIONITEM());\n"
       "#2=(IFCCARTESIANPOINT($)IFCGEOMETRICREPRESENTATIONITEM()IFCPOINT()IFCREPRESENTATIONITEM());\n" +
           Record(3, "IFCLOCALPLACEMENT", {{2, "#1"}}) + Record(4, "IFCAXIS2PLACEMENT3D", {{1, "#2"}, {2, "#4"}})},
  };
}

class ValidationWhileReading : public testing::TestWithParam<bool> {
 protected:
  uint64_t Limit() const { return GetParam() ? 1 : 0; }
};

TEST_P(ValidationWhileReading, FixturesReportWhatValidatingTheWholeFileReports) {
  for (const Fixture& f : Fixtures()) {
    MemoryFile file(nullptr, Limit(), Limit());
    const Comparison c = Compare(file, [&] { (void)file.ReadText(FileOf(f.data)); });
    EXPECT_FALSE(c.afterRead.empty()) << f.what << ": the fixture must have something to report";
    ExpectSame(c, f.what);
  }
}

TEST_P(ValidationWhileReading, EveryEntityWithEveryAttributeUnset) {
  // One record of every entity type that can be instantiated, every
  // parameter "$": every mandatory attribute of every block reports, and
  // every exactly-one inverse, in the order of each validator.
  std::string data;
  uint32_t n = 0;
  for (int32_t e = 0; e < kUserDefinedEntity; ++e) {
    if (!EntityDescriptors[e].abstractSubtypes) data += Record(++n, EntityDescriptors[e].name);
  }
  MemoryFile file(nullptr, Limit(), Limit());
  const Comparison c = Compare(file, [&] { (void)file.ReadText(FileOf(data)); });
  EXPECT_GT(c.afterRead.size(), n);
  ExpectSame(c, "every entity unset");
}

TEST_P(ValidationWhileReading, TheEveryEntityFileStaysValid) {
  const p21gen::EveryEntityFile every = p21gen::EveryEntity();
  MemoryFile file(nullptr, Limit(), Limit());
  const Comparison c = Compare(file, [&] { EXPECT_TRUE(file.ReadText(every.text)); });
  EXPECT_TRUE(c.validAfterRead);
  EXPECT_EQ(c.instances, every.records);
  ExpectSame(c, "every entity");
}

TEST_P(ValidationWhileReading, RealFilesReportWhatValidatingTheWholeFileReports) {
  const std::filesystem::path root = std::filesystem::path(PL_SHARED_DIR) / "ifc";
  if (!std::filesystem::is_directory(root)) GTEST_SKIP() << "no reference files under " << root;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (entry.is_regular_file() && entry.path().extension() != ".md" && entry.path().extension() != ".tsv") {
      files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  for (const std::filesystem::path& path : files) {
    IfcFile file(nullptr, Limit(), Limit());
    const Comparison c = Compare(file, [&] { (void)file.ReadFile(path.string().c_str(), false); });
    // A file whose header cannot be read is not validated.
    if (file.HeaderWasRead()) ExpectSame(c, path.string());
  }
}

INSTANTIATE_TEST_SUITE_P(Paging, ValidationWhileReading, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "Paged" : "Resident"; });

// A list member's type check that passed is remembered from list to list,
// but only for its layout number as long as that names the same layout: once
// the registry starts again, a record of another type that takes the number
// the points had gets its message in a loop, as in a fresh run.
TEST(ReferenceLists, APassedTypeCheckIsNotTakenForTheNextLayoutOfItsNumber) {
  const std::string points = "#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCCARTESIANPOINT((1.,0.,0.));\n"
                             "#3=IFCCARTESIANPOINT((1.,1.,0.));\n#4=IFCPOLYLOOP((#1,#2,#3));\n";
  const std::string directions = "#1=IFCDIRECTION((1.,0.,0.));\n#4=IFCPOLYLOOP((#1,#1,#1));\n";
  ForgetAllLayouts();
  std::vector<std::string> fresh;
  {
    Read r(directions);
    fresh = r.log.Lines();
  }
  ASSERT_FALSE(fresh.empty()) << "the directions are refused in a loop";
  ForgetAllLayouts();
  uint32_t pointLayout = 0;
  {
    Read r(points);
    EXPECT_EQ(r.AllCodes(), std::vector<int32_t>{});
    pointLayout = r.Numbered(1)->LayoutId();
  }
  ForgetAllLayouts();
  Read r(directions);
  ASSERT_EQ(r.Numbered(1)->LayoutId(), pointLayout) << "the direction takes the number the points had";
  EXPECT_EQ(r.log.Lines(), fresh);
}

// What passed is remembered for the entity checked: points that passed in a
// loop are still refused where a face's bounds are expected.
TEST(ReferenceLists, APassedTypeCheckHoldsForItsEntityOnly) {
  Read r("#1=IFCCARTESIANPOINT((0.,0.,0.));\n#2=IFCCARTESIANPOINT((1.,0.,0.));\n"
         "#3=IFCCARTESIANPOINT((1.,1.,0.));\n#4=IFCPOLYLOOP((#1,#2,#3));\n#5=IFCFACE((#1));\n");
  EXPECT_EQ(r.log.Lines(), std::vector<std::string>{
                               "Error     20047: Instance #5, attribute 1: Expecting a reference to an instance of "
                               "type <IFCFACEBOUND>; #1 is not of the required type!"});
}

}  // namespace
}  // namespace ifc::test
