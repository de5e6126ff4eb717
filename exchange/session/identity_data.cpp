/*
 * Keeps the single identity object of the process and answers questions from it. GlobalIds enter
 * its lists from an import or, when a caller asks for one that is missing, are made on the spot
 * and remembered, so later questions get the same answer. The project, site and building calls
 * create the object when there is none; the storey, tree and stored-name calls do not, so they
 * have an effect only once it exists. IdentityDataMatchesFile compares the lists with the current
 * IFC file.
 */
#include "exchange/session/identity_data.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <unordered_set>
#include <vector>

#include "addon/hostapi/hostapi.h"
#include "exchange/session/current_file.h"
#include "exchange/session/relations.h"

namespace exchange {
namespace {

std::unique_ptr<ProjectIdentityData> g_identity;

// The default entry: 2 and 23 in its numbers, two texts.
void FillDefaultEntry(uint8_t* entry) {
  // The two texts are copied without their NULs; the zeroing supplies them. entry must have room
  // for 1400 bytes.
  std::memset(entry, 0, kIdentityEntrySize);
  const int32_t first = 2, second = 23;
  std::memcpy(entry, &first, 4);
  std::memcpy(entry + 4, &second, 4);
  std::memcpy(entry + 136, "Building Design", 15);
  std::memcpy(entry + 520, "Buiding Designer Office", 23);
}

std::string FirstOrNew(std::vector<std::string>& list) {
  if (list.empty()) list.push_back(CXString::NewGlobalId().GetText());
  return list.front();
}

std::string GlobalIdText(const ifc::IfcInstance* instance) {
  if (!ifc::IsLiveInstance(instance)) return {};
  const ifc::IfcString id = ifc::IfcRoot_Hnd(const_cast<ifc::IfcInstance*>(instance)).GetGlobalId();
  return std::string(id.View());
}

ifc::IfcString AsToolkitString(bool ok, const std::string& text) {
  return ok ? ifc::IfcString(std::string_view(text)) : ifc::IfcString();
}

void SetStoredFileName(StoredFileName& name, bool use, const char* text) {
  // Switching off keeps the old text. Switching on with a null text changes neither text nor use,
  // yet set still becomes true.
  if (!use) {
    name.use = false;
  } else if (text) {
    name.use = true;
    name.text.assign(text, strnlen(text, StoredFileName::kTextRoom));
  }
  name.set = true;
}

// Each stored GlobalId found among the GlobalIds of the file's instances of
// its kind, compared as C texts; an unset or empty GlobalId matches nothing.
bool AllFound(const std::vector<std::string>& stored, const InstanceList& instances) {
  if (stored.empty()) return true;
  std::unordered_set<std::string> present;
  present.reserve(instances.size());
  for (ifc::IfcInstance* i : instances) {
    const std::string id = GlobalIdText(i);
    if (!id.empty()) present.emplace(id.c_str());
  }
  for (const std::string& id : stored)
    if (!present.contains(id.c_str())) return false;
  return true;
}

}  // namespace

bool ProjectIdentityData::MakeDefaultTable() {
  uint8_t entry[kIdentityEntrySize];
  FillDefaultEntry(entry);
  return SetTable(1, entry);
}

bool ProjectIdentityData::SetTable(int32_t count, const uint8_t* entries) {
  // The old table goes before the checks, so a failure leaves none, and entries must not point
  // into this object's own table. A count of 0 succeeds, even with a null pointer, and gives a
  // table without entries.
  DisposeTable();
  if (count < 0 || (count > 0 && !entries)) return false;
  try {
    entries_.assign(entries, entries + size_t{kIdentityEntrySize} * static_cast<size_t>(count));
  } catch (const std::bad_alloc&) {
    return false;
  }
  hasTable_ = true;
  return true;
}

void ProjectIdentityData::DisposeTable() {
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  std::vector<uint8_t>().swap(entries_);
  hasTable_ = false;
}

std::string ProjectIdentityData::ProjectGlobalId() { return FirstOrNew(projects); }
std::string ProjectIdentityData::SiteGlobalId() { return FirstOrNew(sites); }
std::string ProjectIdentityData::BuildingGlobalId() { return FirstOrNew(buildings); }

std::string ProjectIdentityData::StoreyGlobalId(double elevation) {
  // The first match in list order wins. With 3.0 stored, 3.000005 gets the same GlobalId, while
  // 3.00002 is 0.00002 away and gets a new storey.
  for (const StoreyIdentity& s : storeys)
    if (std::fabs(s.elevation - elevation) < kStoreyElevationTolerance) return s.globalId;
  storeys.push_back({CXString::NewGlobalId().GetText(), elevation});
  return storeys.back().globalId;
}

ProjectIdentityData* ExistingIdentityData() { return g_identity.get(); }

ProjectIdentityData* IdentityData() {
  if (!g_identity) g_identity.reset(new (std::nothrow) ProjectIdentityData());
  return g_identity.get();
}

// Pointers obtained from IdentityData or ExistingIdentityData are dead after this.
void FreeProjectIdentityData() { g_identity.reset(); }

bool RefreshProjectIdentityData(int32_t) {
  ProjectIdentityData* data = IdentityData();
  if (!data) return false;
  // A table already there is kept, whatever it holds.
  return data->HasTable() || data->MakeDefaultTable();
}

void DisposeIdentityTable() {
  if (g_identity) g_identity->DisposeTable();
}

bool SetAssociatedIfcFile(const IfcFileLocation* location) {
  if (!location) return false;
  // 299 characters pass, 300 do not. The name is not measured here; the block cuts it to 39
  // characters and the reader takes it back from the path.
  if (location->path.size() > kIdentityPathRoom) return false;
  ProjectIdentityData* data = IdentityData();
  if (!data) return false;
  data->associatedFile = *location;
  return true;
}

// Without an object the answer is still true, with an empty location.
bool GetAssociatedIfcFile(IfcFileLocation* location) {
  if (!location) return false;
  *location = g_identity ? g_identity->associatedFile : IfcFileLocation();
  return true;
}

bool SaveIdentityWithCurrentFile() {
  IfcFileLocation file;
  (void)GetAssociatedIfcFile(&file);
  FileNamePath location{};
  // std::string::copy adds no NUL; the zeroed struct and the one byte held back supply it.
  file.name.copy(location.name, sizeof location.name - 1);
  file.path.copy(location.path, sizeof location.path - 1);
  return SaveProjectIdentityData(&location);
}

ifc::IfcString GetProjectGlobalId() {
  ProjectIdentityData* data = IdentityData();
  return AsToolkitString(data != nullptr, data ? data->ProjectGlobalId() : std::string());
}
ifc::IfcString GetSiteGlobalId() {
  ProjectIdentityData* data = IdentityData();
  return AsToolkitString(data != nullptr, data ? data->SiteGlobalId() : std::string());
}
ifc::IfcString GetBuildingGlobalId() {
  ProjectIdentityData* data = IdentityData();
  return AsToolkitString(data != nullptr, data ? data->BuildingGlobalId() : std::string());
}
ifc::IfcString GetStoreyGlobalId(double elevation) {
  return AsToolkitString(g_identity != nullptr, g_identity ? g_identity->StoreyGlobalId(elevation) : std::string());
}

void KeepSpatialGlobalId(SpatialKind kind, const ifc::IfcHandle& handle) {
  const std::string id = GlobalIdText(handle.instance);
  // Testing the id first keeps an instance without a GlobalId from creating the object.
  ProjectIdentityData* data = id.empty() ? nullptr : IdentityData();
  if (!data) return;
  std::vector<std::string>& list =
      kind == SpatialKind::Project ? data->projects : kind == SpatialKind::Site ? data->sites : data->buildings;
  if (list.empty()) list.push_back(id);
}

void AddStoreyIdentity(const ifc::IfcHandle& storey, double level) {
  if (!g_identity) return;
  std::string id = GlobalIdText(storey.instance);
  // A storey without a GlobalId gets a new one for this list only; the instance is not changed
  // here.
  if (!ifc::IsLiveInstance(storey.instance) || id.empty()) id = CXString::NewGlobalId().GetText();
  // A duplicate needs both the same GlobalId and the same level: one GlobalId at 3.0 and at 6.0
  // makes two entries.
  for (const StoreyIdentity& s : g_identity->storeys)
    if (s.globalId == id && std::fabs(s.elevation - level) < kStoreyElevationTolerance) return;
  g_identity->storeys.push_back({id, level});
}

bool IdentityDataMatchesFile() {
  FI2File* file = GetCurrentIfcFile();
  if (!g_identity || !file) return false;
  const ProjectIdentityData& d = *g_identity;
  std::vector<std::string> storeys;
  storeys.reserve(d.storeys.size());
  for (const StoreyIdentity& s : d.storeys) storeys.push_back(s.globalId);
  // With no GlobalId stored, nothing can contradict the file, so the walk is saved.
  if (d.projects.empty() && d.sites.empty() && d.buildings.empty() && storeys.empty()) return true;
  // One walk of the file for the four kinds: a large file has many storeys
  // and millions of other instances.
  InstanceList projects, sites, buildings, storeyInstances;
  CollectInstances(*file, {{ifc::kIfcProject, &projects},
                           {ifc::kIfcSite, &sites},
                           {ifc::kIfcBuilding, &buildings},
                           {ifc::kIfcBuildingStorey, &storeyInstances}});
  // The test works one way: instances in the file that the lists lack do not matter, but one
  // stored GlobalId not found gives false.
  return AllFound(d.projects, projects) && AllFound(d.sites, sites) && AllFound(d.buildings, buildings) &&
         AllFound(storeys, storeyInstances);
}

void SetTreeViewState(int32_t state) {
  if (g_identity) g_identity->treeViewState = state;
}
int32_t GetTreeViewState() { return g_identity ? g_identity->treeViewState : 0; }

void SetProjectPropertyDataFile(bool use, const char* text) {
  if (g_identity) SetStoredFileName(g_identity->propertyDataFile, use, text);
}
void SetProjectPsetConfigFile(bool use, const char* text) {
  if (g_identity) SetStoredFileName(g_identity->psetConfigFile, use, text);
}

bool GetProjectPropertyDataFile(bool* use, std::string* text) {
  // A name that was set but is not to be used gives true with an empty text.
  if (!use || !text || !g_identity || !g_identity->propertyDataFile.set) return false;
  const StoredFileName& name = g_identity->propertyDataFile;
  *use = name.use;
  *text = name.use ? name.text : std::string();
  return true;
}

bool GetProjectPsetConfigFile(std::string* text) {
  if (!g_identity || !g_identity->psetConfigFile.set) return false;
  const StoredFileName& name = g_identity->psetConfigFile;
  // text may be null here, for a caller that only asks whether a value was ever given.
  if (text) *text = name.use ? name.text : std::string();
  return true;
}

}  // namespace exchange
