// The project's place: north direction, city coordinates folded into range,
// cities found or created under short names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "addon/hostapi/hostapi.h"
#include "platform/harness/harness.h"

namespace {

// Cities of the project as the attribute slots answer them.
struct City {
  std::string name;
  // Both are whole minutes of arc, so 60 degrees 27 minutes is 60 * 60 + 27 = 3627; south and west
  // are negative.
  int16_t latitude, longitude;
};
std::vector<City> g_cities;
int g_refusals = 0; // creations the host refuses before it takes one
// Holds refused names as well as accepted ones, in the order they were tried.
std::vector<std::string> g_attempts;

PlErr AttributeGetNum(PlToken, int32_t type, int32_t* count) {
  *count = type == 7 ? int32_t(g_cities.size()) : 0;
  return PlErr_None;
}

PlErr AttributeGet(PlToken, void* record) {
  auto* r = static_cast<uint8_t*>(record);
  int16_t index = 0;
  std::memcpy(&index, r + 4, 2);
  // Indices start at 1, so 0 and anything past the last city answer not found; index 3 reads
  // g_cities[2].
  if (index < 1 || size_t(index) > g_cities.size()) return PlErr_NotFound;
  const City& c = g_cities[size_t(index - 1)];
  // The record carries the index at byte 4, the name at 8, latitude at 48 and longitude at 50;
  // AttributeCreate reads the same layout.
  std::strncpy(reinterpret_cast<char*>(r + 8), c.name.c_str(), 31);
  std::memcpy(r + 48, &c.latitude, 2);
  std::memcpy(r + 50, &c.longitude, 2);
  return PlErr_None;
}

PlErr AttributeCreate(PlToken, void* record, void*) {
  auto* r = static_cast<uint8_t*>(record);
  const std::string name(reinterpret_cast<const char*>(r + 8));
  // Noted before the refusal check, so a test can count the failed tries too.
  g_attempts.push_back(name);
  if (g_refusals > 0) {
    --g_refusals;
    return PlErr_NameTaken;
  }
  City c{name, 0, 0};
  std::memcpy(&c.latitude, r + 48, 2);
  std::memcpy(&c.longitude, r + 50, 2);
  g_cities.push_back(c);
  // After the push the size is the new city's 1-based index, which goes back to the caller through
  // the record.
  const auto index = int16_t(g_cities.size());
  std::memcpy(r + 4, &index, 2);
  return PlErr_None;
}

class ProjectPlaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_cities.clear();
    g_attempts.clear();
    g_refusals = 0;
    h.host().SetActiveModule(h.linkInProcess("torvex"));
    PlHostTable& t = h.host().MutableTable();
    // The three attribute slots are replaced before the table is installed, so the hostapi calls
    // in the tests reach the functions above.
    PlSlotSet<PlSlot_AttributeGetNum>(t, AttributeGetNum);
    PlSlotSet<PlSlot_AttributeGet>(t, AttributeGet);
    PlSlotSet<PlSlot_AttributeCreate>(t, AttributeCreate);
    hostapi::InstallHostTable(&t);
  }
  void TearDown() override {
    // Runs while the harness that owns the table still exists, as members are destroyed after
    // TearDown.
    hostapi::ResetHostTable();
    EXPECT_TRUE(h.faults().Empty());
  }
  planora::Harness h;
};

TEST_F(ProjectPlaceTest, TheNorthDirectionIsKeptWithinOneTurn) {
  constexpr double turn = 2 * std::numbers::pi;
  // Input and expected angle in radians: 7.0 is past one turn of about 6.283 and comes back as
  // about 0.717, while -1.0 gains a turn and becomes about 5.283.
  const double cases[][2] = {
      {-1.0, turn - 1.0}, {7.0, 7.0 - turn}, {0.5, 0.5}, {-turn - 1.0, turn - 1.0}, {3 * turn + 0.25, 0.25}};
  for (const auto& c : cases) {
    ASSERT_TRUE(hostapi::SetNorthDirection(c[0])) << c[0];
    double north = -9.0;
    ASSERT_TRUE(hostapi::GetNorthDirection(&north));
    EXPECT_NEAR(north, c[1], 1e-12) << c[0];
    EXPECT_DOUBLE_EQ(h.host().place.north, north);
  }
  EXPECT_FALSE(hostapi::GetNorthDirection(nullptr));
}

TEST_F(ProjectPlaceTest, CitiesAreFoundByTheirCoordinatesAndTheirName) {
  // Turku and Helsinki share coordinates on purpose, so the name has to decide between index 1 and
  // index 3.
  g_cities = {{"Turku", 3627, 1334}, {"Other", 4800, 600}, {"Helsinki", 3627, 1334}};
  ASSERT_TRUE(hostapi::FindOrCreateCity(60, 27, 0, 22, 14, 0, "Helsinki"));
  EXPECT_EQ(h.host().place.city, 3) << "the one of that name";
  // No city has this name, so indices 1 and 3 both match by coordinates alone and the later one is
  // expected.
  ASSERT_TRUE(hostapi::FindOrCreateCity(60, 27, 0, 22, 14, 0, "Elsewhere"));
  EXPECT_EQ(h.host().place.city, 3) << "else the last of those coordinates";
  EXPECT_TRUE(g_attempts.empty());
  // The seconds start at -1, so the zeros expected below show that they were written.
  int32_t ld = 0, lm = 0, ls = -1, od = 0, om = 0, os = -1;
  ASSERT_TRUE(hostapi::GetCityCoordinates(&ld, &lm, &ls, &od, &om, &os));
  EXPECT_EQ((std::vector<int32_t>{ld, lm, ls, od, om, os}), (std::vector<int32_t>{60, 27, 0, 22, 14, 0}));
  EXPECT_TRUE(hostapi::GetCityCoordinates(&ld, &lm, nullptr, &od, &om, &os)) << "latitude seconds are optional";
  EXPECT_FALSE(hostapi::GetCityCoordinates(&ld, nullptr, &ls, &od, &om, &os));
  // City indices start at 1, which leaves 0 to mean that no city is set.
  h.host().place.city = 0;
  EXPECT_FALSE(hostapi::GetCityCoordinates(&ld, &lm, &ls, &od, &om, &os)) << "no city";
}

TEST_F(ProjectPlaceTest, CoordinatesAreFoldedIntoRangeBeforeTheSearch) {
  struct Case {
    int32_t latDeg, latMin, latSec, lonDeg, lonMin, lonSec;
    int16_t latitude, longitude;
  };
  // Expected values are in minutes: 100 degrees is 6000, reflected to 10800 - 6000 = 4800. 190
  // degrees is 11400, less a full circle of 21600 gives -10200, and -200 degrees is -12000 + 21600
  // = 9600. 30 seconds round up to a minute, 29 round down.
  const Case cases[] = {
      {100, 0, 0, 0, 0, 0, 4800, 0},     // reflected about 90 degrees
      {-100, 0, 0, 0, 0, 0, -4800, 0},
      {45, 0, 30, 190, 0, 0, 2701, -10200}, // seconds round; longitude wraps
      {0, 0, 0, 360, 0, 0, 0, 0},
      {0, 0, 29, -200, 0, 0, 0, 9600},
  };
  for (const Case& c : cases) {
    // With no city left to find, the call has to create one, and its index is 1 in every case.
    g_cities.clear();
    ASSERT_TRUE(hostapi::FindOrCreateCity(c.latDeg, c.latMin, c.latSec, c.lonDeg, c.lonMin, c.lonSec,
                                          "Place"));
    ASSERT_EQ(g_cities.size(), 1u);
    EXPECT_EQ(g_cities[0].latitude, c.latitude) << c.latDeg;
    EXPECT_EQ(g_cities[0].longitude, c.longitude) << c.lonDeg;
    EXPECT_EQ(h.host().place.city, 1);
  }
}

TEST_F(ProjectPlaceTest, ARefusedNameIsRetriedWithANumberedSuffix) {
  // Two refusals make the third try succeed. The 40 characters are cut to 31 for the plain name
  // and to 29 when "_1" or "_2" must fit behind them.
  g_refusals = 2;
  const std::string longName(40, 'x');
  ASSERT_TRUE(hostapi::FindOrCreateCity(1, 0, 0, 1, 0, 0, longName.c_str()));
  EXPECT_EQ(g_attempts, (std::vector<std::string>{std::string(31, 'x'), std::string(29, 'x') + "_1",
                                                  std::string(29, 'x') + "_2"}));
  // More refusals than there are tries, so the call runs out of suffixes and fails.
  g_refusals = 1000;
  g_attempts.clear();
  EXPECT_FALSE(hostapi::FindOrCreateCity(2, 0, 0, 2, 0, 0, "City"));
  EXPECT_EQ(g_attempts.size(), 256u) << "the name, then _1 to _255";
  EXPECT_EQ(g_attempts.back(), "City_255");
}

TEST(ShortNames, TextAndSuffixWithin31Characters) {
  char out[hostapi::kShortNameSize];
  const std::string forty(40, 'a');
  // The suffix is kept whole and the text gives way: 31 - 3 leaves 28 characters of text.
  hostapi::MakeShortName(out, forty.c_str(), "_12");
  EXPECT_EQ(std::string(out), std::string(28, 'a') + "_12");
  hostapi::MakeShortName(out, forty.c_str(), std::string(31, 's').c_str());
  EXPECT_EQ(std::string(out), std::string(31, 'a')) << "a suffix over 30 characters is left off";
  // The longest suffix that is kept: 31 - 30 leaves one character of text.
  hostapi::MakeShortName(out, forty.c_str(), std::string(30, 's').c_str());
  EXPECT_EQ(std::string(out), "a" + std::string(30, 's'));
  // Either argument may be null and then counts as empty text.
  hostapi::MakeShortName(out, "short", nullptr);
  EXPECT_STREQ(out, "short");
  hostapi::MakeShortName(out, nullptr, "_1");
  EXPECT_STREQ(out, "_1");
}

} // namespace
