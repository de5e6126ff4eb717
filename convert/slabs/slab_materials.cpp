// The material of an imported slab or roof, and the warnings of where its
// layer set usage disagrees with its extruded body: the body has the say.
#include <cmath>

#include "convert/material_association.h"
#include "convert/slabs/slab_import.h"

namespace convert {

using namespace ifc;

namespace {

constexpr double kLayerTolerance = 0.00001;

constexpr int16_t kLayersNotParallel = 27;
constexpr int16_t kLayersOfOtherThickness = 28;
constexpr int16_t kLayersElsewhere = 29;

P3Vector LayerAxis(int32_t direction) {
  if (direction == 1) return GlobalXAxis;
  if (direction == 2) return GlobalYAxis;
  return GlobalZAxis;
}

// The first finding of the usage against the body, as a warning item; 0
// when they agree. The layer axis and the body's origin and sweep are taken
// in the element's system; the layers start at the offset, or a total
// below it when they run the negative way, the body at its origin, or its
// thickness below it when it is swept against the axis.
int16_t LayerSetFinding(const MaterialLayerSetRecord& layers, const shapes::CXExtruded& body) {
  const P3Vector axis = LayerAxis(layers.direction);
  P3Vector normal;
  if (body.GetProfileNormal(&normal) &&
      P3Vector::Length(P3Vector::Cross(body.placement.TransformDirection(axis), normal)) > kLayerTolerance)
    return kLayersNotParallel;
  const double thickness = body.GetHeight();
  if (std::fabs(layers.totalThickness - thickness) > kLayerTolerance) return kLayersOfOtherThickness;
  const double layersStart = layers.offset - (layers.positiveSense ? 0.0 : layers.totalThickness);
  const P3Vector sweep = body.PositionTransform().TransformDirection(body.extrusionDirection);
  double bodyStart = P3Vector::Dot(body.positionOrigin, axis);
  if (P3Vector::Dot(sweep, axis) < 0) bodyStart -= thickness;
  if (std::fabs(layersStart - bodyStart) > kLayerTolerance) return kLayersElsewhere;
  return 0;
}

}  // namespace

bool ImportSlabMaterials(const IfcSlab_Hnd& slab, const shapes::CXExtruded* body, ElemRecArray records,
                         int32_t entry) {
  MaterialAssociation association;
  const bool read = association.Read(IfcHandle(slab.instance), LengthUnitFactor);
  if (read && body && association.kind == 2) {
    const int16_t finding = LayerSetFinding(association.layerSet, *body);
    if (finding != 0) exchange::ReportWarningItem(finding, {static_cast<int32_t>(slab.instance->number)});
  }
  (void)association.ApplyToElement(records, entry);
  return true;
}

}  // namespace convert
