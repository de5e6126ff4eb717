// The relationships with which a save ties objects together: aggregation,
// nesting and containment. Each extends the relationship of its kind that
// the relating object already has, so that a save into a file read earlier
// never writes a second one, and none takes an object it already relates.
#pragma once

#include "exchange/session/export_context.h"

namespace exchange {

// The object's IsDecomposedBy and ContainsElements relationships, in the
// order of its inverses; empty for a dead handle.
ifc::IfcSet<ifc::IfcRelDecomposes_Hnd> GetDecompositions(const ifc::IfcHandle& object);
ifc::IfcSet<ifc::IfcRelContainedInSpatialStructure_Hnd> GetContainments(const ifc::IfcHandle& spatial);

// Nothing for an unset or empty list. The objects join the first live
// IfcRelAggregates among the relating object's decompositions; without one
// a new IfcRelAggregates with a new GlobalId, the save's owner history and
// the two texts relates them. Objects the relationship already holds,
// repeats in the list and objects that are not live are left out.
void AggregateObjects(ExportContext& context, const ifc::IfcObject_Hnd& relating, const char* name,
                      const char* description, const ifc::IfcSet<ifc::IfcObject_Hnd>& objects);
// The same with IfcRelNests: the first IfcRelNests, else the first
// IfcRelAggregates, takes the objects; a new relationship is an IfcRelNests.
void NestObjects(ExportContext& context, const ifc::IfcObject_Hnd& relating, const char* name,
                 const char* description, const ifc::IfcSet<ifc::IfcObject_Hnd>& objects);
// The products join the first containment of the spatial element, or a new
// IfcRelContainedInSpatialStructure.
void ContainElements(ExportContext& context, const ifc::IfcSpatialStructureElement_Hnd& spatial, const char* name,
                     const char* description, const ifc::IfcSet<ifc::IfcProduct_Hnd>& products);

}  // namespace exchange
