// The tool's text: strings of a file are decoded into UTF-8, so that every
// character a Part 21 file can name has its bytes. 16-bit values that are
// no character on their own (surrogates) keep a three-byte form of their
// own, and the zero character the two-byte form C0 80 (texts end at a zero
// byte), so that what a file holds comes back exactly when it is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace p21tool {

// Appends the bytes of the value (at most 0x10FFFF); false above.
bool AppendUtf8(std::string& text, uint32_t value);

// The value of the sequence at text[pos] and its length in bytes; length 0
// when the bytes there are not one whole sequence of AppendUtf8.
uint32_t ReadUtf8(std::string_view text, size_t pos, size_t* length);

}  // namespace p21tool
