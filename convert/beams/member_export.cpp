// The shared routine of the beam and column exporters: the element's new
// shape, the instance the file holds for it, their comparison, and the
// instance written or updated with its shape, placement, material,
// properties and tree node.
#include "convert/beams/member_export.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "convert/element_materials.h"
#include "convert/grids/grid_export.h"
#include "convert/objects/root_type_instances.h"
#include "convert/openings/opening_export.h"
#include "convert/walls/ifc_access.h"
#include "properties/properties.h"
#include "tree/tree.h"

namespace convert {

using namespace ifc;

namespace {

constexpr double kSameTolerance = 0.00001;

// The transform of the instance's placement relative to the storey's, in
// host units.
LocalTran RelativeToStorey(const IfcProduct_Hnd& instance, const IfcBuildingStorey_Hnd& storey) {
  const IfcObjectPlacement_Hnd base =
      IsLiveInstance(storey.instance) ? IfcProduct_Hnd(storey.instance).GetObjectPlacement() : IfcObjectPlacement_Hnd();
  return shapes::LocalTranRelativeTo(instance.GetObjectPlacement(), base, shapes::GeomLengthFactor);
}

bool NearPoint(const P3Vector& p, const P3Vector& q) {
  return std::fabs(p.x - q.x) <= kSameTolerance && std::fabs(p.y - q.y) <= kSameTolerance &&
         std::fabs(p.z - q.z) <= kSameTolerance;
}

bool NearTran(const LocalTran& a, const LocalTran& b) {
  return a.Valid == b.Valid && NearPoint(a.Translation, b.Translation) && NearPoint(a.Rows[0], b.Rows[0]) &&
         NearPoint(a.Rows[1], b.Rows[1]) && NearPoint(a.Rows[2], b.Rows[2]);
}

// The outline's points without the closing repeat of the first.
std::vector<P3Vector> OpenOutline(const CurveEvaluator& curve) {
  std::vector<P3Vector> points = curve.points;
  if (points.size() > 1 && NearPoint(points.front(), points.back())) points.pop_back();
  return points;
}

// The frame at p[0] with x towards p[1] in the plane of the first point
// off their line; false when all points lie on one line.
bool OutlineFrame(const std::vector<P3Vector>& p, size_t start, bool backward, LocalTran* frame) {
  const size_t n = p.size();
  const auto at = [&](size_t k) { return p[backward ? (start + n - k) % n : (start + k) % n]; };
  const P3Vector x = P3Vector::Subtract(at(1), at(0));
  if (P3Vector::Length(x) < kSameTolerance) return false;
  for (size_t k = 2; k < n; ++k) {
    const P3Vector z = P3Vector::Cross(x, P3Vector::Subtract(at(k), at(0)));
    if (P3Vector::Length(z) < 1e-12) continue;
    const LocalPlace place(at(0), P3Vector::Normalized(z), P3Vector::Normalized(x));
    *frame = LocalTran(&place);
    return true;
  }
  return false;
}

// Whether the arcs of outline a, its point k taken to point index(k) of b,
// are those of b: the same ends and the same sweep, turned one way for all
// of them (a profile taken backwards or turned over turns every arc alike).
bool ArcsFit(const std::vector<PolyArc>& a, const std::vector<PolyArc>& b, size_t n,
             const std::function<size_t(size_t)>& index) {
  if (a.size() != b.size()) return false;
  int sign = 0;
  for (const PolyArc& arc : a) {
    const size_t f = index(size_t(arc.first) % n), l = index(size_t(arc.last) % n);
    bool found = false;
    for (const PolyArc& other : b) {
      const size_t of = size_t(other.first) % n, ol = size_t(other.last) % n;
      if (!((of == f && ol == l) || (of == l && ol == f))) continue;
      if (std::fabs(std::fabs(arc.angle) - std::fabs(other.angle)) > 1e-5) continue;
      const int s = ((arc.angle < 0) == (other.angle < 0)) == (of == f) ? 1 : -1;
      if (sign != 0 && s != sign) continue;
      sign = s;
      found = true;
      break;
    }
    if (!found) return false;
  }
  return true;
}

// Two extrusions without cuts or openings compared as the solids they
// sweep, however each places and starts its profile: kSameShape for one
// solid, kMovedShape for one moved rigidly (its outline taken onto the
// other's from some point in either direction, its sweep with it), else
// kOtherShape, with the motion that takes a onto b. Outlines of a few
// points: every start is tried.
int32_t CompareSweptSolids(const shapes::CXExtruded& a, const shapes::CXExtruded& b, LocalTran* moved) {
  if (a.cuts.HasEntries() || b.cuts.HasEntries() || !a.openings.Empty() || !b.openings.Empty()) return kOtherShape;
  const P3Vector sweepA = P3Vector::Scale(a.depth, a.ComposedTransform().TransformDirection(a.extrusionDirection));
  const P3Vector sweepB = P3Vector::Scale(b.depth, b.ComposedTransform().TransformDirection(b.extrusionDirection));
  const std::vector<P3Vector> p = OpenOutline(a.profile), q = OpenOutline(b.profile);
  const size_t n = p.size();
  if (n < 3 || q.size() != n) return kOtherShape;
  LocalTran from;
  if (!OutlineFrame(p, 0, false, &from)) return kOtherShape;
  // A symmetric solid fits itself moved too: one fit in place decides, and
  // of the fits elsewhere the one turned most nearly as the placements turn
  // stands for the move (a square column moved, not turned, keeps its turn).
  LocalTran turned;
  b.placement.ComposeInverse(turned, a.placement);
  int32_t answer = kOtherShape;
  double agreement = 0;
  for (const bool backward : {false, true})
    for (size_t start = 0; start < n; ++start) {
      LocalTran to, motion;
      if (!OutlineFrame(q, start, backward, &to)) continue;
      to.ComposeInverse(motion, from);
      bool fits = NearPoint(motion.TransformDirection(sweepA), sweepB);
      const auto index = [&](size_t k) { return backward ? (start + n - k) % n : (start + k) % n; };
      for (size_t k = 0; k < n && fits; ++k) fits = NearPoint(motion.TransformPoint(p[k]), q[index(k)]);
      if (!fits || !ArcsFit(a.profile.arcs, b.profile.arcs, n, index)) continue;
      if (NearTran(motion, LocalTran())) return kSameShape;
      double agrees = 0;
      for (const P3Vector& axis : {GlobalXAxis, GlobalYAxis, GlobalZAxis})
        agrees += P3Vector::Dot(motion.TransformDirection(axis), turned.TransformDirection(axis));
      if (answer == kMovedShape && agrees <= agreement) continue;
      answer = kMovedShape;
      agreement = agrees;
      *moved = motion;
    }
  return answer;
}


bool ReadBrepShape(ElemRecArray records, int32_t i, MemberShape* shape) {
  P3Vector origin, axis, reference;
  if (!ElemRec_GetPlacement(records, i, &origin, &axis, &reference)) return false;
  RotationMatrix matrix;
  matrix.SetRotationZ(origin.x, origin.y, origin.z, Atan2Guarded(reference.y, reference.x));
  if (!shape->body.ReadPlacedItem(records, i, matrix, false)) return false;
  if (P3Vector::Length(axis) < 1e-12) axis = GlobalZAxis;
  const LocalPlace place(origin, axis, reference);
  shape->tran = LocalTran(&place);
  // The host draws the body in the story's system; the instance carries it
  // in its own, under its placement.
  return shape->body.InverseTransformPoints(shape->tran);
}

void AddLive(IfcList<IfcRepresentation_Hnd>& list, const IfcHandle& h) {
  if (IsLiveInstance(h.instance)) list.Add(h.instance);
}

// The representations of the new shape: its body and, when the body was
// written, its box; empty when the body could not be written.
IfcList<IfcRepresentation_Hnd> ExportMemberRepresentations(exchange::ExportContext& context, MemberShape& shape) {
  IfcList<IfcRepresentation_Hnd> list;
  shapes::CXBBox box;
  if (shape.kind == exchange::kRepSweptSolid) {
    IfcRepresentation_Hnd body;
    if (!shapes::ExportBodyWithCuts(shape.extrusion, context, true, &body, nullptr, nullptr)) return list;
    AddLive(list, body);
    P3Vector lo, extent;
    if (list.Count() > 0 && shape.extrusion.GetBounds(&lo, &extent))
      AddLive(list, box.ToIfcRepresentation(context, lo, extent));
    return list;
  }
  IfcShapeRepresentation_Hnd body;
  if (!shapes::ExportBodyRepresentation(shape.body, context, body, false, "Body")) return list;
  AddLive(list, body);
  P3Vector lo, hi;
  if (list.Count() > 0 && shape.body.Bounds(&lo, &hi))
    AddLive(list, box.ToIfcRepresentation(context, lo, P3Vector::Subtract(hi, lo)));
  return list;
}

IfcMaterial_Hnd MemberMaterial(exchange::ExportContext& context, const MemberShape& shape, ElemRecArray records,
                               int32_t i) {
  if (shape.kind == exchange::kRepSweptSolid) return GetIfcMaterialForIndex(context, shape.extrusion.materialIndex);
  return GetElementIfcMaterial(context, records, i);
}

// The GlobalId of a new instance: the one the element stores, unless
// another instance of the file being written holds it. A linked instance
// of another entity that holds it and that no other element claims is
// replaced: it is marked deleted, and the new instance takes the GlobalId.
std::string NewMemberGlobalId(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                              const IfcProduct_Hnd& replaced) {
  char kept[23] = {};
  int32_t number = 0;
  if (!ElemRec_ReadUserData(records, i, kept, &number)) kept[0] = 0;
  std::string id = kept;
  bool replacing = false;
  if (IsLiveInstance(replaced.instance) && !id.empty() &&
      ifcaccess::TextOf(IfcRoot_Hnd(replaced.instance).GetGlobalId()) == id) {
    int32_t type = 0, key = 0;
    // Key 0 records an instance no element claims.
    const bool claimed = exchange::FindLinkedElement(IfcHandle(replaced.instance), &type, &key) && key != 0 &&
                         (type != ElemRec_GetType(records, i) || key != ElemRec_GetUniqueId(records, i));
    replacing = !claimed && !context.GlobalIdClaimed(id.c_str()) &&
                (exchange::HasDeletedOwnerHistory(IfcHandle(replaced.instance)) ||
                 exchange::MarkInstanceDeleted(context, IfcRoot_Hnd(replaced.instance)));
  }
  if (id.empty() || (!replacing && context.GlobalIdTaken(id.c_str()))) id = CXString::NewGlobalId().GetText();
  context.ClaimGlobalId(id.c_str());
  return id;
}

// What every written element gets, new or kept: its properties, the
// attributes its part's root-type parameters give, its tree node's
// attributes and sets, its quantities, its layer and colour.
void ExportMemberProperties(const MemberKind& kind, exchange::ExportContext& context, ElemRecArray records, int32_t i,
                            const IfcProduct_Hnd& product) {
  const IfcObject_Hnd object(product.instance);
  (void)ExportElementProperties(context, records, i, object);
  (void)UpdateRootTypeAttributes(context, records, i, IfcHandle(product.instance));
  if (auto* tree = dynamic_cast<tree::CXIfcTarvosTree*>(context.Tree())) {
    const IfcHandle handle(product.instance);
    (void)tree->ExportElementNode(kind.nodeClass, records, i, &handle, &context);
  }
  (void)properties::ExportElementQuantities(context, records, i, object);
  (void)ExportLayerColorProperties(context, records, i, object);
}

}  // namespace

bool ReadMemberShape(const MemberKind& kind, ElemRecArray records, int32_t i, MemberShape* shape) {
  shape->kind = exchange::kRepNotDefined;
  const int32_t type = ElemRec_GetType(records, i);
  bool extruded = type == kind.hostType && shape->extrusion.FromHostElement(records, i);
  if (!extruded && (type == ElemType_Object || type == kind.hostType))
    extruded = shapes::ReadExtrudedFromLibraryPart(shape->extrusion, records, i);
  if (extruded) {
    shape->tran = shape->extrusion.placement;
    shape->kind = exchange::kRepSweptSolid;
    return true;
  }
  if (!ReadBrepShape(records, i, shape)) return false;
  shape->kind = exchange::kRepBrep;
  return true;
}

int32_t CompareMemberWithInstance(MemberShape& shape, const IfcProduct_Hnd& instance,
                                  const IfcBuildingStorey_Hnd& storey, LocalTran* moved) {
  if (shape.kind != exchange::kRepSweptSolid) return kMemberChanged;
  // The first body of the instance: an axis or a box before it is no body.
  const shapes::CXProduct product(instance);
  IfcShapeRepresentation_Hnd body;
  int32_t code = exchange::kRepNotDefined;
  for (int32_t k = 0; k < product.CountRepresentations() && code == exchange::kRepNotDefined; ++k) {
    IfcShapeRepresentation_Hnd r;
    if (!product.GetRepresentation(k, &r)) continue;
    const int32_t c = exchange::GetRepresentationCode(IfcRepresentation_Hnd(r.instance));
    if (c == exchange::kRepCurve2D || c == exchange::kRepBoundingBox) continue;
    body = r;
    code = c;
  }
  if (code != exchange::kRepSweptSolid && code != exchange::kRepClipping) return kMemberChanged;
  shapes::CXExtruded stored;
  if (!stored.ReadRepresentationItem(IfcRepresentation_Hnd(body.instance), RelativeToStorey(instance, storey)))
    return kMemberChanged;
  shapes::CXExtruded now(shape.extrusion);
  now.TransformProfile();
  LocalTran motion;
  int32_t result = stored.CompareShape(now, &motion);
  // Written by another application, the instance may place and start its
  // profile otherwise: the solids decide.
  if (result == kOtherShape) result = CompareSweptSolids(stored, now, &motion);
  if (result != kSameShape && result != kMovedShape) return kMemberChanged;
  // Written and read back, a placement keeps its place within the
  // tolerance, not to the last digit.
  if (result == kSameShape || NearTran(motion, LocalTran())) {
    *moved = stored.placement;
    return kMemberSame;
  }
  // The kept shape stands under the instance's placement moved along.
  motion.Compose(*moved, stored.placement);
  return kMemberMoved;
}

IfcObjectPlacement_Hnd NewMemberPlacement(exchange::ExportContext& context, const LocalTran& tran,
                                          const IfcBuildingStorey_Hnd& storey) {
  const IfcProduct_Hnd parent(storey.instance);
  return IfcObjectPlacement_Hnd(context.NewPlacementFromTran(&parent, tran, shapes::GeomLengthFactor).instance);
}

int16_t ExportMember(const MemberKind& kind, exchange::ExportContext& context, ElemRecArray records, int32_t i,
                     const IfcBuildingStorey_Hnd& storey, exchange::StoreyProducts& products) {
  MemberShape shape;
  if (!ReadMemberShape(kind, records, i, &shape)) return int16_t(-1);
  const int32_t type = ElemRec_GetType(records, i);
  const int32_t uniqueId = ElemRec_GetUniqueId(records, i);
  IfcProduct_Hnd linked(exchange::FindLinkedInstance(type, uniqueId));
  IfcProduct_Hnd product;
  if (IsLiveInstance(linked.instance) && linked.instance->HasEntity(kind.entity)) product = linked;
  LocalTran movedTran;
  const int32_t state =
      product.instance ? CompareMemberWithInstance(shape, product, storey, &movedTran) : kMemberChanged;
  const bool keepShape =
      product.instance && IsLiveInstance(product.GetRepresentation().instance) && state != kMemberChanged;
  IfcList<IfcRepresentation_Hnd> representations;
  if (!keepShape) {
    representations = ExportMemberRepresentations(context, shape);
    // Without a body the element is not written, and a linked instance
    // stays as it was.
    if (representations.Count() == 0) return int16_t(-1);
  }
  const bool created = product.instance == nullptr;
  if (created) {
    const std::string id = NewMemberGlobalId(context, records, i, linked);
    product = kind.create(context, id.c_str());
    if (!IsLiveInstance(product.instance)) return int16_t(-1);
    (void)products.contained.Add(product.instance);
    // The element keeps the GlobalId, so that the next save into this file
    // finds the instance again.
    exchange::LinkElementToInstance(records, i, IfcHandle(product.instance));
  }
  if (!keepShape) {
    DropProductShape(product.GetRepresentation());
    product.SetRepresentation(
        IfcProductRepresentation_Hnd(context.NewProductDefinitionShape(representations, IfcString()).instance));
  }
  // A grid placement stays only while its axes are those of the storey's
  // grids in this save: a grid written again replaces its axes, and the
  // element is placed again on the new ones. A kept shape keeps its place
  // under the placement, which the host's own may not give it (a profile
  // off its position).
  const IfcObjectPlacement_Hnd kept = product.GetObjectPlacement();
  const bool onGrid = IsLiveInstance(kept.instance) && kept.instance->HasEntity(IfcGridPlacement_Hnd::kEntityIndex);
  const bool keepPlacement = IsLiveInstance(kept.instance) && state == kMemberSame &&
                             (!onGrid || StandsOnStoreyGrids(IfcGridPlacement_Hnd(kept.instance)));
  if (!keepPlacement) {
    const IfcObjectPlacement_Hnd placement =
        kind.placement(context, keepShape ? movedTran : shape.tran, storey);
    if (IsLiveInstance(placement.instance)) {
      DropPlacement(product.GetObjectPlacement());
      product.SetObjectPlacement(placement);
    }
  }
  ReleaseDropped();
  if (created)
    (void)ReadMaterialAssociations(context, IfcRoot_Hnd(product.instance),
                                   IfcMaterialSelect(IfcHandle(MemberMaterial(context, shape, records, i).instance)));
  ExportMemberProperties(kind, context, records, i, product);
  return 0;
}

}  // namespace convert
