// The attributes of instances written back as Part 21 parameters: what is
// read in the form the writers produce comes back byte for byte, NUMBER
// values always in REAL form, "*" where a subtype derives an attribute, "$"
// for what is unset or deleted, and nothing for such a member of a set.
#include <algorithm>

#include "step/readers/block_io.h"
#include "step/readers/reader_rows.h"
#include "step/readers/tests/reader_test_support.h"

namespace ifc::test {
namespace {

// The DATA section that the instances read from the records write.
std::string Rewritten(const std::string& data, bool pretty = false) {
  Read r(data);
  EXPECT_TRUE(r.file.Write(kLevel21, pretty));
  return r.file.Data();
}

class CanonicalRecords : public testing::TestWithParam<const char*> {};

TEST_P(CanonicalRecords, AreWrittenAsTheyWereRead) {
  const std::string data = GetParam();
  EXPECT_EQ(Rewritten(data), data);
}

INSTANTIATE_TEST_SUITE_P(
    Writers, CanonicalRecords,
    testing::Values(
        "#1=IFCCARTESIANPOINT((0.,1.5,-2.E-07));\n",
        "#1=IFCPROPERTYSINGLEVALUE('it''s',$,IFCLABEL('a\\\\b'),$);\n",
        "#1=IFCPROPERTYSINGLEVALUE('n','d',IFCCOUNTMEASURE(4.),$);\n",
        "#1=IFCCOMPOSITECURVE((#2,#2),.U.);\n#2=IFCCOMPOSITECURVESEGMENT($,.F.,#3);\n"
        "#3=IFCPOLYLINE((#4,#4));\n#4=IFCCARTESIANPOINT((0.,0.));\n",
        "#1=IFCWALL('0123456789012345678901',$,'Wall',$,$,$,$,'T1');\n",
        "#1=IFCDIMENSIONALEXPONENTS(1,-2,0,0,0,0,2147483646);\n",
        "#1=IFCTABLE('t',());\n",
        "#1=IFCCONVERSIONBASEDUNIT(#2,$,'inch',#3);\n#2=IFCDIMENSIONALEXPONENTS(1,0,0,0,0,0,0);\n"
        "#3=IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(25.4),$);\n",
        "#1=IFCORIENTEDEDGE(*,*,#2,.T.);\n#2=IFCEDGE(#3,#3);\n#3=IFCVERTEX();\n",
        "#1=IFCGEOMETRICREPRESENTATIONSUBCONTEXT('Body','Model',*,*,*,*,#2,0.5,$,'v');\n"
        "#2=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#3,$);\n"
        "#3=IFCAXIS2PLACEMENT2D(#4,$);\n#4=IFCCARTESIANPOINT((0.,0.));\n",
        "#1=IFCSITE('0123456789012345678901',$,$,$,$,$,$,$,$,(52,31,7),(-1,-2,-3),12.5,$,$);\n"));

struct NumberCase {
  const char* parameter;
  const char* written;
};

class NumberValues : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberValues, AreWrittenInRealForm) {
  const std::string prefix = "#1=IFCQUANTITYCOUNT('c',$,$,";
  EXPECT_EQ(Rewritten(prefix + GetParam().parameter + ");\n"), prefix + GetParam().written + ");\n");
}

INSTANTIATE_TEST_SUITE_P(Writers, NumberValues,
                         testing::Values(NumberCase{"5", "5."}, NumberCase{"0.5", "0.5"}, NumberCase{"$", "$"},
                                         NumberCase{"-3", "-3."}));

TEST(DerivedAttributes, AreWrittenOmittedWhateverTheBlockHolds) {
  Read r("#1=IFCORIENTEDEDGE(*,*,#2,.T.);\n#2=IFCEDGE(#3,#3);\n#3=IFCVERTEX();\n"
         "#4=IFCSIUNIT(*,$,$,$);\n#5=IFCDIMENSIONALEXPONENTS(0,0,0,0,0,0,0);");
  FieldOf<IfcInstance*>(*r.Numbered(1), kIfcEdge, "EdgeStart") = r.Numbered(3);
  FieldOf<IfcInstance*>(*r.Numbered(4), kIfcNamedUnit, "Dimensions") = r.Numbered(5);
  ASSERT_TRUE(r.file.Write());
  EXPECT_EQ(r.file.Data(),
            "#1=IFCORIENTEDEDGE(*,*,#2,.T.);\n#2=IFCEDGE(#3,#3);\n#3=IFCVERTEX();\n#4=IFCSIUNIT(*,$,$,$);\n"
            "#5=IFCDIMENSIONALEXPONENTS(0,0,0,0,0,0,0);\n");
}

TEST(References, ToADeletedInstanceAreWrittenUnset) {
  Read r("#1=IFCVECTOR(#2,1.);\n#2=IFCDIRECTION((1.,0.));");
  r.Numbered(2)->flags |= kInstanceDeleted;
  ASSERT_TRUE(r.file.Write());
  EXPECT_EQ(r.file.Data(), "#1=IFCVECTOR($,1.);\n");
}

// A set that names a record the reader dropped (an abstract IFCSTYLEDITEM)
// is written without that member, never with "$" in its place; a set left
// with no member is written "()", and the file written reads again
// without a message of its syntax, the size of the empty set being the
// only thing its validation finds.
TEST(References, InsideASetToADroppedRecordAreLeftOut) {
  const std::string data =
      "#1=IFCPRESENTATIONLAYERASSIGNMENT('L',$,(#2,#3,#5));\n#2=IFCCARTESIANPOINT((0.,0.,0.));\n"
      "#3=IFCSTYLEDITEM(#2,(#4),$);\n#4=IFCPRESENTATIONSTYLEASSIGNMENT(());\n"
      "#5=IFCSTYLEDREPRESENTATION(#6,'Style','Cut',(#3));\n"
      "#6=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#7,$);\n#7=IFCAXIS2PLACEMENT3D(#2,$,$);\n";
  Read r(data);
  ASSERT_EQ(r.Numbered(3), nullptr) << "the abstract record is dropped";
  ASSERT_TRUE(r.file.Write());
  const std::string written = r.file.Data();
  EXPECT_EQ(written,
            "#1=IFCPRESENTATIONLAYERASSIGNMENT('L',$,(#2,#5));\n#2=IFCCARTESIANPOINT((0.,0.,0.));\n"
            "#4=IFCPRESENTATIONSTYLEASSIGNMENT(());\n#5=IFCSTYLEDREPRESENTATION(#6,'Style','Cut',());\n"
            "#6=IFCGEOMETRICREPRESENTATIONCONTEXT($,'Model',3,1.E-05,#7,$);\n#7=IFCAXIS2PLACEMENT3D(#2,$,$);\n");
  Read again(written);
  EXPECT_TRUE(again.Codes().empty()) << again.Texts().front();
  const std::vector<int32_t> found = again.AllCodes();
  EXPECT_NE(std::find(found.begin(), found.end(), 20050), found.end()) << "the empty set is below its bound";
  EXPECT_EQ(std::find(found.begin(), found.end(), 20049), found.end()) << "no unset member";
}

TEST(PrettySpacing, SeparatesEveryParameterWithABlank) {
  EXPECT_EQ(Rewritten("#1=IFCPROPERTYSINGLEVALUE('n',$,IFCLABEL('x'),$);\n#2=IFCCARTESIANPOINT((0.,1.));\n", true),
            "#1 = IFCPROPERTYSINGLEVALUE ('n', $, IFCLABEL ('x'), $);\n#2 = IFCCARTESIANPOINT ((0., 1.));\n");
}

// The record writer leaves a block without attributes of its own out of its
// walk: only a writer that writes nothing may serve one.
TEST(EmptyBlocks, AreServedByTheWriterThatWritesNothing) {
  for (int32_t e = 0; e < kUserDefinedEntity; ++e) {
    if (EntityDescriptors[e].blockSize == 0) {
      EXPECT_EQ(BlockWriterRows[e], &WriteStepEmptyBlock) << EntityDescriptors[e].name;
    } else {
      EXPECT_NE(BlockWriterRows[e], &WriteStepEmptyBlock) << EntityDescriptors[e].name;
    }
  }
}

}  // namespace
}  // namespace ifc::test
