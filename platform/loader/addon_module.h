// Loading and unloading add-on modules, and calling into them. Modules are
// opened by absolute path only, never through the library search path.
#pragma once

#include <string>
#include <vector>

#include "platform/host/host.h"

namespace planora {

// The *.adn files of a folder, by name.
std::vector<std::string> ModulesIn(const std::string& folder);

// Registers the module, reads its resource file (NAME.rsc beside it, which
// gives its id pair), opens it (its attach runs) and finds its two exports.
// Null with a reason on failure; nothing stays registered then.
ModuleRecord* LoadModule(Host& host, const std::string& path, std::string& error);
void UnloadModule(Host& host, ModuleRecord& module);

// Runs a call into the module with it as the active module, and records a
// callback that returns with another resource file current.
template <typename F> auto CallInto(Host& host, ModuleRecord& module, const char* what, F&& call) {
  const PlObjectId caller = host.ActiveModule();
  const int32_t resources = host.Resources().Current();
  host.SetActiveModule(module.id);
  auto answer = call();
  host.SetActiveModule(caller);
  if (host.Resources().Current() != resources) {
    host.Faults().Add("resource-file", module.name + ": " + what +
                                           " returned with another resource file current");
    host.Resources().Use(resources);
  }
  return answer;
}

} // namespace planora
