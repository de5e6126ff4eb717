/*
 * Turns the parameter entries of a library part into the form the host takes: sizes pulled out,
 * types mapped to host codes, values held as text or number. DefineLibPartParameters walks the
 * list once; IsSize picks out the sizes, while HostType and NumberOf convert the remaining
 * entries.
 */
#include "shapes/lib_params.h"

#include <charconv>
#include <cstring>
#include <system_error>

namespace shapes {

CXParam::CXParam(const char* paramName, const char* paramDescription, const char* paramValue, int32_t paramType,
                 bool first, bool second) {
  if (!paramName) return;
  name.Assign(paramName);
  description.Assign(paramDescription);
  if (paramValue && *paramValue) value.Assign(paramValue);
  type = paramType;
  flag1 = first ? 1 : 0;
  flag2 = second ? 1 : 0;
}

}  // namespace shapes

namespace shapes {

namespace {

// The number a value text gives, 0 when it does not begin with one; read
// without the process locale.
double NumberOf(const char* text) {
  double v = 0;
  const char* end = text + std::strlen(text);
  while (text < end && (*text == ' ' || *text == '\t')) ++text;
  // from_chars accepts no leading plus sign, so one is stepped over here.
  if (text < end && *text == '+') ++text;
  // Reading stops at the first character that does not fit, so "12.5 mm" gives 12.5; a number
  // outside the range of double gives 0.
  const auto result = std::from_chars(text, end, v);
  return result.ec == std::errc() ? v : 0.0;
}

// The sizes are taken out whatever their case, as the host names them.
bool IsSize(const char* name, const char* size) {
  for (; *name && *size; ++name, ++size)
    if ((*name >= 'a' && *name <= 'z' ? *name - 32 : *name) != *size) return false;
  // Both texts must end together, or "AB" would pass for "A".
  return *name == 0 && *size == 0;
}

int32_t HostType(int32_t type) {
  if (type >= 1 && type <= 13) return type;
  if (type == 14 || type == 15) return kParamHeading;
  return 0;
}

}  // namespace

LibPartParameters DefineLibPartParameters(const CXParamList& list) {
  LibPartParameters result;
  std::vector<LibPartParameter> rest;
  for (const CXParam& p : list) {
    const char* name = p.name.GetText();
    double* size = IsSize(name, "A")       ? &result.a
                   : IsSize(name, "B")     ? &result.b
                   : IsSize(name, "ZZYZX") ? &result.height
                                           : nullptr;
    if (size) {
      // A size entry of another type is dropped and leaves the size alone; among several length
      // entries for one size the last counts.
      if (p.type == kParamLength) *size = NumberOf(p.value.GetText());
      continue;
    }
    LibPartParameter d;
    d.name = name;
    d.description = p.description.GetText();
    d.type = HostType(p.type);
    if (p.type == kParamText) {
      d.text = p.value.GetText();
    } else {
      d.number = NumberOf(p.value.GetText());
    }
    d.flags = static_cast<uint8_t>((p.flag1 ? 1 : 0) | (p.flag2 ? 2 : 0));
    rest.push_back(d);
  }
  // Built after the loop, since an entry anywhere in the list may still change the height.
  LibPartParameter height;
  height.name = "ZZYZX";
  height.description = "Z dimension";
  height.type = kParamLength;
  height.number = result.height;
  result.parameters.push_back(height);
  result.parameters.insert(result.parameters.end(), rest.begin(), rest.end());
  return result;
}

}  // namespace shapes
