#pragma once
// The declarations of one EXPRESS schema as the parser reads them, before any
// name is resolved. Rule and function bodies and WHERE expressions are only
// counted: the binding needs nothing from them.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "express_lexer.h"

namespace exprgen {

enum class TypeForm : std::uint8_t {
  Named,        // a reference to a declared type or entity
  Integer,
  Real,
  Number,
  Boolean,
  Logical,
  String,
  Binary,
  Aggregate,
  Enumeration,  // only as the underlying type of a TYPE declaration
  Select,       // only as the underlying type of a TYPE declaration
  Generic,      // only in function and procedure parameters
};

enum class AggregateKind : std::uint8_t { None, List, Set, Bag, Array };

// One bound of an aggregate: a number, "?" or an expression the binding does
// not evaluate (only function bodies and derived types use those).
struct BoundExpr {
  enum class Form : std::uint8_t { Number, Unbounded, Expression } form = Form::Number;
  std::int64_t value = 0;
  std::string text;  // the expression's tokens, for messages
};

struct TypeExpr {
  TypeForm form = TypeForm::Named;
  SourcePos pos;
  std::string name;                        // Named
  int width = -1;                          // STRING(n) / BINARY(n) / REAL(p); -1 when absent
  bool fixed = false;                      // STRING(n) FIXED
  AggregateKind aggregate = AggregateKind::None;
  BoundExpr lower, upper;                  // Aggregate; LIST without bounds is [0:?]
  bool unique = false;                     // OF UNIQUE
  bool optionalElements = false;           // ARRAY OF OPTIONAL
  std::unique_ptr<TypeExpr> element;       // Aggregate
  std::vector<std::string> items;          // Enumeration literals or Select members, in order
  std::vector<SourcePos> itemPositions;
  bool extensible = false;
};

struct TypeDecl {
  std::string name;
  SourcePos pos;
  TypeExpr underlying;
  int whereRuleCount = 0;
};

// SUPERTYPE OF (...) as written: ONEOF, AND, ANDOR and parentheses over names.
struct SupertypeExpr {
  enum class Kind : std::uint8_t { Entity, OneOf, And, AndOr } kind = Kind::Entity;
  std::string entity;  // Kind::Entity
  SourcePos pos;
  std::vector<SupertypeExpr> operands;  // OneOf terms, or the two sides of And / AndOr
  bool parenthesised = false;
};

// An attribute name, or SELF\Entity.attribute when it redeclares a supertype's.
struct AttributeName {
  std::string name;
  std::string redeclaredEntity;  // empty unless SELF\...
  std::string renamedTo;         // RENAMED x, when given
  SourcePos pos;
};

struct ExplicitAttribute {
  AttributeName name;
  bool optional = false;
  TypeExpr type;
};

struct DerivedAttribute {
  AttributeName name;
  TypeExpr type;
  // The word that begins the expression when a "(" follows it: the function
  // or entity constructor called, if the expression is a call.
  std::string call;
};

struct InverseAttribute {
  AttributeName name;
  AggregateKind aggregate = AggregateKind::None;  // None: a single instance
  BoundExpr lower, upper;
  std::string entity;
  SourcePos entityPos;
  std::string forEntity;  // FOR Entity.attribute, when qualified
  std::string forAttribute;
  SourcePos forPos;
};

struct EntityDecl {
  std::string name;
  SourcePos pos;
  bool abstract = false;
  bool supertypeClause = false;            // SUPERTYPE written at all
  std::optional<SupertypeExpr> supertypeOf;
  std::vector<std::string> subtypeOf;
  std::vector<SourcePos> subtypeOfPositions;
  std::vector<ExplicitAttribute> attributes;
  std::vector<DerivedAttribute> derived;
  std::vector<InverseAttribute> inverses;
  int uniqueRuleCount = 0;
  int whereRuleCount = 0;
};

// FUNCTION, PROCEDURE and RULE declarations: names and a function's result
// type; their bodies are scanned to their END_ keyword.
struct AlgorithmDecl {
  enum class Kind : std::uint8_t { Function, Procedure, Rule } kind = Kind::Function;
  std::string name;
  SourcePos pos;
  std::string result;  // a function's result type when it is a named type, else empty
};

struct SchemaDecl {
  std::string name;
  SourcePos pos;
  std::vector<TypeDecl> types;
  std::vector<EntityDecl> entities;
  std::vector<AlgorithmDecl> algorithms;
  int constantCount = 0;
};

}  // namespace exprgen
