#include "platform/winshim/libraries.h"

#include <dlfcn.h>

#include <cctype>
#include <filesystem>

namespace planora {

namespace {

// dlopen handles by full path, shared by every host of the process.
std::map<std::string, void*>& Opened() {
  static std::map<std::string, void*> opened;
  return opened;
}

} // namespace

std::string ProgramFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

std::string HostLibraryModules::PathOf(const std::string& name) const {
  if (name.empty() || name.size() > 64) return {};
  std::string file;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (!std::isalnum(u) && c != '_' && c != '-') return {};
    file += char(std::tolower(u));
  }
  const std::string folder = folder_.empty() ? ProgramFolder() : folder_;
  return folder + "/" + file + ".so";
}

uint32_t HostLibraryModules::Load(const char* name) {
  const std::string path = name ? PathOf(name) : std::string();
  if (path.empty()) {
    faults_.Add("library-name", std::string("LoadLibrary of \"") + (name ? name : "null") +
                                    "\", which is not a bare library name");
    return 0;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return 0;
  void*& lib = Opened()[path];
  if (!lib) lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) return 0;
  const uint32_t id = handles_.Issue(HandleKind::Module);
  if (id) loaded_[id] = lib;
  return id;
}

void* HostLibraryModules::Entry(uint32_t library, const char* name) {
  const auto it = loaded_.find(library);
  if (it == loaded_.end() || !name) return nullptr;
  return hideEntries ? nullptr : dlsym(it->second, name);
}

} // namespace planora
