// The add-on's copy of the host function table and one wrapper per slot it
// uses. A wrapper answers 0x81060387 when the host left its slot empty
// (0 for slots 50, 60 and 142, none for 291 to 293), 0x81060068 for a missing
// required argument, and otherwise the host's own answer. The add-on token is
// passed first to every slot except 0, 10, 11, 17, 19 and 291 to 293.
#pragma once

#include <cstdint>

#include "addon/hostapi/host_table.h"

namespace hostapi {

// SetImportedFuncAddrs's work: copies the 391 slots, marks the table received.
void InstallHostTable(const PlHostTable* table);
// Forgets the table (all slots empty again) and the token.
void ResetHostTable();
bool HostTableReceived();
void SetAddOnToken(PlToken token);
PlToken AddOnToken();

} // namespace hostapi

// Registration (no token).
PlErr HostApi_RegisterCommand(uint32_t code, int32_t version);
PlErr HostApi_RegisterMenu(int16_t menuList, int16_t promptList, int32_t position, int32_t flags);
PlErr HostApi_RegisterFileType(int32_t index, uint32_t type, uint32_t creator,
                               const char* extension, int16_t descriptionList, int16_t icon,
                               int16_t stringIndex, int16_t flags);
PlErr HostApi_RegisterCode(uint32_t code);
PlErr HostApi_RegistrationService(int32_t value);

// Handlers and notifications.
PlErr HostApi_InstallCommandHandler(uint32_t code, int32_t version, PlCommandHandler handler);
PlErr HostApi_InstallMenuHandler(int16_t menuList, PlMenuHandler handler);
PlErr HostApi_InstallFileTypeHandler(int32_t fileTypeIndex, PlFileTypeHandler handler);
PlErr HostApi_InstallElemDataHandler(PlElemDataHandler handler);
PlErr HostApi_CatchProjectEvents(int32_t mask, PlProjectEventHandler handler);
PlErr HostApi_CatchSelectionChange(PlSelectionHandler handler);
PlErr HostApi_CatchDefaultsChange(const void* filter, PlDefaultsHandler handler);
PlErr HostApi_CatchNewElements(const void* filter, PlElementHandler handler);
PlErr HostApi_InstallElementObserver(PlElementHandler handler);
PlErr HostApi_ObserveElement(const void* head, int32_t flag);
PlErr HostApi_NotifyElemChange(int32_t type, int32_t index);
PlErr HostApi_CallAddOnCommand(const uint32_t* idPair, uint32_t code, int32_t version,
                               void* block, int32_t a, int32_t b);

// Session.
PlErr HostApi_SetCallbackMode(bool flag);
PlErr HostApi_GetSizedData(int32_t* word, int32_t* size, void* buffer);
PlErr HostApi_SetSizedData(int32_t size, const void* buffer);
PlErr HostApi_BeginUndoable(const char* scopeName);
PlErr HostApi_EndUndoable();
PlErr HostApi_WriteReport(const char* text, uint8_t flag);

// Utilities by four-character selector.
PlErr HostApi_PolygonUtility(uint32_t code, void* value, void* polygon);
PlErr HostApi_Environment(uint32_t code, void* record, void* extra);
PlErr HostApi_ProcessWindow(uint32_t code, void* record, void* extra);
PlErr HostApi_Goodies(uint32_t code, void* value, char* text);
PlErr HostApi_Automate(uint32_t code, void* record, void* extra);
PlErr HostApi_DatabaseControl(uint32_t code, void* record, void* extra);

// Attributes.
PlErr HostApi_AttributeGetNum(int32_t type, int32_t* count);
PlErr HostApi_AttributeGet(void* attribute);
PlErr HostApi_AttributeGetDef(int32_t type, int32_t index, void* definition);
PlErr HostApi_AttributeCreate(void* attribute, void* definition);
PlErr HostApi_AttributeModify(void* attribute, void* definition);

// Library parts.
PlErr HostApi_LibPartGetNum(int32_t* count);
PlErr HostApi_LibPartSearch(void* libPart, int32_t flag);
PlErr HostApi_LibPartGet(void* libPart);
PlErr HostApi_LibPartGetParams(int32_t index, double* a, double* b, int32_t* count,
                               PlHandle* params);
PlErr HostApi_LibPartGetSection(int32_t index, void* sectionHeader, PlHandle* data);
PlErr HostApi_LibPartMakeParamSection(void* libPart, PlHandle params, double* a, double* b,
                                      int32_t flag, PlHandle* section);
PlErr HostApi_LibPartCreate(void* libPart);
PlErr HostApi_LibPartAddSection(void* sectionHeader, PlHandle data);
PlErr HostApi_LibPartUpdateSection(int32_t index, void* sectionHeader, PlHandle data);
PlErr HostApi_LibPartNewSection(void* sectionHeader);
PlErr HostApi_LibPartWriteSection(int32_t length, const char* text);
PlErr HostApi_LibPartEndSection();
PlErr HostApi_LibPartSave(void* libPart);
PlErr HostApi_LibPartSectionCheck(int32_t index, void* block);
PlErr HostApi_LibPartSectionFixup(void* libPart, PlHandle paramSection, void* block);

// Elements.
PlErr HostApi_ElemGetNum(int32_t type, int32_t* count);
PlErr HostApi_ElemGetDefaults(void* element, void* memo);
uint8_t HostApi_ElemFilter(int32_t type, int32_t index, int32_t bits);
PlErr HostApi_ElemGet(void* element);
PlErr HostApi_ElemGetMemo(int32_t type, int32_t index, void* memo);
PlErr HostApi_ElemGetExtra(const void* element, void* extra);
PlErr HostApi_ElemGetRelations(int32_t type, int32_t index, int32_t value, void* relations);
PlErr HostApi_ElemCreate(void* element, void* memo);
PlErr HostApi_ElemChangeDefaults(void* element, void* memo, const void* mask);
PlErr HostApi_ElemChange(void* element, const void* mask, int32_t a, int32_t b, uint8_t flag);
PlErr HostApi_ElemChangeList(PlHandle heads, int32_t count, void* element, void* memo,
                             const void* mask);
PlErr HostApi_ElemDelete(PlHandle heads, int32_t count);
PlErr HostApi_ElemEdit(PlHandle entries, int32_t count, void* edit);
PlErr HostApi_ElemSelect(PlHandle entries, int32_t count, uint8_t add);
PlErr HostApi_ElemGetUserData(const void* head, void* userData);
PlErr HostApi_ElemSetUserData(const void* head, const void* userData);
PlErr HostApi_Elem3DGetBodies(int32_t type, const void* element, int32_t* range);
PlErr HostApi_GetSelection(void* selectionInfo, PlHandle* entries, int32_t flag);
PlErr HostApi_Model3DGetNum(int32_t kind, int32_t* count);
PlErr HostApi_Model3DGet(void* component);

// Module data.
PlErr HostApi_ModuleDataStore(void* moduleData);
PlErr HostApi_ModuleDataGetInfo(void* moduleData);
PlErr HostApi_ModuleDataGet(void* moduleData);

// Host objects (no token); none when the slot is empty.
PlObjectId HostApi_GetElemTypeRegistry();
PlObjectId HostApi_GetToolDefaults(int32_t tool);
PlObjectId HostApi_GetElemDatabase(int32_t a, int32_t b);

// Disposers of handle-owning host records (KVBase only): every handle is
// freed, then the record is cleared.
constexpr int32_t kElemMemoSize = 128;
constexpr int32_t kAttrDefSize = 56;
constexpr int32_t kZoneRelationSize = 104;
constexpr int32_t kWallRelationSize = 116;
constexpr int32_t kParamEntrySize = 568;
void HostApi_DisposeElemMemo(void* memo);
void HostApi_DisposeAttrDefs(void* definition);
void HostApi_DisposeZoneRelations(void* relations);
void HostApi_DisposeWallRelations(void* relations);
// A parameter list: entries of kind 2 own a handle at byte 312, freed first.
void FreeHandleList(PlHandle& holder);
