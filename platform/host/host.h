// The stand-in host: owns every service; the slot functions and the library
// entry points are thin C-ABI adapters over it. One host is current at a time
// (the last one constructed); the adapters reach it through Host::Current().
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "addon/hostapi/host_table.h"
#include "platform/host/call_log.h"
#include "platform/host/clock.h"
#include "platform/host/fault_log.h"
#include "platform/host/handle_table.h"
#include "platform/kvbase/debug_channel.h"
#include "platform/kvbase/guid_manager.h"
#include "platform/kvbase/memory.h"
#include "platform/kvbase/resources.h"
#include "platform/resfile/resource_file.h"

namespace planora {

struct HostConfig {
  int32_t variant = 0;      // 0 full application, 2 edition 2, any number
  int16_t mainVersion = 4;  // 1-4: 6.0, 6.5, 7.0, 8.0
  int16_t release = 2;
  std::optional<int64_t> clock = {};     // FILETIME to freeze the clock at
  std::optional<uint64_t> guidSeed = {}; // fixes the GUID sequence
  std::vector<int> emptySlots = {};      // left null in the table handed out
  std::string dataDir = {};
  bool moveOnUnlock = false;
};

// A loaded add-on module, or the executable itself when it plays one.
struct ModuleRecord {
  PlObjectId id = 0;
  std::string name;         // "torvex"
  std::string path;         // absolute path of the module
  const void* base = nullptr; // load address, for lookups by address
  void* library = nullptr;  // dlopen handle; null in process
  bool inProcess = false;
  std::string resourcePath; // the built resource file beside the module
  ResourceFile resources;
  bool resourcesLoaded = false;
  PlToken token = 0;
};

class Host {
 public:
  explicit Host(HostConfig config = {});
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  static Host* Current();

  HostConfig& Config() { return config_; }
  HandleTable& Handles() { return handles_; }
  FaultLog& Faults() { return faults_; }
  CallLog& Calls() { return calls_; }
  Clock& GetClock() { return clock_; }
  MemoryManager& Memory() { return memory_; }
  GuidManager& Guids() { return guids_; }
  ResourceManager& Resources() { return resources_; }
  DebugChannel& Debug() { return debug_; }

  ModuleRecord& AddModule(const std::string& name, const std::string& path);
  ModuleRecord* ModuleById(PlObjectId id);
  ModuleRecord* ModuleByName(const std::string& name);
  // The module holding that address: by the file the loader names, then, for
  // the executable itself, the module that plays in process.
  ModuleRecord* ModuleOfAddress(const void* address);
  std::vector<ModuleRecord*> Modules();
  void RemoveModule(PlObjectId id);
  // Opens the module's resource file in the resource manager (id = module id).
  PlErr OpenModuleResources(PlObjectId id);
  // The module whose call is running, 0 for none; blocks are charged to it.
  void SetActiveModule(PlObjectId id);
  PlObjectId ActiveModule() const { return active_; }
  std::string ActiveModuleName();

  uint32_t RegisterWindowMessage(const std::string& name);
  const std::vector<std::string>& WindowMessages() const { return windowMessages_; }
  uint32_t FpuControlWord() const { return fpuWord_; }
  void SetFpuControlWord(uint32_t word);

  // Logs a library call when library calls are logged.
  bool LogsLibraryCalls() const { return calls_.LogLibraryCalls(); }
  void LibraryCall(const char* library, const char* name, std::string arguments,
                   std::string answer);

 private:
  HostConfig config_;
  HandleTable handles_;
  FaultLog faults_;
  CallLog calls_;
  Clock clock_;
  MemoryManager memory_;
  GuidManager guids_;
  ResourceManager resources_;
  DebugChannel debug_;
  std::map<PlObjectId, std::unique_ptr<ModuleRecord>> modules_;
  PlObjectId active_ = 0;
  std::vector<std::string> windowMessages_;
  uint32_t fpuWord_ = 0x9001F;
  const void* executableBase_ = nullptr;
  Host* previous_ = nullptr;
};

// The library tables of this host, as published under PlanoraHostLibraries.
const PlKvTable* KvEntries();
const PlWinTable* WinEntries();
const PlHostLibraries* HostLibraryTables();

} // namespace planora
