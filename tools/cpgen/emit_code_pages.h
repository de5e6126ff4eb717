#pragma once
// The generated sources of the code-page tables: one table of bytes per
// output byte of each page (rows by the character's high byte, bytes by its
// low byte), the characters of each byte and byte pair, and the table of the
// 27 entries in their fixed order.

#include <map>
#include <string>
#include <vector>

#include "code_page_data.h"

namespace cpgen {

// The published files a page comes from, in the order they are read.
struct PageSource {
  int32_t number;
  int32_t tableCount;
  const char* file;
};
const std::vector<PageSource>& PageSources();

struct GeneratedText {
  std::string path;  // relative to the project's root
  std::string text;
};

// origin: the lines of the banner that say where the pages came from.
std::vector<GeneratedText> EmitCodePages(const std::map<int32_t, CodePageData>& pages,
                                         const std::vector<std::string>& origin);

}  // namespace cpgen
