#pragma once
// One code page as the generator holds it: the characters each byte or byte
// pair stands for, and the byte or bytes each 16-bit character is written as
// (its own mapping and the best-fit entries of its published table).

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace cpgen {

struct CodePageData {
  int32_t number = 0;
  // 1 for a page of single bytes, 2 for one whose characters may take two.
  int32_t tableCount = 1;
  // Byte to character when the byte stands alone; -1 for none.
  std::array<int32_t, 256> singleBytes{};
  // Lead byte to the characters of its trail bytes, -1 for none.
  std::map<int32_t, std::array<int32_t, 256>> leadRows;
  // Character to its bytes: one byte below 0x100, else lead byte * 256 +
  // trail byte.
  std::map<int32_t, int32_t> encode;

  CodePageData() { singleBytes.fill(-1); }
};

// What a source gives: the page, or the reason it gave none.
struct PageResult {
  CodePageData page;
  std::string error;
};

}  // namespace cpgen
