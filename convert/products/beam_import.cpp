// Beams: a native host beam when the extrusion allows, else an object of an
// extruded or B-rep part; the standard property sets of the file are kept.
#include "convert/element_nodes.h"
#include "convert/products/product_import.h"

namespace convert {

namespace {

constexpr ProductKind kKind{"IFCBEAM_STANDARD", "IFCBEAM_ARBITRARY", "BE", RecType_IfcBeam, ElemType_Beam, 0,
                            kBeamNode, ObjectStep::Member, true, true, false};

}  // namespace

void ImportBeam(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object) {
  ImportProduct(context, object, kKind);
}

}  // namespace convert
