// What the object exporters share: the host body compared with the body a
// linked instance already has, the body and bounding-box representations
// with the placement of a new shape, the new shape given to a linked
// instance in place of what changed, and the properties, material and tree
// node every written object gets.
#pragma once

#include <cstdint>
#include <string>

#include "addon/elements/elements.h"
#include "exchange/session/session.h"
#include "shapes/shapes.h"
#include "step/typed/typed.h"

namespace convert {

// How a host body stands to the body of the instance it is linked to.
enum class LinkedBodyState {
  Same,     // equal where it stands: nothing of the shape is written
  Moved,    // equal in its own frame, placed elsewhere: a new placement
  Changed,  // another body: a new placement and shape
  Unknown,  // the stored body cannot be read as faces: the shape is kept
};

// The linked product's placement (less the story's level) and the faces
// of the representation its body is made of (faceted solids, surface
// models, else the prisms of extruded solids) against the host body, which
// is read in its own frame.
LinkedBodyState CompareWithLinkedBody(const shapes::CXBrep& body, const ifc::IfcProduct_Hnd& linked,
                                      double storyLevel);

struct ObjectShape {
  ifc::IfcProductDefinitionShape_Hnd shape;
  ifc::IfcLocalPlacement_Hnd placement;
};

// The body as a "Body" representation when asked, and its bounding box,
// in a new product shape, with the placement of the body's transform
// relative to the storey's. False, nothing but what failed made, when
// neither representation could be written.
bool ExportObjectShape(exchange::ExportContext& context, shapes::CXBrep& body, bool withBody,
                       const ifc::IfcBuildingStorey_Hnd& storey, ObjectShape* out);

// The linked product takes a new placement when its body moved, and a new
// shape with it when the body changed (nothing when the shape cannot be
// made); what it gives up is dropped. Same or unknown: nothing changes.
void RenewLinkedGeometry(exchange::ExportContext& context, const ifc::IfcProduct_Hnd& linked,
                         LinkedBodyState state, shapes::CXBrep& body, bool withBody,
                         const ifc::IfcBuildingStorey_Hnd& storey);

// The IFC Name of an element written anew: the Name of the node of the
// export's tree that stands for it (the one shown for the element, else the
// one its import kept for the instance it came from, whose Name is the one
// read), else the part's file name (at most 255 characters), else "NoName".
std::string ObjectIfcName(exchange::ExportContext& context, ElemRecArray records, int32_t i);
// The text the same node holds for another of its attributes (its
// ObjectType, its Tag, by attribute id); empty when it holds none.
std::string ObjectIfcText(exchange::ExportContext& context, ElemRecArray records, int32_t i, int32_t attribute);

// No node of the export's tree is written.
inline constexpr int32_t kNoTreeNode = -1;
// Of the element's nodes, the first of any class.
inline constexpr int32_t kAnyTreeNode = 0;

// What every written object gets, new or linked: its properties, its
// layer and colour, the material of its element when asked (a linked
// instance keeps a relation of the file to an equal material), and the
// node of the export's tree that stands for the element, of that class.
void ExportObjectProperties(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                            const ifc::IfcObject_Hnd& object, bool withMaterial, int32_t nodeClass);

}  // namespace convert
