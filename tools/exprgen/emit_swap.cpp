// Family swap: the savers and loaders of the attribute blocks' swap forms,
// one pair per distinct native form, the swap writers and readers of simple
// instances, one pair per distinct chain of blocks, and the tables that reach
// them by entity index.

#include "families.h"

namespace exprgen {
namespace {

constexpr std::string_view kDeclarationsHead = R"(#pragma once
#include "step/swap/swap.h"

namespace ifc {

)";

// Each generated source includes the declarations, which lets the shards and the tables name
// routines that are defined in another source.
constexpr std::string_view kSourceHead = R"(#include "step/swap/generated/swap_decls.h"

namespace ifc {

)";

// Saver and loader pass the same entity constant, that of the entity owning the pair, even when
// blocks of other entities share the routines.
constexpr std::string_view kSaver = R"({{saver}} {
  return SaveBlockFields(block, {{entity}}, stream);
}
{{loader}} {
  return LoadBlockFields(block, {{entity}}, stream);
}
)";

constexpr std::size_t kMaxColumns = 100;

// Declarations, definitions, calls and tables all take their routine names from these helpers, so
// a prefix changed here stays consistent among them. Distinct routines rely on distinct
// identifiers.
std::string Saver(const EntityInfo& entity) { return "SavePartial" + entity.identifier; }
std::string Loader(const EntityInfo& entity) { return "LoadPartial" + entity.identifier; }
std::string Writer(const EntityInfo& entity) { return "SwapOut" + entity.identifier; }
std::string Reader(const EntityInfo& entity) { return "SwapIn" + entity.identifier; }
std::string IndexName(const EntityInfo& entity) { return "k" + entity.identifier; }

// An entity owns a routine pair when the field holds its own index; otherwise the field points to
// the owner, or is negative for none. If entity 7 has swapSaver 3, no saver is emitted for 7 and
// its table row names the saver of 3.
bool NamesSaver(const EntityInfo& entity) { return entity.swapSaver == entity.index; }
bool NamesWriter(const EntityInfo& entity) { return entity.swapWriter == entity.index; }

// One step of a writer or reader: "SaveBlock(instance, kIfcRoot,
// SavePartialIfcRoot, stream)", broken after the entity when the line would
// pass the column limit.
std::string Step(std::string_view call, const EntityInfo& block, const std::string& routine,
                 std::size_t indent, std::string_view tail) {
  const std::string head = std::string(call) + "(instance, " + IndexName(block) + ",";
  std::string line = std::string(indent, ' ') + head + " " + routine + ", stream)" +
                     std::string(tail);
  if (line.size() <= kMaxColumns) return line + "\n";
  // The continuation lines up behind the opening parenthesis. For "return SaveBlock" at indent 2
  // that is 2 + 16 + 1 = 19 spaces, and for a later "SaveBlock" at indent 9 it is 9 + 9 + 1 = 19
  // as well.
  return std::string(indent, ' ') + head + "\n" + std::string(indent + call.size() + 1, ' ') +
         routine + ", stream)" + std::string(tail) + "\n";
}

// "bool Name(<first>, IfcSwapStream& stream)", the stream on a line of its
// own when the name is long.
std::string Signature(const std::string& name, std::string_view first = "IfcInstance& instance") {
  const std::string head = "bool " + name + "(" + std::string(first) + ",";
  const std::string line = head + " IfcSwapStream& stream)";
  // The 2 extra columns leave room for the " {" that a definition appends; a declaration needs
  // just one for its semicolon.
  if (line.size() + 2 <= kMaxColumns) return line;
  // The 6 stands for "bool " and the parenthesis, so the stream parameter lines up under the first
  // one.
  return head + "\n" + std::string(name.size() + 6, ' ') + "IfcSwapStream& stream)";
}
std::string SaverSignature(const EntityInfo& entity) {
  return Signature(Saver(entity), "const void* block");
}
std::string LoaderSignature(const EntityInfo& entity) {
  return Signature(Loader(entity), "void* block");
}

// The body of a writer (saving) or reader (loading): one step per block of
// the chain, stopping at the first that fails.
std::string ChainBody(const SchemaModel& model, const EntityInfo& entity, bool saving) {
  std::string body;
  // The chain of an entity that owns a writer must not be empty, since the generated return
  // statement comes from its first step.
  const std::vector<int>& chain = entity.swapChain;
  for (std::size_t i = 0; i < chain.size(); ++i) {
    const EntityInfo& block = model.Entity(chain[i]);
    // The step passes the block's own index constant but calls the routine of the entity that owns
    // the shared form. swapSaver is used directly as an index here, so each block in a chain needs
    // a saver.
    const EntityInfo& form = model.Entity(block.swapSaver);
    const bool last = i + 1 == chain.size();
    // Later steps are indented by 9, the width of "  return ", so their calls stand under the
    // first one. The steps are joined by && and the last ends in a semicolon, which makes a chain
    // of two a single return statement over two lines.
    const std::size_t indent = i == 0 ? 2 : 9;
    const std::string call =
        std::string(i == 0 ? "return " : "") + (saving ? "SaveBlock" : "LoadBlock");
    body += Step(call, block, saving ? Saver(form) : Loader(form), indent, last ? ";" : " &&");
  }
  return body;
}

void EmitDeclarations(EmitContext& context) {
  FileBuilder out(context, "swap", "step/swap", "swap_decls.h", false);
  out.Add(kDeclarationsHead);
  for (const EntityInfo& entity : context.model.entities) {
    // Tested before the landmark, so an entity that owns neither pair leaves no stray heading.
    if (!NamesSaver(entity) && !NamesWriter(entity)) continue;
    out.Landmark(entity);
    if (NamesSaver(entity)) {
      out.Add("{{saver}};\n{{loader}};\n",
              {{"saver", SaverSignature(entity)}, {"loader", LoaderSignature(entity)}});
    }
    if (NamesWriter(entity)) {
      out.Add("{{writer}};\n{{reader}};\n",
              {{"writer", Signature(Writer(entity))}, {"reader", Signature(Reader(entity))}});
    }
  }
  out.Add("\n}  // namespace ifc\n");
}

void EmitSavers(EmitContext& context) {
  FileBuilder out(context, "swap", "step/swap", "block_savers.cpp", true);
  out.Add(kSourceHead);
  for (const EntityInfo& entity : context.model.entities) {
    if (!NamesSaver(entity)) continue;
    out.Landmark(entity);
    out.Add(kSaver, {{"saver", SaverSignature(entity)},
                     {"loader", LoaderSignature(entity)},
                     {"entity", IndexName(entity)}});
  }
  out.Add("\n}  // namespace ifc\n");
}

void EmitShard(EmitContext& context, const Shard& shard) {
  const SchemaModel& model = context.model;
  FileBuilder out(context, "swap", "step/swap", "swap_writers_" + shard.suffix + ".cpp", true);
  out.Add(kSourceHead);
  // The shard's last index is inclusive. A shard in which no entity owns a writer still yields a
  // source, with just the head and the closing namespace.
  for (int index = shard.first; index <= shard.last; ++index) {
    const EntityInfo& entity = model.Entity(index);
    if (!NamesWriter(entity)) continue;
    out.Landmark(entity);
    // Of the three closing braces two end the slot and the third closes the function; it lands at
    // the start of a line because each step ends with a line break.
    out.Add("{{signature}} {\n{{body}}}\n",
            {{"signature", Signature(Writer(entity))}, {"body", ChainBody(model, entity, true)}});
    out.Add("{{signature}} {\n{{body}}}\n",
            {{"signature", Signature(Reader(entity))}, {"body", ChainBody(model, entity, false)}});
  }
  out.Add("\n}  // namespace ifc\n");
}

void EmitTables(EmitContext& context) {
  const SchemaModel& model = context.model;
  FileBuilder out(context, "swap", "step/swap", "swap_table.cpp", true);
  out.Add(kSourceHead);
  // One row per entity index, then the user-defined entity's.
  auto table = [&](std::string_view declaration, auto rowOf, std::string_view userDefined) {
    out.Add("{{declaration}} = {\n", {{"declaration", std::string(declaration)}});
    // Rows follow the order of model.entities, and the tables are reached by entity index, so the
    // two orders must agree. The extra last row makes each table one longer than the entity list,
    // which its declared bound has to allow for.
    for (const EntityInfo& entity : model.entities) {
      out.Add("    {{name}},  // {{index}}\n",
              {{"name", rowOf(entity)}, {"index", Int(entity.index)}});
    }
    out.Add("    {{last}},\n};\n", {{"last", std::string(userDefined)}});
  };
  // An entity without a writer gets a callable placeholder, whereas the saver and loader tables
  // below hold nullptr in that case. Otherwise the row names the owner's routine: with swapWriter
  // 4, entity 9 gets the writer of 4.
  auto writerOf = [&](const EntityInfo& e) {
    return e.swapWriter < 0 ? std::string("NoOpOneArg") : Writer(model.Entity(e.swapWriter));
  };
  // Tests swapWriter as well, because writer and reader are emitted as a pair under the same
  // owner.
  auto readerOf = [&](const EntityInfo& e) {
    return e.swapWriter < 0 ? std::string("NoOpOneArg") : Reader(model.Entity(e.swapWriter));
  };
  // With constinit the generated table fails to compile unless it is initialized at compile time,
  // so its rows are in place before any dynamic initialization runs.
  table("constinit std::array<IfcSwapBlocks, kEntityOffsetCount> SwapOutTable", writerOf,
        "SwapOutUserDefined");
  out.Add("\n");
  table("constinit std::array<IfcSwapBlocks, kEntityOffsetCount> SwapInTable", readerOf,
        "SwapInUserDefined");
  out.Add("\n");
  table("const IfcBlockSaver BlockSavers[kEntityCount]",
        [&](const EntityInfo& e) {
          return e.swapSaver < 0 ? std::string("nullptr") : Saver(model.Entity(e.swapSaver));
        },
        "nullptr");
  out.Add("\n");
  table("const IfcBlockLoader BlockLoaders[kEntityCount]",
        [&](const EntityInfo& e) {
          return e.swapSaver < 0 ? std::string("nullptr") : Loader(model.Entity(e.swapSaver));
        },
        "nullptr");
  out.Add("\n}  // namespace ifc\n");
}

}  // namespace

// Each emitter's builder hands over its file when it goes out of scope, so context.files receives
// the header, the savers, the shards in index order and then the tables. The steps share just the
// model, whose swapSaver, swapWriter and swapChain must be set beforehand.
void EmitSwap(EmitContext& context) {
  EmitDeclarations(context);
  EmitSavers(context);
  for (const Shard& shard : ShardsOf(context.model.EntityCount())) EmitShard(context, shard);
  EmitTables(context);
}

}  // namespace exprgen
