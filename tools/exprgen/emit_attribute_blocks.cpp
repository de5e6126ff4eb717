// Family attribute_blocks: the block type of every entity, with the least
// typed handles that aggregates of entities hold and the select classes the
// select attributes hold; and the select descriptions those classes name.

#include "families.h"

#include <algorithm>

namespace exprgen {
namespace {

constexpr std::string_view kHead = R"(#pragma once
#include "step/engine/engine.h"
#include "step/model/generated/enumerations.h"
#include "step/model/schema_dictionary.h"

namespace ifc {

)";

std::string ElementClass(const SchemaModel& model, const ResolvedType& type);

std::string FieldType(const SchemaModel& model, const ResolvedType& type) {
  switch (type.kind) {
    case ValueKind::Integer: return "IfcInt";
    case ValueKind::Real: return "IfcReal";
    case ValueKind::Number: return "IfcNumber";
    case ValueKind::Boolean: return "IfcBool";
    case ValueKind::Logical: return "IfcLogic";
    case ValueKind::String: return "IfcString";
    case ValueKind::Binary: return "IfcBinary";
    case ValueKind::Enumeration:
      return model.enumerations[static_cast<std::size_t>(type.enumeration)].name;
    case ValueKind::Entity: return "IfcInstance*";
    case ValueKind::Select:
      return "IfcSelectHolder<" + model.selects[static_cast<std::size_t>(type.select)].name + ">";
    case ValueKind::Aggregate: {
      if (type.aggregateType == "IfcCompoundPlaneAngleMeasure" ||
          type.aggregateType == "IfcComplexNumber") {
        return type.aggregateType;
      }
      const char* kind = type.aggregate == AggregateKind::Set   ? "IfcSet"
                         : type.aggregate == AggregateKind::Bag ? "IfcBag"
                         : type.aggregate == AggregateKind::Array ? "IfcXArray"
                                                                  : "IfcList";
      return std::string(kind) + "<" + ElementClass(model, *type.element) + ">";
    }
  }
  return "?";
}

std::string ElementClass(const SchemaModel& model, const ResolvedType& type) {
  if (type.kind == ValueKind::Entity) return model.Entity(type.entity).identifier + "_Hnd";
  if (type.kind == ValueKind::Select) return model.selects[static_cast<std::size_t>(type.select)].name;
  return FieldType(model, type);
}

// What the getter of an attribute answers: a handle for a reference, the
// attribute's own value class otherwise.
std::string GetterType(const SchemaModel& model, const ResolvedType& type) {
  if (type.kind == ValueKind::Entity) return model.Entity(type.entity).identifier + "_Hnd";
  return FieldType(model, type);
}

// The entities whose handles some getter answers, in entity-index order.
std::vector<int> GetterHandles(const SchemaModel& model) {
  std::vector<int> handles;
  for (const EntityInfo& entity : model.entities) {
    for (int a : entity.derivedAttributes) {
      const ResolvedType& type = entity.attributes[static_cast<std::size_t>(a)].type;
      if (type.kind == ValueKind::Entity) handles.push_back(type.entity);
    }
  }
  std::sort(handles.begin(), handles.end());
  handles.erase(std::unique(handles.begin(), handles.end()), handles.end());
  return handles;
}

std::string Initialiser(const ResolvedType& type) {
  if (type.kind == ValueKind::Entity) return " = nullptr";
  return "";
}

const char* Storage(const ResolvedType& type) {
  switch (type.kind) {
    case ValueKind::Integer: return "Integer";
    case ValueKind::Boolean: return "Boolean";
    case ValueKind::Logical: return "Logical";
    case ValueKind::Enumeration: return "Enumeration";
    case ValueKind::Real: return "Real";
    case ValueKind::Number: return "Number";
    case ValueKind::String:
    case ValueKind::Binary: return "Text";
    case ValueKind::Aggregate:
      return type.aggregateType == "IfcComplexNumber" ? "ComplexNumber" : "CompoundPlaneAngle";
    default: return "Integer";
  }
}

// A string literal broken into adjacent literals of short lines.
std::string LongQuote(const std::string& text) {
  constexpr std::size_t kPiece = 80;
  std::string out;
  for (std::size_t i = 0; i < text.size() || i == 0; i += kPiece) {
    if (i > 0) out += "\n    ";
    out += Quote(text.substr(i, kPiece));
  }
  return out;
}

}  // namespace

void EmitAttributeBlocks(EmitContext& context) {
  const SchemaModel& model = context.model;
  {
    FileBuilder out(context, "attribute_blocks", "step/model", "attribute_blocks.h", false);
    out.Add(kHead);
    out.Add("// Select types: each names its description.\n");
    for (const SelectInfo& select : model.selects) {
      out.Add("struct {{name}} {\n  static const IfcSelectType& Type();\n};\n",
              {{"name", select.name}});
    }
    out.Add("\n// Handles that getters of derived values answer.\n");
    for (int e : GetterHandles(model)) {
      out.Add("struct {{id}}_Hnd;\n", {{"id", model.Entity(e).identifier}});
    }
    out.Add("\n// Typed handles: one pointer to an instance. The getters are those of the\n"
            "// attributes that a subtype redeclares as derived.\n");
    for (const EntityInfo& entity : model.entities) {
      out.Add("struct {{id}}_Hnd : IfcHandle {\n"
              "  using IfcHandle::IfcHandle;\n"
              "  static constexpr int32_t kEntityIndex = {{index}};\n"
              "  static constexpr const char* kEntityName = EntityNameTexts[{{index}}];\n",
              {{"id", entity.identifier}, {"index", Int(entity.index)}});
      for (int a : entity.derivedAttributes) {
        const ExplicitAttributeInfo& attribute = entity.attributes[static_cast<std::size_t>(a)];
        out.Add("  {{type}} Get{{name}}() const;\n",
                {{"type", GetterType(model, attribute.type)}, {"name", attribute.name}});
      }
      out.Add("};\n");
    }
    out.Add("\n// Attribute blocks: the own explicit attributes, in declaration order.\n");
    for (const EntityInfo& entity : model.entities) {
      out.Landmark(entity);
      out.Add("struct {{id}}Block {\n", {{"id", entity.identifier}});
      for (const ExplicitAttributeInfo& attribute : entity.attributes) {
        out.Add("  {{type}} {{name}}{{init}};\n", {{"type", FieldType(model, attribute.type)},
                                                   {"name", attribute.name},
                                                   {"init", Initialiser(attribute.type)}});
      }
      out.Add("};\nstatic_assert(sizeof({{id}}Block) == {{size}});\n",
              {{"id", entity.identifier}, {"size", Int(entity.layoutNative.size)}});
    }
    out.Add("\n}  // namespace ifc\n");
  }
  FileBuilder out(context, "attribute_blocks", "step/model", "select_types.cpp", true);
  out.Add("#include \"step/model/model.h\"\n\nnamespace ifc {\nnamespace {\n\n");
  for (const SelectInfo& select : model.selects) {
    out.Add("// {{name}}\n", {{"name", select.name}});
    std::vector<std::string> names;
    std::vector<std::string> keywords;
    for (int e : select.entityMembers) names.push_back(model.Entity(e).name);
    for (const SelectMemberInfo& member : select.members) keywords.push_back(Upper(member.typeName));
    std::string joined;
    for (std::size_t i = 0; i < names.size(); ++i) joined += (i ? ", " : "") + names[i];
    std::string expected;
    for (std::size_t i = 0; i < keywords.size(); ++i) expected += (i ? ", " : "") + keywords[i];
    if (!select.members.empty()) {
      out.Add("const IfcSelectMember kMembers{{name}}[] = {\n", {{"name", select.name}});
      for (const SelectMemberInfo& member : select.members) {
        std::string enumNames = "nullptr, 0";
        if (member.type.kind == ValueKind::Enumeration) {
          const EnumerationInfo& e =
              model.enumerations[static_cast<std::size_t>(member.type.enumeration)];
          enumNames = e.name + "::kNames, " + e.name + "::kCount";
        }
        out.Add("    {{{keyword}}, IfcSelectStorage::{{storage}}, {{enums}}},\n",
                {{"keyword", Quote(Upper(member.typeName))},
                 {"storage", Storage(member.type)},
                 {"enums", enumNames}});
      }
      out.Add("};\n");
    }
    if (!select.entityMembers.empty()) {
      std::vector<std::string> items;
      for (int e : select.entityMembers) items.push_back(Int(e));
      out.Add("const int32_t kEntities{{name}}[] = {\n    {{items}}};\n",
              {{"name", select.name}, {"items", WrapItems(items, 4, 4)}});
    }
    std::vector<std::string> nameItems = {Quote(joined)};
    out.Add("const IfcSelectType kType{{name}} = {\n"
            "    {{quoted}}, {{members}}, {{count}}, {{entity}},\n"
            "    {{entities}}, {{entityCount}},\n"
            "    {{names}},\n"
            "    {{expected}}};\n",
            {{"name", select.name},
             {"quoted", Quote(select.name)},
             {"members", select.members.empty() ? "nullptr" : "kMembers" + select.name},
             {"count", Int(static_cast<std::int64_t>(select.members.size()))},
             {"entity", select.entityMembers.empty() ? "false" : "true"},
             {"entities", select.entityMembers.empty() ? "nullptr" : "kEntities" + select.name},
             {"entityCount", Int(static_cast<std::int64_t>(select.entityMembers.size()))},
             {"names", LongQuote(joined)},
             {"expected", LongQuote(expected)}});
  }
  out.Add("\n}  // namespace\n\n");
  for (const SelectInfo& select : model.selects) {
    out.Add("const IfcSelectType& {{name}}::Type() {\n  return kType{{name}};\n}\n",
            {{"name", select.name}});
  }
  out.Add("\n}  // namespace ifc\n");
}

}  // namespace exprgen
