// The export of host columns and objects of column parts as IfcColumns.
#include "convert/beams/member_export.h"

#include "tree/tree.h"

namespace convert {

int16_t ExportColumn(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                     const ifc::IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products) {
  static const MemberKind kColumn{ElemType_Column, ifc::IfcColumn_Hnd::kEntityIndex, tree::kColumnNode,
                                  NewMemberInstance<ifc::CreateIfcColumn>, NewMemberPlacement};
  return ExportMember(kColumn, context, records, i, storey, products);
}

}  // namespace convert
