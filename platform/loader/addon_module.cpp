/*
 * Lists the add-on files of a folder and takes a single one from its path to an opened library.
 * LoadModule registers a record with the host first, because the resources and the attach call
 * both need it, and every later failure removes that record again. Once the library handle is
 * stored, undoing goes through UnloadModule, which closes the library before it drops the record.
 */
#include "platform/loader/addon_module.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>

namespace planora {

namespace fs = std::filesystem;

std::vector<std::string> ModulesIn(const std::string& folder) {
  std::vector<std::string> out;
  // With the error code passed in, a folder that cannot be opened gives an empty list instead of
  // an exception.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().extension() == ".adn" && e.is_regular_file(ec)) out.push_back(e.path().string());
  std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
    return fs::path(a).filename() < fs::path(b).filename();
  });
  return out;
}

namespace {

bool ReadIdPair(ModuleRecord& m, std::string& error) {
  const auto* mdid = m.resources.Find(PlFourCC("MDID"), 32500);
  if (!mdid || mdid->size() < 8) {
    error = m.resourcePath + " has no module id (MDID 32500)";
    return false;
  }
  // Each word is put together low byte first, whatever the machine's byte order: bytes 01 02 00 00
  // give 513.
  for (int w = 0; w < 2; ++w) {
    const uint8_t* p = mdid->data() + 4 * w;
    m.idPair[w] = uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                  (uint32_t(p[3]) << 24);
  }
  return true;
}

} // namespace

ModuleRecord* LoadModule(Host& host, const std::string& path, std::string& error) {
  std::error_code ec;
  const fs::path full = fs::absolute(path, ec);
  if (ec || !fs::is_regular_file(full, ec)) {
    error = "add-on module not found: " + path;
    return nullptr;
  }
  ModuleRecord& m = host.AddModule(full.stem().string(), full.string());
  m.resourcePath = (full.parent_path() / (full.stem().string() + ".rsc")).string();
  if (!m.resources.Load(m.resourcePath, error) || !ReadIdPair(m, error)) {
    host.RemoveModule(m.id);
    return nullptr;
  }
  m.resourcesLoaded = true;
  // With RTLD_NODELETE the library stays mapped after dlclose, so its static data survives an
  // unload.
  const int keep = host.Config().keepModulesLoaded ? RTLD_NODELETE : 0;
  void* lib = CallInto(host, m, "attach", [&] { return dlopen(m.path.c_str(), RTLD_NOW | RTLD_LOCAL | keep); });
  if (!lib) {
    const char* why = dlerror();
    error = "cannot load " + m.path + ": " + (why ? why : "unknown reason");
    host.RemoveModule(m.id);
    return nullptr;
  }
  m.library = lib;
  if (!dlsym(lib, "GetExportedFuncAddrs") || !dlsym(lib, "SetImportedFuncAddrs")) {
    // The message is built before the unload, since m must not be used once its record is removed.
    error = m.path + " is not an add-on module (its exported functions are missing)";
    UnloadModule(host, m);
    return nullptr;
  }
  return &m;
}

void UnloadModule(Host& host, ModuleRecord& module) {
  if (module.library) {
    void* lib = module.library;
    CallInto(host, module, "detach", [&] { return dlclose(lib); });
  }
  host.RemoveModule(module.id);
}

} // namespace planora
