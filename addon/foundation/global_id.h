// The GlobalId codec: between the 16-byte GUID record, the 22-character IFC
// GlobalId text (base 64, six groups of 2 and 5 x 4 digits) and the older
// 20-character text in base 85 that earlier add-ons stored on elements (read
// only). Failures are a false or null answer; nothing is reported.
#pragma once

#include <cstdint>

#include "addon/foundation/cx_string.h"

// The layout the host's GUID manager uses as well.
struct Guid {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};
static_assert(sizeof(Guid) == 16);

// Whole seconds of the host's system time since 1970 (UTC); 0 outside
// 0 to 2^31 - 2.
int32_t SecondsSince1970();

// A new GUID from the host; the output stays as it was when the host fails.
void GetNewHostGuid(Guid* out);
// The GlobalId of a new host GUID, or null when the host gave the null GUID.
char* GlobalIdFromNewGuid(char* buffer, int32_t size);

// Null when the buffer holds fewer than 23 bytes.
char* GlobalIdCompress(const Guid& guid, char* buffer, int32_t size);
// len - 1 digits and a NUL; false, the text untouched, when len is 6 or more
// or the value needs more digits.
bool GlobalIdEncodeNumber(uint32_t value, char* text, int32_t len);
bool GlobalIdExpand(const char* text, Guid& out);
bool GlobalIdDecodeNumber(uint32_t& out, const char* text);

bool OldGlobalIdDecodeGroup(uint32_t& out, const char* text);
bool OldGlobalIdExpand(const char* text, Guid& out);

// The 22-character form, else the older 20-character one.
bool GlobalIdToGuid(const char* text, Guid& out);
char* OldGlobalIdToGlobalId(const char* text, char* buffer, int32_t size);
// Empty when the text is not an older GlobalId.
CXString GlobalIdFromOldForm(const char* text);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
CXString& GuidToText(const Guid& guid, CXString& out);
// The GUID text of a GlobalId of either form; for any other text a made-up
// text of the same shape with a running number, and false.
bool GlobalIdToGuidText(const CXString& globalId, CXString& out);
