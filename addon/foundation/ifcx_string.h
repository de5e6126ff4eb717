// IFCXString: a CXString that appends texts of the add-on's string lists and
// text resources and a few formatted values; messages are built with it.
#pragma once

#include <cstdint>

#include "addon/foundation/cx_string.h"
#include "geometry/geometry.h"

class IFCXString : public CXString {
 public:
  IFCXString() = default;
  // Exactly capacity bytes holding "", growing by the step.
  IFCXString(int32_t capacity, int32_t growStep) : CXString(capacity, growStep) {}
  ~IFCXString();
  IFCXString(const IFCXString& other) = default;
  IFCXString& operator=(const IFCXString& other) = default;

  IFCXString& PutText(const char* text);
  IFCXString& PutString(const CXString& other);
  IFCXString& PutInt(int32_t value);
  IFCXString& PutChar(char c);
  IFCXString& PutVector(const P3Vector& v);
  IFCXString& SetText(const char* text);
  IFCXString& SetString(const CXString& other);

  // Items (from 1) of the add-on's string lists.
  IFCXString& PutUiText(int16_t item);       // list 133
  IFCXString& PutName(int16_t item);         // list 134
  IFCXString& PutProgressText(int16_t item); // list 135
  IFCXString& PutError(int16_t item);        // "Error:   " and item of list 131
  IFCXString& PutWarning(int16_t item);      // "Warning: " and item of list 132
  IFCXString& PutFixText(int16_t item);      // fixed list 143
  // Id 0 empties the string; any other appends that 'TEXT' resource.
  IFCXString& PutTextResource(int32_t id);
};

// Numbers of the add-on's string lists.
enum : int16_t {
  kErrorList = 131,
  kWarningList = 132,
  kUiTextList = 133,
  kNameList = 134,
  kProgressTextList = 135,
  kFixTextList = 143,
};
