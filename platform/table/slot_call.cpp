/*
 * Ties a slot call to the current host and the calling module and carries its log entry from the
 * constructor to Done. Without a host the constructors return early, so Ok is false and Done just
 * hands the code back.
 */
#include "platform/table/slot_call.h"

#include "platform/resfile/resource_file.h"

namespace planora {

SlotCall::SlotCall(const char* name, PlToken token, std::string arguments)
    : host(Host::Current()) {
  if (!host) return;
  module = host->ModuleOfToken(token, name);
  CallLog& calls = host->Calls();
  // The arguments are moved into the log only when it wants them; otherwise Skip supplies the
  // entry number.
  entry_ = calls.Wanted() ? calls.Add(module ? module->name : "?", "slot", name, std::move(arguments)) : calls.Skip();
}

SlotCall::SlotCall(const char* name, std::string arguments) : host(Host::Current()) {
  if (!host) return;
  module = host->ModuleById(host->ActiveModule());
  if (!module) host->Faults().Add("no-module", std::string(name) + " called outside a module's call");
  CallLog& calls = host->Calls();
  entry_ = calls.Wanted() ? calls.Add(module ? module->name : "?", "slot", name, std::move(arguments)) : calls.Skip();
}

PlErr SlotCall::Done(PlErr answer) {
  if (host && host->Calls().Wanted()) host->Calls().Answer(entry_, ErrText(answer));
  return answer;
}

std::string Quoted(const char* text) { return text ? "\"" + std::string(text) + "\"" : "null"; }

std::string FourCCArg(uint32_t code) { return "'" + FourCCText(code) + "'"; }

} // namespace planora
