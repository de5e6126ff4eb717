// Family value_types: the classes of the values that select members and
// aggregate elements hold: one class per defined type told apart from the
// others of its kind (IfcLengthMeasure, IfcLabel, ...), and one value class
// per select type, with a constructor for each member type and, for
// IfcValue, the membership tests and typed reads of every member.

#include "families.h"
#include "type_names.h"

#include <stdexcept>

namespace exprgen {
namespace {

constexpr std::string_view kHead = R"(#pragma once
#include "step/engine/engine.h"
#include "step/model/generated/enumerations.h"

namespace ifc {

)";

constexpr std::string_view kDefinedType = R"(struct {{name}} : {{base}} {
  using {{base}}::{{base}};
  explicit {{name}}(const {{base}}& value) : {{base}}(value) {}
};
)";

// The toolkit class that holds a value of the kind: that of a block field.
std::string KindClass(const SchemaModel& model, const ResolvedType& type) {
  switch (type.kind) {
    case ValueKind::Integer:
    case ValueKind::Real:
    case ValueKind::Number:
    case ValueKind::Boolean:
    case ValueKind::Logical:
    case ValueKind::String:
    case ValueKind::Binary: return FieldType(model, type);
    default: break;
  }
  throw std::logic_error("a defined type of this kind has no value class");
}

// The class of a select member's values: its defined type's own class, the
// toolkit's class when the defined type is named like it (IfcReal), or the
// aggregate or enumeration class.
std::string MemberClass(const SelectMemberInfo& member) { return member.typeName; }

// What IfcValue's typed read of a member answers, from the protected reads
// of the select holder.
std::string MemberRead(const SelectMemberInfo& member) {
  const std::string tag = Int(member.tag);
  const std::string& name = member.typeName;
  switch (member.type.kind) {
    case ValueKind::Real: return name + "(RealOf(" + tag + "))";
    case ValueKind::Integer: return name + "(WordOf(" + tag + ", IfcInt::kUnset))";
    case ValueKind::Boolean: return name + "(WordOf(" + tag + ", IfcBool::kUnset))";
    case ValueKind::Logical: return name + "(WordOf(" + tag + ", IfcLogic::kUnset))";
    case ValueKind::Number: return name + "(NumberOf(" + tag + "))";
    case ValueKind::String: return name + "(TextOf(" + tag + "))";
    case ValueKind::Aggregate:
      return name == "IfcComplexNumber" ? "ComplexOf(" + tag + ")" : "CompoundOf(" + tag + ")";
    default: break;
  }
  throw std::logic_error("IfcValue has a member of a kind without a typed read");
}

std::string WithoutPrefix(const std::string& name) { return name.rfind("Ifc", 0) == 0 ? name.substr(3) : name; }

}  // namespace

void EmitValueTypes(EmitContext& context) {
  const SchemaModel& model = context.model;
  {
    // Rows for tables over every select class.
    FileBuilder out(context, "value_types", "step/model", "select_list.inc", false);
    for (const SelectInfo& select : model.selects) out.Add("PL_SELECT({{name}})\n", {{"name", select.name}});
  }
  FileBuilder out(context, "value_types", "step/model", "value_types.h", false);
  out.Add(kHead);
  out.Add("// Defined types whose values select members and aggregate elements hold.\n");
  for (const DefinedTypeInfo& type : model.definedTypes) {
    if (!type.valueClass) continue;
    const std::string base = KindClass(model, type.type);
    if (type.name == base) continue;
    out.Add(kDefinedType, {{"name", type.name}, {"base", base}});
  }
  out.Add("\n// Select types: one pointer to a shared box; a constructor per member type.\n");
  for (const SelectInfo& select : model.selects) {
    out.Add("class {{name}}\n    : public IfcSelectHolder<{{name}}> {\n"
            " public:\n"
            "  using IfcSelectHolder::IfcSelectHolder;\n"
            "  static const IfcSelectType& Type();\n",
            {{"name", select.name}});
    for (const SelectMemberInfo& member : select.members) {
      out.Add("  explicit {{name}}(const {{member}}& v)\n      : IfcSelectHolder({{tag}}, v) {}\n",
              {{"name", select.name}, {"member", MemberClass(member)}, {"tag", Int(member.tag)}});
    }
    if (select.name == "IfcValue") {
      for (const SelectMemberInfo& member : select.members) {
        const std::string shortName = WithoutPrefix(member.typeName);
        // The return type goes on a line of its own where the head is too long.
        const bool wide = 2 + member.typeName.size() + 4 + shortName.size() + 10 > 100;
        out.Add("  bool Is{{short}}() const { return HasTag({{tag}}); }\n"
                "  {{member}}{{gap}}Get{{short}}() const {\n"
                "    return {{read}};\n"
                "  }\n",
                {{"short", shortName},
                 {"tag", Int(member.tag)},
                 {"member", MemberClass(member)},
                 {"gap", wide ? "\n  " : " "},
                 {"read", MemberRead(member)}});
      }
    }
    out.Add("};\n");
  }
  out.Add("\n}  // namespace ifc\n");
}

}  // namespace exprgen
