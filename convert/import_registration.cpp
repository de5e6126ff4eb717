#include "convert/import_registration.h"

#include "convert/lib_name_collection.h"
#include "convert/root_conversion.h"
#include "convert/slabs/slab_import.h"
#include "convert/walls/wall_connections.h"
#include "convert/walls/wall_import.h"

namespace convert {
namespace {

// Each import checks its own table and scans the library once again, so
// that it sees the parts made since the last one.
void StartImport(exchange::ImportContext& context) {
  CXLibNameCollection::Free();
  ForgetImportedWalls();
  (void)CheckRootConversionEntity(context);
}

}  // namespace

void RegisterImportSeams(exchange::ImportSeams& seams) {
  seams = exchange::ImportSeams();
  seams.rootConversion = StartImport;
  seams.steps[static_cast<size_t>(exchange::ImportStep::Slab)] = ImportSlab;
  seams.steps[static_cast<size_t>(exchange::ImportStep::Wall)] = ImportWall;
  seams.steps[static_cast<size_t>(exchange::ImportStep::WallStandardCase)] = ImportWallStandardCase;
  seams.wallConnections = ImportWallConnectionsStep;
}

}  // namespace convert
