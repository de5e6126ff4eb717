// The export of a wall's openings and the doors and windows that fill them.
// An opening of a wall that the current file holds already is given its new
// place and body in the instances it had, so that a re-export leaves no
// second opening or door of the same GlobalId.
#include "convert/openings/opening_export.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "addon/hostapi/hostapi.h"
#include "convert/element_guids.h"
#include "convert/element_nodes.h"
#include "convert/walls/ifc_access.h"
#include "convert/walls/wall_export.h"
#include "convert/walls/wall_item.h"
#include "properties/properties.h"

namespace convert {

using namespace ifc;
using ifcaccess::Live;

namespace {

IfcString NewId() { return IfcString(CXString::NewGlobalId().GetText()); }

IfcString TextOrUnset(const std::string& text) { return text.empty() ? IfcString() : IfcString(text.c_str()); }

// The body of the opening: its cut outline, or the width by height
// rectangle, from the sill up, swept across the wall.
IfcProductDefinitionShape_Hnd OpeningShape(const CXOpening& opening, exchange::ExportContext& context) {
  if (!opening.isValid) return IfcProductDefinitionShape_Hnd();
  const double w = opening.params.width, h = opening.params.height;
  CurveEvaluator profile(kCurveArea, shapes::GeomLengthFactor);
  if (opening.cutOutline.points.size() > 2) {
    profile = opening.cutOutline;
    profile.lengthFactor = shapes::GeomLengthFactor;
  } else {
    profile.points = {P3Vector(-w / 2, 0, 0), P3Vector(w / 2, 0, 0), P3Vector(w / 2, h, 0), P3Vector(-w / 2, h, 0),
                      P3Vector(-w / 2, 0, 0)};
  }
  profile.closed = true;
  shapes::ExtrudedBodyDescription d;
  d.location = GlobalOrigin;
  d.axis = GlobalYAxis;
  d.refDirection = P3Vector(-1, 0, 0);
  d.direction = GlobalZAxis;
  d.depth = opening.params.depth;
  d.profile = &profile;
  d.tryParametric = true;
  IfcShapeRepresentation_Hnd body;
  if (!shapes::ExportExtrudedBody(context, d, &body)) return IfcProductDefinitionShape_Hnd();
  IfcList<IfcRepresentation_Hnd> list;
  list.Add(body.instance);
  return context.NewProductDefinitionShape(list, IfcString());
}

// The door's or window's faceted body placed by its new placement, with
// its box; unset when the host element's body cannot be read.
IfcProductDefinitionShape_Hnd FillingBrep(const CXOpening& opening, exchange::ExportContext& context,
                                          const LocalTran& world) {
  CXAPIElement element(opening.hostType, opening.hostIndex);
  if (!element.Load() || !element.LoadMemo()) return IfcProductDefinitionShape_Hnd();
  ElemRecArray records = element.Record();
  const P3Vector origin = world.Translation, x = world.TransformDirection(GlobalXAxis);
  const double angle = std::fabs(x.x) < CoarseTolerance && std::fabs(x.y) < CoarseTolerance ? 0.0 : Atan2Guarded(x.y, x.x);
  RotationMatrix matrix;
  matrix.SetRotationZ(origin.x, origin.y, origin.z, angle);
  shapes::CXBrep brep;
  if (!brep.ReadPlacedItem(records, 0, matrix, false)) return IfcProductDefinitionShape_Hnd();
  IfcList<IfcRepresentation_Hnd> list;
  IfcShapeRepresentation_Hnd body;
  if (shapes::ExportBodyRepresentation(brep, context, body, true, "Body"))
    list.Add(body.instance);
  P3Vector lo, hi;
  if (brep.Bounds(&lo, &hi)) {
    shapes::CXBBox box;
    const IfcShapeRepresentation_Hnd boxed = box.ToIfcRepresentation(context, lo, P3Vector::Subtract(hi, lo));
    if (IsLiveInstance(boxed.instance)) list.Add(boxed.instance);
  }
  if (list.Count() == 0) return IfcProductDefinitionShape_Hnd();
  return context.NewProductDefinitionShape(list, IfcString());
}

// The host's element of the opening read into a head of the host's element
// size, as a new element record would take it: false when the host has none.
// Only its unique id is wanted, so no record is made for it.
bool ReadHostUniqueId(const CXOpening& opening, int32_t* uniqueId) {
  uint8_t element[PlElemSize] = {};
  std::memcpy(element + PlElem_Type, &opening.hostType, sizeof(int32_t));
  std::memcpy(element + PlElem_Index, &opening.hostIndex, sizeof(int32_t));
  if (HostApi_ElemGet(element) != PlErr_None) return false;
  std::memcpy(uniqueId, element + PlElem_UniqueId, sizeof(int32_t));
  return true;
}

int32_t HostUniqueId(const CXOpening& opening) {
  int32_t uniqueId = 0;
  return ReadHostUniqueId(opening, &uniqueId) ? uniqueId : 0;
}

// The host door's or window's own fields and parameters as its extended
// properties, replacing those an earlier export related to the instance,
// and its tree node's attributes and property sets.
void ExportHostFillingProperties(const CXOpening& opening, exchange::ExportContext& context,
                                 const IfcObject_Hnd& object) {
  CXAPIElement element(opening.hostType, opening.hostIndex);
  if (!element.Load()) return;
  (void)element.Prepare();
  (void)ExportFirstElementProperties(context, element.Record(), object);
  // A wall part's filling is an object that stands for its door or window.
  const bool door = opening.hostType == ElemType_Door || (opening.hostType == ElemType_Object && opening.filling.IsDoor());
  const int32_t nodeClass = door ? kDoorNode : kWindowNode;
  (void)ExportElementNode(context, nodeClass, element.Record(), 0, IfcHandle(object.instance));
}

// The opening's GlobalId: the one its filling keeps of the file it came
// from, the host element's own for a hole without filling, else a new one.
std::string OpeningGlobalId(exchange::ExportContext& context, const CXOpening& opening) {
  if (exchange::GetKeepGlobalIdsOption() && IsGlobalIdText(opening.guid)) return GetKeptGuid(context, opening.guid);
  if (opening.isValid && opening.filling.kind == kFillingNone)
    return GetElementGuidText(context, opening.hostType, opening.hostIndex);
  return GetKeptGuid(context, std::string());
}

template <class Filling>
Filling ExportFilling(const CXOpening& opening, exchange::ExportContext& context, const IfcWall_Hnd& wall,
                      exchange::StoreyProducts& products, int32_t isExternal, bool isDoor) {
  const IfcOpeningElement_Hnd hole = ExportOpeningElement(opening, context, wall, products);
  if (!IsLiveInstance(hole.instance)) return Filling();
  const double f = opening.lengthFactor;
  const IfcProduct_Hnd holeProduct(hole.instance);
  const IfcLocalPlacement_Hnd placement =
      context.NewPlacementFromTran(&holeProduct, opening.filling.fillingPlacement.tran, f);
  IfcProductDefinitionShape_Hnd shape;
  if (exchange::GetDoorWindowAsBrepOption()) {
    LocalTran world, inWall;
    opening.placement.tran.Compose(inWall, opening.filling.fillingPlacement.tran);
    opening.wallPlacement.Compose(world, inWall);
    shape = FillingBrep(opening, context, world);
  }
  const int32_t uniqueId = HostUniqueId(opening);
  const int32_t type = opening.hostType;
  Filling reused = Live<Filling>(opening.fillingInstance);
  if (reused.instance) {
    const IfcProduct_Hnd product(reused.instance);
    DropPlacement(product.GetObjectPlacement());
    DropProductShape(product.GetRepresentation());
    product.SetObjectPlacement(IfcObjectPlacement_Hnd(placement.instance));
    product.SetRepresentation(IfcProductRepresentation_Hnd(shape.instance));
    reused.SetOverallHeight(IfcReal(opening.params.height * f));
    reused.SetOverallWidth(IfcReal(opening.params.width * f));
    (void)CreateIfcRelFillsElement(context.Factory(), NewId(), context.ownerHistory, IfcString(), IfcString(), hole,
                                   IfcElement_Hnd(reused.instance));
    exchange::AddLink(uniqueId, type, IfcHandle(reused.instance));
    (void)products.contained.Add(reused.instance);
    ExportHostFillingProperties(opening, context, IfcObject_Hnd(reused.instance));
    ExportKeptFillingStyle(opening.filling, context, IfcObject_Hnd(reused.instance));
    // The Save rows write into the sets the instance already has.
    (void)ApplyConfiguredPsetsOnExport(context, type, uniqueId, IfcObject_Hnd(reused.instance));
    return reused;
  }
  const CXDWParam& filling = opening.filling;
  const std::string id = GetElementGuidText(context, opening.hostType, opening.hostIndex);
  // IfcDoor and IfcWindow take the same attributes.
  const auto create = isDoor ? [](IfcInstanceFactory& factory, const IfcString& a, const IfcOwnerHistory_Hnd& b,
                                  const IfcString& c, const IfcString& d, const IfcString& e,
                                  const IfcObjectPlacement_Hnd& g, const IfcProductRepresentation_Hnd& h,
                                  const IfcString& k, const IfcReal& l, const IfcReal& m) {
    return CreateIfcDoor(factory, a, b, c, d, e, g, h, k, l, m).instance;
  }
                             : [](IfcInstanceFactory& factory, const IfcString& a, const IfcOwnerHistory_Hnd& b,
                                  const IfcString& c, const IfcString& d, const IfcString& e,
                                  const IfcObjectPlacement_Hnd& g, const IfcProductRepresentation_Hnd& h,
                                  const IfcString& k, const IfcReal& l, const IfcReal& m) {
    return CreateIfcWindow(factory, a, b, c, d, e, g, h, k, l, m).instance;
  };
  const Filling made(create(context.Factory(), IfcString(id.c_str()), context.ownerHistory, TextOrUnset(filling.name),
                            TextOrUnset(filling.description), TextOrUnset(filling.objectType),
                            IfcObjectPlacement_Hnd(placement.instance), IfcProductRepresentation_Hnd(shape.instance),
                            TextOrUnset(filling.tag), IfcReal(opening.params.height * f),
                            IfcReal(opening.params.width * f)));
  if (!IsLiveInstance(made.instance)) return made;
  (void)CreateIfcRelFillsElement(context.Factory(), NewId(), context.ownerHistory, IfcString(), IfcString(), hole,
                                 IfcElement_Hnd(made.instance));
  const IfcObject_Hnd object(made.instance);
  ExportFillingStyle(filling, context, object);
  (void)ApplyConfiguredPsetsOnExport(context, type, uniqueId, object);
  exchange::AddLink(uniqueId, type, IfcHandle(made.instance));
  (void)products.contained.Add(made.instance);
  ExportHostFillingProperties(opening, context, object);
  if (isExternal != 2)
    (void)ExportIsExteriorProperty(context, object, isDoor ? "Pset_DoorCommon" : "Pset_WindowCommon", "IsExterior",
                                   isExternal == 1);
  return made;
}

}  // namespace

namespace {

// What products gave up, in the order they did: released together once the
// wall and everything in it has its new instances.
std::vector<IfcInstance*>& Dropped() {
  static std::vector<IfcInstance*> dropped;
  return dropped;
}

// Whether a live instance other than a product names it: a placement
// placed relative to it.
bool HeldByOthers(const IfcInstance& instance) {
  for (const IfcBackReference node : instance.BackReferences()) {
    if (!IsLiveReferrer(node)) continue;
    if (node.referrer->HasEntity(kIfcProduct)) continue;
    return true;
  }
  return false;
}

}  // namespace

void DropProductShape(const IfcProductRepresentation_Hnd& shape) {
  if (IsLiveInstance(shape.instance)) Dropped().push_back(shape.instance);
}

void DropPlacement(const IfcObjectPlacement_Hnd& placement) {
  if (IsLiveInstance(placement.instance)) Dropped().push_back(placement.instance);
}

void ReleaseDropped() {
  std::vector<IfcInstance*> dropped;
  dropped.swap(Dropped());
  // The last given up first: a filling's placement before the opening's it
  // is placed relative to, that before the wall's. What they name goes at
  // the end of the save, when nothing live names it.
  for (auto at = dropped.rbegin(); at != dropped.rend(); ++at) {
    IfcInstance* instance = *at;
    if (!IsLiveInstance(instance)) continue;
    if (!instance->HasEntity(kIfcProductRepresentation) && HeldByOthers(*instance)) continue;
    instance->flags |= kInstanceDeleted;
    exchange::NoteGivenUp(instance);
  }
}

IfcOpeningElement_Hnd ExportOpeningElement(const CXOpening& opening, exchange::ExportContext& context,
                                           const IfcWall_Hnd& wall, exchange::StoreyProducts& products) {
  const IfcProductDefinitionShape_Hnd shape = OpeningShape(opening, context);
  const IfcProduct_Hnd wallProduct(IsLiveInstance(wall.instance) ? wall.instance : nullptr);
  const IfcLocalPlacement_Hnd placement =
      context.NewPlacementFromTran(wallProduct.instance ? &wallProduct : nullptr, opening.placement.tran,
                                   opening.lengthFactor);
  IfcOpeningElement_Hnd hole = Live<IfcOpeningElement_Hnd>(opening.openingInstance);
  const bool reused = hole.instance != nullptr;
  if (reused) {
    const IfcProduct_Hnd product(hole.instance);
    DropPlacement(product.GetObjectPlacement());
    DropProductShape(product.GetRepresentation());
    product.SetObjectPlacement(IfcObjectPlacement_Hnd(placement.instance));
    product.SetRepresentation(IfcProductRepresentation_Hnd(shape.instance));
  } else {
    hole = CreateIfcOpeningElement(context.Factory(), IfcString(OpeningGlobalId(context, opening).c_str()),
                                   context.ownerHistory, IfcString(), IfcString(), IfcString(),
                                   IfcObjectPlacement_Hnd(placement.instance),
                                   IfcProductRepresentation_Hnd(shape.instance), IfcString());
  }
  if (!IsLiveInstance(hole.instance)) return hole;
  if (opening.isValid && opening.filling.kind == kFillingNone) {
    exchange::AddLink(HostUniqueId(opening), opening.hostType, IfcHandle(hole.instance));
    (void)products.contained.Add(hole.instance);
  }
  const IfcElement_Hnd relating = Live<IfcElement_Hnd>(IfcHandle(wall.instance));
  (void)CreateIfcRelVoidsElement(context.Factory(), NewId(), context.ownerHistory, IfcString(), IfcString(), relating,
                                 IfcFeatureElementSubtraction_Hnd(hole.instance));
  return hole;
}

IfcDoor_Hnd ExportDoor(const CXOpening& opening, exchange::ExportContext& context, const IfcWall_Hnd& wall,
                       exchange::StoreyProducts& products, int32_t isExternal) {
  return ExportFilling<IfcDoor_Hnd>(opening, context, wall, products, isExternal, true);
}

IfcWindow_Hnd ExportWindow(const CXOpening& opening, exchange::ExportContext& context, const IfcWall_Hnd& wall,
                           exchange::StoreyProducts& products, int32_t isExternal) {
  return ExportFilling<IfcWindow_Hnd>(opening, context, wall, products, isExternal, false);
}

void ExportKeptFillingProperties(const CXWallItem& item, exchange::ExportContext& context) {
  const auto write = [&](const CXOpening& opening) {
    int32_t uniqueId = 0;
    if (!ReadHostUniqueId(opening, &uniqueId)) return;
    const IfcHandle linked(exchange::FindLinkedInstance(opening.hostType, uniqueId));
    IfcInstance* filling = Live<IfcDoor_Hnd>(linked).instance;
    if (!filling) filling = Live<IfcWindow_Hnd>(linked).instance;
    if (!filling) return;
    ExportHostFillingProperties(opening, context, IfcObject_Hnd(filling));
    ExportKeptFillingStyle(opening.filling, context, IfcObject_Hnd(filling));
    (void)ApplyConfiguredPsetsOnExport(context, opening.hostType, uniqueId, IfcObject_Hnd(filling));
  };
  for (const CXOpening& door : item.doors) write(door);
  for (const CXOpening& window : item.windows) write(window);
}

void CXWallItem::ExportOpeningFillings(exchange::ExportContext& context, const IfcWall_Hnd& wall,
                                       exchange::StoreyProducts& products) {
  for (CXOpening& door : doors) {
    door.wallPlacement = placement.tran;
    if (!door.isValid || door.filling.kind != kFillingNone)
      (void)ExportDoor(door, context, wall, products, isExternal);
    else
      (void)ExportOpeningElement(door, context, wall, products);
  }
  for (CXOpening& window : windows) {
    window.wallPlacement = placement.tran;
    if (!window.isValid || window.filling.kind != kFillingNone)
      (void)ExportWindow(window, context, wall, products, isExternal);
    else
      (void)ExportOpeningElement(window, context, wall, products);
  }
}

}  // namespace convert
