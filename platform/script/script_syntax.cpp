/*
 * Reads script text into statements with expression trees. Tokens splits the text, keeping line
 * ends as tokens because they end statements, and Parser walks the tokens with a single position
 * that moves only forward. Run reads one statement at a time; each level of an expression calls
 * the next tighter one. A reading function that fails returns false or null with the reason set,
 * and Run turns that into an error for the line and goes on with the next.
 */
#include "platform/script/script_syntax.h"

#include <cctype>
#include <cstdlib>

namespace planora::script {

namespace {

// Also keeps its line, from which statements and errors get theirs.
struct Token {
  enum class Kind { Number, Name, Text, Op, EndOfLine, End };
  Kind kind = Kind::End;
  std::string text;  // names upper case; operators as written
  double number = 0;
  int32_t line = 0;
};

// The cast matters: isalpha is undefined for the negative values a plain char can have.
bool NameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '~'; }
bool NamePart(char c) { return NameStart(c) || std::isdigit(static_cast<unsigned char>(c)); }

// The list ends with an End token even for an empty text, which Peek relies on.
std::vector<Token> Tokens(const std::string& s) {
  std::vector<Token> out;
  int32_t line = 1;
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    const char c = s[i];
    if (c == '\n') {
      // Raised after use, so the line end still belongs to the line it closes.
      out.push_back({Token::Kind::EndOfLine, {}, 0, line++});
      ++i;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\0') {
      ++i;
    } else if (c == '!') {
      while (i < n && s[i] != '\n') ++i;
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '.' && i + 1 < n && std::isdigit(static_cast<unsigned char>(s[i + 1])))) {
      char* end = nullptr;
      // Takes an exponent along, so 1.5E3 is one number and not a number and a name.
      const double v = std::strtod(s.c_str() + i, &end);
      const size_t length = size_t(end - (s.c_str() + i));
      out.push_back({Token::Kind::Number, s.substr(i, length), v, line});
      i += length ? length : 1;
    } else if (NameStart(c)) {
      size_t j = i;
      while (j < n && NamePart(s[j])) ++j;
      out.push_back({Token::Kind::Name, UpperName(s.substr(i, j - i)), 0, line});
      i = j;
    } else if (c == '"' || c == '\'') {
      // Runs to the same kind of quote, so the other kind may stand inside the text. A text left
      // open ends with its line.
      size_t j = i + 1;
      while (j < n && s[j] != c && s[j] != '\n') ++j;
      out.push_back({Token::Kind::Text, s.substr(i + 1, j - i - 1), 0, line});
      // Steps over a closing quote but not over a line end, which must still become its own token.
      i = j < n && s[j] == c ? j + 1 : j;
    } else {
      std::string op(1, c);
      // Joins only <=, <> and >=. Two stars stay two tokens, which Power reads together.
      if (i + 1 < n && ((c == '<' && (s[i + 1] == '=' || s[i + 1] == '>')) || (c == '>' && s[i + 1] == '=')))
        op += s[i + 1];
      out.push_back({Token::Kind::Op, op, 0, line});
      i += op.size();
    }
  }
  out.push_back({Token::Kind::End, {}, 0, line});
  return out;
}

class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

  Script Run() {
    Script script;
    while (Peek().kind != Token::Kind::End) {
      if (Peek().kind == Token::Kind::EndOfLine) {
        ++at_;
        continue;
      }
      // Taken before reading, since continued arguments can move the position to a later line.
      const int32_t line = Peek().line;
      Statement s;
      std::string why;
      if (ParseStatement(s, why)) {
        script.statements.push_back(std::move(s));
      } else {
        script.errors.push_back("line " + std::to_string(line) + ": " + why);
      }
      // Passes by what a failed statement left over, so a line gives one error at most. It also
      // skips anything after ELSE or ENDIF.
      SkipToLineEnd();
    }
    return script;
  }

 private:
  // Beyond the end this keeps giving the End token, so looking ahead needs no check.
  const Token& Peek(size_t ahead = 0) const {
    const size_t k = at_ + ahead;
    return k < t_.size() ? t_[k] : t_.back();
  }
  bool IsOp(const char* op, size_t ahead = 0) const {
    return Peek(ahead).kind == Token::Kind::Op && Peek(ahead).text == op;
  }
  bool IsName(const char* name) const { return Peek().kind == Token::Kind::Name && Peek().text == name; }
  bool AtLineEnd() const {
    return Peek().kind == Token::Kind::EndOfLine || Peek().kind == Token::Kind::End;
  }
  // A statement ends at the end of its line, unless the line ends in a
  // comma: the arguments then go on in the next line.
  void SkipToLineEnd() {
    while (!AtLineEnd()) ++at_;
  }
  void SkipContinuations() {
    while (Peek().kind == Token::Kind::EndOfLine) ++at_;
  }

  bool ParseStatement(Statement& s, std::string& why) {
    if (Peek().kind != Token::Kind::Name) {
      why = "a statement starts with a name";
      return false;
    }
    s.line = Peek().line;
    s.word = Peek().text;
    ++at_;
    if (s.word == "IF") return ParseIf(s, why);
    if (s.word == "ELSE" || s.word == "ENDIF") {
      s.kind = s.word == "ELSE" ? Statement::Kind::Else : Statement::Kind::EndIf;
      return true;
    }
    // A name followed by "=" is an assignment whatever the name is, apart from IF, ELSE and ENDIF,
    // which are taken before.
    if (IsOp("=")) {
      ++at_;
      s.kind = Statement::Kind::Assign;
      ExprPtr value = Expression(why);
      if (!value) return false;
      s.args.push_back(std::move(value));
      return AtLineEnd() || Fail(why, "more after the assigned value");
    }
    s.kind = Statement::Kind::Command;
    // Commands whose arguments are no list of values (CALL ... PARAMETERS
    // a = b) are kept without them, for the evaluator to name.
    if (!Arguments(s, why)) {
      s.args.clear();
      // The statement still counts as read and the reason is dropped; the mark lets the evaluator
      // refuse it where it needs the values.
      s.unread = true;
    }
    return true;
  }

  bool ParseIf(Statement& s, std::string& why) {
    s.kind = Statement::Kind::If;
    ExprPtr condition = Expression(why);
    if (!condition) return false;
    s.args.push_back(std::move(condition));
    if (!IsName("THEN")) return Fail(why, "IF without THEN");
    ++at_;
    // Nothing after THEN makes a block IF: its statement stays null, and the evaluator looks for
    // the ENDIF by that.
    if (AtLineEnd()) return true;
    auto then = std::make_unique<Statement>();
    if (!ParseStatement(*then, why)) return false;
    s.then = std::move(then);
    return true;
  }

  bool Arguments(Statement& s, std::string& why) {
    while (!AtLineEnd()) {
      ExprPtr e = Expression(why);
      if (!e) return false;
      s.args.push_back(std::move(e));
      if (AtLineEnd()) break;
      if (!IsOp(",")) return Fail(why, "a comma between arguments");
      ++at_;
      // Blank and comment lines after the comma are skipped as well. "ADD 1, 2," with 3 on the
      // next line has three arguments.
      SkipContinuations();
    }
    return true;
  }

  static bool Fail(std::string& why, const char* what) {
    why = what;
    return false;
  }

  static ExprPtr Missing(std::string& why, const char* what) {
    why = what;
    return nullptr;
  }

  static ExprPtr Node(Expr::Kind kind, std::string text) {
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->text = std::move(text);
    return e;
  }
  static ExprPtr Binary(std::string op, ExprPtr a, ExprPtr b) {
    ExprPtr e = Node(Expr::Kind::Binary, std::move(op));
    e->operands.push_back(std::move(a));
    e->operands.push_back(std::move(b));
    return e;
  }

  // From loosest to tightest: OR, AND, comparisons, sums, products, signs and NOT, powers, single
  // values.
  ExprPtr Expression(std::string& why) { return Or(why); }

  ExprPtr Or(std::string& why) {
    ExprPtr a = And(why);
    while (a && IsName("OR")) {
      ++at_;
      ExprPtr b = And(why);
      if (!b) return nullptr;
      a = Binary("OR", std::move(a), std::move(b));
    }
    return a;
  }
  ExprPtr And(std::string& why) {
    ExprPtr a = Compare(why);
    while (a && IsName("AND")) {
      ++at_;
      ExprPtr b = Compare(why);
      if (!b) return nullptr;
      a = Binary("AND", std::move(a), std::move(b));
    }
    return a;
  }
  ExprPtr Compare(std::string& why) {
    ExprPtr a = Sum(why);
    while (a && (IsOp("=") || IsOp("<>") || IsOp("#") || IsOp("<") || IsOp(">") || IsOp("<=") || IsOp(">="))) {
      // Both spellings of "not equal" become one, so the evaluator knows only "<>".
      std::string op = Peek().text == "#" ? "<>" : Peek().text;
      ++at_;
      ExprPtr b = Sum(why);
      if (!b) return nullptr;
      // Comparisons group from the left: 3 > 2 > 1 compares the result 1 with 1 and gives 0.
      a = Binary(op, std::move(a), std::move(b));
    }
    return a;
  }
  ExprPtr Sum(std::string& why) {
    ExprPtr a = Product(why);
    while (a && (IsOp("+") || IsOp("-"))) {
      std::string op = Peek().text;
      ++at_;
      ExprPtr b = Product(why);
      if (!b) return nullptr;
      // The tree so far becomes the left side, so 10 - 4 - 3 is (10 - 4) - 3 = 3.
      a = Binary(op, std::move(a), std::move(b));
    }
    return a;
  }
  ExprPtr Product(std::string& why) {
    ExprPtr a = Unary(why);
    while (a && (IsOp("*") || IsOp("/") || IsOp("%") || IsName("MOD"))) {
      std::string op = Peek().text == "MOD" ? "%" : Peek().text;
      ++at_;
      ExprPtr b = Unary(why);
      if (!b) return nullptr;
      a = Binary(op, std::move(a), std::move(b));
    }
    return a;
  }
  ExprPtr Unary(std::string& why) {
    // Binds tighter than comparisons but looser than powers: NOT a = b is (NOT a) = b, and -2 ^ 2
    // is -4.
    if (IsOp("-") || IsOp("+") || IsName("NOT")) {
      std::string op = Peek().text;
      ++at_;
      ExprPtr a = Unary(why);
      if (!a) return nullptr;
      ExprPtr e = Node(Expr::Kind::Unary, op);
      e->operands.push_back(std::move(a));
      return e;
    }
    return Power(why);
  }
  ExprPtr Power(std::string& why) {
    ExprPtr a = Primary(why);
    if (a && (IsOp("^") || (IsOp("*") && IsOp("*", 1)))) {
      at_ += IsOp("^") ? 1u : 2u;
      // The exponent is read with its sign, so 2 ^ -1 works, and powers group from the right: 2 ^
      // 3 ^ 2 is 2 ^ 9 = 512.
      ExprPtr b = Unary(why);
      if (!b) return nullptr;
      a = Binary("^", std::move(a), std::move(b));
    }
    return a;
  }
  ExprPtr Primary(std::string& why) {
    const Token& t = Peek();
    switch (t.kind) {
      case Token::Kind::Number: {
        ExprPtr e = Node(Expr::Kind::Number, t.text);
        e->number = t.number;
        ++at_;
        return e;
      }
      case Token::Kind::Text: {
        ExprPtr e = Node(Expr::Kind::Text, t.text);
        ++at_;
        return e;
      }
      case Token::Kind::Name: {
        std::string name = t.text;
        ++at_;
        // A name with "(" after it is a call, any other a variable.
        if (!IsOp("(")) return Node(Expr::Kind::Name, name);
        ++at_;
        ExprPtr call = Node(Expr::Kind::Call, name);
        // An empty list is allowed. The loop cannot run past the line, because a line end is no
        // value and makes Expression fail.
        while (!IsOp(")")) {
          ExprPtr arg = Expression(why);
          if (!arg) return nullptr;
          call->operands.push_back(std::move(arg));
          if (IsOp(",")) ++at_;
          else if (!IsOp(")")) return Missing(why, "a function's arguments end with ')'");
        }
        ++at_;
        return call;
      }
      case Token::Kind::Op:
        if (t.text == "(") {
          ++at_;
          ExprPtr e = Expression(why);
          if (!e) return nullptr;
          if (!IsOp(")")) return Missing(why, "'(' without ')'");
          ++at_;
          // Parentheses leave no node of their own; the shape of the tree already holds the
          // grouping.
          return e;
        }
        break;
      default: break;
    }
    why = "a value is missing";
    return nullptr;
  }

  std::vector<Token> t_;
  size_t at_ = 0;
};

}  // namespace

// Makes names in scripts independent of case, so variables must be stored under upper-case names
// to be found.
std::string UpperName(const std::string& name) {
  std::string s = name;
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Succeeds for any text: lines that could not be read are listed in the script's errors beside the
// statements that could.
Script ParseScript(const std::string& text) { return Parser(Tokens(text)).Run(); }

}  // namespace planora::script
