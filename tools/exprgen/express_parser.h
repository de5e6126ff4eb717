#pragma once
// Recursive-descent reader of an EXPRESS schema. It reads every declaration of
// the schema in full; WHERE and UNIQUE rules, FUNCTION, PROCEDURE and RULE
// bodies and CONSTANT blocks are scanned to their end without being modelled.

#include <optional>
#include <string>
#include <string_view>

#include "express_ast.h"

namespace exprgen {

struct ParseError {
  SourcePos pos;
  std::string message;
};

struct ParseResult {
  std::optional<SchemaDecl> schema;  // empty when there is an error
  std::optional<ParseError> error;   // the first fault found
};

ParseResult ParseExpress(std::string_view text);

}  // namespace exprgen
