/*
 * Checks ParseExpress on schemas from files and on inline texts. Accepted schemas are compared
 * with the expected declarations through the SchemaDecl in the result; refused ones must give an
 * error with the right line, column and part of the message. The last test parses the full IFC
 * schema and is skipped when that file cannot be opened.
 */
#include "express_parser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace exprgen {
namespace {

// Reads in binary mode so that line ends reach the lexer unchanged. A file that cannot be opened
// gives an empty string, which shows up later as a failed parse or comparison.
std::string ReadSchema(const std::string& name) {
  std::ifstream in(std::string(EXPRGEN_TEST_SCHEMAS) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ExpressParser, ReadsEveryDeclarationOfAMiniSchema) {
  const ParseResult result = ParseExpress(ReadSchema("inheritance.exp"));
  ASSERT_FALSE(result.error) << result.error->message;
  // The schema may be dereferenced only after the assertion above; the reference points into
  // result, which has to stay alive for the rest of the test.
  const SchemaDecl& schema = *result.schema;
  EXPECT_EQ(schema.name, "MINI");
  ASSERT_EQ(schema.types.size(), 4u);
  EXPECT_EQ(schema.types[2].underlying.form, TypeForm::Enumeration);
  EXPECT_EQ(schema.types[2].underlying.items, (std::vector<std::string>{"ALPHA", "BETA"}));
  ASSERT_EQ(schema.entities.size(), 5u);
  const EntityDecl& root = schema.entities[0];
  EXPECT_TRUE(root.abstract);
  ASSERT_TRUE(root.supertypeOf);
  EXPECT_EQ(root.supertypeOf->kind, SupertypeExpr::Kind::OneOf);
  EXPECT_EQ(root.attributes.size(), 2u);
  EXPECT_TRUE(root.attributes[1].optional);
  const EntityDecl& middle = schema.entities[1];
  ASSERT_EQ(middle.inverses.size(), 1u);
  EXPECT_EQ(middle.inverses[0].aggregate, AggregateKind::Set);
  EXPECT_EQ(middle.inverses[0].lower.value, 1);
  EXPECT_EQ(middle.inverses[0].upper.form, BoundExpr::Form::Unbounded);
  EXPECT_EQ(middle.inverses[0].forAttribute, "Parts");
  const EntityDecl& leaf = schema.entities[2];
  // Both kinds of DERIVE land in one list: SELF\Middle.Size carries the entity it redeclares,
  // while a new derived attribute leaves redeclaredEntity empty.
  ASSERT_EQ(leaf.derived.size(), 2u);
  EXPECT_EQ(leaf.derived[0].name.redeclaredEntity, "Middle");
  EXPECT_EQ(leaf.derived[0].name.name, "Size");
  EXPECT_TRUE(leaf.derived[1].name.redeclaredEntity.empty());
  const EntityDecl& other = schema.entities[3];
  EXPECT_EQ(other.whereRuleCount, 1);
  const TypeExpr& parts = other.attributes[0].type;
  EXPECT_EQ(parts.aggregate, AggregateKind::List);
  EXPECT_TRUE(parts.unique);
  EXPECT_EQ(parts.upper.value, 3);
}

TEST(ExpressParser, SkipsAlgorithmBodiesWithUnlabelledGeneric) {
  const ParseResult result = ParseExpress(
      "SCHEMA S;\n"
      "FUNCTION AddFirst (AScalar : GENERIC; AList : LIST OF GENERIC) : LIST [1:?] OF GENERIC;\n"
      "  LOCAL Result : LIST OF GENERIC := []; END_LOCAL;\n"
      "  FUNCTION Inner (X : INTEGER) : INTEGER; RETURN (X); END_FUNCTION;\n"
      "  RETURN (Result);\n"
      "END_FUNCTION;\n"
      "RULE One FOR (E); WHERE WR1 : SIZEOF(E) = 1; END_RULE;\n"
      "ENTITY E; END_ENTITY;\n"
      "END_SCHEMA;\n");
  ASSERT_FALSE(result.error) << result.error->message;
  // The two algorithms are the function AddFirst and the rule One. Inner is nested in AddFirst and
  // is not listed, and its END_FUNCTION must not close the outer body, or the text after it would
  // be read as declarations.
  ASSERT_EQ(result.schema->algorithms.size(), 2u);
  EXPECT_EQ(result.schema->algorithms[0].name, "AddFirst");
  EXPECT_EQ(result.schema->entities.size(), 1u);
}

struct Malformed {
  const char* name;
  const char* text;
  int line;
  int column;
  const char* message;
};

TEST(ExpressParser, RefusesMalformedSchemasWithLineAndColumn) {
  const Malformed cases[] = {
      {"missing semicolon", "SCHEMA S;\nTYPE A = REAL\nEND_TYPE;\nEND_SCHEMA;", 3, 1, "\";\""},
      {"attribute without type", "SCHEMA S;\nENTITY E;\n  A : ;\nEND_ENTITY;\nEND_SCHEMA;", 3,
       7, "expected a type"},
      {"open function body", "SCHEMA S;\nFUNCTION F : INTEGER;\n  RETURN (1);\nEND_SCHEMA;", 2,
       1, "never closed by END_FUNCTION"},
      {"unclosed ONEOF", "SCHEMA S;\nENTITY E SUPERTYPE OF (ONEOF (A, B);\nEND_ENTITY;", 2, 36,
       "expected \")\""},
      {"select outside TYPE", "SCHEMA S;\nENTITY E;\n  A : SELECT (X);\nEND_ENTITY;\nEND_SCHEMA;",
       3, 7, "TYPE declaration"},
      {"bad declaration", "SCHEMA S;\n  ENTITTY E;\nEND_SCHEMA;", 2, 3, "expected a TYPE"},
      {"text after schema", "SCHEMA S;\nEND_SCHEMA;\nX", 3, 1, "after END_SCHEMA"},
      {"inverse without FOR", "SCHEMA S;\nENTITY E;\n INVERSE\n  I : SET OF F Parts;\n"
                              "END_ENTITY;\nEND_SCHEMA;", 4, 16, "expected FOR"},
      {"lexical fault", "SCHEMA S;\n  TYPE A = REAL; END_TYPE; $\nEND_SCHEMA;", 2, 28,
       "unexpected character"},
      {"unbalanced where", "SCHEMA S;\nENTITY E;\n WHERE\n  WR1 : (A > 1;\nEND_ENTITY;\n"
                           "END_SCHEMA;", 5, 1, "\";\" before END_ENTITY"},
  };
  for (const Malformed& c : cases) {
    // Faults found by the lexer come back through the same single error, as the lexical fault case
    // shows.
    const ParseResult result = ParseExpress(c.text);
    ASSERT_TRUE(result.error) << c.name;
    EXPECT_EQ(result.error->pos.line, c.line) << c.name << ": " << result.error->message;
    EXPECT_EQ(result.error->pos.column, c.column) << c.name << ": " << result.error->message;
    EXPECT_NE(result.error->message.find(c.message), std::string::npos)
        << c.name << ": " << result.error->message;
  }
}

TEST(ExpressParser, ReadsTheFullIfcSchema) {
  std::ifstream in(std::string(PL_SHARED_DIR) + "/express/IFC2X2_FINAL.exp", std::ios::binary);
  if (!in) GTEST_SKIP() << "../shared/express/IFC2X2_FINAL.exp is not present";
  std::ostringstream text;
  text << in.rdbuf();
  const ParseResult result = ParseExpress(text.str());
  ASSERT_FALSE(result.error) << result.error->pos.line << ":" << result.error->message;
  EXPECT_EQ(result.schema->name, "IFC2X2_FINAL");
  EXPECT_EQ(result.schema->entities.size(), 623u);
  EXPECT_EQ(result.schema->types.size(), 312u);
  // Functions and rules are counted together here, as in the test with AddFirst and One.
  EXPECT_EQ(result.schema->algorithms.size(), 40u);
}

}  // namespace
}  // namespace exprgen
