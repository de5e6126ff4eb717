// Building element proxies: objects restored from their own property set,
// else of a reused or generated part (without tilt or root-type data);
// their node comes from the dispatch.
#include "convert/element_nodes.h"
#include "convert/products/product_import.h"

namespace convert {

namespace {

constexpr ProductKind kKind{"IFCPROXY_ARBITRARY", nullptr, "PR", ElemType_Object, ElemType_Object, 0, 0,
                            ObjectStep::BuildingElementProxy, true, true, false};

}  // namespace

void ImportBuildingElementProxy(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object) {
  ImportProduct(context, object, kKind);
}

}  // namespace convert
