// A dialog layout as the resource compiler builds it (DLGX): kind, size,
// title and per item its number, kind, rectangle and text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace planora {

struct DialogItemLayout {
  int32_t item = 0;
  std::string kind; // "button", "text", "progress", ...
  int32_t x = 0, y = 0, width = 0, height = 0;
  std::string text;
};

struct DialogLayout {
  bool modal = false;
  int32_t width = 0, height = 0;
  std::string title;
  std::vector<DialogItemLayout> items;

  const DialogItemLayout* Item(int32_t item) const;
  // The button whose text is "Cancel", 0 when there is none.
  int32_t CancelButton() const;
};

// False with a reason for bytes that are not a layout of format 1.
bool ParseDialogLayout(const std::vector<uint8_t>& bytes, DialogLayout& out, std::string& error);
// The bytes of a layout as the resource compiler writes them, for layouts
// that tests put among a module's resources.
std::vector<uint8_t> EncodeDialogLayout(const DialogLayout& layout);

} // namespace planora
