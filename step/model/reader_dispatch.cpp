/*
 * Finds entity descriptors by hashed keyword and holds the table of record readers, filled at
 * first with an entry that builds nothing.
 */
#include "step/model/reader_dispatch.h"

#include <string>

#include "step/engine/engine.h"

namespace ifc {
namespace {

// Being constexpr lets the table be filled at compile time, so readers stored during start-up
// cannot be overwritten by its own initialisation.
constexpr std::array<IfcReadInstance, kEntityCount> WithoutReaders() {
  std::array<IfcReadInstance, kEntityCount> table{};
  for (IfcReadInstance& entry : table) entry = ReadInstanceUserDefined;
  return table;
}

const IfcEntityDescriptor* FindInChain(const IfcEntityNameTable& table, std::string_view keyword,
                                       uint32_t hash) {
  // The low eight bits of the hash choose the bucket: 0x1234 goes to 0x34. The full hash then
  // spares most text comparisons.
  for (const IfcEntityNameRecord* r = table.buckets[hash & 0xFF]; r != nullptr; r = r->next) {
    if (r->hash == hash && keyword == r->name) return r->descriptor;
  }
  return nullptr;
}

}  // namespace

IfcInstance* ReadInstanceUserDefined(IfcFile&, uint32_t, const StepParam*) { return nullptr; }

constinit std::array<IfcReadInstance, kEntityCount> ReadInstanceTable = WithoutReaders();

const IfcEntityDescriptor* FindEntityByName(std::string_view keyword) {
  const uint32_t hash = KeywordHash(keyword);
  // A keyword present in both tables gets the descriptor from EntityAltNameTable.
  if (const IfcEntityDescriptor* d = FindInChain(EntityAltNameTable, keyword, hash)) return d;
  return FindInChain(EntityNameTable, keyword, hash);
}

const IfcEntityDescriptor* EntityByName(std::string_view keyword, uint32_t instanceNumber) {
  if (const IfcEntityDescriptor* d = FindEntityByName(keyword)) return d;
  std::string line = "Instance #";
  line.append(UDecText(instanceNumber).View());
  line.append(IfcMessageText(IfcMsg::NoDeclaration, {keyword}));
  IfcReport(IfcMsg::NoDeclaration, line);
  return nullptr;
}

}  // namespace ifc
