// Family descriptors: EntityDescriptors with their supertype, ONEOF, ANDOR and
// abstract-subtype lists, and SchemaEntityList.

#include "families.h"

namespace exprgen {
namespace {

// Generates the static dictionary of entity types as C++ arrays that refer to each other by
// address. The name texts come first, then the supertype and subtype lists, then the descriptors
// that point to both, and last the schema list that points to the descriptors. ListName has to
// spell the list names just as kList does. The three arrays of kEntityCount rows end with one for
// the user-defined entity, which the model does not hold.
constexpr std::string_view kHead = R"(#include "step/model/schema_dictionary.h"

namespace ifc {

const char EntityNameTexts[kEntityCount][kEntityNameCapacity] = {
)";

constexpr std::string_view kList = "IfcEntityDescriptor* const k{{kind}}{{index}}[] = {{{members}}};\n";

// The fields are positional, so their order must follow IfcEntityDescriptor. In a triple brace the
// outer one is literal text that opens or closes the generated initialiser.
constexpr std::string_view kDescriptor =
    "    {{{size}}, {{index}}, 0, EntityNameTexts[{{index}}], EntityNameTexts[{{index}}],\n"
    "     {{supertypes}}, {{oneof}}, {{andor}}, nullptr, {{abstract}}},\n";

std::string Members(const std::vector<int>& list, const char* kind, int index) {
  std::vector<std::string> items;
  for (int e : list) items.push_back("&EntityDescriptors[" + Int(e) + "]");
  // The arrays carry no length, so nullptr ends them; it also keeps the array of an abstract
  // entity without subtypes from being empty.
  items.push_back("nullptr");
  // Width of the text before the first item, which the first line has to allow for. Kind Oneof and
  // index 12 give 34 + 5 + 2 = 41, the length of "IfcEntityDescriptor* const kOneof12[] = {".
  const std::size_t column = std::string_view("IfcEntityDescriptor* const k[] = {").size() +
                             std::string_view(kind).size() + Int(index).size();
  return WrapItems(items, column, 4);
}

std::string ListName(const char* kind, const EntityInfo& entity) {
  return std::string("k") + kind + Int(entity.index);
}

}  // namespace

void EmitDescriptors(EmitContext& context) {
  const SchemaModel& model = context.model;
  FileBuilder out(context, "descriptors", "step/model", "descriptors.cpp", true);
  out.Add(kHead);
  for (const EntityInfo& entity : model.entities) {
    // The row's position is the entity index by which the descriptors pick their text. A name must
    // fit kEntityNameCapacity with its terminator, or the generated array does not compile.
    out.Add("    {{name}},\n", {{"name", Quote(entity.upperName)}});
  }
  out.Add("    \"\",\n};\n\nnamespace {\n\n");
  for (const EntityInfo& entity : model.entities) {
    // Has to be true wherever a descriptor names a list. The last term covers an abstract entity
    // with no supertype, ONEOF or ANDOR list, whose Abstract array would otherwise be missing.
    const bool lists = entity.supertype >= 0 || !entity.oneofSubtypes.empty() ||
                       !entity.andorSubtypes.empty() ||
                       (entity.abstract && entity.oneofSubtypes.empty());
    if (!lists) continue;
    out.Landmark(entity);
    if (entity.supertype >= 0) {
      out.Add(kList, {{"kind", "Supertypes"},
                      {"index", Int(entity.index)},
                      {"members", Members({entity.supertype}, "Supertypes", entity.index)}});
    }
    if (!entity.oneofSubtypes.empty()) {
      out.Add(kList, {{"kind", "Oneof"},
                      {"index", Int(entity.index)},
                      {"members", Members(entity.oneofSubtypes, "Oneof", entity.index)}});
    }
    if (!entity.andorSubtypes.empty()) {
      out.Add(kList, {{"kind", "Andor"},
                      {"index", Int(entity.index)},
                      {"members", Members(entity.andorSubtypes, "Andor", entity.index)}});
    }
    // An abstract supertype without a ONEOF clause needs a list of its own.
    if (entity.abstract && entity.oneofSubtypes.empty()) {
      out.Add(kList, {{"kind", "Abstract"},
                      {"index", Int(entity.index)},
                      {"members", Members(entity.subtypes, "Abstract", entity.index)}});
    }
  }
  out.Add("\n}  // namespace\n\nconstinit IfcEntityDescriptor EntityDescriptors[kEntityCount] = {\n");
  for (const EntityInfo& entity : model.entities) {
    out.Landmark(entity);
    const std::string oneof =
        entity.oneofSubtypes.empty() ? "nullptr" : ListName("Oneof", entity);
    std::string abstract = "nullptr";
    // For entity 12, abstract with ONEOF subtypes puts kOneof12 in both fields; abstract without
    // them gives nullptr and kAbstract12; an entity that is not abstract has nullptr in the last
    // field.
    if (entity.abstract) {
      abstract = entity.oneofSubtypes.empty() ? ListName("Abstract", entity) : oneof;
    }
    out.Add(kDescriptor,
            {{"size", Int(entity.layoutNative.size)},
             {"index", Int(entity.index)},
             {"supertypes", entity.supertype >= 0 ? ListName("Supertypes", entity) : "nullptr"},
             {"oneof", oneof},
             {"andor", entity.andorSubtypes.empty() ? "nullptr" : ListName("Andor", entity)},
             {"abstract", abstract}});
  }
  out.Add(
      "    {kUserDefinedBlockSize, kUserDefinedEntity, 0, EntityNameTexts[kUserDefinedEntity],\n"
      "     EntityNameTexts[kUserDefinedEntity], nullptr, nullptr, nullptr, nullptr, nullptr},\n"
      "};\n\n"
      "IfcEntityDescriptor* const SchemaEntityList[kEntityCount] = {\n");
  // The order is that of model.schemaEntityList, not of the entity index. It needs as many entries
  // as the model has entities, so that the user-defined one lands in the last slot.
  for (std::size_t i = 0; i < model.schemaEntityList.size(); ++i) {
    const EntityInfo& entity = model.Entity(model.schemaEntityList[i]);
    out.Add("    &EntityDescriptors[{{index}}],  // {{position}} {{name}}\n",
            {{"index", Int(entity.index)}, {"position", Int(static_cast<std::int64_t>(i))},
             {"name", entity.upperName}});
  }
  out.Add("    &EntityDescriptors[kUserDefinedEntity],\n};\n\n}  // namespace ifc\n");
}

}  // namespace exprgen
