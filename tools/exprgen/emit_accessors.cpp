// Family accessors: the getters and setters of the typed handles, one small
// routine each over the typed interface's accessor templates.

#include <algorithm>

#include "families.h"
#include "type_names.h"
#include "typed_catalogue.h"

namespace exprgen {
namespace {

constexpr std::string_view kHead = R"(#include "step/typed/accessors.h"

namespace ifc {

)";

constexpr std::string_view kGetter = R"({{type}} {{id}}_Hnd::Get{{name}}() const {
  using Block = {{id}}Block;
  return GetValue(*this, kEntityIndex, &Block::{{name}});
}
)";

// An entity attribute is fetched as a plain instance pointer and wrapped in the handle type here,
// whereas kGetter returns the stored value directly.
constexpr std::string_view kReferenceGetter = R"({{type}} {{id}}_Hnd::Get{{name}}() const {
  using Block = {{id}}Block;
  IfcInstance* stored = GetReference(*this, kEntityIndex, &Block::{{name}});
  return {{type}}(stored);
}
)";

constexpr std::string_view kSetter = R"(void {{id}}_Hnd::Set{{name}}(
    const {{type}}& value) const {
  using Block = {{id}}Block;
  SetValue(*this, kEntityIndex, &Block::{{name}}, value);
}
)";

constexpr std::string_view kReferenceSetter = R"(void {{id}}_Hnd::Set{{name}}(
    const {{type}}& value) const {
  using Block = {{id}}Block;
  SetReference(*this, kEntityIndex, &Block::{{name}}, value);
}
)";

// The outermost braces belong to the C++ array and the inner pairs mark the slot, so keys 12 and
// 40 come out as {12, 40}.
constexpr std::string_view kInverseSetter = R"(void {{id}}_Hnd::Set{{name}}(
    const {{type}}& value) const {
  using Block = {{id}}Block;
  static constexpr int32_t kKeys[] = {{{keys}}};
  SetKeepingInverses(*this, kEntityIndex, &Block::{{name}}, value, kKeys);
}
)";

}  // namespace

// Both outputs run over the same catalogue. The handle classes that declare these members are
// written by EmitAttributeBlocks, which applies the same getter and setter tests, so a change to
// the conditions here must be made there too or declarations and definitions part ways.
void EmitAccessors(EmitContext& context) {
  const SchemaModel& model = context.model;
  const TypedCatalogue catalogue = ResolveTypedCatalogue(model);
  {
    // Rows for tables over every accessor: the handle's entity and the attribute.
    FileBuilder out(context, "accessors", "step/typed", "accessor_list.inc", false);
    for (const AccessorInfo& accessor : catalogue.accessors) {
      const EntityInfo& entity = model.Entity(accessor.entity);
      const Slots slots = {{"id", entity.identifier},
                           {"name", entity.attributes[static_cast<std::size_t>(accessor.attribute)].name}};
      // Derived attributes are listed here as well, although their getters are not defined in
      // accessors.cpp.
      if (accessor.getter) out.Add("PL_GETTER({{id}}, {{name}})\n", slots);
      if (accessor.setter) out.Add("PL_SETTER({{id}}, {{name}})\n", slots);
    }
  }
  FileBuilder out(context, "accessors", "step/typed", "accessors.cpp", true);
  out.Add(kHead);
  int last = -1;
  for (const AccessorInfo& accessor : catalogue.accessors) {
    const EntityInfo& entity = model.Entity(accessor.entity);
    // Written when the entity changes from one accessor to the next, which gives one landmark per
    // entity as long as the catalogue keeps an entity's accessors together.
    if (accessor.entity != last) out.Landmark(entity);
    last = accessor.entity;
    const ExplicitAttributeInfo& attribute = entity.attributes[static_cast<std::size_t>(accessor.attribute)];
    const bool reference = attribute.type.kind == ValueKind::Entity;
    const bool derived = std::find(entity.derivedAttributes.begin(), entity.derivedAttributes.end(),
                                   accessor.attribute) != entity.derivedAttributes.end();
    std::string keys;
    for (int key : accessor.inverseKeys) keys += (keys.empty() ? "" : ", ") + Int(key);
    const Slots slots = {{"type", GetterType(model, attribute.type)},
                         {"id", entity.identifier},
                         {"name", attribute.name},
                         {"keys", keys}};
    // The getter of an attribute redeclared as derived is left to the entity model, so a
    // definition here would be a second one. Its setter, if listed, is still written below.
    if (accessor.getter && !derived) out.Add(reference ? kReferenceGetter : kGetter, slots);
    if (!accessor.setter) continue;
    // Tested before the reference case: an attribute with inverse keys gets the setter that passes
    // them on, whatever its type.
    if (!accessor.inverseKeys.empty()) {
      out.Add(kInverseSetter, slots);
    } else {
      out.Add(reference ? kReferenceSetter : kSetter, slots);
    }
  }
  out.Add("\n}  // namespace ifc\n");
}

}  // namespace exprgen
