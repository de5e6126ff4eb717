/*
 * Fixed lookups from element type to tool defaults, from those to their field count, and from
 * registry code to tool. They share no state, and unknown input gets -1, 0 or nothing.
 */
#include "platform/project/registered_data.h"

namespace planora {

int32_t ToolDefaultsOfType(int32_t type) {
  switch (type) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    // Windows and doors share tool defaults 3.
    case 4: case 5: return 3;
    case 6: return 4;
    case 8: return 5;
    case 9: return 6;
    case 10: return 7;
    case 17: return 8;
    default: return -1;
  }
}

int32_t ToolFieldCount(int32_t tool) {
  static const int32_t kFields[kToolDefaultsCount] = {28, 26, 32, 38, 31, 19, 22, 21, 26};
  // The range is checked before the table is read, so the -1 of a type without defaults gives 0
  // fields.
  return tool >= 0 && tool < kToolDefaultsCount ? kFields[tool] : 0;
}

std::optional<PlQbTool> RegistryTool(uint32_t code) {
  static const struct {
    uint32_t code;
    int16_t type;
  } kTools[] = {{PlFourCC("WAL2"), 1}, {PlFourCC("COLU"), 2}, {PlFourCC("BEAM"), 3},
                {PlFourCC("WIND"), 4}, {PlFourCC("DOOR"), 5}, {PlFourCC("SYMB"), 6},
                {PlFourCC("LIGH"), 7}, {PlFourCC("CEIL"), 8}, {PlFourCC("NROF"), 9},
                {PlFourCC("MESH"), 10}, {PlFourCC("ROOM"), 17}};
  for (const auto& t : kTools)
    if (t.code == code) return PlQbTool{t.type, 0, t.code};
  return std::nullopt;
}

} // namespace planora
