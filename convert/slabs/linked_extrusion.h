// What the slab, roof and zone exporters share: the extruded body of the
// instance the current file holds for a host element, compared with the
// host's body (the same, moved, or another), the instance moved with the
// opening elements that void it, and what a kept or rewritten instance
// gives up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "exchange/session/session.h"
#include "geometry/geometry.h"
#include "shapes/shapes.h"
#include "step/typed/typed.h"

namespace convert {

// The product's body read as an extrusion from its best representation
// under its placement (world coordinates, host units), with the bodies of
// the opening elements voiding it when asked; false when the body is no
// extrusion or cannot be read.
bool ReadLinkedExtrusion(const ifc::IfcProduct_Hnd& product, bool withOpenings, shapes::CXExtruded* out);
// The same from the product's first representation, when its type is
// "SweptSolid" or "Clipping".
bool ReadFirstLinkedExtrusion(const ifc::IfcProduct_Hnd& product, bool withOpenings, shapes::CXExtruded* out);

// kSameShape, kMovedShape or kOtherShape: the host's body (its profile in
// its own system, its element below its story) against the linked body read
// from the file (in the world, its story `storyLevel` up). Both are taken
// as the solids they are, from their lower faces up; the outlines match
// point by point from any start in either sense, the openings by their
// plan outlines. Moved, `motion` is the turn about the vertical and the
// shift that carry the linked body onto the host's.
int32_t CompareWithLinked(const shapes::CXExtruded& host, const shapes::CXExtruded& linked, double storyLevel,
                          LocalTran* motion);

// The linked product kept as it is, or moved with the host element (with
// the opening elements voiding it when asked), when the host body is its
// body; then it gets what every written element gets (ExportKeptElementData)
// and the answer is true. False, nothing written, for another body.
bool KeepLinkedProduct(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                       const shapes::CXExtruded& body, const ifc::IfcProduct_Hnd& product, bool withOpenings,
                       int32_t nodeClass);

// The material (a material, layer set usage ...) related to the root; a
// null material relates nothing.
void AssociateMaterial(exchange::ExportContext& context, const ifc::IfcRoot_Hnd& root, ifc::IfcInstance* material);
// The layer set usage of the body's material, of its vertical thickness
// along the third axis, negative from its top, related to the root.
void AssociateLayerSetUsage(exchange::ExportContext& context, const shapes::CXExtruded& body,
                            const ifc::IfcRoot_Hnd& root);

// The product moved by the motion (host units, a turn about the vertical):
// a new placement where it stands now; when asked, every opening element
// that voids it a new placement at the same place relative to the moved
// one. The placements given up go when nothing else is placed by them.
void MoveProduct(exchange::ExportContext& context, const ifc::IfcProduct_Hnd& product, const LocalTran& motion,
                 bool withOpenings);
// A new placement and shape for the product; the old ones go.
void ReplacePlacementAndShape(const ifc::IfcProduct_Hnd& product, const ifc::IfcObjectPlacement_Hnd& placement,
                              const ifc::IfcProductRepresentation_Hnd& shape);
// The openings of an element whose body is written anew: an opening
// element voiding it whose plan outline is that of one of the body's holes
// stays as it is; the others lose their relation and are marked deleted;
// the holes no opening element had are written as new ones. `ids`, when
// given, holds for each hole of the body the GlobalId kept for it ("" for
// none), which a new opening element takes; it returns the GlobalId each
// hole's opening element has now.
void RewriteOpenings(exchange::ExportContext& context, const shapes::CXExtruded& body,
                     const ifc::IfcElement_Hnd& element, std::vector<std::string>* ids = nullptr);

// The outline's points in the plan, z 0, its closing point left out.
std::vector<P3Vector> PlanOutlineOf(const CurveEvaluator& curve);
// The same points in any order and from any start.
bool SamePlanOutline(const std::vector<P3Vector>& a, const std::vector<P3Vector>& b);

// The GlobalId of a new instance for the element of entry i whose linked
// instance is of another kind: that instance is marked deleted, and its
// GlobalId, when it holds the element's, goes to the new one, so that one
// instance not marked deleted holds it.
std::string TakeOverGlobalId(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                             ifc::IfcInstance* replaced);

// The representations of a new body: the extrusion's "Body" (with its
// transform) and a box when CXBBox makes one; null when the body cannot be
// written.
ifc::IfcProductDefinitionShape_Hnd ExportExtrudedShape(exchange::ExportContext& context, shapes::CXExtruded& body,
                                                       LocalTran* transform);

// What every slab, roof or zone written gets, whether kept or new: its
// properties, its tree node's attributes and sets (and the instance for the
// tree's zones), its quantities, its layer and colour.
void ExportKeptElementData(exchange::ExportContext& context, ElemRecArray records, int32_t i, int32_t nodeClass,
                           const ifc::IfcProduct_Hnd& product);

}  // namespace convert
