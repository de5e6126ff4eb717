// Library parts of element records: lookups by file name, file names and
// GUID-pair texts, section reads, the creation of new parts (sections,
// parameter section, save), the replacement of a parameter section, and the
// object kind a part's GUID pair gives an object.
#pragma once

#include <cstdint>

#include "addon/foundation/foundation.h"
#include "addon/elements/elem_record.h"

int32_t FindLibPartOfElemType(int32_t elemType, const char* fileName);
bool ElemRec_ReadLibPartRecord(PlLibPartRecord* libRecord, const uint8_t* element);
// At most n characters; the buffer holds n + 1 bytes.
bool ElemRec_GetLibPartFileName(ElemRecArray array, int32_t i, char* buffer, int32_t n);
bool GetLibPartFile(int32_t libType, int32_t index, const char* fallback, char* buffer, int32_t n);
bool ElemRec_HasLibPartFile(ElemRecArray array, int32_t i);
// Each text buffer holds 128 bytes; either may be null.
bool ElemRec_GetLibPartTexts(ElemRecArray array, int32_t i, char* ownGuid, char* parentGuid);
bool GetLibPartTexts(int32_t index, char* ownGuid, char* parentGuid);
bool NewLibPartRecord(int32_t index, PlHandle* holder);
bool GetLibPart3DScriptSize(const PlHandle* libRecordHolder, PlHandle* handle, int32_t* size);
PlErr ElemRec_FindLibPart(ElemRecArray array, int32_t i, int32_t type, bool withMemo);
PlErr FindGuidNamedAttribute(const char* libPartText, const char* guidPair);
bool ElemRec_SetObjectKindByGuid(ElemRecArray array, int32_t i, const char* fileName);

int32_t ElemRec_ReadLibPartIfcSection(ElemRecArray array, int32_t i, int32_t type, char* buffer,
                                      int32_t n);
int32_t ElemRec_ReadLibPart3DScript(ElemRecArray array, int32_t i, int32_t type, char* buffer,
                                    int32_t n);
bool ElemRec_ReadLibPart3DScriptString(ElemRecArray array, int32_t i, CXString* text);

// 0 created, -2 a real part has the name, -3 the host knows the name, or
// the host's code; a name with a path separator is refused.
int32_t ElemRec_CreateLibPart(ElemRecArray array, int32_t i, int32_t libType,
                              const char* fileName, bool unique, const char* parentGuid);
PlErr ElemRec_BeginSection2D(ElemRecArray array, int32_t i);
PlErr ElemRec_BeginSection3D(ElemRecArray array, int32_t i);
PlErr ElemRec_BeginSectionVL(ElemRecArray array, int32_t i);
PlErr ElemRec_BeginSectionIfc(ElemRecArray array, int32_t i);
PlErr WriteSectionText(const char* text);
PlErr ElemRec_WriteParamSection(ElemRecArray array, int32_t i, double a, double b);
PlErr ElemRec_SaveLibPart(ElemRecArray array, int32_t i);
bool ElemRec_ReplaceParamSection(ElemRecArray array, int32_t i, int32_t libIndex, double a,
                                 double b);
