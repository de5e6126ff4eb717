// Ramp flights: objects of generated parts.
#include "convert/element_nodes.h"
#include "convert/products/product_import.h"

namespace convert {

namespace {

// A failed host creation goes to the error list as item 37. Material, layer and colour apply to a
// flight, but it is not marked as a system element.
constexpr ProductKind kKind{"IFCRAMPFLIGHT", nullptr, "RF", ElemType_Object, ElemType_Object, 37, kRampFlightNode,
                            ObjectStep::Standard, true, true, false};

}  // namespace

void ImportRampFlight(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object) {
  ImportProduct(context, object, kKind);
}

}  // namespace convert
