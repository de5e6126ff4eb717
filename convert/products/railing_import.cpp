// Railings: objects of generated parts; their node comes from the dispatch.
#include "convert/element_nodes.h"
#include "convert/products/product_import.h"

namespace convert {

namespace {

constexpr ProductKind kKind{"IFCRAILING", nullptr, "RL", ElemType_Object, ElemType_Object, 35, 0,
                            ObjectStep::Standard, true, true, false};

}  // namespace

void ImportRailing(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object) {
  ImportProduct(context, object, kKind);
}

}  // namespace convert
