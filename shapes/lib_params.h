// CXParam: one parameter of a library part that the import writes, in the
// list that goes with its scripts to the library-part creator.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "addon/foundation/foundation.h"

namespace shapes {

// The host's parameter type codes that the writers use.
inline constexpr int32_t kParamInteger = 1;
inline constexpr int32_t kParamLength = 2;
inline constexpr int32_t kParamAngle = 3;
inline constexpr int32_t kParamReal = 4;
inline constexpr int32_t kParamText = 12;
inline constexpr int32_t kParamBoolean = 13;
inline constexpr int32_t kParamHeading = 15;

class CXParam {
 public:
  CXParam() = default;
  // Nothing is set for a null name; the value is copied only when given and
  // not empty. The type comes before the two flags.
  CXParam(const char* name, const char* description, const char* value, int32_t type, bool flag1, bool flag2);
  CXParam(const CXParam&) = default;
  CXParam& operator=(const CXParam&) = default;
  virtual ~CXParam() = default;

  CXString name;
  CXString description;
  CXString value;
  uint8_t flag1 = 0;
  uint8_t flag2 = 0;
  int32_t type = 0;
};

// The list of a library part, in the order the host is to show it.
using CXParamList = std::vector<CXParam>;

// One parameter as the library-part creator defines it on the host.
struct LibPartParameter {
  std::string name;
  std::string description;
  int32_t type = 0;
  // The value text for type 12; for every other type the number read from it.
  std::string text;
  double number = 0;
  // Bit 1 for flag1, bit 2 for flag2.
  uint8_t flags = 0;
};

// What the creator makes of a list: the part's A and B sizes and height
// (1.0 unless an entry of type 2 sets them), and its parameters, the height
// "ZZYZX" first. Entries named "A", "B" or "ZZYZX" in any case never become ordinary
// parameters; types 1 to 13 pass, 14 and 15 become 15, others 0.
struct LibPartParameters {
  double a = 1.0;
  double b = 1.0;
  double height = 1.0;
  std::vector<LibPartParameter> parameters;
};
LibPartParameters DefineLibPartParameters(const CXParamList& list);

}  // namespace shapes
