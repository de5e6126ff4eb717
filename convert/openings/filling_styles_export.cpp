// The styles of exported doors and windows: the operation and construction
// of the host's style indices, the lining and panel properties, and the
// style related to its one door or window.
#include <cmath>
#include <cstring>

#include "convert/openings/opening_export.h"
#include "convert/walls/ifc_access.h"

namespace convert {

using namespace ifc;

namespace {

// The enumeration value of a name of its table; unset for another name.
template <class E>
E ByName(const char* name) {
  // Names are counted from 0 and enumeration values from 1, so a name found at index 1 becomes
  // E(2). The comparison respects case.
  for (int32_t k = 0; k < E::Count(); ++k)
    if (std::strcmp(E::Names()[k], name) == 0) return E(k + 1);
  return E();
}

// A length of the host, times the factor; one that is not above 0 is 0.
IfcReal Clamped(double value, double factor) {
  // The factor is applied before the test, so a product of -0.05 becomes 0 instead of a negative
  // length.
  const double v = value * factor;
  return IfcReal(v > 0 ? v : 0.0);
}

// A ratio within 0 and 1.
IfcReal Ratio(double value) { return IfcReal(value < 0 ? 0.0 : (value > 1 ? 1.0 : value)); }

// Each created instance takes its own identifier from here.
IfcString NewId() { return IfcString(CXString::NewGlobalId().GetText()); }

// Turns the lining slots into the IFC attributes. An IfcReal that is never assigned stays unset,
// which is how a missing value differs from a length of 0. The frame, transom and casing values go
// out in pairs or not at all, matching the pairs behind the switches WriteDoorParameters writes.
IfcDoorLiningProperties_Hnd ExportDoorLining(const CXDoorParameters& door, exchange::ExportContext& context) {
  const double f = door.lengthFactor;
  const auto has = [&](int32_t slot) { return door.liningSet[size_t(slot)] != 0; };
  const auto at = [&](int32_t slot) { return door.lining[size_t(slot)]; };
  IfcReal liningDepth, liningThickness, thresholdDepth, thresholdThickness, transomThickness, transomOffset,
      thresholdOffset, casingThickness, casingDepth;
  if (has(0) && has(1)) {
    liningDepth = Clamped(at(0), f);
    liningThickness = Clamped(at(1), f);
  }
  if (has(3) && has(4)) {
    thresholdDepth = Clamped(at(3), f);
    thresholdThickness = Clamped(at(4), f);
  }
  if (has(6) && has(7)) {
    transomThickness = Clamped(at(6), f);
    // Not clamped, unlike the thickness, so an offset may be negative.
    transomOffset = IfcReal(at(7) * f);
  }
  if (has(3)) {
    // The host's offset is turned into one measured from the lining depth. With a lining depth of
    // 0.10, a threshold depth of 0.06 and a host offset of 0.01 the result is 0.10 - 0.07 = 0.03.
    // Missing slots 0 and 5 count as 0, and slot 4 is not needed here.
    const double l = has(0) ? at(0) : 0.0, o = has(5) ? at(5) : 0.0;
    const double offset = l - (at(3) + o);
    // The tolerance is compared in host units, before the factor; an offset within it is left
    // unset and not written as 0.
    if (std::fabs(offset) > CoarseTolerance) thresholdOffset = IfcReal(offset * f);
  }
  if (has(8) && has(9)) {
    casingThickness = Clamped(at(8), f);
    casingDepth = Clamped(at(9), f);
  }
  // The arguments are positional. The unset IfcReal after the transom offset is the lining offset,
  // for which there is no slot.
  return CreateIfcDoorLiningProperties(context.Factory(), NewId(), context.ownerHistory, IfcString(), IfcString(),
                                       liningDepth, liningThickness, thresholdDepth, thresholdThickness,
                                       transomThickness, transomOffset, IfcReal(), thresholdOffset, casingThickness,
                                       casingDepth, IfcShapeAspect_Hnd());
}

// Depth and width are independent here: either may be unset without dropping the other. Operation
// and position are always given and fall back to NOTDEFINED.
IfcDoorPanelProperties_Hnd ExportDoorPanel(const CXDoorPanel& panel, exchange::ExportContext& context) {
  return CreateIfcDoorPanelProperties(
      context.Factory(), NewId(), context.ownerHistory, IfcString(), IfcString(),
      panel.depthSet ? Clamped(panel.depth, panel.lengthFactor) : IfcReal(), DoorPanelOperationEnumOf(panel.operation),
      panel.widthSet ? Ratio(panel.width) : IfcReal(), DoorPanelPositionEnumOf(panel.position), IfcShapeAspect_Hnd());
}

IfcWindowLiningProperties_Hnd ExportWindowLining(const CXWindowParameters& window, exchange::ExportContext& context) {
  const double f = window.lengthFactor;
  const auto has = [&](int32_t slot) { return window.liningSet[size_t(slot)] != 0; };
  const auto at = [&](int32_t slot) { return window.lining[size_t(slot)]; };
  IfcReal depth, thickness;
  // Depth and thickness need each other, as for the door frame; the transom and mullion values
  // below are each given on their own.
  if (has(0) && has(1)) {
    depth = Clamped(at(0), f);
    thickness = Clamped(at(1), f);
  }
  const auto ratio = [&](int32_t slot) { return has(slot) ? Ratio(at(slot)) : IfcReal(); };
  // The order differs from the slots: both widths, 2 and 5, come before the four offsets 3, 4, 6
  // and 7.
  return CreateIfcWindowLiningProperties(context.Factory(), NewId(), context.ownerHistory, IfcString(), IfcString(),
                                         depth, thickness, has(2) ? Clamped(at(2), f) : IfcReal(),
                                         has(5) ? Clamped(at(5), f) : IfcReal(), ratio(3), ratio(4), ratio(6),
                                         ratio(7), IfcShapeAspect_Hnd());
}

IfcWindowPanelProperties_Hnd ExportWindowPanel(const CXWindowPanel& panel, exchange::ExportContext& context) {
  // The frame values are read through a copy built for the same position, while the length factor
  // is taken from the panel passed in.
  CXWindowPanel p(panel.position);
  p.Assign(panel);
  const bool both = p.frameDepthSet() && p.frameThicknessSet();
  return CreateIfcWindowPanelProperties(
      context.Factory(), NewId(), context.ownerHistory, IfcString(), IfcString(), WindowPanelOperationEnumOf(p.operation),
      WindowPanelPositionEnumOf(p.position), both ? Clamped(p.frameDepth(), panel.lengthFactor) : IfcReal(),
      both ? Clamped(p.frameThickness(), panel.lengthFactor) : IfcReal(), IfcShapeAspect_Hnd());
}

void RelateStyle(exchange::ExportContext& context, const std::string& name, const IfcObject_Hnd& object,
                 const IfcTypeObject_Hnd& style) {
  // The relation holds a set, here with the one object, and carries the same name as the style.
  IfcSet<IfcObject_Hnd> related;
  related.Add(object.instance);
  (void)CreateIfcRelDefinesByType(context.Factory(), NewId(), context.ownerHistory, IfcString(name.c_str()),
                                  IfcString(), related, style);
}

void AddLive(IfcList<IfcPropertySetDefinition_Hnd>& list, const IfcHandle& h) {
  // Keeps a property set that could not be created out of the style's list.
  if (IsLiveInstance(h.instance)) list.Add(h.instance);
}

}  // namespace

IfcDoorStyleOperationEnum DoorOperationEnumOf(int32_t style, bool mirrored) {
  // The row is the host's style index and the column the side: 0 when mirrored, 1 when not. Style
  // 0 gives SINGLE_SWING_LEFT mirrored and SINGLE_SWING_RIGHT otherwise; rows without a side
  // repeat their name.
  static const char* const kSided[][2] = {
      {"SINGLE_SWING_LEFT", "SINGLE_SWING_RIGHT"},
      {"DOUBLE_DOOR_SINGLE_SWING", "DOUBLE_DOOR_SINGLE_SWING"},
      {"DOUBLE_SWING_LEFT", "DOUBLE_SWING_RIGHT"},
      {"DOUBLE_DOOR_DOUBLE_SWING", "DOUBLE_DOOR_DOUBLE_SWING"},
      {"DOUBLE_DOOR_SINGLE_SWING_OPPOSITE_LEFT", "DOUBLE_DOOR_SINGLE_SWING_OPPOSITE_RIGHT"},
      {"SLIDING_TO_LEFT", "SLIDING_TO_RIGHT"},
      {"DOUBLE_DOOR_SLIDING", "DOUBLE_DOOR_SLIDING"},
      {"FOLDING_TO_LEFT", "FOLDING_TO_RIGHT"},
      {"DOUBLE_DOOR_FOLDING", "DOUBLE_DOOR_FOLDING"},
      {"REVOLVING", "REVOLVING"},
      {"ROLLINGUP", "ROLLINGUP"},
      {"USERDEFINED", "USERDEFINED"},
  };
  // The table ends at 11, so the reader's default style 12 arrives here.
  if (style < 0 || style > 11) return ByName<IfcDoorStyleOperationEnum>("NOTDEFINED");
  return ByName<IfcDoorStyleOperationEnum>(kSided[style][mirrored ? 0 : 1]);
}

IfcWindowStyleOperationEnum WindowOperationEnumOf(int32_t style) {
  static const char* const kNames[] = {
      "SINGLE_PANEL",        "DOUBLE_PANEL_VERTICAL", "DOUBLE_PANEL_HORIZONTAL", "TRIPLE_PANEL_VERTICAL",
      "TRIPLE_PANEL_HORIZONTAL", "TRIPLE_PANEL_BOTTOM", "TRIPLE_PANEL_TOP",      "TRIPLE_PANEL_LEFT",
      "TRIPLE_PANEL_RIGHT",  "USERDEFINED",
  };
  // Style 10, the reader's default, lies past the table and gives NOTDEFINED.
  return ByName<IfcWindowStyleOperationEnum>(style >= 0 && style <= 9 ? kNames[style] : "NOTDEFINED");
}

// The host's construction, panel operation and position tables run in the
// order of the IFC enumerations up to the value before NOTDEFINED.
IfcDoorStyleConstructionEnum DoorConstructionEnumOf(int32_t construction) {
  // Host indices start at 0 and the enumeration at 1: construction 0 gives 1 and 7 gives 8, while
  // 8 and anything out of range give 9.
  return IfcDoorStyleConstructionEnum(construction >= 0 && construction <= 7 ? construction + 1 : 9);
}
IfcWindowStyleConstructionEnum WindowConstructionEnumOf(int32_t construction) {
  // The same shift with one entry fewer: 6 gives 7, the rest 8.
  return IfcWindowStyleConstructionEnum(construction >= 0 && construction <= 6 ? construction + 1 : 8);
}
IfcDoorPanelOperationEnum DoorPanelOperationEnumOf(int32_t operation) {
  // Index 7, the reader's NOTDEFINED, gives 8 just as an index out of range does.
  return IfcDoorPanelOperationEnum(operation >= 0 && operation <= 6 ? operation + 1 : 8);
}
IfcDoorPanelPositionEnum DoorPanelPositionEnumOf(int32_t position) {
  // Looked up by name because positions 1 and 3 both become MIDDLE, which an index shift could not
  // express. Position 4 and beyond are NOTDEFINED.
  static const char* const kNames[] = {"LEFT", "MIDDLE", "RIGHT", "MIDDLE"};
  return ByName<IfcDoorPanelPositionEnum>(position >= 0 && position <= 3 ? kNames[position] : "NOTDEFINED");
}
IfcWindowPanelOperationEnum WindowPanelOperationEnumOf(int32_t operation) {
  // Index 13, given by WindowPanelOperationIndex for an unknown text, becomes 14 like any index
  // out of range.
  return IfcWindowPanelOperationEnum(operation >= 0 && operation <= 12 ? operation + 1 : 14);
}
IfcWindowPanelPositionEnum WindowPanelPositionEnumOf(int32_t position) {
  // Positions 1 and 5 share MIDDLE. Position 6 has parameter names of its own in the host tables
  // but is NOTDEFINED here.
  static const char* const kNames[] = {"LEFT", "MIDDLE", "RIGHT", "BOTTOM", "TOP", "MIDDLE"};
  return ByName<IfcWindowPanelPositionEnum>(position >= 0 && position <= 5 ? kNames[position] : "NOTDEFINED");
}

void ExportFillingStyle(const CXDWParam& filling, exchange::ExportContext& context, const IfcObject_Hnd& object) {
  const bool brep = exchange::GetDoorWindowAsBrepOption();
  const std::string& name = filling.libPartFile;
  if (filling.IsDoor()) {
    const CXDoorParameters& d = filling.door;
    IfcList<IfcPropertySetDefinition_Hnd> sets;
    // The property sets are created before the style because the style takes the finished list,
    // the lining first and then the panels in their order.
    AddLive(sets, ExportDoorLining(d, context));
    for (const CXDoorPanel& panel : d.panels) AddLive(sets, ExportDoorPanel(panel, context));
    // Without the brep option the parameters always take precedence. With it they do so only if
    // the reader marked them authoritative and the style is neither 11, user defined, nor 12, not
    // defined.
    const bool precedence = (d.takesPrecedence && d.style != 11 && d.style != 12) || !brep;
    const IfcDoorStyle_Hnd style = CreateIfcDoorStyle(
        context.Factory(), NewId(), context.ownerHistory, IfcString(name.c_str()), IfcString(), IfcString(), sets,
        IfcList<IfcRepresentationMap_Hnd>(), IfcString(), DoorOperationEnumOf(d.style, filling.mirrored != 0),
        DoorConstructionEnumOf(d.construction), IfcBool::Of(precedence), IfcBool::Of(false));
    if (IsLiveInstance(style.instance)) RelateStyle(context, name, object, IfcTypeObject_Hnd(style.instance));
  } else if (filling.IsWindow()) {
    const CXWindowParameters& w = filling.window;
    IfcList<IfcPropertySetDefinition_Hnd> sets;
    AddLive(sets, ExportWindowLining(w, context));
    for (const CXWindowPanel& panel : w.panels) AddLive(sets, ExportWindowPanel(panel, context));
    const bool precedence = (w.takesPrecedence && w.style != 9 && w.style != 10) || !brep;
    // The window style takes the construction before the operation, the reverse of the door style
    // above.
    const IfcWindowStyle_Hnd style = CreateIfcWindowStyle(
        context.Factory(), NewId(), context.ownerHistory, IfcString(name.c_str()), IfcString(), IfcString(), sets,
        IfcList<IfcRepresentationMap_Hnd>(), IfcString(), WindowConstructionEnumOf(w.construction),
        WindowOperationEnumOf(w.style), IfcBool::Of(precedence), IfcBool::Of(false));
    // A style that could not be created is not related, so the object is left without a type
    // relation from here.
    if (IsLiveInstance(style.instance)) RelateStyle(context, name, object, IfcTypeObject_Hnd(style.instance));
  }
}

bool HasLiveFillingStyle(const IfcObject_Hnd& object) {
  if (!IsLiveInstance(object.instance)) return false;
  bool found = false;
  // The inverse relations can be of other kinds too. The return inside the lambda skips one
  // relation, not the search.
  ifcaccess::ForEach(GetIsDefinedBy(*object.instance), [&](const IfcHandle& h) {
    const IfcRelDefinesByType_Hnd relation = ifcaccess::Live<IfcRelDefinesByType_Hnd>(h);
    if (!relation.instance || exchange::HasDeletedOwnerHistory(h)) return;
    const IfcHandle style(relation.GetRelatingType().instance);
    // Both the relation and the style it points to must be free of a deleted owner history; a
    // style deleted by itself does not count.
    found = found || (IsLiveInstance(style.instance) && !exchange::HasDeletedOwnerHistory(style));
  });
  return found;
}

void ExportKeptFillingStyle(const CXDWParam& filling, exchange::ExportContext& context, const IfcObject_Hnd& object) {
  // A style the instance has already, the file's own or an earlier save's,
  // stays: a second would give it two.
  if (!HasLiveFillingStyle(object)) ExportFillingStyle(filling, context, object);
}

}  // namespace convert
