/*
 * Gives each attribute id its label and, for choices, the list that the panel's pop-up offers.
 * Both lookups index one constant table directly by id, so the order of its rows is part of the
 * data. The strings are literals and stay valid for the whole run.
 */
#include "properties/attributes/attribute_vocabulary.h"

namespace {

struct VocabularyEntry {
  const char* label;
  // Entries are parted by "|", and attributes store an entry's number counted from 1, so new
  // entries belong at the end.
  const char* choices;
};

// Row n belongs to id n, so a row left out shifts all later labels. Too many rows do not compile,
// but too few leave null pointers at the end.
const VocabularyEntry kVocabulary[attribute_id::kCount] = {
    {"Undefined attribute", ""},
    {"Ifc GUID", ""},
    {"Name", ""},
    {"Description", ""},
    {"Long name", ""},
    {"Phase", ""},
    {"Object type", ""},
    {"IFCRoot", ""},
    {"IFCObject", ""},
    {"IFCOwnerHistory", ""},
    {"IFCApplication", ""},
    {"IFCPerson", ""},
    {"IFCActor Role", ""},
    {"State", "READWRITE|READONLY|LOCKED|READWRITELOCKED|READONLYLOCKED"},
    {"IFC_ORGANIZATION", ""},
    {"IFC_PERSONANDORG", ""},
    {"Person name", ""},
    {"Person family name", ""},
    {"Given name", ""},
    {"Midname", ""},
    {"Prefix title", ""},
    {"Suffix title", ""},
    {"IFCAddress", ""},
    {"Comp. type", "COMPLEX|ELEMENT|PARTIAL"},
    {"Int/Ext", "Internal|External|Not Defined"},
    {"Elev. w/ flooring", ""},
    {"Usage name", ""},
    {"IFCElement", ""},
    {"Tag", ""},
    {"Type", "FLOOR|ROOF|LANDING|USERDEFINED|NOTDEFINED"},
    {"Type",
     "STRAIGHT_RUN_STAIR|TWO_STRAIGHT_RUN_STAIR|QUARTER_WINDING_STAIR|QUARTER_TURN_STAIR|"
     "HALF_WINDING_STAIR|HALF_TURN_STAIR|TWO_QUARTER_WINDING_STAIR|TWO_QUARTER_TURN_STAIR|"
     "THREE_QUARTER_WINDING_STAIR|THREE_QUARTER_TURN_STAIR|SPIRAL_STAIR|DOUBLE_RETURN_STAIR|"
     "CURVED_RUN_STAIR|TWO_CURVED_RUN_STAIR|USERDEFINED|NOTDEFINED"},
    {"Nr. of risers", ""},
    {"Nr. of treads", ""},
    {"Riser height", ""},
    {"Tread length", ""},
    {"Type",
     "STRAIGHT_RUN_RAMP|TWO_STRAIGHT_RUN_RAMP|QUARTER_TURN_RAMP|TWO_QUARTER_TURN_RAMP|"
     "HALF_TURN_RAMP|SPIRAL_RAMP|USERDEFINED|NOTDEFINED"},
    {"Overall height", ""},
    {"Overall width", ""},
    // The four covering types that the first six leave out follow them, so
    // that a covering of such a type shows it and keeps it; stored choices 1
    // to 6 keep their meaning.
    {"Predefined type",
     "CEILING|FLOORING|CLADDING|ROOFING|USERDEFINED|NOTDEFINED|INSULATION|MEMBRANE|SLEEVING|"
     "WRAPPING"},
};

}  // namespace

// An id out of range gets the label of row 0, "Undefined attribute".
const char* AttributeLabel(int32_t id) {
  return id >= 0 && id < attribute_id::kCount ? kVocabulary[id].label : kVocabulary[0].label;
}

// An id out of range gets an empty list, from which the panel makes no entries.
const char* AttributeChoiceList(int32_t id) {
  return id >= 0 && id < attribute_id::kCount ? kVocabulary[id].choices : "";
}
