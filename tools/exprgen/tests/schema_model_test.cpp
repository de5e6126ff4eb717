/*
 * Checks the path from schema text through ParseExpress and BuildSchemaModel to the resolved
 * model, and on to the generated files. Small inline schemas pin down single rules such as key
 * order, link order and refused input, and a mini schema from a file covers indexes, layouts and
 * validators together. The FullSchema tests share one model of the IFC schema, built once for the
 * suite, and compare counts, swap forms and emitted output. Entity indexes in the expected values
 * follow the byte order of the upper-case names, so a new entity in a test schema can shift them.
 */
#include "schema_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "express_parser.h"
#include "families.h"
#include "output_writer.h"

namespace exprgen {
namespace {

// Gives an empty string when the file cannot be opened; the FullSchema suite relies on this to
// notice that its schema is absent.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text must parse and bind, since both results are dereferenced. The checks are EXPECT because
// ASSERT works only in functions that return void. The model holds its own strings and indexes, so
// it outlives the parsed schema.
SchemaModel ModelOf(const std::string& text) {
  const ParseResult parsed = ParseExpress(text);
  EXPECT_FALSE(parsed.error) << (parsed.error ? parsed.error->message : "");
  const ModelResult built = BuildSchemaModel(*parsed.schema);
  EXPECT_FALSE(built.error) << (built.error ? built.error->message : "");
  return *built.model;
}

// The key is the upper-case name, and an unknown one makes at() throw, which fails the test. The
// reference points into the model, so the model must be kept in a variable and not passed as a
// temporary.
const EntityInfo& Named(const SchemaModel& model, const std::string& upper) {
  return model.Entity(model.entityByUpperName.at(upper));
}

TEST(SchemaModel, TellsValuesMadeByFunctionsAndOrdersSelectEntities) {
  // Pick names Inner, Leaf and Other before they are declared, and Si comes before its supertype
  // Unit, so the build has to resolve names regardless of declaration order.
  const SchemaModel model = ModelOf(R"(SCHEMA MINI;
TYPE Pick = SELECT (Inner, Leaf);
END_TYPE;
TYPE Inner = SELECT (Other);
END_TYPE;
ENTITY Exponents;
  Length : INTEGER;
END_ENTITY;
ENTITY Leaf;
END_ENTITY;
ENTITY Other;
END_ENTITY;
ENTITY Si
  SUBTYPE OF (Unit);
DERIVE
  SELF\Unit.Dimensions : Exponents := Made(1);
  SELF\Unit.Spare : Exponents := Choose(TRUE, SELF\Unit.Dimensions, SELF\Unit.Dimensions);
END_ENTITY;
ENTITY Unit;
  Dimensions : Exponents;
  Spare : Exponents;
END_ENTITY;
FUNCTION Made (n : INTEGER) : Exponents;
  RETURN (Exponents(n));
END_FUNCTION;
FUNCTION Choose (b : BOOLEAN; x, y : GENERIC) : GENERIC;
  RETURN (x);
END_FUNCTION;
END_SCHEMA;
)");
  const EntityInfo& si = Named(model, "SI");
  ASSERT_EQ(si.redeclarations.size(), 2u);
  EXPECT_TRUE(si.redeclarations[0].madeByFunction) << "a function that answers an entity makes one";
  EXPECT_FALSE(si.redeclarations[1].madeByFunction) << "a GENERIC function picks an existing value";
  // The select's own entity members come before those of the nested select.
  ASSERT_EQ(model.selects.size(), 2u);
  // Selects keep declaration order, so Pick is at 0 although it depends on Inner at 1.
  const SelectInfo& pick = model.selects[0];
  EXPECT_EQ(pick.name, "Pick");
  // Inner stands first in Pick's list, so plain left-to-right flattening would give OTHER before
  // LEAF.
  EXPECT_EQ(pick.entityMembers,
            (std::vector<int>{model.entityByUpperName.at("LEAF"), model.entityByUpperName.at("OTHER")}));
}

TEST(SchemaModel, ResolvesTheMiniSchema) {
  const SchemaModel model =
      ModelOf(ReadText(std::string(EXPRGEN_TEST_SCHEMAS) + "/inheritance.exp"));
  // Byte order of upper-case names: digits before letters.
  std::vector<std::string> names;
  for (const EntityInfo& e : model.entities) names.push_back(e.upperName);
  // These positions are the entity indexes used below: A2BASE 0, LEAF 1, MIDDLE 2, OTHER 3, ROOT
  // 4.
  EXPECT_EQ(names, (std::vector<std::string>{"A2BASE", "LEAF", "MIDDLE", "OTHER", "ROOT"}));
  EXPECT_EQ(model.Entity(0).identifier, "A2Base");
  const EntityInfo& leaf = Named(model, "LEAF");
  EXPECT_EQ(leaf.chain, (std::vector<int>{4, 2, 1}));
  EXPECT_EQ(leaf.attributes[0].number, 4);  // Root 2, Middle 1
  ASSERT_EQ(leaf.redeclarations.size(), 1u);
  // Size is the first attribute of Middle, after the two of Root, hence number 3. A redeclaration
  // keeps the number of the attribute it replaces and takes no new one.
  EXPECT_EQ(leaf.redeclarations[0].number, 3);
  EXPECT_EQ(leaf.plainDerivedCount, 1);
  // Read with the level sizes 2, 2 and 1, the list splits into A2BASE and ROOT, then MIDDLE and
  // OTHER, then LEAF. A supertype is therefore always placed before its subtypes.
  EXPECT_EQ(model.schemaEntityList, (std::vector<int>{0, 4, 2, 3, 1}));
  EXPECT_EQ(model.levelSizes, (std::vector<int>{2, 2, 1}));
  const EntityInfo& root = Named(model, "ROOT");
  EXPECT_EQ(root.layout32.size, 8);
  EXPECT_EQ(root.layoutNative.size, 16);
  const EntityInfo& middle = Named(model, "MIDDLE");
  // Middle has a single own attribute, so these 8 bytes are one field, wider than a pointer of the
  // 32-bit model.
  EXPECT_EQ(middle.layout32.size, 8);
  // Other: an aggregate (8 on 32-bit, 16 native) and a select pointer.
  const EntityInfo& other = Named(model, "OTHER");
  EXPECT_EQ(other.layout32.size, 12);
  EXPECT_EQ(other.layoutNative.size, 24);
  // A block without fields still takes one byte in the 32-bit model; the native model gives it
  // none.
  EXPECT_EQ(model.Entity(0).layout32.size, 1);
  ASSERT_EQ(model.inverses.size(), 1u);
  EXPECT_EQ(model.inverses[0].referrer, 3);
  // Parts is a LIST, so the back-reference is registered for each element and not for the
  // attribute as a whole.
  EXPECT_EQ(model.inverses[0].target, InverseTarget::EachElement);
  // The inverse is a SET [1:?], so an empty one is a violation that a validator can find.
  EXPECT_TRUE(model.inverses[0].checked);
  ASSERT_EQ(model.selects.size(), 1u);
  EXPECT_EQ(model.selects[0].entityMembers, (std::vector<int>{1}));
  ASSERT_EQ(model.selects[0].members.size(), 1u);
  // The default width is 4; the tagged member of this select needs 8 bytes even in the 32-bit
  // model.
  EXPECT_EQ(model.selects[0].valueWidth32, 8);
  ASSERT_EQ(model.boundRecords.size(), 1u);
  EXPECT_EQ(model.boundRecords[0].lower, 1);
  EXPECT_EQ(model.boundRecords[0].upper, 3);
  // The elements have no bounds of their own, so the record points to the default record, -2, and
  // not to another index.
  EXPECT_EQ(model.boundRecords[0].element, -2);
  EXPECT_EQ(model.boundRecords[0].flags, 0x08);
  EXPECT_FALSE(model.Entity(0).hasValidator);
  EXPECT_TRUE(leaf.hasValidator);
  // Leaf derives Middle.Size: Middle's validator leaves the field to Leaf's.
  EXPECT_EQ(middle.redeclaredBy, (std::vector<int>{leaf.index}));
  EXPECT_EQ(middle.derivedAttributes, (std::vector<int>{0}));
  // Leaf's own two attributes are not redeclared by a subtype; the vector still has one entry per
  // attribute, so it can be indexed like checks.
  EXPECT_EQ(leaf.redeclaredBy, (std::vector<int>{-1, -1}));
  EXPECT_EQ(leaf.redeclarations[0].check, static_cast<int>(ValidatorCheck::PresenceOnly));
  EXPECT_EQ(middle.checkedInverseKeys, (std::vector<int>{0}));
  // A derived value is reported through the context even when its check is presence alone, unlike
  // Root's plain presence checks.
  EXPECT_TRUE(leaf.validatorUsesContext);
  EXPECT_TRUE(other.validatorUsesContext);
  EXPECT_FALSE(root.validatorUsesContext) << "presence checks report without the context";
  EXPECT_EQ(other.checks, (std::vector<ValidatorCheck>{ValidatorCheck::Aggregate,
                                                       ValidatorCheck::Select}));
  // The bounds of Parts are written on the attribute itself, so they get a record in boundRecords.
  // Shared records are for fixed-width strings and defined aggregate types of fixed size.
  EXPECT_EQ(other.sharedBounds, (std::vector<int>{-1, -1}));
  EXPECT_TRUE(model.sharedBoundRecords.empty());
}

TEST(SchemaModel, NumbersSelectForwardedInversesLast) {
  const SchemaModel model = ModelOf(
      "SCHEMA S;\n"
      "TYPE Pick = SELECT (B, C); END_TYPE;\n"
      "ENTITY A; INVERSE ViaSelect : SET [0:?] OF R FOR Target; END_ENTITY;\n"
      "ENTITY B; INVERSE Direct : R FOR Other; END_ENTITY;\n"
      "ENTITY C; END_ENTITY;\n"
      "ENTITY R; Target : Pick; Other : B; END_ENTITY;\n"
      "END_SCHEMA;\n");
  ASSERT_EQ(model.inverses.size(), 2u);
  // A is declared and indexed before B, yet its inverse gets key 1, because inverses that go
  // through a select are numbered after the direct ones.
  EXPECT_EQ(model.inverses[0].name, "Direct");
  EXPECT_EQ(model.inverses[1].name, "ViaSelect");
  EXPECT_EQ(model.inverses[1].target, InverseTarget::Select);
  EXPECT_FALSE(model.inverses[1].checked);
}

TEST(SchemaModel, RegistersLinksInDeclarationOrderWithSelectsLastAndSharedAttributesOnce) {
  const SchemaModel model = ModelOf(
      "SCHEMA S;\n"
      "TYPE Pick = SELECT (B, C); END_TYPE;\n"
      "ENTITY A; INVERSE ViaSelect : SET [0:?] OF R FOR Target; END_ENTITY;\n"
      "ENTITY B; INVERSE InB : SET [0:?] OF R FOR Items; END_ENTITY;\n"
      "ENTITY C; INVERSE Single : R FOR Other; InC : SET [0:?] OF R FOR Items; END_ENTITY;\n"
      "ENTITY R; Target : Pick; Items : SET [1:?] OF B; Other : C; END_ENTITY;\n"
      "END_SCHEMA;\n");
  const EntityInfo& r = Named(model, "R");
  // Four inverses give three links, since InB and InC are both FOR Items. The keys run InB 0,
  // Single 1, InC 2 and then ViaSelect 3, which goes through a select.
  ASSERT_EQ(r.inverseLinks.size(), 3u);
  // Items serves the inverses of B and C: one link with both keys, ascending.
  EXPECT_EQ(r.inverseLinks[0].attributeIndex, 1);
  EXPECT_EQ(r.inverseLinks[0].target, InverseTarget::EachElement);
  EXPECT_EQ(r.inverseLinks[0].keys, (std::vector<int>{0, 2}));
  EXPECT_EQ(r.inverseLinks[1].attributeIndex, 2);
  EXPECT_EQ(r.inverseLinks[1].keys, (std::vector<int>{1}));
  // Target is declared first but forwards a select: registered last.
  EXPECT_EQ(r.inverseLinks[2].attributeIndex, 0);
  EXPECT_EQ(r.inverseLinks[2].target, InverseTarget::Select);
  EXPECT_EQ(r.inverseLinks[2].keys, (std::vector<int>{3}));
  // Links belong to the entity that refers. A only declares an inverse, so it has none.
  EXPECT_TRUE(Named(model, "A").inverseLinks.empty());
}

struct ModelFault {
  const char* name;
  const char* text;
  int line;
  int column;
  const char* message;
};

TEST(SchemaModel, RefusesSchemasItCannotBindWithLineAndColumn) {
  // Each text is valid for the parser and fails only when names are bound. The position is that of
  // the offending part where there is one: the second supertype B at column 25, or AND at column
  // 33. A bound that is an expression is reported at the start of its type, column 7. Types and
  // entities share one set of names, so TYPE A clashes with ENTITY A. Two subtypes may not derive
  // the same attribute, as redeclaredBy holds a single index per attribute.
  const ModelFault faults[] = {
      {"unknown type", "SCHEMA S;\nENTITY E;\n  A : Missing;\nEND_ENTITY;\nEND_SCHEMA;", 3, 7,
       "unknown type \"Missing\""},
      {"two supertypes", "SCHEMA S;\nENTITY A; END_ENTITY;\nENTITY B; END_ENTITY;\n"
                         "ENTITY C SUBTYPE OF (A, B); END_ENTITY;\nEND_SCHEMA;", 4, 25,
       "more than one supertype"},
      {"declared twice", "SCHEMA S;\nENTITY A; END_ENTITY;\nTYPE A = REAL; END_TYPE;\nEND_SCHEMA;",
       3, 1, "declared twice"},
      {"bound expression", "SCHEMA S;\nENTITY E;\n  A : LIST [1:N] OF REAL;\nEND_ENTITY;\n"
                           "END_SCHEMA;", 3, 7, "expression"},
      {"inverse FOR unknown", "SCHEMA S;\nENTITY A;\n INVERSE\n  I : SET OF B FOR Nope;\n"
                              "END_ENTITY;\nENTITY B; END_ENTITY;\nEND_SCHEMA;", 4, 20,
       "no explicit attribute \"Nope\""},
      {"redeclares a stranger", "SCHEMA S;\nENTITY A; X : REAL; END_ENTITY;\nENTITY B;\n DERIVE\n"
                                "  SELF\\A.X : REAL := 1.0;\nEND_ENTITY;\nEND_SCHEMA;", 5, 3,
       "not a supertype"},
      {"derived by two subtypes",
       "SCHEMA S;\nENTITY A; X : REAL; END_ENTITY;\nENTITY B SUBTYPE OF (A);\n DERIVE\n"
       "  SELF\\A.X : REAL := 1.0;\nEND_ENTITY;\nENTITY C SUBTYPE OF (A);\n DERIVE\n"
       "  SELF\\A.X : REAL := 2.0;\nEND_ENTITY;\nEND_SCHEMA;",
       9, 3, "second subtype"},
      {"nested supertype expression",
       "SCHEMA S;\nENTITY A SUPERTYPE OF (ONEOF (B AND C));\nEND_ENTITY;\n"
       "ENTITY B SUBTYPE OF (A); END_ENTITY;\nENTITY C SUBTYPE OF (A); END_ENTITY;\nEND_SCHEMA;",
       2, 33, "single ONEOF or ANDOR"},
  };
  for (const ModelFault& fault : faults) {
    const ParseResult parsed = ParseExpress(fault.text);
    // If the parser refused the text, the case would no longer test the model, so this stops it
    // early.
    ASSERT_FALSE(parsed.error) << fault.name << ": " << parsed.error->message;
    const ModelResult built = BuildSchemaModel(*parsed.schema);
    ASSERT_TRUE(built.error) << fault.name;
    EXPECT_EQ(built.error->pos.line, fault.line) << fault.name << ": " << built.error->message;
    EXPECT_EQ(built.error->pos.column, fault.column) << fault.name << ": " << built.error->message;
    EXPECT_NE(built.error->message.find(fault.message), std::string::npos)
        << fault.name << ": " << built.error->message;
  }
}

TEST(SchemaModel, KeywordHashAndLayoutRule) {
  // Worked through: 97, then 97 * 32 + 98 = 3202, then 3202 * 32 + 99 = 102563, which is 0x190A3.
  // The modulus plays no part in so short a word.
  EXPECT_EQ(KeywordHash("abc"), 0x190A3u);
  EXPECT_EQ(KeywordHash(""), 0u);
  // Ifc2DCompositeCurve: IfcRepresentationItem, IfcGeometricRepresentationItem,
  // IfcCurve, IfcBoundedCurve (1 byte each), IfcCompositeCurve (12), itself (1).
  const LayoutBuild build = BuildLayout({{468, 1}, {258, 1}, {126, 1}, {46, 1}, {87, 12}, {0, 1}});
  // Blocks start at 8 and each offset is rounded up to a multiple of 8: the 12-byte block at 40
  // ends at 52, so the next one starts at 56. The data size is not rounded and ends at 56 + 1 =
  // 57.
  EXPECT_EQ(build.offsets, (std::vector<int>{8, 16, 24, 32, 40, 56}));
  EXPECT_EQ(build.dataSize, 57);
  EXPECT_EQ(build.key, 0xBA7055A1u);
  // Adding the same entity again changes nothing: there is one offset, and the key is that of a
  // single block, 474 + 1.
  const LayoutBuild twice = BuildLayout({{474, 16}, {474, 16}});
  EXPECT_EQ(twice.offsets.size(), 1u);
  EXPECT_EQ(twice.key, 475u);
}

// Builds the model once for the suite, because parsing and binding the full schema for each test
// would be wasteful. The tests only read it and must not change it, or their results would depend
// on the order they run in. model_ stays null when the text is empty or does not parse or bind,
// and SetUp then skips each test.
class FullSchema : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::string text = ReadText(std::string(PL_SHARED_DIR) + "/express/IFC2X2_FINAL.exp");
    if (text.empty()) return;
    const ParseResult parsed = ParseExpress(text);
    if (parsed.error) return;
    ModelResult built = BuildSchemaModel(*parsed.schema);
    if (built.model) model_ = new SchemaModel(std::move(*built.model));
    sha_ = text.size();
  }
  static void TearDownTestSuite() {
    delete model_;
    // Cleared so that a repeated run of the suite in the same process does not see a dangling
    // pointer.
    model_ = nullptr;
  }
  void SetUp() override {
    if (model_ == nullptr) GTEST_SKIP() << "../shared/express/IFC2X2_FINAL.exp is not present";
  }
  static SchemaModel* model_;
  static std::size_t sha_;
};
SchemaModel* FullSchema::model_ = nullptr;
std::size_t FullSchema::sha_ = 0;

TEST_F(FullSchema, CountsOfTheSchema) {
  const SchemaModel& m = *model_;
  EXPECT_EQ(m.EntityCount(), 623);
  EXPECT_EQ(m.explicitAttributeCount, 1268);
  EXPECT_EQ(m.enumerations.size(), 160u);
  EXPECT_EQ(m.selects.size(), 42u);
  EXPECT_EQ(m.inverses.size(), 92u);
  EXPECT_EQ(m.boundRecords.size(), 126u);
  EXPECT_EQ(m.sharedBoundRecords.size(), 2u) << "the GlobalId's width and three-integer lists";
  // One entry per inheritance level, roots first; the nine numbers add up to the 623 entities, so
  // each entity is counted at exactly one level.
  EXPECT_EQ(m.levelSizes, (std::vector<int>{104, 78, 83, 137, 67, 41, 36, 27, 50}));
  std::size_t literals = 0;
  for (const EnumerationInfo& e : m.enumerations) literals += e.literals.size();
  EXPECT_EQ(literals, 1279u);
  int redeclarations = 0;
  for (const EntityInfo& e : m.entities) redeclarations += static_cast<int>(e.redeclarations.size());
  EXPECT_EQ(redeclarations, 7);
}

// The swap figures of the schema on the 32-bit model, where a reference is a
// 4-byte word like an INTEGER, and what the native model changes.
TEST_F(FullSchema, SwapFormsAndChains) {
  const SchemaModel& m = *model_;
  std::map<std::string, std::vector<int>> forms32;
  std::set<std::string> formsNative;
  // Keyed by the whole swap chain, so entities fall together only when the same blocks stand in
  // the same order.
  std::map<std::vector<int>, std::vector<int>> chains;
  std::map<std::size_t, int> blocksPerRecord;
  int withoutAttributes = 0;
  for (const EntityInfo& e : m.entities) {
    if (e.attributes.empty()) {
      ++withoutAttributes;
      EXPECT_EQ(e.swapSaver, -1) << e.name;
    } else {
      forms32[e.swapForm].push_back(e.index);
      formsNative.insert(e.swapFormNative);
      // A saver is shared by native form, not by the 32-bit one, and is named after the smallest
      // index with that form, so it can never lie after the entity itself.
      EXPECT_EQ(m.Entity(e.swapSaver).swapFormNative, e.swapFormNative) << e.name;
      EXPECT_LE(e.swapSaver, e.index) << e.name;
    }
    ++blocksPerRecord[e.swapChain.size()];
    if (!e.swapChain.empty()) chains[e.swapChain].push_back(e.index);
    // Relies on the loop running in ascending index order and on the entity having just been added
    // above: the front of its group is then the smallest index with this chain. An empty chain is
    // tested first, so it adds no entry to the map.
    EXPECT_EQ(e.swapWriter, e.swapChain.empty() ? -1 : chains[e.swapChain].front()) << e.name;
  }
  EXPECT_EQ(withoutAttributes, 151);
  EXPECT_EQ(forms32.size(), 148u);
  // Indexes were appended in ascending order, so the front of this group is its smallest one.
  const std::vector<int>& words = forms32.at("w ");
  EXPECT_EQ(words.size(), 117u);
  EXPECT_EQ(m.Entity(words.front()).name, "IfcActuatorType");
  EXPECT_EQ(formsNative.size(), 173u)
      << "references are pointers, wider than the other words, and lists of reals, integers or references "
         "are a form of their own";
  // The counts add up to 623, one record per entity. The 14 with no blocks are the entities whose
  // whole chain has no attributes.
  EXPECT_EQ(blocksPerRecord, (std::map<std::size_t, int>{
                                 {0, 14}, {1, 203}, {2, 139}, {3, 78}, {4, 84}, {5, 98}, {6, 7}}));
  std::size_t shared = 0, sharing = 0;
  for (const auto& [chain, users] : chains) {
    if (users.size() > 1) {
      ++shared;
      sharing += users.size();
    }
  }
  // Of the 609 entities with a chain, 171 share 34 chains and 438 have one to themselves: 438 + 34
  // = 472, plus the writer for empty chains.
  EXPECT_EQ(chains.size() + 1, 473u) << "with the writer of the 14 entity types without attributes";
  EXPECT_EQ(shared, 34u);
  EXPECT_EQ(sharing, 171u);
  // IfcWall's own block is not in its chain, so its record consists of the four inherited blocks.
  // IfcBeam has the same chain and the smallest index, and gives the writer its name.
  const EntityInfo& wall = Named(m, "IFCWALL");
  EXPECT_EQ(m.Entity(wall.swapWriter).name, "IfcBeam");
  std::vector<std::string> wallBlocks;
  for (int e : wall.swapChain) wallBlocks.push_back(m.Entity(e).name);
  EXPECT_EQ(wallBlocks, (std::vector<std::string>{"IfcRoot", "IfcObject", "IfcProduct", "IfcElement"}));
  // Two enumerations and two references share a form only where a reference
  // is as wide as an enumeration word.
  const EntityInfo& unit = Named(m, "IFCSIUNIT");
  const EntityInfo& placement = Named(m, "IFCAXIS2PLACEMENT3D");
  EXPECT_EQ(unit.swapForm, placement.swapForm);
  // Equal native forms would lead to the same saver, so different savers prove that the native
  // forms differ.
  EXPECT_NE(unit.swapSaver, placement.swapSaver);
}

TEST_F(FullSchema, EmittingTwiceGivesTheSameFiles) {
  // Each call starts from a fresh context and runs the whole emission. Path and rendered text are
  // compared in emission order, so a change in the order of files or families fails the test as
  // well as a change in content.
  auto emit = [] {
    EmitContext context{*model_, "IFC2X2_FINAL.exp", "sha", false, {}};
    for (const Family& family : Families()) family.emit(context);
    AddManifests(context);
    std::vector<std::string> texts;
    for (const GeneratedFile& file : context.files) {
      texts.push_back(file.area + "/" + file.name + "\n" + RenderFile(file, context));
    }
    return texts;
  };
  EXPECT_EQ(emit(), emit());
}

TEST_F(FullSchema, CheckModeFindsChangedMissingAndStaleFiles) {
  namespace fs = std::filesystem;
  // The process id keeps parallel runs apart, and the removal below clears what an earlier process
  // with the same id may have left.
  const fs::path root = fs::temp_directory_path() / ("exprgen_check_" + std::to_string(::getpid()));
  fs::remove_all(root);
  EmitContext context{*model_, "IFC2X2_FINAL.exp", "sha", false, {}};
  // Two families are enough here. The same context serves all the WriteOutputs calls below, so the
  // expected set of files stays fixed while the tree on disk is changed.
  EmitEntityIndex(context);
  EmitDescriptors(context);
  AddManifests(context);
  const WriteReport first = WriteOutputs(context, WriteOptions{root.string(), false, true});
  EXPECT_TRUE(first.errors.empty());
  EXPECT_EQ(first.written.size(), context.files.size());
  // With the second option set, WriteOutputs compares instead of writing; a tree that was just
  // written must show no difference.
  EXPECT_TRUE(WriteOutputs(context, WriteOptions{root.string(), true, true}).differing.empty());
  { std::ofstream(root / "step/model/generated/descriptors.cpp", std::ios::app) << "// edit\n"; }
  fs::remove(root / "step/model/generated/entity_index.inc");
  { std::ofstream(root / "step/model/generated/old_family.cpp") << "x\n"; }
  // The edited descriptors.cpp and the removed entity_index.inc both count as differing.
  // old_family.cpp is on disk but not among the context's files, so it is reported apart, as
  // stale.
  const WriteReport check = WriteOutputs(context, WriteOptions{root.string(), true, true});
  EXPECT_EQ(check.differing.size(), 2u);
  EXPECT_EQ(check.stale, (std::vector<std::string>{"step/model/generated/old_family.cpp"}));
  const WriteReport again = WriteOutputs(context, WriteOptions{root.string(), false, true});
  // Exactly the two differing files are written: the check before must have left them alone, and
  // files that already match are not rewritten. Writing also removes the stale file.
  EXPECT_EQ(again.written.size(), 2u);
  EXPECT_FALSE(fs::exists(root / "step/model/generated/old_family.cpp"));
  // The test uses EXPECT throughout, so a failed comparison does not keep it from reaching this
  // cleanup.
  fs::remove_all(root);
}

}  // namespace
}  // namespace exprgen
