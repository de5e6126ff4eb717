// One slot call as the host sees it: which module made it (by its token, or
// the module being called for the slots that take none), logged with its
// arguments and answer.
#pragma once

#include <string>

#include "platform/host/host.h"

namespace planora {

class SlotCall {
 public:
  // A slot that takes the token.
  SlotCall(const char* name, PlToken token, std::string arguments);
  // A slot without token: the module whose entry callback is running.
  SlotCall(const char* name, std::string arguments);
  SlotCall(const SlotCall&) = delete;
  SlotCall& operator=(const SlotCall&) = delete;

  bool Ok() const { return host != nullptr && module != nullptr; }
  // Logs and answers the code; the refusal when Ok() is false.
  PlErr Done(PlErr answer);
  PlErr Refused() { return Done(host ? PlErr_BadToken : PlErr_BadId); }

  Host* host = nullptr;
  ModuleRecord* module = nullptr;

 private:
  size_t entry_ = 0;
};

std::string Quoted(const char* text);
std::string FourCCArg(uint32_t code);

} // namespace planora
