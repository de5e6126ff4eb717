/*
 * Decides whether the extrusion an instance already holds is the body of a host element, and
 * keeps, moves or rewrites the instance accordingly. CompareWithLinked brings both bodies to one
 * form, a Solid with its lower outline in the world and its sweep going up, and searches for a
 * turn about the vertical and a shift that lay one on the other. KeepLinkedProduct acts on that
 * answer and writes nothing unless the bodies fit. RewriteOpenings pairs holes with opening
 * elements by plan outline and writes new elements for the holes left over. Placements given up in
 * a move are released only after the openings have new ones.
 */
#include "convert/slabs/linked_extrusion.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "convert/element_guids.h"
#include "convert/element_materials.h"
#include "convert/openings/opening_export.h"
#include "convert/slabs/slab_opening_ids.h"
#include "convert/walls/ifc_access.h"
#include "properties/properties.h"
#include "tree/tree.h"

namespace convert {

using namespace ifc;
using ifcaccess::Live;

namespace {

// Used for distances between points and also for differences between direction vectors, as in
// IsStill.
constexpr double kTolerance = CoarseTolerance;

// An extruded body as the solid it is: its lower outline in the world with
// the sweep going up from it, and the plan outlines of its openings.
struct Solid {
  std::vector<P3Vector> outline;
  size_t arcs = 0;
  P3Vector sweep;
  std::vector<std::vector<P3Vector>> openings;
};

// The outline's corners, each once: a point repeated next to itself (an
// outline another application wrote, or a zone of no area) and the closing
// point left out, so that an outline compares with itself.
std::vector<P3Vector> Open(const std::vector<P3Vector>& points) {
  // Each point is compared with the last one kept, so (0,0), (0,0), (4,0), (4,3), (0,0) becomes
  // (0,0), (4,0), (4,3). The closing loop stops at one point, so an outline of no area still
  // leaves a corner.
  std::vector<P3Vector> out;
  for (const P3Vector& p : points)
    if (out.empty() || P3Vector::Length(P3Vector::Subtract(p, out.back())) > kTolerance) out.push_back(p);
  while (out.size() > 1 && P3Vector::Length(P3Vector::Subtract(out.front(), out.back())) <= kTolerance) out.pop_back();
  return out;
}

// The profile and openings of the body in the world, `level` lower.
Solid SolidOf(const shapes::CXExtruded& body, double level) {
  Solid s;
  const LocalTran composed = body.ComposedTransform();
  const double along = P3Vector::Length(body.extrusionDirection);
  // Dividing by the direction's length lets a direction that is not a unit vector still give the
  // full depth: length 2 and depth 0.3 scale it by 0.15. A zero direction gives a zero sweep
  // instead of a division by zero.
  s.sweep = along > 0 ? P3Vector::Scale(body.depth / along, composed.TransformDirection(body.extrusionDirection))
                      : P3Vector();
  s.outline = Open(body.profile.points);
  s.arcs = body.profile.arcs.size();
  const P3Vector down(0, 0, level);
  for (P3Vector& p : s.outline) p = P3Vector::Subtract(p, down);
  // A body drawn from its top downwards is restated from its lower face: an outline at z 3 swept
  // by -0.3 becomes one at 2.7 swept by +0.3. Without this the same solid drawn the other way
  // would not compare equal.
  if (s.sweep.z < 0) {
    for (P3Vector& p : s.outline) p = P3Vector::Add(p, s.sweep);
    s.sweep = P3Vector::Scale(-1, s.sweep);
  }
  // One entry for each opening, in the body's order; RewriteOpenings relies on index k meaning the
  // same hole in both lists.
  for (const CurveEvaluator& o : body.openings) s.openings.push_back(PlanOutlineOf(o));
  return s;
}

// The host body taken into the world as the reader gives a linked one.
Solid HostSolidOf(const shapes::CXExtruded& host) {
  // TransformProfile changes the body it is called on, so it works on a copy and the caller's host
  // stays in its own system.
  shapes::CXExtruded world(host);
  world.TransformProfile();
  return SolidOf(world, 0.0);
}

bool Near(const P3Vector& a, const P3Vector& b) { return P3Vector::Length(P3Vector::Subtract(a, b)) <= kTolerance; }

// The turn about the vertical by `angle` followed by the shift.
LocalTran TurnAndShift(double angle, const P3Vector& shift) {
  const LocalPlace place(shift, GlobalZAxis, P3Vector(std::cos(angle), std::sin(angle), 0));
  return LocalTran(&place);
}

// Each point of b can answer for one point of a only, so a repeated point needs an equal number of
// partners. Two empty lists match here; SamePlanOutline rules that case out.
bool SamePointSet(const std::vector<P3Vector>& a, const std::vector<P3Vector>& b) {
  if (a.size() != b.size()) return false;
  std::vector<bool> taken(b.size(), false);
  for (const P3Vector& p : a) {
    bool found = false;
    for (size_t k = 0; k < b.size() && !found; ++k)
      if (!taken[k] && Near(p, b[k])) taken[k] = found = true;
    if (!found) return false;
  }
  return true;
}

}  // namespace

std::vector<P3Vector> PlanOutlineOf(const CurveEvaluator& curve) {
  // Repeats are removed before the heights are cleared, so two corners one above the other remain
  // two points.
  std::vector<P3Vector> plan = Open(curve.points);
  for (P3Vector& p : plan) p.z = 0;
  return plan;
}

bool SamePlanOutline(const std::vector<P3Vector>& a, const std::vector<P3Vector>& b) {
  return !a.empty() && SamePointSet(a, b);
}

namespace {

bool SameOpenings(const Solid& linked, const Solid& host, const LocalTran& motion) {
  if (linked.openings.size() != host.openings.size()) return false;
  std::vector<bool> taken(host.openings.size(), false);
  for (const std::vector<P3Vector>& o : linked.openings) {
    std::vector<P3Vector> moved;
    for (const P3Vector& p : o) {
      P3Vector q = motion.TransformPoint(p);
      // The motion may also shift in height, while the host's opening outlines lie at z 0, so the
      // moved points are flattened again before the comparison.
      q.z = 0;
      moved.push_back(q);
    }
    bool found = false;
    for (size_t k = 0; k < host.openings.size() && !found; ++k)
      if (!taken[k] && SamePointSet(moved, host.openings[k])) taken[k] = found = true;
    if (!found) return false;
  }
  return true;
}

// The motion that takes the linked outline, walked from `start` in the
// sense `step`, onto the host's point by point; false when there is none.
bool MatchFrom(const Solid& linked, const Solid& host, size_t start, int step, LocalTran* motion) {
  // Precondition: both outlines have the same number of points, at least two; CompareWithLinked
  // demands three.
  const size_t n = linked.outline.size();
  const auto at = [&](size_t k) {
    // Walking backwards makes the remainder negative, hence the correction below: with n = 4,
    // start 1 and step -1 the corners come as 1, 0, 3, 2.
    int64_t j = (int64_t(start) + step * int64_t(k)) % int64_t(n);
    if (j < 0) j += int64_t(n);
    return linked.outline[size_t(j)];
  };
  const P3Vector a0 = at(0), a1 = at(1), b0 = host.outline[0], b1 = host.outline[1];
  const P3Vector da = P3Vector::Subtract(a1, a0), db = P3Vector::Subtract(b1, b0);
  const double la = std::hypot(da.x, da.y), lb = std::hypot(db.x, db.y);
  // The first edges must agree in plan length and in rise. An edge with no length in plan has no
  // heading, so no turn could be taken from it.
  if (la <= kTolerance || std::fabs(la - lb) > kTolerance || std::fabs(da.z - db.z) > kTolerance) return false;
  // The turn comes from the first edge alone: a linked edge along X against a host edge along Y
  // gives 90 degrees. The loop below then proves or rejects it for the remaining corners.
  const double angle = std::atan2(db.y, db.x) - std::atan2(da.y, da.x);
  const LocalTran turn = TurnAndShift(angle, GlobalOrigin);
  // The shift is what remains after the turn: a0 = (2,0,0) turned by 90 degrees lies at (0,2,0),
  // so with b0 = (5,5,0) the shift is (5,3,0).
  const LocalTran m = TurnAndShift(angle, P3Vector::Subtract(b0, turn.TransformPoint(a0)));
  for (size_t k = 0; k < n; ++k)
    if (!Near(m.TransformPoint(at(k)), host.outline[k])) return false;
  // The outline fixes only the lower face; comparing the sweeps adds the thickness and the slant
  // of the extrusion.
  if (!Near(m.TransformDirection(linked.sweep), host.sweep)) return false;
  if (!SameOpenings(linked, host, m)) return false;
  *motion = m;
  return true;
}

// As the motion is a turn about the vertical and a shift, an X axis that stays put is enough to
// show that there is no turn.
bool IsStill(const LocalTran& m) {
  return Near(m.Translation, GlobalOrigin) && Near(m.TransformDirection(GlobalXAxis), GlobalXAxis);
}

}  // namespace

bool ReadLinkedExtrusion(const IfcProduct_Hnd& product, bool withOpenings, shapes::CXExtruded* out) {
  if (!out || !IsLiveInstance(product.instance)) return false;
  const shapes::CXProduct linked(product);
  LocalTran transform;
  // A product that yields no placement is read with a default transform and not refused.
  if (!linked.GetLocalTran(&transform)) transform = LocalTran();
  IfcShapeRepresentation_Hnd best;
  if (!linked.FindBestRepresentation(&best)) return false;
  if (!out->ReadRepresentationItem(IfcRepresentation_Hnd(best.instance), transform)) return false;
  // The result is ignored on purpose of the return value: true speaks for the body, not for its
  // openings.
  if (withOpenings) (void)out->ReadOpeningBodies(IfcElement_Hnd(product.instance));
  return true;
}

bool ReadFirstLinkedExtrusion(const IfcProduct_Hnd& product, bool withOpenings, shapes::CXExtruded* out) {
  if (!out || !IsLiveInstance(product.instance)) return false;
  const shapes::CXProduct linked(product);
  IfcShapeRepresentation_Hnd first;
  if (!linked.GetRepresentation(0, &first)) return false;
  const int32_t code = exchange::GetRepresentationCode(IfcRepresentation_Hnd(first.instance));
  // The type is checked before the body is read, so a first representation of another kind is
  // refused even if a later one would do.
  if (code != exchange::kRepSweptSolid && code != exchange::kRepClipping) return false;
  LocalTran transform;
  if (!linked.GetLocalTran(&transform)) transform = LocalTran();
  if (!out->ReadRepresentationItem(IfcRepresentation_Hnd(first.instance), transform)) return false;
  if (withOpenings) (void)out->ReadOpeningBodies(IfcElement_Hnd(product.instance));
  return true;
}

// The linked body is lowered by the story level because the host's element is given below its
// story. The motion is written only for kMovedShape, and may be null.
int32_t CompareWithLinked(const shapes::CXExtruded& host, const shapes::CXExtruded& linked, double storyLevel,
                          LocalTran* motion) {
  const Solid a = SolidOf(linked, storyLevel), b = HostSolidOf(host);
  // The counts are compared first; they rule out most other shapes cheaply and guarantee MatchFrom
  // outlines of equal size.
  if (a.outline.size() < 3 || a.outline.size() != b.outline.size() || a.arcs != b.arcs ||
      host.cuts.count != linked.cuts.count)
    return kOtherShape;
  // The two outlines may begin at different corners or run in opposite senses, so a four-cornered
  // one has up to 8 pairings to try.
  for (size_t start = 0; start < a.outline.size(); ++start)
    for (const int step : {1, -1}) {
      LocalTran m;
      if (!MatchFrom(a, b, start, step, &m)) continue;
      if (IsStill(m)) return kSameShape;
      if (motion) *motion = m;
      return kMovedShape;
    }
  return kOtherShape;
}

bool KeepLinkedProduct(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                       const shapes::CXExtruded& body, const IfcProduct_Hnd& product, bool withOpenings,
                       int32_t nodeClass) {
  shapes::CXExtruded linked;
  LocalTran motion;
  // A body that cannot be read as an extrusion counts as another shape, so the caller gets false
  // and the instance is untouched.
  const int32_t state = ReadLinkedExtrusion(product, withOpenings, &linked)
                            ? CompareWithLinked(body, linked, context.storyLevel, &motion)
                            : kOtherShape;
  if (state != kSameShape && state != kMovedShape) return false;
  if (state == kMovedShape) {
    MoveProduct(context, product, motion, withOpenings);
    // The holes' kept outlines follow them, so a later new file finds them.
    if (withOpenings) KeepMovedOpenings(records, i, body, IfcElement_Hnd(product.instance));
  }
  ExportKeptElementData(context, records, i, nodeClass, product);
  return true;
}

void AssociateMaterial(exchange::ExportContext& context, const IfcRoot_Hnd& root, IfcInstance* material) {
  (void)ReadMaterialAssociations(context, root, IfcMaterialSelect(IfcHandle(material)));
}

void AssociateLayerSetUsage(exchange::ExportContext& context, const shapes::CXExtruded& body, const IfcRoot_Hnd& root) {
  constexpr int32_t kLayerAxis3 = 3, kNegative = 1;
  const double thickness = body.GetHeight();
  const IfcMaterialLayerSetUsage_Hnd usage = CreateMaterialLayerSetUsage(
      context, body.materialIndex, thickness, thickness, kLayerAxis3, kNegative, shapes::GeomLengthFactor);
  AssociateMaterial(context, root, usage.instance);
}

void MoveProduct(exchange::ExportContext& context, const IfcProduct_Hnd& product, const LocalTran& motion,
                 bool withOpenings) {
  // Fetched before the move, since afterwards the product answers with its new placement; the
  // openings below are compared with this one.
  const IfcObjectPlacement_Hnd old = product.GetObjectPlacement();
  if (!context.MoveObjectPlacement(product, motion, shapes::GeomLengthFactor)) return;
  DropPlacement(old);
  if (withOpenings) {
    const IfcObjectPlacement_Hnd moved = product.GetObjectPlacement();
    ifcaccess::ForEach(GetHasOpenings(*product.instance), [&](const IfcHandle& h) {
      const IfcRelVoidsElement_Hnd voids = Live<IfcRelVoidsElement_Hnd>(h);
      if (!voids.instance) return;
      const IfcProduct_Hnd opening = Live<IfcProduct_Hnd>(IfcHandle(voids.GetRelatedOpeningElement().instance));
      if (!opening.instance) return;
      const IfcLocalPlacement_Hnd place = Live<IfcLocalPlacement_Hnd>(IfcHandle(opening.GetObjectPlacement().instance));
      if (!place.instance) return;
      // An opening placed by the element moves along with it, so its relative placement is reused
      // unchanged; applying the motion too would move it twice. An opening placed by something
      // else needs the motion itself, in the other branch.
      if (place.GetPlacementRelTo().instance == old.instance) {
        // Placed by the element: the same place relative to its new one.
        opening.SetObjectPlacement(
            CreateIfcLocalPlacement(context.Factory(), moved, place.GetRelativePlacement()));
        DropPlacement(IfcObjectPlacement_Hnd(place.instance));
      } else if (context.MoveObjectPlacement(opening, motion, shapes::GeomLengthFactor)) {
        DropPlacement(IfcObjectPlacement_Hnd(place.instance));
      }
    });
  }
  // Runs last because openings placed relative to the old placement refer to it until the loop has
  // given them new ones.
  ReleaseDropped();
}

void ReplacePlacementAndShape(const IfcProduct_Hnd& product, const IfcObjectPlacement_Hnd& placement,
                              const IfcProductRepresentation_Hnd& shape) {
  const IfcObjectPlacement_Hnd oldPlacement = product.GetObjectPlacement();
  const IfcProductRepresentation_Hnd oldShape = product.GetRepresentation();
  // The old parts are given up only when they differ from the new, so passing the product's
  // present placement or shape again does not drop what it goes on using.
  if (placement.instance != oldPlacement.instance) DropPlacement(oldPlacement);
  if (shape.instance != oldShape.instance) DropProductShape(oldShape);
  product.SetObjectPlacement(placement);
  product.SetRepresentation(shape);
}

void RewriteOpenings(exchange::ExportContext& context, const shapes::CXExtruded& body, const IfcElement_Hnd& element,
                     std::vector<std::string>* ids) {
  if (!IsLiveInstance(element.instance)) return;
  const Solid host = HostSolidOf(body);
  // Marks the holes already paired, so a second opening element with the same outline finds no
  // partner and is marked deleted with its relation.
  std::vector<bool> kept(host.openings.size(), false);
  // Afterwards there is one entry for each hole; those the caller did not supply are empty, which
  // means no GlobalId kept.
  if (ids) ids->resize(host.openings.size());
  // The GlobalIds of the opening elements marked deleted here, which the
  // new opening element of a hole kept with one of them takes over.
  std::vector<std::string> given;
  ifcaccess::ForEach(GetHasOpenings(*element.instance), [&](const IfcHandle& h) {
    const IfcRelVoidsElement_Hnd voids = Live<IfcRelVoidsElement_Hnd>(h);
    if (!voids.instance) return;
    const IfcProduct_Hnd opening = Live<IfcProduct_Hnd>(IfcHandle(voids.GetRelatedOpeningElement().instance));
    if (opening.instance) {
      shapes::CXExtruded read;
      if (ReadLinkedExtrusion(opening, false, &read)) {
        // Only the plan counts: an opening element that differs from the hole in height or depth
        // is still taken as the same hole.
        const std::vector<P3Vector> plan = PlanOutlineOf(read.profile);
        for (size_t k = 0; k < host.openings.size(); ++k)
          if (!kept[k] && SamePointSet(plan, host.openings[k])) {
            // The same hole: the opening stays where it is, as it is.
            kept[k] = true;
            const std::string id = ifcaccess::TextOf(IfcRoot_Hnd(opening.instance).GetGlobalId());
            context.ClaimGlobalId(id.c_str());
            if (ids) (*ids)[k] = id;
            return;
          }
      }
    }
    // Reached when no unpaired hole has this outline, or when the opening is not live or cannot be
    // read as an extrusion.
    voids.instance->flags |= kInstanceDeleted;
    // An opening a door or window fills is the filling's too. Other
    // relationships of the file may list the opening: it stays, marked
    // deleted, which the import passes over.
    if (!opening.instance || GetHasFillings(*opening.instance).Count() > 0) return;
    (void)exchange::MarkInstanceDeleted(context, IfcRoot_Hnd(opening.instance));
    // Only openings marked deleted just above offer their GlobalId; one kept for its filling still
    // holds its own, which must not be given twice.
    given.push_back(ifcaccess::TextOf(IfcRoot_Hnd(opening.instance).GetGlobalId()));
  });
  // The copy keeps the body's profile and placement but carries only the unpaired holes. If hole 1
  // of three is paired, rest and restIds have two entries, for holes 0 and 2, while ids still has
  // three.
  shapes::CXExtruded rest(body);
  rest.openings.Clear();
  rest.openingDirections.Clear();
  std::vector<std::string> restIds;
  for (size_t k = 0; k < kept.size(); ++k) {
    if (kept[k]) continue;
    rest.openings.Append(body.openings.Get(int32_t(k)));
    // The list of directions may be shorter than that of the openings. Since k only rises, any
    // gaps fall at the end and the entries copied stay in step with their holes.
    if (int32_t(k) < body.openingDirections.Count()) rest.openingDirections.Append(body.openingDirections.Get(int32_t(k)));
    // A new hole takes the GlobalId kept for it, when no opening holds it.
    const std::string wanted = ids ? (*ids)[k] : std::string();
    const auto taken = std::find(given.begin(), given.end(), wanted);
    if (!wanted.empty() && taken != given.end() && exchange::GetKeepGlobalIdsOption()) {
      // Taken off the list so that no second hole can receive the same GlobalId.
      given.erase(taken);
      context.ClaimGlobalId(wanted.c_str());
      restIds.push_back(wanted);
    } else {
      restIds.push_back(GetKeptGuid(context, wanted));
    }
    if (ids) (*ids)[k] = restIds.back();
  }
  if (!rest.openings.Empty()) (void)shapes::ExportOpeningElements(rest, context, element, &restIds);
}

std::string TakeOverGlobalId(exchange::ExportContext& context, ElemRecArray records, int32_t i,
                             IfcInstance* replaced) {
  // With no live root instance to replace, or one already marked deleted, there is nothing to take
  // over and the element's own kept id decides.
  if (!IsLiveInstance(replaced) || !replaced->HasEntity(kIfcRoot) ||
      exchange::HasDeletedOwnerHistory(IfcHandle(replaced)))
    return GetKeptElementGuid(context, records, i);
  // A GlobalId has 22 characters; the last place is for the terminating zero.
  char kept[23] = {};
  int32_t number = 0;
  if (!ElemRec_ReadUserData(records, i, kept, &number)) kept[0] = 0;
  const std::string held = ifcaccess::TextOf(IfcRoot_Hnd(replaced).GetGlobalId());
  (void)exchange::MarkInstanceDeleted(context, IfcRoot_Hnd(replaced));
  // The id passes on only if the option is set, the element has one stored and the replaced
  // instance held that very id. The old instance is marked deleted in either case.
  if (!exchange::GetKeepGlobalIdsOption() || kept[0] == 0 || held != kept) return GetKeptElementGuid(context, records, i);
  context.ClaimGlobalId(kept);
  return kept;
}

IfcProductDefinitionShape_Hnd ExportExtrudedShape(exchange::ExportContext& context, shapes::CXExtruded& body,
                                                  LocalTran* transform) {
  IfcRepresentation_Hnd representation;
  if (!shapes::ExportBodyWithCuts(body, context, false, &representation, transform, nullptr) ||
      !IsLiveInstance(representation.instance))
    return IfcProductDefinitionShape_Hnd();
  IfcList<IfcRepresentation_Hnd> representations;
  // The body is added before the box, as ReadFirstLinkedExtrusion looks at the first
  // representation only.
  representations.Add(representation.instance);
  P3Vector lo, extent;
  // The box is optional: without bounds, or when none can be made, the shape is written with the
  // body alone.
  if (body.GetBounds(&lo, &extent)) {
    shapes::CXBBox box;
    const IfcShapeRepresentation_Hnd boxed = box.ToIfcRepresentation(context, lo, extent);
    if (IsLiveInstance(boxed.instance)) representations.Add(boxed.instance);
  }
  return context.NewProductDefinitionShape(representations, IfcString());
}

void ExportKeptElementData(exchange::ExportContext& context, ElemRecArray records, int32_t i, int32_t nodeClass,
                           const IfcProduct_Hnd& product) {
  const IfcObject_Hnd object(product.instance);
  (void)ExportElementProperties(context, records, i, object);
  // The cast gives null for a tree of another kind or for none; then the node is skipped and the
  // quantities and layer data still follow.
  if (auto* tree = dynamic_cast<tree::CXIfcTarvosTree*>(context.Tree())) {
    const IfcHandle handle(product.instance);
    (void)tree->ExportElementNode(nodeClass, records, i, &handle, &context);
  }
  (void)properties::ExportElementQuantities(context, records, i, object);
  (void)ExportLayerColorProperties(context, records, i, object);
}

}  // namespace convert
