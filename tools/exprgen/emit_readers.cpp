// Family readers: the entity readers of every entity type, the Part 21
// readers and writers of the attribute blocks, the inverse registrations of
// the referring entities, the chain readers of simple records, and the rows
// that reach them by entity index. Each block routine is one call of the
// hand-written table-driven core in step/readers; a chain reader lays out
// the attributes of its chain's blocks, each read by its kind.

#include "families.h"

#include <stdexcept>

namespace exprgen {
namespace {

// Generates the code that reads entity records into attribute blocks, writes the blocks back and
// registers inverse references, along with the tables that go with it. EmitReaders writes a header
// of declarations, the function definitions shard by shard, the tables of function rows, the
// inverse link rows and the enumeration codecs of each field. An entity reader leads to the chain
// reader of its last block with attributes, and that one walks the blocks from the root down.
// Declarations, definitions and rows have to agree on which entities have a block, which HasBlock
// decides for them all.
constexpr std::string_view kDeclarationsHead = R"(#pragma once
#include "step/readers/block_io.h"

namespace ifc {

)";

constexpr std::string_view kShardHead = R"(#include "step/readers/generated/readers_decls.h"
#include "step/readers/laid_out_read.h"

namespace ifc {

)";

constexpr std::string_view kTableHead = R"(#include "step/readers/generated/readers_decls.h"
#include "step/readers/reader_rows.h"

namespace ifc {

)";

constexpr std::string_view kLinksHead = R"(#include "step/readers/block_io.h"

namespace ifc {
namespace {

// {field, target, key count, keys}
)";

// Limit of the key array in a generated link row. Raising it takes a matching change to
// IfcInverseLink, which the rows initialise.
constexpr std::size_t kMaxKeysPerAttribute = 3;

bool HasBlock(const EntityInfo& entity) { return !entity.attributes.empty(); }

std::string Constant(const EntityInfo& entity) { return "k" + entity.identifier; }
std::string BlockReader(const EntityInfo& e) { return "ReadStep" + e.identifier + "Block"; }
std::string BlockWriter(const EntityInfo& e) { return "WriteStep" + e.identifier + "Block"; }
std::string Linker(const EntityInfo& e) { return "LinkInverses" + e.identifier + "Block"; }
std::string EntityReader(const EntityInfo& e) { return "ReadInstance" + e.identifier; }
std::string ChainReader(const EntityInfo& e) { return "ReadStep" + e.identifier + "Chain"; }

// The switch has no default, so compilers that check enumerations can report an enumerator without
// a case. The return after it is reached only for a value outside the listed ones.
const char* TargetName(InverseTarget target) {
  switch (target) {
    case InverseTarget::Reference: return "kLinkReference";
    case InverseTarget::EachElement: return "kLinkEachElement";
    case InverseTarget::Select: return "kLinkSelect";
  }
  return "kLinkReference";
}

// The parameters go on a line of their own, so that the longest entity
// names stay within the line width.
constexpr std::string_view kReaderSignature =
    "size_t {{name}}(\n    void* block, const StepParam*& cursor, const IfcLayout& layout, IfcFile& file)";
// Each signature serves both declaration and definition: the caller appends ";" or a body, so the
// two cannot drift apart.
constexpr std::string_view kWriterSignature =
    "void {{name}}(\n    const void* block, IfcWriteFileBase& writer, const IfcLayout& layout)";
// Takes the block by its own type, where the reader and writer take void*, so {{id}} has to be
// supplied along with the name.
constexpr std::string_view kLinkerSignature = "void {{name}}(\n    const {{id}}Block& block, IfcFile& file)";
constexpr std::string_view kChainReaderSignature =
    "IfcChainRead {{name}}(\n    char* body, const StepParam* first, const IfcLayout& layout, IfcFile& file)";
constexpr std::string_view kEntityReaderSignature =
    "IfcInstance* {{name}}(\n    IfcFile& file, uint32_t number, const StepParam* parameters)";

// "  call(arguments);" on one line, or with the arguments on the next when
// the line would pass the width.
std::string Call(const std::string& call, const std::string& arguments) {
  // The size includes the newline, so 101 stands for 100 columns. For "return ReadBlockFields" the
  // line takes 57 columns plus the identifier: 43 characters still fit, and 44 move the arguments
  // to the next line. That second line is not wrapped any further.
  const std::string line = "  " + call + "(" + arguments + ");\n";
  if (line.size() <= 101) return line;
  return "  " + call + "(\n      " + arguments + ");\n";
}

void EmitDeclarations(EmitContext& context) {
  FileBuilder out(context, "readers", "step/readers", "readers_decls.h", false);
  out.Add(kDeclarationsHead);
  for (const EntityInfo& entity : context.model.entities) {
    out.Landmark(entity);
    // The conditions here mirror those of EmitShard. The entity reader stands outside them because
    // an entity without attributes of its own still has records to read.
    if (HasBlock(entity)) {
      out.Add(std::string(kReaderSignature) + ";\n", {{"name", BlockReader(entity)}});
      out.Add(std::string(kWriterSignature) + ";\n", {{"name", BlockWriter(entity)}});
      out.Add(std::string(kChainReaderSignature) + ";\n", {{"name", ChainReader(entity)}});
    }
    if (!entity.inverseLinks.empty()) {
      out.Add(std::string(kLinkerSignature) + ";\n",
              {{"name", Linker(entity)}, {"id", entity.identifier}});
    }
    out.Add(std::string(kEntityReaderSignature) + ";\n", {{"name", EntityReader(entity)}});
  }
  out.Add("\n}  // namespace ifc\n");
}

// What the chain reader's End does for the block: its inverse links (the
// rows of InverseLinkTable) and its heap bytes (the fields of kinds that own
// heap data, which BlockHeapBytes visits).
std::string BlockTraits(const EntityInfo& block) {
  // The result is pasted in as a template argument of End, so it must be a constant expression
  // built from names the generated source knows.
  const bool links = !block.inverseLinks.empty();
  if (links && block.ownsHeapData) return "kBlockLinks | kBlockHeap";
  if (links) return "kBlockLinks";
  return block.ownsHeapData ? "kBlockHeap" : "kBlockPlain";
}

// The chain reader of an entity with attributes: the blocks of its
// supertype chain that have attributes, root first, each begun, its fields
// read in declaration order while the parameters last, at its offset in the
// native block, and ended with what the block needs. Only an attribute that
// a subtype derives is tested for it.
std::string ChainReaderBody(const SchemaModel& model, const EntityInfo& entity) {
  std::string body = "  IfcLaidOutRead r(body, first, layout, file);\n";
  for (int index : entity.chain) {
    const EntityInfo& block = model.Entity(index);
    if (!HasBlock(block)) continue;
    const std::string constant = Constant(block);
    // Begin guards the fields and End together: where it returns false, the generated code skips
    // this block and goes on to the next one of the chain. The size includes the newline here too,
    // so the limit is again 100 columns.
    const std::string begin = "  if (r.Begin<" + constant + ">(" + BlockReader(block) + ")) {\n";
    body += begin.size() <= 101 ? begin
                                : "  if (r.Begin<" + constant + ">(\n          " + BlockReader(block) + ")) {\n";
    for (std::size_t a = 0; a < block.attributes.size(); ++a) {
      // Looks only at the block, not at the chain being read: the test for a derived value is
      // generated as soon as some subtype redeclares the attribute, even if that subtype is not in
      // this entity's chain.
      const char* read = block.redeclaredBy[a] >= 0 ? "FieldOrDerived" : "Field";
      // Joins the reads of a block into one && expression, so the first one that returns false
      // stops the rest, and (void) drops the result. Two attributes at offsets 0 and 8 give
      // "(void)(r.Field<..., 0, kind, 0>() &&" and then "r.Field<..., 1, kind, 8>());", where the
      // second argument is the attribute's position and the last its offset. The 11 spaces align
      // later reads with the first. The offsets are fixed at generation, so a changed block layout
      // needs new output.
      body += std::string(a == 0 ? "    (void)(" : "           ") + "r." + read + "<" + constant + ", " +
              Int(static_cast<std::int64_t>(a)) + ", " + FieldKindName(block.attributes[a].type.kind) + ", " +
              Int(block.layoutNative.fields[a].offset) + ">()" +
              (a + 1 == block.attributes.size() ? ");\n" : " &&\n");
    }
    // End stands after the && expression, so it runs even when the parameters gave out in the
    // middle of the block.
    body += "    r.End<" + constant + ", " + BlockTraits(block) + ">();\n  }\n";
  }
  return body + "  return r.Finish();\n";
}

// The entity reader: ReadRecordOf with the entity, the chain reader of the
// last block of its chain with attributes, and those blocks, root first. A
// chain without attributes reads no block: its reader is never called.
std::string EntityReaderBody(const SchemaModel& model, const EntityInfo& entity) {
  std::vector<std::string> blocks;
  std::string chain = "nullptr";
  for (int index : entity.chain) {
    const EntityInfo& block = model.Entity(index);
    if (!HasBlock(block)) continue;
    blocks.push_back(Constant(block));
    // Overwritten at each block, so the last one with attributes remains. If Root and Middle have
    // attributes and their subtype Leaf has none, Leaf's reader becomes ReadRecordOf<kLeaf,
    // ReadStepMiddleChain, kRoot, kMiddle>. Middle's chain reader is enough because no block with
    // attributes follows it in Leaf's chain.
    chain = ChainReader(block);
  }
  std::string arguments = Constant(entity) + ", " + chain;
  for (const std::string& block : blocks) arguments += ", " + block;
  const std::string line = "  return ReadRecordOf<" + arguments + ">(file, number, parameters);\n";
  if (line.size() <= 101) return line;
  // The arguments are collected again as separate items because WrapItems breaks only between
  // items, not inside the joined string above.
  std::vector<std::string> items{Constant(entity), chain};
  items.insert(items.end(), blocks.begin(), blocks.end());
  return "  return ReadRecordOf<\n      " + WrapItems(items, 6, 6) + ">(\n      file, number, parameters);\n";
}

void EmitShard(EmitContext& context, const Shard& shard) {
  const SchemaModel& model = context.model;
  FileBuilder out(context, "readers", "step/readers", "readers_" + shard.suffix + ".cpp", true);
  out.Add(kShardHead);
  for (int index = shard.first; index <= shard.last; ++index) {
    const EntityInfo& entity = model.Entity(index);
    out.Landmark(entity);
    if (HasBlock(entity)) {
      // The "return" is part of the call text because the block reader passes on the count it gets
      // from the core; the writer and linker below return nothing and omit it.
      out.Add(std::string(kReaderSignature) + " {\n{{body}}}\n",
              {{"name", BlockReader(entity)},
               {"body", Call("return ReadBlockFields", Constant(entity) + ", block, cursor, layout, file")}});
      out.Add(std::string(kWriterSignature) + " {\n{{body}}}\n",
              {{"name", BlockWriter(entity)},
               {"body", Call("WriteBlockFields", Constant(entity) + ", block, writer, layout")}});
      out.Add(std::string(kChainReaderSignature) + " {\n{{body}}}\n",
              {{"name", ChainReader(entity)}, {"body", ChainReaderBody(model, entity)}});
    }
    if (!entity.inverseLinks.empty()) {
      out.Add(std::string(kLinkerSignature) + " {\n{{body}}}\n",
              {{"name", Linker(entity)},
               {"id", entity.identifier},
               {"body", Call("LinkBlockInverses", Constant(entity) + ", &block, file")}});
    }
    out.Add(std::string(kEntityReaderSignature) + " {\n{{body}}}\n",
            {{"name", EntityReader(entity)},
             {"body", EntityReaderBody(model, entity)}});
  }
  out.Add("\n}  // namespace ifc\n");
}

void EmitTables(EmitContext& context) {
  const SchemaModel& model = context.model;
  FileBuilder out(context, "readers", "step/readers", "readers_table.cpp", true);
  out.Add(kTableHead);
  auto table = [&](std::string_view declaration, auto rowOf) {
    // These tables have kUserDefinedEntity rows, one per entity of the model and none for the
    // user-defined entity. An index has to be below kUserDefinedEntity before it is used here,
    // unlike in InverseLinkTable and FieldEnumerationTable, which have a last row for it.
    out.Add("{{declaration}}[kUserDefinedEntity] = {\n", {{"declaration", std::string(declaration)}});
    for (const EntityInfo& entity : model.entities) {
      out.Add("    {{name}},  // {{index}}\n", {{"name", rowOf(entity)}, {"index", Int(entity.index)}});
    }
    out.Add("};\n");
  };
  table("const IfcReadInstance EntityReaderRows", [](const EntityInfo& e) { return EntityReader(e); });
  out.Add("\n");
  // An entity without attributes gets a stand-alone empty routine instead of nullptr, here and in
  // the writer table, so these rows can be called without a check.
  table("const IfcBlockReader BlockReaderRows", [](const EntityInfo& e) {
    return HasBlock(e) ? BlockReader(e) : std::string("ReadStepEmptyBlock");
  });
  out.Add("\n");
  table("const IfcBlockWriter BlockWriterRows", [](const EntityInfo& e) {
    return HasBlock(e) ? BlockWriter(e) : std::string("WriteStepEmptyBlock");
  });
  out.Add("\n");
  // Here an entity without attributes does have nullptr, even if its supertypes have blocks, so a
  // row must be tested before it is called.
  table("const IfcChainBlocksReader ChainReaderRows", [](const EntityInfo& e) {
    return HasBlock(e) ? ChainReader(e) : std::string("nullptr");
  });
  out.Add("\n}  // namespace ifc\n");
}

void EmitInverseLinks(EmitContext& context) {
  const SchemaModel& model = context.model;
  FileBuilder out(context, "readers", "step/readers", "inverse_links.cpp", true);
  out.Add(kLinksHead);
  for (const EntityInfo& entity : model.entities) {
    if (entity.inverseLinks.empty()) continue;
    out.Landmark(entity);
    out.Add("const IfcInverseLink kLinks{{index}}[] = {\n", {{"index", Int(entity.index)}});
    for (const InverseLinkInfo& link : entity.inverseLinks) {
      // Stops the generation before a row is written whose keys would not fit its array.
      if (link.keys.size() > kMaxKeysPerAttribute) {
        throw std::logic_error("an attribute serves more inverse keys than a link row holds");
      }
      std::vector<std::string> keys;
      for (int key : link.keys) keys.push_back(Int(key));
      // attributeIndex counts within the entity's own attributes, not along its supertype chain,
      // and is written to the row as the field number.
      const ExplicitAttributeInfo& attribute =
          entity.attributes[static_cast<std::size_t>(link.attributeIndex)];
      // An attribute at position 2 that holds a reference and serves keys 14 and 15 gives "{2,
      // kLinkReference, 2, {14, 15}}". The count tells how many of the keys are set, as the row's
      // array may be longer.
      out.Add("    {{{field}}, {{target}}, {{count}}, {{{keys}}}},  // {{attribute}}\n",
              {{"field", Int(link.attributeIndex)},
               {"target", TargetName(link.target)},
               {"count", Int(static_cast<std::int64_t>(link.keys.size()))},
               {"keys", WrapItems(keys, 0, 8)},
               {"attribute", attribute.name}});
    }
    out.Add("};\n");
  }
  out.Add("\n}  // namespace\n\nconst IfcInverseLinks InverseLinkTable[kEntityCount] = {\n");
  for (const EntityInfo& entity : model.entities) {
    // The link arrays have no end marker, so the table row carries their length. An entity without
    // links has no kLinks array to name and gets a null pointer with length 0.
    if (entity.inverseLinks.empty()) {
      out.Add("    {nullptr, 0},  // {{index}}\n", {{"index", Int(entity.index)}});
    } else {
      out.Add("    {kLinks{{index}}, {{count}}},  // {{index}}\n",
              {{"index", Int(entity.index)},
               {"count", Int(static_cast<std::int64_t>(entity.inverseLinks.size()))}});
    }
  }
  out.Add("    {nullptr, 0},\n};\n\n}  // namespace ifc\n");
}

// The enumeration type of an attribute, or of its elements; -1 for others.
int EnumerationOf(const ExplicitAttributeInfo& attribute) {
  // 0 is a valid enumeration index, so callers test the result with >= 0.
  if (attribute.type.kind == ValueKind::Enumeration) return attribute.type.enumeration;
  // The element pointer is tested before it is followed. One level is looked into: a list of
  // enumeration values gives their type, a list of such lists gives -1.
  if (attribute.type.kind == ValueKind::Aggregate && attribute.type.element &&
      attribute.type.element->kind == ValueKind::Enumeration) {
    return attribute.type.element->enumeration;
  }
  return -1;
}

void EmitFieldEnumerations(EmitContext& context) {
  const SchemaModel& model = context.model;
  FileBuilder out(context, "readers", "step/readers", "field_enumerations.cpp", true);
  out.Add("#include \"step/readers/block_io.h\"\n\nnamespace ifc {\nnamespace {\n\n");
  // Marks the enumerations that occur in some attribute, so that just these get a codec constant.
  // The constants are written ahead of the rows that take their addresses.
  std::vector<bool> used(model.enumerations.size(), false);
  for (const EntityInfo& entity : model.entities) {
    for (const ExplicitAttributeInfo& attribute : entity.attributes) {
      if (EnumerationOf(attribute) >= 0) used[static_cast<std::size_t>(EnumerationOf(attribute))] = true;
    }
  }
  for (std::size_t e = 0; e < model.enumerations.size(); ++e) {
    if (!used[e]) continue;
    out.Add("constexpr IfcEnumCodec k{{name}} =\n    EnumCodecOf<{{name}}>();\n",
            {{"name", model.enumerations[e].name}});
  }
  // Filled while the codec arrays are written and read again for the final table, so that a row
  // names kCodecs only where that array exists.
  std::vector<bool> hasEnumerations(model.entities.size(), false);
  for (const EntityInfo& entity : model.entities) {
    std::vector<std::string> rows;
    for (const ExplicitAttributeInfo& attribute : entity.attributes) {
      const int e = EnumerationOf(attribute);
      // Every attribute adds an item, so the position in the array equals the attribute's position
      // in the block. A text, an enumeration and a list of the same enumeration give nullptr and
      // then twice the address of one codec.
      rows.push_back(e >= 0 ? "&k" + model.enumerations[static_cast<std::size_t>(e)].name : "nullptr");
      if (e >= 0) hasEnumerations[static_cast<std::size_t>(entity.index)] = true;
    }
    // An entity without enumerations is skipped after its items are built, as an array of nothing
    // but nullptr would serve no lookup.
    if (!hasEnumerations[static_cast<std::size_t>(entity.index)]) continue;
    out.Landmark(entity);
    out.Add("const IfcEnumCodec* const kCodecs{{index}}[] = {\n    {{rows}}};\n",
            {{"index", Int(entity.index)}, {"rows", WrapItems(rows, 4, 4)}});
  }
  out.Add("\n}  // namespace\n\nconst IfcEnumCodec* const* const FieldEnumerationTable[kEntityCount] = {\n");
  for (const EntityInfo& entity : model.entities) {
    out.Add(hasEnumerations[static_cast<std::size_t>(entity.index)] ? "    kCodecs{{index}},  // {{index}}\n"
                                                                     : "    nullptr,  // {{index}}\n",
            {{"index", Int(entity.index)}});
  }
  // The last row is for the user-defined entity, which has no field enumerations.
  out.Add("    nullptr,\n};\n\n}  // namespace ifc\n");
}

}  // namespace

// The shards must together cover each entity index once, since the tables name a reader for every
// entity and the linker needs exactly one definition of it.
void EmitReaders(EmitContext& context) {
  EmitDeclarations(context);
  for (const Shard& shard : ShardsOf(context.model.EntityCount())) EmitShard(context, shard);
  EmitTables(context);
  EmitInverseLinks(context);
  EmitFieldEnumerations(context);
}

}  // namespace exprgen
