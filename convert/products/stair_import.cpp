// Stairs: a system object of a generated part; then their flights, railings
// and other parts, each once.
#include "convert/element_nodes.h"
#include "convert/products/product_import.h"

namespace convert {

namespace {

constexpr ProductKind kKind{"IFCSTAIR", nullptr, "ST", ElemType_Object, ElemType_Object, 39, kStairNode,
                            ObjectStep::Standard, true, true, true};

}  // namespace

void ImportStair(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object) {
  ImportProduct(context, object, kKind);
  if (ifc::IsLiveInstance(object.instance)) context.DispatchRelated(exchange::IsDecomposedBy(object.instance));
}

}  // namespace convert
