// The export converter of walls: the host wall read into a wall item,
// compared with the IFC wall the current file holds for it, and written as
// a new IfcWallStandardCase or IfcWall, or given a new placement and shape,
// with its openings, doors, windows, connections and quantities.
#include "convert/walls/wall_export.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "convert/element_guids.h"
#include "convert/element_materials.h"
#include "convert/element_nodes.h"
#include "convert/lib_part_kinds.h"
#include "convert/openings/opening_export.h"
#include "convert/walls/ifc_access.h"
#include "convert/walls/wall_compare.h"
#include "convert/walls/wall_connections.h"
#include "convert/walls/wall_item.h"
#include "convert/walls/wall_quantities.h"
#include "properties/properties.h"

namespace convert {

using namespace ifc;
using ifcaccess::Live;

namespace {

// The frame at the begin of the axis with X along it.
LocalTran AxisFrame(const P3Vector& begin, const P3Vector& end) {
  P3Vector d = P3Vector::Subtract(end, begin);
  d.z = 0;
  if (P3Vector::Length(d) < CoarseTolerance) d = GlobalXAxis;
  const LocalPlace place(begin, GlobalZAxis, d);
  return LocalTran(&place);
}

}  // namespace

bool CXWallItem::ReadHostWall(ElemRecArray records, int32_t i) {
  valid = 0;
  const int32_t type = ElemRec_GetType(records, i);
  if (type == ElemType_Wall) {
    const PLElemRecord* r = ElemRec_PrepareWall(records, i, 1.0, 1.0);
    if (!r) return false;
    const WallConv& w = r->wall;
    params.kind = w.geometryCode;
    params.axisBegin = P3Vector(w.beginX, w.beginY, w.bottomElevation);
    params.axisEnd = P3Vector(w.endX, w.endY, w.bottomElevation);
    params.arcAngle = w.arcAngle;
    params.height = w.field96;
    params.thickness = w.thickness;
    params.endThickness = w.secondThickness;
    params.referenceOffset = w.referenceOffset;
    params.fillIndex = w.fill;
    params.positiveSense = w.referenceLocation ? 0 : 1;
  } else if (type == ElemType_Object) {
    params.kind = kWallLibraryPart;
  } else {
    return false;
  }
  isExternal = 2;
  if (exchange::OptionsRecord* options = exchange::GetOptions()) isExternal = options->ClassifyElementLayer(records, i);
  if (IsStandardCase()) {
    const LocalTran chord = AxisFrame(params.axisBegin, params.axisEnd);
    placement.tran = chord;
    if (IsCurved()) {
      // The tangent at the begin: the chord turned back by half the angle.
      P3Vector d = chord.TransformDirection(GlobalXAxis), tangent;
      (void)RotateVector2D(d, GlobalOrigin, -params.arcAngle / 2, tangent);
      const LocalPlace place(params.axisBegin, GlobalZAxis, tangent);
      placement.tran = LocalTran(&place);
    }
    placement.isSet = 1;
    valid = 1;
    (void)ReadHostOutline(records, i, placement.tran);
    // A straight wall's chord is its placement: its gables bound by the
    // outline as it was read.
    CurveEvaluator chordOutline;
    const CurveEvaluator* gableOutline = &outline;
    if (IsCurved()) {
      chordOutline.Assign(outline);
      LocalTran toChord = chord;
      for (P3Vector& p : chordOutline.points) {
        P3Vector local;
        (void)toChord.InverseTransformPoint(placement.tran.TransformPoint(p), &local);
        p = local;
      }
      gableOutline = &chordOutline;
    }
    (void)shapes::FromHostCuts(records, i, &cuts, gableOutline);
    if (IsCurved() && cuts.HasEntries()) {
      // The gables were read in the chord's frame; the outline lies in the
      // frame of the tangent at the begin.
      LocalTran toPlacement;
      LocalTran().ComposeInverse(toPlacement, placement.tran);
      LocalTran chordInPlacement;
      toPlacement.Compose(chordInPlacement, chord);
      cuts.Transform(chordInPlacement);
    }
    // The openings are read from their own records: the wall's 3D body,
    // which the host derives with its openings cut, is not read for them.
    ReadHostOpenings(records, i, nullptr);
    return true;
  }
  P3Vector origin, axis, reference;
  if (!ElemRec_GetPlacement(records, i, &origin, &axis, &reference)) return false;
  RotationMatrix matrix;
  matrix.SetRotationZ(0, 0, 0, Atan2Guarded(reference.y, reference.x));
  // A wall part's openings are written apart, as IfcOpeningElements: its
  // body is read as the host draws it without them.
  const bool read = type == ElemType_Object ? body.ReadPlacedItemWithoutOpenings(records, i, matrix, false)
                                            : body.ReadPlacedItem(records, i, matrix, false);
  if (!read) return false;
  const LocalPlace place(origin, GlobalZAxis, reference);
  placement.tran = LocalTran::ComposedWith(placement.tran, &place);
  placement.isSet = 1;
  valid = 1;
  // The host draws the wall in the story's system; the IfcWall carries its
  // body in its own, under its placement, as do a part's opening heads.
  if (!body.InverseTransformPoints(placement.tran)) return valid = 0, false;
  if (type == ElemType_Object) (void)ReadPartOpenings(records, i);
  return true;
}

int32_t CXWallItem::CompareWithIfc(const CXWallItem& host, double storyLevel, LocalTran* motion) const {
  return CompareWallFacts(FactsOfIfcWall(*this, storyLevel), FactsOfHostWall(host), motion);
}

int32_t CXWallItem::CompareWallPartWithIfc(const CXWallItem& host, double storyLevel, LocalTran* motion) const {
  return CompareWallPartPlaces(PlaceOfIfcWallPart(*this, storyLevel), PlaceOfHostWallPart(host), motion);
}

namespace {

// What every wall gets whether its shape is written or kept: its own
// fields as extended properties, its tree node's attributes and property
// sets, its quantities, its exterior flag, its layer and colour.
void ExportWallProperties(exchange::ExportContext& context, CXWallItem& item, ElemRecArray records, int32_t i,
                          const IfcWall_Hnd& wall) {
  const IfcObject_Hnd object(wall.instance);
  (void)ExportElementProperties(context, records, i, object);
  (void)ExportElementNode(context, kWallNode, records, i, IfcHandle(wall.instance));
  (void)ExportWallQuantities(item, context, records, i, wall);
  if (item.isExternal != 2)
    (void)ExportIsExteriorProperty(context, object, "Pset_WallCommon", "IsExternal", item.isExternal == 1);
  (void)ExportLayerColorProperties(context, records, i, object);
}

// The openings an earlier export made in a wall that changed, by the door
// or window filling each: the host's openings take them up again. Their
// relations to the wall and to their fillings go; openings and fillings no
// host opening takes up go with their placements and shapes.
void TakeUpOldOpenings(const IfcWall_Hnd& wall, CXWallItem& item) {
  struct Old {
    IfcInstance* opening;
    std::vector<IfcInstance*> fillings;
    bool taken = false;
  };
  std::vector<Old> old;
  ifcaccess::ForEach(GetHasOpenings(*wall.instance), [&](const IfcHandle& h) {
    const IfcRelVoidsElement_Hnd voids = Live<IfcRelVoidsElement_Hnd>(h);
    if (!voids.instance) return;
    // A deleted instance's attributes read unset: read them first.
    const IfcOpeningElement_Hnd opening =
        Live<IfcOpeningElement_Hnd>(IfcHandle(voids.GetRelatedOpeningElement().instance));
    voids.instance->flags |= kInstanceDeleted;
    if (!opening.instance) return;
    Old o{opening.instance, {}};
    ifcaccess::ForEach(GetHasFillings(*opening.instance), [&](const IfcHandle& f) {
      const IfcRelFillsElement_Hnd fills = Live<IfcRelFillsElement_Hnd>(f);
      if (!fills.instance) return;
      if (IfcInstance* filling = fills.GetRelatedBuildingElement().instance; IsLiveInstance(filling))
        o.fillings.push_back(filling);
      fills.instance->flags |= kInstanceDeleted;
    });
    old.push_back(o);
  });
  const auto takeUp = [&](CXOpening& opening) {
    CXAPIElement element(opening.hostType, opening.hostIndex);
    if (!element.Load()) return;
    IfcInstance* linked =
        exchange::FindLinkedInstance(opening.hostType, ElemRec_GetUniqueId(element.Record(), 0));
    if (!IsLiveInstance(linked)) return;
    for (Old& o : old) {
      if (o.taken) continue;
      if (o.opening == linked) {
        opening.openingInstance = IfcHandle(linked);
        o.taken = true;
        return;
      }
      for (IfcInstance*& filling : o.fillings) {
        if (filling != linked) continue;
        opening.openingInstance = IfcHandle(o.opening);
        opening.fillingInstance = IfcHandle(linked);
        filling = nullptr;
        o.taken = true;
        return;
      }
    }
  };
  for (CXOpening& door : item.doors) takeUp(door);
  for (CXOpening& window : item.windows) takeUp(window);
  const auto drop = [](IfcInstance* product) {
    const IfcProduct_Hnd p(product);
    DropPlacement(p.GetObjectPlacement());
    DropProductShape(p.GetRepresentation());
    product->flags |= kInstanceDeleted;
  };
  for (const Old& o : old) {
    for (IfcInstance* filling : o.fillings)
      if (filling && IsLiveInstance(filling)) drop(filling);
    if (!o.taken) drop(o.opening);
  }
}

// The wall, its openings and their fillings moved alike: each placement is
// moved where it stands, relative to the parent it had.
void MoveWithOpenings(exchange::ExportContext& context, const IfcWall_Hnd& wall, const LocalTran& motion,
                      double lengthFactor) {
  std::vector<IfcInstance*> products{wall.instance};
  ifcaccess::ForEach(GetHasOpenings(*wall.instance), [&](const IfcHandle& h) {
    const IfcRelVoidsElement_Hnd voids = Live<IfcRelVoidsElement_Hnd>(h);
    if (!voids.instance) return;
    IfcInstance* opening = voids.GetRelatedOpeningElement().instance;
    if (!IsLiveInstance(opening)) return;
    products.push_back(opening);
    ifcaccess::ForEach(GetHasFillings(*opening), [&](const IfcHandle& f) {
      const IfcRelFillsElement_Hnd fills = Live<IfcRelFillsElement_Hnd>(f);
      if (fills.instance && IsLiveInstance(fills.GetRelatedBuildingElement().instance))
        products.push_back(fills.GetRelatedBuildingElement().instance);
    });
  });
  for (IfcInstance* product : products) (void)context.MoveObjectPlacement(IfcProduct_Hnd(product), motion, lengthFactor);
}

}  // namespace

int16_t ExportWall(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                   const IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products) {
  std::unique_ptr<CXWallItem> item(new (std::nothrow) CXWallItem);
  if (!item) return 1;
  (void)item->ReadHostWall(records, i);
  const int32_t type = ElemRec_GetType(records, i);
  IfcWall_Hnd wall = Live<IfcWall_Hnd>(IfcHandle(exchange::FindLinkedInstance(type, ElemRec_GetUniqueId(records, i))));
  const int32_t index = ElemRec_GetIndex(records, i);
  if (wall.instance) {
    LocalTran motion;
    WallFacts imported;
    int32_t same = kWallChanged;
    if (type == ElemType_Wall && ReadImportedWallFacts(index, &imported)) {
      same = CompareWallFacts(imported, FactsOfHostWall(*item), &motion);
    } else if (item->params.kind == kWallLibraryPart) {
      CXWallItem linked;
      if (item->valid && linked.ReadIfcWall(wall))
        same = linked.CompareWallPartWithIfc(*item, context.storyLevel, &motion);
    } else {
      CXWallItem linked;
      if (linked.ReadIfcWall(wall)) same = linked.CompareWithIfc(*item, context.storyLevel, &motion);
    }
    if (same == kWallSame || same == kWallMoved) {
      ExportWallProperties(context, *item, records, i, wall);
      ExportKeptFillingProperties(*item, context);
      if (same == kWallMoved) {
        MoveWithOpenings(context, wall, motion, item->lengthFactor);
        if (type == ElemType_Wall) (void)WriteImportedWallFacts(index, FactsOfHostWall(*item));
      }
      return 0;
    }
  }
  if (!item->valid) return 0;
  IfcMaterialSelect material;
  int32_t layerSet = 0;
  const bool hasMaterial = item->ExportMaterialUsage(context, &material, &layerSet);
  const IfcProductDefinitionShape_Hnd shape = item->ExportShape(context);
  const IfcLocalPlacement_Hnd placement = item->ExportPlacement(context, IfcProduct_Hnd(storey.instance));
  const bool linked = wall.instance != nullptr;
  if (!linked) {
    const std::string id = GetKeptElementGuid(context, records, i);
    if (layerSet != 0 && hasMaterial && item->IsStandardCase())
      wall = IfcWall_Hnd(CreateIfcWallStandardCase(context.Factory(), IfcString(id.c_str()), context.ownerHistory,
                                                   IfcString(), IfcString(), IfcString(), placement, shape, IfcString())
                             .instance);
    else
      wall = IfcWall_Hnd(CreateIfcWall(context.Factory(), IfcString(id.c_str()), context.ownerHistory, IfcString(),
                                       IfcString(), IfcString(), placement, shape, IfcString())
                             .instance);
    if (!IsLiveInstance(wall.instance)) return 0;
    (void)products.contained.Add(wall.instance);
    exchange::AddLink(ElemRec_GetUniqueId(records, i), type, wall);
    if (hasMaterial) (void)ReadMaterialAssociations(context, IfcRoot_Hnd(wall.instance), material);
  } else {
    TakeUpOldOpenings(wall, *item);
    const IfcProduct_Hnd product(wall.instance);
    DropPlacement(product.GetObjectPlacement());
    DropProductShape(product.GetRepresentation());
    product.SetObjectPlacement(IfcObjectPlacement_Hnd(placement.instance));
    product.SetRepresentation(IfcProductRepresentation_Hnd(shape.instance));
  }
  item->ExportOpeningFillings(context, wall, products);
  ReleaseDropped();
  ExportWallConnections(context, records, i, wall);
  ExportWallProperties(context, *item, records, i, wall);
  // What the file now holds of the wall is the host's wall.
  if (type == ElemType_Wall) (void)WriteImportedWallFacts(index, FactsOfHostWall(*item));
  return 0;
}

namespace {

bool ParentIsKind(ElemRecArray records, int32_t i, const char* kindName) {
  if (ElemRec_GetType(records, i) != ElemType_Object) return false;
  char parentGuid[128] = {};
  const char* pair = GetLibPartTypeGuid(kindName);
  return pair && ElemRec_GetLibPartTexts(records, i, nullptr, parentGuid) && std::strcmp(parentGuid, pair) == 0;
}

}  // namespace

bool IsWallPartObject(ElemRecArray records, int32_t i) { return ParentIsKind(records, i, kWallPartKind); }

bool IsWallPartFillingObject(ElemRecArray records, int32_t i) {
  return ParentIsKind(records, i, "IFCDOOR_ARBITRARY") || ParentIsKind(records, i, "IFCWINDOW_ARBITRARY");
}

}  // namespace convert
