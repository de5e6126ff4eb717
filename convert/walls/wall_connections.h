// The joins of walls that IfcRelConnectsPathElements connect, and the
// removal of a wall's connections from the current file before a save
// writes them again.
#pragma once

#include "addon/elements/elements.h"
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
// The wall's earlier connections removed, then one IfcRelConnectsPathElements
// for each joint of the host wall with a wall the file holds already, along
// the part of their outlines they share.
void ExportWallConnections(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                           const ifc::IfcWall_Hnd& wall);

}  // namespace convert
