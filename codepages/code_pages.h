// The code-page tables: for 27 code pages the byte or bytes that each 16-bit
// character is written as, and for the host text of a page the character
// that each byte or byte pair stands for. Read-only data, never written.
#pragma once

#include <cstdint>

namespace codepages {

inline constexpr int32_t kCodePageCount = 27;

// 256 rows by the high byte of a character, each null (no character of that
// block maps) or 256 output bytes by the low byte; 0 means no mapping.
struct CodePageByteTable {
  const uint8_t* rows[256];
};

struct CodePageEntry {
  const char* name;
  // The number a caller matches: the page's own, or 0, 1 and 2 for the
  // entries "ISO8859-1", "OEM" and "Macintosh".
  int32_t number;
  // One table per output byte: for two tables the lead byte, then the
  // trail byte, which is 0 for a character that takes one byte.
  const CodePageByteTable* tables;
  int32_t tableCount;
};

// The entry at the index, 0 to 26; null outside.
const CodePageEntry* GetCodePageEntry(int32_t index);

// What the bytes of a page stand for, as characters.
inline constexpr uint16_t kNoCharacter = 0xFFFF;
struct CodePageDecoding {
  // The character of each byte on its own, kNoCharacter for none.
  const uint16_t* singleBytes;
  // For a page of two-byte characters: per lead byte null, or the
  // characters of its 256 trail bytes. Null for a page of single bytes.
  const uint16_t* const* leadRows;
};

// The decoding of the entry at the index, 0 to 26; null outside.
const CodePageDecoding* GetCodePageDecoding(int32_t index);

// The index of the first entry with the number, -1 when none has it.
int32_t FindCodePage(int32_t number);

// The character that a byte stands for in the ISO 8859 part that the
// alphabet page of a Part 21 string selects (1 for A ... 9 for I): parts 1,
// 2, 4, 5, 7 and 9 are in the table, any other page reads as part 1.
// kNoCharacter when the part has no character for the byte.
uint16_t Iso8859Character(int32_t page, uint8_t byte);

// The bytes a character is written as in the entry's page: the count (1 or
// 2) with the bytes in out, or 0 when the page cannot write it.
int32_t EncodeCharacter(const CodePageEntry& entry, uint16_t character, uint8_t out[2]);

// The character that the bytes at text[0] stand for, with the count of
// bytes it takes (1 or 2) in used; kNoCharacter when they stand for none.
uint16_t DecodeCharacter(const CodePageDecoding& decoding, const uint8_t* text, int64_t size, int32_t* used);

}  // namespace codepages
