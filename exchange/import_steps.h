// What the import conversion calls of the subsystems that come later: the
// IFC tree, the project and spatial structure, the import dispatch, the
// property sets and the wall connections. Until they are built each of these
// does nothing and says once per conversion in the report that it is not
// built yet, so that an import shows how far it got.
#pragma once

#include "exchange/session/session.h"
#include "step/engine/engine.h"
#include "step/file/file.h"

namespace exchange {

// "Warning: <step> is not built yet." the first time in this conversion.
void ReportStepNotBuilt(ImportContext& context, ImportStep step);

// While entity types have no reader, their records are dropped without a
// word: says so, with how many of the file's records became instances.
void ReportRecordsWithoutReaders(ImportContext& context, const ifc::IfcFile& file);

}  // namespace exchange
