// Curtain walls: objects of generated parts, without material; their node
// comes from the dispatch, their parts go to it.
#include "convert/element_nodes.h"
#include "convert/products/product_import.h"

namespace convert {

namespace {

constexpr ProductKind kKind{"IFCCURTAINWALL", nullptr, "CW", ElemType_Object, ElemType_Object, 26, 0,
                            ObjectStep::Standard, false, true, false};

}  // namespace

void ImportCurtainWall(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object) {
  ImportProduct(context, object, kKind);
}

}  // namespace convert
