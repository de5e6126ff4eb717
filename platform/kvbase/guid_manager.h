// KVBase's GUID manager. Seeded (planora --guid-seed, or a test) it yields
// the same sequence every run; a test can make the next GUID null or an error.
#pragma once

#include <cstdint>

#include "addon/hostapi/host_table.h"

namespace planora {

class GuidManager {
 public:
  GuidManager();
  void Seed(uint64_t seed) { state_ = seed; }
  void NullNext() { nullNext_ = true; }
  void FailNext(PlErr code) { failNext_ = code; }

  PlErr New(PlGuid* out);

 private:
  uint64_t Next();
  uint64_t state_;
  bool nullNext_ = false;
  PlErr failNext_ = PlErr_None;
};

extern const PlGuid kNullGuid;

PlErr GuidToText(const PlGuid* g, char* buffer, int32_t size);
PlErr GuidFromText(const char* text, PlGuid* out);
int32_t GuidCompare(const PlGuid* a, const PlGuid* b);

} // namespace planora
