// Alerts with the add-on's texts, and the modal options dialog. Titles and
// buttons are items of string list 133 (3 "Error!", 4 "Warning!",
// 7 "Noticed", 11 "Yes", 12 "No"), read with the own resource file current.
#pragma once

#include <cstdint>

#include "addon/foundation/cx_string.h"
#include "addon/hostapi/hostapi.h"

constexpr int32_t kAlertFormatBuffer = 512;
constexpr int32_t kOptionsDialog = 32595;

// Formats by the printf rules into 512 bytes (a longer text is cut there)
// and shows it as an error; a null format shows nothing.
void AlertFormat(const char* format, ...) PL_PRINTF_MEMBER(1, 2);

// Runs the modal options dialog with its handler and the flag as user data;
// true when it was closed with item 1.
bool RunOptionsDialog(uint8_t flag, PlDialogHandler handler);

// Item n of list 133, or the fallback when the list lacks it.
void AlertListText(int16_t item, const char* fallback, char* buffer, int32_t size);
