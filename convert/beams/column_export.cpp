// The export of host columns and objects of column parts as IfcColumns.
#include "convert/beams/member_export.h"
#include "convert/grids/grid_export.h"

#include "tree/tree.h"

namespace convert {

namespace {

// A column that stands on a crossing of the storey's grid axes, or within
// 0.1 of one, is placed on the grid.
ifc::IfcObjectPlacement_Hnd ColumnPlacement(exchange::ExportContext& context, const LocalTran& tran,
                                            const ifc::IfcBuildingStorey_Hnd& storey) {
  const ifc::IfcGridPlacement_Hnd onGrid = GetGridPlacement(context, tran, 0.1);
  if (ifc::IsLiveInstance(onGrid.instance)) return ifc::IfcObjectPlacement_Hnd(onGrid.instance);
  return NewMemberPlacement(context, tran, storey);
}

}  // namespace

int16_t ExportColumn(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                     const ifc::IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products) {
  static const MemberKind kColumn{ElemType_Column, ifc::IfcColumn_Hnd::kEntityIndex, tree::kColumnNode,
                                  NewMemberInstance<ifc::CreateIfcColumn>, ColumnPlacement};
  return ExportMember(kColumn, context, records, i, storey, products);
}

}  // namespace convert
