// The import of IFC products that have no native host counterpart: each
// becomes a host object whose library part is restored from the program's
// own property set, reused from a shape converted earlier in the import, or
// generated from the product's shape; beams and columns first try to become
// native host beams and columns. The converters of the kinds share one
// entry step and differ by the table of their kind.
#pragma once

#include <cstdint>

#include "addon/elements/elements.h"
#include "exchange/session/session.h"
#include "step/typed/typed.h"

namespace convert {

// How a kind's conversion step makes the object.
enum class ObjectStep {
  Standard,              // reuse, else restore (upright only), else generate
  WithoutRepresentation, // the same; without a body only the restore makes it
  Proxy,                 // restore, else reuse, else generate, all without the root-type data
  BuildingElementProxy,  // as Proxy, generated without tilt, the material before placing
  Member,                // native beam or column, else an extruded or B-rep part
};

struct ProductKind {
  const char* kindName;         // the 'IFCS' text of a generated part ("IFCCOVERING_ARBITRARY")
  const char* arbitraryName;    // beams and columns: the B-rep part's kind name
  const char* code;             // the two-letter code of the part's name
  int32_t recordType;           // the user data's element type
  int32_t nodeElementType;      // the element type the tree node is registered with, unless it became an object
  int16_t failureError;         // the error-list item of a failed host creation; 0 none
  int32_t nodeClass;            // the tree node's class; 0 none
  ObjectStep step;
  bool material;                // the material association applies
  bool layerColor;              // layer and colour are read back
  bool markSystem;              // the element is a system element (stairs)
};

// The entry step: user data, conversion, host element with its GlobalId,
// property sets, link and tree node. A conversion that fails is warned,
// makes nothing and leaves the element a node of class 120.
void ImportProduct(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object, const ProductKind& kind);

// The distribution kind name by the first entity the instance holds.
const char* DistributionKindName(const ifc::IfcInstance* instance);

// The converters of the dispatch.
void ImportBeam(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object);
void ImportColumn(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object);
void ImportCovering(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object);
void ImportCurtainWall(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object);
void ImportDistributionElement(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object);
void ImportProxy(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object);
void ImportBuildingElementProxy(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object);
void ImportRailing(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object);
void ImportRamp(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object);
void ImportRampFlight(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object);
void ImportStair(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object);
void ImportStairFlight(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object);

}  // namespace convert
