/*
 * Reads and changes the project's place record and finds or creates the city it refers to. Records
 * are raw byte buffers: the place holds the city index at offset 0 and the north angle at 8, and
 * city attributes are packed and unpacked at fixed offsets. Setters read the place first, change
 * their own field and write it all back, so the other fields survive. City lookups compare whole
 * arc minutes, after folding the given coordinates into range.
 */
#include "addon/hostapi/project_place.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "addon/hostapi/host_functions.h"
#include "addon/hostapi/host_libraries_access.h"
#include "addon/hostapi/host_services.h"

namespace hostapi {

namespace {

constexpr int32_t kPlaceRecordSize = 48;
constexpr int32_t kAttributeRecordSize = 232;
constexpr int32_t kAttributeDefSize = 56;
constexpr int32_t kCityType = 7;
constexpr int32_t kGetPlace = 21; // 'GPLA'
constexpr int32_t kSetPlace = 22; // 'CPLA'
constexpr double kTurn = 2.0 * std::numbers::pi;

struct City {
  int16_t index = 0;
  char name[kShortNameSize] = {};
  int16_t latitude = 0, longitude = 0;
};

bool ReadPlace(uint8_t (&place)[kPlaceRecordSize]) {
  Kv().memClear(place, sizeof place);
  return EnvQuery(kGetPlace, place, nullptr) == PlErr_None;
}

bool WritePlace(uint8_t (&place)[kPlaceRecordSize]) {
  return EnvQuery(kSetPlace, place, nullptr) == PlErr_None;
}

// Leaves the city untouched on failure. On success the name ends in a zero byte, whatever the host
// wrote, so it can be compared as text.
bool ReadCity(int16_t index, City& city) {
  uint8_t rec[kAttributeRecordSize];
  Kv().memClear(rec, sizeof rec);
  const int32_t type = kCityType;
  std::memcpy(rec, &type, 4);
  std::memcpy(rec + 4, &index, 2);
  if (HostApi_AttributeGet(rec) != PlErr_None) return false;
  city.index = index;
  std::memcpy(city.name, rec + 8, sizeof city.name);
  city.name[sizeof city.name - 1] = 0;
  std::memcpy(&city.latitude, rec + 48, 2);
  std::memcpy(&city.longitude, rec + 50, 2);
  return true;
}

// Minutes of arc reduced to one turn, then into [-10800, 10800].
int32_t FoldTurn(int32_t minutes) {
  // The remainder keeps its sign, so two half-turn checks follow: 20000 becomes -1600 and -12000
  // becomes 9600.
  if (std::abs(minutes) >= 21600) minutes %= 21600;
  if (minutes > 10800) minutes -= 21600;
  if (minutes < -10800) minutes += 21600;
  return minutes;
}

// Past a pole the point comes back down the other side: 100 degrees, 6000 minutes, becomes 4800,
// or 80 degrees.
int32_t FoldLatitude(int32_t minutes) {
  minutes = FoldTurn(minutes);
  if (minutes > 5400) return 10800 - minutes;
  if (minutes < -5400) return -10800 - minutes;
  return minutes;
}

int32_t ToMinutes(int32_t degrees, int32_t minutes, int32_t seconds) {
  // Seconds round to the nearest minute: 29 adds 0, 30 adds 1.
  return minutes + (seconds + 30) / 60 + 60 * degrees;
}

// The name must fit kShortNameSize with its terminator. The index is written only on success, so a
// failed try leaves it as it was.
PlErr CreateCity(const char* name, int16_t latitude, int16_t longitude, int16_t& index) {
  uint8_t rec[kAttributeRecordSize], def[kAttributeDefSize];
  Kv().memClear(rec, sizeof rec);
  Kv().memClear(def, sizeof def);
  const int32_t type = kCityType;
  std::memcpy(rec, &type, 4);
  std::memcpy(rec + 8, name, std::strlen(name) + 1);
  std::memcpy(rec + 48, &latitude, 2);
  std::memcpy(rec + 50, &longitude, 2);
  const PlErr e = HostApi_AttributeCreate(rec, def);
  if (e == PlErr_None) std::memcpy(&index, rec + 4, 2);
  return e;
}

} // namespace

void MakeShortName(char* out, const char* text, const char* suffix) {
  if (!out) return;
  out[0] = 0;
  if (!text) text = "";
  const size_t suffixLength = suffix ? std::strlen(suffix) : 0;
  const bool withSuffix = suffix && suffixLength <= 30;
  // A 40-character text with the suffix _12 keeps 28 characters, 31 in all.
  const size_t room = withSuffix ? 31 - suffixLength : 31;
  size_t n = std::strlen(text);
  if (n > room) n = room;
  std::memcpy(out, text, n);
  out[n] = 0;
  if (withSuffix) std::memcpy(out + n, suffix, suffixLength + 1);
}

bool GetNorthDirection(double* out) {
  uint8_t place[kPlaceRecordSize];
  if (!out || !ReadPlace(place)) return false;
  std::memcpy(out, place + 8, sizeof *out);
  return true;
}

bool SetNorthDirection(double angle) {
  // A quarter turn below zero gains one turn; exactly -1 turn lands on +1 turn, which the next
  // line brings to 0.
  if (angle < 0.0) angle += (1.0 - std::trunc(angle / kTurn)) * kTurn;
  if (angle >= kTurn) angle -= std::trunc(angle / kTurn) * kTurn;
  uint8_t place[kPlaceRecordSize];
  if (!ReadPlace(place)) return false;
  std::memcpy(place + 8, &angle, sizeof angle);
  return WritePlace(place);
}

bool GetCityCoordinates(int32_t* latDegrees, int32_t* latMinutes, int32_t* latSeconds,
                        int32_t* lonDegrees, int32_t* lonMinutes, int32_t* lonSeconds) {
  if (!latDegrees || !latMinutes || !lonDegrees || !lonMinutes || !lonSeconds) return false;
  uint8_t place[kPlaceRecordSize];
  if (!ReadPlace(place)) return false;
  int16_t index = 0;
  std::memcpy(&index, place, 2);
  City city;
  // Index 0 means no city. Degrees and minutes below both carry the sign: -90 gives -1 and -30.
  if (index == 0 || !ReadCity(index, city)) return false;
  *latDegrees = city.latitude / 60;
  *latMinutes = city.latitude % 60;
  *lonDegrees = city.longitude / 60;
  *lonMinutes = city.longitude % 60;
  if (latSeconds) *latSeconds = 0;
  *lonSeconds = 0;
  return true;
}

bool FindOrCreateCity(int32_t latDegrees, int32_t latMinutes, int32_t latSeconds,
                      int32_t lonDegrees, int32_t lonMinutes, int32_t lonSeconds,
                      const char* name) {
  if (!name) name = "";
  const auto latitude = int16_t(FoldLatitude(ToMinutes(latDegrees, latMinutes, latSeconds)));
  const auto longitude = int16_t(FoldTurn(ToMinutes(lonDegrees, lonMinutes, lonSeconds)));
  int32_t count = 0;
  HostApi_AttributeGetNum(kCityType, &count);
  int16_t chosen = 0;
  // A match on coordinates alone is kept while the search goes on for the name, so without one the
  // last match wins. Indexes are 16-bit, hence the upper limit.
  for (int32_t i = 1; i <= count && i <= 32767; ++i) {
    City city;
    if (!ReadCity(int16_t(i), city) || city.latitude != latitude || city.longitude != longitude)
      continue;
    chosen = int16_t(i);
    if (std::strcmp(city.name, name) == 0) break;
  }
  if (chosen == 0) {
    char shortName[kShortNameSize];
    MakeShortName(shortName, name, nullptr);
    bool created = CreateCity(shortName, latitude, longitude, chosen) == PlErr_None;
    // Any failure leads to another name, built anew from the full text: name_1, name_2, up to
    // name_255.
    for (int attempt = 1; !created && attempt <= 255; ++attempt) {
      char suffix[8];
      std::snprintf(suffix, sizeof suffix, "_%d", attempt);
      MakeShortName(shortName, name, suffix);
      created = CreateCity(shortName, latitude, longitude, chosen) == PlErr_None;
    }
    if (!created) return false;
  }
  uint8_t place[kPlaceRecordSize];
  if (!ReadPlace(place)) return false;
  std::memcpy(place, &chosen, 2);
  return WritePlace(place);
}

} // namespace hostapi
