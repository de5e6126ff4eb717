// p21tool check and ids as a user runs them: one small model, clean as it
// stands, changed in one place per case to show each finding (or to show
// what is not one), and the sorted roots that ids lists.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "tools/tests/p21tool_model_files.h"

namespace {

using p21tooltest::Records;
using p21tooltest::Result;

// Owner histories (#5 of the save, #6 marking deletion), two walls and a
// column in a storey, a grid of one U and one V axis, a property set.
Records Model() {
  // Each GlobalId ends in the number of its own record, so an id in an expected finding leads
  // straight back to its line here. #5 and #6 come from WithOwnerHistories, and the cases below
  // switch a root from #5 to #6 to mark it deleted. New records in a case need numbers that are
  // free here, such as #42 to #44.
  return p21tooltest::WithOwnerHistories({
      {10, "IFCWALL('0YvhMcvZr2Hf2dQG3kVm10',#5,'W1',$,$,$,$,$)"},
      {11, "IFCWALL('0YvhMcvZr2Hf2dQG3kVm11',#5,'W2',$,$,$,$,$)"},
      {12, "IFCCOLUMN('0YvhMcvZr2Hf2dQG3kVm12',#5,'C1',$,$,$,$,$)"},
      {20, "IFCCARTESIANPOINT((0.,0.))"},
      {21, "IFCCARTESIANPOINT((10.,0.))"},
      {22, "IFCCARTESIANPOINT((0.,10.))"},
      {23, "IFCPOLYLINE((#20,#21))"},
      {24, "IFCPOLYLINE((#20,#22))"},
      {25, "IFCGRIDAXIS('A',#23,.T.)"},
      {26, "IFCGRIDAXIS('1',#24,.T.)"},
      {30, "IFCGRID('0YvhMcvZr2Hf2dQG3kVm30',#5,'G',$,$,$,$,(#25),(#26),$)"},
      {31, "IFCPROPERTYSINGLEVALUE('Reference',$,IFCLABEL('x'),$)"},
      {32, "IFCPROPERTYSET('0YvhMcvZr2Hf2dQG3kVm32',#5,'Pset_WallCommon',$,(#31))"},
      {40, "IFCBUILDINGSTOREY('0YvhMcvZr2Hf2dQG3kVm40',#5,'L1',$,$,$,$,$,.ELEMENT.,0.)"},
      {41, "IFCRELCONTAINEDINSPATIALSTRUCTURE('0YvhMcvZr2Hf2dQG3kVm41',#5,$,$,(#10,#11,#12),#40)"},
  });
}

// Gives every test a folder and the two steps it repeats: write a set of records as a file, then
// run the tool on the path that comes back.
class P21toolCheck : public ::testing::Test {
 protected:
  void SetUp() override { dir = pltest::TestFolder("p21tool_check_", true); }

  std::string Write(const std::string& name, const Records& records) {
    return p21tooltest::WriteModel(dir + name, records);
  }
  Result P21tool(const std::string& args) { return p21tooltest::RunP21tool(dir, args); }

  // File names are appended to this directly, so it has to end with its own separator.
  std::string dir;
};

// The other tests change this model and expect findings for the change alone, which works only
// while the unchanged model gives none. Reading it as well shows that the reader accepts it too.
TEST_F(P21toolCheck, TheModelAsItStandsIsCleanForTheCheckAndTheReader) {
  const std::string path = Write("clean.ifc", Model());
  const Result check = P21tool("check " + path);
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_EQ(check.out, "findings 0\n");
  const Result read = P21tool("read " + path + " --quiet");
  EXPECT_EQ(read.status, 0) << read.err;
  EXPECT_NE(read.out.find("errors 0\n"), std::string::npos) << read.out;
}

// The cases come in pairs that mark the borders of a rule. A shared GlobalId is a finding until
// one holder is marked deleted, and a second containment likewise. An unset list ($) is finding 2,
// but an empty one, (), is finding 4. Containment is counted by mention, so an element listed
// twice in one relation is contained 2 times, by #41 and #41.
TEST_F(P21toolCheck, EachFindingIsNamedWithItsNumberAndTheInstance) {
  // Value numbers in the findings count from 1 and include inherited attributes: GlobalId is value
  // 1 of a grid, and after the seven inherited values UAxes is 8 and VAxes 9. The last value of
  // the grid, WAxes, is optional and stays unset without a finding.
  const struct {
    const char* name;
    Records changes;
    const char* finding;  // the one line expected, or "" for a clean file
  } cases[] = {
      {"two live roots share a GlobalId",
       {{11, "IFCWALL('0YvhMcvZr2Hf2dQG3kVm10',#5,'W2',$,$,$,$,$)"}},
       "Finding 1: GlobalId '0YvhMcvZr2Hf2dQG3kVm10' is held by #10 IFCWALL and #11 IFCWALL, none of them marked "
       "deleted"},
      {"roots of two entity types share a GlobalId",
       {{12, "IFCCOLUMN('0YvhMcvZr2Hf2dQG3kVm10',#5,'C1',$,$,$,$,$)"}},
       "Finding 1: GlobalId '0YvhMcvZr2Hf2dQG3kVm10' is held by #10 IFCWALL and #12 IFCCOLUMN, none of them marked "
       "deleted"},
      {"the replaced one is marked deleted",
       {{11, "IFCWALL('0YvhMcvZr2Hf2dQG3kVm10',#6,'W2',$,$,$,$,$)"}},
       ""},
      {"a grid axis without its curve",
       {{25, "IFCGRIDAXIS('A',$,.T.)"}},
       "Finding 2: #25 IFCGRIDAXIS: AxisCurve (value 2) is unset; the schema requires it"},
      {"a grid without V axes",
       {{30, "IFCGRID('0YvhMcvZr2Hf2dQG3kVm30',#5,'G',$,$,$,$,(#25,#26),$,$)"}},
       "Finding 2: #30 IFCGRID: VAxes (value 9) is unset; the schema requires it"},
      {"a grid without U axes",
       {{30, "IFCGRID('0YvhMcvZr2Hf2dQG3kVm30',#5,'G',$,$,$,$,$,(#25,#26),$)"}},
       "Finding 2: #30 IFCGRID: UAxes (value 8) is unset; the schema requires it"},
      {"a storey without its composition type",
       {{40, "IFCBUILDINGSTOREY('0YvhMcvZr2Hf2dQG3kVm40',#5,'L1',$,$,$,$,$,$,0.)"}},
       "Finding 2: #40 IFCBUILDINGSTOREY: CompositionType (value 9) is unset; the schema requires it"},
      {"a root without a GlobalId",
       {{32, "IFCPROPERTYSET($,#5,'Pset_WallCommon',$,(#31))"}},
       "Finding 2: #32 IFCPROPERTYSET: GlobalId (value 1) is unset; the schema requires it"},
      {"an unset member in a SET",
       {{41, "IFCRELCONTAINEDINSPATIALSTRUCTURE('0YvhMcvZr2Hf2dQG3kVm41',#5,$,$,(#10,$,#11,#12),#40)"}},
       "Finding 3: #41 IFCRELCONTAINEDINSPATIALSTRUCTURE: RelatedElements (value 5) holds an unset member ($)"},
      {"an unset member in a LIST",
       {{23, "IFCPOLYLINE((#20,$,#21))"}},
       "Finding 3: #23 IFCPOLYLINE: Points (value 1) holds an unset member ($)"},
      {"an empty list of V axes",
       {{30, "IFCGRID('0YvhMcvZr2Hf2dQG3kVm30',#5,'G',$,$,$,$,(#25,#26),(),$)"}},
       "Finding 4: #30 IFCGRID: VAxes (value 9) holds 0 members; the schema asks at least 1"},
      {"a property set without properties",
       {{32, "IFCPROPERTYSET('0YvhMcvZr2Hf2dQG3kVm32',#5,'Pset_WallCommon',$,())"}},
       "Finding 4: #32 IFCPROPERTYSET: HasProperties (value 5) holds 0 members; the schema asks at least 1"},
      {"an element contained by two storeys",
       {{42, "IFCBUILDINGSTOREY('0YvhMcvZr2Hf2dQG3kVm42',#5,'L2',$,$,$,$,$,.ELEMENT.,3.)"},
        {43, "IFCRELCONTAINEDINSPATIALSTRUCTURE('0YvhMcvZr2Hf2dQG3kVm43',#5,$,$,(#11),#42)"}},
       "Finding 5: #11 IFCWALL is contained 2 times, by #41 and #43"},
      {"an element twice in one containment",
       {{41, "IFCRELCONTAINEDINSPATIALSTRUCTURE('0YvhMcvZr2Hf2dQG3kVm41',#5,$,$,(#10,#11,#12,#10),#40)"}},
       "Finding 5: #10 IFCWALL is contained 2 times, by #41 and #41"},
      {"the second containment is marked deleted",
       {{42, "IFCBUILDINGSTOREY('0YvhMcvZr2Hf2dQG3kVm42',#5,'L2',$,$,$,$,$,.ELEMENT.,3.)"},
        {43, "IFCRELCONTAINEDINSPATIALSTRUCTURE('0YvhMcvZr2Hf2dQG3kVm43',#6,$,$,(#11),#42)"}},
       ""},
      {"a record with a value too few",
       {{12, "IFCCOLUMN('0YvhMcvZr2Hf2dQG3kVm12',#5,'C1',$,$,$,$)"}},
       "Finding 6: #12 IFCCOLUMN: 7 values where the schema declares 8; its values were not judged"},
      {"optional values unset and derived ones written as *",
       {{20, "IFCCARTESIANPOINT((0.,0.))"}, {44, "IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)"}},
       ""},
  };
  for (const auto& c : cases) {
    // A fresh copy for each case keeps one case's change out of the next.
    Records records = Model();
    // Assigning by number replaces a record that exists, as with #11, and adds one that does not,
    // as with #43.
    for (const auto& [number, record] : c.changes) records[number] = record;
    const Result r = P21tool("check " + Write("case.ifc", records) + " --quiet");
    // The first character tells the two sorts of case apart: it is the terminating zero when the
    // finding is "".
    const std::string expected = *c.finding ? std::string(c.finding) + "\nfindings 1\n" : "findings 0\n";
    // The whole output is compared, so a second finding from the same change fails the case. The
    // column with 7 values, for example, must give finding 6 and nothing about its single values.
    EXPECT_EQ(r.out, expected) << c.name << "\n" << r.err;
    EXPECT_EQ(r.status, *c.finding ? 1 : 0) << c.name;
  }
}

TEST_F(P21toolCheck, FindingsComeByNumberAndThenByInstance) {
  Records records = Model();
  records[11] = "IFCWALL('0YvhMcvZr2Hf2dQG3kVm10',#5,'W2',$,$,$,$,$)";
  records[26] = "IFCGRIDAXIS('1',$,.T.)";
  records[25] = "IFCGRIDAXIS('A',$,.T.)";
  const Result r = P21tool("check " + Write("three.ifc", records));
  // The status says only that there are findings, not how many: three still give 1.
  EXPECT_EQ(r.status, 1);
  // One comparison of the whole text fixes the order as well as the lines, down to #25 before #26
  // within finding 2.
  EXPECT_EQ(r.out,
            "Finding 1: GlobalId '0YvhMcvZr2Hf2dQG3kVm10' is held by #10 IFCWALL and #11 IFCWALL, none of them "
            "marked deleted\n"
            "Finding 2: #25 IFCGRIDAXIS: AxisCurve (value 2) is unset; the schema requires it\n"
            "Finding 2: #26 IFCGRIDAXIS: AxisCurve (value 2) is unset; the schema requires it\n"
            "findings 3\n");
}

TEST_F(P21toolCheck, IdsListsEveryRootSortedWithItsDeletionMark) {
  Records records = Model();
  records[12] = "IFCCOLUMN('0YvhMcvZr2Hf2dQG3kVm12',#6,'C1',$,$,$,$,$)";
  // A root without a GlobalId is still listed, with $ in its place, and the status stays 0
  // although check reports such a root.
  records[32] = "IFCPROPERTYSET($,#5,'Pset_WallCommon',$,(#31))";
  const Result r = P21tool("ids " + Write("ids.ifc", records));
  EXPECT_EQ(r.status, 0) << r.err;
  // Lines are sorted by type name and then by GlobalId, not by record number, which puts storey
  // #40 first. Records that are not roots, such as the grid axes, polylines and the single
  // property, do not appear.
  EXPECT_EQ(r.out,
            "IFCBUILDINGSTOREY 0YvhMcvZr2Hf2dQG3kVm40\n"
            "IFCCOLUMN 0YvhMcvZr2Hf2dQG3kVm12 DELETED\n"
            "IFCGRID 0YvhMcvZr2Hf2dQG3kVm30\n"
            "IFCPROPERTYSET $\n"
            "IFCRELCONTAINEDINSPATIALSTRUCTURE 0YvhMcvZr2Hf2dQG3kVm41\n"
            "IFCWALL 0YvhMcvZr2Hf2dQG3kVm10\n"
            "IFCWALL 0YvhMcvZr2Hf2dQG3kVm11\n");
}

TEST_F(P21toolCheck, WhatCannotBeReadGivesStatusTwo) {
  // The unnamed stream closes at the end of this statement, so the bytes are on disk before the
  // tool runs.
  std::ofstream(dir + "junk.ifc") << "PK\x03\x04 not a step file";
  for (const char* command : {"check", "ids"}) {
    // Status 2 keeps an unreadable file apart from the 1 that check gives for findings.
    EXPECT_EQ(P21tool(std::string(command) + " " + dir + "junk.ifc").status, 2) << command;
    const Result missing = P21tool(std::string(command) + " " + dir + "missing.ifc");
    EXPECT_EQ(missing.status, 2) << command;
    EXPECT_NE(missing.err.find("cannot open"), std::string::npos) << missing.err;
    // Standard output must stay empty, without even a "findings 0" line that a script could take
    // for a clean model.
    EXPECT_EQ(missing.out, "") << command;
  }
}

}  // namespace
