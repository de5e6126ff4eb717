// Stair flights: objects of generated parts.
#include "convert/element_nodes.h"
#include "convert/products/product_import.h"

namespace convert {

namespace {

// A failed host creation goes to the error list as item 40. The flight is not marked as a system
// element, unlike the stair it belongs to.
constexpr ProductKind kKind{"IFCSTAIRFLIGHT", nullptr, "SF", ElemType_Object, ElemType_Object, 40, kStairFlightNode,
                            ObjectStep::Standard, true, true, false};

}  // namespace

void ImportStairFlight(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object) {
  ImportProduct(context, object, kKind);
}

}  // namespace convert
