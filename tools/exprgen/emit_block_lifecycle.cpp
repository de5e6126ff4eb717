// Family block_lifecycle: the routines that build a block in place and give
// back what it owns, the per-entity release of a simple instance's blocks, and
// the tables that reach them by entity index.

#include "families.h"

namespace exprgen {
namespace {

// Generates C++ text that constructs an entity's attribute block in given storage, runs its
// destructor and releases the blocks of a whole instance. EmitBlockLifecycle writes a header of
// declarations, then one source file per shard of entities, then tables that hold the functions by
// entity index. All three take the function names from the same helpers and test the same entity
// properties, so a name in a table row also has its declaration and definition.
constexpr std::string_view kDeclarationsHead = R"(#pragma once
#include "step/model/block_lifecycle.h"

namespace ifc {

)";

constexpr std::string_view kShardHead = R"(#include "step/model/generated/block_lifecycle_decls.h"

#include <new>

#include "step/model/block_release.h"

namespace ifc {

)";

constexpr std::string_view kTableHead = R"(#include "step/model/generated/block_lifecycle_decls.h"

namespace ifc {

)";

// Gates the constructor in the header, the shard and the table alike; an entity without attributes
// of its own has nullptr in its table row.
bool Constructs(const EntityInfo& entity) { return !entity.attributes.empty(); }

std::string Constructor(const EntityInfo& entity) { return "Construct" + entity.identifier + "Block"; }
std::string Destructor(const EntityInfo& entity) { return "Destroy" + entity.identifier + "Block"; }
std::string Release(const EntityInfo& entity) { return "ReleaseBlocks" + entity.identifier; }

// A release's parameters; on a line of their own each where the head would
// pass the column limit, aligned after the parenthesis.
std::string ReleaseParameters(const std::string& name) {
  constexpr std::string_view kInstance = "IfcInstance& instance,";
  constexpr std::string_view kLayout = "const IfcLayout& layout";
  const std::size_t head = std::string_view("void (").size() + name.size();
  // The width is measured with the definition's ") {", and the shorter declaration breaks at the
  // same place. The fixed text takes 22 + 1 + 23 + 3 = 49 columns, so a head of 51 still fits: a
  // release name of 45 characters, which is an identifier of 32 after "ReleaseBlocks".
  if (head + kInstance.size() + 1 + kLayout.size() + std::string_view(") {").size() <= 100) {
    return std::string(kInstance) + " " + std::string(kLayout);
  }
  return std::string(kInstance) + "\n" + std::string(head, ' ') + std::string(kLayout);
}

void EmitDeclarations(EmitContext& context) {
  FileBuilder out(context, "block_lifecycle", "step/model", "block_lifecycle_decls.h", false);
  out.Add(kDeclarationsHead);
  for (const EntityInfo& entity : context.model.entities) {
    out.Landmark(entity);
    if (Constructs(entity)) out.Add("void {{name}}(void* block);\n", {{"name", Constructor(entity)}});
    if (entity.ownsHeapData) out.Add("void {{name}}(void* block);\n", {{"name", Destructor(entity)}});
    out.Add("void {{name}}({{parameters}});\n",
            {{"name", Release(entity)}, {"parameters", ReleaseParameters(Release(entity))}});
  }
  out.Add("\n}  // namespace ifc\n");
}

void EmitShard(EmitContext& context, const Shard& shard) {
  const SchemaModel& model = context.model;
  FileBuilder out(context, "block_lifecycle", "step/model",
                  "block_lifecycle_" + shard.suffix + ".cpp", true);
  out.Add(kShardHead);
  for (int index = shard.first; index <= shard.last; ++index) {
    const EntityInfo& entity = model.Entity(index);
    out.Landmark(entity);
    if (Constructs(entity)) {
      // Placement new allocates nothing: the caller provides storage that is large and aligned
      // enough for the block. The include of <new> in kShardHead serves this line.
      out.Add("void {{name}}(void* block) {\n  using Block = {{id}}Block;\n  new (block) Block;\n}\n",
              {{"name", Constructor(entity)}, {"id", entity.identifier}});
    }
    if (entity.ownsHeapData) {
      out.Add("void {{name}}(void* block) {\n  using Block = {{id}}Block;\n"
              "  static_cast<Block*>(block)->~Block();\n}\n",
              {{"name", Destructor(entity)}, {"id", entity.identifier}});
    }
    // The release table has no nullptr rows, so an entity with nothing to release still needs a
    // function. Its parameters stay unnamed because the empty body does not use them.
    if (entity.releaseChain.empty()) {
      out.Add("void {{name}}(IfcInstance&, const IfcLayout&) {}\n", {{"name", Release(entity)}});
      continue;
    }
    out.Add("void {{name}}({{parameters}}) {\n  const IfcReleasedBlocks blocks(instance, layout);\n",
            {{"name", Release(entity)}, {"parameters", ReleaseParameters(Release(entity))}});
    // An entity listed in releaseChain must have ownsHeapData set, because only then is the
    // destructor named here declared and defined. The calls follow the order of the list.
    for (int e : entity.releaseChain) {
      out.Add("  blocks.Destroy({{index}}, {{destructor}});\n",
              {{"index", Int(e)}, {"destructor", Destructor(model.Entity(e))}});
    }
    out.Add("}\n");
  }
  out.Add("\n}  // namespace ifc\n");
}

void EmitTables(EmitContext& context) {
  const SchemaModel& model = context.model;
  FileBuilder out(context, "block_lifecycle", "step/model", "block_lifecycle_table.cpp", true);
  out.Add(kTableHead);
  // One row per entity index, then the user-defined entity's.
  auto table = [&](std::string_view declaration, auto rowOf, std::string_view userDefined) {
    // Rows are positional and the index is just a trailing comment, so model.entities has to be in
    // entity-index order. kEntityCount includes the user-defined entity, which is not in the model
    // and takes the last row.
    out.Add("{{declaration}}[kEntityCount] = {\n", {{"declaration", std::string(declaration)}});
    for (const EntityInfo& entity : model.entities) {
      out.Add("    {{name}},  // {{index}}\n", {{"name", rowOf(entity)}, {"index", Int(entity.index)}});
    }
    out.Add("    {{last}},\n};\n", {{"last", std::string(userDefined)}});
  };
  table("const IfcBlockConstructor BlockConstructors",
        [](const EntityInfo& e) { return Constructs(e) ? Constructor(e) : "nullptr"; },
        "ConstructUserDefinedBlock");
  out.Add("\n");
  table("const IfcBlockDestructor BlockDestructors",
        [](const EntityInfo& e) { return e.ownsHeapData ? Destructor(e) : "nullptr"; },
        "DestroyUserDefinedBlock");
  out.Add("\n");
  table("const IfcReleaseBlocks ReleaseBlocksTable", [](const EntityInfo& e) { return Release(e); },
        "ReleaseBlocksUserDefined");
  out.Add("\n}  // namespace ifc\n");
}

}  // namespace

// ShardsOf has to cover each entity index exactly once: a gap would leave table rows without a
// definition, an overlap would define functions twice.
void EmitBlockLifecycle(EmitContext& context) {
  EmitDeclarations(context);
  for (const Shard& shard : ShardsOf(context.model.EntityCount())) EmitShard(context, shard);
  EmitTables(context);
}

}  // namespace exprgen
