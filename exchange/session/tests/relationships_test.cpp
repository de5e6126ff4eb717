// Aggregation, nesting and containment: new relationships, and the ones a
// file has, extended without a second relationship or a repeated member.
#include "exchange/session/tests/export_fixture.h"

namespace exchange::test {
namespace {

using namespace ifc;

// The tests build storeys and proxies, hand them to AggregateObjects(), NestObjects() or
// ContainElements(), and then check two things: how many relationships the file holds, and what
// the one reached from the storey lists. The first catches a second relationship, the second a
// lost or repeated member.
class RelationshipsTest : public ExportTest {
 protected:
  IfcBuildingStorey_Hnd Storey() {
    return CreateIfcBuildingStorey(context.Factory(), IfcString("0123456789012345678901"), context.ownerHistory,
                                   IfcString("G"), IfcString(), IfcString(), IfcObjectPlacement_Hnd(),
                                   IfcProductRepresentation_Hnd(), IfcString(), IfcElementCompositionEnum(2),
                                   IfcReal(0.0));
  }
  // The bare instance is returned so that the same proxy can go into a set of objects or a set of
  // products.
  IfcInstance* Proxy() {
    return CreateIfcBuildingElementProxy(context.Factory(), IfcString("0123456789012345678901"), context.ownerHistory,
                                         IfcString(), IfcString(), IfcString(), IfcObjectPlacement_Hnd(),
                                         IfcProductRepresentation_Hnd(), IfcString(), IfcElementCompositionEnum())
        .instance;
  }
  // Repeated members are passed to Add() as they come, so a test can offer the same instance
  // twice.
  template <class H>
  static IfcSet<H> SetOf(std::initializer_list<IfcInstance*> members) {
    IfcSet<H> set;
    for (IfcInstance* m : members) set.Add(m);
    return set;
  }
  // Members come out in the order of the set and as pointers, so comparisons check identity and
  // order, not equal contents.
  template <class H>
  static std::vector<IfcInstance*> Members(const IfcSet<H>& set) {
    std::vector<IfcInstance*> out;
    for (const IfcAggrNode* n = set.First(); n; n = set.Next(n)) out.push_back(IfcSet<H>::ValueOf(n));
    return out;
  }
  // The walk goes over the whole file, so relationships of other storeys count too. The deleted
  // flag is not looked at here.
  size_t Count(int32_t entity) {
    size_t n = 0;
    for (IfcInstance* i = file.MostRecent(); i; i = file.Older(*i)) n += i->HasEntity(entity);
    return n;
  }
  // The owner history has to be exported before Storey() or Proxy() is called, as both pass
  // context.ownerHistory to what they create.
  void SetUp() override {
    ExportTest::SetUp();
    ExportOwnerHistory(context, nullptr, nullptr);
  }
};

TEST_F(RelationshipsTest, ANewAggregationTakesTheTextsAndTheSavesOwnerHistory) {
  const IfcBuildingStorey_Hnd storey = Storey();
  AggregateObjects(context, storey, "BuildingStoreyContainer", "BuildingStoreyContainer for Spaces",
                   IfcSet<IfcObject_Hnd>());
  EXPECT_EQ(Count(kIfcRelAggregates), 0u) << "an empty list writes nothing";
  IfcInstance* a = Proxy();
  AggregateObjects(context, storey, "BuildingStoreyContainer", "BuildingStoreyContainer for Spaces",
                   SetOf<IfcObject_Hnd>({a, a}));
  const IfcSet<IfcRelDecomposes_Hnd> relations = GetDecompositions(storey);
  ASSERT_EQ(relations.Count(), 1u);
  const IfcRelDecomposes_Hnd relation(Members(relations)[0]);
  const std::string record = RecordOf(relation);
  EXPECT_NE(record.find("=IFCRELAGGREGATES('"), std::string::npos) << record;
  // The search starts at the quote that closes the global id, because the id is made for the new
  // relationship and cannot be written down here; its length is checked separately below.
  EXPECT_NE(record.find("',#" + std::to_string(context.ownerHistory.instance->number) +
                        ",'BuildingStoreyContainer','BuildingStoreyContainer for Spaces',#" +
                        std::to_string(storey.instance->number) + ",(#" + std::to_string(a->number) + "));"),
            std::string::npos)
      << "one member for the repeated one: " << record;
  EXPECT_EQ(relation.GetRelatingObject().instance, storey.instance);
  EXPECT_EQ(IfcRoot_Hnd(relation.instance).GetGlobalId().Length(), 22u);
}

TEST_F(RelationshipsTest, AnAggregationGrowsAndNeverRepeatsAMember) {
  const IfcBuildingStorey_Hnd storey = Storey();
  IfcInstance *a = Proxy(), *b = Proxy(), *c = Proxy();
  AggregateObjects(context, storey, "n", "d", SetOf<IfcObject_Hnd>({a}));
  // The relationship already has a, and the new list brings a again and b twice: from {a} and {a,
  // b, c, b} it becomes {a, b, c}, with new members added at the end.
  AggregateObjects(context, storey, "n", "d", SetOf<IfcObject_Hnd>({a, b, c, b}));
  EXPECT_EQ(Count(kIfcRelAggregates), 1u);
  const IfcRelDecomposes_Hnd relation(Members(GetDecompositions(storey))[0]);
  EXPECT_EQ(Members(relation.GetRelatedObjects()), (std::vector<IfcInstance*>{a, b, c}));
  // A dead member is not taken out when the relationship grows: a, b, c and d make the 4 expected
  // below. The handle from before the call still serves, since the same instance is extended.
  c->flags |= kInstanceDeleted;
  IfcInstance* d = Proxy();
  AggregateObjects(context, storey, "n", "d", SetOf<IfcObject_Hnd>({d}));
  EXPECT_EQ(relation.GetRelatedObjects().Count(), 4u);
}

// A relating object whose first decomposition is a nesting: the objects go
// to its aggregation when it has one, else to a new aggregation; a nesting
// takes them first.
TEST_F(RelationshipsTest, EachKindExtendsItsOwnRelationshipAmongTheDecompositions) {
  const IfcBuildingStorey_Hnd storey = Storey();
  IfcInstance *a = Proxy(), *b = Proxy(), *c = Proxy();
  NestObjects(context, storey, "nest", "n", SetOf<IfcObject_Hnd>({a}));
  EXPECT_EQ(Count(kIfcRelNests), 1u);
  AggregateObjects(context, storey, "agg", "a", SetOf<IfcObject_Hnd>({b}));
  EXPECT_EQ(Count(kIfcRelAggregates), 1u) << "a nesting is no aggregation: a new one";
  // The first decomposition found may be the nesting, so the search has to go on past it; stopping
  // there would create a second aggregation.
  AggregateObjects(context, storey, "agg", "a", SetOf<IfcObject_Hnd>({c}));
  EXPECT_EQ(Count(kIfcRelAggregates), 1u) << "the aggregation behind the nesting grows";
  // c is already in the aggregation. Repeats are judged within one relationship, so it still joins
  // the nesting and ends up in both.
  NestObjects(context, storey, "nest", "n", SetOf<IfcObject_Hnd>({c}));
  EXPECT_EQ(Count(kIfcRelNests), 1u);
  for (const IfcInstance* r : Members(GetDecompositions(storey))) {
    const IfcRelDecomposes_Hnd relation(const_cast<IfcInstance*>(r));
    // The order in which the storey lists its decompositions is not relied on; each one is
    // recognised by its entity.
    if (r->HasEntity(kIfcRelNests))
      EXPECT_EQ(Members(relation.GetRelatedObjects()), (std::vector<IfcInstance*>{a, c}));
    else
      EXPECT_EQ(Members(relation.GetRelatedObjects()), (std::vector<IfcInstance*>{b, c}));
  }
  // A nesting without a nesting of its own joins the aggregation.
  const IfcBuildingStorey_Hnd other = Storey();
  AggregateObjects(context, other, "agg", "a", SetOf<IfcObject_Hnd>({a}));
  NestObjects(context, other, "nest", "n", SetOf<IfcObject_Hnd>({b}));
  // The one nesting counted here is that of the first storey, so none was made for the second.
  EXPECT_EQ(Count(kIfcRelNests), 1u);
  const IfcRelDecomposes_Hnd joined(Members(GetDecompositions(other))[0]);
  EXPECT_EQ(Members(joined.GetRelatedObjects()), (std::vector<IfcInstance*>{a, b}));
}

TEST_F(RelationshipsTest, ContainmentExtendsTheFirstOne) {
  const IfcBuildingStorey_Hnd storey = Storey();
  IfcInstance *a = Proxy(), *b = Proxy();
  ContainElements(context, storey, "BuildingStoreyContainer", "BuildingStoreyContainer for Building Elements",
                  IfcSet<IfcProduct_Hnd>());
  EXPECT_EQ(Count(kIfcRelContainedInSpatialStructure), 0u);
  ContainElements(context, storey, "BuildingStoreyContainer", "BuildingStoreyContainer for Building Elements",
                  SetOf<IfcProduct_Hnd>({a}));
  // The second call brings other texts and repeats a. Only b is new, and the record checked below
  // keeps the name and description of the first call.
  ContainElements(context, storey, "x", "y", SetOf<IfcProduct_Hnd>({a, b}));
  EXPECT_EQ(Count(kIfcRelContainedInSpatialStructure), 1u);
  const IfcRelContainedInSpatialStructure_Hnd relation(Members(GetContainments(storey))[0]);
  EXPECT_EQ(Members(relation.GetRelatedElements()), (std::vector<IfcInstance*>{a, b}));
  const std::string record = RecordOf(relation);
  // The order differs from an aggregation: here the list of members comes before the object that
  // holds them.
  EXPECT_NE(record.find(",'BuildingStoreyContainer','BuildingStoreyContainer for Building Elements',(#" +
                        std::to_string(a->number) + ",#" + std::to_string(b->number) + "),#" +
                        std::to_string(storey.instance->number) + ");"),
            std::string::npos)
      << record;
  const IfcBuildingStorey_Hnd dead = Storey();
  dead.instance->flags |= kInstanceDeleted;
  // A deleted or null object gives an empty set, so callers can walk the result without checking
  // the object first.
  EXPECT_EQ(GetContainments(dead).Count(), 0u);
  EXPECT_EQ(GetDecompositions(IfcHandle()).Count(), 0u);
}

}  // namespace
}  // namespace exchange::test
