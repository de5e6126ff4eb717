// The test harness: a stand-in host inside a test program. Tests of any area
// may include this header (and no other platform header directly).
//
//   planora::Harness h({.clock = planora::FileTimeFromIso("2003-10-17T12:00:00"),
//                       .guidSeed = 1});
//   h.linkInProcess("torvex");              // this program plays the module
//   h.resources("torvex").PutStrings(PlFourCC("STRS"), 131, {"a", "b"});
//   hostapi::AttachModule();                // as the module's attach does
//   ... call addon/hostapi ...
//   EXPECT_TRUE(h.faults().Empty());
#pragma once

#include <string>
#include <vector>

#include "platform/host/host.h"

namespace planora {

class Harness {
 public:
  explicit Harness(HostConfig config = {});
  ~Harness();
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  Host& host() { return host_; }

  // Registers this program as the add-on module `name`, with its resource
  // file read from rscPath when given (else resources added in memory).
  PlObjectId linkInProcess(const std::string& name, const std::string& rscPath = {});
  ResourceFile& resources(const std::string& module);

  MemoryManager& memory() { return host_.Memory(); }
  GuidManager& guids() { return host_.Guids(); }
  Clock& clock() { return host_.GetClock(); }
  FaultLog& faults() { return host_.Faults(); }
  CallLog& calls() { return host_.Calls(); }
  const std::vector<std::string>& debugTexts() { return host_.Debug().Texts(); }

 private:
  Host host_;
};

} // namespace planora
