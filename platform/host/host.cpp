/*
 * Builds the host's services from its configuration, keeps the module records and publishes the
 * library tables. Constructing a host puts it in a process-wide pointer, where the adapters find
 * it. A module gets its record and id from AddModule, is then looked up by token, id, name or
 * address, and ends with RemoveModule. The active module answers calls made with token 0 and names
 * the entries in the call log.
 */
#include "platform/host/host.h"

#include <dlfcn.h>

#include <cfenv>
#include <climits>
#include <cstdlib>

namespace planora {

namespace {
Host* g_current = nullptr;

// Falls back to the path as given when it cannot be resolved, so a missing file still compares by
// its text.
std::string RealPath(const char* path) {
  if (!path || !*path) return {};
  char buf[PATH_MAX];
  if (!realpath(path, buf)) return path;
  return buf;
}

const void* BaseOf(const void* address) {
  Dl_info info{};
  if (!dladdr(address, &info)) return nullptr;
  return info.dli_fbase;
}
} // namespace

// The header declares handles_ and faults_ ahead of the services that are handed them, so both
// exist by then; keep that order. The host becomes current only at the end, when its table is
// built.
Host::Host(HostConfig config)
    : config_(std::move(config)),
      memory_(handles_, faults_),
      ferrio_(handles_, faults_),
      libraries_(handles_, faults_),
      previous_(g_current) {
  if (config_.clock) clock_.Fix(*config_.clock);
  if (config_.guidSeed) guids_.Seed(*config_.guidSeed);
  memory_.SetMoveOnUnlock(config_.moveOnUnlock);
  ferrio_.SetDataFolder(config_.dataDir);
  libraries_.SetFolder(config_.libraryDir);
  executableBase_ = BaseOf(reinterpret_cast<const void*>(&Host::Current));
  RebuildTable();
  g_current = this;
}

// Starts from the full table each time, so a slot dropped from emptySlots comes back and changes
// made through MutableTable are lost.
void Host::RebuildTable() {
  table_ = FullSlotTable();
  for (int n : config_.emptySlots)
    if (n >= 0 && n < PlSlotCount) table_.slot[n] = nullptr;
}

// Token 0 is accepted only while the active module has no token issued. After that it matches
// nothing, since the walk skips modules whose token is 0, and it is logged as a fault.
ModuleRecord* Host::ModuleOfToken(PlToken token, const char* slotName) {
  if (token == 0) {
    ModuleRecord* m = ModuleById(active_);
    if (m && !m->tokenIssued) return m;
  }
  // Tokens are never issued twice, so the module found last answers the
  // slot calls that follow it without a walk of the modules.
  if (token != 0 && tokenModule_ && tokenModule_->token == token) return tokenModule_;
  for (auto& m : modules_) {
    if (m->token != 0 && m->token == token) {
      tokenModule_ = m.get();
      return tokenModule_;
    }
  }
  faults_.Add("unknown-token", std::string(slotName) + " called with token " + HexId(uint32_t(token)));
  return nullptr;
}

PlToken Host::IssueToken() { return nextToken_++; }

Host::~Host() {
  if (g_current == this) g_current = previous_;
}

Host* Host::Current() { return g_current; }

// Each record has its own heap allocation, so the reference stays good while modules_ grows, until
// RemoveModule.
ModuleRecord& Host::AddModule(const std::string& name, const std::string& path) {
  auto rec = std::make_unique<ModuleRecord>();
  rec->id = handles_.Issue(HandleKind::Module);
  rec->name = name;
  rec->path = path;
  ModuleRecord& r = *rec;
  modules_.push_back(std::move(rec));
  return r;
}

ModuleRecord* Host::ModuleById(PlObjectId id) {
  if (id == 0) return nullptr;
  for (auto& m : modules_)
    if (m->id == id) return m.get();
  return nullptr;
}

ModuleRecord* Host::ModuleByName(const std::string& name) {
  for (auto& m : modules_)
    if (m->name == name) return m.get();
  return nullptr;
}

ModuleRecord* Host::ModuleOfAddress(const void* address) {
  Dl_info info{};
  if (!address || !dladdr(address, &info)) return nullptr;
  // Both sides are resolved, because a symbolic link and its target differ as text.
  const std::string file = RealPath(info.dli_fname);
  for (auto& m : modules_)
    if (!m->inProcess && !file.empty() && RealPath(m->path.c_str()) == file) return m.get();
  // A module played by the executable is skipped above and is recognised by the load base noted at
  // construction.
  if (info.dli_fbase == executableBase_)
    for (auto& m : modules_)
      if (m->inProcess) return m.get();
  return nullptr;
}

std::vector<ModuleRecord*> Host::Modules() {
  std::vector<ModuleRecord*> out;
  for (auto& m : modules_) out.push_back(m.get());
  return out;
}

// The resource manager was given a pointer into the record, so the file is closed before the
// record is destroyed.
void Host::RemoveModule(PlObjectId id) {
  resources_.Close(int32_t(id));
  // It may point at the record about to go; the next token lookup walks the modules again.
  tokenModule_ = nullptr;
  std::erase_if(modules_, [&](const auto& m) { return m->id == id; });
  handles_.Release(id, HandleKind::Module);
}

// Loads the file once and keeps it. A module without a resource path opens with nothing loaded,
// and a failed load is tried again on the next call.
PlErr Host::OpenModuleResources(PlObjectId id) {
  ModuleRecord* m = ModuleById(id);
  if (!m) return PlErr_BadId;
  if (!m->resourcesLoaded && !m->resourcePath.empty()) {
    std::string error;
    if (!m->resources.Load(m->resourcePath, error)) {
      faults_.Add("resource-file", error);
      return PlErr_NoResource;
    }
  }
  m->resourcesLoaded = true;
  resources_.Open(int32_t(id), &m->resources);
  return PlErr_None;
}

void Host::SetActiveModule(PlObjectId id) {
  active_ = id;
  memory_.SetOwner(id);
}

std::string Host::ActiveModuleName() {
  ModuleRecord* m = ModuleById(active_);
  return m ? m->name : std::string("-");
}

// The number is 0xC000 plus the name's position: the first name gets 0xC000, the second 0xC001,
// and asking again gives the same number.
uint32_t Host::RegisterWindowMessage(const std::string& name) {
  for (size_t i = 0; i < windowMessages_.size(); ++i)
    if (windowMessages_[i] == name) return uint32_t(0xC000 + i);
  windowMessages_.push_back(name);
  return uint32_t(0xC000 + windowMessages_.size() - 1);
}

void Host::SetFpuControlWord(uint32_t word) {
  // The whole word is kept for reading back, though only the two bits in 0x300 act here. The
  // default 0x9001F has neither set and rounds to nearest.
  fpuWord_ = word;
  // Rounding is applied; the exception masks are recorded but stay masked.
  switch (word & 0x300u) {
    case 0x100u: std::fesetround(FE_DOWNWARD); break;
    case 0x200u: std::fesetround(FE_UPWARD); break;
    case 0x300u: std::fesetround(FE_TOWARDZERO); break;
    default: std::fesetround(FE_TONEAREST); break;
  }
}

void Host::LibraryCall(const char* library, const char* name, std::string arguments,
                       std::string answer) {
  if (!calls_.LogLibraryCalls()) return;
  const size_t e = calls_.Add(ActiveModuleName(), library, name, std::move(arguments));
  calls_.Answer(e, std::move(answer));
}

} // namespace planora

// The one symbol through which add-on modules find the host's libraries
// (dlsym(RTLD_DEFAULT, "PlanoraHostLibraries")); planora and the harness
// test programs export it, so no add-on links a platform target. It lives
// beside the host so that every program with a host links it.

extern "C" {
// A const object has internal linkage in C++ unless declared extern first; without this line dlsym
// would not find it.
extern __attribute__((visibility("default"))) const PlHostLibraries PlanoraHostLibraries;
const PlHostLibraries PlanoraHostLibraries = {
    PlHostLibrariesVersion,
    sizeof(PlHostLibraries),
    planora::KvEntries(),
    planora::FerrioEntries(),
    planora::PnlEntries(),
    planora::QbEntries(),
    planora::WinEntries(),
};
}

namespace planora {
const PlHostLibraries* HostLibraryTables() { return &PlanoraHostLibraries; }
} // namespace planora
