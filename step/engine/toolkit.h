// Use-counted start-up and teardown of the toolkit's global state, and the
// string and hash functions used throughout.
#pragma once

#include <cstdint>
#include <string_view>

namespace ifc {

// Start-up is use-counted so that every holder of a file object can share it.
void IfcInitToolkit();
void IfcExitToolkit();
int32_t IfcToolkitUseCount();

// h = b + (h mod 0x7FFFFD9) * 32 over the bytes; "abc" gives 0x190A3.
constexpr uint32_t KeywordHash(std::string_view text) {
  uint32_t h = 0;
  for (char c : text) h = static_cast<unsigned char>(c) + (h % 0x7FFFFD9u) * 32u;
  return h;
}

// The mask of a power-of-two table for about min(n, limit) entries.
uint32_t BucketMask(int64_t n, int64_t limit);

// Heap copies (free with std::free); null gives a copy of the empty text.
char* DupString(const char* text);
char* DupUpperCase(const char* text);

}  // namespace ifc
