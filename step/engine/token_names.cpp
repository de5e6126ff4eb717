/*
 * Puts token kinds and characters into the words that messages show. ExpectText gives fixed
 * wording for a kind that was wanted, while TokenName describes the current token with its decoded
 * text or value. Expect joins the two into one message.
 */
#include "step/engine/number_text.h"
#include "step/engine/tokenizer.h"

namespace ifc {

std::string_view ExpectText(StepTokenKind kind) {
  switch (kind) {
    case StepTokenKind::LParen: return "<(> at the beginning of the list, the typed parameter or the simple record";
    case StepTokenKind::RParen: return "<)> at the end of the list, the typed parameter or the simple record";
    case StepTokenKind::Semicolon: return "a semicolon";
    case StepTokenKind::Unset: return "<$>";
    case StepTokenKind::Derived: return "<*>";
    case StepTokenKind::Comma: return "<,>";
    case StepTokenKind::Equal: return "<=>";
    case StepTokenKind::Slash: return "</>";
    case StepTokenKind::String: return "a text string";
    case StepTokenKind::Binary: return "a binary value";
    case StepTokenKind::InstanceName: return "an instance number";
    case StepTokenKind::Enumeration: return "an enumeration";
    case StepTokenKind::Integer: return "an integer value";
    case StepTokenKind::Real: return "a real value";
    case StepTokenKind::Keyword: return "a keyword";
    case StepTokenKind::IsoStart: return "the keyword <ISO-10303-21;>";
    case StepTokenKind::IsoEnd: return "the keyword <END-ISO-10303-21;>";
    case StepTokenKind::Scope: return "the keyword <&SCOPE>";
    case StepTokenKind::EndScope: return "the keyword <ENDSCOPE>";
    case StepTokenKind::Header: return "the keyword <HEADER;>";
    case StepTokenKind::Data: return "the keyword <DATA;>";
    case StepTokenKind::EndSec: return "the keyword <ENDSEC;>";
    // Invalid and Eof end up here: they have no wording as an expected token.
    default: return "";
  }
}

// The result owns its characters, so it stays usable after the next token has replaced the view in
// token_.text.
std::string IfcTokenizer::TokenName() const {
  const StepToken& t = token_;
  switch (t.kind) {
    case StepTokenKind::Invalid: return "Invalid";
    case StepTokenKind::Eof: return "EOF";
    case StepTokenKind::LParen: return "start of list";
    case StepTokenKind::RParen: return "end of list";
    case StepTokenKind::Semicolon: return "semicolon";
    case StepTokenKind::Unset: return "optional <$>";
    case StepTokenKind::Derived: return "omitted <*>";
    case StepTokenKind::Comma: return "comma";
    case StepTokenKind::Equal: return "equal sign";
    case StepTokenKind::Slash: return "Slash";
    case StepTokenKind::String: return "text string <" + std::string(t.text) + ">";
    case StepTokenKind::Binary: return "binary value \"" + std::string(t.text) + "\"";
    case StepTokenKind::InstanceName: return "instance name #" + std::string(UDecText(t.instance).View());
    case StepTokenKind::Enumeration: return "enumeration ." + std::string(t.text) + ".";
    case StepTokenKind::Integer: return "integer value " + std::string(DecText(t.integer).View());
    case StepTokenKind::Real: return "real value " + std::string(G16Text(t.real).View());
    case StepTokenKind::Keyword:
      // The parentheses are needed because + binds tighter than the conditional: without them a
      // user defined keyword would lose its text and closing bracket.
      return (t.userDefined ? "user defined keyword <" : "keyword <") + std::string(t.text) + ">";
    case StepTokenKind::IsoStart: return "ISO-10303-21;";
    case StepTokenKind::IsoEnd: return "END-ISO-10303-21;";
    case StepTokenKind::Scope: return "&SCOPE";
    case StepTokenKind::EndScope: return "ENDSCOPE";
    case StepTokenKind::Header: return "HEADER;";
    case StepTokenKind::Data: return "DATA;";
    case StepTokenKind::EndSec: return "ENDSEC;";
  }
  // Reached only by a value outside the enumeration, since each enumerator has its case. With no
  // default in the switch, compilers can warn when a new kind is left out.
  return "Invalid";
}

// Takes an int so that the -1 which Get answers at the end stays distinct from byte 255. Line
// breaks are named, not copied, which keeps a message on one line.
std::string IfcTokenizer::DescribeChar(int c) const {
  if (c == '\n' || c == '\r') return "end of line";
  if (c < 0) return "EOF";
  return std::string(1, static_cast<char>(c));
}

}  // namespace ifc
