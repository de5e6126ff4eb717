/*
 * Fills the import's table with the converters, one function per kind of element, and with the
 * steps for the root conversion and the wall connections. RegisterImportSeams only stores these
 * functions; they run when the import calls them.
 */
#include "convert/import_registration.h"

#include "convert/element_nodes.h"
#include "convert/lib_name_collection.h"
#include "convert/products/product_import.h"
#include "convert/root_conversion.h"
#include "convert/slabs/slab_import.h"
#include "convert/spaces/space_import.h"
#include "convert/walls/wall_connections.h"
#include "convert/walls/wall_import.h"

namespace convert {
namespace {

// Each import checks its own table and scans the library once again, so
// that it sees the parts made since the last one.
void StartImport(exchange::ImportContext& context) {
  // State kept from an earlier import is dropped before the conversion table is checked; otherwise
  // remembered library indexes and walls would carry over into this one.
  CXLibNameCollection::Free();
  ForgetImportedWalls();
  (void)CheckRootConversionEntity(context);
}

}  // namespace

void RegisterImportSeams(exchange::ImportSeams& seams) {
  // Starting from a fresh table empties entries set before, so registering again leaves none
  // behind.
  seams = exchange::ImportSeams();
  seams.rootConversion = StartImport;
  using S = exchange::ImportStep;
  // The step's enumeration value is its index in the table.
  const auto set = [&](S step, exchange::ImportObjectStep run) { seams.steps[static_cast<size_t>(step)] = run; };
  set(S::NotHandledElement, ImportNotHandledElement);
  set(S::Beam, ImportBeam);
  set(S::BuildingElementProxy, ImportBuildingElementProxy);
  set(S::Column, ImportColumn);
  set(S::Covering, ImportCovering);
  set(S::CurtainWall, ImportCurtainWall);
  set(S::DistributionElement, ImportDistributionElement);
  set(S::Proxy, ImportProxy);
  set(S::Railing, ImportRailing);
  set(S::Ramp, ImportRamp);
  set(S::RampFlight, ImportRampFlight);
  set(S::Slab, ImportSlab);
  set(S::Space, ImportSpace);
  set(S::Stair, ImportStair);
  set(S::StairFlight, ImportStairFlight);
  seams.steps[static_cast<size_t>(exchange::ImportStep::Wall)] = ImportWall;
  seams.steps[static_cast<size_t>(exchange::ImportStep::WallStandardCase)] = ImportWallStandardCase;
  seams.wallConnections = ImportWallConnectionsStep;
}

}  // namespace convert
