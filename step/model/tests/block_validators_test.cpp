// The block validators against the figures of the schema, and every entity
// type's validator on a default instance and on a valid one.

#include "step/model/model.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "step/model/reference_model.h"
#include "step/model/tests/instance_arena.h"
#include "step/model/tests/valid_instances.h"

namespace ifc {

// Declared outside the unnamed namespace because it is defined in another source file; inside, the
// name would be local to this one. The offsets come in entity order and then field order, the
// order in which FieldOffsetsAreThoseOfTheBlockTypes walks the tables.
std::vector<int32_t> MeasuredFieldOffsets();

namespace {

using test::IndexOf;
using test::InstanceArena;
using test::MessageCapture;
using test::ValidInstances;

// Turning indices into a sorted set of names makes expectations independent of table order and
// lets a failure print readable names.
std::set<std::string> NamesOf(const std::vector<int>& entities) {
  std::set<std::string> names;
  for (int e : entities) names.insert(EntityDescriptors[e].name);
  return names;
}

// Copies the fixed buffer into a vector of just the chain's length. The order matters to callers:
// supertypes come first, the entity itself last.
std::vector<int> Chain(int entity) {
  int chain[16];
  const int n = test::ChainOf(entity, chain);
  return std::vector<int>(chain, chain + n);
}

// The chain members whose block validator a simple instance's validator runs.
std::vector<std::string> ValidatedBlocks(int entity) {
  std::vector<std::string> names;
  for (int e : Chain(entity)) {
    // A null entry means that the block has nothing to check, so a simple instance's validator
    // passes over that chain member.
    if (BlockValidators[e] != nullptr) names.emplace_back(EntityDescriptors[e].name);
  }
  return names;
}

// Looks an attribute up by name among the entity's own fields; inherited ones have to be asked for
// under the supertype that declares them.
const IfcBlockField& FieldOf(const char* entity, const char* attribute) {
  const IfcBlockChecks& checks = BlockChecks[IndexOf(entity)];
  for (int32_t i = 0; i < checks.fieldCount; ++i) {
    if (std::string(checks.fields[i].name) == attribute) return checks.fields[i];
  }
  // A misspelt name is recorded as a failure, and the first field is returned only so that the
  // reference stays valid. The entity must therefore have at least one field.
  ADD_FAILURE() << entity << "." << attribute;
  return checks.fields[0];
}

// Sorts entities into three groups: no validator, a validator for inverses only, and, by
// subtraction, validators that look at fields. An entity may have attributes and still no
// validator when none of them needs a check.
TEST(BlockValidators, WhichEntityTypesHaveOne) {
  std::vector<int> without;
  std::vector<int> inverseOnly;
  int noAttributes = 0;
  for (int e = 0; e < kUserDefinedEntity; ++e) {
    const IfcBlockChecks& checks = BlockChecks[e];
    if (BlockValidators[e] == nullptr) {
      without.push_back(e);
      noAttributes += checks.fieldCount == 0;
    } else if (checks.fieldCount == 0) {
      inverseOnly.push_back(e);
    }
  }
  // The figures depend on each other: 430 with and 193 without a validator make the 623 schema
  // entities, and the 193 are 139 without attributes plus 54 with some. Adding or removing an
  // entity moves several of them at once.
  EXPECT_EQ(kUserDefinedEntity - static_cast<int>(without.size()), 430);
  EXPECT_EQ(without.size(), 193u);
  EXPECT_EQ(noAttributes, 139);
  EXPECT_EQ(without.size() - static_cast<size_t>(noAttributes), 54u);
  for (const char* name : {"IFCADDRESS", "IFCBUILDINGSTOREY", "IFCDOOR", "IFCELEMENTTYPE",
                           "IFCREPRESENTATIONCONTEXT", "IFCBEAM", "IFCWALL", "IFCBUILDINGELEMENT"}) {
    EXPECT_EQ(BlockValidators[IndexOf(name)], nullptr) << name;
  }
  // These twelve have no attributes of their own, yet get a validator because of their inverses.
  // With the 139 above they make 151 types without attributes.
  EXPECT_EQ(NamesOf(inverseOnly),
            (std::set<std::string>{"IFCANNOTATION", "IFCDIMENSIONCURVE", "IFCDISTRIBUTIONFLOWELEMENT",
                                   "IFCDOCUMENTREFERENCE", "IFCFEATUREELEMENTADDITION",
                                   "IFCFEATUREELEMENTSUBTRACTION", "IFCGROUP", "IFCLIBRARYREFERENCE",
                                   "IFCPORT", "IFCPROPERTYSETDEFINITION", "IFCSHAPEREPRESENTATION",
                                   "IFCSYSTEM"}));
  EXPECT_EQ(BlockValidators[kUserDefinedEntity], nullptr);
}

TEST(BlockValidators, ChainsOfSimpleInstances) {
  // IfcControl belongs to this chain but is missing from the list, because its block has no
  // validator.
  EXPECT_EQ(ValidatedBlocks(kIfcActionRequest),
            (std::vector<std::string>{"IFCROOT", "IFCOBJECT", "IFCACTIONREQUEST"}));
  EXPECT_EQ(ValidatedBlocks(kIfcActuatorType),
            (std::vector<std::string>{"IFCROOT", "IFCTYPEOBJECT", "IFCTYPEPRODUCT", "IFCACTUATORTYPE"}));
  EXPECT_EQ(ValidatedBlocks(kIfcPolyline), (std::vector<std::string>{"IFCPOLYLINE"}));
  EXPECT_EQ(ValidatedBlocks(kIfcElectricDistributionPoint),
            (std::vector<std::string>{"IFCROOT", "IFCOBJECT", "IFCPRODUCT", "IFCELEMENT",
                                      "IFCDISTRIBUTIONFLOWELEMENT", "IFCELECTRICDISTRIBUTIONPOINT"}));
  // The list ends at IfcElement: IfcBuildingElement and IfcWall have no validator, so a wall is
  // checked through its supertypes alone.
  EXPECT_EQ(ValidatedBlocks(kIfcWall),
            (std::vector<std::string>{"IFCROOT", "IFCOBJECT", "IFCPRODUCT", "IFCELEMENT"}));
  size_t most = 0;
  std::vector<int> longest;
  std::vector<int> none;
  for (int e = 0; e < kUserDefinedEntity; ++e) {
    const size_t n = ValidatedBlocks(e).size();
    // A strictly longer list drops the earlier candidates, and an equal one joins them below. For
    // lengths 3, 4, 4 the first entity is discarded at the second step and the last two are kept.
    if (n > most) longest.clear();
    if (n >= most) {
      most = n;
      longest.push_back(e);
    }
    // Zero means that no member of the chain has a validator, not merely that the entity lacks its
    // own. That is why 41 types appear here against the 193 without a validator: IfcWall, for
    // example, inherits four.
    if (n == 0) none.push_back(e);
  }
  EXPECT_EQ(most, 6u);
  EXPECT_EQ(NamesOf(longest), (std::set<std::string>{"IFCELECTRICDISTRIBUTIONPOINT",
                                                     "IFCSTRUCTURALLINEARACTIONVARYING",
                                                     "IFCSTRUCTURALPLANARACTIONVARYING"}));
  EXPECT_EQ(NamesOf(none),
            (std::set<std::string>{
                "IFCADDRESS", "IFCBOUNDARYCONDITION", "IFCBOUNDARYEDGECONDITION", "IFCBOUNDARYFACECONDITION",
                "IFCBOUNDARYNODECONDITION", "IFCBOUNDARYNODECONDITIONWARPING", "IFCBOUNDEDCURVE",
                "IFCBOUNDEDSURFACE", "IFCCOLOURSPECIFICATION", "IFCCONNECTIONGEOMETRY", "IFCCURVE",
                "IFCDOCUMENTELECTRONICFORMAT", "IFCEXTERNALLYDEFINEDHATCHSTYLE",
                "IFCEXTERNALLYDEFINEDSUFACESTYLE", "IFCEXTERNALLYDEFINEDSYMBOL",
                "IFCEXTERNALLYDEFINEDTEXTFONT", "IFCEXTERNALREFERENCE", "IFCFAILURECONNECTIONCONDITION",
                "IFCGEOMETRICREPRESENTATIONITEM", "IFCLOOP", "IFCOBJECTPLACEMENT", "IFCPOINT",
                "IFCREPRESENTATIONCONTEXT", "IFCREPRESENTATIONITEM", "IFCSLIPPAGECONNECTIONCONDITION",
                "IFCSOLIDMODEL", "IFCSTRUCTURALCONNECTIONCONDITION", "IFCSTRUCTURALLOAD",
                "IFCSTRUCTURALLOADLINEARFORCE", "IFCSTRUCTURALLOADPLANARFORCE",
                "IFCSTRUCTURALLOADSINGLEDISPLACEMENT", "IFCSTRUCTURALLOADSINGLEDISPLACEMENTDISTORTION",
                "IFCSTRUCTURALLOADSINGLEFORCE", "IFCSTRUCTURALLOADSINGLEFORCEWARPING",
                "IFCSTRUCTURALLOADSTATIC", "IFCSTRUCTURALLOADTEMPERATURE", "IFCSURFACE",
                "IFCSURFACESTYLEREFRACTION", "IFCTEXTSTYLEWITHBOXCHARACTERISTICS",
                "IFCTOPOLOGICALREPRESENTATIONITEM", "IFCVERTEX"}));
  EXPECT_EQ(none.size(), 41u);
}

TEST(BlockValidators, BoundRecords) {
  // Records are collected by address, so fields that share one record count once. The figure
  // therefore measures distinct records and not aggregate fields.
  std::set<const void*> records;
  for (int e = 0; e < kUserDefinedEntity; ++e) {
    const IfcBlockChecks& checks = BlockChecks[e];
    for (int32_t i = 0; i < checks.fieldCount; ++i) {
      const IfcBlockField& f = checks.fields[i];
      // Other checks are left out, among them the fixed lists of IfcSite, whose bounds are tested
      // separately at the end.
      if (f.check != kCheckAggregate) continue;
      records.insert(f.bounds);
      // An element pointer may be null or lead to the common DefaultBoundRecord, and neither is a
      // record made for this field. What remains is the one element record behind the 126th entry.
      if (f.bounds->element != nullptr && f.bounds->element != &DefaultBoundRecord) {
        records.insert(f.bounds->element);
      }
    }
  }
  EXPECT_EQ(records.size(), 126u) << "125 aggregates and the width of IfcPixelTexture.Pixel";
  struct Row {
    const char* entity;
    const char* attribute;
    IfcAggrBounds bounds;
  };
  // The bounds read lower, upper, element record, flags. DirectionRatios, for example, takes 2 to
  // 3 values, while MiddleNames needs at least 1 and, with kOpen, has no upper limit.
  const Row rows[] = {
      {"IFCANNOTATIONFILLAREA", "Boundaries", {1, IfcAggrBounds::kOpen, &DefaultBoundRecord, 0x08}},
      {"IFCBSPLINECURVE", "ControlPointsList", {2, IfcAggrBounds::kOpen, &DefaultBoundRecord, 0}},
      {"IFCDIRECTION", "DirectionRatios", {2, 3, nullptr, 0}},
      {"IFCPERSON", "MiddleNames", {1, IfcAggrBounds::kOpen, nullptr, 0}},
      {"IFCRELCONNECTSPATHELEMENTS", "RelatingPriorities", {0, 0, nullptr, 0x02}},
      {"IFCRELCONNECTSPATHELEMENTS", "RelatedPriorities", {0, 0, nullptr, 0x02}},
      {"IFCCURVEBOUNDEDPLANE", "InnerBoundaries", {0, 0, &DefaultBoundRecord, 0x0A}},
  };
  for (const Row& row : rows) {
    const IfcAggrBounds& b = *FieldOf(row.entity, row.attribute).bounds;
    EXPECT_EQ(b.lower, row.bounds.lower) << row.attribute;
    EXPECT_EQ(b.upper, row.bounds.upper) << row.attribute;
    // Compared by address, so an equal copy of DefaultBoundRecord would not do: the field has to
    // refer to the shared record itself.
    EXPECT_EQ(b.element, row.bounds.element) << row.attribute;
    EXPECT_EQ(b.flags, row.bounds.flags) << row.attribute;
  }
  const IfcAggrBounds& pixel = *FieldOf("IFCPIXELTEXTURE", "Pixel").bounds;
  EXPECT_EQ(pixel.lower, 1u);
  EXPECT_EQ(pixel.upper, IfcAggrBounds::kOpen);
  // The element pointer does not say what it leads to. The cast is right for Pixel because its
  // elements carry a string width where other aggregates have bounds or nothing.
  const auto* width = static_cast<const IfcStringWidth*>(pixel.element);
  EXPECT_EQ(width->width, 10u);
  // Without kFixed the 10 is not an exact length, unlike the 22 of GlobalId below, whose flag
  // demands exactly that width.
  EXPECT_EQ(width->flags, 0);
  const IfcBlockField& globalId = FieldOf("IFCROOT", "GlobalId");
  EXPECT_EQ(globalId.check, kCheckFixedString);
  EXPECT_EQ(globalId.width->width, 22u);
  EXPECT_EQ(globalId.width->flags, IfcStringWidth::kFixed);
  for (const char* attribute : {"RefLatitude", "RefLongitude"}) {
    const IfcBlockField& f = FieldOf("IFCSITE", attribute);
    EXPECT_EQ(f.check, kCheckFixedList);
    EXPECT_TRUE(f.optional);
    // Equal lower and upper bounds ask for exactly three elements, but since the attribute is
    // optional, leaving the whole list unset is allowed too.
    EXPECT_EQ(f.bounds->lower, 3u);
    EXPECT_EQ(f.bounds->upper, 3u);
    EXPECT_EQ(f.bounds->flags, 0);
  }
}

TEST(BlockValidators, DerivedRedeclarationsAndInverses) {
  std::map<std::string, std::vector<int>> derived;
  for (int e = 0; e < kUserDefinedEntity; ++e) {
    const IfcBlockChecks& checks = BlockChecks[e];
    for (int32_t i = 0; i < checks.fieldCount; ++i) {
      // derivedIn holds the index of the entity that redeclares the attribute as derived, or a
      // negative value if none does. The field itself stays in the block of the supertype that
      // declares it.
      if (checks.fields[i].derivedIn >= 0) {
        // Grouped by the deriving entity, with attribute numbers counted over the whole chain. The
        // vectors keep table order, so the expected numbers have to be listed in that order too.
        derived[EntityDescriptors[checks.fields[i].derivedIn].name].push_back(checks.fields[i].number);
      }
    }
  }
  EXPECT_EQ(derived, (std::map<std::string, std::vector<int>>{
                         {"IFCORIENTEDEDGE", {1, 2}},
                         {"IFCGEOMETRICREPRESENTATIONSUBCONTEXT", {3, 4, 5, 6}},
                         {"IFCSIUNIT", {1}}}));
  int inverses = 0;
  int holders = 0;
  std::vector<int> keys;
  for (int e = 0; e < kUserDefinedEntity; ++e) {
    inverses += BlockChecks[e].inverseCount;
    // Counts entities with at least one inverse, while the line above adds up the inverses. The 37
    // inverses sit on 32 entities, so some hold several, such as IfcElement with keys 27 and 36.
    holders += BlockChecks[e].inverseCount > 0;
    for (int32_t i = 0; i < BlockChecks[e].inverseCount; ++i) keys.push_back(BlockChecks[e].inverseKeys[i]);
  }
  EXPECT_EQ(inverses, 37);
  EXPECT_EQ(holders, 32);
  EXPECT_EQ(std::count(keys.begin(), keys.end(), 91), 0) << "the select-forwarded key stays unchecked";
  EXPECT_EQ(std::vector<int>(BlockChecks[kIfcElement].inverseKeys,
                             BlockChecks[kIfcElement].inverseKeys + BlockChecks[kIfcElement].inverseCount),
            (std::vector<int>{27, 36}));
}

// Compares the validators' field table with two sources: offsets with those measured on the
// compiled block types, and names, numbers and optionality with the reference model. The reference
// offsets are not used, because they assume 4-byte pointers and the table has native ones.
TEST(BlockValidators, FieldOffsetsAreThoseOfTheBlockTypes) {
  const std::vector<int32_t> measured = MeasuredFieldOffsets();
  std::vector<int32_t> table;
  std::vector<int16_t> numbers;
  for (int e = 0; e < kUserDefinedEntity; ++e) {
    const IfcBlockChecks& checks = BlockChecks[e];
    for (int32_t i = 0; i < checks.fieldCount; ++i) table.push_back(checks.fields[i].offset);
    const ReferenceEntity& reference = ReferenceEntities[e];
    // Stops the test on a mismatch, since the next loop would otherwise read reference attributes
    // that belong to another entity.
    ASSERT_EQ(checks.fieldCount, reference.attributeCount) << EntityDescriptors[e].name;
    for (int32_t i = 0; i < checks.fieldCount; ++i) {
      // All entities share one flat attribute array, so an entity's own attributes start at
      // firstAttribute and run for attributeCount entries.
      const ReferenceAttribute& a = ReferenceAttributes[reference.firstAttribute + i];
      EXPECT_STREQ(checks.fields[i].name, a.name);
      EXPECT_EQ(checks.fields[i].number, a.number) << a.name;
      EXPECT_EQ(checks.fields[i].optional, a.optional) << a.name;
    }
  }
  // Compares whole sequences, so a field in the wrong place fails even if every single offset
  // occurs somewhere.
  EXPECT_EQ(table, measured);
  EXPECT_EQ(table.size(), 1268u);
}

// The 20046 messages a default instance of the entity gets, from the 32-bit
// reference model's attribute list: every mandatory attribute of the chain
// that no type of the chain derives, and each derived value of a mandatory
// attribute after its own type's attributes (TrueNorth and Precision of a
// sub-context are OPTIONAL where they are declared); then the warnings of the unmet single and lower-bounded
// inverses. Lines are "code:attribute".
std::vector<std::string> ExpectedForADefaultInstance(int entity) {
  // Attributes that the ordinary mandatory check has to leave out once the named type is in the
  // chain. They end up in a set, so their order here does not matter.
  const std::map<std::string, std::vector<int>> derivedBy = {
      {"IFCORIENTEDEDGE", {1, 2}},
      {"IFCGEOMETRICREPRESENTATIONSUBCONTEXT", {5, 3, 6, 4}},
      {"IFCSIUNIT", {1}}};
  // Derived values that are still reported when missing. Order matters in this table: a
  // sub-context names attribute 5 before attribute 3, and the caller compares the messages in
  // sequence.
  const std::map<std::string, std::vector<int>> reportedWhenMissing = {
      {"IFCORIENTEDEDGE", {1, 2}},
      {"IFCGEOMETRICREPRESENTATIONSUBCONTEXT", {5, 3}},
      {"IFCSIUNIT", {1}}};
  std::set<int> derivedHere;
  // The whole chain is searched before any line is written, because the deriving subtype comes
  // after the supertype that declares the attribute. Done in one pass, the attribute would already
  // have been listed.
  for (int e : Chain(entity)) {
    if (const auto it = derivedBy.find(EntityDescriptors[e].name); it != derivedBy.end()) {
      derivedHere.insert(it->second.begin(), it->second.end());
    }
  }
  std::vector<std::string> lines;
  for (int e : Chain(entity)) {
    const ReferenceEntity& reference = ReferenceEntities[e];
    for (int32_t i = 0; i < reference.attributeCount; ++i) {
      const ReferenceAttribute& a = ReferenceAttributes[reference.firstAttribute + i];
      if (!a.optional && derivedHere.count(a.number) == 0) lines.push_back("20046:" + std::to_string(a.number));
    }
    // Derived values follow the own attributes of the deriving type. For IfcSIUnit, attribute 1 is
    // skipped at the supertype that declares it, and "20046:1" is added only after the attributes
    // of IfcSIUnit.
    if (const auto it = reportedWhenMissing.find(EntityDescriptors[e].name); it != reportedWhenMissing.end()) {
      for (int number : it->second) lines.push_back("20046:" + std::to_string(number));
    }
    // The warnings for each chain member come after its attribute messages and in ascending key
    // order, which is the order the validator has to keep.
    for (int key = 0; key < kInverseKeyCount; ++key) {
      const IfcInverseRule& rule = InverseRules[key];
      if (rule.holder != e) continue;
      if (rule.check == kInverseSingle) lines.emplace_back("10033:0");
      // Nothing refers to a default instance, so a bounded inverse is unmet only if its lower
      // bound is above 0; a single inverse is always unmet here.
      if (rule.check == kInverseBounded && rule.lower > 0) lines.emplace_back("10034:0");
    }
  }
  return lines;
}

// Cuts captured messages down to the "code:attribute" form of the expected lines, so that the
// wording of a message can change without breaking the comparison.
std::vector<std::string> CodesAndAttributes(const MessageCapture& messages) {
  std::vector<std::string> lines;
  for (const std::string& line : messages.Lines()) {
    const size_t at = line.find(", attribute ");
    // std::stoi stops at the first character that is not a digit, so it reads the code from the
    // front of the line.
    const int code = std::stoi(line);
    // The marker ", attribute " is 12 characters long, so the number starts at at + 12: code 20046
    // with ", attribute 3" becomes "20046:3". Codes below 20000, and messages without the marker,
    // get attribute 0 as the expected warnings do.
    lines.push_back(std::to_string(code) + ":" +
                    (code < 20000 || at == std::string::npos ? "0" : std::to_string(std::stoi(line.substr(at + 12)))));
  }
  return lines;
}

TEST(BlockValidators, ADefaultInstanceOfEveryTypeLacksExactlyItsMandatoryValues) {
  InstanceArena arena;
  for (int e = 0; e < kUserDefinedEntity; ++e) {
    // No instance consists of an abstract type alone, so only instantiable types are validated as
    // leaves; the blocks of abstract ones are reached through their subtypes.
    if (test::IsAbstract(e)) continue;
    IfcInstance& instance = arena.Simple(e);
    MessageCapture messages;
    const std::vector<std::string> expected = ExpectedForADefaultInstance(e);
    bool errors = false;
    // Errors start with 2 and warnings with 1. A type whose only complaints are unmet inverses
    // therefore still has to pass validation.
    for (const std::string& line : expected) errors = errors || line.rfind("2", 0) == 0;
    EXPECT_EQ(ValidateTable[e](instance), !errors) << EntityDescriptors[e].name;
    // Both sides are sequences, so a message that is extra, missing or out of order fails, even
    // where the overall verdict is right.
    EXPECT_EQ(CodesAndAttributes(messages), expected) << EntityDescriptors[e].name;
  }
}

// The counterpart of the default-instance test: with every mandatory value filled in and every
// required inverse met, no validator may complain. Together the two catch checks that are too lax
// as well as those that are too strict.
TEST(BlockValidators, AValidInstanceOfEveryInstantiableTypePasses) {
  InstanceArena arena;
  ValidInstances valid(arena);
  // A global hook that says yes for every instance and attribute, so the result does not hang on
  // what a real derivation would answer. It is cleared after the loop because it would otherwise
  // reach into later tests.
  DerivableByFunction = [](const IfcInstance&, int32_t) { return true; };
  int instantiable = 0;
  for (int e = 0; e < kUserDefinedEntity; ++e) {
    if (test::IsAbstract(e)) continue;
    ++instantiable;
    IfcInstance& instance = valid.Of(e);
    // Makes sure that the helper delivered exactly this type and not a subtype, for which the
    // entry in ValidateTable would be the wrong one.
    ASSERT_EQ(instance.Layout()->leaf, e);
    MessageCapture messages;
    EXPECT_TRUE(ValidateTable[e](instance)) << EntityDescriptors[e].name;
    // Stricter than the verdict above, which warnings do not change: here even a warning counts as
    // a failure.
    EXPECT_EQ(messages.Lines(), std::vector<std::string>()) << EntityDescriptors[e].name;
  }
  DerivableByFunction = nullptr;
  // Shows that the loop did not skip too much: of the 623 schema entities 528 are validated and
  // the other 95 are abstract.
  EXPECT_EQ(instantiable, 528);
}

}  // namespace
}  // namespace ifc
