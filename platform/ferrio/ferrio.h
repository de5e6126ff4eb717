// Ferrio, the host's file library: locations are POSIX paths behind ids,
// names are texts behind ids, folders and files act on the paths, and file
// type managers keep the types that file dialogs filter by. Every object id
// comes from the host's handle table, so a stale or foreign id is refused and
// recorded. Fault switches make each step fail on demand.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "addon/hostapi/host_table.h"
#include "platform/host/fault_log.h"
#include "platform/host/handle_table.h"

namespace planora {

struct FerrioFaults {
  int failOpen = 0;            // the n-th open from now fails (1: the next one); -1 every open
  int32_t shortRead = 0;       // a read gives at most this many bytes; 0 off
  int64_t failAfterBytes = -1; // writes fail once this many bytes were written; -1 off
  bool diskFull = false;       // every write answers disk full, writing nothing
  bool failClose = false;      // close answers an error (the file is closed all the same)
  bool failInit = false;       // the channel factory's initialisation answers an error
  bool noFactory = false;      // GetFactory answers none
  bool badFileStatus = false;  // new file objects report an error status
  bool openAtCreation = false; // new file objects are open already
};

struct FileTypeEntry {
  int32_t id = 0;
  std::string description, extension;
  uint32_t creator = 0, type = 0;
  int32_t group = 0;
};

class Ferrio {
 public:
  Ferrio(HandleTable& handleTable, FaultLog& faultLog) : handles_(handleTable), faults_(faultLog) {}
  ~Ferrio();
  Ferrio(const Ferrio&) = delete;
  Ferrio& operator=(const Ferrio&) = delete;

  FerrioFaults faults;
  // What was done with folders and file type managers, in words.
  std::vector<std::string> events;

  // Locations.
  PlObjectId NewLocation(const std::string& path);
  PlObjectId CopyLocation(PlObjectId location);
  void ReleaseLocation(PlObjectId location);
  const std::string* LocationPath(PlObjectId location, const char* what);
  int32_t LocationStatus(PlObjectId location);
  PlErr LastName(PlObjectId location, PlObjectId name);
  PlErr SetLastName(PlObjectId location, PlObjectId name);
  PlErr AppendName(PlObjectId location, PlObjectId name);
  bool Designates(PlObjectId location);
  size_t LiveLocations() const { return locations_.size(); }

  // Names: bare names, never holding a path separator.
  PlObjectId NewName(const char* text);
  const std::string* NameText(PlObjectId name, const char* what);
  void ReleaseName(PlObjectId name);

  // The special folder 2 is the data folder (made when asked for).
  void SetDataFolder(std::string path) { dataFolder_ = std::move(path); }
  PlErr SpecialLocation(int32_t which, PlObjectId* location);

  // Folders.
  PlObjectId NewFolder(PlObjectId location);
  void ReleaseFolder(PlObjectId folder);
  PlErr CreateEntry(PlObjectId folder, PlObjectId name);
  PlErr RenameEntry(PlObjectId folder, PlObjectId oldName, PlObjectId newName);
  PlErr DeleteEntry(PlObjectId folder, PlObjectId name);
  int32_t EntryKind(PlObjectId folder, PlObjectId name, int32_t* status);

  // Files.
  PlObjectId NewFile(PlObjectId location, int32_t writeMode);
  void ReleaseFile(PlObjectId file);
  int32_t FileStatus(PlObjectId file);
  PlErr Open(PlObjectId file, int32_t access);
  int32_t IsOpen(PlObjectId file);
  PlErr Close(PlObjectId file);
  PlErr Read(PlObjectId file, void* buffer, int32_t count, int32_t* countRead);
  PlErr Write(PlObjectId file, const void* buffer, int32_t count, int32_t* written);
  PlErr SetPosition(PlObjectId file, int64_t position);
  PlErr GetPosition(PlObjectId file, int64_t* position);
  PlErr DataLength(PlObjectId file, int64_t* length);
  size_t LiveFiles() const { return files_.size(); }
  size_t OpenFiles() const;

  // Memory for the add-on's channel objects, and the factory's static object.
  void* ObjectMemNew(int32_t size);
  void ObjectMemFree(void* block);
  size_t LiveObjectBlocks() const { return objectBlocks_.size(); }
  PlObjectId NewStaticObject();
  void ReleaseStaticObject(PlObjectId object);
  size_t LiveStaticObjects() const { return statics_.size(); }

  // File type managers.
  PlObjectId NewTypeManager(const std::string& name);
  void ReleaseTypeManager(PlObjectId manager);
  int32_t AddFileType(PlObjectId manager, FileTypeEntry entry);
  PlErr RemoveFileType(PlObjectId manager, int32_t typeId);
  const FileTypeEntry* FindFileType(PlObjectId manager, int32_t typeId) const;
  size_t LiveTypeManagers() const { return managers_.size(); }

 private:
  struct FileObject {
    std::string path;
    int32_t writeMode = 0;
    int fd = -1;
    int32_t access = 0;
    int64_t written = 0;
  };
  struct TypeManager {
    std::string name;
    std::vector<FileTypeEntry> types;
    int32_t nextId = 1;
  };
  FileObject* FindFile(PlObjectId file, const char* what);
  bool TakeOpenFault();
  // The folder path and entry name, or null after a fault for a bad id.
  bool EntryPath(PlObjectId folder, PlObjectId name, const char* what, std::string& path);

  HandleTable& handles_;
  FaultLog& faults_;
  std::map<PlObjectId, std::string> locations_;
  std::map<PlObjectId, std::string> names_;
  std::map<PlObjectId, std::string> folders_;
  std::map<PlObjectId, FileObject> files_;
  std::map<PlObjectId, TypeManager> managers_;
  std::set<void*> objectBlocks_;
  std::set<PlObjectId> statics_;
  std::string dataFolder_;
};

// The data folder when none is given: $XDG_DATA_HOME/planora, else
// $HOME/.local/share/planora.
std::string DefaultDataFolder();

} // namespace planora
