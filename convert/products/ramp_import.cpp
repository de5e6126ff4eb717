// Ramps: an object of a generated part; then their flights and other parts,
// each once.
#include "convert/element_nodes.h"
#include "convert/products/product_import.h"

namespace convert {

namespace {

constexpr ProductKind kKind{"IFCRAMP", nullptr, "RA", ElemType_Object, ElemType_Object, 36, kRampNode,
                            ObjectStep::Standard, true, true, false};

}  // namespace

void ImportRamp(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object) {
  ImportProduct(context, object, kKind);
  if (ifc::IsLiveInstance(object.instance)) context.DispatchRelated(exchange::IsDecomposedBy(object.instance));
}

}  // namespace convert
