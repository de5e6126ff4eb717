// The project's place: the index of its city attribute and its north
// direction (radians), as the place queries 'GPLA' and 'CPLA' pass them in
// a 48-byte record: the 16-bit city index at 0, the direction at 8.
#pragma once

#include <cstdint>

namespace planora {

constexpr int32_t kPlaceRecordSize = 48;

struct Place {
  int32_t city = 0;
  double north = 0.0;
};

// 'GPLA': the record cleared, then filled.
void WritePlaceRecord(const Place& place, void* record);
// 'CPLA': the place taken from the record.
void ReadPlaceRecord(Place& place, const void* record);

} // namespace planora
