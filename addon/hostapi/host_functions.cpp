/*
 * Keeps the add-on's copy of the host's function table together with the token, and turns wrapper
 * calls into calls through the slots of that copy. InstallHostTable and SetAddOnToken come first;
 * until a table is in, every slot is null and wrappers answer without reaching the host. Arguments
 * go through WithToken, WithTokenOr or NoToken, while wrappers whose result is not an error code
 * read the slot themselves. Some getters clear their output record before the call, and the
 * disposers at the end free the handles found in such records and clear them again.
 */
#include "addon/hostapi/host_functions.h"

#include <cstring>

#include "addon/hostapi/host_libraries_access.h"
#include "addon/hostapi/memory_handles.h"

namespace hostapi {

namespace {
// Starts zeroed, so a wrapper called before InstallHostTable finds a null slot instead of a stray
// pointer.
PlHostTable g_table = {};
bool g_received = false;
PlToken g_token = 0;
} // namespace

void InstallHostTable(const PlHostTable* table) {
  // The slots are copied by value, so the host's own table need not outlive this call, but it must
  // be at least as large as PlHostTable.
  if (table) std::memcpy(&g_table, table, sizeof g_table);
  g_received = true;
}

// After this a wrapper finds its slot null again, so a late call ends here and does not enter the
// host.
void ResetHostTable() {
  g_table = PlHostTable{};
  g_received = false;
  g_token = 0;
}

bool HostTableReceived() { return g_received; }
// The token is read at the moment of each call, so it must be set before a wrapper that sends it;
// until then 0 goes out.
void SetAddOnToken(PlToken token) { g_token = token; }
PlToken AddOnToken() { return g_token; }

namespace {

// A slot that takes the token; answers `empty` when the host left it null.
template <int N, typename... A> PlErr WithTokenOr(PlErr empty, A... args) {
  // The slot is looked up on each call and not cached, so installing or resetting the table takes
  // effect with the next call.
  const auto fn = PlSlotAs<N>(g_table);
  if (!fn) return empty;
  return fn(g_token, args...);
}

// The usual path for an error-code slot. HostApi_ElemGet(e), for instance, becomes fn(g_token, e),
// or PlErr_EmptySlot when that slot is null.
template <int N, typename... A> PlErr WithToken(A... args) {
  return WithTokenOr<N>(PlErr_EmptySlot, args...);
}

// For slots whose first parameter is not the token. Sending the token to one of them would shift
// every argument by one place, so the choice between this and WithToken must match the slot's
// signature.
template <int N, typename... A> PlErr NoToken(A... args) {
  const auto fn = PlSlotAs<N>(g_table);
  if (!fn) return PlErr_EmptySlot;
  return fn(args...);
}

// Ignores a null record, so getters can call it on an output pointer without testing it first.
void Clear(void* record, int32_t size) {
  if (record) Kv().memClear(record, size);
}

} // namespace

} // namespace hostapi

using hostapi::Clear;
using hostapi::NoToken;
using hostapi::WithToken;
using hostapi::WithTokenOr;

PlErr HostApi_RegisterCommand(uint32_t code, int32_t version) {
  return NoToken<PlSlot_RegisterCommand>(code, version);
}

PlErr HostApi_RegisterMenu(int16_t menuList, int16_t promptList, int32_t position, int32_t flags) {
  // Tested before the record is built, so an empty slot costs no library call; NoToken tests the
  // same slot again when it makes the call.
  if (!PlSlotAs<PlSlot_RegisterMenu>(hostapi::g_table)) return PlErr_EmptySlot;
  PlMenuRecord r;
  // Padding and any field not assigned below also reach the host, so the whole struct is cleared
  // before it is filled. It lives on this stack frame and is gone once the wrapper returns.
  Clear(&r, sizeof r);
  r.menuList = menuList;
  r.promptList = promptList;
  r.position = position;
  r.flags = flags;
  return NoToken<PlSlot_RegisterMenu>(static_cast<const PlMenuRecord*>(&r));
}

PlErr HostApi_RegisterFileType(int32_t index, uint32_t type, uint32_t creator,
                               const char* extension, int16_t descriptionList, int16_t icon,
                               int16_t stringIndex, int16_t flags) {
  if (!PlSlotAs<PlSlot_RegisterFileType>(hostapi::g_table)) return PlErr_EmptySlot;
  // The slot test comes first, so a null extension on a host without this slot answers
  // PlErr_EmptySlot, not PlErr_MissingArgument.
  if (!extension) return PlErr_MissingArgument;
  PlFileTypeRecord r;
  Clear(&r, sizeof r);
  r.index = index;
  r.type = type;
  r.creator = creator;
  // The limit is the size of the record's own field, and the copy has to follow Clear, which would
  // otherwise wipe it.
  hostapi::Kv().strCopy(r.extension, extension, sizeof r.extension);
  r.descriptionList = descriptionList;
  r.icon = icon;
  r.stringIndex = stringIndex;
  r.flags = flags;
  return NoToken<PlSlot_RegisterFileType>(static_cast<const PlFileTypeRecord*>(&r));
}

PlErr HostApi_RegisterCode(uint32_t code) {
  if (!PlSlotAs<PlSlot_RegisterCode>(hostapi::g_table)) return PlErr_EmptySlot;
  PlCodeRecord r;
  Clear(&r, sizeof r);
  r.code = code;
  return NoToken<PlSlot_RegisterCode>(static_cast<const PlCodeRecord*>(&r));
}

PlErr HostApi_RegistrationService(int32_t value) {
  return NoToken<PlSlot_RegistrationService>(value);
}

// The handler pointer goes to the host as it is and nothing here remembers it, so this file cannot
// tell later which handlers were installed.
PlErr HostApi_InstallCommandHandler(uint32_t code, int32_t version, PlCommandHandler handler) {
  return WithToken<PlSlot_InstallCommandHandler>(code, version, handler);
}
PlErr HostApi_InstallMenuHandler(int16_t menuList, PlMenuHandler handler) {
  return WithToken<PlSlot_InstallMenuHandler>(menuList, handler);
}
PlErr HostApi_InstallFileTypeHandler(int32_t fileTypeIndex, PlFileTypeHandler handler) {
  return WithToken<PlSlot_InstallFileTypeHandler>(fileTypeIndex, handler);
}
PlErr HostApi_InstallElemDataHandler(PlElemDataHandler handler) {
  return WithToken<PlSlot_InstallElemDataHandler>(handler);
}
PlErr HostApi_CatchProjectEvents(int32_t mask, PlProjectEventHandler handler) {
  return WithToken<PlSlot_CatchProjectEvents>(mask, handler);
}
PlErr HostApi_CatchSelectionChange(PlSelectionHandler handler) {
  return WithToken<PlSlot_CatchSelectionChange>(handler);
}
PlErr HostApi_CatchDefaultsChange(const void* filter, PlDefaultsHandler handler) {
  return WithToken<PlSlot_CatchDefaultsChange>(filter, handler);
}
PlErr HostApi_CatchNewElements(const void* filter, PlElementHandler handler) {
  return WithToken<PlSlot_CatchNewElements>(filter, handler);
}
PlErr HostApi_InstallElementObserver(PlElementHandler handler) {
  return WithToken<PlSlot_InstallElementObserver>(handler);
}
PlErr HostApi_ObserveElement(const void* head, int32_t flag) {
  return WithToken<PlSlot_ObserveElement>(head, flag);
}
PlErr HostApi_NotifyElemChange(int32_t type, int32_t index) {
  return WithToken<PlSlot_NotifyElemChange>(type, index);
}
PlErr HostApi_CallAddOnCommand(const uint32_t* idPair, uint32_t code, int32_t version,
                               void* block, int32_t a, int32_t b) {
  return WithToken<PlSlot_CallAddOnCommand>(idPair, code, version, block, a, b);
}

// The bool is turned into exactly 1 or 0 in one byte, since the template passes on the type it is
// given. A host without the slot counts as success, so callers need no special case for it.
PlErr HostApi_SetCallbackMode(bool flag) {
  return WithTokenOr<PlSlot_SetCallbackMode>(PlErr_None, uint8_t(flag ? 1 : 0));
}
PlErr HostApi_GetSizedData(int32_t* word, int32_t* size, void* buffer) {
  return WithToken<PlSlot_GetSizedData>(word, size, buffer);
}
PlErr HostApi_SetSizedData(int32_t size, const void* buffer) {
  return WithToken<PlSlot_SetSizedData>(size, buffer);
}
// No state is kept between this call and HostApi_EndUndoable, so pairing the two is up to the
// caller.
PlErr HostApi_BeginUndoable(const char* scopeName) {
  return WithToken<PlSlot_BeginUndoable>(scopeName);
}
PlErr HostApi_EndUndoable() { return WithToken<PlSlot_EndUndoable>(); }
// An empty slot answers PlErr_None, so reporting never turns into a failure of the work being
// reported.
PlErr HostApi_WriteReport(const char* text, uint8_t flag) {
  return WithTokenOr<PlSlot_WriteReport>(PlErr_None, text, flag);
}

// In this group the code decides what the untyped pointers must point to. The wrappers neither
// read, size nor clear those records, so a wrong pairing of code and record is not noticed here.
PlErr HostApi_PolygonUtility(uint32_t code, void* value, void* polygon) {
  return WithToken<PlSlot_PolygonUtility>(code, value, polygon);
}
PlErr HostApi_Environment(uint32_t code, void* record, void* extra) {
  return WithToken<PlSlot_Environment>(code, record, extra);
}
PlErr HostApi_ProcessWindow(uint32_t code, void* record, void* extra) {
  return WithToken<PlSlot_ProcessWindow>(code, record, extra);
}
PlErr HostApi_Goodies(uint32_t code, void* value, char* text) {
  return WithToken<PlSlot_Goodies>(code, value, text);
}
PlErr HostApi_Automate(uint32_t code, void* record, void* extra) {
  return WithToken<PlSlot_Automate>(code, record, extra);
}
PlErr HostApi_DatabaseControl(uint32_t code, void* record, void* extra) {
  return WithToken<PlSlot_DatabaseControl>(code, record, extra);
}

// With an empty slot the host is not called and the count keeps its old value, so look at the
// answer before using it.
PlErr HostApi_AttributeGetNum(int32_t type, int32_t* count) {
  return WithToken<PlSlot_AttributeGetNum>(type, count);
}
PlErr HostApi_AttributeGet(void* attribute) { return WithToken<PlSlot_AttributeGet>(attribute); }
PlErr HostApi_AttributeGetDef(int32_t type, int32_t index, void* definition) {
  if (!PlSlotAs<PlSlot_AttributeGetDef>(hostapi::g_table)) return PlErr_EmptySlot;
  // Writes kAttrDefSize bytes, so a non-null definition must have that room. Handles still held in
  // it are forgotten here, so dispose of a used definition before filling it again. Zeroed words
  // let HostApi_DisposeAttrDefs run even when the host filled only some of them.
  Clear(definition, kAttrDefSize);
  return WithToken<PlSlot_AttributeGetDef>(type, index, definition);
}
PlErr HostApi_AttributeCreate(void* attribute, void* definition) {
  return WithToken<PlSlot_AttributeCreate>(attribute, definition);
}
PlErr HostApi_AttributeModify(void* attribute, void* definition) {
  return WithToken<PlSlot_AttributeModify>(attribute, definition);
}

PlErr HostApi_LibPartGetNum(int32_t* count) { return WithToken<PlSlot_LibPartGetNum>(count); }
PlErr HostApi_LibPartSearch(void* libPart, int32_t flag) {
  return WithToken<PlSlot_LibPartSearch>(libPart, flag);
}
PlErr HostApi_LibPartGet(void* libPart) { return WithToken<PlSlot_LibPartGet>(libPart); }
PlErr HostApi_LibPartGetParams(int32_t index, double* a, double* b, int32_t* count,
                               PlHandle* params) {
  if (!PlSlotAs<PlSlot_LibPartGetParams>(hostapi::g_table)) return PlErr_EmptySlot;
  // Zeroed so that a caller who frees the handle after a failed call finds 0 and not an old value.
  // The other outputs are not preset, and an empty slot returns before this line.
  if (params) *params = 0;
  return WithToken<PlSlot_LibPartGetParams>(index, a, b, count, params);
}
PlErr HostApi_LibPartGetSection(int32_t index, void* sectionHeader, PlHandle* data) {
  if (!PlSlotAs<PlSlot_LibPartGetSection>(hostapi::g_table)) return PlErr_EmptySlot;
  if (data) *data = 0;
  return WithToken<PlSlot_LibPartGetSection>(index, sectionHeader, data);
}
PlErr HostApi_LibPartMakeParamSection(void* libPart, PlHandle params, double* a, double* b,
                                      int32_t flag, PlHandle* section) {
  if (!PlSlotAs<PlSlot_LibPartMakeParamSection>(hostapi::g_table)) return PlErr_EmptySlot;
  // Only the new section handle is preset; params is an input and stays as the caller passed it.
  if (section) *section = 0;
  return WithToken<PlSlot_LibPartMakeParamSection>(libPart, params, a, b, flag, section);
}
// Nothing about a library part under construction is stored here; this call and the section calls
// after it go straight to the host, in whatever order the caller makes them.
PlErr HostApi_LibPartCreate(void* libPart) { return WithToken<PlSlot_LibPartCreate>(libPart); }
PlErr HostApi_LibPartAddSection(void* sectionHeader, PlHandle data) {
  return WithToken<PlSlot_LibPartAddSection>(sectionHeader, data);
}
PlErr HostApi_LibPartUpdateSection(int32_t index, void* sectionHeader, PlHandle data) {
  return WithToken<PlSlot_LibPartUpdateSection>(index, sectionHeader, data);
}
PlErr HostApi_LibPartNewSection(void* sectionHeader) {
  return WithToken<PlSlot_LibPartNewSection>(sectionHeader);
}
PlErr HostApi_LibPartWriteSection(int32_t length, const char* text) {
  return WithToken<PlSlot_LibPartWriteSection>(length, text);
}
PlErr HostApi_LibPartEndSection() { return WithToken<PlSlot_LibPartEndSection>(); }
PlErr HostApi_LibPartSave(void* libPart) { return WithToken<PlSlot_LibPartSave>(libPart); }
PlErr HostApi_LibPartSectionCheck(int32_t index, void* block) {
  return WithToken<PlSlot_LibPartSectionCheck>(index, block);
}
PlErr HostApi_LibPartSectionFixup(void* libPart, PlHandle paramSection, void* block) {
  return WithToken<PlSlot_LibPartSectionFixup>(libPart, paramSection, block);
}

PlErr HostApi_ElemGetNum(int32_t type, int32_t* count) {
  return WithToken<PlSlot_ElemGetNum>(type, count);
}
PlErr HostApi_ElemGetDefaults(void* element, void* memo) {
  if (!PlSlotAs<PlSlot_ElemGetDefaults>(hostapi::g_table)) return PlErr_EmptySlot;
  // A null memo skips the clearing and is handed on as null. A real one needs kElemMemoSize bytes
  // and must not still own handles, because their only copy would be wiped.
  Clear(memo, kElemMemoSize);
  return WithToken<PlSlot_ElemGetDefaults>(element, memo);
}
// The result is a byte and not a PlErr, so this reads the slot itself; 0 also stands for an empty
// slot.
uint8_t HostApi_ElemFilter(int32_t type, int32_t index, int32_t bits) {
  const auto fn = PlSlotAs<PlSlot_ElemFilter>(hostapi::g_table);
  return fn ? fn(hostapi::g_token, type, index, bits) : 0;
}
PlErr HostApi_ElemGet(void* element) { return WithToken<PlSlot_ElemGet>(element); }
// A memo filled here goes to HostApi_DisposeElemMemo when done. After PlErr_EmptySlot it was not
// cleared, so it holds whatever the caller had in it.
PlErr HostApi_ElemGetMemo(int32_t type, int32_t index, void* memo) {
  if (!PlSlotAs<PlSlot_ElemGetMemo>(hostapi::g_table)) return PlErr_EmptySlot;
  Clear(memo, kElemMemoSize);
  return WithToken<PlSlot_ElemGetMemo>(type, index, memo);
}
PlErr HostApi_ElemGetExtra(const void* element, void* extra) {
  return WithToken<PlSlot_ElemGetExtra>(element, extra);
}
PlErr HostApi_ElemGetRelations(int32_t type, int32_t index, int32_t value, void* relations) {
  if (!PlSlotAs<PlSlot_ElemGetRelations>(hostapi::g_table)) return PlErr_EmptySlot;
  // The type picks how many bytes are cleared, so the buffer must fit it: types 1 and 3 clear 116
  // bytes, type 17 clears 104, and for another type, such as 5, the buffer goes to the host as it
  // came. Use the disposer that matches the same type.
  if (type == 1 || type == 3) Clear(relations, kWallRelationSize);
  if (type == 17) Clear(relations, kZoneRelationSize);
  return WithToken<PlSlot_ElemGetRelations>(type, index, value, relations);
}
PlErr HostApi_ElemCreate(void* element, void* memo) {
  return WithToken<PlSlot_ElemCreate>(element, memo);
}
PlErr HostApi_ElemChangeDefaults(void* element, void* memo, const void* mask) {
  if (!PlSlotAs<PlSlot_ElemChangeDefaults>(hostapi::g_table)) return PlErr_EmptySlot;
  // Only the mask is required here; element and memo are passed on even when null.
  if (!mask) return PlErr_MissingArgument;
  return WithToken<PlSlot_ElemChangeDefaults>(element, memo, mask);
}
PlErr HostApi_ElemChange(void* element, const void* mask, int32_t a, int32_t b, uint8_t flag) {
  return WithToken<PlSlot_ElemChange>(element, mask, a, b, flag);
}
PlErr HostApi_ElemChangeList(PlHandle heads, int32_t count, void* element, void* memo,
                             const void* mask) {
  if (!PlSlotAs<PlSlot_ElemChangeList>(hostapi::g_table)) return PlErr_EmptySlot;
  if (!mask) return PlErr_MissingArgument;
  return WithToken<PlSlot_ElemChangeList>(heads, count, element, memo, mask);
}
// The wrapper does not free the handle or compare count with its size; both stay the caller's
// concern.
PlErr HostApi_ElemDelete(PlHandle heads, int32_t count) {
  return WithToken<PlSlot_ElemDelete>(heads, count);
}
PlErr HostApi_ElemEdit(PlHandle entries, int32_t count, void* edit) {
  return WithToken<PlSlot_ElemEdit>(entries, count, edit);
}
PlErr HostApi_ElemSelect(PlHandle entries, int32_t count, uint8_t add) {
  return WithToken<PlSlot_ElemSelect>(entries, count, add);
}
PlErr HostApi_ElemGetUserData(const void* head, void* userData) {
  return WithToken<PlSlot_ElemGetUserData>(head, userData);
}
PlErr HostApi_ElemSetUserData(const void* head, const void* userData) {
  return WithToken<PlSlot_ElemSetUserData>(head, userData);
}
PlErr HostApi_Elem3DGetBodies(int32_t type, const void* element, int32_t* range) {
  return WithToken<PlSlot_Elem3DGetBodies>(type, element, range);
}
// Unlike the library part getters, this does not zero the handle first, so a caller that frees it
// after a failure should set it to 0 beforehand.
PlErr HostApi_GetSelection(void* selectionInfo, PlHandle* entries, int32_t flag) {
  return WithToken<PlSlot_GetSelection>(selectionInfo, entries, flag);
}
PlErr HostApi_Model3DGetNum(int32_t kind, int32_t* count) {
  return WithToken<PlSlot_Model3DGetNum>(kind, count);
}
PlErr HostApi_Model3DGet(void* component) { return WithToken<PlSlot_Model3DGet>(component); }

PlErr HostApi_ModuleDataStore(void* moduleData) {
  return WithToken<PlSlot_ModuleDataStore>(moduleData);
}
PlErr HostApi_ModuleDataGetInfo(void* moduleData) {
  return WithToken<PlSlot_ModuleDataGetInfo>(moduleData);
}
PlErr HostApi_ModuleDataGet(void* moduleData) {
  return WithToken<PlSlot_ModuleDataGet>(moduleData);
}

// These three answer an object id, so 0 takes the place of an error code, and the token is left
// out of the call.
PlObjectId HostApi_GetElemTypeRegistry() {
  const auto fn = PlSlotAs<PlSlot_GetElemTypeRegistry>(hostapi::g_table);
  return fn ? fn() : 0;
}
PlObjectId HostApi_GetToolDefaults(int32_t tool) {
  const auto fn = PlSlotAs<PlSlot_GetToolDefaults>(hostapi::g_table);
  return fn ? fn(tool) : 0;
}
PlObjectId HostApi_GetElemDatabase(int32_t a, int32_t b) {
  const auto fn = PlSlotAs<PlSlot_GetElemDatabase>(hostapi::g_table);
  return fn ? fn(a, b) : 0;
}

namespace {

// Copies the bytes because the record is untyped and may not be aligned for a direct read. The
// index counts 4-byte words: word 13 starts at byte 52.
uint32_t WordAt(const void* record, int word) {
  uint32_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(record) + 4 * word, 4);
  return v;
}

// Both ends are included, so 5 to 17 covers bytes 20 to 71. Disposal works on a local copy, so the
// record still shows the old handles until the caller clears it.
void FreeWords(void* record, int first, int last) {
  for (int w = first; w <= last; ++w) {
    PlHandle h = WordAt(record, w);
    hostapi::HostMemDispose(h);
  }
}

} // namespace

void FreeHandleList(PlHandle& holder) {
  if (holder) {
    const int32_t size = hostapi::HandleSize(holder);
    // Locked so that the entry address stays valid while other handles are freed inside the loop;
    // the returned state is put back afterwards.
    const int32_t state = hostapi::HandleLock(holder);
    const auto* entries = static_cast<const uint8_t*>(hostapi::HandleAddress(holder));
    // Visits whole entries only. A size of 1200 gives offsets 0 and 568 and leaves the last 64
    // bytes alone; a null address or a size below 568, negative included, gives no pass.
    for (int32_t at = 0; entries && size >= kParamEntrySize && at <= size - kParamEntrySize;
         at += kParamEntrySize) {
      int16_t kind;
      std::memcpy(&kind, entries + at + 6, 2);
      // In an entry of another kind the bytes at 312 are not taken for a handle and must not reach
      // the disposer.
      if (kind != 2) continue;
      PlHandle owned;
      // In the second entry, at is 568, so the owned handle is read from byte 880.
      std::memcpy(&owned, entries + at + 312, 4);
      hostapi::HostMemDispose(owned);
    }
    hostapi::HostMemSetState(holder, state);
  }
  // Comes last, since the owned handles can only be found through the list. An empty holder skips
  // the walk and arrives here directly.
  hostapi::HostMemDispose(holder);
}

// Words 0 to 17 are handles, and word 4 is the parameter list that needs its entries walked. Bytes
// 72 to 127 are cleared but never freed.
void HostApi_DisposeElemMemo(void* memo) {
  if (!memo) return;
  FreeWords(memo, 0, 3);
  PlHandle params = WordAt(memo, 4);
  FreeHandleList(params);
  FreeWords(memo, 5, 17);
  // Must follow the frees, which read the handles from the record; it also keeps a second disposal
  // from meeting them again.
  Clear(memo, kElemMemoSize);
}

void HostApi_DisposeAttrDefs(void* definition) {
  if (!definition) return;
  FreeWords(definition, 0, 12);
  // Word 13 is the last in the 56-byte record. It is copied to a local because FreeHandleList
  // takes its holder by reference.
  PlHandle params = WordAt(definition, 13);
  FreeHandleList(params);
  Clear(definition, kAttrDefSize);
}

void HostApi_DisposeZoneRelations(void* relations) {
  if (!relations) return;
  // Only the first 32 of the 104 bytes hold handles to free.
  FreeWords(relations, 0, 7);
  Clear(relations, kZoneRelationSize);
}

void HostApi_DisposeWallRelations(void* relations) {
  if (!relations) return;
  FreeWords(relations, 0, 2);
  // Words 3 to 6, bytes 12 to 27, are skipped because they are not treated as handles; widening
  // either range would pass plain data to the disposer.
  FreeWords(relations, 7, 11);
  Clear(relations, kWallRelationSize);
}
