// Family validators: the field table that the block validators walk (field
// positions, attribute numbers, checks and bound records), the block
// validators with their derived-value checks, the validators of whole simple
// instances along the supertype chain, and the tables that reach them.

#include "families.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace exprgen {
namespace {

// EmitFieldTable closes both namespaces opened here: the unnamed one just before BlockChecks, so
// that the bound records and field arrays stay local to the generated file while the table stands
// outside it.
constexpr std::string_view kFieldsHead = R"(#include "step/model/generated/attribute_blocks.h"
#include "step/model/validation.h"

namespace ifc {
namespace {

)";

constexpr std::string_view kDeclarationsHead = R"(#pragma once
#include "step/model/derived_attributes.h"
#include "step/model/validation.h"

namespace ifc {

)";

// Shared by the shards and the table file. The included declarations let a chain validator in one
// shard call block validators that another shard defines.
constexpr std::string_view kShardHead = R"(#include "step/model/generated/validators_decls.h"

namespace ifc {

)";

const char* CheckName(ValidatorCheck check) {
  switch (check) {
    case ValidatorCheck::PresenceOnly: return "kCheckPresence";
    case ValidatorCheck::Reference: return "kCheckReference";
    case ValidatorCheck::Select: return "kCheckSelect";
    case ValidatorCheck::Aggregate: return "kCheckAggregate";
    case ValidatorCheck::FixedString: return "kCheckFixedString";
    case ValidatorCheck::DefinedAggregate: return "kCheckFixedList";
  }
  // Reached only by a value that is none of the enumerators above, which then falls back to the
  // presence check.
  return "kCheckPresence";
}

std::string Identifier(const SchemaModel& model, int entity) {
  return "k" + model.Entity(entity).identifier;
}

// The name of a bound record: string widths and aggregate bounds are apart.
std::string RecordName(const BoundRecordInfo& record, const char* prefix, std::size_t index) {
  // The index counts records of both kinds in one vector, so names never clash but the numbers of
  // one kind may have gaps. Record 12 of kind 1 with prefix "k" is kWidth12; an aggregate record
  // 13 with prefix "kShared" is kSharedBounds13.
  return std::string(prefix) + (record.kind == 1 ? "Width" : "Bounds") + std::to_string(index);
}

// Two negative codes come before the indices: -1 for no element record and -2 for the default one.
// Any other value indexes boundRecords, even when the holder is a shared record, hence the fixed
// prefix "k".
std::string ElementRecord(const SchemaModel& model, const BoundRecordInfo& record) {
  if (record.element == -1) return "nullptr";
  if (record.element == -2) return "&DefaultBoundRecord";
  const auto index = static_cast<std::size_t>(record.element);
  return "&" + RecordName(model.boundRecords[index], "k", index);
}

// For a width, any nonzero value is written as kFixed. For aggregate bounds the byte is kept in
// hex, so 5 becomes 0x05; the longest text, 0xFF with its terminator, takes five of the eight
// chars.
std::string Flags(std::uint8_t flags, bool width) {
  if (flags == 0) return "0";
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", flags);
  return width ? std::string("IfcStringWidth::kFixed") : std::string(text);
}

void EmitRecord(FileBuilder& out, const SchemaModel& model, const BoundRecordInfo& record,
                const std::string& name, const std::string& owner) {
  if (!owner.empty()) out.Add("// {{owner}}\n", {{"owner", owner}});
  // A width keeps its size in lower, and upper and element are not written. Lower 22 with nonzero
  // flags gives "{22, IfcStringWidth::kFixed}".
  if (record.kind == 1) {
    out.Add("const IfcStringWidth {{name}} = {{{lower}}, {{flags}}};\n",
            {{"name", name}, {"lower", Int(record.lower)}, {"flags", Flags(record.flags, true)}});
    return;
  }
  // The values are positional, so their order must stay that of the members of IfcAggrBounds. An
  // upper bound of 0x7FFFFFFF means open: lower 1 with that upper, no element and no flags gives
  // "{1, IfcAggrBounds::kOpen, nullptr, 0}".
  out.Add("const IfcAggrBounds {{name}} = {{{lower}}, {{upper}}, {{element}}, {{flags}}};\n",
          {{"name", name},
           {"lower", Int(record.lower)},
           {"upper", record.upper == 0x7FFFFFFF ? "IfcAggrBounds::kOpen" : Int(record.upper)},
           {"element", ElementRecord(model, record)},
           {"flags", Flags(record.flags, false)}});
}

// A record with a negative entity index has no owner; the empty string makes EmitRecord leave out
// the comment line.
std::string OwnerOf(const SchemaModel& model, const BoundRecordInfo& record) {
  if (record.entity < 0) return "";
  const EntityInfo& entity = model.Entity(record.entity);
  return entity.name + "." + entity.attributes[static_cast<std::size_t>(record.attributeIndex)].name;
}

void EmitBoundRecords(FileBuilder& out, const SchemaModel& model) {
  // Widths first: the aggregate records that hold them come after.
  for (int pass = 1; pass >= 0; --pass) {
    // Within a pass the records keep their vector order. An aggregate record whose element is
    // another aggregate therefore needs that element at a lower index, because the generated
    // initialiser takes its address and C++ must have seen the name by then.
    for (std::size_t i = 0; i < model.boundRecords.size(); ++i) {
      const BoundRecordInfo& record = model.boundRecords[i];
      if (record.kind != pass) continue;
      EmitRecord(out, model, record, RecordName(record, "k", i), OwnerOf(model, record));
    }
  }
  // Shared records come last because their element pointers name records of the first vector. They
  // have no single owner, so none is passed.
  for (std::size_t i = 0; i < model.sharedBoundRecords.size(); ++i) {
    const BoundRecordInfo& record = model.sharedBoundRecords[i];
    EmitRecord(out, model, record, RecordName(record, "kShared", i), "");
  }
}

// Writes one row of an entity's field array. The checks, bound records, shared bounds,
// redeclarations and native layout fields are all read at the same index a, so they must run
// parallel to the attributes.
void EmitField(FileBuilder& out, const SchemaModel& model, const EntityInfo& entity, std::size_t a) {
  const ExplicitAttributeInfo& attribute = entity.attributes[a];
  const ResolvedType& type = attribute.type;
  // Only one level of aggregate is opened. For a list of entities the element kind is Entity and
  // the row names that entity; for a list of lists the element kind is Aggregate, and the row has
  // neither an entity nor a select.
  const ResolvedType& element = type.kind == ValueKind::Aggregate ? *type.element : type;
  const int referenced = element.kind == ValueKind::Entity ? element.entity : -1;
  std::string select = "nullptr";
  if (element.kind == ValueKind::Select) {
    select = "&" + model.selects[static_cast<std::size_t>(element.select)].name + "::Type";
  }
  std::string bounds = "nullptr";
  std::string width = "nullptr";
  // A negative index means no record. The field's own record goes into the bounds slot whichever
  // kind it is, so a width record 4 appears there as &kWidth4.
  if (entity.boundRecords[a] >= 0) {
    const auto index = static_cast<std::size_t>(entity.boundRecords[a]);
    bounds = "&" + RecordName(model.boundRecords[index], "k", index);
  }
  // A shared record is sorted by kind: a width fills its own slot and leaves bounds alone, while
  // an aggregate record replaces whatever the step above put into bounds.
  if (entity.sharedBounds[a] >= 0) {
    const auto index = static_cast<std::size_t>(entity.sharedBounds[a]);
    const BoundRecordInfo& record = model.sharedBoundRecords[index];
    (record.kind == 1 ? width : bounds) = "&" + RecordName(record, "kShared", index);
  }
  const int derivedIn = entity.redeclaredBy[a];
  // The row is a positional initialiser, so a member added to or moved in IfcBlockField needs the
  // same change here. Absent entities are written as -1 and absent records as nullptr.
  const std::vector<std::string> items = {
      Quote(attribute.name),
      Int(entity.layoutNative.fields[a].offset),
      Int(attribute.number),
      FieldKindName(type.kind),
      CheckName(entity.checks[a]),
      attribute.optional ? "kOptional" : "kMandatory",
      FieldKindName(element.kind),
      referenced >= 0 ? Identifier(model, referenced) : "-1",
      select,
      bounds,
      width,
      derivedIn >= 0 ? Identifier(model, derivedIn) : "-1"};
  out.Add("    {{{items}}},\n", {{"items", WrapItems(items, 5, 5)}});
}

void EmitFieldTable(EmitContext& context) {
  const SchemaModel& model = context.model;
  FileBuilder out(context, "validators", "step/model", "block_fields.cpp", true);
  out.Add(kFieldsHead);
  // The records go out before the arrays, since the rows take their addresses.
  EmitBoundRecords(out, model);
  for (const EntityInfo& entity : model.entities) {
    // An entity with neither attributes nor checked inverses gets no arrays, but still gets its
    // row in BlockChecks below.
    if (entity.attributes.empty() && entity.checkedInverseKeys.empty()) continue;
    out.Add("\n");
    out.Landmark(entity);
    if (!entity.attributes.empty()) {
      out.Add("const IfcBlockField kFields{{index}}[] = {\n", {{"index", Int(entity.index)}});
      for (std::size_t a = 0; a < entity.attributes.size(); ++a) EmitField(out, model, entity, a);
      out.Add("};\n");
    }
    if (!entity.checkedInverseKeys.empty()) {
      std::vector<std::string> keys;
      for (int key : entity.checkedInverseKeys) keys.push_back(Int(key));
      out.Add("const int32_t kInverses{{index}}[] = {{{keys}}};\n",
              {{"index", Int(entity.index)}, {"keys", WrapItems(keys, 40, 4)}});
    }
  }
  out.Add("\n}  // namespace\n\n"
          "// {fields, count, checked inverse keys, count, uses the context}\n"
          "const IfcBlockChecks BlockChecks[kEntityCount] = {\n");
  // Every entity gets a row, with nullptr and 0 for what it lacks, so that rows can be found by
  // entity index. This relies on model.entities being in index order. The array names must be
  // built exactly as above, from the same two conditions.
  for (const EntityInfo& entity : model.entities) {
    const std::string index = Int(entity.index);
    const bool fields = !entity.attributes.empty();
    const bool inverses = !entity.checkedInverseKeys.empty();
    out.Add("    {{{fields}}, {{fieldCount}}, {{inverses}}, {{inverseCount}}, {{context}}},  // {{index}}\n",
            {{"fields", fields ? "kFields" + index : "nullptr"},
             {"fieldCount", Int(static_cast<std::int64_t>(entity.attributes.size()))},
             {"inverses", inverses ? "kInverses" + index : "nullptr"},
             {"inverseCount", Int(static_cast<std::int64_t>(entity.checkedInverseKeys.size()))},
             {"context", entity.hasValidator && entity.validatorUsesContext ? "true" : "false"},
             {"index", index}});
  }
  // One empty row follows the entities, in the slot where ValidateTable holds ValidateUserDefined,
  // so kEntityCount has to count one more than the model's entities.
  out.Add("    {nullptr, 0, nullptr, 0, false},\n};\n\n}  // namespace ifc\n");
}

std::string BlockValidator(const EntityInfo& entity) {
  return "Validate" + entity.identifier + "Block";
}
std::string Validator(const EntityInfo& entity) { return "Validate" + entity.identifier; }

// Every entity has a whole-instance validator, but a block validator only where hasValidator is
// set. EmitShard defines functions under the same condition; if the two differ, the generated code
// refers to undefined functions.
void EmitDeclarations(EmitContext& context) {
  FileBuilder out(context, "validators", "step/model", "validators_decls.h", false);
  out.Add(kDeclarationsHead);
  for (const EntityInfo& entity : context.model.entities) {
    out.Landmark(entity);
    if (entity.hasValidator) {
      out.Add("bool {{name}}(IfcInstance& instance);\n", {{"name", BlockValidator(entity)}});
    }
    out.Add("bool {{name}}(IfcInstance& instance);\n", {{"name", Validator(entity)}});
  }
  out.Add("\n}  // namespace ifc\n");
}

// The check of one value a subtype derives, from the getter of the attribute
// it redeclares.
void EmitDerivedCheck(FileBuilder& out, const SchemaModel& model, const EntityInfo& entity,
                      const Redeclaration& derived) {
  // The name, type and optionality come from the supertype's attribute, not from the redeclaring
  // entity; only the attribute number is taken from the redeclaration.
  const ExplicitAttributeInfo& attribute =
      model.Entity(derived.redeclaredEntity).attributes[static_cast<std::size_t>(derived.attributeIndex)];
  const std::string optional = attribute.optional ? "kOptional" : "kMandatory";
  const Slots common = {
      {"number", Int(derived.number)}, {"name", attribute.name}, {"optional", optional}};
  if (derived.madeByFunction) {
    // Asking for the value would make it, in the middle of a validation that
    // may hold block addresses; whether it can be made is known without.
    out.Add("  ok = CheckDerivedPresence(instance, {{number}}, kName,\n"
            "                            CanDeriveByFunction(instance, {{entity}}), {{optional}}) && ok;\n",
            {{"number", Int(derived.number)},
             {"entity", Identifier(model, entity.index)},
             {"optional", optional}});
    return;
  }
  // In each generated line the check stands before "&& ok", so it runs even after an earlier one
  // has failed, and one failure does not hide the next. Swapping the operands would skip the
  // remaining checks.
  switch (static_cast<ValidatorCheck>(derived.check)) {
    case ValidatorCheck::Reference:
      // The generated braces give each check its own scope, so that several checks in one
      // validator can all call their local "value".
      out.Add("  {\n    const {{handle}}_Hnd value = derived.Get{{name}}();\n"
              "    ok = CheckDerivedReference(instance, {{number}}, kName, value.instance,\n"
              "                               {{entity}}, {{optional}}) && ok;\n  }\n",
              {{"handle", model.Entity(attribute.type.entity).identifier},
               {"name", attribute.name},
               {"number", Int(derived.number)},
               {"entity", Identifier(model, attribute.type.entity)},
               {"optional", optional}});
      return;
    case ValidatorCheck::Select: {
      const std::string select = model.selects[static_cast<std::size_t>(attribute.type.select)].name;
      out.Add("  {\n    const {{select}} value = derived.Get{{name}}();\n"
              "    ok = CheckDerivedSelect(instance, {{number}}, kName, value.Box(),\n"
              "                            {{select}}::Type(), {{optional}}) && ok;\n  }\n",
              {{"select", select},
               {"name", attribute.name},
               {"number", Int(derived.number)},
               {"optional", optional}});
      return;
    }
    // The remaining kinds, aggregates and strings among them, are checked only for whether the
    // getter's value is set; their bounds and widths are not looked at here.
    default:
      out.Add("  ok = CheckDerivedPresence(instance, {{number}}, kName,\n"
              "                            derived.Get{{name}}().IsSet(), {{optional}}) && ok;\n",
              common);
      return;
  }
}

void EmitBlockValidator(FileBuilder& out, const SchemaModel& model, const EntityInfo& entity) {
  // Without redeclared attributes a single CheckBlock call is the whole body. Otherwise the work
  // is split, so that the derived checks fall between the fields and the inverses.
  if (entity.redeclarations.empty()) {
    out.Add("bool {{name}}(IfcInstance& instance) {\n  return CheckBlock(instance, {{index}});\n}\n",
            {{"name", BlockValidator(entity)}, {"index", Identifier(model, entity.index)}});
    return;
  }
  // The derived values come from the getters alone, after the fields: no block
  // address is held across a getter, which may page bodies in and out.
  const int redeclared = entity.redeclarations.front().redeclaredEntity;
  // The names kName, ok and instance, and derived below, are used by the text EmitDerivedCheck
  // writes, so they must be renamed in both places together.
  out.Add("bool {{name}}(IfcInstance& instance) {\n"
          "  constexpr const char* kName = {{quoted}};\n"
          "  bool ok = CheckBlockFields(instance, {{index}});\n",
          {{"name", BlockValidator(entity)},
           {"quoted", Quote(entity.name)},
           {"index", Identifier(model, entity.index)}});
  // The handle is declared only if at least one check reads through a getter; with function-made
  // values alone nothing would use it.
  const bool getters = std::any_of(entity.redeclarations.begin(), entity.redeclarations.end(),
                                   [](const Redeclaration& r) { return !r.madeByFunction; });
  if (getters) {
    out.Add("  const {{handle}}_Hnd derived(&instance);\n", {{"handle", model.Entity(redeclared).identifier}});
  }
  for (const Redeclaration& derived : entity.redeclarations) {
    // All getters are called through the one handle, typed as the supertype of the first
    // redeclaration. An attribute of another supertype would not fit it, so generation stops
    // instead.
    if (derived.redeclaredEntity != redeclared) {
      throw std::logic_error("one entity redeclares attributes of two supertypes");
    }
    EmitDerivedCheck(out, model, entity, derived);
  }
  // The result of the inverse check is not joined to ok; the validator returns the outcome of the
  // field and derived checks.
  out.Add("  CheckBlockInverses(instance, {{index}});\n  return ok;\n}\n",
          {{"index", Identifier(model, entity.index)}});
}

void EmitChainValidator(FileBuilder& out, const SchemaModel& model, const EntityInfo& entity) {
  // With nothing to check the parameter is left unnamed, so the generated function has no unused
  // name.
  if (entity.validatorChain.empty()) {
    out.Add("bool {{name}}(IfcInstance&) { return true; }\n", {{"name", Validator(entity)}});
    return;
  }
  out.Add("bool {{name}}(IfcInstance& instance) {\n", {{"name", Validator(entity)}});
  bool first = true;
  // Each entity in the chain must have hasValidator set, as its block validator is neither
  // declared nor defined otherwise. The first call declares ok and later ones stand before "&&
  // ok", so every block is validated even after one fails.
  for (int e : entity.validatorChain) {
    out.Add(first ? "  bool ok = {{block}}(instance);\n" : "  ok = {{block}}(instance) && ok;\n",
            {{"block", BlockValidator(model.Entity(e))}});
    first = false;
  }
  out.Add("  return ok;\n}\n");
}

void EmitShard(EmitContext& context, const Shard& shard) {
  const SchemaModel& model = context.model;
  FileBuilder out(context, "validators", "step/model", "validators_" + shard.suffix + ".cpp", true);
  out.Add(kShardHead);
  // Both ends of a shard are inclusive.
  for (int index = shard.first; index <= shard.last; ++index) {
    const EntityInfo& entity = model.Entity(index);
    out.Landmark(entity);
    if (entity.hasValidator) EmitBlockValidator(out, model, entity);
    EmitChainValidator(out, model, entity);
  }
  out.Add("\n}  // namespace ifc\n");
}

// Writes two parallel tables, each with one slot per entity in model order and one more at the
// end. ValidateTable has no null entry, whereas BlockValidators holds nullptr for entities without
// a block validator, so its readers must test before calling.
void EmitTables(EmitContext& context) {
  const SchemaModel& model = context.model;
  FileBuilder out(context, "validators", "step/model", "validate_table.cpp", true);
  out.Add(kShardHead);
  out.Add("namespace {\n\nbool ValidateUserDefined(IfcInstance&) { return true; }\n\n}  // namespace\n\n");
  out.Add("const IfcValidate ValidateTable[kEntityCount] = {\n");
  for (const EntityInfo& entity : model.entities) {
    out.Add("    {{name}},  // {{index}}\n", {{"name", Validator(entity)}, {"index", Int(entity.index)}});
  }
  out.Add("    ValidateUserDefined,\n};\n\nconst IfcValidate BlockValidators[kEntityCount] = {\n");
  for (const EntityInfo& entity : model.entities) {
    out.Add("    {{name}},  // {{index}}\n",
            {{"name", entity.hasValidator ? BlockValidator(entity) : "nullptr"},
             {"index", Int(entity.index)}});
  }
  out.Add("    nullptr,\n};\n\n}  // namespace ifc\n");
}

// For the tests: each field's offset as the compiler lays the block out, in
// the order of the field table, to hold the table's offsets against.
void EmitOffsetCheck(EmitContext& context) {
  FileBuilder out(context, "validators", "step/model", "block_field_offsets.cpp", true);
  out.MarkTestsOnly();
  out.Add(R"(#include "step/model/model.h"

#include <vector>

namespace ifc {
namespace {

template <class Block, class Field>
int32_t OffsetIn(const Block& block, const Field& field) {
  return static_cast<int32_t>(reinterpret_cast<const char*>(&field) -
                              reinterpret_cast<const char*>(&block));
}

}  // namespace

std::vector<int32_t> MeasuredFieldOffsets() {
  std::vector<int32_t> offsets;
)");
  // Offsets go into one flat vector, so the walk must match EmitFieldTable: entities in model
  // order, then attributes in order. Two entities with 3 and 2 attributes give entries 0 to 2 and
  // 3 to 4.
  for (const EntityInfo& entity : context.model.entities) {
    if (entity.attributes.empty()) continue;
    out.Landmark(entity);
    out.Add("  {\n    const {{id}}Block block;\n", {{"id", entity.identifier}});
    for (const ExplicitAttributeInfo& attribute : entity.attributes) {
      out.Add("    offsets.push_back(OffsetIn(block, block.{{name}}));\n", {{"name", attribute.name}});
    }
    out.Add("  }\n");
  }
  out.Add("  return offsets;\n}\n\n}  // namespace ifc\n");
}

}  // namespace

void EmitValidators(EmitContext& context) {
  EmitFieldTable(context);
  EmitOffsetCheck(context);
  EmitDeclarations(context);
  // A shard defines the validators of its index range, so the shards must cover each entity
  // exactly once: an overlap would define a function twice, and a gap would leave a table entry
  // without its function.
  for (const Shard& shard : ShardsOf(context.model.EntityCount())) EmitShard(context, shard);
  EmitTables(context);
}

}  // namespace exprgen
