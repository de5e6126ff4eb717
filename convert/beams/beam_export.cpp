// The export of host beams and objects of beam parts as IfcBeams.
#include "convert/beams/member_export.h"

#include "tree/tree.h"

namespace convert {

int16_t ExportBeam(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                   const ifc::IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products) {
  static const MemberKind kBeam{ElemType_Beam, ifc::IfcBeam_Hnd::kEntityIndex, tree::kBeamNode,
                                NewMemberInstance<ifc::CreateIfcBeam>, NewMemberPlacement};
  return ExportMember(kBeam, context, records, i, storey, products);
}

}  // namespace convert
