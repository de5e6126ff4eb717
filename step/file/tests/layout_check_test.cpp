// The layout check against the schema's inheritance rules, on the IFC 2x2
// schema and on a small schema with the supertype expressions IFC 2x2 lacks.
#include "step/file/tests/file_test_support.h"

namespace ifc::test {
namespace {

// Checks which combinations of entities may form one instance, which leaf the check leaves in the
// layout and what it reports. The table cases run CheckLayout on the IFC 2x2 schema and compare
// the captured log; the SmallSchema tests run CheckLayoutQuietly on three hand-made descriptors
// and get the messages in a vector. The leaf is the number of the most derived entity, -2 when a
// passing layout has two leaves or when one of the table's layouts is refused, and -1 for the
// empty layout. Entity descriptors are shared, so a test that changes them has to put them back.
std::span<IfcEntityDescriptor* const> Schema() { return {SchemaEntityList, kEntityCount}; }

struct CheckCase {
  const char* name;
  std::vector<int32_t> entities;
  bool passes;
  int32_t leaf;
  std::vector<std::string> messages;
};

class SchemaCheck : public ::testing::TestWithParam<CheckCase> {};

TEST_P(SchemaCheck, ReportsEveryViolationInSchemaListOrder) {
  const CheckCase& c = GetParam();
  // This layout is not registered anywhere, so the test frees it itself at the end.
  IfcLayout* layout = NewLayout();
  for (int32_t e : c.entities) layout->AddBlock(e, EntityDescriptors[e].blockSize);
  CapturedLog log;
  // The 7 is the instance number that the expected messages quote.
  EXPECT_EQ(CheckLayout(*layout, Schema(), 7), c.passes);
  EXPECT_EQ(layout->leaf, c.leaf);
  EXPECT_EQ(log.Lines().size(), c.messages.size());
  // Bounded by both sizes because the size comparison above does not stop the test when it fails.
  for (size_t i = 0; i < c.messages.size() && i < log.Lines().size(); ++i) EXPECT_EQ(log.Text(i), c.messages[i]);
  FreeLayout(layout);
}

// Messages follow the schema list, not the order of the blocks: "abstractThenSupertype" adds the
// building element before the product, yet the product is reported first, and "oneof" names the
// column before the wall. Only entities present are examined, so "supertypeMissing" reports the
// absent IFCELEMENT once and says nothing of the supertypes above it.
INSTANTIATE_TEST_SUITE_P(
    Ifc2x2, SchemaCheck,
    ::testing::Values(
        CheckCase{"rootAlone",
                  {kIfcRoot},
                  false,
                  -2,
                  {"Reading instance #7: Entity <IFCROOT> is an abstract supertype that may not be instantiated "
                   "without any of its subtypes!"}},
        CheckCase{"supertypeMissing",
                  {kIfcWall, kIfcBuildingElement},
                  false,
                  -2,
                  {"Reading instance #7: Entity <IFCBUILDINGELEMENT> is part of the instance, but it's supertype "
                   "<IFCELEMENT> is missing!"}},
        CheckCase{"abstractThenSupertype",
                  {kIfcWall, kIfcBuildingElement, kIfcProduct, kIfcObject, kIfcRoot},
                  false,
                  -2,
                  {"Reading instance #7: Entity <IFCPRODUCT> is an abstract supertype that may not be instantiated "
                   "without any of its subtypes!",
                   "Reading instance #7: Entity <IFCBUILDINGELEMENT> is part of the instance, but it's supertype "
                   "<IFCELEMENT> is missing!"}},
        CheckCase{"oneof",
                  {kIfcRoot, kIfcObject, kIfcProduct, kIfcElement, kIfcBuildingElement, kIfcWall, kIfcColumn},
                  false,
                  -2,
                  {"Reading instance #7: The entities <IFCCOLUMN> and <IFCWALL> may not be part of the same "
                   "instance according to the ONEOF clause in entity <IFCBUILDINGELEMENT>!"}},
        CheckCase{"unrelated",
                  {kIfcActorRole, kIfcApplication},
                  false,
                  -2,
                  {"Reading instance #7: Entity <IFCACTORROLE> and <IFCAPPLICATION> may not be part of the same "
                   "instance since they're not related with each other!"}},
        CheckCase{"actor", {kIfcActor, kIfcObject, kIfcRoot}, true, kIfcActor, {}},
        CheckCase{"occupant", {kIfcActor, kIfcObject, kIfcRoot, kIfcOccupant}, true, kIfcOccupant, {}},
        CheckCase{"empty", {}, true, -1, {}}),
    CaseName<CheckCase>);

TEST(LayoutCheck, ALeafSetBeforeTheCheckStays) {
  IfcLayout* layout = NewLayout();
  for (int32_t e : {kIfcRoot, kIfcObject, kIfcActor}) layout->AddBlock(e, EntityDescriptors[e].blockSize);
  // Without this the leaf would be kIfcActor, as in the "actor" case above, so finding kIfcObject
  // afterwards proves that the check kept it.
  layout->leaf = kIfcObject;
  EXPECT_TRUE(CheckLayout(*layout, Schema(), 1));
  EXPECT_EQ(layout->leaf, kIfcObject);
  FreeLayout(layout);
}

TEST(LayoutCheck, ARefusedSimpleTypeIsNotCheckedAgainButReportedAgain) {
  CapturedLog log;
  EXPECT_EQ(SimpleLayout(kIfcObject, 1), nullptr);
  // Plants a mark that a second check would overwrite. The second call must still log its message,
  // now with instance number 2, from the remembered refusal.
  for (int32_t e = 0; e < kEntityCount; ++e) EntityDescriptors[e].group = 77;
  EXPECT_EQ(SimpleLayout(kIfcObject, 2), nullptr);
  EXPECT_EQ(EntityDescriptors[kIfcObject].group, 77) << "a check would have reset every group number";
  ASSERT_EQ(log.Codes(), (std::vector<int32_t>{20019, 20019}));
  EXPECT_EQ(log.Text(1),
            "Reading instance #2: Entity <IFCOBJECT> is an abstract supertype that may not be instantiated without "
            "any of its subtypes!");
  // The descriptors outlive this test, so the marks are cleared for those that follow.
  for (int32_t e = 0; e < kEntityCount; ++e) EntityDescriptors[e].group = 0;
}

// A small schema: A with subtypes B and C under a supertype expression or an
// ANDOR list, which the IFC 2x2 tables never use.
class SmallSchema : public ::testing::Test {
 protected:
  SmallSchema() {
    // The second value is the entity's number: it equals the position in list_ and is what Check
    // passes to AddBlock. Assigning here is in time for the supertype arrays, since default member
    // initializers run before the constructor body.
    a_ = {1, 0, 0, "A", "A", nullptr, nullptr, nullptr, nullptr, nullptr};
    b_ = {1, 1, 0, "B", "B", supertypesOfB_, nullptr, nullptr, nullptr, nullptr};
    c_ = {1, 2, 0, "C", "C", supertypesOfC_, nullptr, nullptr, nullptr, nullptr};
  }
  // Appends to texts without clearing it, so a caller that reuses the vector clears it between
  // calls. The leaf is copied to leaf_ because the layout is freed before returning.
  bool Check(std::initializer_list<int32_t> present, std::vector<std::string>& texts) {
    IfcLayout* layout = NewLayout();
    for (int32_t e : present) layout->AddBlock(e, 1);
    std::vector<IfcCheckMessage> messages;
    const bool ok = CheckLayoutQuietly(*layout, list_, messages);
    for (const IfcCheckMessage& m : messages) texts.push_back(m.text);
    leaf_ = layout->leaf;
    FreeLayout(layout);
    return ok;
  }

  IfcEntityDescriptor a_, b_, c_;
  IfcEntityDescriptor* supertypesOfB_[2] = {&a_, nullptr};
  IfcEntityDescriptor* supertypesOfC_[2] = {&a_, nullptr};
  IfcEntityDescriptor* andor_[3] = {&b_, &c_, nullptr};
  IfcSupertypeFactor termB_{&b_, nullptr, nullptr};
  IfcSupertypeFactor termC_{&c_, nullptr, nullptr};
  // Expressions nest as AND-OR over AND over factor, with null for an absent second operand. B AND
  // C therefore fills both places of one IfcSupertypeAnd and leaves the OR part of andExpression_
  // null.
  IfcSupertypeAnd bAndC_{&termB_, &termC_};
  IfcSupertypeAndOr andExpression_{&bAndC_, nullptr};
  IfcSupertypeAnd onlyB_{&termB_, nullptr};
  IfcSupertypeAnd onlyC_{&termC_, nullptr};
  IfcSupertypeAndOr exprB_{&onlyB_, nullptr};
  IfcSupertypeAndOr exprC_{&onlyC_, nullptr};
  // The alternatives of a ONEOF are full expressions, so even a single entity needs the wrapping
  // of exprB_ and exprC_. The list ends with a null pointer, as the supertype and ANDOR arrays do.
  const IfcSupertypeAndOr* oneofList_[3] = {&exprB_, &exprC_, nullptr};
  IfcSupertypeFactor oneofTerm_{nullptr, oneofList_, nullptr};
  IfcSupertypeAnd oneofFactor_{&oneofTerm_, nullptr};
  IfcSupertypeAndOr oneofExpression_{&oneofFactor_, nullptr};
  IfcEntityDescriptor* list_[3] = {&a_, &b_, &c_};
  int32_t leaf_ = 0;
};

TEST_F(SmallSchema, AnAndConditionWantsBothParts) {
  a_.supertypeExpr = &andExpression_;
  std::vector<std::string> texts;
  // A and B without C leaves the second operand unsatisfied; A and C without B, further down,
  // leaves the first.
  EXPECT_FALSE(Check({0, 1}, texts));
  EXPECT_EQ(texts, (std::vector<std::string>{"Unsatisfied AND condition in supertype clause <B AND C> of Entity <A> "
                                             "- the second part of the AND condition is missing in the instance!"}));
  texts.clear();
  EXPECT_FALSE(Check({0, 2}, texts));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("the first part"), std::string::npos);
  texts.clear();
  EXPECT_TRUE(Check({0, 1, 2}, texts));
  EXPECT_TRUE(texts.empty());
  // Passing and having a single leaf are separate matters: B and C are both most derived here, so
  // the layout is accepted with -2.
  EXPECT_EQ(leaf_, -2) << "two leaves";
}

TEST_F(SmallSchema, AOneofClauseOfTheExpressionAllowsOneSubtype) {
  a_.supertypeExpr = &oneofExpression_;
  std::vector<std::string> texts;
  // A with C alone satisfies the clause and gives leaf 2, the number of C; adding B breaks it.
  EXPECT_TRUE(Check({0, 2}, texts));
  EXPECT_EQ(leaf_, 2);
  EXPECT_FALSE(Check({0, 1, 2}, texts));
  EXPECT_EQ(texts, (std::vector<std::string>{"Subtypes <B> and <C> (or parts of this terms) of entity <A> may not be "
                                             "part of the same instance according to ONEOF clause <ONEOF (B, C)>!"}));
}

TEST_F(SmallSchema, AnAndorListJoinsItsSubtypes) {
  a_.andorSubtypes = andor_;
  std::vector<std::string> texts;
  EXPECT_TRUE(Check({0, 1, 2}, texts));
  EXPECT_TRUE(texts.empty());
  EXPECT_EQ(leaf_, -2);
  // The list permits B and C together but demands neither: A alone passes and is its own leaf,
  // number 0.
  EXPECT_TRUE(Check({0}, texts));
  EXPECT_EQ(leaf_, 0);
}

}  // namespace
}  // namespace ifc::test
