// Family inverse_rules: the inverse rule table, one row per inverse key, and
// the holder and referrer entity indices of each key.

#include "families.h"

namespace exprgen {
namespace {

constexpr std::string_view kHead = R"(#include "step/model/inverse_rules.h"

namespace ifc {

// {holder, referrer, holder name, referrer name, inverse, forward attribute,
//  lower, upper, checked}
const IfcInverseRule InverseRules[kInverseKeyCount] = {
)";

std::string Bound(std::int64_t value) {
  return value == kUnbounded ? "kInverseUnbounded" : Int(value);
}

}  // namespace

void EmitInverseRules(EmitContext& context) {
  const SchemaModel& model = context.model;
  FileBuilder out(context, "inverse_rules", "step/model", "inverse_rules.cpp", true);
  out.Add(kHead);
  for (const InverseInfo& inverse : model.inverses) {
    const bool single = inverse.aggregate == AggregateKind::None;
    out.Add("    // {{key}} {{holder}}.{{name}}\n"
            "    {{{holderIndex}}, {{referrerIndex}}, {{holderText}}, {{referrerText}},\n"
            "     {{nameText}}, {{forward}},\n"
            "     {{lower}}, {{upper}}, {{checked}}},\n",
            {{"key", Int(inverse.key)},
             {"holder", model.Entity(inverse.holder).name},
             {"name", inverse.name},
             {"holderIndex", Int(inverse.holder)},
             {"referrerIndex", Int(inverse.referrer)},
             {"holderText", Quote(model.Entity(inverse.holder).name)},
             {"referrerText", Quote(model.Entity(inverse.referrer).name)},
             {"nameText", Quote(inverse.name)},
             {"forward", Quote(inverse.forAttribute)},
             // A single inverse is read as exactly one; the rule table keeps
             // it as 0 to unbounded and marks it single by its checks.
             {"lower", single ? "0" : Bound(inverse.lower)},
             {"upper", single ? "kInverseUnbounded" : Bound(inverse.upper)},
             {"checked", !inverse.checked ? "kInverseUnchecked"
                         : single         ? "kInverseSingle"
                                          : "kInverseBounded"}});
  }
  out.Add("};\n\n}  // namespace ifc\n");
}

}  // namespace exprgen
