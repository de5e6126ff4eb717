// One slot call as the host sees it: which module made it (by its token, or
// the module being called for the slots that take none), logged with its
// arguments and answer.
#pragma once

#include <string>
#include <type_traits>

#include "platform/host/host.h"

namespace planora {

class SlotCall {
 public:
  // A slot that takes the token.
  SlotCall(const char* name, PlToken token, std::string arguments);
  // The same with the arguments' text made only when the call is kept or
  // written out: a log that only counts its calls leaves them unmade, and
  // the 3D model and element slots are asked once per vertex or element.
  template <class Arguments, class = std::enable_if_t<std::is_invocable_r_v<std::string, Arguments&>>>
  SlotCall(const char* name, PlToken token, Arguments&& arguments)
      : SlotCall(name, token, Host::Current() && Host::Current()->Calls().Wanted() ? arguments() : std::string()) {}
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
