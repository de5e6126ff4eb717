// Family attribute_blocks: the block type of every entity, with the least
// typed handles that aggregates of entities hold and the select classes the
// select attributes hold; and the select descriptions those classes name.

#include "families.h"
#include "type_names.h"
#include "typed_catalogue.h"

#include <algorithm>
#include <map>
#include <set>

namespace exprgen {
namespace {

constexpr std::string_view kHead = R"(#pragma once
#include "step/engine/engine.h"
#include "step/model/generated/value_types.h"
#include "step/model/schema_dictionary.h"

namespace ifc {

)";

// The entities whose handles some accessor answers or takes, directly or as
// aggregate elements, in entity-index order: they are declared ahead of the
// handle classes.
std::vector<int> AccessorHandles(const SchemaModel& model, const TypedCatalogue& catalogue) {
  // A getter or setter may name a handle whose class comes later in the header. C++ accepts an
  // incomplete type in a function declaration, so a forward declaration is enough, even where two
  // handles name each other.
  std::vector<int> handles;
  auto note = [&](const ResolvedType& type) {
    if (type.kind == ValueKind::Entity) handles.push_back(type.entity);
    // Looks one level into an aggregate; entities inside a nested aggregate are not noted.
    if (type.kind == ValueKind::Aggregate && type.element && type.element->kind == ValueKind::Entity) {
      handles.push_back(type.element->entity);
    }
  };
  // Derived attributes get a getter from the entity's own list, whether or not the catalogue names
  // them, so they are collected separately.
  for (const EntityInfo& entity : model.entities) {
    for (int a : entity.derivedAttributes) note(entity.attributes[static_cast<std::size_t>(a)].type);
  }
  for (const AccessorInfo& accessor : catalogue.accessors) {
    note(model.Entity(accessor.entity).attributes[static_cast<std::size_t>(accessor.attribute)].type);
  }
  // unique drops only neighbouring repeats, so the sort must come first.
  std::sort(handles.begin(), handles.end());
  handles.erase(std::unique(handles.begin(), handles.end()), handles.end());
  return handles;
}

bool IsDerived(const EntityInfo& entity, int attribute) {
  return std::find(entity.derivedAttributes.begin(), entity.derivedAttributes.end(), attribute) !=
         entity.derivedAttributes.end();
}

// The text begins with a space because its slot directly follows the field name: an entity
// reference ends in " = nullptr;" and other fields in ";".
std::string Initialiser(const ResolvedType& type) {
  if (type.kind == ValueKind::Entity) return " = nullptr";
  return "";
}

// The member lookup of a select: the keyword's length picks the few
// members of that length, compared in member order; a keyword that a later
// member repeats keeps the first member's tag.
void EmitTagLookup(FileBuilder& out, const SelectInfo& select) {
  // A tag is the member's position plus one, which leaves 0 for no match. Members IfcLabel,
  // IfcText and IfcReal give case 7 with IFCTEXT as 2 and IFCREAL as 3, then case 8 with IFCLABEL
  // as 1. The ordered map keeps the case labels unique and the output the same from run to run.
  // Tags are returned as uint8_t, so they must not pass 255.
  std::map<std::size_t, std::vector<std::pair<std::string, std::size_t>>> byLength;
  std::set<std::string> seen;
  for (std::size_t i = 0; i < select.members.size(); ++i) {
    // The generated comparison is exact, so callers of the lookup must pass the keyword in upper
    // case.
    const std::string keyword = Upper(select.members[i].typeName);
    // A repeated keyword is skipped but still counts in i, so tag t keeps matching entry t - 1 of
    // the kMembers table.
    if (seen.insert(keyword).second) byLength[keyword.size()].emplace_back(keyword, i + 1);
  }
  out.Add("uint8_t TagOf{{name}}(std::string_view keyword) {\n  switch (keyword.size()) {\n",
          {{"name", select.name}});
  for (const auto& [length, members] : byLength) {
    out.Add("    case {{length}}:\n", {{"length", Int(static_cast<std::int64_t>(length))}});
    for (const auto& [keyword, tag] : members) {
      out.Add("      if (keyword == {{keyword}}) return {{tag}};\n",
              {{"keyword", Quote(keyword)}, {"tag", Int(static_cast<std::int64_t>(tag))}});
    }
    // Ends the case, so a keyword of this length that matches nothing does not fall through into
    // the next length.
    out.Add("      return 0;\n");
  }
  out.Add("  }\n  return 0;\n}\n");
}

// Gives the IfcSelectStorage enumerator for a member's value. An aggregate other than
// IfcComplexNumber is taken as CompoundPlaneAngle, so a select that gains another aggregate type
// needs a further case here.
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
  // The i == 0 test makes an empty text still give one empty literal, which the initialiser needs.
  // A text of 200 characters becomes pieces of 80, 80 and 40, which the compiler joins again.
  // Cutting before quoting keeps an escape sequence from being split between two pieces.
  for (std::size_t i = 0; i < text.size() || i == 0; i += kPiece) {
    if (i > 0) out += "\n    ";
    out += Quote(text.substr(i, kPiece));
  }
  return out;
}

}  // namespace

// Each of the three outputs has its own FileBuilder, and the inner scopes end the first two before
// the next begins. Within the header the order matters: forward declarations, then handle classes,
// then blocks.
void EmitAttributeBlocks(EmitContext& context) {
  const SchemaModel& model = context.model;
  {
    FileBuilder out(context, "attribute_blocks", "step/model", "attribute_blocks.h", false);
    out.Add(kHead);
    const TypedCatalogue catalogue = ResolveTypedCatalogue(model);
    out.Add("\n// Handles that accessors answer or take.\n");
    for (int e : AccessorHandles(model, catalogue)) {
      out.Add("struct {{id}}_Hnd;\n", {{"id", model.Entity(e).identifier}});
    }
    out.Add("\n// Typed handles: one pointer to an instance, each deriving from the handle\n"
            "// of its supertype. The accessors are named after the attributes of the\n"
            "// entity that declares them; the typed interface defines them, and the\n"
            "// entity model those of the attributes that a subtype redeclares as derived.\n");
    // Supertypes first, so that each handle derives from its supertype's and
    // offers the accessors of the whole chain.
    for (int index : model.schemaEntityList) {
      const EntityInfo& entity = model.Entity(index);
      // A negative supertype marks a root entity, whose handle derives from IfcHandle directly.
      const std::string base = entity.supertype < 0 ? "IfcHandle" : model.Entity(entity.supertype).identifier + "_Hnd";
      // The head and the constructor break where they would pass 100 columns.
      const bool wide = 2 * entity.identifier.size() + base.size() + 40 > 100;
      // Every handle class declares its own kEntityIndex, which hides the one it inherits. An
      // accessor body uses the index of the class that defines it, so a getter called through a
      // subtype's handle still addresses the block of the declaring entity.
      out.Add("struct {{id}}_Hnd{{gap}}: {{base}} {\n"
              "  {{id}}_Hnd() = default;\n"
              "  explicit {{id}}_Hnd(IfcInstance* i){{gap}}: {{base}}(i) {}\n"
              "  static constexpr int32_t kEntityIndex = {{index}};\n"
              "  static constexpr const char* kEntityName = EntityNameTexts[{{index}}];\n",
              {{"id", entity.identifier},
               {"base", base},
               {"gap", wide ? "\n      " : " "},
               {"index", Int(entity.index)}});
      for (int a : entity.derivedAttributes) {
        const ExplicitAttributeInfo& attribute = entity.attributes[static_cast<std::size_t>(a)];
        out.Add("  {{type}} Get{{name}}() const;\n",
                {{"type", GetterType(model, attribute.type)}, {"name", attribute.name}});
      }
      for (const AccessorInfo& accessor : catalogue.accessors) {
        if (accessor.entity != entity.index) continue;
        const ExplicitAttributeInfo& attribute =
            entity.attributes[static_cast<std::size_t>(accessor.attribute)];
        const Slots slots = {{"type", GetterType(model, attribute.type)}, {"name", attribute.name}};
        // Derived attributes already got their getter in the loop above, and C++ rejects the same
        // member declared twice in a class. Setters have no such earlier loop and need no test.
        if (accessor.getter && !IsDerived(entity, accessor.attribute)) {
          out.Add("  {{type}} Get{{name}}() const;\n", slots);
        }
        if (accessor.setter) out.Add("  void Set{{name}}(const {{type}}& value) const;\n", slots);
      }
      out.Add("};\n");
    }
    out.Add("\n// Attribute blocks: the own explicit attributes, in declaration order.\n");
    // Blocks do not derive from one another, so they can follow the model's entity order instead
    // of supertypes first. The size assertion after each one compares the compiler's result with
    // the layout computed in the model; a field type of another size stops the build.
    for (const EntityInfo& entity : model.entities) {
      out.Landmark(entity);
      out.Add("struct {{id}}Block {\n", {{"id", entity.identifier}});
      for (const ExplicitAttributeInfo& attribute : entity.attributes) {
        out.Add("  {{type}} {{name}}{{init}};\n", {{"type", FieldType(model, attribute.type)},
                                                   {"name", attribute.name},
                                                   {"init", Initialiser(attribute.type)}});
      }
      // An empty struct still has a size of 1 in C++; its block takes none.
      out.Add("};\nstatic_assert(sizeof({{id}}Block) == {{size}});\n",
              {{"id", entity.identifier}, {"size", Int(std::max(entity.layoutNative.size, 1))}});
    }
    out.Add("\n}  // namespace ifc\n");
  }
  {
    // Rows for tables over every aggregate attribute: the block and the field.
    FileBuilder out(context, "attribute_blocks", "step/model", "aggregate_attributes.inc", false);
    for (const EntityInfo& entity : model.entities) {
      for (const ExplicitAttributeInfo& attribute : entity.attributes) {
        // One row per aggregate attribute; a source that includes the list defines
        // PL_AGGREGATE_ATTRIBUTE first to choose what a row becomes.
        if (attribute.type.kind != ValueKind::Aggregate) continue;
        out.Add("PL_AGGREGATE_ATTRIBUTE({{id}}Block, {{name}})\n",
                {{"id", entity.identifier}, {"name", attribute.name}});
      }
    }
  }
  FileBuilder out(context, "attribute_blocks", "step/model", "select_types.cpp", true);
  // The tables and lookups go into an unnamed namespace, so other sources reach them through the
  // Type() functions written at the end.
  out.Add("#include \"step/model/model.h\"\n\nnamespace ifc {\nnamespace {\n\n");
  for (const SelectInfo& select : model.selects) {
    out.Add("// {{name}}\n", {{"name", select.name}});
    std::vector<std::string> names;
    for (int e : select.entityMembers) names.push_back(model.Entity(e).name);
    std::string joined;
    for (std::size_t i = 0; i < names.size(); ++i) joined += (i ? ", " : "") + names[i];
    // What the reader expected when a typed parameter names no member.
    std::string expected;
    // With entity members and the types IfcLabel and IfcText the text reads "an instance reference
    // or one of the following typed parameters: <IfcLabel, IfcText>". A select of entities alone
    // keeps it empty.
    if (!select.members.empty()) {
      expected = select.entityMembers.empty() ? "" : "an instance reference or ";
      expected += "one of the following typed parameters: <";
      for (std::size_t i = 0; i < select.members.size(); ++i) {
        expected += (i ? ", " : "") + select.members[i].typeName;
      }
      expected += ">";
    }
    // C++ has no arrays of length zero, so a select without typed members gets no table, and its
    // description holds nullptr and a count of 0 instead.
    if (!select.members.empty()) {
      out.Add("const IfcSelectMember kMembers{{name}}[] = {\n", {{"name", select.name}});
      for (const SelectMemberInfo& member : select.members) {
        // Enumeration members also carry their list of names and its length; the other members
        // have nullptr and 0 in those places.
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
    // The lookup and the entity list must be written before the kType description, which refers to
    // both by name.
    if (!select.members.empty()) EmitTagLookup(out, select);
    if (!select.entityMembers.empty()) {
      std::vector<std::string> items;
      for (int e : select.entityMembers) items.push_back(Int(e));
      out.Add("const int32_t kEntities{{name}}[] = {\n    {{items}}};\n",
              {{"name", select.name}, {"items", WrapItems(items, 4, 4)}});
    }
    std::vector<std::string> nameItems = {Quote(joined)};
    // The initialiser is positional, so these values must stay in the order of the fields of
    // IfcSelectType.
    out.Add("const IfcSelectType kType{{name}} = {\n"
            "    {{quoted}}, {{members}}, {{count}}, {{entity}},\n"
            "    {{entities}}, {{entityCount}},\n"
            "    {{names}},\n"
            "    {{expected}},\n"
            "    {{tagOf}}};\n",
            {{"name", select.name},
             {"quoted", Quote(select.name)},
             {"members", select.members.empty() ? "nullptr" : "kMembers" + select.name},
             {"count", Int(static_cast<std::int64_t>(select.members.size()))},
             {"entity", select.entityMembers.empty() ? "false" : "true"},
             {"entities", select.entityMembers.empty() ? "nullptr" : "kEntities" + select.name},
             {"entityCount", Int(static_cast<std::int64_t>(select.entityMembers.size()))},
             {"names", LongQuote(joined)},
             {"expected", LongQuote(expected)},
             {"tagOf", select.members.empty() ? "nullptr" : "TagOf" + select.name}});
  }
  out.Add("\n}  // namespace\n\n");
  // Written after the unnamed namespace closes, because a member function must be defined in a
  // namespace that encloses its class. The result refers to a constant with static lifetime, so
  // callers may keep the reference.
  for (const SelectInfo& select : model.selects) {
    out.Add("const IfcSelectType& {{name}}::Type() {\n  return kType{{name}};\n}\n",
            {{"name", select.name}});
  }
  out.Add("\n}  // namespace ifc\n");
}

}  // namespace exprgen
