// Coverings: objects of generated parts.
#include "convert/element_nodes.h"
#include "convert/products/product_import.h"

namespace convert {

namespace {

// With the Standard step a reused part is tried first, then the covering's own stored part if its
// placement keeps Z vertical, then a generated one.
constexpr ProductKind kKind{"IFCCOVERING_ARBITRARY", nullptr, "CV", ElemType_Object, ElemType_Object, 25,
                            kCoveringNode, ObjectStep::Standard, true, true, false};

}  // namespace

void ImportCovering(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object) {
  ImportProduct(context, object, kKind);
}

}  // namespace convert
