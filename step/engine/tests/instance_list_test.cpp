// The instance list: numbers for new instances, the least-recently-used
// order, back-references and their purge, and user data.
#include "step/file/tests/file_test_support.h"

namespace ifc::test {
namespace {

// A factory whose instances take the numbers the test gives.
class Numbered : public IfcInstanceFactory {
 public:
  Numbered() : IfcInstanceFactory(nullptr, 0, 0) {}
  ~Numbered() override { Clear(); }
  // Adds at the most recent end and takes the number as given, without looking for a duplicate.
  // Init comes before ConstructAllBlocks, which is passed only the instance and so depends on the
  // layout set there.
  IfcInstance& Add(uint32_t number, int32_t entity = kUserDefinedEntity) {
    IfcInstance* instance = NewRecord();
    instance->Init(SimpleLayout(entity, number), number, this, 0);
    ConstructAllBlocks(*instance);
    Append(*instance);
    return *instance;
  }
};

TEST(NextInstanceNumber, AnEmptyListStartsAtOne) {
  Numbered list;
  EXPECT_EQ(list.NextInstanceNumber(), 1u);
}

// With 5 and 9 in use, the numbers run down from 4 to 1 and then go on from 10. The gap from 6 to
// 8 is not used.
TEST(NextInstanceNumber, NumbersBelowTheLowestComeFirstThenAboveTheHighest) {
  Numbered list;
  list.Add(5);
  list.Add(9);
  std::vector<uint32_t> given;
  // Each number is added before the next is asked for, because the answer depends on the lowest
  // and highest numbers in the list.
  for (int i = 0; i < 5; ++i) given.push_back(list.Add(list.NextInstanceNumber()).number);
  EXPECT_EQ(given, (std::vector<uint32_t>{4, 3, 2, 1, 10}));
}

// With 1 and 0xFFFFFFFF both taken, there is no room below the lowest number or above the highest,
// so the call renumbers the whole list even though there are free numbers between them.
TEST(NextInstanceNumber, AFullRangeRenumbersMostRecentFirst) {
  Numbered list;
  list.Add(1);
  list.Add(0xFFFFFFFFu);
  list.Add(7);
  CapturedLog log;
  EXPECT_EQ(list.NextInstanceNumber(), 4u);
  ASSERT_EQ(log.Codes(), (std::vector<int32_t>{5}));
  EXPECT_EQ(log.Text(0), "Reorganizing instance numbers");
  // Listed least recent first: the last one added, formerly 7, becomes 1, 0xFFFFFFFF becomes 2 and
  // the old 1 becomes 3. The next free number is therefore 4. Numbers held from before such a call
  // no longer identify the same instances.
  EXPECT_EQ(NumbersInOrder(list), (std::vector<uint32_t>{3, 2, 1}));
}

TEST(Touch, MovesAnInstanceToTheMostRecentEndOnlyWhileTheSwitchIsOn) {
  Numbered list;
  IfcInstance& a = list.Add(1);
  list.Add(2);
  IfcInstance& c = list.Add(3);
  list.Touch(c);
  EXPECT_EQ(NumbersInOrder(list), (std::vector<uint32_t>{1, 2, 3})) << "already the most recent";
  // While the switch is off, touching the oldest instance leaves the order alone. Turning it on
  // again does not make up for the missed touch; only the next access moves the instance.
  list.Recency().Set(false);
  list.Touch(a);
  EXPECT_EQ(NumbersInOrder(list), (std::vector<uint32_t>{1, 2, 3})) << "the switch is off";
  list.Recency().Set(true);
  (void)a.Data();
  EXPECT_EQ(NumbersInOrder(list), (std::vector<uint32_t>{2, 3, 1})) << "block access touches";
  EXPECT_EQ(list.MostRecent(), &a);
}

// A relationship and the instances it may name, for the back-references of
// IfcRelVoidsElement.RelatingBuildingElement (the HasOpenings of IfcElement).
struct VoidsFixture {
  // Must stay the first member: the references below are initialized in declaration order by calls
  // on it.
  Numbered list;
  IfcInstance& wall = list.Add(1, kIfcWall);
  IfcInstance& column = list.Add(2, kIfcColumn);
  // Not an IfcElement and not a relationship, so it serves as the wrong type on either side of a
  // link.
  IfcInstance& role = list.Add(3, kIfcActorRole);
  IfcInstance& voids = list.Add(4, kIfcRelVoidsElement);
  IfcInstance& voids2 = list.Add(5, kIfcRelVoidsElement);
  static constexpr int32_t kKey = kKeyHasOpenings;

  // Plays the change of a reference from one target to another. A null from stands for a reference
  // that was unset, a null to for one being cleared. The holder and referrer types come from the
  // rule of the key, as they do for a real attribute.
  void Link(IfcInstance* from, IfcInstance* to, IfcInstance& referrer) {
    list.LinkInverse(from, to, &referrer, kKey, InverseRules[kKey].holder, InverseRules[kKey].referrer);
  }
};

// The key constants are used as indexes into InverseRules, so a table whose rows have shifted
// would file links under another inverse. Comparing names catches that.
TEST(LinkInverse, TheKeysOfTheCollectorsAreTheirInverses) {
  EXPECT_STREQ(InverseRules[kKeyUsingCurves].inverse, "UsingCurves");
  EXPECT_STREQ(InverseRules[kKeyConnectedTo].inverse, "ConnectedTo");
  EXPECT_STREQ(InverseRules[kKeyHasOpenings].inverse, "HasOpenings");
  EXPECT_STREQ(InverseRules[kKeyConnectedFrom].inverse, "ConnectedFrom");
  EXPECT_STREQ(InverseRules[kKeyIsGroupedBy].inverse, "IsGroupedBy");
  EXPECT_STREQ(InverseRules[kKeyIsDefinedBy].inverse, "IsDefinedBy");
  EXPECT_STREQ(InverseRules[kKeyHasAssociations].inverse, "HasAssociations");
  EXPECT_STREQ(InverseRules[kKeyHasAssignments].inverse, "HasAssignments");
  EXPECT_STREQ(InverseRules[kKeyDecomposes].inverse, "Decomposes");
  EXPECT_STREQ(InverseRules[kKeyIsDecomposedBy].inverse, "IsDecomposedBy");
  EXPECT_STREQ(InverseRules[kKeyHasFillings].inverse, "HasFillings");
  EXPECT_STREQ(InverseRules[kKeyContainsElements].inverse, "ContainsElements");
}

TEST(LinkInverse, AReferrerWithoutTheReferencingEntityChangesNothing) {
  VoidsFixture f;
  // The wall is a valid target here, so it is the referrer's type alone that stops the link.
  f.Link(nullptr, &f.wall, f.role);
  EXPECT_FALSE(f.wall.HasBackReferences());
}

TEST(LinkInverse, AChangedReferenceMovesTheSameNodeAndAFreedNodeIsReused) {
  VoidsFixture f;
  f.Link(nullptr, &f.wall, f.voids);
  // Node number 0 means that the instance has no back-reference.
  const uint32_t node = IfcInstanceList::FirstBackReferenceNode(f.wall);
  ASSERT_NE(node, 0u);
  ASSERT_FALSE(f.wall.BackReferences().empty());
  EXPECT_EQ((*f.wall.BackReferences().begin()).referrer, &f.voids);
  EXPECT_EQ((*f.wall.BackReferences().begin()).key, VoidsFixture::kKey);
  // The column gets a link of its own first, so that the node moved next has to take its place in
  // a list that is not empty.
  f.Link(nullptr, &f.column, f.voids2);
  f.Link(&f.wall, &f.column, f.voids);
  EXPECT_FALSE(f.wall.HasBackReferences());
  EXPECT_EQ(IfcInstanceList::FirstBackReferenceNode(f.column), node)
      << "the same node, at the head of the new holder's list";
  std::vector<const IfcInstance*> referrers;
  for (const IfcBackReference r : f.column.BackReferences()) referrers.push_back(r.referrer);
  // The moved link comes before the older one, since a node enters its new holder's list at the
  // head.
  EXPECT_EQ(referrers, (std::vector<const IfcInstance*>{&f.voids, &f.voids2}));
  // Clearing the reference unlinks the node and puts it on the free list, where the next link
  // finds it. That is why the free count goes to 1 here and back to 0 below.
  f.Link(&f.column, nullptr, f.voids);
  EXPECT_EQ(f.list.FreeBackReferences(), 1);
  f.Link(nullptr, &f.wall, f.voids);
  EXPECT_EQ(IfcInstanceList::FirstBackReferenceNode(f.wall), node) << "the freed node is taken first";
  EXPECT_EQ(f.list.FreeBackReferences(), 0);
}

// The role is a complete instance of a known type, so the link is refused at once and nothing is
// left for a later purge, unlike a link to a placeholder.
TEST(LinkInverse, ATargetOfAnotherTypeCountsAsNone) {
  VoidsFixture f;
  f.Link(nullptr, &f.role, f.voids);
  EXPECT_FALSE(f.role.HasBackReferences());
  EXPECT_FALSE(f.list.PurgePending());
}

TEST(PurgeInverses, ALinkKeptOnAPlaceholderIsDroppedWhenTheRecordIsOfAnotherEntity) {
  MemoryFile file;
  // #9 and #8 are placeholders when the relationships are read; #9 turns out
  // to be a wall and keeps its link, #8 an actor role and loses it.
  (void)file.ReadText(FileOf("#1=IFCRELVOIDSELEMENT('0123456789012345678901',$,$,$,#9,#7);\n"
                             "#2=IFCRELVOIDSELEMENT('0123456789012345678901',$,$,$,#8,#7);\n"
                             "#9=IFCWALL('0123456789012345678901',$,$,$,$,$,$,$);\n"
                             "#8=IFCACTORROLE(.ARCHITECT.,$,$);\n#7=IFCOPENINGELEMENT('0123456789012345678901',$,$,$,"
                             "$,$,$,$);"));
  // The purge has already run by the time the read returns; the test does not ask for it.
  EXPECT_FALSE(file.PurgePending());
  const std::vector<IfcInstance*> all = InstancesInOrder(file);
  ASSERT_EQ(all.size(), 5u);
  // Positions follow the order of the records, #1, #2, #9, #8, #7, although #9 and #7 are first
  // named inside #1. So all[2] is the wall and all[3] the role.
  IfcInstance& wall = *all[2];
  IfcInstance& role = *all[3];
  std::vector<const IfcInstance*> referrers;
  for (const IfcBackReference r : wall.BackReferences()) referrers.push_back(r.referrer);
  EXPECT_EQ(referrers, (std::vector<const IfcInstance*>{all[0]}));
  EXPECT_FALSE(role.HasBackReferences());
}

using Tag = CountedUserData;

TEST(UserData, FoundByKeyAttachedInPlaceOfKeyZeroAndDeletedWithTheInstance) {
  // Declared before the list, because the objects attached to its instances hold this pointer and
  // may still count through it when the list is cleared.
  int deletions = 0;
  Numbered list;
  IfcInstance& a = list.Add(1);
  a.AddUserData(new Tag(&deletions), 0);
  EXPECT_EQ(a.FindUserData(1), nullptr);
  auto* dim = new Tag(&deletions);
  a.AddUserData(dim, 1);
  EXPECT_EQ(a.FindUserData(1), dim);
  auto* replacement = new Tag(&deletions);
  // Attaching replaces only the object under key 0. The one under key 1 stays and is deleted later
  // with the instance.
  EXPECT_EQ(AttachUserData(IfcHandle(&a), replacement), replacement);
  EXPECT_EQ(deletions, 1) << "the old key-0 object goes";
  EXPECT_EQ(a.FindUserData(0), replacement);

  IfcInstance& deleted = list.Add(2);
  deleted.flags |= kInstanceDeleted;
  // Lives on the stack, so the instance must not take ownership of it. A null result means that
  // the object was not attached and still belongs to the caller.
  Tag kept(&deletions);
  EXPECT_EQ(AttachUserData(IfcHandle(&deleted), &kept), nullptr);
  EXPECT_EQ(deleted.FirstUserData(), nullptr);
  EXPECT_EQ(AttachUserData(IfcHandle(), &kept), nullptr);

  a.Delete();
  // One deletion from the replacement plus the two objects still attached, under keys 0 and 1,
  // make three. The refused object is not among them.
  EXPECT_EQ(deletions, 3);
  EXPECT_EQ(a.FirstUserData(), nullptr);
}

}  // namespace
}  // namespace ifc::test
