/*
 * Turns the steps an import cannot carry out yet into warnings on the report stream, naming each
 * step at most once per context. The context's notBuiltReported bits hold what was already said,
 * and the check for records without readers reports its step through the same path before it adds
 * the record counts.
 */
#include "exchange/import_steps.h"

#include "addon/foundation/foundation.h"
#include "step/model/model.h"

namespace exchange {
namespace {

const char* StepText(ImportStep step) {
  switch (step) {
    case ImportStep::Tree:
      return "The IFC tree of the project";
    case ImportStep::RootConversion:
      return "The conversion of IFC root attributes into library-part parameters";
    case ImportStep::DeletedObjects:
      return "The removal of objects marked DELETED";
    case ImportStep::ProjectImport:
      return "The import of the project's units, contexts, sites, buildings, storeys and elements";
    case ImportStep::ObjectDispatch:
      return "The import dispatch by entity type";
    case ImportStep::GroupRows:
      return "The property-set rows of groups and zones";
    case ImportStep::WallConnections:
      return "The import of wall connections";
    case ImportStep::PropertyData:
      return "The property data XML of the project";
    case ImportStep::EntityReaders:
      return "Reading records of the schema's entity types";
  }
  return "A step of the import";
}

}  // namespace

// The step's enum value is itself the mask, so each ImportStep needs a bit that no other step
// shares: a step whose value overlaps one already reported would print nothing.
void ReportStepNotBuilt(ImportContext& context, ImportStep step) {
  const auto bit = static_cast<uint32_t>(step);
  if ((context.notBuiltReported & bit) != 0) return;
  context.notBuiltReported |= bit;
  ReportStream().Format("Warning: %s is not built yet.\n", StepText(step));
}

void ReportRecordsWithoutReaders(ImportContext& context, const ifc::IfcFile& file) {
  bool missing = false;
  // One placeholder reader in the table settles the question, so the scan ends at the first.
  for (int32_t e = 0; e < ifc::kUserDefinedEntity && !missing; ++e)
    missing = ifc::ReadInstanceTable[static_cast<size_t>(e)] == ifc::ReadInstanceUserDefined;
  if (!missing) return;
  ReportStepNotBuilt(context, ImportStep::EntityReaders);
  ReportStream().Format("Warning: %lld of the file's %lld records became instances.\n",
                        static_cast<long long>(file.Count()), static_cast<long long>(file.RecordCount()));
}

}  // namespace exchange
