#include "shapes/default_wall_guard.h"

#include <cstring>

namespace shapes {
namespace {

// The fields the guard changes: their place in the host wall and their width.
struct WallField {
  size_t offset;
  size_t width;
};
constexpr WallField kFields[] = {{88, 4}, {112, 8}, {120, 8}};

// The record's element to the default wall through the defaults change,
// the fields marked in its extra block.
bool ApplyToDefaults(ElemRecArray records) {
  return HostApi_ElemChangeDefaults(ElemRec_Element(records, 0), nullptr,
                                    ElemRec_Extra(records, 0)) == PlErr_None;
}

}  // namespace

DefaultWallGuard::DefaultWallGuard() {
  records_ = ElemRec_NewArray(1);
  if (!records_) return;
  if (!ElemRec_LoadDefaults(records_, 0, ElemType_Wall, false)) return;
  loaded_ = true;
  uint8_t* wall = ElemRec_Element(records_, 0);
  uint8_t saved[sizeof(PLElemRecord::element)];
  std::memcpy(saved, wall, sizeof saved);
  // The host applies the bytes whose mask byte is 0xFF, so a field is
  // marked over its whole width.
  uint8_t* mask = ElemRec_Extra(records_, 0);
  for (const WallField& f : kFields) std::memset(mask + f.offset, 0xFF, f.width);
  const int32_t one = 1;
  const double unit = 1.0;
  std::memcpy(wall + 88, &one, sizeof one);
  std::memcpy(wall + 112, &unit, sizeof unit);
  std::memcpy(wall + 120, &unit, sizeof unit);
  ApplyToDefaults(records_);
  std::memcpy(wall, saved, sizeof saved);
}

DefaultWallGuard::~DefaultWallGuard() {
  if (!records_) return;
  // After a failed load the record holds no defaults: handing it to the
  // defaults change would write zeros into the default wall.
  if (loaded_) ApplyToDefaults(records_);
  ElemRec_FreeArray(&records_);
}

}  // namespace shapes
