// The modeless progress window, dialog 32530 of the add-on: a bar in
// percent (item 1), a text line (item 3), "maximum/value" (item 4) and a
// Cancel button (item 5) that only sets the cancelled flag; the work that
// runs under the window reads the flag and stops on its own.
#pragma once

#include <cstdint>

constexpr int32_t kProgressDialog = 32530;

struct ProgressWindow {
  int32_t maximum = 100; // below 1 it is taken, and stored, as 100
  int32_t value = 0;
  const char* title = nullptr;
  const char* text = nullptr;
  int16_t dialog = 0; // 0 while closed
  uint8_t cancelled = 0;

  // The dialog id, 0 when it did not open.
  int16_t Open();
  bool Update(bool withText);
  bool Close();
  // The dialog's callback; the user data is the window record.
  static int16_t Handle(int32_t message, int16_t dialog, int16_t item, void* record);

  // The bar's percentage: value x 100 / maximum, integer division.
  int32_t Percent() const;
};
