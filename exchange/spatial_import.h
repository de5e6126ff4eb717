// The conversion of the file's spatial structure into the host: the project
// with its units and north direction, its sites (the host's city and the
// site element), buildings and storeys (host stories by elevation), and
// every object below them sent to the dispatch.
#pragma once

#include <cstdint>
#include <vector>

#include "exchange/session/session.h"

namespace exchange {

// Project: user data, north direction, units, then its decomposition.
void ImportProject(ImportContext& context);
void ImportUnits(const ifc::IfcSet<ifc::IfcUnit>& units);
void ImportNamedUnit(const ifc::IfcHandle& unit);
// The number of prefixed units in one unprefixed unit of the unit type's
// dimension: the prefix's scale, squared for areas and cubed for volumes.
double SIPrefixScale(const ifc::IfcSIPrefix& prefix, const ifc::IfcUnitEnum& unitType);
// An SI unit's prefix scale times x into the factor of its unit type, or
// into the fallback when its type has none.
void StoreUnitFactor(const ifc::IfcHandle& unit, double x, double* fallback = nullptr);
// True when a north direction went to the host.
bool ImportRepresentationContexts(ImportContext& context);

void ImportSite(ImportContext& context);
bool ImportSiteCoordinates(ImportContext& context, const ifc::IfcSite_Hnd& site);
bool ImportSiteGeometry(const ifc::IfcSite_Hnd& site, ImportContext& context, ElemRecArray* records,
                        int32_t* last);
void ImportBuilding(ImportContext& context);
void ImportStorey(ImportContext& context);

// The storeys and the other objects below a building: sub-buildings down to
// depth 2 give theirs to it; false for a missing list or a deeper depth.
bool CollectDecomposedStoreys(const InstanceList& relations, InstanceList* storeys, InstanceList* others,
                              int32_t depth);
bool CollectContainedStoreys(const InstanceList& relations, InstanceList* storeys, InstanceList* others,
                             int32_t depth);
bool SortStoreysByElevation(InstanceList* storeys);
// In metres: the Elevation attribute when it is set and not 0, else the Z
// of the storey's placement.
double StoreyElevation(const ifc::IfcBuildingStorey_Hnd& storey);
// Entry i becomes the storey's record at the level the storey is given.
int32_t CreateHostStory(const ifc::IfcBuilding_Hnd& building, const ifc::IfcBuildingStorey_Hnd& storey,
                        ElemRecArray records, int32_t i, ImportContext& context);

}  // namespace exchange
