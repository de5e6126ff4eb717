// Family creators: one creator per entity type that the export makes,
// taking every explicit attribute of the entity's supertype chain, root
// first, in declaration order (those a subtype of the chain redeclares as
// derived excepted), and storing each in its block.

#include <algorithm>
#include <set>
#include <stdexcept>

#include "families.h"
#include "type_names.h"
#include "typed_catalogue.h"

namespace exprgen {
namespace {

// Generates functions that make an entity instance from its attribute values and return a typed
// handle to it. EmitCreators walks the creators of the resolved catalogue three times: for the
// header, for a list of macro rows and for the definitions. Each pass gets the parameters from
// ParametersOf, and header and definitions both print them through Signature, so their number,
// order and types agree across the three outputs.
constexpr std::string_view kDeclarationsHead = R"(#pragma once
#include "step/file/file.h"
#include "step/model/model.h"

namespace ifc {

)";

constexpr std::string_view kDefinitionsHead = R"(#include "step/typed/generated/creators.h"

#include "step/typed/creation.h"

namespace ifc {

)";

struct Parameter {
  int entity;  // the chain entity that declares the attribute
  // Points into the model's own attribute vector, so a Parameter is valid only while the model
  // lives unchanged.
  const ExplicitAttributeInfo* attribute;
};

std::vector<Parameter> ParametersOf(const SchemaModel& model, const EntityInfo& entity) {
  std::vector<Parameter> parameters;
  std::set<std::string> names;
  for (int e : entity.chain) {
    const EntityInfo& declaring = model.Entity(e);
    for (std::size_t a = 0; a < declaring.attributes.size(); ++a) {
      const int by = declaring.redeclaredBy[a];
      // An attribute is dropped only if the redeclaring subtype is part of this entity's own
      // chain. With redeclaredBy 7, an attribute of entity 3 stays a parameter for the chain 3, 5
      // but is left out for the chain 3, 7.
      if (by >= 0 && std::find(entity.chain.begin(), entity.chain.end(), by) != entity.chain.end()) continue;
      // The names become parameters of one function, where a duplicate would not compile, so
      // generation stops here instead. Attributes skipped above cannot clash.
      if (!names.insert(declaring.attributes[a].name).second) {
        throw std::logic_error("two attributes of the chain of " + entity.name + " have one name");
      }
      parameters.push_back({e, &declaring.attributes[a]});
    }
  }
  return parameters;
}

std::string Signature(const SchemaModel& model, const EntityInfo& entity,
                      const std::vector<Parameter>& parameters) {
  std::vector<std::string> items = {"IfcInstanceFactory& factory"};
  for (const Parameter& p : parameters) {
    items.push_back("const " + GetterType(model, p.attribute->type) + "& " + p.attribute->name);
  }
  // For an identifier of n characters the one-line head takes 2n + 12 columns: 44 characters give
  // exactly 100 and stay on one line, 45 give 102 and break after the type.
  const std::string type = entity.identifier + "_Hnd";
  const std::string name = "Create" + entity.identifier + "(";
  // The result type goes on a line of its own where the head is too long.
  const std::string head = type.size() + 1 + name.size() > 100 ? type + "\n" + name : type + " " + name;
  return head + "\n    " + WrapItems(items, 4, 4) + ")";
}

}  // namespace

void EmitCreators(EmitContext& context) {
  const SchemaModel& model = context.model;
  const TypedCatalogue catalogue = ResolveTypedCatalogue(model);
  {
    FileBuilder out(context, "creators", "step/typed", "creators.h", false);
    out.Add(kDeclarationsHead);
    for (int e : catalogue.creators) {
      const EntityInfo& entity = model.Entity(e);
      out.Landmark(entity);
      out.Add("{{signature}};\n", {{"signature", Signature(model, entity, ParametersOf(model, entity))}});
    }
    out.Add("\n}  // namespace ifc\n");
  }
  {
    // Rows for tables over every creator: the entity and the parameter count.
    FileBuilder out(context, "creators", "step/typed", "creator_list.inc", false);
    for (int e : catalogue.creators) {
      const EntityInfo& entity = model.Entity(e);
      // The count leaves out the factory, which Signature puts in front of the attributes.
      out.Add("PL_CREATOR({{id}}, {{count}})\n",
              {{"id", entity.identifier},
               {"count", Int(static_cast<std::int64_t>(ParametersOf(model, entity).size()))}});
    }
  }
  FileBuilder out(context, "creators", "step/typed", "creators.cpp", true);
  out.Add(kDefinitionsHead);
  for (int e : catalogue.creators) {
    const EntityInfo& entity = model.Entity(e);
    const std::vector<Parameter> parameters = ParametersOf(model, entity);
    out.Landmark(entity);
    out.Add("{{signature}} {\n"
            "  IfcCreation creation(factory, k{{id}});\n"
            "  if (!creation.Made()) return {{id}}_Hnd();\n",
            {{"signature", Signature(model, entity, parameters)}, {"id", entity.identifier}});
    // ParametersOf appends entity by entity, so the parameters of one block are adjacent and the
    // inner loop consumes them as a run; the outer loop has no step of its own. This relies on
    // model.Entity(n).index being n, without which i would not advance. Each run gets braces in
    // the output because it declares Block and block anew.
    for (std::size_t i = 0; i < parameters.size();) {
      const EntityInfo& declaring = model.Entity(parameters[i].entity);
      out.Add("  {\n    using Block = {{id}}Block;\n    auto& block = creation.BlockOf<Block>(k{{id}});\n",
              {{"id", declaring.identifier}});
      for (; i < parameters.size() && parameters[i].entity == declaring.index; ++i) {
        const ExplicitAttributeInfo& attribute = *parameters[i].attribute;
        // Only for a direct entity reference does the block store the parameter's .instance; other
        // kinds, aggregates included, are assigned as passed.
        const bool reference = attribute.type.kind == ValueKind::Entity;
        out.Add("    block.{{name}} = {{name}}{{instance}};\n",
                {{"name", attribute.name}, {"instance", reference ? ".instance" : ""}});
      }
      out.Add("  }\n");
    }
    out.Add("  return {{id}}_Hnd(creation.Finish());\n}\n", {{"id", entity.identifier}});
  }
  out.Add("\n}  // namespace ifc\n");
}

}  // namespace exprgen
