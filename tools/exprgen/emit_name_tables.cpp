// Family name_tables: EntityNameTable and EntityAltNameTable, their records
// grouped by bucket and chained from the highest entity index down, with the
// keyword hashes as constants.

#include <map>

#include "families.h"

namespace exprgen {
namespace {

constexpr std::string_view kHead = R"(#include "step/model/schema_dictionary.h"

namespace ifc {

)";

constexpr std::string_view kRecord =
    "    {{{next}}, &EntityDescriptors[{{index}}], EntityNameTexts[{{index}}], {{hash}}},\n";

}  // namespace

void EmitNameTables(EmitContext& context) {
  const SchemaModel& model = context.model;
  // Record array: by bucket, then by entity index; a chain runs from its
  // bucket's highest index down to the lowest.
  std::map<int, std::vector<int>> buckets;
  for (const EntityInfo& entity : model.entities) {
    buckets[static_cast<int>(entity.nameHash & 0xFF)].push_back(entity.index);
  }
  std::vector<int> order;
  std::map<int, int> position;  // entity index -> record position
  for (const auto& [bucket, members] : buckets) {
    for (int e : members) {
      position[e] = static_cast<int>(order.size());
      order.push_back(e);
    }
  }
  FileBuilder out(context, "name_tables", "step/model", "name_tables.cpp", true);
  out.Add(kHead);
  for (const char* table : {"EntityNameTable", "EntityAltNameTable"}) {
    out.Add("constinit const IfcEntityNameTable {{table}} = {\n    {\n", {{"table", table}});
    for (int e : order) {
      const EntityInfo& entity = model.Entity(e);
      const std::vector<int>& members = buckets[static_cast<int>(entity.nameHash & 0xFF)];
      std::string next = "nullptr";
      for (std::size_t k = 1; k < members.size(); ++k) {
        if (members[k] == e) {
          next = std::string("&") + table + ".records[" + Int(position[members[k - 1]]) + "]";
        }
      }
      out.Landmark(entity);
      out.Add(kRecord, {{"next", next}, {"index", Int(e)}, {"hash", Hex32(entity.nameHash)}});
    }
    out.Add("    },\n    {\n");
    for (int bucket = 0; bucket < 256; ++bucket) {
      const auto it = buckets.find(bucket);
      if (it == buckets.end()) {
        out.Add("        nullptr,  // {{bucket}}\n", {{"bucket", Int(bucket)}});
      } else {
        out.Add("        &{{table}}.records[{{record}}],  // {{bucket}}\n",
                {{"table", table}, {"record", Int(position[it->second.back()])},
                 {"bucket", Int(bucket)}});
      }
    }
    out.Add("    },\n};\n\n");
  }
  out.Add("}  // namespace ifc\n");
}

}  // namespace exprgen
