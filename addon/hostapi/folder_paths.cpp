/*
 * Works on folders, names and paths for the rest of the add-on. The folder operations turn a
 * location into a location object, a folder object and name objects, and an id of 0 among them
 * ends the work with a failure answer. The functions that fill a buffer copy a text only when it
 * fits with its ending zero.
 */
#include "addon/hostapi/folder_paths.h"

#include <cstring>

#include "addon/hostapi/host_libraries_access.h"
#include "addon/hostapi/host_services.h"
#include "addon/hostapi/text_compare.h"

namespace hostapi {

namespace {

constexpr int32_t kProjectRecordSize = 48;
constexpr int32_t kProjectQuery = 19; // 'PROJ'
constexpr int32_t kDataFolder = 2;

// Whether the location's folder holds a folder of that name; with create,
// one is made when it is not there.
bool FindSubfolder(const FR::Location& location, const char* folderName, bool create) {
  if (!folderName) return false;
  FactoryLocation object(location);
  FactoryFolder folder(object.Id());
  FactoryName name(folderName);
  // A location object that could not be made has id 0 and yields no folder object either, so this
  // test covers both.
  if (!folder.Id() || !name.Id()) return false;
  // Starts as a failure, so the kind counts only when the library has set the status to 0.
  int32_t status = -1;
  if (Ferrio().folderEntryKind(folder.Id(), name.Id(), &status) == PlFerrioEntry_Folder &&
      status == 0)
    return true;
  // This is also reached when the name belongs to something other than a folder; the library's
  // answer to the creation then decides.
  return create && Ferrio().folderCreate(folder.Id(), name.Id()) == PlErr_None;
}

} // namespace

bool EnsureSubfolder(const FR::Location& location, const char* folderName) {
  return FindSubfolder(location, folderName, true);
}

bool HasSubfolder(const FR::Location& location, const char* folderName) {
  return FindSubfolder(location, folderName, false);
}

int32_t RenameFileInFolder(const FR::Location& location, const char* name, const char* newName) {
  if (!name || !newName) return -1;
  FactoryLocation object(location);
  FactoryFolder folder(object.Id());
  FactoryName from(name), to(newName);
  if (!folder.Id() || !from.Id() || !to.Id()) return -1;
  return Ferrio().folderRename(folder.Id(), from.Id(), to.Id());
}

bool GetProjectFileName(char* buffer, int32_t size) {
  if (!buffer || size < 1) return false;
  buffer[0] = 0;
  uint8_t record[kProjectRecordSize];
  Kv().memClear(record, sizeof record);
  if (EnvQuery(kProjectQuery, record, nullptr) != PlErr_None) return false;
  PlObjectId id = 0;
  std::memcpy(&id, record + 8, sizeof id);
  if (!id) return false;
  // Borrowed, so the id from the record is not released here.
  const FR::Location project = FR::Location::Borrow(id);
  return project.Designates() && project.GetLastName(buffer, size);
}

bool GetSpecialFolder(FR::Location& out) { return FR::FileSystem::GetSpecialLocation(kDataFolder, out); }

bool GetSpecialFolderPath(char* buffer, int32_t size) {
  if (!buffer || size < 1) return false;
  FR::Location folder;
  if (!GetSpecialFolder(folder)) return false;
  FR::PathReceiver path;
  bool copied = false;
  if (folder.ToPath(path)) {
    const size_t n = std::strlen(path.Text());
    copied = n < size_t(size);
    if (copied) std::memcpy(buffer, path.Text(), n + 1);
  }
  path.FreeHeapText();
  return copied;
}

// The result points into the path and is no copy. A path that ends in a separator gives an empty
// text.
const char* FileNameOfPath(const char* path) {
  if (!path) return nullptr;
  const char* name = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') name = p + 1;
  return name;
}

bool ReplaceExtension(const char* oldExtension, const char* newExtension, char* path) {
  if (!oldExtension || !newExtension || !path) return false;
  // Equal lengths let the new extension overwrite the old one with the ending zero left in place:
  // ".txt" to ".xml" turns "plan.txt" into "plan.xml".
  if (std::strlen(oldExtension) != 4 || std::strlen(newExtension) != 4) return false;
  const size_t n = std::strlen(path);
  if (n <= 4 || !CompareText(path + n - 4, oldExtension, false)) return false;
  std::memcpy(path + n - 4, newExtension, 4);
  return true;
}

} // namespace hostapi
