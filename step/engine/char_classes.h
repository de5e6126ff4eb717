// Character classes of Part 21 text and the upper-case map, one table
// look-up per character. The tables are complete at compile time, so no
// reader can ever see them half built.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace ifc {

// Each class is one bit, so a character may be in several and a test is a single mask. 'A' is
// keyword, binary, hex, printable and string: 0x08 | 0x04 | 0x80 | 0x20 | 0x40 = 0xEC.
enum IfcCharClass : uint8_t {
  kClassSpace = 0x01,
  kClassDigit = 0x02,
  kClassBinary = 0x04,
  kClassKeyword = 0x08,
  kClassSpecial = 0x10,
  kClassPrintable = 0x20,
  kClassString = 0x40,
  kClassHex = 0x80,
};

namespace detail {

constexpr std::string_view kSpecialChars = "!\"*$%&.#+,-()?/:;<=>@[]{|}^`~";

// The ranges overlap, so every step must or its bits in; a plain assignment would drop the classes
// set before it.
constexpr std::array<uint8_t, 256> BuildCharClasses() {
  std::array<uint8_t, 256> t{};
  // Character 32 gets further bits below, so a blank is a space, a printable and a string
  // character at once, while the control characters here are spaces only.
  for (int c : {9, 10, 11, 12, 13, 26, 32}) t[static_cast<size_t>(c)] |= kClassSpace;
  for (size_t c = '0'; c <= '9'; ++c) t[c] |= kClassDigit | kClassKeyword | kClassHex | kClassBinary;
  for (size_t c = 'A'; c <= 'Z'; ++c) t[c] |= kClassKeyword;
  for (size_t c = 'a'; c <= 'z'; ++c) t[c] |= kClassKeyword;
  t['_'] |= kClassKeyword;
  for (size_t c = 'A'; c <= 'F'; ++c) t[c] |= kClassHex | kClassBinary;
  for (size_t c = 'a'; c <= 'f'; ++c) t[c] |= kClassHex | kClassBinary;
  t['\\'] |= kClassBinary;
  for (char c : kSpecialChars) t[static_cast<unsigned char>(c)] |= kClassSpecial;
  for (size_t c = 32; c <= 126; ++c) t[c] |= kClassPrintable | kClassString;
  // Bytes from 128 up count as string characters but not as printable ones; 127 is in no class.
  for (size_t c = 128; c <= 255; ++c) t[c] |= kClassString;
  return t;
}

// Only a to z change, whatever the locale: 'a' is 97 and maps to 65, while bytes from 128 up map
// to themselves.
constexpr std::array<int32_t, 256> BuildUpperCaseMap() {
  std::array<int32_t, 256> t{};
  for (int32_t c = 0; c < 256; ++c) t[static_cast<size_t>(c)] = (c >= 'a' && c <= 'z') ? c - 32 : c;
  return t;
}

}  // namespace detail

inline constexpr std::array<uint8_t, 256> kCharClasses = detail::BuildCharClasses();
inline constexpr std::array<int32_t, 256> kUpperCaseMap = detail::BuildUpperCaseMap();

// The unsigned parameter turns a negative plain char into 128 to 255, so the index always lies
// within the 256 entries.
inline constexpr bool IsCharClass(unsigned char c, IfcCharClass cls) { return (kCharClasses[c] & cls) != 0; }
inline constexpr bool IsSpaceChar(unsigned char c) { return IsCharClass(c, kClassSpace); }
inline constexpr bool IsDigitChar(unsigned char c) { return IsCharClass(c, kClassDigit); }
inline constexpr bool IsKeywordChar(unsigned char c) { return IsCharClass(c, kClassKeyword); }
inline constexpr bool IsBinaryChar(unsigned char c) { return IsCharClass(c, kClassBinary); }
inline constexpr bool IsPrintableChar(unsigned char c) { return IsCharClass(c, kClassPrintable); }
// The characters allowed after "\S\" are exactly the printable ones.
inline constexpr bool IsSCharAllowed(unsigned char c) { return IsPrintableChar(c); }
inline constexpr bool IsStringChar(unsigned char c) { return IsCharClass(c, kClassString); }
inline constexpr bool IsHexChar(unsigned char c) { return IsCharClass(c, kClassHex); }
inline constexpr int32_t UpperChar(unsigned char c) { return kUpperCaseMap[c]; }

}  // namespace ifc
