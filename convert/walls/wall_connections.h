// The joins of walls that IfcRelConnectsPathElements connect, and the
// removal of a wall's connections from the current file before a save
// writes them again.
#pragma once

#include "exchange/session/session.h"
#include "step/typed/typed.h"

namespace convert {

// Every IfcRelConnectsPathElements of two imported walls in the list, in
// order; the outcome of the last pair handled.
bool ImportWallConnections(exchange::ImportContext& context, const exchange::InstanceList& relations);
// The same as the import's step.
void ImportWallConnectionsStep(exchange::ImportContext& context, const exchange::InstanceList& relations);
// The wall's live connections and their geometry marked deleted.
void RemoveWallConnections(const ifc::IfcWall_Hnd& wall);

}  // namespace convert
