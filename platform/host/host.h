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
#include "platform/ferrio/ferrio.h"
#include "platform/kvbase/debug_channel.h"
#include "platform/kvbase/guid_manager.h"
#include "platform/kvbase/memory.h"
#include "platform/kvbase/resources.h"
#include "platform/pnl/alerts.h"
#include "platform/pnl/answers.h"
#include "platform/pnl/dialogs.h"
#include "platform/pnl/file_dialog.h"
#include "platform/project/addon_data.h"
#include "platform/project/place.h"
#include "platform/project/project.h"
#include "platform/report/process_window.h"
#include "platform/report/report_window.h"
#include "platform/resfile/resource_file.h"
#include "platform/winshim/libraries.h"

namespace planora {

// The control word the floating-point unit starts with and is reset to.
constexpr uint32_t kDefaultFpuControlWord = 0x9001F;

struct HostConfig {
  int32_t variant = 0;      // 0 full application, 2 edition 2, any number
  int16_t mainVersion = 4;  // 1-4: 6.0, 6.5, 7.0, 8.0
  int16_t release = 2;
  std::optional<int64_t> clock = {};     // FILETIME to freeze the clock at
  std::optional<uint64_t> guidSeed = {}; // fixes the GUID sequence
  std::vector<int> emptySlots = {};      // left null in the table handed out
  std::string dataDir = {};
  bool moveOnUnlock = false;
  std::string libraryDir = {}; // the host's own libraries (ferrio.so); empty: planora's folder
  // Modules stay loaded after their FreeData (dlopen with RTLD_NODELETE):
  // planora built with the sanitizers keeps them, because the libraries they
  // bring hold thread-local storage that the leak check at exit reads.
  bool keepModulesLoaded = false;
};

struct FileTypeRegistration {
  PlFileTypeRecord record{};
  PlErr answer = 0;
};
struct MenuRegistration {
  PlMenuRecord record{};
  PlErr answer = 0;
};
struct CommandRegistration {
  uint32_t code = 0;
  int32_t version = 0;
  PlErr answer = 0;
};
struct CodeRegistration {
  PlCodeRecord record{};
  PlErr answer = 0;
};

// What a module installed: handlers by file-type index, menu and command.
struct ModuleHandlers {
  std::map<int32_t, PlFileTypeHandler> fileTypes;
  std::map<int16_t, PlMenuHandler> menus;
  std::map<std::pair<uint32_t, int32_t>, PlCommandHandler> commands;
  PlElemDataHandler elemData = nullptr;
  PlProjectEventHandler projectEvents = nullptr;
  int32_t projectEventMask = 0;
  PlSelectionHandler selection = nullptr;
  PlDefaultsHandler defaults = nullptr;
  PlElementHandler newElements = nullptr;
  PlElementHandler observer = nullptr;
};

// The answers of the entry callbacks, as the host got them.
struct EntryAnswers {
  std::optional<PlErr> exported, imported, checkEnvironment, registerInterface, initialize,
      freeData;
  int32_t interfaceVersion = 0;
  std::string name, description; // written by CheckEnvironment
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
  bool tokenIssued = false;
  uint32_t idPair[2] = {0, 0}; // from its resource MDID 32500
  PlCallbackRecord callbacks{};
  EntryAnswers answers;
  bool accepted = false;   // CheckEnvironment answered 2
  bool initialized = false;
  std::vector<FileTypeRegistration> fileTypes;
  std::vector<MenuRegistration> menus;
  std::vector<CommandRegistration> commands;
  std::vector<CodeRegistration> codes;
  std::vector<int32_t> serviceCalls; // slot 17
  ModuleHandlers handlers;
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
  ReportWindow& Report() { return report_; }
  Answers& GetAnswers() { return answers_; }
  Alerts& GetAlerts() { return alerts_; }
  ProcessWindow& Process() { return process_; }
  Stories& GetStories() { return project_.stories; }
  Project& GetProject() { return project_; }
  Ferrio& GetFerrio() { return ferrio_; }
  HostLibraryModules& Libraries() { return libraries_; }
  Dialogs& GetDialogs() { return dialogs_; }
  FileDialogs& GetFileDialogs() { return fileDialogs_; }
  AddonData& GetAddonData() { return addonData_; }

  // The function table handed to the modules (empty slots left null).
  const PlHostTable& Table() const { return table_; }
  PlHostTable& MutableTable() { return table_; }
  void RebuildTable();

  // The module a token belongs to; token 0 names the module being called
  // while it has none yet (CheckEnvironment, RegisterInterface). Null, and a
  // fault, for an unknown token.
  ModuleRecord* ModuleOfToken(PlToken token, const char* slotName);
  PlToken IssueToken();

  // View and session counters.
  std::map<std::string, int> counters;
  std::vector<std::string> undoScopes;     // open scopes, innermost last
  std::vector<std::string> undoLog;        // "begin NAME" / "end NAME"
  bool databaseFlag = false;               // 'SECF'
  // Element changes the add-ons announced (slot 294): type and index.
  std::vector<std::pair<int32_t, int32_t>> elementNotices;
  // Modules that CheckEnvironment declined, and were unloaded: name and answer.
  std::vector<std::pair<std::string, PlErr>> declined;

  // Location objects of the file library naming a path.
  PlObjectId NewLocation(const std::string& path) { return ferrio_.NewLocation(path); }
  const std::string* LocationPath(PlObjectId id) { return ferrio_.LocationPath(id, "path"); }
  void ReleaseLocation(PlObjectId id) { ferrio_.ReleaseLocation(id); }

  Place place;
  // The identity-data block the exchange drivers keep with the project
  // (slots 52 and 53); empty when the project holds none.
  std::vector<uint8_t> identityBlock;
  // The project file that was opened, empty for a new project; 'PROJ'
  // answers its location.
  std::string projectFile;
  PlObjectId projectLocation = 0;
  int32_t callbackMode = -1;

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
  ReportWindow report_;
  Answers answers_;
  Alerts alerts_;
  ProcessWindow process_;
  Project project_;
  Ferrio ferrio_;
  HostLibraryModules libraries_;
  Dialogs dialogs_;
  FileDialogs fileDialogs_;
  AddonData addonData_;
  PlHostTable table_{};
  PlToken nextToken_ = 0x7E000001;
  std::vector<std::unique_ptr<ModuleRecord>> modules_; // in load order
  ModuleRecord* tokenModule_ = nullptr;                 // found by its token last
  PlObjectId active_ = 0;
  std::vector<std::string> windowMessages_;
  uint32_t fpuWord_ = kDefaultFpuControlWord;
  const void* executableBase_ = nullptr;
  Host* previous_ = nullptr;
};

// The library tables of this host, as published under PlanoraHostLibraries.
const PlKvTable* KvEntries();
const PlWinTable* WinEntries();
const PlPnlTable* PnlEntries();
const PlFerrioTable* FerrioEntries();
const PlQbTable* QbEntries();
// Every slot the host offers; the rest stay null.
PlHostTable FullSlotTable();
const PlHostLibraries* HostLibraryTables();

} // namespace planora
