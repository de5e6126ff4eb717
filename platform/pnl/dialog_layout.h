// A dialog layout as the resource compiler builds it (DLGX): kind (modal,
// modeless, or a tab page of another dialog), size, title and per item its
// number, kind, rectangle and text, with a popup's entries, a radio
// button's group, a tab control's pages (the resources of their layouts)
// and an edit text's longest text. Format 1 has no further item fields.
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
  std::vector<std::string> entries{};
  int32_t group = 0;
  std::vector<int32_t> pages{};  // a tab control's pages, an icon switch's icons
  int32_t maxLength = 0;  // 0: no limit
};

struct DialogLayout {
  bool modal = false;
  bool page = false;
  int32_t width = 0, height = 0;
  std::string title;
  std::vector<DialogItemLayout> items;

  const DialogItemLayout* Item(int32_t item) const;
  // The button whose text is "Cancel", 0 when there is none.
  int32_t CancelButton() const;
};

// False with a reason for bytes that are not a layout of format 1 or 2.
bool ParseDialogLayout(const std::vector<uint8_t>& bytes, DialogLayout& out, std::string& error);
// The bytes of a layout as the resource compiler writes them, for layouts
// that tests put among a module's resources.
std::vector<uint8_t> EncodeDialogLayout(const DialogLayout& layout);

} // namespace planora
