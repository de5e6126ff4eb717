// Folders of the file library: the entries of one folder by name.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/ferrio/ferrio.h"

namespace planora {

// Maps folder ids to paths and creates, renames, deletes or examines one entry of such a folder,
// named by a name id. A location that is no existing folder stands for its parent: /a/b.txt gives
// /a, and /b.txt gives the root. The entry operations build their path through EntryPath and then
// ask the file system afresh, so no entry state is cached.
PlObjectId Ferrio::NewFolder(PlObjectId location) {
  const std::string* path = LocationPath(location, "folder");
  if (!path || path->empty()) return 0;
  std::string folder = *path;
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    const size_t slash = folder.rfind('/');
    folder = slash == 0 ? std::string("/") : folder.substr(0, slash);
  }
  const PlObjectId id = handles_.Issue(HandleKind::Folder);
  if (id) folders_[id] = folder;
  return id;
}

void Ferrio::ReleaseFolder(PlObjectId folder) {
  if (folders_.erase(folder))
    handles_.Release(folder, HandleKind::Folder);
  else
    faults_.Add("stale-id", "release of folder " + std::to_string(folder));
}

bool Ferrio::EntryPath(PlObjectId folder, PlObjectId name, const char* what, std::string& path) {
  const auto it = folders_.find(folder);
  if (it == folders_.end()) {
    faults_.Add("stale-id", std::string(what) + " in folder " + std::to_string(folder));
    return false;
  }
  const std::string* text = NameText(name, what);
  if (!text || text->empty()) return false;
  // The root already ends in a slash, so x in / becomes /x and not //x.
  path = it->second + (it->second == "/" ? "" : "/") + *text;
  return true;
}

PlErr Ferrio::CreateEntry(PlObjectId folder, PlObjectId name) {
  std::string path;
  if (!EntryPath(folder, name, "create", path)) return PlFerrio_BadLocation;
  // The event is noted before the attempt, so events lists failed creations too.
  events.push_back("create folder " + path);
  if (::mkdir(path.c_str(), 0777) == 0) return PlErr_None;
  // mkdir reports EEXIST for an entry of any kind, so a file of that name also answers
  // PlFerrio_Exists.
  return errno == EEXIST ? PlFerrio_Exists : PlFerrio_IoError;
}

PlErr Ferrio::RenameEntry(PlObjectId folder, PlObjectId oldName, PlObjectId newName) {
  std::string from, to;
  if (!EntryPath(folder, oldName, "rename", from) || !EntryPath(folder, newName, "rename", to))
    return PlFerrio_BadLocation;
  events.push_back("rename " + from + " to " + to);
  // POSIX rename replaces an existing target file without asking.
  if (std::rename(from.c_str(), to.c_str()) == 0) return PlErr_None;
  return errno == ENOENT ? PlFerrio_NotFound : PlFerrio_IoError;
}

PlErr Ferrio::DeleteEntry(PlObjectId folder, PlObjectId name) {
  std::string path;
  if (!EntryPath(folder, name, "delete", path)) return PlFerrio_BadLocation;
  events.push_back("delete " + path);
  struct stat st {};
  // lstat does not follow links, so a link to a folder is unlinked itself and its target stays.
  if (::lstat(path.c_str(), &st) != 0) return PlFerrio_NotFound;
  // rmdir refuses a folder that still has entries, which answers PlFerrio_IoError.
  const int r = S_ISDIR(st.st_mode) ? ::rmdir(path.c_str()) : ::unlink(path.c_str());
  return r == 0 ? PlErr(PlErr_None) : PlErr(PlFerrio_IoError);
}

int32_t Ferrio::EntryKind(PlObjectId folder, PlObjectId name, int32_t* status) {
  std::string path;
  struct stat st {};
  int32_t kind = PlFerrioEntry_None;
  int32_t s = PlFerrio_NotFound;
  if (!EntryPath(folder, name, "entry kind", path)) {
    s = PlFerrio_BadLocation;
  } else if (::stat(path.c_str(), &st) == 0) {
    kind = S_ISDIR(st.st_mode) ? PlFerrioEntry_Folder : S_ISREG(st.st_mode) ? PlFerrioEntry_File : PlFerrioEntry_Other;
    s = PlErr_None;
  }
  if (status) *status = s;
  return kind;
}

} // namespace planora
