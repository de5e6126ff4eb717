// File type managers of the file library.
#include "platform/ferrio/ferrio.h"

namespace planora {

// Keeps lists of file types, each under a manager id from the handle table, and notes most changes
// in events as text. A manager has to exist before types are added, and releasing it drops the
// types it still holds. Type ids are counted per manager, so one means something only together
// with its manager.
PlObjectId Ferrio::NewTypeManager(const std::string& name) {
  const PlObjectId id = handles_.Issue(HandleKind::TypeManager);
  if (!id) return 0;
  managers_[id].name = name;
  events.push_back("file type manager \"" + name + "\"");
  return id;
}

void Ferrio::ReleaseTypeManager(PlObjectId manager) {
  const auto it = managers_.find(manager);
  if (it == managers_.end()) {
    faults_.Add("stale-id", "release of file type manager " + std::to_string(manager));
    return;
  }
  // Reported only when types are left, which shows that the owner did not remove them first.
  if (!it->second.types.empty())
    events.push_back("file type manager \"" + it->second.name + "\" released with " +
                     std::to_string(it->second.types.size()) + " type(s)");
  managers_.erase(it);
  handles_.Release(manager, HandleKind::TypeManager);
}

int32_t Ferrio::AddFileType(PlObjectId manager, FileTypeEntry entry) {
  const auto it = managers_.find(manager);
  if (it == managers_.end()) {
    faults_.Add("stale-id", "file type of manager " + std::to_string(manager));
    return 0;
  }
  // Numbers start at 1 and are not reused after a removal, which leaves 0 free as the failure
  // answer.
  entry.id = it->second.nextId++;
  // The text must be built before the move below empties the entry.
  events.push_back("file type manager \"" + it->second.name + "\" adds \"" + entry.description +
                   "\" ." + entry.extension + " in group " + std::to_string(entry.group));
  it->second.types.push_back(std::move(entry));
  return it->second.types.back().id;
}

PlErr Ferrio::RemoveFileType(PlObjectId manager, int32_t typeId) {
  const auto it = managers_.find(manager);
  if (it == managers_.end()) return PlFerrio_BadLocation;
  auto& types = it->second.types;
  for (auto t = types.begin(); t != types.end(); ++t)
    if (t->id == typeId) {
      // The description is read before erase, which invalidates the iterator; returning at once
      // avoids stepping it further.
      events.push_back("file type manager \"" + it->second.name + "\" removes \"" +
                       t->description + "\"");
      types.erase(t);
      return PlErr_None;
    }
  return PlFerrio_NotFound;
}

// The pointer is into the manager's vector, so adding or removing a type, or releasing the
// manager, can invalidate it.
const FileTypeEntry* Ferrio::FindFileType(PlObjectId manager, int32_t typeId) const {
  const auto it = managers_.find(manager);
  if (it == managers_.end()) return nullptr;
  for (const FileTypeEntry& t : it->second.types)
    if (t.id == typeId) return &t;
  return nullptr;
}

} // namespace planora
