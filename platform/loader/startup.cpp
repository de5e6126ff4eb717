/*
 * Takes the modules through the exchange of function tables, the environment check, registration,
 * initialization and shutdown. Calls enter a module through CallInto, and the answers go both to
 * the call log and to the module's record. StartAll finishes one phase for the whole list before
 * it begins the next, and ShutDownAll walks the list backwards. A phase whose callback is null
 * answers PlErr_EmptySlot and logs nothing.
 */
#include "platform/loader/startup.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>

#include "platform/loader/addon_module.h"

namespace planora {

namespace {

// Null when the library is not open or lacks the name. The cast is unchecked, so F must match the
// real signature of the export.
template <typename F> F Export(ModuleRecord& m, const char* name) {
  return m.library ? reinterpret_cast<F>(dlsym(m.library, name)) : nullptr;
}

PlErr Logged(Host& host, ModuleRecord& m, const char* name, PlErr answer) {
  const size_t e = host.Calls().Add(m.name, "entry", name);
  host.Calls().Answer(e, ErrText(answer));
  return answer;
}

} // namespace

PlErr ExchangeTables(Host& host, ModuleRecord& m) {
  const auto get = Export<PlGetExportedFuncAddrsFn>(m, "GetExportedFuncAddrs");
  const auto set = Export<PlSetImportedFuncAddrsFn>(m, "SetImportedFuncAddrs");
  if (!get || !set) return PlErr_BadId;
  std::memset(&m.callbacks, 0xA5, sizeof m.callbacks); // the add-on must clear it
  const PlErr e1 = CallInto(host, m, "GetExportedFuncAddrs", [&] { return get(&m.callbacks); });
  m.answers.exported = Logged(host, m, "GetExportedFuncAddrs", e1);
  m.answers.interfaceVersion = m.callbacks.interfaceVersion;
  // The module receives the address of a local copy, so it has to copy the table before its call
  // returns.
  const PlHostTable table = host.Table();
  const PlErr e2 = CallInto(host, m, "SetImportedFuncAddrs", [&] { return set(&table); });
  m.answers.imported = Logged(host, m, "SetImportedFuncAddrs", e2);
  // The second call is made even if the first one failed; of two errors the first is answered.
  return e1 != PlErr_None ? e1 : e2;
}

PlErr CheckEnvironment(Host& host, ModuleRecord& m, int32_t word0) {
  if (!m.callbacks.checkEnvironment) return PlErr_EmptySlot;
  uint8_t env[PlEnvRecordSize] = {};
  std::memcpy(env, &word0, 4);
  const PlErr e = CallInto(host, m, "CheckEnvironment", [&] { return m.callbacks.checkEnvironment(env); });
  // A module may fill a text field to its last byte; the forced zero keeps the string reads below
  // within the field.
  env[PlEnvNameOffset + PlEnvTextSize - 1] = 0;
  env[PlEnvDescriptionOffset + PlEnvTextSize - 1] = 0;
  m.answers.name = reinterpret_cast<const char*>(env + PlEnvNameOffset);
  m.answers.description = reinterpret_cast<const char*>(env + PlEnvDescriptionOffset);
  m.answers.checkEnvironment = Logged(host, m, "CheckEnvironment", e);
  m.accepted = e == 2;
  return e;
}

PlErr RegisterInterface(Host& host, ModuleRecord& m) {
  if (!m.callbacks.registerInterface) return PlErr_EmptySlot;
  const PlErr e = CallInto(host, m, "RegisterInterface", [&] { return m.callbacks.registerInterface(); });
  m.answers.registerInterface = Logged(host, m, "RegisterInterface", e);
  return e;
}

PlErr Initialize(Host& host, ModuleRecord& m) {
  if (!m.callbacks.initialize) return PlErr_EmptySlot;
  // A token still held is passed again on a repeated call. FreeData sets it to 0, so the next
  // Initialize after that gets a new one.
  if (!m.token) m.token = host.IssueToken();
  m.tokenIssued = true;
  const PlToken token = m.token;
  const PlErr e = CallInto(host, m, "Initialize", [&] { return m.callbacks.initialize(token); });
  m.answers.initialize = Logged(host, m, "Initialize", e);
  // Set whatever the module answered, so ShutDownAll calls FreeData even after a failed
  // Initialize.
  m.initialized = true;
  return e;
}

PlErr FreeData(Host& host, ModuleRecord& m) {
  if (!m.callbacks.freeData) return PlErr_EmptySlot;
  const PlErr e = CallInto(host, m, "FreeData", [&] { return m.callbacks.freeData(); });
  m.answers.freeData = Logged(host, m, "FreeData", e);
  m.initialized = false;
  m.token = 0;
  // Comes after the callback, which gives the module the chance to dispose of its own blocks; what
  // remains is reported as leaked.
  host.Memory().ReleaseBlocksOf(m.id, m.name.c_str());
  return e;
}

void StartAll(Host& host) {
  auto modules = host.Modules();
  for (ModuleRecord* m : modules) ExchangeTables(host, *m);
  for (ModuleRecord* m : modules) {
    const PlErr answer = CheckEnvironment(host, *m);
    if (m->accepted) continue;
    host.declined.emplace_back(m->name, answer);
    UnloadModule(host, *m);
  }
  // Fetched again because the old list still points to the records of the modules just unloaded.
  modules = host.Modules();
  for (ModuleRecord* m : modules) RegisterInterface(host, *m);
  for (ModuleRecord* m : modules) Initialize(host, *m);
}

void ShutDownAll(Host& host) {
  auto modules = host.Modules();
  std::reverse(modules.begin(), modules.end());
  // All the FreeData calls come before the first unload, so the other modules' libraries are still
  // open while one cleans up.
  for (ModuleRecord* m : modules)
    if (m->initialized) FreeData(host, *m);
  for (ModuleRecord* m : modules) UnloadModule(host, *m);
  if (!host.undoScopes.empty())
    host.Faults().Add("undo-scope", std::to_string(host.undoScopes.size()) +
                                        " undoable scope(s) left open");
}

} // namespace planora
