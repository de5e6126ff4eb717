// The host's own libraries as the shim's LoadLibrary finds them: a bare name
// ("Ferrio") stands for NAME.so, lower case, in the host's library folder,
// and is opened by that full path, never through the library search path.
// Opened libraries stay loaded for the life of the process, because add-ons
// keep what they took from them across the hosts a test program makes.
#pragma once

#include <map>
#include <string>

#include "platform/host/fault_log.h"
#include "platform/host/handle_table.h"

namespace planora {

class HostLibraryModules {
 public:
  HostLibraryModules(HandleTable& handles, FaultLog& faults) : handles_(handles), faults_(faults) {}

  void SetFolder(std::string folder) { folder_ = std::move(folder); }
  const std::string& Folder() const { return folder_; }
  // The entry lookup of every library answers none (a library without it).
  bool hideEntries = false;

  // 0 when the name is not a bare name or no such library lies in the folder.
  uint32_t Load(const char* name);
  void* Entry(uint32_t library, const char* name);
  // The full path the name stands for, empty when it is not a bare name.
  std::string PathOf(const std::string& name) const;

 private:
  HandleTable& handles_;
  FaultLog& faults_;
  std::string folder_;
  std::map<uint32_t, void*> loaded_;
};

// The folder of the running program.
std::string ProgramFolder();

} // namespace planora
