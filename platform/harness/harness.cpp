/*
 * Runs a host inside a test program and drives it through the loader and event functions. Modules
 * enter either as this program itself or as built files, and later calls find them by name in the
 * host's records. The start-up phases can run together or one by one, on modules already
 * registered. Codes answered by a module come back to the test as values, while a missing module,
 * handler or menu item is thrown as an exception.
 */
#include "platform/harness/harness.h"

#include <filesystem>
#include <stdexcept>

#include "platform/events/event_injector.h"
#include "platform/loader/addon_module.h"
#include "platform/loader/startup.h"

namespace planora {

namespace {

// Runs in the initializer of host_, so the host is built with the folder already filled in; a
// folder the test names is kept.
HostConfig WithLibraryFolder(HostConfig config) {
  if (config.libraryDir.empty()) config.libraryDir = PL_BIN_DIR;
  return config;
}

} // namespace

Harness::Harness(HostConfig config) : host_(WithLibraryFolder(std::move(config))) {
  // Keeps the published symbol in every program that links the harness.
  if (HostLibraryTables()->kv == nullptr) throw std::logic_error("host libraries missing");
  host_.Report().SetQuiet(true);
  host_.GetAlerts().SetQuiet(true);
  host_.GetDialogs().SetQuiet(true);
  host_.GetFileDialogs().SetQuiet(true);
}

// The body runs before the members are destroyed, so modules are shut down while host_ and
// project_ still exist.
Harness::~Harness() { shutDown(); }

PlObjectId Harness::linkInProcess(const std::string& name, const std::string& rscPath) {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  ModuleRecord& m = host_.AddModule(name, ec ? std::string() : exe.string());
  // shutDown looks at this flag: a host with nothing but in-process modules has nothing to unload.
  m.inProcess = true;
  m.resourcePath = rscPath;
  // Without a resource file there is nothing to read, so the resources count as loaded and the
  // test adds its own through resources().
  m.resourcesLoaded = rscPath.empty();
  return m.id;
}

ResourceFile& Harness::resources(const std::string& name) { return module(name).resources; }

void Harness::load(const std::vector<std::string>& modules) {
  for (const std::string& name : modules) {
    // A plain "torvex" becomes "torvex.adn" in PL_BIN_DIR; a name with a "/" is used as the path
    // unchanged.
    const std::string path =
        name.find('/') == std::string::npos ? std::string(PL_BIN_DIR) + "/" + name + ".adn" : name;
    std::string error;
    // The first failure ends the loop: later names are not tried, and nothing here unloads the
    // earlier ones.
    if (!LoadModule(host_, path, error)) throw std::runtime_error(error);
  }
}

void Harness::startUp() {
  StartAll(host_);
  started_ = true;
}

void Harness::shutDown() {
  bool any = false;
  for (ModuleRecord* m : host_.Modules()) any = any || !m->inProcess;
  if (!any) return;
  ShutDownAll(host_);
  started_ = false;
}

ModuleRecord& Harness::module(const std::string& name) {
  ModuleRecord* m = host_.ModuleByName(name);
  if (!m) throw std::invalid_argument("no module " + name);
  return *m;
}

PlErr Harness::exchangeTables(const std::string& name) { return ExchangeTables(host_, module(name)); }
PlErr Harness::checkEnvironment(const std::string& name, int32_t word0) {
  return CheckEnvironment(host_, module(name), word0);
}
PlErr Harness::registerInterface(const std::string& name) {
  return RegisterInterface(host_, module(name));
}
PlErr Harness::initialize(const std::string& name) { return Initialize(host_, module(name)); }
PlErr Harness::freeData(const std::string& name) { return FreeData(host_, module(name)); }

PlErr Harness::fileType(const std::string& name, int16_t mode, const std::string& path) {
  ModuleRecord& m = module(name);
  PlErr answer = 0;
  // The return value tells whether a handler was reached, and answer holds what it said. An error
  // code from the handler is therefore returned to the test, not thrown.
  if (!DeliverFileType(host_, m, 1, mode, path, answer))
    throw std::runtime_error(name + " has no file-type handler");
  return answer;
}

PlErr Harness::menu(const std::string& text) {
  const MenuItemRef ref = FindMenuItem(host_, text);
  PlErr answer = 0;
  if (!DeliverMenu(host_, ref, answer)) throw std::runtime_error("no menu item " + text);
  return answer;
}

// The event calls below keep only the number of handlers from the delivery result, so a test can
// check that nobody, or everybody, was told.
int Harness::projectEvent(int32_t code) { return DeliverProjectEvent(host_, code).handlers; }
int Harness::selectionChange(int32_t code) { return DeliverSelectionChange(host_, code).handlers; }
int Harness::elementEvent(int32_t action, int32_t type, int32_t index) {
  return DeliverElementEvent(host_, action, type, index).handlers;
}
int Harness::defaultsChange(int32_t type) { return DeliverDefaultsChange(host_, type).handlers; }
int Harness::elemData(int32_t code, int32_t type, int32_t index, PlHandle data) {
  return DeliverElemData(host_, code, type, index, data).handlers;
}

} // namespace planora
