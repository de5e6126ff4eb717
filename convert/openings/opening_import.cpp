/*
 * Turns the opening elements of a wall into opening records, lengths divided by the record's
 * length factor. ReadOpening notes the first door or window filling and the placement, then offers
 * each swept solid representation to ReadOpeningExtrusion until one is accepted. That step builds
 * the outline, measures it, places it on the wall and settles the host type. ReadFilling has to
 * follow it, since it fits the door or window against the centre, location and width left in the
 * record. The style readers below it turn IFC names into table indices and put lining values into
 * numbered slots, each with a flag telling whether it was given.
 */
#include "convert/openings/opening_import.h"

#include <cmath>
#include <cstring>

#include "addon/elements/elements.h"
#include "convert/walls/ifc_access.h"
#include "convert/walls/wall_item.h"
#include "convert/walls/wall_reports.h"

namespace convert {

using namespace ifc;
using ifcaccess::ForEach;
using ifcaccess::Live;

namespace {

// A sill this high or higher makes an unfilled opening a window.
constexpr double kWindowSillHeight = 0.4;
// Ten degrees, the angle handed to AppendArcPoints when an arc of the outline is broken into
// points.
constexpr double kArcPointAngle = kPi / 18;
constexpr const char* kUprightOpening = "The opening is swept upright: it is taken as its box in the wall's face";

// A null name matches no literal, so callers that treat an unset value specially test for null
// themselves.
bool Is(const char* name, const char* literal) { return name && std::strcmp(name, literal) == 0; }

// Keeps an unset name apart from an unknown one. With the door constructions, "STEEL" gives 2,
// null gives `unset` (0) and an unlisted text gives `other` (8). The result is the position in the
// table, so the order of a table is part of its meaning.
int32_t IndexIn(const char* name, const char* const* names, int32_t count, int32_t unset, int32_t other) {
  if (!name) return unset;
  for (int32_t i = 0; i < count; ++i)
    if (std::strcmp(name, names[i]) == 0) return i;
  return other;
}

// Gives 0 for a handle without an instance, so the result can go straight into a report.
int32_t InstanceNumber(const IfcHandle& h) { return h.instance ? static_cast<int32_t>(h.instance->number) : 0; }

// Converts a value and leaves `*out` alone when it is unset, not finite or has a zero factor;
// callers rely on that to keep their defaults and raise the set flag only on true. A depth of 900
// with factor 1000 becomes 0.9, while factor 1.0 passes a ratio through.
bool Read(const IfcReal& value, double factor, double* out) {
  if (!value.IsSet() || !std::isfinite(value.Value()) || factor == 0) return false;
  *out = value.Value() / factor;
  return true;
}

// The transform of a product's placement with its translation in host units,
// through the frames read for its wall.
LocalTran HostPlacement(const IfcProduct_Hnd& product, double lengthFactor, const CXWallItem& wall) {
  const LocalTran t = wall.placementFrames.Through(product.GetObjectPlacement());
  // Only the translation is a length. The axes are directions and must not be divided, so the
  // transform is rebuilt from the scaled origin and the two unscaled axes.
  const LocalPlace place(P3Vector::Divide(t.Translation, lengthFactor), t.TransformDirection(GlobalZAxis),
                         t.TransformDirection(GlobalXAxis));
  return LocalTran(&place);
}

// The same instance is wrapped as root, object and element in turn because the texts are
// attributes of different levels of the IFC class tree.
void ReadFillingTexts(CXDWParam& filling, const IfcHandle& h) {
  const IfcRoot_Hnd root(h.instance);
  filling.name = ifcaccess::TextOf(root.GetName());
  filling.description = ifcaccess::TextOf(root.GetDescription());
  filling.objectType = ifcaccess::TextOf(IfcObject_Hnd(h.instance).GetObjectType());
  filling.tag = ifcaccess::TextOf(IfcElement_Hnd(h.instance).GetTag());
}

void ReadFillingBody(CXOpening& record, const CXWallItem& wall) {
  const IfcProduct_Hnd product(record.fillingInstance.instance);
  IfcShapeRepresentation_Hnd best;
  if (shapes::CXProduct(product).FindBestRepresentation(&best)) {
    record.filling.body.handle = IfcRepresentation_Hnd(best.instance);
    (void)record.filling.body.ReadRepresentation();
  }
  // The placement is stored even when no representation was found, so a filling without a body
  // still has its place.
  const LocalTran t = HostPlacement(product, record.lengthFactor, wall);
  record.filling.fillingPlacement.tran = t;
  record.filling.fillingPlacement.isSet = 1;
}

// The swing flag from the filling's "SWING TO INTERIOR" and "REFSIDE", when
// it has both.
void ReadSwingFlag(CXDWParam& filling, const IfcHandle& h) {
  double swing = 0, side = 0;
  const IfcObject_Hnd object(h.instance);
  // The flag is 1 when both values are nonzero or both are zero, and 0 when just one of them is.
  // If either is missing, the flag keeps the value it had.
  if (ReadExtendedPropertyValue(object, "SWING TO INTERIOR", &swing) && ReadExtendedPropertyValue(object, "REFSIDE", &side))
    filling.swingFlag = ((swing != 0) == (side != 0)) ? 1 : 0;
}

// Every live IfcRelDefinesByType of the object whose type is a live T.
template <class T, class F>
void ForEachStyle(const IfcHandle& object, F f) {
  // The instance is dereferenced at once, so the caller must have checked it; both style readers
  // return early on a dead handle.
  ForEach(GetIsDefinedBy(*object.instance), [&](const IfcHandle& h) {
    const auto relation = Live<IfcRelDefinesByType_Hnd>(h);
    // The same inverse attribute also lists relations of other kinds, such as those to property
    // sets. They come out of Live without an instance and are passed over.
    if (!relation.instance) return;
    const auto style = Live<T>(IfcHandle(relation.GetRelatingType().instance));
    if (style.instance) f(style);
  });
}

// A host wall along an axis, which openings are placed along.
bool WallHasAxis(const CXWallItem& wall) {
  // An axis shorter than the tolerance gives no dependable direction, so such a wall is handled
  // like a library part.
  return wall.params.kind != kWallLibraryPart &&
         P3Vector::Length(P3Vector::Subtract(wall.params.axisEnd, wall.params.axisBegin)) >= CoarseTolerance;
}

// The face outline, in the world, of an opening swept upright by `rise`
// from its footprint: its extent along the wall by its height; its depth
// the footprint's extent across the wall.
bool UprightOpeningOutline(CXOpening& record, const CurveEvaluator& profile, const LocalTran& composed, double rise,
                           const CXWallItem& wall) {
  // `lo` and `hi` bound the footprint along the wall, `in` and `out` across it, all measured from
  // `centre`.
  double lo = 0, hi = 0, in = 0, out = 0, base = 0;
  P3Vector centre, tangent;
  bool first = true;
  // The centre is the mean of the points, which need not be the middle of the box. That does no
  // harm, as the extents are taken relative to it and may be uneven, say -0.4 to 0.6. The caller
  // has already refused an empty profile, so the division holds. The last point's height serves as
  // the base of the whole footprint.
  for (const P3Vector& q : profile.points) {
    const P3Vector p = composed.TransformPoint(q);
    centre = P3Vector::Add(centre, P3Vector::Scale(1.0 / double(profile.points.size()), p));
    base = p.z;
  }
  double at[3] = {0, 0, 0};
  // The tangent at the centre stands for the wall's direction over the whole opening, in a curved
  // wall too.
  if (!wall.LocateOnAxis(centre, at, &tangent)) return false;
  const P3Vector across = P3Vector::Cross(GlobalZAxis, tangent);
  for (const P3Vector& q : profile.points) {
    const P3Vector d = P3Vector::Subtract(composed.TransformPoint(q), centre);
    const double x = P3Vector::Dot(d, tangent), y = P3Vector::Dot(d, across);
    lo = first ? x : std::min(lo, x);
    hi = first ? x : std::max(hi, x);
    in = first ? y : std::min(in, y);
    out = first ? y : std::max(out, y);
    first = false;
  }
  // `rise` is signed: a sweep downwards from 3.0 by 2.1 arrives as -2.1 and gives a bottom of 0.9
  // and a top of 3.0.
  const double bottom = std::min(base, base + rise), top = std::max(base, base + rise);
  const P3Vector foot(centre.x, centre.y, bottom);
  // `x` is an offset from the centre along the wall, but `z` is an absolute height and replaces
  // the one the point had.
  const auto corner = [&](double x, double z) {
    P3Vector p = P3Vector::Add(foot, P3Vector::Scale(x, tangent));
    p.z = z;
    return p;
  };
  // The first corner is repeated to close the loop. The cut outline gets the same box instead of
  // the footprint, so both describe the wall's face.
  record.outline = {corner(lo, bottom), corner(hi, bottom), corner(hi, top), corner(lo, top), corner(lo, bottom)};
  record.cutOutline = CurveEvaluator(kCurveArea, record.lengthFactor);
  record.cutOutline.points = record.outline;
  // Replaces the sweep length the caller stored: for an upright sweep that length is the opening's
  // height, not its depth.
  record.params.depth = out - in;
  return true;
}

}  // namespace

bool ReadExtendedPropertyValue(const IfcObject_Hnd& object, const char* name, double* value) {
  (void)object;
  (void)name;
  (void)value;
  return false;
}

// The left and right variants share one style number and differ only in `mirrored`, which may be
// null. "SLIDING_TO_LEFT" gives 5 and true, "SLIDING_TO_RIGHT" 5 and false; an unknown name gives
// 12, as NOTDEFINED does. The numbers index the door style names and select the case in
// AddStylePanels, so all three have to change together.
int32_t DoorStyleOfOperation(const char* name, bool* mirrored) {
  struct Row {
    const char* name;
    int32_t style;
    bool mirrored;
  };
  static constexpr Row kRows[] = {
      {"SINGLE_SWING_LEFT", 0, true}, {"SINGLE_SWING_RIGHT", 0, false}, {"DOUBLE_DOOR_SINGLE_SWING", 1, false},
      {"DOUBLE_DOOR_SINGLE_SWING_OPPOSITE_LEFT", 4, true}, {"DOUBLE_DOOR_SINGLE_SWING_OPPOSITE_RIGHT", 4, false},
      {"DOUBLE_SWING_LEFT", 2, true}, {"DOUBLE_SWING_RIGHT", 2, false}, {"DOUBLE_DOOR_DOUBLE_SWING", 3, false},
      {"SLIDING_TO_LEFT", 5, true}, {"SLIDING_TO_RIGHT", 5, false}, {"DOUBLE_DOOR_SLIDING", 6, false},
      {"FOLDING_TO_LEFT", 7, true}, {"FOLDING_TO_RIGHT", 7, false}, {"DOUBLE_DOOR_FOLDING", 8, false},
      {"REVOLVING", 9, false}, {"ROLLINGUP", 10, false}, {"USERDEFINED", 11, false}, {"NOTDEFINED", 12, false},
  };
  // An unset value counts as the enumeration's first, SINGLE_SWING_LEFT.
  const char* key = name ? name : "SINGLE_SWING_LEFT";
  for (const Row& r : kRows)
    if (std::strcmp(r.name, key) == 0) {
      if (mirrored) *mirrored = r.mirrored;
      return r.style;
    }
  if (mirrored) *mirrored = false;
  return 12;
}

// Unset gives 0 and an unknown name 10, the index of NOTDEFINED. The order must match the window
// style names and the panel positions in AddStylePanels.
int32_t WindowStyleOfOperation(const char* name) {
  static constexpr const char* kNames[] = {
      "SINGLE_PANEL", "DOUBLE_PANEL_VERTICAL", "DOUBLE_PANEL_HORIZONTAL", "TRIPLE_PANEL_VERTICAL",
      "TRIPLE_PANEL_HORIZONTAL", "TRIPLE_PANEL_BOTTOM", "TRIPLE_PANEL_TOP", "TRIPLE_PANEL_LEFT",
      "TRIPLE_PANEL_RIGHT", "USERDEFINED", "NOTDEFINED",
  };
  return IndexIn(name, kNames, 11, 0, 10);
}

// An unknown name falls to 8, NOTDEFINED. The order must match the table behind
// DoorConstructionName.
int32_t DoorConstructionOf(const char* name) {
  static constexpr const char* kNames[] = {"ALUMINIUM", "HIGH_GRADE_STEEL", "STEEL", "WOOD", "ALUMINIUM_WOOD",
                                           "ALUMINIUM_PLASTIC", "PLASTIC", "USERDEFINED", "NOTDEFINED"};
  return IndexIn(name, kNames, 9, 0, 8);
}

// This list is not the door list: "PLASTIC" is 5 here but 6 for doors, and NOTDEFINED is 7. An
// index means something only together with its own table.
int32_t WindowConstructionOf(const char* name) {
  static constexpr const char* kNames[] = {"ALUMINIUM", "HIGH_GRADE_STEEL", "STEEL", "WOOD", "ALUMINIUM_WOOD",
                                           "PLASTIC", "OTHER_CONSTRUCTION", "NOTDEFINED"};
  return IndexIn(name, kNames, 8, 0, 7);
}

void ReadDoorLining(CXDoorParameters& door, const IfcDoorLiningProperties_Hnd& lining) {
  const double f = door.lengthFactor;
  // The position in this array is the slot number. Later code asks for slots by number, such as 0
  // for the lining depth and 2 for its offset, so the order is fixed.
  const IfcReal values[kDoorLiningSlots] = {
      lining.GetLiningDepth(),     lining.GetLiningThickness(), lining.GetLiningOffset(),
      lining.GetThresholdDepth(),  lining.GetThresholdThickness(), lining.GetThresholdOffset(),
      lining.GetTransomThickness(), lining.GetTransomOffset(),  lining.GetCasingThickness(),
      lining.GetCasingDepth(),
  };
  for (int32_t i = 0; i < kDoorLiningSlots; ++i)
    if (Read(values[i], f, &door.lining[size_t(i)])) door.liningSet[size_t(i)] = 1;
  // The threshold's offset is kept from the lining's inner face.
  const double l = door.liningSet[0] ? door.lining[0] : 0;
  const double o = door.liningSet[2] ? door.lining[2] : 0;
  const double t = door.liningSet[3] ? door.lining[3] : 0;
  // Runs after the loop because it needs four converted values. With lining depth 0.10, lining
  // offset 0.02, threshold depth 0.08 and threshold offset 0.01, the slot becomes 0.12 - 0.09 =
  // 0.03. Without a threshold offset but with a threshold depth it is 0.12 - 0.08 = 0.04 and
  // counts as set; with neither it stays unset.
  if (door.liningSet[5]) {
    door.lining[5] = l + o - (t + door.lining[5]);
  } else if (door.liningSet[3]) {
    door.lining[5] = l + o - t;
    door.liningSet[5] = 1;
  }
}

// Depths and thicknesses are lengths and are divided by the unit factor. The transom and mullion
// offsets are ratios and are read with factor 1, so 0.5 stays 0.5 in whatever unit the model uses.
void ReadWindowLining(CXWindowParameters& window, const IfcWindowLiningProperties_Hnd& lining) {
  const double f = window.lengthFactor;
  const struct {
    IfcReal value;
    int32_t slot;
    bool length;
  } rows[] = {
      {lining.GetLiningDepth(), 0, true},         {lining.GetLiningThickness(), 1, true},
      {lining.GetTransomThickness(), 2, true},    {lining.GetFirstTransomOffset(), 3, false},
      {lining.GetSecondTransomOffset(), 4, false}, {lining.GetMullionThickness(), 5, true},
      {lining.GetFirstMullionOffset(), 6, false}, {lining.GetSecondMullionOffset(), 7, false},
  };
  for (const auto& r : rows)
    if (Read(r.value, r.length ? f : 1.0, &window.lining[size_t(r.slot)])) window.liningSet[size_t(r.slot)] = 1;
}

void ReadDoorPanel(CXDoorPanel& panel, const IfcDoorPanelProperties_Hnd& properties) {
  if (Read(properties.GetPanelDepth(), panel.lengthFactor, &panel.depth)) panel.depthSet = 1;
  // The panel width is a ratio of the door's width, not a length, hence the factor 1.
  if (Read(properties.GetPanelWidth(), 1.0, &panel.width)) panel.widthSet = 1;
  static constexpr const char* kOperations[] = {"SWINGING", "DOUBLE_ACTING", "SLIDING", "FOLDING",
                                                "REVOLVING", "ROLLINGUP", "USERDEFINED", "NOTDEFINED"};
  // An unset operation counts as SWINGING, while an unlisted name leaves the panel's present
  // operation. The position below works likewise: unset is left, and an unlisted name changes
  // nothing.
  panel.operation = IndexIn(properties.GetPanelOperation().Name(), kOperations, 8, 0, panel.operation);
  const char* position = properties.GetPanelPosition().Name();
  if (!position || Is(position, "LEFT")) panel.position = kPanelLeft;
  else if (Is(position, "MIDDLE")) panel.position = kPanelMiddle;
  else if (Is(position, "RIGHT")) panel.position = kPanelRight;
  else if (Is(position, "NOTDEFINED")) panel.position = kDoorPanelUndefined;
}

void ReadWindowPanel(CXWindowPanel& panel, const IfcWindowPanelProperties_Hnd& properties) {
  // The accessors give references into the panel, so Read writes straight into it and the flag is
  // raised only when a value arrived.
  if (Read(properties.GetFrameDepth(), panel.lengthFactor, &panel.frameDepth())) panel.frameDepthSet() = 1;
  if (Read(properties.GetFrameThickness(), panel.lengthFactor, &panel.frameThickness())) panel.frameThicknessSet() = 1;
  static constexpr const char* kPositions[] = {"LEFT", "MIDDLE", "RIGHT", "BOTTOM", "TOP"};
  const char* position = properties.GetPanelPosition().Name();
  // NOTDEFINED is tested first because the table lacks it; otherwise it would pass for an unknown
  // name and leave the position as it was. The operation below is read in the same manner.
  panel.position = Is(position, "NOTDEFINED") ? kWindowPanelUndefined : IndexIn(position, kPositions, 5, 0, panel.position);
  static constexpr const char* kOperations[] = {
      "SIDEHUNGRIGHTHAND", "SIDEHUNGLEFTHAND", "TILTANDTURNRIGHTHAND", "TILTANDTURNLEFTHAND", "TOPHUNG",
      "BOTTOMHUNG", "PIVOTHORIZONTAL", "PIVOTVERTICAL", "SLIDINGHORIZONTAL", "SLIDINGVERTICAL",
      "REMOVABLECASEMENT", "FIXEDCASEMENT", "OTHEROPERATION"};
  const char* op = properties.GetOperationType().Name();
  panel.operation = Is(op, "NOTDEFINED") ? kWindowPanelNotDefined : IndexIn(op, kOperations, 13, 0, panel.operation);
}

// Answers whether a live style was found. With several styles the last one decides operation,
// construction and precedence, while the panels of all of them are collected in one list.
bool ReadDoorStyle(CXDWParam& filling, const IfcDoor_Hnd& door) {
  const auto live = Live<IfcDoor_Hnd>(IfcHandle(door.instance));
  if (!live.instance) return false;
  bool read = false, precedence = false, mirrored = false;
  CXDoorParameters& d = filling.door;
  ForEachStyle<IfcDoorStyle_Hnd>(IfcHandle(live.instance), [&](const IfcDoorStyle_Hnd& style) {
    read = true;
    // Anything but an explicit true, an unset value included, means the parameters do not take
    // precedence.
    precedence = style.GetParameterTakesPrecedence().Value() == IfcBool::kTrue;
    d.takesPrecedence = precedence ? 1 : 0;
    d.style = DoorStyleOfOperation(style.GetOperationType().Name(), &mirrored);
    d.construction = DoorConstructionOf(style.GetConstructionType().Name());
    ForEach(IfcTypeObject_Hnd(style.instance).GetHasPropertySets(), [&](const IfcHandle& h) {
      // A property set is either a lining or a panel set, and one that is neither is skipped. Each
      // panel set starts from a fresh panel, so no value of the previous panel carries over.
      if (const auto lining = Live<IfcDoorLiningProperties_Hnd>(h); lining.instance) ReadDoorLining(d, lining);
      if (const auto panel = Live<IfcDoorPanelProperties_Hnd>(h); panel.instance) {
        CXDoorPanel p;
        ReadDoorPanel(p, panel);
        d.panels.push_back(p);
      }
    });
    // A door's only panel has no left or right neighbour, so the position read from the file is
    // overridden.
    if (d.panels.size() == 1) d.panels[0].position = kDoorPanelMiddleOfOne;
  });
  // Without a style, the kind and the mirroring keep their former values. With one, the kind
  // records whether the style's parameters win over the door's own shape.
  if (read) {
    filling.mirrored = mirrored ? 1 : 0;
    filling.kind = precedence ? kFillingDoorStyle : kFillingDoor;
  }
  ReadSwingFlag(filling, IfcHandle(live.instance));
  return read;
}

bool ReadWindowStyle(CXDWParam& filling, const IfcWindow_Hnd& window) {
  const auto live = Live<IfcWindow_Hnd>(IfcHandle(window.instance));
  if (!live.instance) return false;
  bool read = false, precedence = false;
  // The window operations have no mirrored variants as the door ones do, so the flag is cleared
  // even when no style is found.
  filling.mirrored = 0;
  CXWindowParameters& w = filling.window;
  ForEachStyle<IfcWindowStyle_Hnd>(IfcHandle(live.instance), [&](const IfcWindowStyle_Hnd& style) {
    read = true;
    precedence = style.GetParameterTakesPrecedence().Value() == IfcBool::kTrue;
    w.takesPrecedence = precedence ? 1 : 0;
    w.style = WindowStyleOfOperation(style.GetOperationType().Name());
    w.construction = WindowConstructionOf(style.GetConstructionType().Name());
    ForEach(IfcTypeObject_Hnd(style.instance).GetHasPropertySets(), [&](const IfcHandle& h) {
      if (const auto lining = Live<IfcWindowLiningProperties_Hnd>(h); lining.instance) ReadWindowLining(w, lining);
      if (const auto panel = Live<IfcWindowPanelProperties_Hnd>(h); panel.instance) {
        CXWindowPanel p;
        ReadWindowPanel(p, panel);
        w.panels.push_back(p);
      }
    });
    if (w.panels.size() == 1) w.panels[0].position = kWindowPanelSingle;
  });
  if (read) filling.kind = precedence ? kFillingWindowStyle : kFillingWindow;
  ReadSwingFlag(filling, IfcHandle(live.instance));
  return read;
}

bool ReadOpening(CXOpening& record, const IfcOpeningElement_Hnd& opening, const CXWallItem& wall) {
  record.openingInstance = IfcHandle(opening.instance);
  record.guid = ifcaccess::TextOf(IfcRoot_Hnd(opening.instance).GetGlobalId());
  ForEach(GetHasFillings(*opening.instance), [&](const IfcHandle& h) {
    // The first door or window wins and later fillings are ignored. Fillings of other kinds do not
    // count, so one listed earlier does not block a door behind it.
    if (record.fillingInstance.instance) return;
    const auto relation = Live<IfcRelFillsElement_Hnd>(h);
    if (!relation.instance) return;
    const IfcHandle element(relation.GetRelatedBuildingElement().instance);
    if (Live<IfcDoor_Hnd>(element).instance) record.hostType = ElemType_Door;
    else if (Live<IfcWindow_Hnd>(element).instance) record.hostType = ElemType_Window;
    else return;
    record.fillingInstance = element;
  });
  // Must come before the shapes are read, because ReadOpeningExtrusion composes the solid's
  // position with this placement.
  record.placement.tran = HostPlacement(IfcProduct_Hnd(opening.instance), record.lengthFactor, wall);
  record.placement.isSet = 1;
  const auto shape = Live<IfcProductRepresentation_Hnd>(IfcHandle(IfcProduct_Hnd(opening.instance).GetRepresentation().instance));
  if (shape.instance) {
    bool done = false;
    ForEach(shape.GetRepresentations(), [&](const IfcHandle& h) {
      const auto r = Live<IfcShapeRepresentation_Hnd>(h);
      // Once one representation was accepted, the others are skipped, so they cannot overwrite the
      // record.
      if (done || !r.instance) return;
      const IfcRepresentation_Hnd rep(r.instance);
      if (!ifcaccess::SameTextNoCase(ifcaccess::TextOf(rep.GetRepresentationType()), "SweptSolid")) return;
      done = ReadOpeningExtrusion(record, rep.GetItems(), wall);
    });
  }
  if (!record.isValid) {
    // An opening of another shape would take its door or window with it
    // unseen.
    if (record.fillingInstance.instance)
      ReportWallWarningText("The opening is no horizontal extrusion; it and its filling are not imported",
                            InstanceNumber(record.openingInstance));
    return false;
  }
  (void)ReadFilling(record, wall);
  // A filling that could not be read or fitted does not undo the opening, which is still cut into
  // the wall.
  return true;
}

// Works in world coordinates up to the measuring and the placing on the wall, then moves the
// outline into the opening's own frame. `isValid` is set only as the last step, so a false return
// can leave fields filled in a record that is not marked valid.
bool ReadOpeningExtrusion(CXOpening& record, const IfcSet<IfcRepresentationItem_Hnd>& items, const CXWallItem& wall) {
  if (items.Count() != 1) return false;
  const auto solid = Live<IfcExtrudedAreaSolid_Hnd>(IfcHandle(IfcSet<IfcRepresentationItem_Hnd>::ValueOf(items.First())));
  if (!solid.instance) return false;
  CurveEvaluator profile(kCurveArea, record.lengthFactor);
  CurveList inner;
  LocalTran position;
  P3Vector axis, direction, ref;
  double depth = 0;
  if (!shapes::ReadExtrudedAreaSolid(solid, &profile, &inner, &position, &axis, &direction, &ref, &depth)) return false;
  const int32_t number = static_cast<int32_t>(solid.instance->number);
  // Inner curves are reported and then dropped: only the outer profile goes into the outline.
  if (inner.Count() > 0) ReportWallWarningAt(kOpeningHolesWarning, number);
  const LocalPlace place(position.Translation, axis, ref);
  const LocalTran composed = LocalTran::ComposedWith(record.placement.tran, &place);
  const P3Vector sweep = P3Vector::Normalized(composed.TransformDirection(direction));
  // With unit vectors this is 0 for a horizontal sweep and 1 for an upright one. A sweep at 45
  // degrees gives about 0.71, fits neither case and is refused below.
  const double rise = std::fabs(P3Vector::Dot(sweep, GlobalZAxis));
  // An opening swept upright through a wall along an axis is its box in the
  // wall's face; any other slope is no opening of a wall.
  const bool upright = rise > 1 - CoarseTolerance && WallHasAxis(wall);
  if (rise >= CoarseTolerance && !upright) {
    ReportWallErrorAt(kOpeningNotHorizontalError, number);
    return false;
  }
  // Holds for a horizontal sweep; UprightOpeningOutline overwrites it.
  record.params.depth = depth;
  if (profile.points.empty()) {
    ReportWallErrorAt(kOpeningCurveError, number);
    return false;
  }
  if (upright) {
    if (!UprightOpeningOutline(record, profile, composed, depth * sweep.z, wall)) return false;
    ReportWallWarningText(kUprightOpening, InstanceNumber(record.openingInstance));
  } else {
    // The cut outline keeps the profile with its arcs, while `outline` gets plain points with the
    // arcs broken up.
    record.cutOutline = profile;
    record.outline.clear();
    size_t nextArc = 0;
    for (size_t i = 0; i < profile.points.size(); ++i) {
      while (nextArc < profile.arcs.size() && size_t(profile.arcs[nextArc].last) < i) ++nextArc;
      // Handles an arc that joins two neighbouring points. For an arc from point 1 to point 2, the
      // turn at i = 2 finds point 1 at the back of the outline, adds the points between, and then
      // point 2 is pushed as usual. An arc whose ends are further apart is represented by its
      // listed points alone.
      if (i >= 1 && nextArc < profile.arcs.size() && size_t(profile.arcs[nextArc].first) + 1 == i &&
          size_t(profile.arcs[nextArc].last) == i && !record.outline.empty())
        (void)AppendArcPoints(record.outline.back(), profile.points[i], profile.arcs[nextArc].angle, kArcPointAngle,
                              &record.outline, false);
      record.outline.push_back(profile.points[i]);
    }
    // Done after the arcs are broken up, since that works in the plane of the profile.
    for (P3Vector& p : record.outline) p = composed.TransformPoint(p);
    (void)PointList::Transform(record.cutOutline, composed);
  }
  P3Vector lo, hi;
  for (size_t i = 0; i < record.outline.size(); ++i) {
    const P3Vector& p = record.outline[i];
    if (i == 0) lo = hi = p;
    lo = P3Vector(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
    hi = P3Vector(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
  }
  // The middle of the box in plan, but at its lowest height, so the location taken from it gives
  // the sill.
  record.outlineCentre = P3Vector((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, lo.z);
  // For an upright sweep this product is close to zero. That is harmless there, because such a
  // sweep requires a wall with an axis, whose tangent replaces it below.
  record.wallDirection = P3Vector::Cross(GlobalZAxis, sweep);
  record.params.height = hi.z - lo.z;
  // The outline stands upright, so its plan is a line and the diagonal of its plan box is its
  // length, whatever the wall's angle: extents of 0.6 and 0.8 give a width of 1.0.
  record.params.width = std::hypot(hi.x - lo.x, hi.y - lo.y);

  const int32_t kind = wall.params.kind;
  const bool alongAxis = kind == kWallStraight || kind == kWallCurved;
  if (WallHasAxis(wall)) {
    double along[3] = {0, 0, 0};
    P3Vector tangent;
    if (!wall.LocateOnAxis(record.outlineCentre, along, &tangent)) return false;
    // The length of the product is the sine of the angle between both directions, so opposite
    // directions pass as parallel. An opening at an angle is only reported; it is kept and takes
    // the wall's direction.
    if (P3Vector::Length(P3Vector::Cross(tangent, record.wallDirection)) > CoarseTolerance)
      ReportWallWarningAt(kOpeningNotParallelWarning, InstanceNumber(record.openingInstance));
    record.wallDirection = tangent;
    // The location is relative to the wall: an opening at height 3.9 in a wall whose bottom is 3.0
    // has a sill of 0.9. If no door or window fills it, that makes it a window.
    record.params.location = P3Vector(along[0], 0, along[2] - wall.params.bottom);
    if (record.hostType == 0) record.hostType = record.params.location.z >= kWindowSillHeight ? ElemType_Window : ElemType_Door;
    // A door in a trapezoid, polygonal or undecided wall stays a door: the
    // host places it along the wall's line as in any other wall.
    if (!alongAxis && record.hostType == ElemType_Door)
      ReportWallWarningText("The door stays a door in a wall that is not straight or curved",
                            InstanceNumber(record.openingInstance));
  } else {
    // Without an axis the opening becomes a window even if a door fills it, and `params.location`
    // is not set.
    record.hostType = ElemType_Window;
  }
  // In this frame x runs along the wall and y points up from the lowest point of the outline,
  // which leaves the outline flat in x and y with its bottom at y = 0.
  const LocalPlace frame(record.outlineCentre, P3Vector::Cross(record.wallDirection, GlobalZAxis), record.wallDirection);
  LocalTran local(&frame);
  for (P3Vector& p : record.outline) {
    P3Vector q;
    (void)local.InverseTransformPoint(p, &q);
    p = q;
  }
  (void)PointList::InverseTransform(record.cutOutline, local);
  BuildOutlineMarks(record.outline, &record.outlineMarks);
  record.isValid = 1;
  return true;
}

// True only when the filling has a style and could be fitted to the wall. It relies on the centre,
// location and width set by ReadOpeningExtrusion.
bool ReadFilling(CXOpening& record, const CXWallItem& wall) {
  const IfcHandle h = record.fillingInstance;
  CXDWParam& filling = record.filling;
  bool styled = false;
  const bool isWindow = Live<IfcWindow_Hnd>(h).instance != nullptr;
  if (const auto door = Live<IfcDoor_Hnd>(h); door.instance) {
    styled = ReadDoorStyle(filling, door);
  } else if (const auto window = Live<IfcWindow_Hnd>(h); window.instance) {
    styled = ReadWindowStyle(filling, window);
  } else {
    return false;
  }
  // A door or window without a style keeps its texts and body: a wall
  // part's filling object is made of them. Only such an object is made of
  // the body and its placement, which take a whole boundary representation
  // to read.
  ReadFillingTexts(filling, h);
  const bool part = wall.params.kind == kWallLibraryPart;
  if (!styled) {
    if (part) ReadFillingBody(record, wall);
    return false;
  }
  const LocalTran t = HostPlacement(IfcProduct_Hnd(h.instance), record.lengthFactor, wall);
  P3Vector insertion = t.Translation;
  const P3Vector z = t.TransformDirection(GlobalZAxis), x = t.TransformDirection(GlobalXAxis);
  double liningDepth = 0;
  // Moves a door's insertion point along the door's own y axis, z cross x, by lining depth plus
  // offset: 0.10 and 0.02 shift it by 0.12. An unset offset counts as 0, but without a lining
  // depth there is no shift at all.
  if (filling.IsDoor() && filling.door.GetLining(0, &liningDepth)) {
    double offset = 0;
    (void)filling.door.GetLining(2, &offset);
    insertion = P3Vector::Add(insertion, P3Vector::Scale(liningDepth + offset, P3Vector::Normalized(P3Vector::Cross(z, x))));
  }
  // Starts at the opening's centre, so the insertion point stored below has a usable value
  // whatever the outcome of the fit.
  P3Vector location = record.outlineCentre;
  const bool fitted = wall.FitFillingToWall(insertion, record.outlineCentre, x, record.params.location.x,
                                            record.params.width, filling.swingFlag != 0,
                                            isWindow, &filling.wallOffset, &filling.flip,
                                            &location);
  filling.insertionPoint = location;
  if (part) ReadFillingBody(record, wall);
  return fitted;
}

}  // namespace convert
