/*
 * Implements the opening records and the lookups around them. A record takes the model's unit
 * factors when it is constructed, so these have to be set before the first record is made. The
 * style, construction and operation numbers stored by the importer index the name tables here, and
 * AddStylePanels derives a panel list from the same style numbers. Outlines, whether imported or
 * given as points, get their list of distinct points from BuildOutlineMarks.
 */
#include "convert/openings/opening_records.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "addon/elements/elements.h"

namespace convert {
namespace {

// Indexed by the number DoorStyleOfOperation returns, so 4 is the opposite swing and 12 the
// generic door. A new entry in the middle would shift every name after it.
constexpr const char* kDoorStyles[] = {
    "IFC2x_SnglDoorSnglSwing", "IFC2x_DblDoorSnglSwing", "IFC2x_SnglDoorDblSwing", "IFC2x_DblDoorDblSwing",
    "IFC2x_DblDoorSnglSwingOpp", "IFC2x_SnglDoorSliding", "IFC2x_DblDoorSliding", "IFC2x_SnglDoorFolding",
    "IFC2x_DblDoorFolding", "IFC2x_DoorRevolving", "IFC2x_DoorRollingUp", "IFC2x_UserDefined",
    "IFC2x_DoorGeneric",
};
constexpr const char* kWindowStyles[] = {
    "IFC2x_WindowSingle", "IFC2x_WindowDoubleVert", "IFC2x_WindowDoubleHoriz", "IFC2x_WindowTripleVert",
    "IFC2x_WindowTripleHoriz", "IFC2x_WindowTripleBot", "IFC2x_WindowTripleTop", "IFC2x_WindowTripleLeft",
    "IFC2x_WindowTripleRight", "IFC2x_WindowUserdef", "IFC2x_WindowGeneric",
};
constexpr const char* kDoorConstructions[] = {
    "ALUMINIUM", "HIGH_GRADE_STEEL", "STEEL", "WOOD", "ALUMINIUM_WOOD", "ALUMINIUM_PLASTIC", "PLASTIC",
    "USERDEFINED", "NOTDEFINED",
};
constexpr const char* kWindowConstructions[] = {
    "ALUMINIUM", "HIGH_GRADE_STEEL", "STEEL", "WOOD", "ALUMINIUM_WOOD", "PLASTIC", "OTHER_CONSTRUCTION",
    "NOTDEFINED",
};
// Follows the order in which ReadWindowPanel looks up the operation, with one more entry at 13 for
// the undefined one.
constexpr const char* kWindowPanelOperations[] = {
    "SideHungRightHand", "SideHungLeftHand", "TiltAndTurnRightHand", "TiltAndTurnLeftHand", "TopHung",
    "BottomHung", "PivotHorizontal", "PivotVertical", "SlidingHorizontal", "SlidingVertical",
    "RemovableCasement", "FixedCasement", "OtherOperation", "NotDefined",
};

// Takes the length from the table itself. An index outside it gives null instead of a name: door
// style 12 has one, 13 and -1 do not, so callers must be ready for null.
template <size_t N>
const char* Named(const char* const (&table)[N], int32_t index) {
  return index >= 0 && static_cast<size_t>(index) < N ? table[index] : nullptr;
}

// Shared by doors and windows, whose slot counts differ. `value` is written only for a slot that
// was set, and may be null to ask just whether it was.
template <class Slots, class Values>
bool Lining(const Slots& set, const Values& values, int32_t slot, double* value) {
  if (slot < 0 || static_cast<size_t>(slot) >= set.size() || !set[size_t(slot)]) return false;
  if (value) *value = values[size_t(slot)];
  return true;
}

}  // namespace

// Copies the factors as they are at this moment; a later change of the model's units does not
// reach records that already exist.
void ConvertUnit::TakeModelUnits() {
  lengthFactor = LengthUnitFactor;
  angleFactor = AngleUnitFactor;
  areaFactor = AreaUnitFactor;
  volumeFactor = VolumeUnitFactor;
}

void LocalTranEx::SetAxes(const P3Vector& location, const P3Vector& axis, const P3Vector& refDirection) {
  const LocalPlace place(location, axis, refDirection);
  tran = LocalTran(&place);
  isSet = 1;
}

// Each panel carries its own unit factors, because ReadDoorPanel and ReadWindowPanel divide by the
// panel's length factor and not by the door's or window's.
CXDoorPanel::CXDoorPanel(int32_t op, int32_t pos) : operation(op), position(pos) { TakeModelUnits(); }

// Copies what describes the panel but leaves its unit factors alone.
void CXDoorPanel::Assign(const CXDoorPanel& other) {
  if (&other == this) return;
  operation = other.operation;
  position = other.position;
  widthSet = other.widthSet;
  depthSet = other.depthSet;
  width = other.width;
  depth = other.depth;
}

// Starts with an undefined operation, which therefore remains when ReadWindowPanel meets a name it
// does not know.
CXWindowPanel::CXWindowPanel(int32_t pos) : CXDoorPanel(kWindowPanelNotDefined, pos) {}

CXDoorParameters::CXDoorParameters() { TakeModelUnits(); }

bool CXDoorParameters::GetLining(int32_t slot, double* value) const { return Lining(liningSet, lining, slot, value); }

// Appends to `panels` without clearing it, so panels already read from the file would stay in
// front of the added ones.
void CXDoorParameters::AddStylePanels(bool mirrored) {
  const auto one = [this](int32_t op) { panels.emplace_back(op, kPanelMiddle); };
  const auto two = [this](int32_t op, int32_t first, int32_t second) {
    panels.emplace_back(op, first);
    panels.emplace_back(op, second);
  };
  switch (style) {
    case 0: one(kDoorPanelSwinging); break;
    case 1: two(kDoorPanelSwinging, kPanelLeft, kPanelRight); break;
    case 2: one(kDoorPanelDoubleActing); break;
    case 3: two(kDoorPanelDoubleActing, kPanelLeft, kPanelRight); break;
    // Mirroring swaps the order of the two leaves here; the other styles add the same panels
    // either way.
    case 4:
      if (mirrored) two(kDoorPanelSwinging, kPanelLeft, kPanelRight);
      else two(kDoorPanelSwinging, kPanelRight, kPanelLeft);
      break;
    case 5: one(kDoorPanelSliding); break;
    case 6: two(kDoorPanelSliding, kPanelLeft, kPanelRight); break;
    case 7: one(kDoorPanelFolding); break;
    case 8: two(kDoorPanelFolding, kPanelLeft, kPanelRight); break;
    case 9: one(kDoorPanelRevolving); break;
    case 10: one(kDoorPanelRollingUp); break;
    case 11:
    case 12: panels.emplace_back(kDoorPanelNotDefined, kDoorPanelUndefined); break;
    default: break;
  }
}

CXWindowParameters::CXWindowParameters() { TakeModelUnits(); }

bool CXWindowParameters::GetLining(int32_t slot, double* value) const {
  return Lining(liningSet, lining, slot, value);
}

// The row is the style number: style 3 adds a left, a middle and a right panel. As for doors, the
// panels are appended to those already there.
void CXWindowParameters::AddStylePanels() {
  static const std::vector<int32_t> kPositions[] = {
      {kWindowPanelSingle},
      {kPanelLeft, kPanelRight},
      {kWindowPanelTop, kWindowPanelBottom},
      {kPanelLeft, kPanelMiddle, kPanelRight},
      {kWindowPanelTop, kPanelMiddle, kWindowPanelBottom},
      {kPanelLeft, kPanelRight, kWindowPanelBottom},
      {kWindowPanelTop, kPanelLeft, kPanelRight},
      {kPanelLeft, kWindowPanelTop, kWindowPanelBottom},
      {kWindowPanelTop, kWindowPanelBottom, kPanelRight},
      {kWindowPanelUndefined},
      {kWindowPanelUndefined},
  };
  // Guards the table access below: a style outside the eleven rows adds nothing.
  if (style < 0 || style > 10) return;
  for (const int32_t p : kPositions[style]) panels.emplace_back(p);
}

CXDWParam::CXDWParam() { TakeModelUnits(); }

CXOpening::CXOpening() { TakeModelUnits(); }

// Takes an outline drawn in the x-z plane, so the width is the extent in x alone. Fewer than three
// points enclose no area and leave the record untouched.
bool CXOpening::SetFromOutline(const std::vector<P3Vector>& points) {
  if (points.size() < 3) return false;
  hostType = ElemType_Window;
  P3Vector lo = points.front(), hi = lo;
  for (const P3Vector& p : points) {
    lo = P3Vector(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
    hi = P3Vector(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
  }
  P3Vector c = P3Vector::Add(lo, P3Vector::Scale(0.5, P3Vector::Subtract(hi, lo)));
  c.z = lo.z;
  outline.clear();
  // Moves the points to the bottom middle of their box and turns height into y. For x from 1 to 3
  // and z from 0.9 to 2.1 the centre is at x 2, z 0.9, and the corner (3, 2.1) becomes (1, 1.2).
  for (const P3Vector& p : points) outline.emplace_back(p.x - c.x, p.z - c.z, 0);
  BuildOutlineMarks(outline, &outlineMarks);
  params.height = hi.z - lo.z;
  params.width = hi.x - lo.x;
  params.location = c;
  params.baseOffset = lo.z;
  isValid = 1;
  return true;
}

// Goes through the assignment, so the list of copied fields is kept in one place.
CXOpening::CXOpening(const CXOpening& other) : ConvertUnit(other) { *this = other; }

// Copies field by field, the filling included, whose body goes through its own Assign. A field
// added to either type must be added here too, or copies silently lose it.
CXOpening& CXOpening::operator=(const CXOpening& other) {
  if (&other == this) return *this;
  ConvertUnit::operator=(other);
  isValid = other.isValid;
  hostType = other.hostType;
  hostIndex = other.hostIndex;
  guid = other.guid;
  params = other.params;
  filling.ConvertUnit::operator=(other.filling);
  filling.libPartFile = other.filling.libPartFile;
  filling.flip = other.filling.flip;
  filling.mirrored = other.filling.mirrored;
  filling.swingFlag = other.filling.swingFlag;
  filling.wallOffset = other.filling.wallOffset;
  filling.insertionPoint = other.filling.insertionPoint;
  filling.sidePosition = other.filling.sidePosition;
  filling.name = other.filling.name;
  filling.description = other.filling.description;
  filling.tag = other.filling.tag;
  filling.objectType = other.filling.objectType;
  filling.kind = other.filling.kind;
  filling.door = other.filling.door;
  filling.window = other.filling.window;
  filling.fillingPlacement = other.filling.fillingPlacement;
  filling.body.Assign(other.filling.body);
  placement = other.placement;
  outline = other.outline;
  outlineMarks = other.outlineMarks;
  outlineCentre = other.outlineCentre;
  wallDirection = other.wallDirection;
  cutOutline = other.cutOutline;
  fillingInstance = other.fillingInstance;
  openingInstance = other.openingInstance;
  wallPlacement = other.wallPlacement;
  return *this;
}

const char* DoorStyleName(int32_t index) { return Named(kDoorStyles, index); }
const char* WindowStyleName(int32_t index) { return Named(kWindowStyles, index); }
const char* DoorConstructionName(int32_t index) { return Named(kDoorConstructions, index); }
const char* WindowConstructionName(int32_t index) { return Named(kWindowConstructions, index); }
const char* WindowPanelOperationName(int32_t index) { return Named(kWindowPanelOperations, index); }

bool IsGlobalIdText(const std::string& text) {
  static constexpr const char* kAlphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
  // An IFC id packs 128 bits into 22 characters of 6 bits. The other 21 hold 126, so the first
  // carries only 2 bits and must be 0 to 3.
  if (text.size() != 22 || text[0] < '0' || text[0] > '3') return false;
  // The zero test is needed because strchr also finds the terminator and would accept a null
  // character inside the text.
  for (const char c : text)
    if (c == 0 || !std::strchr(kAlphabet, c)) return false;
  return true;
}

void BuildOutlineMarks(const std::vector<P3Vector>& outline, std::vector<int32_t>* marks) {
  if (!marks) return;
  marks->clear();
  for (size_t i = 0; i < outline.size(); ++i) {
    // Compares with the point just before, whether marked or not. The end of a closed outline is
    // not compared with its start, so a closed rectangle of five points gives 0, 1, 2, 3, 4, -1.
    if (i > 0 && P3Vector::Length(P3Vector::Subtract(outline[i], outline[i - 1])) < CoarseTolerance) continue;
    marks->push_back(static_cast<int32_t>(i));
  }
  // The -1 ends the list; an empty outline gives an empty list without it.
  if (!marks->empty()) marks->push_back(-1);
}

}  // namespace convert
