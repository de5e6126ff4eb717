// Proxies: objects restored from their own property set, else of a reused
// or generated part without root-type data; no material, layer or colour,
// no tree node.
#include "convert/element_nodes.h"
#include "convert/products/product_import.h"

namespace convert {

namespace {

constexpr ProductKind kKind{"IFCPROXY_ARBITRARY", nullptr, "PR", ElemType_Object, ElemType_Object, 0, 0,
                            ObjectStep::Proxy, false, false, false};

}  // namespace

void ImportProxy(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object) {
  ImportProduct(context, object, kKind);
}

}  // namespace convert
