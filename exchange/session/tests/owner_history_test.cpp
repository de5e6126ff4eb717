// The owner history of a save and the deletion marks, as written.
#include "exchange/session/tests/export_fixture.h"
#include "exchange/session/tests/golden.h"

namespace exchange::test {
namespace {

using namespace ifc;

using OwnerHistoryTest = ExportTest;

// The fixture's frozen clock, 2003-10-17T12:00:00 UTC, in seconds since 1970.
constexpr int32_t kNow = 1066392000;

// ExportOwnerHistory() leaves its application, user and history in the context it was given, and
// the tests below compare marks and records with those handles. Numbers follow the order of
// creation: the application is #2, the user #5 and the history #6, so reordering the steps inside
// the export changes the golden files as well as the numbers expected here.
TEST_F(OwnerHistoryTest, ANewFileGetsTheApplicationThenTheUserThenTheOwnerHistory) {
  ExportOwnerHistory(context, "Planora", "Velmark");
  // The application, then the user, then the history, at the fixed clock.
  EXPECT_TRUE(MatchesGolden("exchange/session/tests/golden/owner_history_new_file.txt", RecordsFrom(1)));
  EXPECT_EQ(context.ownerHistory.instance->number, 6u);
  EXPECT_EQ(context.owningUser.instance->number, 5u);
  EXPECT_EQ(context.owningApplication.instance->number, 2u);
  // A second save into the same file reuses the application alone.
  ExportContext second;
  // A second context on the same file does not carry the first one's handles, so what is reused
  // has to be found in the file. The first save ended at #6, which is why the golden file for this
  // one starts at #7.
  second.Begin(&file, nullptr, nullptr, nullptr, nullptr);
  ExportOwnerHistory(second, nullptr, "Others");
  EXPECT_TRUE(MatchesGolden("exchange/session/tests/golden/owner_history_second_save.txt", RecordsFrom(7)));
}

// These texts end up in files. FindApplicationByFullName() compares names exactly, so an
// application written under an earlier wording would no longer be found once a text changes.
// Version 5 has a full name without a number.
TEST(ApplicationTexts, ByTheHostsDataVersion) {
  EXPECT_STREQ(ApplicationFullName(2), "Planora 6.5");
  EXPECT_STREQ(ApplicationVersion(3), "7.0");
  EXPECT_STREQ(ApplicationFullName(4), "Planora 8.0");
  EXPECT_STREQ(ApplicationFullName(5), "PL");
  EXPECT_STREQ(ApplicationVersion(1), "4.17");
}

TEST_F(OwnerHistoryTest, ApplicationsAreFoundWhileTheListMovesUnderTheReads) {
  std::vector<IfcApplication_Hnd> made;
  // The two equal names at 0 and 2 test which one is preferred, and the lower-case one, added
  // last, would be found first if case were ignored.
  for (const char* name : {"Planora 8.0", "Other", "Planora 8.0", "Third", "planora 8.0"}) {
    made.push_back(CreateIfcApplication(context.Factory(), IfcOrganization_Hnd(), IfcString("1"), IfcString(name),
                                        IfcString("x")));
  }
  // Every read of an instance moves it to the most recent end while the
  // least-recently-used switch is on, as it is for a new file.
  file.Recency().Set(true);
  // The walk must not follow links that its own reads have just changed, or it could skip
  // instances or never end. The three searches after this one run on a list that earlier reads may
  // already have reordered.
  EXPECT_EQ(FindApplicationByFullName(context, "Planora 8.0").instance, made[2].instance)
      << "the most recently added of that name, exactly";
  EXPECT_EQ(FindApplicationByFullName(context, "Other").instance, made[1].instance);
  EXPECT_EQ(FindApplicationByFullName(context, "Third").instance, made[3].instance);
  EXPECT_EQ(FindApplicationByFullName(context, "Nobody").instance, nullptr);
  // With 2 marked deleted, 0 is the only live instance of that name left, so the answer no longer
  // depends on the order of the list.
  made[2].instance->flags |= kInstanceDeleted;
  file.Recency().Set(false);
  EXPECT_EQ(FindApplicationByFullName(context, "Planora 8.0").instance, made[0].instance) << "a deleted one is none";
}

TEST_F(OwnerHistoryTest, DeletionMarksKeepTheCreationAndTheOwnersOfTheOldHistory) {
  // The save's own user and application have to exist first, because the marks below name them.
  ExportOwnerHistory(context, nullptr, nullptr);
  // This application and the next user differ from the save's own, so the record shows which of
  // the two each field was taken from.
  const IfcApplication_Hnd other = CreateIfcApplication(context.Factory(), IfcOrganization_Hnd(), IfcString("1"),
                                                        IfcString("Other"), IfcString("o"));
  const IfcPersonAndOrganization_Hnd someone =
      CreateIfcPersonAndOrganization(context.Factory(), IfcPerson_Hnd(), IfcOrganization_Hnd(), IfcList<IfcActorRole_Hnd>());
  // Midnight UTC on 1 January 2003, 289.5 days before kNow, so the creation date and the date of
  // the change cannot be mistaken for each other.
  const int32_t newYear2003 = 1041379200;
  const IfcOwnerHistory_Hnd old =
      CreateIfcOwnerHistory(context.Factory(), someone, other, IfcStateEnum(), IfcChangeActionEnum(1), IfcInt(),
                            IfcPersonAndOrganization_Hnd(), IfcApplication_Hnd(), IfcInt(newYear2003));
  // The proxies share one global id, which does no harm here because the test holds on to the
  // instances themselves and does not look them up by id.
  const auto wall = [&](const IfcOwnerHistory_Hnd& owner) {
    return IfcRoot_Hnd(CreateIfcBuildingElementProxy(context.Factory(), IfcString("0123456789012345678901"), owner,
                                                     IfcString(), IfcString(), IfcString(), IfcObjectPlacement_Hnd(),
                                                     IfcProductRepresentation_Hnd(), IfcString(),
                                                     IfcElementCompositionEnum())
                           .instance);
  };
  const IfcRoot_Hnd imported = wall(old);
  // Marking gives the object a new owner history in place of the old one; the next line reads it
  // back through the same handle.
  ASSERT_TRUE(MarkInstanceDeleted(context, imported));
  const IfcOwnerHistory_Hnd mark = imported.GetOwnerHistory();
  const auto n = [](const IfcHandle& handle) { return "#" + std::to_string(handle.instance->number); };
  // User, application and creation date come from the old history. The change itself, its time and
  // the user and application behind it come from the save, and the state stays unset.
  EXPECT_EQ(RecordOf(mark), n(mark) + "=IFCOWNERHISTORY(" + n(someone) + "," + n(other) + ",$,.DELETED.," +
                                std::to_string(kNow) + "," + n(context.owningUser) + "," +
                                n(context.owningApplication) + "," + std::to_string(newYear2003) + ");");
  EXPECT_EQ(mark.GetChangeAction().Value(), 4);
  EXPECT_TRUE(IsLiveInstance(old.instance)) << "the old history stays in the file";
  const IfcRoot_Hnd bare = wall(IfcOwnerHistory_Hnd());
  ASSERT_TRUE(MarkInstanceDeleted(context, bare));
  const IfcOwnerHistory_Hnd own = bare.GetOwnerHistory();
  EXPECT_EQ(own.GetOwningUser().instance, context.owningUser.instance) << "the save's, without an old history";
  // With no old history to copy from, the time of the save has to serve as the creation date too.
  EXPECT_EQ(own.GetCreationDate().Value(), kNow);
  bare.instance->flags |= kInstanceDeleted;
  // Comparing the next free number catches any new instance, even one that nothing refers to.
  const uint32_t next = NextNumber();
  EXPECT_FALSE(MarkInstanceDeleted(context, bare));
  EXPECT_FALSE(MarkInstanceDeleted(context, IfcRoot_Hnd()));
  EXPECT_EQ(NextNumber(), next) << "nothing written for what is not live";
}

TEST_F(OwnerHistoryTest, WhatASpatialElementContainsIsMarkedButNotTheElement) {
  ExportOwnerHistory(context, nullptr, nullptr);
  const IfcBuildingStorey_Hnd storey = CreateIfcBuildingStorey(
      context.Factory(), IfcString("0123456789012345678901"), context.ownerHistory, IfcString("G"), IfcString(),
      IfcString(), IfcObjectPlacement_Hnd(), IfcProductRepresentation_Hnd(), IfcString(), IfcElementCompositionEnum(2),
      IfcReal(0.0));
  IfcSet<IfcProduct_Hnd> products;
  std::vector<IfcInstance*> made;
  for (int k = 0; k < 3; ++k) {
    made.push_back(CreateIfcBuildingElementProxy(context.Factory(), IfcString("0123456789012345678901"),
                                                 context.ownerHistory, IfcString(), IfcString(), IfcString(),
                                                 IfcObjectPlacement_Hnd(), IfcProductRepresentation_Hnd(),
                                                 IfcString(), IfcElementCompositionEnum())
                       .instance);
    products.Add(made.back());
  }
  // The set now names a dead instance between two live ones, and both of those still have to be
  // marked.
  made[1]->flags |= kInstanceDeleted;
  ContainElements(context, storey, "c", "d", products);
  MarkContainedDeleted(context, storey);
  EXPECT_EQ(IfcRoot_Hnd(made[0]).GetOwnerHistory().GetChangeAction().Value(), 4);
  EXPECT_EQ(IfcRoot_Hnd(made[2]).GetOwnerHistory().GetChangeAction().Value(), 4);
  // The storey and the products start with the same history instance. The storey still reads 1, so
  // marking must give each product a history of its own; changing the shared one in place would
  // mark the storey as well.
  EXPECT_EQ(storey.GetOwnerHistory().GetChangeAction().Value(), 1);
}

}  // namespace
}  // namespace exchange::test
