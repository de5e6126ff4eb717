// The identity data of the project's IFC side: the IFC file the project was
// read from or last written to, the GlobalIds of its project, site,
// building and storeys (storeys by elevation), the names of the property
// data file and the property-set configuration file, and the state of the
// tree dialog. One object per process, created on first use; it is saved
// into a block of tagged records that the host keeps with the project, and
// read back from it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "addon/foundation/foundation.h"
#include "step/typed/typed.h"

namespace exchange {

// The associated IFC file as callers hand it over or receive it.
struct IfcFileLocation {
  std::string name;
  std::string path;
  int16_t number16 = 0;
  int32_t number32 = 0;
};

// A file name kept with the project: the text, whether it is to be used and
// whether a value was ever given.
struct StoredFileName {
  static constexpr size_t kTextRoom = 258;
  std::string text;
  bool use = false;
  bool set = false;
};

struct StoreyIdentity {
  std::string globalId;
  double elevation = 0.0;  // the host level in metres
};

inline constexpr int32_t kIdentityEntrySize = 1400;
inline constexpr uint16_t kIdentityBlockSign = 0x5757;
inline constexpr uint16_t kIdentityBlockVersion = 2;
// The longest associated-file path a block holds (300 bytes with the NUL).
inline constexpr size_t kIdentityPathRoom = 299;
// Storeys of one GlobalId and elevations closer than this are one storey.
inline constexpr double kStoreyElevationTolerance = 0.00001;

class ProjectIdentityData {
 public:
  ProjectIdentityData() = default;
  ProjectIdentityData(const ProjectIdentityData&) = delete;
  ProjectIdentityData& operator=(const ProjectIdentityData&) = delete;

  // The entry table: the 1400-byte entries, copied between the block and
  // the table without being read; none until RefreshProjectIdentityData or
  // a load.
  bool HasTable() const { return hasTable_; }
  int32_t EntryCount() const { return static_cast<int32_t>(entries_.size() / kIdentityEntrySize); }
  const std::vector<uint8_t>& Entries() const { return entries_; }
  // A table of n = 1 default entries; false when memory runs out.
  bool MakeDefaultTable();
  // A table of count entries copied from bytes; false (no table) when they
  // cannot be held.
  bool SetTable(int32_t count, const uint8_t* entries);
  void DisposeTable();

  // The GlobalId of the first entry of each list, one made when the list is
  // empty.
  std::string ProjectGlobalId();
  std::string SiteGlobalId();
  std::string BuildingGlobalId();
  // The first storey within the tolerance of the elevation, else a new one.
  std::string StoreyGlobalId(double elevation);

  IfcFileLocation associatedFile;
  int32_t treeViewState = 0;
  std::vector<std::string> projects, sites, buildings;
  std::vector<StoreyIdentity> storeys;
  StoredFileName propertyDataFile;
  StoredFileName psetConfigFile;

 private:
  std::vector<uint8_t> entries_;
  bool hasTable_ = false;
};

// The object when it exists; null otherwise.
ProjectIdentityData* ExistingIdentityData();
// The object, created when missing; null when memory runs out.
ProjectIdentityData* IdentityData();

void FreeProjectIdentityData();
// Creates the object and its default entry table when missing; false only
// when memory runs out. The flag is not used.
bool RefreshProjectIdentityData(int32_t flag);
// Frees only the entry table of an existing object.
void DisposeIdentityTable();
// The host's stored block read into a fresh object; false when the host
// holds none (then no object exists) or the block cannot be read.
bool LoadProjectIdentityData();
// The block built and handed to the host, after taking the location as the
// associated file when one is given.
bool SaveProjectIdentityData(const FileNamePath* location);
bool SaveIdentityWithCurrentFile();

// A null location does nothing; a path longer than the block holds is
// refused (false) rather than cut, which would name another file.
bool SetAssociatedIfcFile(const IfcFileLocation* location);
bool GetAssociatedIfcFile(IfcFileLocation* location);

ifc::IfcString GetProjectGlobalId();
ifc::IfcString GetSiteGlobalId();
ifc::IfcString GetBuildingGlobalId();
// Unset when there is no object.
ifc::IfcString GetStoreyGlobalId(double elevation);

// The import keeps the GlobalIds of the spatial structure it read: the
// first project, site and building of the file become the identity data's
// (an entry already there stays).
enum class SpatialKind { Project, Site, Building };
void KeepSpatialGlobalId(SpatialKind kind, const ifc::IfcHandle& handle);
// A storey the import converted or the export wrote, at its host level in
// metres; nothing when there is no object.
void AddStoreyIdentity(const ifc::IfcHandle& storey, double level);
// Every stored GlobalId found on an instance of its kind in the current file.
bool IdentityDataMatchesFile();

void SetTreeViewState(int32_t state);
int32_t GetTreeViewState();
void SetProjectPropertyDataFile(bool use, const char* text);
void SetProjectPsetConfigFile(bool use, const char* text);
bool GetProjectPropertyDataFile(bool* use, std::string* text);
bool GetProjectPsetConfigFile(std::string* text);

// The stored block, byte for byte, and its reader. The reader takes the
// block into a fresh object (its entry table replaced by the block's, its
// lists and texts empty); false when the block is not one (sign, version)
// or ends before its entry table. It checks every record against the block
// and ends at the first malformed one, which it reports, keeping what it
// read before.
std::vector<uint8_t> BuildIdentityBlock(const ProjectIdentityData& data);
int32_t IdentityRecordsSize(const ProjectIdentityData& data);
bool ReadIdentityBlock(const uint8_t* bytes, size_t size, ProjectIdentityData& data);

}  // namespace exchange
