// The attribute ids with the labels the viewer and the attribute panel show
// and the choice lists of the enumerations, whose texts hold the 1-based
// number of their choice.
#pragma once

#include <cstdint>

namespace attribute_id {

// The keys name the ids and are shown nowhere.
enum : int32_t {
  UNDEFINED = 0,
  GLOBALID = 1,
  NAME = 2,
  DESCRIPTION = 3,
  LONGNAME = 4,
  PHASE = 5,
  OBJECTTYPE = 6,
  IFCROOT = 7,
  IFCOBJECT = 8,
  IFCOWNERHIST = 9,
  IFCAPPLICATION = 10,
  IFCPERSON = 11,
  IFCACTORROLE = 12,
  STATEENUM = 13,
  IFC_ORGANIZATION = 14,
  IFC_PERSONANDORG = 15,
  ATTR_PERS_ID = 16,
  ATTR_PERS_FAMNAM = 17,
  ATTR_PERS_GIVNAM = 18,
  ATTR_PERS_MIDNAM = 19,
  ATTR_PERS_PREFTITLE = 20,
  ATTR_PERS_SUFFTITLE = 21,
  IFC_ADDRESS = 22,
  ATTR_COMP_TYPE = 23,
  ATTR_SPACE_INT_EXT = 24,
  ATTR_SPACE_ELEV_FL = 25,
  ATTR_PROP_USAGE_NAME = 26,
  IFCELEMENT = 27,
  ATTR_TAG = 28,
  ATTR_SLABTYPE = 29,
  ATTR_STAIRTYPE = 30,
  NumberOfRiser = 31,
  NumberOfTreads = 32,
  RiserHeight = 33,
  TreadLength = 34,
  ATTR_RAMPTYPE = 35,
  ATTR_OVERALLHEIGHT = 36,
  ATTR_OVERALLWIDTH = 37,
  IfcCoveringTypeEnum = 38,
  kCount = 39,
};

// The ids of the leaves whose texts repeat from owner to owner, which the
// owners share (CXAttributeSet::ShareLeaves): an object's type, the sizes
// of windows, doors and stair flights (the same for every one of a type),
// and a property set's and a property's name, description and usage name.
inline constexpr int32_t kObjectSharedTexts[] = {OBJECTTYPE,    ATTR_OVERALLHEIGHT, ATTR_OVERALLWIDTH, NumberOfRiser,
                                                 NumberOfTreads, RiserHeight,       TreadLength};
inline constexpr int32_t kPropertySharedTexts[] = {NAME, DESCRIPTION, ATTR_PROP_USAGE_NAME};
// An object's name, shared from a room of its own: many objects of a kind
// share one (columns, beams, windows), many have one of their own.
inline constexpr int32_t kObjectSharedNames[] = {NAME};

}  // namespace attribute_id

// The label of an id, "Undefined attribute" for an id outside 0 to 38.
const char* AttributeLabel(int32_t id);
// The choice list of an id ("A|B|C"), "" when it has none.
const char* AttributeChoiceList(int32_t id);
