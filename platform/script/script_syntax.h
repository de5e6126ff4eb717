// The syntax of the host's library-part scripts (Tessel): a script text read
// into statements. A statement is a command with its arguments, an
// assignment, or one of IF ... THEN, ELSE and ENDIF. Arguments are
// expressions separated by commas; a line that ends in a comma goes on
// in the next. "!" starts a comment that runs to the end of the line.
// Names are read without case.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace planora::script {

// A value of a script: a number or a text.
struct Value {
  bool isText = false;
  double number = 0;
  std::string text;

  static Value Of(double v) { return {false, v, {}}; }
  static Value Of(std::string t) { return {true, 0, std::move(t)}; }
};

struct Expr {
  enum class Kind { Number, Text, Name, Unary, Binary, Call };
  Kind kind = Kind::Number;
  double number = 0;
  std::string text;  // a text, a name (upper case), an operator or a function
  std::vector<std::unique_ptr<Expr>> operands;
};
using ExprPtr = std::unique_ptr<Expr>;

struct Statement {
  enum class Kind { Command, Assign, If, Else, EndIf };
  Kind kind = Kind::Command;
  std::string word;  // the command or the assigned name, upper case
  std::vector<ExprPtr> args;  // an If's condition is args[0]
  // An If whose statement follows THEN on its own line holds it here.
  std::unique_ptr<Statement> then;
  // A command whose arguments could not be read as values.
  bool unread = false;
  int32_t line = 0;
};

struct Script {
  std::vector<Statement> statements;
  // Lines that could not be read, as "line N: reason".
  std::vector<std::string> errors;
};

Script ParseScript(const std::string& text);

// The names a script's variables are looked up by: upper case.
std::string UpperName(const std::string& name);

}  // namespace planora::script
