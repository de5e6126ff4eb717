/*
 * Turns the lexer's tokens into a SchemaDecl by recursive descent, where a parse function starts
 * at the first token of its construct and returns just behind the last one. Control runs from
 * ParseExpress through ParseSchema to one function per kind of declaration, and all of them share
 * the single cursor index_. Expressions, rules and algorithm bodies are stepped over by the Skip
 * functions, which track nesting to find the end and keep little more than a count. A fault at any
 * depth is thrown as a SyntaxError and comes out as the error of the result, so the first one ends
 * the parse.
 */
#include "express_parser.h"

#include <charconv>
#include <utility>
#include <vector>

namespace exprgen {
namespace {

// Thrown inside the parser only; ParseExpress turns it into a ParseError.
struct SyntaxError {
  // The offending token in most cases, but the start of the clause or declaration when what is
  // missing is its end.
  SourcePos pos;
  std::string message;
};

// Wording for the "found ..." part of messages. A string literal is named without its contents,
// and the End token has no text of its own to quote.
std::string Describe(const Token& token) {
  switch (token.kind) {
    case TokenKind::End:
      return "the end of the text";
    case TokenKind::String:
      return "a string literal";
    default:
      return "\"" + token.text + "\"";
  }
}

// Relies on tokens_ being non-empty and closed by an End token, which the lexer grants when it
// reports no error. The vector is not changed after construction, so a Token reference from Peek
// or Next stays valid while the cursor moves on.
class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  // Declarations may come in any order until END_SCHEMA. When the text ends early, the End token
  // matches none of the branches and lands in the final Fail, so the loop cannot spin.
  SchemaDecl ParseSchema() {
    SchemaDecl schema;
    schema.pos = Peek().pos;
    ExpectKeyword("SCHEMA");
    schema.name = ExpectWord("the schema name").text;
    ExpectSymbol(";");
    while (!AtKeyword("END_SCHEMA")) {
      const Token& t = Peek();
      if (AtKeyword("TYPE")) {
        schema.types.push_back(ParseType());
      } else if (AtKeyword("ENTITY")) {
        schema.entities.push_back(ParseEntity());
      } else if (AtKeyword("FUNCTION")) {
        schema.algorithms.push_back(ParseAlgorithm(AlgorithmDecl::Kind::Function));
      } else if (AtKeyword("PROCEDURE")) {
        schema.algorithms.push_back(ParseAlgorithm(AlgorithmDecl::Kind::Procedure));
      } else if (AtKeyword("RULE")) {
        schema.algorithms.push_back(ParseAlgorithm(AlgorithmDecl::Kind::Rule));
      } else if (AtKeyword("CONSTANT")) {
        schema.constantCount += SkipConstants();
      } else if (AtKeyword("USE") || AtKeyword("REFERENCE")) {
        // Interface clauses are stepped over and leave no trace in the SchemaDecl.
        Next();
        SkipToSemicolon();
      } else {
        Fail(t.pos, "expected a TYPE, ENTITY, FUNCTION, PROCEDURE, RULE or CONSTANT "
                    "declaration or END_SCHEMA, found " + Describe(t));
      }
    }
    ExpectKeyword("END_SCHEMA");
    ExpectSymbol(";");
    // One schema per text: anything behind "END_SCHEMA;" is refused instead of being ignored.
    if (Peek().kind != TokenKind::End) {
      Fail(Peek().pos, "unexpected " + Describe(Peek()) + " after END_SCHEMA");
    }
    return schema;
  }

 private:
  // ---- token helpers ----
  const Token& Peek(std::size_t ahead = 0) const {
    // Looking beyond the end yields the last token, which is End. With 3 tokens and index_ 2,
    // Peek(1) computes 3 and still answers tokens_[2], so lookahead needs no length checks.
    const std::size_t i = index_ + ahead;
    return i < tokens_.size() ? tokens_[i] : tokens_.back();
  }
  // The cursor stops on the last token: with 5 tokens it stays at index 4 however often this is
  // called. Loops over tokens must therefore test for End themselves.
  const Token& Next() {
    const Token& t = Peek();
    if (index_ < tokens_.size() - 1) ++index_;
    return t;
  }
  bool AtKeyword(std::string_view keyword, std::size_t ahead = 0) const {
    return IsKeyword(Peek(ahead), keyword);
  }
  bool AtSymbol(std::string_view symbol) const {
    return Peek().kind == TokenKind::Symbol && Peek().text == symbol;
  }
  [[noreturn]] void Fail(SourcePos pos, std::string message) const {
    throw SyntaxError{pos, std::move(message)};
  }
  void ExpectKeyword(std::string_view keyword) {
    if (!AtKeyword(keyword)) {
      Fail(Peek().pos, "expected " + std::string(keyword) + ", found " + Describe(Peek()));
    }
    Next();
  }
  void ExpectSymbol(std::string_view symbol) {
    if (!AtSymbol(symbol)) {
      Fail(Peek().pos, "expected \"" + std::string(symbol) + "\", found " + Describe(Peek()));
    }
    Next();
  }
  // For optional parts: when the symbol is absent the cursor stays where it was, so the caller can
  // try something else.
  bool AcceptSymbol(std::string_view symbol) {
    if (!AtSymbol(symbol)) return false;
    Next();
    return true;
  }
  bool AcceptKeyword(std::string_view keyword) {
    if (!AtKeyword(keyword)) return false;
    Next();
    return true;
  }
  // Accepts keywords too, since the lexer gives them the same kind as identifiers.
  const Token& ExpectWord(std::string_view what) {
    if (Peek().kind != TokenKind::Word) {
      Fail(Peek().pos, "expected " + std::string(what) + ", found " + Describe(Peek()));
    }
    return Next();
  }

  // Skips an expression or statement up to the ";" that ends it at nesting
  // depth 0, and consumes that ";". Stops with an error at an END_ keyword,
  // which means the ";" is missing.
  void SkipToSemicolon() {
    int depth = 0;
    // Kept for the error below: a clause without its ";" runs on to the end of the text, and its
    // start is the more useful place to report.
    const SourcePos start = Peek().pos;
    while (true) {
      const Token& t = Peek();
      if (t.kind == TokenKind::End) Fail(start, "this clause is never ended by \";\"");
      if (t.kind == TokenKind::Symbol) {
        if (t.text == "(" || t.text == "[" || t.text == "{") ++depth;
        if (t.text == ")" || t.text == "]" || t.text == "}") {
          if (depth == 0) Fail(t.pos, "unbalanced \"" + t.text + "\"");
          --depth;
        }
        // A ";" inside brackets does not end the clause. In "p (a : REAL; b : REAL);" the first
        // one is met at depth 1 and the second at depth 0.
        if (t.text == ";" && depth == 0) {
          Next();
          return;
        }
      }
      // No expression or statement holds an END_ keyword, so meeting one means
      // the ";" (or a closing bracket) is missing.
      if (t.kind == TokenKind::Word && Upper(t.text).rfind("END_", 0) == 0) {
        Fail(t.pos, "expected \";\" before " + t.text);
      }
      Next();
    }
  }

  // Changes ASCII letters alone, so the result does not depend on the locale.
  static std::string Upper(std::string text) {
    for (char& c : text) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
  }

  // ---- WHERE and UNIQUE rules ----
  int SkipRules(std::initializer_list<std::string_view> enders) {
    // Counts rules by their closing ";": "WR1: a > 0; WR2: b < 5; END_TYPE" gives 2. The enders
    // are tested before each rule, because SkipToSemicolon would fail on an END_ word and would
    // swallow a WHERE as part of a UNIQUE rule. The ender is left for the caller to read.
    int count = 0;
    while (true) {
      for (std::string_view e : enders) {
        if (AtKeyword(e)) return count;
      }
      if (Peek().kind == TokenKind::End) {
        Fail(Peek().pos, "rule section is never ended");
      }
      SkipToSemicolon();
      ++count;
    }
  }

  // ---- types ----
  BoundExpr ParseBound(std::string_view terminator) {
    // Three forms are told apart by looking one token ahead: a lone integer, a lone "?" and
    // anything else as an expression. "3 + 1" begins with an integer, but the token behind it is
    // not the terminator, so it is kept as expression text. The terminator itself is left unread
    // for the caller.
    BoundExpr bound;
    if (Peek().kind == TokenKind::Integer &&
        Peek(1).kind == TokenKind::Symbol && Peek(1).text == terminator) {
      const std::string& text = Next().text;
      std::int64_t value = 0;
      const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
      // from_chars reports overflow through ec, and ptr shows whether the whole text was used;
      // both must hold for the value to count.
      if (ec != std::errc() || ptr != text.data() + text.size()) {
        Fail(Peek().pos, "bound " + text + " is out of range");
      }
      bound.value = value;
      return bound;
    }
    if (AtSymbol("?") && Peek(1).kind == TokenKind::Symbol && Peek(1).text == terminator) {
      Next();
      bound.form = BoundExpr::Form::Unbounded;
      return bound;
    }
    bound.form = BoundExpr::Form::Expression;
    int depth = 0;
    while (true) {
      const Token& t = Peek();
      if (t.kind == TokenKind::End) Fail(t.pos, "aggregate bound is never closed");
      if (t.kind == TokenKind::Symbol) {
        // Just a terminator outside brackets ends the bound. In an upper bound such as "a[1]" the
        // inner "]" closes depth 1, and the next one ends the bound.
        if (depth == 0 && t.text == terminator) break;
        if (t.text == "(" || t.text == "[") ++depth;
        if (t.text == ")" || t.text == "]") {
          if (depth == 0) Fail(t.pos, "expected \"" + std::string(terminator) + "\" in bounds");
          --depth;
        }
        if (t.text == ";") Fail(t.pos, "expected \"" + std::string(terminator) + "\" in bounds");
      }
      // Tokens are joined with one space, so "n+1" is stored as "n + 1" whatever the spacing of
      // the source.
      if (!bound.text.empty()) bound.text += ' ';
      bound.text += t.text;
      Next();
    }
    if (bound.text.empty()) Fail(Peek().pos, "empty aggregate bound");
    return bound;
  }

  // Reads the number between the parentheses of REAL, STRING or BINARY; the caller handles the
  // parentheses. The value must fit an int.
  int ParseWidth() {
    const Token& t = Peek();
    if (t.kind != TokenKind::Integer) {
      // A width given by an expression: legal EXPRESS, but no schema type the
      // binding lays out uses one.
      Fail(t.pos, "expected a width number, found " + Describe(t));
    }
    int value = 0;
    const auto [ptr, ec] = std::from_chars(t.text.data(), t.text.data() + t.text.size(), value);
    if (ec != std::errc() || ptr != t.text.data() + t.text.size()) {
      Fail(t.pos, "width " + t.text + " is out of range");
    }
    Next();
    return value;
  }

  // The built-in type words have to be tested before the general Word case, which would otherwise
  // take INTEGER for the name of a defined type. inAlgorithm is true for parameters and function
  // results, where AGGREGATE and GENERIC are allowed as well.
  TypeExpr ParseTypeExpr(bool inAlgorithm) {
    TypeExpr type;
    type.pos = Peek().pos;
    if (AtKeyword("INTEGER")) {
      Next();
      type.form = TypeForm::Integer;
    } else if (AtKeyword("REAL")) {
      Next();
      type.form = TypeForm::Real;
      if (AcceptSymbol("(")) {
        type.width = ParseWidth();
        ExpectSymbol(")");
      }
    } else if (AtKeyword("NUMBER")) {
      Next();
      type.form = TypeForm::Number;
    } else if (AtKeyword("BOOLEAN")) {
      Next();
      type.form = TypeForm::Boolean;
    } else if (AtKeyword("LOGICAL")) {
      Next();
      type.form = TypeForm::Logical;
    } else if (AtKeyword("STRING") || AtKeyword("BINARY")) {
      // The form is chosen before Next, while the keyword is still the current token.
      type.form = AtKeyword("STRING") ? TypeForm::String : TypeForm::Binary;
      Next();
      if (AcceptSymbol("(")) {
        type.width = ParseWidth();
        ExpectSymbol(")");
        // FIXED is looked for just behind a width, so a string without a width cannot be fixed.
        type.fixed = AcceptKeyword("FIXED");
      }
    } else if (AtKeyword("LIST") || AtKeyword("SET") || AtKeyword("BAG") ||
               AtKeyword("ARRAY") || (inAlgorithm && AtKeyword("AGGREGATE"))) {
      ParseAggregate(type, inAlgorithm);
    } else if (AtKeyword("GENERIC") || AtKeyword("GENERIC_ENTITY")) {
      if (!inAlgorithm) Fail(type.pos, "GENERIC is allowed only in algorithm parameters");
      Next();
      type.form = TypeForm::Generic;
      // The label is optional here: the long form writes GENERIC without one in
      // places where ISO 10303-11 asks for it.
      if (AcceptSymbol(":")) type.name = ExpectWord("a type label").text;
    } else if (AtKeyword("ENUMERATION") || AtKeyword("SELECT") || AtKeyword("EXTENSIBLE")) {
      Fail(type.pos, Describe(Peek()) + " may only stand right after \"=\" in a TYPE declaration");
    } else if (Peek().kind == TokenKind::Word) {
      type.form = TypeForm::Named;
      // Whether the name is declared is not checked here, since a type may be used ahead of its
      // declaration; the schema model resolves it later.
      type.name = Next().text;
    } else {
      Fail(type.pos, "expected a type, found " + Describe(Peek()));
    }
    return type;
  }

  void ParseAggregate(TypeExpr& type, bool inAlgorithm) {
    // Fills the node that ParseTypeExpr has begun, which already carries the position. The two
    // call each other, so "LIST [1:?] OF LIST [2:3] OF REAL" gives two aggregate nodes with a Real
    // node at the bottom.
    type.form = TypeForm::Aggregate;
    const std::string keyword = Upper(Next().text);
    // AGGREGATE has no kind of its own and is recorded as a Bag.
    type.aggregate = keyword == "LIST"    ? AggregateKind::List
                     : keyword == "SET"   ? AggregateKind::Set
                     : keyword == "BAG"   ? AggregateKind::Bag
                     : keyword == "ARRAY" ? AggregateKind::Array
                                          : AggregateKind::Bag;
    if (keyword == "AGGREGATE" && AcceptSymbol(":")) ExpectWord("a type label");
    if (AcceptSymbol("[")) {
      type.lower = ParseBound(":");
      ExpectSymbol(":");
      type.upper = ParseBound("]");
      ExpectSymbol("]");
    } else if (type.aggregate == AggregateKind::Array && !inAlgorithm) {
      Fail(Peek().pos, "an ARRAY needs its index bounds");
    } else {
      // Without brackets the bounds become [0:?]. An ARRAY comes here just in an algorithm, as the
      // branch above refuses it elsewhere.
      type.lower.value = 0;
      type.upper.form = BoundExpr::Form::Unbounded;
    }
    ExpectKeyword("OF");
    if (type.aggregate == AggregateKind::Array && AcceptKeyword("OPTIONAL")) {
      type.optionalElements = true;
    }
    if (AcceptKeyword("UNIQUE")) type.unique = true;
    // A unique or optional mark belongs to this level; the element type is parsed afterwards and
    // carries its own marks.
    type.element = std::make_unique<TypeExpr>(ParseTypeExpr(inAlgorithm));
  }

  // items and itemPositions grow together and must stay parallel, because the schema model reads
  // both with one index. An empty list is an error, since a word is demanded before the first
  // comma test.
  void ParseNameList(TypeExpr& type, std::string_view what) {
    ExpectSymbol("(");
    do {
      const Token& t = ExpectWord(what);
      type.items.push_back(t.text);
      type.itemPositions.push_back(t.pos);
    } while (AcceptSymbol(","));
    ExpectSymbol(")");
  }

  TypeDecl ParseType() {
    TypeDecl decl;
    decl.pos = Peek().pos;
    ExpectKeyword("TYPE");
    decl.name = ExpectWord("the type name").text;
    ExpectSymbol("=");
    // Needed for SELECT and ENUMERATION, which fill the node in place. The last branch replaces
    // the whole node with one that has its own position.
    decl.underlying.pos = Peek().pos;
    if (AtKeyword("EXTENSIBLE") || AtKeyword("SELECT")) {
      decl.underlying.extensible = AcceptKeyword("EXTENSIBLE");
      ExpectKeyword("SELECT");
      decl.underlying.form = TypeForm::Select;
      ParseNameList(decl.underlying, "a select member");
    } else if (AtKeyword("ENUMERATION")) {
      Next();
      ExpectKeyword("OF");
      decl.underlying.form = TypeForm::Enumeration;
      ParseNameList(decl.underlying, "an enumeration literal");
    } else {
      decl.underlying = ParseTypeExpr(false);
    }
    ExpectSymbol(";");
    if (AcceptKeyword("WHERE")) decl.whereRuleCount = SkipRules({"END_TYPE"});
    ExpectKeyword("END_TYPE");
    ExpectSymbol(";");
    return decl;
  }

  // ---- entities ----
  SupertypeExpr ParseSupertypeExpression() {
    // ANDOR binds more loosely than AND, so its operands are whole AND chains: "A ANDOR B AND C"
    // becomes AndOr(A, And(B, C)).
    SupertypeExpr left = ParseSupertypeFactor();
    while (AtKeyword("ANDOR")) {
      const SourcePos pos = Next().pos;
      SupertypeExpr node;
      node.kind = SupertypeExpr::Kind::AndOr;
      node.pos = pos;
      // The tree so far becomes the left operand of the new node, which makes chains
      // left-associative: "A ANDOR B ANDOR C" is AndOr(AndOr(A, B), C). SupertypeList in the
      // schema model walks this shape to get the names back in order.
      node.operands.push_back(std::move(left));
      node.operands.push_back(ParseSupertypeFactor());
      left = std::move(node);
    }
    return left;
  }

  // The middle level of precedence, built like the level above it but with AND between terms.
  SupertypeExpr ParseSupertypeFactor() {
    SupertypeExpr left = ParseSupertypeTerm();
    while (AtKeyword("AND")) {
      const SourcePos pos = Next().pos;
      SupertypeExpr node;
      node.kind = SupertypeExpr::Kind::And;
      node.pos = pos;
      node.operands.push_back(std::move(left));
      node.operands.push_back(ParseSupertypeTerm());
      left = std::move(node);
    }
    return left;
  }

  SupertypeExpr ParseSupertypeTerm() {
    SupertypeExpr term;
    term.pos = Peek().pos;
    if (AtKeyword("ONEOF")) {
      Next();
      term.kind = SupertypeExpr::Kind::OneOf;
      ExpectSymbol("(");
      do {
        term.operands.push_back(ParseSupertypeExpression());
      } while (AcceptSymbol(","));
      ExpectSymbol(")");
    } else if (AcceptSymbol("(")) {
      term = ParseSupertypeExpression();
      // Must follow the assignment, which overwrites the whole term. The mark lets the schema
      // model tell "(A ANDOR B) ANDOR C" from the same list without parentheses.
      term.parenthesised = true;
      ExpectSymbol(")");
    } else {
      term.kind = SupertypeExpr::Kind::Entity;
      term.entity = ExpectWord("an entity name, ONEOF or \"(\"").text;
    }
    return term;
  }

  // ABSTRACT may stand alone, before a bare SUPERTYPE or before SUPERTYPE OF (...). Without
  // ABSTRACT the OF part is required. The SUBTYPE clause is read last, so it has to follow the
  // supertype part.
  void ParseSubSuper(EntityDecl& entity) {
    if (AcceptKeyword("ABSTRACT")) {
      entity.abstract = true;
      if (AtKeyword("SUPERTYPE")) {
        entity.supertypeClause = true;
        Next();
        if (AcceptKeyword("OF")) {
          ExpectSymbol("(");
          entity.supertypeOf = ParseSupertypeExpression();
          ExpectSymbol(")");
        }
      }
    } else if (AcceptKeyword("SUPERTYPE")) {
      entity.supertypeClause = true;
      ExpectKeyword("OF");
      ExpectSymbol("(");
      entity.supertypeOf = ParseSupertypeExpression();
      ExpectSymbol(")");
    }
    if (AcceptKeyword("SUBTYPE")) {
      ExpectKeyword("OF");
      ExpectSymbol("(");
      do {
        const Token& t = ExpectWord("a supertype name");
        // Several supertypes are accepted as syntax. The positions are kept beside the names so
        // that the schema model can point at the second one when it refuses it.
        entity.subtypeOf.push_back(t.text);
        entity.subtypeOfPositions.push_back(t.pos);
      } while (AcceptSymbol(","));
      ExpectSymbol(")");
    }
  }

  AttributeName ParseAttributeName() {
    AttributeName name;
    name.pos = Peek().pos;
    // A redeclaration starts with SELF and a backslash. Both are checked before anything is
    // consumed, and the two Next calls then step over them.
    if (AtKeyword("SELF") && Peek(1).kind == TokenKind::Symbol && Peek(1).text == "\\") {
      Next();
      Next();
      name.redeclaredEntity = ExpectWord("an entity name after SELF\\").text;
      ExpectSymbol(".");
      name.name = ExpectWord("an attribute name").text;
      if (AcceptKeyword("RENAMED")) name.renamedTo = ExpectWord("the new attribute name").text;
    } else {
      name.name = ExpectWord("an attribute name").text;
    }
    return name;
  }

  // Reads "a, b :" including the colon, so the caller goes straight on with the type. Entity
  // attributes and algorithm parameters share it.
  std::vector<AttributeName> ParseAttributeNames() {
    std::vector<AttributeName> names;
    do {
      names.push_back(ParseAttributeName());
    } while (AcceptSymbol(","));
    ExpectSymbol(":");
    return names;
  }

  // Ends the attribute loops. The End token is not a section word, so those loops go on to a read
  // that fails there instead of running forever.
  bool AtEntitySection() const {
    return AtKeyword("DERIVE") || AtKeyword("INVERSE") || AtKeyword("UNIQUE") ||
           AtKeyword("WHERE") || AtKeyword("END_ENTITY");
  }

  void ParseExplicitAttributes(EntityDecl& entity) {
    while (!AtEntitySection()) {
      if (Peek().kind != TokenKind::Word) {
        Fail(Peek().pos, "expected an attribute, DERIVE, INVERSE, UNIQUE, WHERE or END_ENTITY, "
                         "found " + Describe(Peek()));
      }
      std::vector<AttributeName> names = ParseAttributeNames();
      const bool optional = AcceptKeyword("OPTIONAL");
      TypeExpr type = ParseTypeExpr(false);
      ExpectSymbol(";");
      // "a, b : OPTIONAL REAL;" yields two attributes in the written order, with the same optional
      // flag and a separate copy of the type.
      for (AttributeName& name : names) {
        ExplicitAttribute attribute;
        attribute.name = std::move(name);
        attribute.optional = optional;
        attribute.type = CloneType(type);
        entity.attributes.push_back(std::move(attribute));
      }
    }
  }

  // Deep copy: the element type is cloned recursively, so no two attributes share a node. A field
  // added to TypeExpr must be added here as well, or explicit attributes lose it.
  static TypeExpr CloneType(const TypeExpr& type) {
    TypeExpr copy;
    copy.form = type.form;
    copy.pos = type.pos;
    copy.name = type.name;
    copy.width = type.width;
    copy.fixed = type.fixed;
    copy.aggregate = type.aggregate;
    copy.lower = type.lower;
    copy.upper = type.upper;
    copy.unique = type.unique;
    copy.optionalElements = type.optionalElements;
    if (type.element) copy.element = std::make_unique<TypeExpr>(CloneType(*type.element));
    copy.items = type.items;
    copy.itemPositions = type.itemPositions;
    copy.extensible = type.extensible;
    return copy;
  }

  void ParseDerived(EntityDecl& entity) {
    while (!AtEntitySection()) {
      DerivedAttribute derived;
      derived.name = ParseAttributeName();
      ExpectSymbol(":");
      derived.type = ParseTypeExpr(false);
      ExpectSymbol(":=");
      // Notes the function name when the expression opens with a call, as in "F(x)". It has to be
      // read before SkipToSemicolon drops the expression; ResolveRedeclarations compares it with
      // the declared functions.
      if (Peek().kind == TokenKind::Word && Peek(1).kind == TokenKind::Symbol && Peek(1).text == "(") {
        derived.call = Peek().text;
      }
      SkipToSemicolon();
      entity.derived.push_back(std::move(derived));
    }
  }

  void ParseInverses(EntityDecl& entity) {
    while (!AtEntitySection()) {
      InverseAttribute inverse;
      inverse.name = ParseAttributeName();
      ExpectSymbol(":");
      if (AtKeyword("SET") || AtKeyword("BAG")) {
        inverse.aggregate = AtKeyword("SET") ? AggregateKind::Set : AggregateKind::Bag;
        Next();
        if (AcceptSymbol("[")) {
          inverse.lower = ParseBound(":");
          ExpectSymbol(":");
          inverse.upper = ParseBound("]");
          ExpectSymbol("]");
        } else {
          // A SET or BAG without brackets gets the bounds [0:?], as in ParseAggregate.
          inverse.lower.value = 0;
          inverse.upper.form = BoundExpr::Form::Unbounded;
        }
        ExpectKeyword("OF");
      }
      const Token& target = ExpectWord("the referencing entity of the inverse");
      inverse.entity = target.text;
      inverse.entityPos = target.pos;
      ExpectKeyword("FOR");
      const Token& first = ExpectWord("the attribute the inverse is FOR");
      inverse.forPos = first.pos;
      // The first word can be an entity or the attribute itself; the "." behind it decides. In
      // "FOR E.a" it is the entity E, in "FOR a" the attribute.
      if (AcceptSymbol(".")) {
        inverse.forEntity = first.text;
        inverse.forAttribute = ExpectWord("the attribute the inverse is FOR").text;
      } else {
        inverse.forAttribute = first.text;
      }
      ExpectSymbol(";");
      entity.inverses.push_back(std::move(inverse));
    }
  }

  EntityDecl ParseEntity() {
    EntityDecl entity;
    entity.pos = Peek().pos;
    ExpectKeyword("ENTITY");
    entity.name = ExpectWord("the entity name").text;
    ParseSubSuper(entity);
    ExpectSymbol(";");
    ParseExplicitAttributes(entity);
    // The sections are tried once and in this order, and each may be absent. With DERIVE after
    // INVERSE, ParseInverses stops at DERIVE, no later test takes it, and the END_ENTITY check
    // reports it.
    if (AcceptKeyword("DERIVE")) ParseDerived(entity);
    if (AcceptKeyword("INVERSE")) ParseInverses(entity);
    if (AcceptKeyword("UNIQUE")) entity.uniqueRuleCount = SkipRules({"WHERE", "END_ENTITY"});
    if (AcceptKeyword("WHERE")) entity.whereRuleCount = SkipRules({"END_ENTITY"});
    if (!AtKeyword("END_ENTITY")) {
      Fail(Peek().pos, "expected END_ENTITY, found " + Describe(Peek()));
    }
    Next();
    ExpectSymbol(";");
    return entity;
  }

  // ---- algorithms and constants ----
  AlgorithmDecl ParseAlgorithm(AlgorithmDecl::Kind kind) {
    AlgorithmDecl decl;
    decl.kind = kind;
    decl.pos = Peek().pos;
    // Taken from the token that selected this branch and put in upper case, so the ender built
    // from it below is "END_FUNCTION" even when the source writes "function".
    const std::string keyword = Upper(Next().text);
    decl.name = ExpectWord("the name of the " + keyword).text;
    if (kind == AlgorithmDecl::Kind::Function) {
      if (AcceptSymbol("(")) {
        do {
          // Parameters are checked for syntax and then dropped; groups are separated by ";", as in
          // "a, b : REAL; c : INTEGER".
          ParseAttributeNames();
          ParseTypeExpr(true);
        } while (AcceptSymbol(";"));
        ExpectSymbol(")");
      }
      ExpectSymbol(":");
      const TypeExpr result = ParseTypeExpr(true);
      // Just a named result is kept. Whether that name is an entity matters later, when a derived
      // attribute calls the function.
      if (result.form == TypeForm::Named) decl.result = result.name;
      ExpectSymbol(";");
    } else if (kind == AlgorithmDecl::Kind::Rule) {
      ExpectKeyword("FOR");
      ExpectSymbol("(");
      do {
        ExpectWord("an entity name");
      } while (AcceptSymbol(","));
      ExpectSymbol(")");
      ExpectSymbol(";");
    } else {
      // The ";" between parameters lie inside the parentheses, so the first one at depth 0 closes
      // the procedure head.
      SkipToSemicolon();
    }
    SkipBody(decl, "END_" + keyword);
    return decl;
  }

  // Algorithm bodies may declare nested functions and procedures; the body ends
  // at the END_ keyword that closes the algorithm itself.
  void SkipBody(const AlgorithmDecl& decl, const std::string& ender) {
    // Number of nested functions and procedures still open. A PROCEDURE inside a FUNCTION raises
    // it to 1, its END_PROCEDURE brings it back to 0, and the next END_FUNCTION ends the body.
    int depth = 0;
    while (true) {
      const Token& t = Peek();
      if (t.kind == TokenKind::End) {
        // substr(4) drops "END_", so "END_RULE" gives "RULE". The error points at the declaration,
        // as the place of the missing ender is unknown.
        Fail(decl.pos, ender.substr(4) + " " + decl.name + " is never closed by " + ender);
      }
      if (IsKeyword(t, "FUNCTION") || IsKeyword(t, "PROCEDURE")) ++depth;
      if (IsKeyword(t, "END_FUNCTION") || IsKeyword(t, "END_PROCEDURE")) {
        if (depth > 0) {
          --depth;
        } else if (IsKeyword(t, ender)) {
          break;
        }
      } else if (depth == 0 && IsKeyword(t, ender)) {
        // Reached for a RULE, whose ender is not among the two tested above.
        break;
      } else if (IsKeyword(t, "END_SCHEMA") || IsKeyword(t, "END_RULE")) {
        Fail(decl.pos, ender.substr(4) + " " + decl.name + " is never closed by " + ender);
      }
      Next();
    }
    Next();
    ExpectSymbol(";");
  }

  // Counts constants by their closing ";" and keeps neither names nor values.
  int SkipConstants() {
    ExpectKeyword("CONSTANT");
    int count = 0;
    while (!AtKeyword("END_CONSTANT")) {
      if (Peek().kind == TokenKind::End) Fail(Peek().pos, "CONSTANT is never closed");
      SkipToSemicolon();
      ++count;
    }
    Next();
    ExpectSymbol(";");
    return count;
  }

  std::vector<Token> tokens_;
  // Index of the current token; Next is the one place that moves it, and it stays below
  // tokens_.size().
  std::size_t index_ = 0;
};

}  // namespace

ParseResult ParseExpress(std::string_view text) {
  ParseResult result;
  LexResult lexed = LexExpress(text);
  // The parser must not run on a faulty token list, as the closing End token is promised just for
  // a list without errors.
  if (!lexed.errors.empty()) {
    result.error = ParseError{lexed.errors.front().pos, lexed.errors.front().message};
    return result;
  }
  try {
    Parser parser(std::move(lexed.tokens));
    // Assigned after ParseSchema has returned, so a throw leaves the schema empty and the result
    // holds either a schema or an error.
    result.schema = parser.ParseSchema();
  } catch (const SyntaxError& error) {
    result.error = ParseError{error.pos, error.message};
  }
  return result;
}

}  // namespace exprgen
