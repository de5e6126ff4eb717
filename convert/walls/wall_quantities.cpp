// The quantities are measured on the host's own 3D body of the wall, holes
// and gables included, so that they state what the host built.
#include "convert/walls/wall_quantities.h"

#include <cmath>

#include "convert/walls/wall_item.h"
#include "properties/properties.h"

namespace convert {

using namespace ifc;

namespace {

constexpr const char* kClassification = "QTO_CLASSIFICATION";

// Every skin's share of the volume by its thickness, in a set named after
// its fill.
void ExportSkinVolumes(exchange::ExportContext& context, const IfcObject_Hnd& object, int16_t composite,
                       double volume) {
  char name[256] = {};
  int16_t skins = 0;
  double total = 0;
  // The total divides every share below, so a composite without thickness writes no skin volumes.
  if (!GetCompositeInfo(composite, name, &skins, &total) || total <= CoarseTolerance) return;
  for (int32_t k = 0; k < skins; ++k) {
    int16_t fill = 0;
    char fillName[256] = {};
    double thickness = 0;
    if (!GetCompositeSkin(composite, name, k, &fill, fillName, &thickness)) continue;
    if (thickness <= CoarseTolerance || thickness > total) continue;
    // A skin 0.1 thick in a composite of 0.4 gets a quarter of the volume: 2 of 8. The share goes
    // by thickness alone, so gables and holes are spread over the skins in that same proportion.
    const properties::QuantityList one{IfcPhysicalQuantity_Hnd(
        properties::CreateQuantityVolume(context, "volume", kClassification, thickness * volume / total).instance)};
    properties::CreateElementQuantity(context, object, one, fillName);
  }
}

}  // namespace

// False means that nothing was written, because the option is off or the host's body could not be
// read. Each quantity is added only when its measurement succeeds, so true does not promise a
// complete set.
bool ExportWallQuantities(const CXWallItem& item, exchange::ExportContext& context, ElemRecArray records, int32_t i,
                          const IfcWall_Hnd& wall) {
  if (!exchange::GetQuantitiesOption()) return false;
  shapes::CXBrep body;
  RotationMatrix identity;
  identity.SetIdentity();
  if (!body.ReadPlacedItem(records, i, identity, false)) return false;
  const IfcObject_Hnd object(wall.instance);
  const WallItemParams& p = item.params;
  properties::QuantityList list;
  double volume = 0;
  if (body.GetVolume(&volume)) {
    list.push_back(
        IfcPhysicalQuantity_Hnd(properties::CreateQuantityVolume(context, "volume", kClassification, volume).instance));
    // A negative fill index stands for a composite: -3 is composite 3. Its skins are written in
    // sets of their own, before the wall's set.
    if (p.fillIndex < 0) ExportSkinVolumes(context, object, int16_t(-p.fillIndex), volume);
  }
  double area = 0;
  if (body.GetHorizontalArea(&area))
    list.push_back(IfcPhysicalQuantity_Hnd(
        properties::CreateQuantityArea(context, "horizontal area", kClassification, area).instance));
  P3Vector d = P3Vector::Subtract(p.axisEnd, p.axisBegin);
  // The side areas are looked up by a level direction, so a difference in height between the axis
  // ends is dropped before the length is taken.
  d.z = 0;
  const double length = P3Vector::Length(d);
  if (length > CoarseTolerance) d = P3Vector::Scale(1 / length, d);
  double left = 0, right = 0;
  bool sides = false;
  // The other kinds have no pair of side faces to tell apart here, so their set goes without face
  // areas.
  if (p.kind == kWallStraight) {
    sides = body.GetSideAreas(&left, &right, d);
  } else if (p.kind == kWallCurved) {
    P3Vector centre;
    sides = ArcCenterFromChord(p.axisBegin, p.axisEnd, p.arcAngle, &centre) &&
            body.GetSideAreasAroundCentre(&left, &right, centre);
  } else if (p.kind == kWallTrapezoid) {
    // The normal points from the axis to the side on which the body lies: right of the axis, or
    // left with the positive sense.
    P3Vector n(d.y, -d.x, 0);
    if (p.positiveSense) n = P3Vector::Scale(-1, n);
    // The direction of the face opposite the axis, which is not parallel to it when the end
    // thicknesses differ. An axis from (0, 0) to (4, 0), thicknesses 0.3 and 0.5 and no positive
    // sense give (4, -0.2).
    const P3Vector second =
        P3Vector::Subtract(P3Vector::Add(p.axisEnd, P3Vector::Scale(p.endThickness - p.thickness, n)), p.axisBegin);
    // With the body left of the axis the slanting face is the left one, otherwise the right one;
    // swapping the two directions keeps left and right true to the axis.
    sides = p.positiveSense ? body.GetSideAreasTwoDirections(&left, &right, second, d)
                            : body.GetSideAreasTwoDirections(&left, &right, d, second);
  }
  if (sides) {
    list.push_back(IfcPhysicalQuantity_Hnd(
        properties::CreateQuantityArea(context, "left face area", kClassification, left).instance));
    list.push_back(IfcPhysicalQuantity_Hnd(
        properties::CreateQuantityArea(context, "right face area", kClassification, right).instance));
  }
  properties::CreateElementQuantity(context, object, list, nullptr);
  return true;
}

}  // namespace convert
