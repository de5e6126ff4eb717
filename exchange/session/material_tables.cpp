/*
 * Looks a table up by a linear walk over the file's IfcTable instances.
 */
#include "exchange/session/material_tables.h"

#include "addon/hostapi/hostapi.h"
#include "exchange/session/relations.h"

namespace exchange {

uint8_t FindIfcTableByName(ifc::IfcFile& file, const char* name, ifc::IfcTable_Hnd* table) {
  if (!name) return 0;
  for (ifc::IfcInstance* instance : CollectInstances(file, ifc::kIfcTable)) {
    const ifc::IfcString tableName = ifc::IfcTable_Hnd(instance).GetName();
    if (!tableName.IsSet() || !hostapi::CompareText(tableName.Text(), name, true)) continue;
    // Written only on a match; a miss leaves the caller's handle as it was.
    if (table) *table = ifc::IfcTable_Hnd(instance);
    return 2;
  }
  return 0;
}

}  // namespace exchange
