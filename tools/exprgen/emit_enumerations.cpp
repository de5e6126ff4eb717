// Family enumerations: one value class per enumeration type over the
// toolkit's IfcEnumeration, with its table of value names in declaration
// order. The attribute blocks hold these classes, so they live with them.

#include "families.h"

namespace exprgen {
namespace {

constexpr std::string_view kHead = R"(#pragma once
#include <cstdint>

#include "step/engine/engine.h"

namespace ifc {

)";

constexpr std::string_view kClass = R"(class {{name}}
    : public IfcEnumeration<{{name}}> {
 public:
  using IfcEnumeration::IfcEnumeration;
  static constexpr int32_t kCount = {{count}};
  static const char* const kNames[kCount];
};
static_assert(sizeof({{name}}) == 4);
)";

}  // namespace

void EmitEnumerations(EmitContext& context) {
  const SchemaModel& model = context.model;
  {
    FileBuilder out(context, "enumerations", "step/model", "enumerations.h", false);
    out.Add(kHead);
    for (const EnumerationInfo& enumeration : model.enumerations) {
      out.Add(kClass, {{"name", enumeration.name},
                       {"count", Int(static_cast<std::int64_t>(enumeration.literals.size()))}});
    }
    out.Add("\n}  // namespace ifc\n");
  }
  {
    // Rows for tables over every enumeration class.
    FileBuilder out(context, "enumerations", "step/model", "enumeration_list.inc", false);
    for (const EnumerationInfo& enumeration : model.enumerations) {
      out.Add("PL_ENUMERATION({{name}})\n", {{"name", enumeration.name}});
    }
  }
  {
    // Rows for tables over every enumeration attribute: the entity, the
    // attribute and its enumeration type.
    FileBuilder out(context, "enumerations", "step/model", "enumeration_attributes.inc", false);
    for (const EntityInfo& entity : model.entities) {
      for (const ExplicitAttributeInfo& attribute : entity.attributes) {
        if (attribute.type.kind != ValueKind::Enumeration) continue;
        const std::string& type = model.enumerations[static_cast<std::size_t>(attribute.type.enumeration)].name;
        const bool wide = 30 + entity.identifier.size() + attribute.name.size() + type.size() > 100;
        out.Add("PL_ENUMERATION_ATTRIBUTE({{id}}, {{name}},{{gap}}{{type}})\n",
                {{"id", entity.identifier}, {"name", attribute.name}, {"gap", wide ? "\n    " : " "}, {"type", type}});
      }
    }
  }
  FileBuilder out(context, "enumerations", "step/model", "enumerations.cpp", true);
  out.Add("#include \"step/model/generated/enumerations.h\"\n\nnamespace ifc {\n\n");
  for (const EnumerationInfo& enumeration : model.enumerations) {
    std::vector<std::string> items;
    for (const std::string& literal : enumeration.literals) items.push_back(Quote(Upper(literal)));
    out.Add("const char* const {{name}}::kNames[] = {\n    {{items}}};\n",
            {{"name", enumeration.name}, {"items", WrapItems(items, 4, 4)}});
  }
  out.Add("\n}  // namespace ifc\n");
}

}  // namespace exprgen
