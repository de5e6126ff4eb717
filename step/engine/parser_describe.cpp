/*
 * Renders a parameter tree as Part 21 style text for messages. DescribeParameter appends to the
 * caller's string, which keeps what it already holds, and Describe recurses through typed values
 * and lists with the depth as its only bound.
 */
#include "step/engine/number_text.h"
#include "step/engine/read_base.h"

namespace ifc {
namespace {

// Deeper trees than the parser builds are shown cut short rather than
// walked without bound.
constexpr int kMaxDescribeDepth = 300;

void Describe(const StepParam* p, std::string& out, int depth) {
  // The root has depth 0, so a value at depth 301 becomes "...". The levels around it still append
  // their closing parentheses, which keeps the brackets balanced.
  if (depth > kMaxDescribeDepth) {
    out.append("...");
    return;
  }
  switch (p->Kind()) {
    case StepParamKind::Typed:
      if (p->UserDefined()) out.append("! ");
      out.append(p->Keyword());
      out.append(" (");
      if (p->Inner()) Describe(p->Inner(), out, depth + 1);
      out.append(")");
      break;
    case StepParamKind::Unset: out.push_back('$'); break;
    case StepParamKind::Derived: out.push_back('*'); break;
    case StepParamKind::Integer: out.append(DecText(p->Integer()).View()); break;
    case StepParamKind::Real: out.append(G16Text(p->Real()).View()); break;
    case StepParamKind::String:
      out.push_back('\'');
      out.append(p->Text());
      out.push_back('\'');
      break;
    case StepParamKind::Reference:
      out.push_back('#');
      out.append(UDecText(p->Reference()).View());
      break;
    case StepParamKind::Enumeration:
      out.push_back('.');
      out.append(p->Text());
      out.push_back('.');
      break;
    case StepParamKind::Binary:
      out.push_back('"');
      AppendBinaryBits(p->Text(), out);
      out.push_back('"');
      break;
    case StepParamKind::List:
      out.push_back('(');
      // The separator goes before each element but the first, so an empty list gives "()".
      for (const StepParam* e = p->First(); e; e = e->Next()) {
        if (e != p->First()) out.append(", ");
        Describe(e, out, depth + 1);
      }
      out.push_back(')');
      break;
  }
}

}  // namespace

// A null parameter appends nothing, so ReportUnexpected then shows "<>".
void DescribeParameter(const StepParam* param, std::string& out) {
  if (param) Describe(param, out, 0);
}

}  // namespace ifc
