// The string lists Torvex's shell reads and its error alert.
#pragma once

#include <cstdint>

namespace torvex {

constexpr int16_t kNameList = 32000;       // 1 name, 2 description
constexpr int16_t kFileTypeList = 32500;   // file-type description and icon
constexpr int16_t kMenuList = 32501;       // title, then the five items
constexpr int16_t kErrorList = 131;
constexpr int16_t kAlertTextList = 133;

// The error alert: "Error:   " followed by the item of the list.
void AlertErrorItem(int16_t list, int16_t item);

} // namespace torvex
