// CXExtruded: the extruded solid between host elements and IFC bodies, the
// kernel's model with the IFC representation it was read from or written
// to. Made, it takes the current length factor for its profiles. It is
// built from a host element or an IFC body, turned into host beams,
// columns, slabs, roofs and zones, and written as IFC; the cut records of
// host elements move between the host and its cut array.
#pragma once

#include <cstdint>
#include <vector>

#include "addon/elements/elements.h"
#include "exchange/session/session.h"
#include "geometry/geometry.h"
#include "shapes/any_handle.h"
#include "step/typed/typed.h"

namespace shapes {

class CXExtruded : public CXAnyHandle, public CXExtrudedModel {
 public:
  CXExtruded();
  CXExtruded(const CXExtruded& other) : CXExtruded() { Assign(other); }
  CXExtruded& operator=(const CXExtruded& other) { return Assign(other); }
  ~CXExtruded() override = default;

  CXExtruded& Assign(const CXExtruded& source);

  // Export: the extrusion of a host column, beam, slab, roof or zone (its
  // outline, position, depth, material, roof plane and opening directions,
  // cuts). False when the element has no outline or position, and for a
  // roof whose contours give no sweep or a horizontal one.
  bool FromHostElement(ElemRecArray records, int32_t entry);

  // Import: the host beam or column of a rectangular (beams, columns) or
  // round (columns) profile swept along the position's z axis, stored with
  // its cuts. False, nothing written, for another shape or sweep.
  bool ToHostMember(ElemRecArray records, int32_t entry);
  // Import: the host slab, roof or zone with its polygon, levels,
  // thickness or height, roof plane and edge kind (and per-edge angles where
  // the contours are swept differently), zone label and parameters, and
  // cuts.
  bool ToHostElement(ElemRecArray records, int32_t entry);
  // One edge-angle entry per polygon vertex of a roof.
  bool WriteRoofEdgeAngles(ElemRecArray records, int32_t entry);

  // Import: the first item of the representation that is an extruded area
  // solid or a clipping chain over one: profile and openings placed under
  // the parent transform (world coordinates for the element's absolute
  // placement), the sweep in the position's system, the cuts in the
  // parent's system with their strips from the body's footprint. The body
  // handle is set whatever the outcome.
  bool ReadRepresentationItem(const ifc::IfcRepresentation_Hnd& representation, const LocalTran& parent);
  // Import: the bodies of the opening elements that void the element, each
  // appended with its world sweep; false when one of them could not be
  // read (an opening without representation adds nothing). When asked,
  // the opening element of each body appended, in the same order.
  bool ReadOpeningBodies(const ifc::IfcElement_Hnd& element, std::vector<ifc::IfcInstance*>* readOpenings = nullptr);

  // Export: the material of a slab or roof as a layer set of its vertical
  // thickness along the third axis; of a beam or column its own material.
  bool MaterialLayerSetUsage(ifc::IfcMaterialLayerSetUsage_Hnd* out, exchange::ExportContext& context) const;
  bool Material(ifc::IfcMaterial_Hnd* out, exchange::ExportContext& context) const;

  // Reading: the representation the solid came from; writing: the one made.
  ifc::IfcRepresentation_Hnd bodyHandle;
};

// The cut records of the element into the cut array, each completed with
// its polygon (a beam's from its section, other elements' around the
// profile; a cut that cannot be completed keeps its plane without strip).
// An element without records leaves the array as it was. False only for a
// null array.
bool FromHostCuts(ElemRecArray records, int32_t entry, CXCutParams* cuts, const CurveEvaluator* profile);
// The element's cut records from the array, each moved into the element's
// system; a slot without a plane (a half-space that could not be read) is
// left out. False when the array is incomplete or empty.
bool ToHostCuts(const CXCutParams& cuts, ElemRecArray records, int32_t entry, const LocalTran& elementTransform);

}  // namespace shapes
