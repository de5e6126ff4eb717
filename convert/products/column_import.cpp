// Columns: a native host column when the extrusion allows, else an object
// of an extruded or B-rep part.
#include "convert/element_nodes.h"
#include "convert/products/product_import.h"

namespace convert {

namespace {

constexpr ProductKind kKind{"IFCCOLUMN_STANDARD", "IFCCOLUMN_ARBITRARY", "CL", RecType_IfcColumn, ElemType_Column, 0,
                            kColumnNode, ObjectStep::Member, true, true, false};

}  // namespace

void ImportColumn(exchange::ImportContext& context, const ifc::IfcObject_Hnd& object) {
  ImportProduct(context, object, kKind);
}

}  // namespace convert
