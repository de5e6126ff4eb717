// Locations and names of the file library, and its special folders.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/ferrio/ferrio.h"

namespace planora {

namespace {

// The path without a trailing separator (the root stays "/").
std::string Trimmed(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// A bare name stays within one folder: "." and ".." would move the path, a "/" would add levels,
// and a NUL would cut the text short where c_str() is used, as in Designates.
bool IsBareName(const std::string& s) {
  return !s.empty() && s != "." && s != ".." && s.find('/') == std::string::npos &&
         s.find('\0') == std::string::npos;
}

} // namespace

Ferrio::~Ferrio() {
  for (auto& [id, f] : files_)
    if (f.fd >= 0) ::close(f.fd);
  // These blocks go back through free, so whatever is put in objectBlocks_ must come from malloc
  // or its kin, not from new.
  for (void* block : objectBlocks_) std::free(block);
}

// Answers 0 and stores nothing when no handle can be issued. The new text is built before
// locations_[id] inserts, so path may refer to a string inside the table, as it does when
// CopyLocation calls.
PlObjectId Ferrio::NewLocation(const std::string& path) {
  const PlObjectId id = handles_.Issue(HandleKind::Location);
  if (id) locations_[id] = path.empty() ? std::string() : Trimmed(path);
  return id;
}

// The pointer leads into locations_ and is good only until that location is released. An unknown
// id is logged as a fault, with `what` naming the operation that used it.
const std::string* Ferrio::LocationPath(PlObjectId location, const char* what) {
  const auto it = locations_.find(location);
  if (it != locations_.end()) return &it->second;
  faults_.Add("stale-id", std::string(what) + " of location " + std::to_string(location));
  return nullptr;
}

PlObjectId Ferrio::CopyLocation(PlObjectId location) {
  const std::string* path = LocationPath(location, "copy");
  return path ? NewLocation(*path) : 0;
}

// The lookup comes first, so a second release of the same id logs a fault and never reaches
// handles_.
void Ferrio::ReleaseLocation(PlObjectId location) {
  if (!LocationPath(location, "release")) return;
  locations_.erase(location);
  handles_.Release(location, HandleKind::Location);
}

// Judges only the form of the path, which must be absolute; Designates is the one that asks the
// disk.
int32_t Ferrio::LocationStatus(PlObjectId location) {
  const std::string* path = LocationPath(location, "status");
  return path && !path->empty() && (*path)[0] == '/' ? 0 : PlFerrio_BadLocation;
}

// "/a/b.txt" gives "b.txt", a path without a separator gives itself, and the root gives an empty
// name.
PlErr Ferrio::LastName(PlObjectId location, PlObjectId name) {
  const std::string* path = LocationPath(location, "last name");
  const auto it = names_.find(name);
  if (!path || it == names_.end()) return PlFerrio_BadLocation;
  const size_t slash = path->rfind('/');
  it->second = slash == std::string::npos ? *path : path->substr(slash + 1);
  return PlErr_None;
}

PlErr Ferrio::SetLastName(PlObjectId location, PlObjectId name) {
  const std::string* text = NameText(name, "set last name");
  const auto it = locations_.find(location);
  if (!text || it == locations_.end() || !IsBareName(*text)) return PlFerrio_BadLocation;
  const size_t slash = it->second.rfind('/');
  if (slash == std::string::npos) return PlFerrio_BadLocation;
  // Keeps the text up to and including the last separator: "/a/b" with the name "c" becomes "/a/"
  // + "c".
  it->second = (slash == 0 ? std::string("/") : it->second.substr(0, slash + 1)) + *text;
  return PlErr_None;
}

PlErr Ferrio::AppendName(PlObjectId location, PlObjectId name) {
  const std::string* text = NameText(name, "append name");
  const auto it = locations_.find(location);
  if (!text || it == locations_.end() || !IsBareName(*text) || it->second.empty())
    return PlFerrio_BadLocation;
  // The root already ends in a separator, so "/" plus "a" gives "/a" and not "//a".
  it->second += (it->second == "/" ? "" : "/") + *text;
  return PlErr_None;
}

bool Ferrio::Designates(PlObjectId location) {
  const std::string* path = LocationPath(location, "designates");
  struct stat st {};
  return path && !path->empty() && ::stat(path->c_str(), &st) == 0;
}

PlObjectId Ferrio::NewName(const char* text) {
  const std::string s = text ? text : "";
  // Null or empty text makes an empty name, which LastName can fill later; SetLastName and
  // AppendName refuse it while it is empty.
  if (!s.empty() && !IsBareName(s)) return 0;
  const PlObjectId id = handles_.Issue(HandleKind::Name);
  if (id) names_[id] = s;
  return id;
}

const std::string* Ferrio::NameText(PlObjectId name, const char* what) {
  const auto it = names_.find(name);
  if (it != names_.end()) return &it->second;
  faults_.Add("stale-id", std::string(what) + " of name " + std::to_string(name));
  return nullptr;
}

void Ferrio::ReleaseName(PlObjectId name) {
  if (!NameText(name, "release")) return;
  names_.erase(name);
  handles_.Release(name, HandleKind::Name);
}

PlErr Ferrio::SpecialLocation(int32_t which, PlObjectId* location) {
  if (!location) return PlErr_MissingArgument;
  *location = 0;
  if (which != 2) return PlFerrio_NotFound;
  const std::string folder = dataFolder_.empty() ? DefaultDataFolder() : dataFolder_;
  std::error_code ec;
  const auto absolute = std::filesystem::absolute(folder, ec);
  if (ec || folder.empty()) return PlFerrio_BadLocation;
  std::filesystem::create_directories(absolute, ec);
  // The result of create_directories is not looked at, because this test overwrites ec and
  // decides: an existing folder passes, a plain file at that path does not.
  if (!std::filesystem::is_directory(absolute, ec)) return PlFerrio_IoError;
  *location = NewLocation(absolute.string());
  return *location ? PlErr_None : PlErr_OutOfMemory;
}

// Relative values of either variable are passed over. With neither usable the answer is empty,
// which SpecialLocation turns into PlFerrio_BadLocation.
std::string DefaultDataFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
    return std::string(xdg) + "/planora";
  if (const char* home = std::getenv("HOME"); home && *home == '/')
    return std::string(home) + "/.local/share/planora";
  return {};
}

} // namespace planora
