// KVBase's character service over the host's code page 932. A lead byte
// starts a two-byte character whose second byte may look like an ASCII
// letter; case folding and comparison step over such pairs whole.
#pragma once

#include <cstdint>

namespace planora {

bool IsLeadByte932(uint8_t c);

// One byte per unit: ASCII as it is, U+00A0 to U+00FF to '?', the half-width
// katakana U+FF61 to U+FF9F to 0xA1 to 0xDF, anything else to '?'.
int32_t CharFrom16(const uint16_t* src, int32_t count, char* dst, int32_t dstSize);
// 0 when equal, else the sign of the first difference (of folded bytes when
// case is ignored).
int32_t CharCompare(const char* a, const char* b, bool caseSensitive);
void CharUpper(char* text);
const char* CharSearch(const char* text, const char* pattern, bool caseSensitive);
int32_t StrCopy(char* dst, const char* src, int32_t size);

} // namespace planora
