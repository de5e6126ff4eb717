// The inverse collectors on instances read from records whose references
// register back-references.
#include "step/file/tests/file_test_support.h"

namespace ifc::test {
namespace {

// Reads one set of linked records and asks the inverse collectors who refers to a given instance.
// The fixture reads the text and indexes the instances by number; the tests then compare referrer
// numbers, including their order. Pairs of relations on the same target (#4 and #5, #10 and #11)
// show the order, and #7 names #6 twice to show that duplicates collapse.
constexpr const char* kRelations =
    "#1=IFCWALL('0123456789012345678901',$,$,$,$,$,$,$);\n"
    "#2=IFCOPENINGELEMENT('0123456789012345678901',$,$,$,$,$,$,$);\n"
    "#3=IFCOPENINGELEMENT('0123456789012345678901',$,$,$,$,$,$,$);\n"
    "#4=IFCRELVOIDSELEMENT('0123456789012345678901',$,$,$,#1,#2);\n"
    "#5=IFCRELVOIDSELEMENT('0123456789012345678901',$,$,$,#1,#3);\n"
    "#6=IFCCOMPOSITECURVESEGMENT(.CONTINUOUS.,.T.,#9);\n"
    "#7=IFCCOMPOSITECURVE((#6,#6),.F.);\n"
    "#8=IFCGROUP('0123456789012345678901',$,$,$,$);\n"
    "#10=IFCRELASSIGNSTOGROUP('0123456789012345678901',$,$,$,(#1),$,#8);\n"
    "#11=IFCRELASSIGNSTOGROUP('0123456789012345678901',$,$,$,(#1),$,#8);\n";

class Collectors : public ::testing::Test {
 protected:
  Collectors() {
    (void)file_.ReadText(FileOf(kRelations));
    for (IfcInstance* i : InstancesInOrder(file_)) byNumber_[i->number] = i;
  }
  // The number must be one that was read: at() throws for others, such as #9, which is referred to
  // but not defined.
  IfcInstance& N(uint32_t number) { return *byNumber_.at(number); }
  // Keeps the order of the set, so the comparisons check order as well as content.
  template <class H>
  static std::vector<uint32_t> Numbers(const IfcSet<H>& set) {
    std::vector<uint32_t> numbers;
    for (IfcAggrNode* n = set.First(); n; n = set.Next(n)) numbers.push_back(IfcSet<H>::ValueOf(n)->number);
    return numbers;
  }

  MemoryFile file_;
  std::map<uint32_t, IfcInstance*> byNumber_;
};

TEST_F(Collectors, AnswerTheReferrersNewestFirst) {
  const IfcSet<IfcRelVoidsElement_Hnd> openings = GetHasOpenings(N(1));
  EXPECT_EQ(Numbers(openings), (std::vector<uint32_t>{5, 4}));
  EXPECT_TRUE(GetHasOpenings(N(2)).IsSet()) << "an empty set, not an unset one";
  EXPECT_EQ(GetHasOpenings(N(2)).Count(), 0u);
}

TEST_F(Collectors, SkipDeletedAndInternalReferrers) {
  // The flag is set after reading has registered the back-references, so the collector has to test
  // it on each call.
  N(5).flags |= kInstanceDeleted;
  EXPECT_EQ(Numbers(GetHasOpenings(N(1))), (std::vector<uint32_t>{4}));
  N(4).flags |= kInstanceInternal;
  const IfcSet<IfcRelVoidsElement_Hnd> none = GetHasOpenings(N(1));
  EXPECT_TRUE(none.IsSet());
  EXPECT_EQ(none.Count(), 0u);
}

// A referrer is found once however often its attribute names the holder.
TEST_F(Collectors, AReferrerNamingTheHolderTwiceIsThereOnce) {
  EXPECT_EQ(Numbers(GetUsingCurves(N(6))), (std::vector<uint32_t>{7}));
}

TEST_F(Collectors, IsGroupedByAnswersTheNewestLiveOne) {
  // This collector answers one handle instead of a set, so "none" shows as a null instance.
  EXPECT_EQ(GetIsGroupedBy(N(8)).instance, &N(11));
  N(11).flags |= kInstanceDeleted;
  EXPECT_EQ(GetIsGroupedBy(N(8)).instance, &N(10));
  N(10).flags |= kInstanceDeleted;
  EXPECT_EQ(GetIsGroupedBy(N(8)).instance, nullptr);
}

TEST_F(Collectors, AssignmentsAreCollectedOnTheAssignedObject) {
  // #10 and #11 name #1 in their object list and #8 as their group; the same two relations thus
  // answer a different inverse on each end.
  EXPECT_EQ(Numbers(GetHasAssignments(N(1))), (std::vector<uint32_t>{11, 10}));
}

}  // namespace
}  // namespace ifc::test
