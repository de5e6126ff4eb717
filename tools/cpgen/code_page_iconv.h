#pragma once
// A code page from the C library's converters, for a machine without the
// published tables: the page's own mapping only, without the best-fit
// entries of the published tables.

#include <string>

#include "code_page_data.h"

namespace cpgen {

// The converter's name for a page number ("CP932" for 932), empty for a
// number it has none for.
std::string IconvName(int32_t number);

PageResult PageFromIconv(int32_t number, int32_t tableCount);

}  // namespace cpgen
