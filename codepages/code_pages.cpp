/*
 * Converts single characters between 16-bit values and code page bytes through generated tables.
 * FindCodePage turns a page number into the index that both getters take. Encoding and decoding
 * then work on the entry or decoding those return, which must not be null.
 */
#include "codepages/code_pages.h"

#include "codepages/generated/code_page_sources.h"

namespace codepages {

const CodePageEntry* GetCodePageEntry(int32_t index) {
  return index >= 0 && index < kCodePageCount ? &CodePageTable[index] : nullptr;
}

const CodePageDecoding* GetCodePageDecoding(int32_t index) {
  return index >= 0 && index < kCodePageCount ? CodePageDecodings[index] : nullptr;
}

int32_t FindCodePage(int32_t number) {
  for (int32_t i = 0; i < kCodePageCount; ++i) {
    if (CodePageTable[i].number == number && CodePageTable[i].tableCount > 0) return i;
  }
  return -1;
}

int32_t EncodeCharacter(const CodePageEntry& entry, uint16_t character, uint8_t out[2]) {
  int32_t count = 0;
  for (int32_t j = 0; j < entry.tableCount && j < 2; ++j) {
    // Character 0x0416 takes row 0x04, column 0x16. A missing row or a zero byte ends the
    // encoding, so the count can be 0.
    const uint8_t* row = entry.tables[j].rows[character >> 8];
    const uint8_t byte = row ? row[character & 0xFF] : 0;
    if (byte == 0) break;
    out[count++] = byte;
  }
  return count;
}

uint16_t DecodeCharacter(const CodePageDecoding& decoding, const uint8_t* text, int64_t size, int32_t* used) {
  *used = 1;
  if (size <= 0) {
    *used = 0;
    return kNoCharacter;
  }
  if (decoding.leadRows && size >= 2) {
    if (const uint16_t* row = decoding.leadRows[text[0]]) {
      const uint16_t pair = row[text[1]];
      if (pair != kNoCharacter) {
        *used = 2;
        return pair;
      }
    }
  }
  // A lead byte at the end of the text, or a pair without a character, falls back to one byte with
  // used left at 1.
  return decoding.singleBytes[text[0]];
}

uint16_t Iso8859Character(int32_t page, uint8_t byte) {
  int32_t number = 0;
  switch (page) {
    case 2: number = 28592; break;
    case 4: number = 28594; break;
    case 5: number = 28595; break;
    case 7: number = 28597; break;
    case 9: number = 28599; break;
    default: return byte;
  }
  // A page not found gives -1, which the getter's range check turns into null.
  const CodePageDecoding* decoding = GetCodePageDecoding(FindCodePage(number));
  return decoding ? decoding->singleBytes[byte] : kNoCharacter;
}

}  // namespace codepages
