// Family reference_model: the 32-bit model of the blocks and simple layouts
// (4-byte pointers), which only the tests link: the toolkit's documented byte
// figures are figures of this model, not of the native one.

#include "families.h"

namespace exprgen {
namespace {

// Opens namespace ifc in the generated source; the last Add of EmitReferenceModel closes it.
constexpr std::string_view kHead = R"(#include "step/model/reference_model.h"

namespace ifc {

)";

// The letters are distinct, so not each is an initial: Binary is 'X' beside Boolean's 'B', and
// Entity is 'F' beside Enumeration's 'E'. A value outside the listed kinds falls through to '?'.
char KindLetter(const ResolvedType& type) {
  switch (type.kind) {
    case ValueKind::Integer: return 'I';
    case ValueKind::Real: return 'R';
    case ValueKind::Number: return 'N';
    case ValueKind::Boolean: return 'B';
    case ValueKind::Logical: return 'L';
    case ValueKind::String: return 'S';
    case ValueKind::Binary: return 'X';
    case ValueKind::Enumeration: return 'E';
    case ValueKind::Entity: return 'F';
    case ValueKind::Select: return 'T';
    case ValueKind::Aggregate: return 'A';
  }
  return '?';
}

// A blank marks a type that is no aggregate. A non-empty aggregateType wins over the aggregate
// kind, so a list that has one gives 'D', not 'L'.
char AggregateLetter(const ResolvedType& type) {
  if (type.kind != ValueKind::Aggregate) return ' ';
  if (!type.aggregateType.empty()) return 'D';
  switch (type.aggregate) {
    case AggregateKind::List: return 'L';
    case AggregateKind::Set: return 'S';
    case AggregateKind::Bag: return 'B';
    case AggregateKind::Array: return 'A';
    case AggregateKind::None: break;
  }
  return ' ';
}

// Does no escaping, so c must not be a quote or a backslash; the letters of the two functions
// above meet this.
std::string Char(char c) { return std::string("'") + c + "'"; }

}  // namespace

void EmitReferenceModel(EmitContext& context) {
  const SchemaModel& model = context.model;
  FileBuilder out(context, "reference_model", "step/model", "reference_model_32.cpp", true);
  out.MarkTestsOnly();
  out.Add(kHead);
  out.Add("// {name, kind, aggregate, optional, number, offset, select}\n"
          "const ReferenceAttribute ReferenceAttributes[] = {\n");
  // Both lists are filled in the order of model.entities but read by entity.index in the last
  // entity loop, so an entity's index must equal its position.
  std::vector<int> firstAttribute;
  std::vector<int> firstOffset;
  int attributes = 0;
  int offsets = 0;
  for (const EntityInfo& entity : model.entities) {
    // Recorded before the early continue, so that an entity without attributes has a start too.
    // Entities with 0, 3 and 2 attributes start at 0, 0 and 3.
    firstAttribute.push_back(attributes);
    firstOffset.push_back(offsets);
    // Advances by the chain's length, while the rows themselves come from simpleOffsets32; the
    // starts hold only if both have the same length for each entity.
    offsets += static_cast<int>(entity.chain.size());
    if (entity.attributes.empty()) continue;
    out.Landmark(entity);
    for (std::size_t a = 0; a < entity.attributes.size(); ++a) {
      const ExplicitAttributeInfo& attribute = entity.attributes[a];
      // Three opening braces give a literal brace and then a slot; of the three closing ones, two
      // end the slot and the last closes the row. Field a of layout32 must describe attribute a.
      out.Add("    {{{name}}, {{kind}}, {{aggregate}}, {{optional}}, {{number}}, {{offset}}, "
              "{{select}}},\n",
              {{"name", Quote(attribute.name)},
               {"kind", Char(KindLetter(attribute.type))},
               {"aggregate", Char(AggregateLetter(attribute.type))},
               {"optional", attribute.optional ? "true" : "false"},
               {"number", Int(attribute.number)},
               {"offset", Int(entity.layout32.fields[a].offset)},
               {"select", Int(attribute.type.select)}});
      ++attributes;
    }
  }
  out.Add("};\nconst int32_t ReferenceAttributeCount = {{count}};\n\n",
          {{"count", Int(attributes)}});
  out.Add("// Offsets of the blocks of each simple layout, root first.\n"
          "const int32_t ReferenceLayoutOffsets[] = {\n");
  for (const EntityInfo& entity : model.entities) {
    // Three spaces here and one before each offset indent the row by four columns.
    std::string row = "   ";
    for (int offset : entity.simpleOffsets32) row += " " + Int(offset) + ",";
    out.Add("{{row}}  // {{name}}\n", {{"row", row}, {"name", entity.upperName}});
  }
  out.Add("};\n\n// {block size, first attribute, attribute count, data size, key, first offset}\n"
          "const ReferenceEntity ReferenceEntities[] = {\n");
  for (const EntityInfo& entity : model.entities) {
    const std::size_t i = static_cast<std::size_t>(entity.index);
    // The u suffix makes the decimal key an unsigned literal. Where the attribute count is 0, the
    // first attribute is just the running position and owns no row.
    out.Add("    {{{size}}, {{first}}, {{count}}, {{data}}, {{key}}u, {{offsets}}},  // {{name}}\n",
            {{"size", Int(entity.layout32.size)},
             {"first", Int(firstAttribute[i])},
             {"count", Int(static_cast<std::int64_t>(entity.attributes.size()))},
             {"data", Int(entity.simpleDataSize32)},
             {"key", Int(entity.simpleLayoutKey)},
             {"offsets", Int(firstOffset[i])},
             {"name", entity.upperName}});
  }
  out.Add("};\n\n// {name, value bytes, entity members, other members}\n"
          "const ReferenceSelect ReferenceSelects[] = {\n");
  for (const SelectInfo& select : model.selects) {
    out.Add("    {{{name}}, {{width}}, {{entities}}, {{members}}},\n",
            {{"name", Quote(select.name)},
             {"width", Int(select.valueWidth32)},
             {"entities", Int(static_cast<std::int64_t>(select.entityMembers.size()))},
             {"members", Int(static_cast<std::int64_t>(select.members.size()))}});
  }
  out.Add("};\nconst int32_t ReferenceSelectCount = {{count}};\n\n}  // namespace ifc\n",
          {{"count", Int(static_cast<std::int64_t>(model.selects.size()))}});
}

}  // namespace exprgen
