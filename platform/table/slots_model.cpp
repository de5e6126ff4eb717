// Slots over the project model: attributes, library parts, elements, the 3D
// model and the element-model objects. The project holds its stories only so
// far, so these answer as an empty project does: no attributes, parts or
// elements, nothing selected.
#include <cstring>

#include "platform/table/slot_call.h"
#include "platform/table/slot_table.h"

namespace planora {

namespace {

// Gives the model slots fixed answers without consulting the project. Most handlers pass their
// name, token and argument text to one of two helpers: Count stores zero through a required
// pointer, and None reports PlErr_NotFound. Both open a SlotCall first, so a refused call gets its
// own error rather than the empty answer. Element defaults, the element filter, the selection and
// the calls returning object ids have bodies of their own because their results take another form.
// Nothing is remembered here between calls.
PlErr Count(const char* name, PlToken t, int32_t* count, std::string args = {}) {
  SlotCall c(name, t, std::move(args));
  if (!c.Ok()) return c.Refused();
  if (!count) return c.Done(PlErr_MissingArgument);
  *count = 0;
  return c.Done(PlErr_None);
}

// The callers' pointers never reach this helper, so outputs stay unwritten and a null record gives
// PlErr_NotFound, not PlErr_MissingArgument.
PlErr None(const char* name, PlToken t, std::string args = {}) {
  SlotCall c(name, t, std::move(args));
  if (!c.Ok()) return c.Refused();
  return c.Done(PlErr_NotFound);
}

// The type serves only the argument text; any value, even an unknown one, gives a count of zero.
PlErr AttributeGetNum(PlToken t, int32_t type, int32_t* n) {
  return Count("AttributeGetNum", t, n, std::to_string(type));
}
PlErr AttributeGet(PlToken t, void*) { return None("AttributeGet", t); }
PlErr AttributeGetDef(PlToken t, int32_t type, int32_t index, void*) {
  return None("AttributeGetDef", t, std::to_string(type) + ", " + std::to_string(index));
}
// Creating and modifying fail in the same way as reading, so a caller cannot take an attribute as
// stored.
PlErr AttributeCreate(PlToken t, void*, void*) { return None("AttributeCreate", t); }
PlErr AttributeModify(PlToken t, void*, void*) { return None("AttributeModify", t); }

// This and the following LibPart handlers share their names with those in slots_library.cpp. Both
// sets sit in unnamed namespaces, which keeps them apart when linking.
PlErr LibPartGetNum(PlToken t, int32_t* n) { return Count("LibPartGetNum", t, n); }
PlErr LibPartSearch(PlToken t, void*, int32_t) { return None("LibPartSearch", t); }
PlErr LibPartGet(PlToken t, void*) { return None("LibPartGet", t); }
// On this error a, b, the count and the handle keep whatever the caller had in them, so the result
// must be checked before they are used.
PlErr LibPartGetParams(PlToken t, int32_t i, double*, double*, int32_t*, PlHandle*) {
  return None("LibPartGetParams", t, std::to_string(i));
}
PlErr LibPartGetSection(PlToken t, int32_t i, void*, PlHandle*) {
  return None("LibPartGetSection", t, std::to_string(i));
}
// No section handle is produced, so the caller has none to release.
PlErr LibPartMakeParamSection(PlToken t, void*, PlHandle, double*, double*, int32_t, PlHandle*) {
  return None("LibPartMakeParamSection", t);
}
// Every step of building a part, from here to LibPartSave, gives PlErr_NotFound, so a caller that
// checks results stops at the first.
PlErr LibPartCreate(PlToken t, void*) { return None("LibPartCreate", t); }
PlErr LibPartAddSection(PlToken t, void*, PlHandle) { return None("LibPartAddSection", t); }
PlErr LibPartUpdateSection(PlToken t, int32_t i, void*, PlHandle) {
  return None("LibPartUpdateSection", t, std::to_string(i));
}
PlErr LibPartNewSection(PlToken t, void*) { return None("LibPartNewSection", t); }
PlErr LibPartWriteSection(PlToken t, int32_t, const char*) { return None("LibPartWriteSection", t); }
PlErr LibPartEndSection(PlToken t) { return None("LibPartEndSection", t); }
PlErr LibPartSave(PlToken t, void*) { return None("LibPartSave", t); }
// Keeps no count of checks, unlike the handler of the same name in slots_library.cpp.
PlErr LibPartSectionCheck(PlToken t, int32_t i, void*) {
  return None("LibPartSectionCheck", t, std::to_string(i));
}
PlErr LibPartSectionFixup(PlToken t, void*, PlHandle, void*) {
  return None("LibPartSectionFixup", t);
}

// The type is not range-checked as it is in ElemGetDefaults: type 99 gives a count of zero, not an
// error.
PlErr ElemGetNum(PlToken t, int32_t type, int32_t* n) {
  return Count("ElemGetNum", t, n, std::to_string(type));
}
// Answers with a blank element of the requested type. The type is read from the start of the
// element, and the third argument is left untouched.
PlErr ElemGetDefaults(PlToken t, void* element, void*) {
  SlotCall c("ElemGetDefaults", t, "");
  if (!c.Ok()) return c.Refused();
  if (!element) return c.Done(PlErr_MissingArgument);
  int32_t type;
  // The type must be saved before the block is cleared, because it lies in the first four bytes.
  // Copying it also avoids relying on the caller's alignment.
  std::memcpy(&type, element, 4);
  // Types 1 to 28 are accepted. With 0 or 29 the call ends before the element is changed.
  if (type < 1 || type > 28) return c.Done(PlErr_BadParameter);
  // The caller's block must be at least 600 bytes long. For type 5 the result is 5 in bytes 0 to 3
  // and zeros in bytes 4 to 599.
  std::memset(element, 0, 600);
  std::memcpy(element, &type, 4);
  return c.Done(PlErr_None);
}
// The return type has no room for an error code, so a refused call and an element that does not
// pass both give 0. Refused or Done is still called, so that the SlotCall is told how the call
// ended.
uint8_t ElemFilter(PlToken t, int32_t type, int32_t index, int32_t) {
  SlotCall c("ElemFilter", t, std::to_string(type) + ", " + std::to_string(index));
  if (!c.Ok()) {
    c.Refused();
    return 0;
  }
  c.Done(0);
  return 0;
}
PlErr ElemGet(PlToken t, void*) { return None("ElemGet", t); }
PlErr ElemGetMemo(PlToken t, int32_t type, int32_t index, void*) {
  return None("ElemGetMemo", t, std::to_string(type) + ", " + std::to_string(index));
}
PlErr ElemGetExtra(PlToken t, const void*, void*) { return None("ElemGetExtra", t); }
PlErr ElemGetRelations(PlToken t, int32_t type, int32_t index, int32_t, void*) {
  return None("ElemGetRelations", t, std::to_string(type) + ", " + std::to_string(index));
}
// The element is not examined, so even a well-formed one gets PlErr_NotFound and no index is
// written back.
PlErr ElemCreate(PlToken t, void*, void*) { return None("ElemCreate", t); }
PlErr ElemChangeDefaults(PlToken t, void*, void*, const void*) {
  return None("ElemChangeDefaults", t);
}
PlErr ElemChange(PlToken t, void*, const void*, int32_t, int32_t, uint8_t) {
  return None("ElemChange", t);
}
PlErr ElemChangeList(PlToken t, PlHandle, int32_t, void*, void*, const void*) {
  return None("ElemChangeList", t);
}
// The count appears only in the argument text. An empty list, with n = 0, also ends in
// PlErr_NotFound.
PlErr ElemDelete(PlToken t, PlHandle, int32_t n) { return None("ElemDelete", t, std::to_string(n)); }
PlErr ElemEdit(PlToken t, PlHandle, int32_t n, void*) { return None("ElemEdit", t, std::to_string(n)); }
PlErr ElemSelect(PlToken t, PlHandle, int32_t n, uint8_t) {
  return None("ElemSelect", t, std::to_string(n));
}
PlErr ElemGetUserData(PlToken t, const void*, void*) { return None("ElemGetUserData", t); }
PlErr ElemSetUserData(PlToken t, const void*, const void*) { return None("ElemSetUserData", t); }
// No observation is registered, and the error tells the caller so.
PlErr ObserveElement(PlToken t, const void*, int32_t) { return None("ObserveElement", t); }
// The body count is not set to zero here, unlike in the handlers that go through Count.
PlErr Elem3DGetBodies(PlToken t, int32_t type, const void*, int32_t*) {
  return None("Elem3DGetBodies", t, std::to_string(type));
}
PlErr GetSelection(PlToken t, void*, PlHandle* entries, int32_t) {
  SlotCall c("GetSelection", t, "");
  if (!c.Ok()) return c.Refused();
  // The pointer is optional. Clearing it keeps the caller from using or releasing a leftover
  // handle after the error.
  if (entries) *entries = 0;
  // An empty selection has its own error code, which callers can tell apart from the
  // PlErr_NotFound used elsewhere.
  return c.Done(PlErr_NothingSelected);
}
PlErr Model3DGetNum(PlToken t, int32_t kind, int32_t* n) {
  return Count("Model3DGetNum", t, n, std::to_string(kind));
}
PlErr Model3DGet(PlToken t, void*) { return None("Model3DGet", t); }

// This and the next two calls carry no token, so there is no Ok test and no refusal. The value
// given to Done repeats the returned id, and the two should be changed together.
PlObjectId GetElemTypeRegistry() {
  SlotCall c("GetElemTypeRegistry", "");
  c.Done(0);
  return 0;
}
PlObjectId GetToolDefaults(int32_t tool) {
  SlotCall c("GetToolDefaults", std::to_string(tool));
  c.Done(0);
  return 0;
}
// Both arguments are unnamed and missing from the argument text, so calls for different databases
// look alike there.
PlObjectId GetElemDatabase(int32_t, int32_t) {
  SlotCall c("GetElemDatabase", "");
  c.Done(0);
  return 0;
}
// A notification changes nothing and reports PlErr_NotFound, as there is no element it could refer
// to.
PlErr NotifyElemChange(PlToken t, int32_t type, int32_t index) {
  return None("NotifyElemChange", t, std::to_string(type) + ", " + std::to_string(index));
}

} // namespace

// Covers attributes, library parts, elements and the 3D model. A handler that gains a real
// implementation elsewhere must not be overlaid by this function when both fill the same table.
void AddModelSlots(PlHostTable& t) {
  PlSlotSet<PlSlot_AttributeGetNum>(t, AttributeGetNum);
  PlSlotSet<PlSlot_AttributeGet>(t, AttributeGet);
  PlSlotSet<PlSlot_AttributeGetDef>(t, AttributeGetDef);
  PlSlotSet<PlSlot_AttributeCreate>(t, AttributeCreate);
  PlSlotSet<PlSlot_AttributeModify>(t, AttributeModify);
  PlSlotSet<PlSlot_LibPartGetNum>(t, LibPartGetNum);
  PlSlotSet<PlSlot_LibPartSearch>(t, LibPartSearch);
  PlSlotSet<PlSlot_LibPartGet>(t, LibPartGet);
  PlSlotSet<PlSlot_LibPartGetParams>(t, LibPartGetParams);
  PlSlotSet<PlSlot_LibPartGetSection>(t, LibPartGetSection);
  PlSlotSet<PlSlot_LibPartMakeParamSection>(t, LibPartMakeParamSection);
  PlSlotSet<PlSlot_LibPartCreate>(t, LibPartCreate);
  PlSlotSet<PlSlot_LibPartAddSection>(t, LibPartAddSection);
  PlSlotSet<PlSlot_LibPartUpdateSection>(t, LibPartUpdateSection);
  PlSlotSet<PlSlot_LibPartNewSection>(t, LibPartNewSection);
  PlSlotSet<PlSlot_LibPartWriteSection>(t, LibPartWriteSection);
  PlSlotSet<PlSlot_LibPartEndSection>(t, LibPartEndSection);
  PlSlotSet<PlSlot_LibPartSave>(t, LibPartSave);
  PlSlotSet<PlSlot_LibPartSectionCheck>(t, LibPartSectionCheck);
  PlSlotSet<PlSlot_LibPartSectionFixup>(t, LibPartSectionFixup);
  PlSlotSet<PlSlot_ElemGetNum>(t, ElemGetNum);
  PlSlotSet<PlSlot_ElemGetDefaults>(t, ElemGetDefaults);
  PlSlotSet<PlSlot_ElemFilter>(t, ElemFilter);
  PlSlotSet<PlSlot_ElemGet>(t, ElemGet);
  PlSlotSet<PlSlot_ElemGetMemo>(t, ElemGetMemo);
  PlSlotSet<PlSlot_ElemGetExtra>(t, ElemGetExtra);
  PlSlotSet<PlSlot_ElemGetRelations>(t, ElemGetRelations);
  PlSlotSet<PlSlot_ElemCreate>(t, ElemCreate);
  PlSlotSet<PlSlot_ElemChangeDefaults>(t, ElemChangeDefaults);
  PlSlotSet<PlSlot_ElemChange>(t, ElemChange);
  PlSlotSet<PlSlot_ElemChangeList>(t, ElemChangeList);
  PlSlotSet<PlSlot_ElemDelete>(t, ElemDelete);
  PlSlotSet<PlSlot_ElemEdit>(t, ElemEdit);
  PlSlotSet<PlSlot_ElemSelect>(t, ElemSelect);
  PlSlotSet<PlSlot_ElemGetUserData>(t, ElemGetUserData);
  PlSlotSet<PlSlot_ElemSetUserData>(t, ElemSetUserData);
  PlSlotSet<PlSlot_ObserveElement>(t, ObserveElement);
  PlSlotSet<PlSlot_Elem3DGetBodies>(t, Elem3DGetBodies);
  PlSlotSet<PlSlot_GetSelection>(t, GetSelection);
  PlSlotSet<PlSlot_Model3DGetNum>(t, Model3DGetNum);
  PlSlotSet<PlSlot_Model3DGet>(t, Model3DGet);
  PlSlotSet<PlSlot_GetElemTypeRegistry>(t, GetElemTypeRegistry);
  PlSlotSet<PlSlot_GetToolDefaults>(t, GetToolDefaults);
  PlSlotSet<PlSlot_GetElemDatabase>(t, GetElemDatabase);
  PlSlotSet<PlSlot_NotifyElemChange>(t, NotifyElemChange);
}

} // namespace planora
