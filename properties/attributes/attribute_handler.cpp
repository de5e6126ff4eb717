/*
 * Moves values between attribute sets, which keep them as text, and typed IFC instances. The
 * public operations for the node kinds are generated by a macro and forward to WriteKind or
 * ReadKind, which walk the node's set, treat the kind's own leaves in a switch and pass the nested
 * set to a group operation. Groups nest in turn: a product set leads to its object set, and that
 * to its root set. The steps find their instance through the member current, which the caller
 * points at a handle before the call. Helpers at the top convert text to numbers and choices and
 * back.
 */
#include "properties/attributes/attribute_handler.h"

#include <charconv>
#include <cstdlib>
#include <cstring>

#include "addon/elements/elements.h"
#include "properties/attributes/attribute_vocabulary.h"

using namespace attribute_id;

namespace {

// The fixed underlying type matches the int32_t that WriteKind and ReadKind take, so the header
// needs no knowledge of this enum and the casts both ways lose nothing.
enum class Kind : int32_t {
  ElementNotHandled,
  PropertySetNode,
  Covering,
  Door,
  Window,
  Column,
  Beam,
  Wall,
  RampFlight,
  Ramp,
  Slab,
  StairFlight,
  Stair,
  Group,
  Zone,
  Space,
  BuildingStorey,
  Building,
  Site,
  Project,
};

// The group a kind's set holds at its top.
int32_t GroupOf(Kind kind) {
  // A kind added to the enum without a case here counts as a building element and gets its
  // IFCELEMENT group handled.
  switch (kind) {
    case Kind::PropertySetNode:
      return IFCROOT;
    case Kind::Group:
    case Kind::Zone:
    case Kind::Space:
    case Kind::BuildingStorey:
    case Kind::Building:
    case Kind::Site:
    case Kind::Project:
      return IFCOBJECT;
    default:
      return IFCELEMENT;
  }
}

// Points the handler's current pointer at a copy of the caller's handle for
// one operation, so that the group operations it calls reach the same
// instance, and gives the caller's pointer back at the end.
class CurrentInstance {
 public:
  // Members are initialised in declaration order, so saved_ and local_ take the caller's pointer
  // and handle before the body redirects the slot. A null pointer gives a default handle instead
  // of being dereferenced. Scopes nest: a group operation called from a kind operation copies the
  // outer scope's local_ and puts the pointer back to it when done.
  explicit CurrentInstance(ifc::IfcHandle*& current)
      : slot_(current), saved_(current), local_(current ? *current : ifc::IfcHandle()) {
    slot_ = &local_;
  }
  // Without this the handler would keep pointing at local_, which dies with the scope. Being in
  // the destructor, it also runs when the operation is left early or by an exception.
  ~CurrentInstance() { slot_ = saved_; }
  CurrentInstance(const CurrentInstance&) = delete;
  CurrentInstance& operator=(const CurrentInstance&) = delete;
  ifc::IfcInstance* Pointer() const { return local_.instance; }

 private:
  ifc::IfcHandle*& slot_;
  ifc::IfcHandle* saved_;
  ifc::IfcHandle local_;
};

ifc::IfcString TextValue(const CXAttribute& attribute) { return ifc::IfcString(attribute.text.GetText()); }
// Text without a leading number reads as 0, which lies outside every choice list, so the choice
// functions below turn it into their default.
int32_t IntegerOf(const CXAttribute& attribute) { return int32_t(std::atol(attribute.text.GetText())); }
double RealOf(const CXAttribute& attribute) { return std::atof(attribute.text.GetText()); }

// A string the instance may lack: without it no value and an empty text.
void ReadString(CXAttribute& attribute, const ifc::IfcString& value) {
  // Flag and text are both set in either case, so a value left by an earlier read does not survive
  // when the instance lacks one.
  attribute.hasValue = value.IsSet();
  attribute.text.Assign(value.IsSet() ? value.Text() : "");
}

// A number's text in a buffer of its own size, or in the one the text has
// when it fits: Format would leave its 1,024-byte work buffer with the
// attribute, on every node of a large import.
void AssignNumber(CXString& text, int32_t value) {
  // The longest value, -2147483648, takes 11 characters. to_chars writes no terminator, so its
  // range ends one byte before the buffer does, and the zero goes where the digits stop.
  char digits[16];
  *std::to_chars(digits, digits + sizeof digits - 1, value).ptr = 0;
  text.Assign(digits);
}

// Choices count from 1, so a 0 from the instance is shown as choice 1, while 3 stays 3. The
// attribute counts as having a value in both cases.
void ReadChoice(CXAttribute& attribute, int32_t value) {
  AssignNumber(attribute.text, value == 0 ? 1 : value);
  attribute.hasValue = true;
}

// An unset real leaves the attribute's text and flag as they were. The divisor must not be zero;
// the callers pass 1.0 or the result of LengthFactor, which is positive.
void ReadReal(CXAttribute& attribute, const ifc::IfcReal& value, double divisor) {
  if (!value.IsSet()) return;
  attribute.text.SetDouble(value.Value() / divisor);
  attribute.hasValue = true;
}

// The real an attribute gives its instance, whose value it read divided by
// the divisor. A text still the one that value prints as keeps the value
// itself: the printed text holds 15 decimals, so reading it back would change
// an unedited value in its last digits.
ifc::IfcReal RealToWrite(const CXAttribute& attribute, const ifc::IfcReal& current, double divisor) {
  // With a divisor of 1000, a stored 2100 is shown as 2.1. If the attribute still has that text,
  // 2100 itself is returned; if it was edited to 2.5, the result is 2500. The test relies on
  // ReadReal having used the same SetDouble call and the same divisor, so change the two functions
  // together.
  if (current.IsSet()) {
    CXString printed;
    printed.SetDouble(current.Value() / divisor);
    if (std::strcmp(printed.GetText(), attribute.text.GetText()) == 0) return current;
  }
  return ifc::IfcReal(RealOf(attribute) * divisor);
}

// The choices written, as the IFC enumerations number their values.
int32_t CompositionChoice(int32_t n) { return n == 1 || n == 3 ? n : 2; }
// Values 2 and 3 pass through; everything else, including the 0 of an empty text, becomes 1.
int32_t InteriorChoice(int32_t n) { return n == 2 || n == 3 ? n : 1; }
// Anything outside 1 to last becomes last, not the nearest bound: with last 5, both 0 and 7 give
// 5.
int32_t Within(int32_t n, int32_t last) { return n >= 1 && n <= last ? n : last; }

// The covering's choice list holds the schema's values 1 to 4, then
// USERDEFINED and NOTDEFINED (9 and 10), then the four values 5 to 8 that
// the first six leave out.
int32_t CoveringValueOfChoice(int32_t n) {
  // Indexed by choice minus 1: choice 5 gives value 9, and choice 7 gives value 5. Each value from
  // 1 to 10 occurs once, which is what lets CoveringChoiceOfValue invert the table by searching
  // it.
  static const int32_t kValues[] = {1, 2, 3, 4, 9, 10, 5, 6, 7, 8};
  return n >= 1 && n <= 10 ? kValues[n - 1] : 10;
}
int32_t CoveringChoiceOfValue(int32_t value) {
  for (int32_t n = 1; n <= 10; ++n) {
    if (CoveringValueOfChoice(n) == value) return n;
  }
  // Reached for a value outside 1 to 10, such as 0.
  return 1;
}

// The children an instance is written from, as they are.
template <class Visit>
void ForEachChild(const CXAttributeSet& set, Visit visit) {
  for (int32_t i = 0; i < set.Count(); ++i) visit(*set.ChildAt(i));
}

// The children an instance is read into, each first made its set's own; a
// shared set holds nothing to read into and is passed over.
template <class Visit>
void ForEachOwnChild(CXAttributeSet& set, Visit visit) {
  for (int32_t i = 0; i < set.Count(); ++i) {
    const CXAttribute* child = set.ChildAt(i);
    // The tag test limits the skip to nested sets. A shared leaf goes on to OwnChildAt, which
    // gives this set its own copy, so that reading one node does not change the text of others.
    if (CXAttributeSet::IsShared(child) && child->Tag() == CXAttributeSet::kTag) continue;
    // The visitor must get the pointer OwnChildAt returns, not child, which may be the shared
    // object. A null result is passed over.
    if (CXAttribute* own = set.OwnChildAt(i)) visit(*own);
  }
}

}  // namespace

double CurrentLengthFactor() { return LengthUnitFactor; }

CXAttributeHandler::~CXAttributeHandler() = default;
CXAttributeHandler_Tarvos::~CXAttributeHandler_Tarvos() = default;

// The handler's own factor wins, then the exchange's, then 1.0. The result is always above zero,
// even for a negative or NaN setting, so ReadReal can divide by it.
double CXAttributeHandler_Tarvos::LengthFactor() const {
  const double factor = lengthFactor > 0.0 ? lengthFactor : CurrentLengthFactor();
  return factor > 0.0 ? factor : 1.0;
}

// ---------------------------------------------------------------- groups

void CXAttributeHandler_Tarvos::WriteRootAttributes(const CXAttributeSet& group) {
  CurrentInstance scope(current);
  const ifc::IfcRoot_Hnd root(scope.Pointer());
  ForEachChild(group, [&](const CXAttribute& a) {
    // Absent and fixed attributes leave the instance's value untouched. The fixed test is made
    // here alone; the other write operations look only at presence, or for some choices at
    // neither.
    if (!a.IsPresent() || a.fixed || a.Tag() == CXAttributeSet::kTag) return;
    if (a.id == GLOBALID) root.SetGlobalId(TextValue(a));
    if (a.id == NAME) root.SetName(TextValue(a));
    if (a.id == DESCRIPTION) root.SetDescription(TextValue(a));
  });
}

void CXAttributeHandler_Tarvos::ReadRootAttributes(CXAttributeSet& group) {
  CurrentInstance scope(current);
  const ifc::IfcRoot_Hnd root(scope.Pointer());
  ForEachOwnChild(group, [&](CXAttribute& a) {
    if (a.Tag() == CXAttributeSet::kTag) return;
    if (a.id == GLOBALID) {
      // The global id counts as having a value even when the instance has none and the text is
      // empty, which is why ReadString is not used here.
      const ifc::IfcString id = root.GetGlobalId();
      a.text.Assign(id.IsSet() ? id.Text() : "");
      a.hasValue = true;
    }
    if (a.id == NAME) ReadString(a, root.GetName());
    if (a.id == DESCRIPTION) ReadString(a, root.GetDescription());
  });
}

void CXAttributeHandler_Tarvos::WriteObjectAttributes(const CXAttributeSet& group) {
  CurrentInstance scope(current);
  const ifc::IfcObject_Hnd object(scope.Pointer());
  ForEachChild(group, [&](const CXAttribute& a) {
    // The tag tells a nested set from a leaf and must be checked before the static_cast, which
    // does no check of its own.
    if (a.Tag() == CXAttributeSet::kTag) {
      if (a.id == IFCROOT) WriteRootAttributes(static_cast<const CXAttributeSet&>(a));
    } else if (a.id == OBJECTTYPE && a.IsPresent()) {
      object.SetObjectType(TextValue(a));
    }
  });
}

void CXAttributeHandler_Tarvos::ReadObjectAttributes(CXAttributeSet& group) {
  CurrentInstance scope(current);
  const ifc::IfcObject_Hnd object(scope.Pointer());
  ForEachOwnChild(group, [&](CXAttribute& a) {
    if (a.Tag() == CXAttributeSet::kTag) {
      // No instance is passed on: the nested call takes it from current, which this scope has
      // pointed at its own copy of the handle.
      if (a.id == IFCROOT) ReadRootAttributes(static_cast<CXAttributeSet&>(a));
    } else if (a.id == OBJECTTYPE) {
      ReadString(a, object.GetObjectType());
    }
  });
}

// These groups move nothing, but the base class declares the operations pure virtual, so they need
// bodies for this class to be instantiated.
void CXAttributeHandler_Tarvos::WriteOwnerHistoryAttributes(const CXAttributeSet&) {}
void CXAttributeHandler_Tarvos::ReadOwnerHistoryAttributes(CXAttributeSet&) {}
void CXAttributeHandler_Tarvos::WriteApplicationAttributes(const CXAttributeSet&) {}
void CXAttributeHandler_Tarvos::ReadApplicationAttributes(CXAttributeSet&) {}
void CXAttributeHandler_Tarvos::WritePersonAttributes(const CXAttributeSet&) {}
void CXAttributeHandler_Tarvos::ReadPersonAttributes(CXAttributeSet&) {}
void CXAttributeHandler_Tarvos::WriteOrganizationAttributes(const CXAttributeSet&) {}
void CXAttributeHandler_Tarvos::ReadOrganizationAttributes(CXAttributeSet&) {}
void CXAttributeHandler_Tarvos::WritePersonAndOrganizationAttributes(const CXAttributeSet&) {}
void CXAttributeHandler_Tarvos::ReadPersonAndOrganizationAttributes(CXAttributeSet&) {}

void CXAttributeHandler_Tarvos::WriteProductAttributes(const CXAttributeSet& group) {
  CurrentInstance scope(current);
  const ifc::IfcElement_Hnd element(scope.Pointer());
  ForEachChild(group, [&](const CXAttribute& a) {
    if (a.Tag() == CXAttributeSet::kTag) {
      // Continues the chain for building elements: the object group writes the object type and
      // then finds the root group with global id, name and description inside its own set.
      if (a.id == IFCOBJECT) WriteObjectAttributes(static_cast<const CXAttributeSet&>(a));
    } else if (a.id == ATTR_TAG && a.IsPresent()) {
      element.SetTag(TextValue(a));
    }
  });
}

void CXAttributeHandler_Tarvos::ReadProductAttributes(CXAttributeSet& group) {
  CurrentInstance scope(current);
  const ifc::IfcElement_Hnd element(scope.Pointer());
  ForEachOwnChild(group, [&](CXAttribute& a) {
    if (a.Tag() == CXAttributeSet::kTag) {
      if (a.id == IFCOBJECT) ReadObjectAttributes(static_cast<CXAttributeSet&>(a));
    } else if (a.id == ATTR_TAG) {
      // The tag is the one leaf a product group reads itself; name and object type come from the
      // groups nested below it.
      ReadString(a, element.GetTag());
    }
  });
}

// ---------------------------------------------------------------- kinds

void CXAttributeHandler_Tarvos::WriteKind(CXAttributedNode& node, int32_t kindOperation) {
  const Kind kind = Kind(kindOperation);
  CurrentInstance scope(current);
  ifc::IfcInstance* instance = scope.Pointer();
  // Both typed views are made for every kind, but only the Space, BuildingStorey and StairFlight
  // cases use them.
  const ifc::IfcSpatialStructureElement_Hnd spatial(instance);
  const ifc::IfcStairFlight_Hnd flight(instance);
  // Taken once per walk, so the height and width of one node are converted by the same factor.
  const double factor = LengthFactor();
  ForEachChild(node.GetAttributeSet(), [&](const CXAttribute& a) {
    if (a.Tag() == CXAttributeSet::kTag) {
      // Only the group that belongs to the kind is followed. A door, for example, passes over an
      // IFCOBJECT set at its top level, since its object group is expected inside the IFCELEMENT
      // set.
      if (a.id != GroupOf(kind)) return;
      auto& group = static_cast<const CXAttributeSet&>(a);
      if (a.id == IFCROOT) WriteRootAttributes(group);
      if (a.id == IFCOBJECT) WriteObjectAttributes(group);
      if (a.id == IFCELEMENT) WriteProductAttributes(group);
      return;
    }
    const bool present = a.IsPresent();
    switch (kind) {
      case Kind::Project:
        if (a.id == LONGNAME && present) ifc::IfcProject_Hnd(instance).SetLongName(TextValue(a));
        if (a.id == PHASE && present) ifc::IfcProject_Hnd(instance).SetPhase(TextValue(a));
        break;
      case Kind::Space:
        // Written without asking for presence, so a space gets a valid choice even from an empty
        // text: 0 becomes 1.
        if (a.id == ATTR_SPACE_INT_EXT)
          ifc::IfcSpace_Hnd(instance).SetInteriorOrExteriorSpace(
              ifc::IfcInternalOrExternalEnum(InteriorChoice(IntegerOf(a))));
        // The divisor 1.0 means the elevation is shown and stored in the same unit; only door and
        // window sizes go through the length factor.
        if (a.id == ATTR_SPACE_ELEV_FL && present)
          ifc::IfcSpace_Hnd(instance).SetElevationWithFlooring(
              RealToWrite(a, ifc::IfcSpace_Hnd(instance).GetElevationWithFlooring(), 1.0));
        // A space also has the long name and composition type of the storey case, so it must run
        // on into it.
        [[fallthrough]];
      case Kind::BuildingStorey:
        if (a.id == LONGNAME && present) spatial.SetLongName(TextValue(a));
        // Also written when absent: an empty text reads as 0, and CompositionChoice makes that 2.
        if (a.id == ATTR_COMP_TYPE)
          spatial.SetCompositionType(ifc::IfcElementCompositionEnum(CompositionChoice(IntegerOf(a))));
        break;
      case Kind::Door:
        // The text is in metres and the instance in the file's unit. The current height is read
        // back first so that RealToWrite can keep it exactly when the text was not edited.
        if (a.id == ATTR_OVERALLHEIGHT && present)
          ifc::IfcDoor_Hnd(instance).SetOverallHeight(RealToWrite(a, ifc::IfcDoor_Hnd(instance).GetOverallHeight(), factor));
        if (a.id == ATTR_OVERALLWIDTH && present)
          ifc::IfcDoor_Hnd(instance).SetOverallWidth(RealToWrite(a, ifc::IfcDoor_Hnd(instance).GetOverallWidth(), factor));
        break;
      case Kind::Window:
        if (a.id == ATTR_OVERALLHEIGHT && present)
          ifc::IfcWindow_Hnd(instance).SetOverallHeight(
              RealToWrite(a, ifc::IfcWindow_Hnd(instance).GetOverallHeight(), factor));
        if (a.id == ATTR_OVERALLWIDTH && present)
          ifc::IfcWindow_Hnd(instance).SetOverallWidth(RealToWrite(a, ifc::IfcWindow_Hnd(instance).GetOverallWidth(), factor));
        break;
      case Kind::Covering:
        // The text holds a position in the choice list, not the schema value: choice 5 is written
        // as 9. ReadKind applies the inverse mapping, so both directions must change together.
        if (a.id == IfcCoveringTypeEnum && present)
          ifc::IfcCovering_Hnd(instance).SetPredefinedType(
              ifc::IfcCoveringTypeEnum(CoveringValueOfChoice(IntegerOf(a))));
        break;
      case Kind::Slab:
        if (a.id == ATTR_SLABTYPE && present)
          ifc::IfcSlab_Hnd(instance).SetPredefinedType(ifc::IfcSlabTypeEnum(Within(IntegerOf(a), 5)));
        break;
      case Kind::Stair:
        // Like the ramp type below, this is written even when absent; an empty text then gives the
        // last value, 16 for stairs and 8 for ramps.
        if (a.id == ATTR_STAIRTYPE)
          ifc::IfcStair_Hnd(instance).SetShapeType(ifc::IfcStairTypeEnum(Within(IntegerOf(a), 16)));
        break;
      case Kind::Ramp:
        if (a.id == ATTR_RAMPTYPE)
          ifc::IfcRamp_Hnd(instance).SetShapeType(ifc::IfcRampTypeEnum(Within(IntegerOf(a), 8)));
        break;
      case Kind::StairFlight:
        if (!present) break;
        if (a.id == NumberOfRiser) flight.SetNumberOfRiser(ifc::IfcInt(IntegerOf(a)));
        if (a.id == NumberOfTreads) flight.SetNumberOfTreads(ifc::IfcInt(IntegerOf(a)));
        if (a.id == RiserHeight) flight.SetRiserHeight(RealToWrite(a, flight.GetRiserHeight(), 1.0));
        if (a.id == TreadLength) flight.SetTreadLength(RealToWrite(a, flight.GetTreadLength(), 1.0));
        break;
      // Kinds without a case, such as walls, beams and columns, have no leaves of their own here;
      // their values travel through the group handled above.
      default:
        break;
    }
  });
}

void CXAttributeHandler_Tarvos::ReadKind(CXAttributedNode& node, int32_t kindOperation) {
  const Kind kind = Kind(kindOperation);
  CurrentInstance scope(current);
  ifc::IfcInstance* instance = scope.Pointer();
  const ifc::IfcSpatialStructureElement_Hnd spatial(instance);
  const ifc::IfcStairFlight_Hnd flight(instance);
  const double factor = LengthFactor();
  // Mirrors WriteKind case by case. An attribute handled in one switch needs its counterpart in
  // the other, with the same divisor or choice mapping, or a read followed by a write would alter
  // the instance.
  ForEachOwnChild(node.GetAttributeSet(), [&](CXAttribute& a) {
    if (a.Tag() == CXAttributeSet::kTag) {
      if (a.id != GroupOf(kind)) return;
      auto& group = static_cast<CXAttributeSet&>(a);
      if (a.id == IFCROOT) ReadRootAttributes(group);
      if (a.id == IFCOBJECT) ReadObjectAttributes(group);
      if (a.id == IFCELEMENT) ReadProductAttributes(group);
      return;
    }
    switch (kind) {
      case Kind::Project:
        if (a.id == LONGNAME) ReadString(a, ifc::IfcProject_Hnd(instance).GetLongName());
        if (a.id == PHASE) ReadString(a, ifc::IfcProject_Hnd(instance).GetPhase());
        break;
      case Kind::Space:
        // ReadChoice turns a value of 0 into choice 1, so the attribute shows a valid choice even
        // then.
        if (a.id == ATTR_SPACE_INT_EXT) ReadChoice(a, ifc::IfcSpace_Hnd(instance).GetInteriorOrExteriorSpace().Value());
        if (a.id == ATTR_SPACE_ELEV_FL) ReadReal(a, ifc::IfcSpace_Hnd(instance).GetElevationWithFlooring(), 1.0);
        [[fallthrough]];
      case Kind::BuildingStorey:
        if (a.id == LONGNAME) ReadString(a, spatial.GetLongName());
        if (a.id == ATTR_COMP_TYPE) ReadChoice(a, spatial.GetCompositionType().Value());
        break;
      case Kind::Door:
        if (a.id == ATTR_OVERALLHEIGHT) ReadReal(a, ifc::IfcDoor_Hnd(instance).GetOverallHeight(), factor);
        if (a.id == ATTR_OVERALLWIDTH) ReadReal(a, ifc::IfcDoor_Hnd(instance).GetOverallWidth(), factor);
        break;
      case Kind::Window:
        if (a.id == ATTR_OVERALLHEIGHT) ReadReal(a, ifc::IfcWindow_Hnd(instance).GetOverallHeight(), factor);
        if (a.id == ATTR_OVERALLWIDTH) ReadReal(a, ifc::IfcWindow_Hnd(instance).GetOverallWidth(), factor);
        break;
      case Kind::Covering:
        if (a.id == IfcCoveringTypeEnum) {
          // Schema value 5 becomes choice 7 and value 9 becomes choice 5, undoing what
          // CoveringValueOfChoice does on writing.
          const int32_t value = ifc::IfcCovering_Hnd(instance).GetPredefinedType().Value();
          ReadChoice(a, CoveringChoiceOfValue(value));
        }
        break;
      case Kind::Slab:
        if (a.id == ATTR_SLABTYPE) {
          const int32_t value = ifc::IfcSlab_Hnd(instance).GetPredefinedType().Value();
          // Unlike the stair and ramp types, a value of 0 is not shown as choice 1; the attribute
          // keeps its text and flag.
          if (value != 0) ReadChoice(a, value);
        }
        break;
      case Kind::Stair:
        if (a.id == ATTR_STAIRTYPE) ReadChoice(a, ifc::IfcStair_Hnd(instance).GetShapeType().Value());
        break;
      case Kind::Ramp:
        if (a.id == ATTR_RAMPTYPE) ReadChoice(a, ifc::IfcRamp_Hnd(instance).GetShapeType().Value());
        break;
      case Kind::StairFlight:
        if (a.id == NumberOfRiser || a.id == NumberOfTreads) {
          const ifc::IfcInt n = a.id == NumberOfRiser ? flight.GetNumberOfRiser() : flight.GetNumberOfTreads();
          // An unset count leaves the attribute as it was, in the way ReadReal treats an unset
          // real.
          if (n.IsSet()) {
            AssignNumber(a.text, n.Value());
            a.hasValue = true;
          }
        }
        if (a.id == RiserHeight) ReadReal(a, flight.GetRiserHeight(), 1.0);
        if (a.id == TreadLength) ReadReal(a, flight.GetTreadLength(), 1.0);
        break;
      default:
        break;
    }
  });
  // This has to follow the walk: reading gives the set its own copy of each leaf, so sharing done
  // earlier would be undone. The group operations do not share by themselves, so calling one
  // directly leaves its leaves unshared.
  node.GetAttributeSet().ShareLeaves(kObjectSharedTexts, kObjectSharedNames);
}

// Defines the write and read operation of one kind. Name forms the method names and must match the
// header's declarations; KindValue is the enumerator passed on.
#define PL_KIND_OPERATIONS(Name, KindValue)                                                   \
  void CXAttributeHandler_Tarvos::Write##Name##Attributes(CXAttributedNode& node) {          \
    WriteKind(node, int32_t(Kind::KindValue));                                               \
  }                                                                                          \
  void CXAttributeHandler_Tarvos::Read##Name##Attributes(CXAttributedNode& node) {           \
    ReadKind(node, int32_t(Kind::KindValue));                                                \
  }

// A new kind needs a line here, an enumerator, declarations in both handler classes, a case in
// GroupOf unless it is an element, and cases in both switches if it has leaves of its own.
PL_KIND_OPERATIONS(ElementNotHandled, ElementNotHandled)
PL_KIND_OPERATIONS(PropertySetNode, PropertySetNode)
PL_KIND_OPERATIONS(Covering, Covering)
PL_KIND_OPERATIONS(Door, Door)
PL_KIND_OPERATIONS(Window, Window)
PL_KIND_OPERATIONS(Column, Column)
PL_KIND_OPERATIONS(Beam, Beam)
PL_KIND_OPERATIONS(Wall, Wall)
PL_KIND_OPERATIONS(RampFlight, RampFlight)
PL_KIND_OPERATIONS(Ramp, Ramp)
PL_KIND_OPERATIONS(Slab, Slab)
PL_KIND_OPERATIONS(StairFlight, StairFlight)
PL_KIND_OPERATIONS(Stair, Stair)
PL_KIND_OPERATIONS(Group, Group)
PL_KIND_OPERATIONS(Zone, Zone)
PL_KIND_OPERATIONS(Space, Space)
PL_KIND_OPERATIONS(BuildingStorey, BuildingStorey)
PL_KIND_OPERATIONS(Building, Building)
PL_KIND_OPERATIONS(Site, Site)
PL_KIND_OPERATIONS(Project, Project)

#undef PL_KIND_OPERATIONS
