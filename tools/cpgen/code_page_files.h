#pragma once
// Readers of the published code-page data files (sections CODEPAGE, CPINFO,
// MBTABLE, GLYPHTABLE, DBCSRANGE with its DBCSTABLEs, WCTABLE, ENDCODEPAGE)
// and of the older two-column table form of one page ("0xBB 0xUUUU #name").

#include <map>
#include <string>
#include <string_view>

#include "code_page_data.h"

namespace cpgen {

PageResult ParseCodePageFile(std::string_view text);

// Byte to character of the older table form; bytes it marks undefined are
// absent.
std::map<int32_t, int32_t> ParseTwoColumnTable(std::string_view text);

// Takes the older form's character for every byte where the two disagree:
// the byte reads as the older character, that character is written as the
// byte, and the newer character is no longer written as it.
void TakeOlderForm(CodePageData& page, const std::map<int32_t, int32_t>& older);

}  // namespace cpgen
