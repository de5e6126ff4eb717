/*
 * Plugs the property-set functions into the seam tables of the import and the export; apart from
 * setting those entries, nothing runs here until one of them is called.
 */
#include "properties/exchange_steps.h"

#include "properties/config/pset_applier.h"
#include "properties/config/pset_config.h"
#include "properties/elements/property_data_xml.h"

namespace properties {
namespace {

// The write's result is dropped, so a data file that could not be written still has its
// configuration released and is not reported to the import.
void WritePropertyData(const FileNamePath&, const std::function<void()>& lastInstanceRead) {
  (void)WritePsetDataFile(lastInstanceRead);
  FreePsetConfigGlobals();
}

bool CollectObjectsForPsetXml(exchange::ExportContext& context) { return ResolvePropertyDataGroups(&context); }

}  // namespace

void RegisterPropertySetSteps(exchange::ImportSeams& import, exchange::ExportSeams& save) {
  import.groupRow = RegisterPropertyDataGroup;
  import.propertyData = WritePropertyData;
  save.createConfiguredPsetTables = LoadPropertyData;
  save.collectObjectsForPsetXml = CollectObjectsForPsetXml;
  save.freeConfiguredPsetTables = RenewPropertyData;
  save.freePsetConfigGlobals = FreePsetConfigGlobals;
  save.loadPsetConfig = HasPsetConfigFile;
  save.applyConfiguredPsetsToObjects = ApplyConfiguredPsetsToObjects;
}

}  // namespace properties
