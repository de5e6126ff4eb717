/*
 * Copies a place to and from its raw record with memcpy at fixed offsets, so the record's address
 * needs no alignment.
 */
#include "platform/project/place.h"

#include <cstring>

namespace planora {

void WritePlaceRecord(const Place& place, void* record) {
  auto* r = static_cast<uint8_t*>(record);
  std::memset(r, 0, kPlaceRecordSize);
  // Only 16 bits are stored: a city above 32767 would not read back.
  const auto city = int16_t(place.city);
  std::memcpy(r, &city, sizeof city);
  std::memcpy(r + 8, &place.north, sizeof place.north);
}

void ReadPlaceRecord(Place& place, const void* record) {
  const auto* r = static_cast<const uint8_t*>(record);
  int16_t city = 0;
  std::memcpy(&city, r, sizeof city);
  std::memcpy(&place.north, r + 8, sizeof place.north);
  place.city = city;
}

} // namespace planora
