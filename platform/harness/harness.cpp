#include "platform/harness/harness.h"

#include <filesystem>
#include <stdexcept>

namespace planora {

Harness::Harness(HostConfig config) : host_(std::move(config)) {
  // Keeps the published symbol in every program that links the harness.
  if (HostLibraryTables()->kv == nullptr) throw std::logic_error("host libraries missing");
}

Harness::~Harness() = default;

PlObjectId Harness::linkInProcess(const std::string& name, const std::string& rscPath) {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  ModuleRecord& m = host_.AddModule(name, ec ? std::string() : exe.string());
  m.inProcess = true;
  m.resourcePath = rscPath;
  m.resourcesLoaded = rscPath.empty();
  return m.id;
}

ResourceFile& Harness::resources(const std::string& module) {
  ModuleRecord* m = host_.ModuleByName(module);
  if (!m) throw std::invalid_argument("no module " + module);
  return m->resources;
}

} // namespace planora
