// The back-references that reading a referring entity registers: one per
// target and key, under the holder that the target really is, whatever the
// order of the records, and for what a short record did read.
#include "step/readers/tests/reader_test_support.h"

namespace ifc::test {
namespace {

constexpr const char* kGuid = "'0123456789012345678901'";

// A wall #1, a grid #2, an annotation #3 and a storey #4.
std::string Elements() {
  return Record(1, "IFCWALL", {{1, kGuid}}) + Record(2, "IFCGRID", {{1, kGuid}}) +
         Record(3, "IFCANNOTATION", {{1, kGuid}}) + Record(4, "IFCBUILDINGSTOREY", {{1, kGuid}});
}

struct OrderCase {
  const char* name;
  bool relationFirst;
};

class ContainedInStructure : public testing::TestWithParam<OrderCase> {};

// RelatedElements serves three inverses (of IfcAnnotation, IfcElement and
// IfcGrid); each element keeps only the key of the holder it is, also when
// it was still a placeholder as the relationship was read.
TEST_P(ContainedInStructure, GivesEachElementTheKeyOfItsHolder) {
  const std::string relation = Record(5, "IFCRELCONTAINEDINSPATIALSTRUCTURE", {{1, kGuid}, {5, "(#1,#2,#3)"}, {6, "#4"}});
  Read r(GetParam().relationFirst ? relation + Elements() : Elements() + relation);
  ASSERT_TRUE(r.Codes().empty());
  const IfcInstance* rel = r.Numbered(5);
  EXPECT_EQ(KeysFrom(*r.Numbered(1), rel), (std::vector<int32_t>{36}));
  EXPECT_EQ(KeysFrom(*r.Numbered(2), rel), (std::vector<int32_t>{39}));
  EXPECT_EQ(KeysFrom(*r.Numbered(3), rel), (std::vector<int32_t>{3}));
  EXPECT_EQ(KeysFrom(*r.Numbered(4), rel), (std::vector<int32_t>{79}));
  std::vector<const IfcInstance*> collected;
  const auto contained = GetContainsElements(*r.Numbered(4));
  for (const IfcAggrNode* n = contained.First(); n; n = contained.Next(n)) collected.push_back(contained.ValueOf(n));
  EXPECT_EQ(collected, (std::vector<const IfcInstance*>{rel}));
}

INSTANTIATE_TEST_SUITE_P(Inverses, ContainedInStructure,
                         testing::Values(OrderCase{"RelationLast", false}, OrderCase{"RelationFirst", true}),
                         [](const testing::TestParamInfo<OrderCase>& c) { return std::string(c.param.name); });

struct LinkCase {
  const char* name;
  std::string data;
  uint32_t referrer;
  // Per target number: the referrer's keys on it, newest first.
  std::vector<std::pair<uint32_t, std::vector<int32_t>>> keys;
};

class Registration : public testing::TestWithParam<LinkCase> {};

TEST_P(Registration, LeavesTheseBackReferences) {
  Read r(GetParam().data);
  const IfcInstance* referrer = r.Numbered(GetParam().referrer);
  ASSERT_NE(referrer, nullptr);
  for (const auto& [target, keys] : GetParam().keys) {
    const IfcInstance* t = r.Numbered(target);
    ASSERT_NE(t, nullptr) << "#" << target;
    EXPECT_EQ(KeysFrom(*t, referrer), keys) << "#" << target;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inverses, Registration,
    testing::Values(
        // RelatedObjects serves IfcObject.HasAssociations and
        // IfcPropertyDefinition.HasAssociations.
        LinkCase{"ObjectAndPropertyDefinition",
                 Elements() + Record(6, "IFCPROPERTYSET", {{1, kGuid}, {5, "()"}}) +
                     Record(7, "IFCRELASSOCIATES", {{1, kGuid}, {5, "(#1,#6)"}}),
                 7,
                 {{1, {45}}, {6, {66}}}},
        // One node per referrer and key, however often an aggregate names the
        // target.
        LinkCase{"ElementNamedTwice",
                 Elements() + Record(5, "IFCRELCONTAINEDINSPATIALSTRUCTURE",
                                     {{1, kGuid}, {5, "(#1,#1,#2,#1)"}, {6, "#4"}}),
                 5,
                 {{1, {36}}, {2, {39}}}},
        // The same element on both sides: two keys, the later attribute's
        // newest.
        LinkCase{"ConnectedToItself",
                 Elements() + Record(5, "IFCRELCONNECTSELEMENTS", {{1, kGuid}, {6, "#1"}, {7, "#1"}}),
                 5,
                 {{1, {35, 28}}}},
        LinkCase{"UnsetRelatingObject",
                 Elements() + Record(5, "IFCRELAGGREGATES", {{1, kGuid}, {6, "(#1)"}}),
                 5,
                 {{1, {47}}}},
        LinkCase{"AggregatesBothWays",
                 Elements() + Record(5, "IFCRELAGGREGATES", {{1, kGuid}, {5, "#4"}, {6, "(#1)"}}),
                 5,
                 {{1, {47}}, {4, {48}}}},
        // The key of the select-typed RelatingElement: a structural item gets
        // it also when its record comes after the relationship's.
        LinkCase{"StructuralItemReadLater",
                 Record(5, "IFCRELCONNECTSSTRUCTURALACTIVITY", {{1, kGuid}, {5, "#6"}, {6, "#7"}}) +
                     Record(6, "IFCSTRUCTURALPOINTCONNECTION", {{1, kGuid}}) +
                     Record(7, "IFCSTRUCTURALPOINTACTION", {{1, kGuid}}),
                 5,
                 {{6, {91}}, {7, {80}}}},
        LinkCase{"StructuralItemReadBefore",
                 Record(6, "IFCSTRUCTURALPOINTCONNECTION", {{1, kGuid}}) +
                     Record(7, "IFCSTRUCTURALPOINTACTION", {{1, kGuid}}) +
                     Record(5, "IFCRELCONNECTSSTRUCTURALACTIVITY", {{1, kGuid}, {5, "#6"}, {6, "#7"}}),
                 5,
                 {{6, {91}}, {7, {80}}}},
        // An element held by the select is no structural item.
        LinkCase{"ElementInTheSelect",
                 Elements() + Record(7, "IFCSTRUCTURALPOINTACTION", {{1, kGuid}}) +
                     Record(5, "IFCRELCONNECTSSTRUCTURALACTIVITY", {{1, kGuid}, {5, "#1"}, {6, "#7"}}),
                 5,
                 {{1, {}}, {7, {80}}}},
        // A forward reference to what turns out not to be an IfcElement.
        LinkCase{"TargetOfAnotherType",
                 Record(5, "IFCRELVOIDSELEMENT", {{1, kGuid}, {5, "#6"}, {6, "#7"}}) +
                     Record(6, "IFCGRID", {{1, kGuid}}) + Record(7, "IFCOPENINGELEMENT", {{1, kGuid}}),
                 5,
                 {{6, {}}, {7, {38}}}}),
    [](const testing::TestParamInfo<LinkCase>& c) { return std::string(c.param.name); });

// A short relationship record keeps what it read: its back-references are
// registered and its heap bytes counted like those of a whole record.
TEST(Registration, OfAShortRecordCoversWhatItRead) {
  Read r(Elements() + "#5=IFCRELCONTAINEDINSPATIALSTRUCTURE('g',$,$,$,(#1,#2));");
  ASSERT_EQ(r.Texts(), (std::vector<std::string>{"Instance #5, attribute 6: Missing attribute!"}));
  const IfcInstance* rel = r.Numbered(5);
  EXPECT_EQ(KeysFrom(*r.Numbered(1), rel), (std::vector<int32_t>{36}));
  EXPECT_EQ(KeysFrom(*r.Numbered(2), rel), (std::vector<int32_t>{39}));
  EXPECT_EQ(MemorySizeOf(*rel), static_cast<uint64_t>(rel->Layout()->dataSize) + 3 + sizeof(IfcAggrHead) +
                                         2 * sizeof(IfcAggrNodeOf<IfcInstance*>));
}

// A record whose later block holds a value that cannot be kept is dropped
// after its first blocks registered their back-references; none stays.
TEST(Registration, OfADroppedRecordIsTakenBack) {
  Read r(Elements() +
         Record(5, "IFCRELCONNECTSPATHELEMENTS", {{1, kGuid}, {6, "#1"}, {7, "#1"}, {8, "(1.E+20)"}, {9, "()"}}));
  EXPECT_EQ(r.Numbered(5), nullptr);
  EXPECT_FALSE(r.Numbered(1)->HasBackReferences());
  EXPECT_EQ(GetConnectedTo(*r.Numbered(1)).Count(), 0u);
}

TEST(Registration, ReachesEveryKeyFromOneAttributeOfItsReferrer) {
  int32_t referring = 0;
  std::vector<int32_t> registrations(kInverseKeyCount, 0);
  for (int32_t e = 0; e < kEntityCount; ++e) {
    const IfcInverseLinks& links = InverseLinkTable[e];
    if (links.count > 0) ++referring;
    for (int32_t i = 0; i < links.count; ++i) {
      const IfcInverseLink& link = links.links[i];
      const char* attribute = BlockChecks[e].fields[link.field].name;
      for (int32_t k = 0; k < link.keyCount; ++k) {
        const IfcInverseRule& rule = InverseRules[link.keys[k]];
        ++registrations[static_cast<size_t>(link.keys[k])];
        EXPECT_EQ(rule.referrer, e) << "key " << link.keys[k];
        EXPECT_STREQ(rule.forward, attribute) << "key " << link.keys[k];
      }
    }
  }
  EXPECT_EQ(referring, 62);
  EXPECT_EQ(registrations, std::vector<int32_t>(kInverseKeyCount, 1));
  // The select-typed attribute comes last although it is declared first.
  const IfcInverseLinks& activity = InverseLinkTable[kIfcRelConnectsStructuralActivity];
  ASSERT_EQ(activity.count, 2);
  EXPECT_EQ(activity.links[0].keys[0], 80);
  EXPECT_EQ(activity.links[1].keys[0], 91);
}

TEST(Registration, ThroughTheGeneratedRoutineUsesTheFilesLastInstance) {
  Read r(Elements() + Record(5, "IFCRELCONTAINEDINSPATIALSTRUCTURE", {{1, kGuid}, {5, "(#3)"}, {6, "#4"}}));
  IfcInstance* rel = r.Numbered(5);
  r.file.SetLastInstanceMade(rel);
  LinkInversesIfcRelContainedInSpatialStructureBlock(*GetIfcRelContainedInSpatialStructureBlock(*rel), r.file);
  EXPECT_EQ(KeysFrom(*r.Numbered(3), rel), (std::vector<int32_t>{3})) << "no second node";
  EXPECT_EQ(KeysFrom(*r.Numbered(4), rel), (std::vector<int32_t>{79}));
}

}  // namespace
}  // namespace ifc::test
