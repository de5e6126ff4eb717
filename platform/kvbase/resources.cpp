/*
 * Keeps the list of open resource files and answers lookups of strings, counts and raw data from
 * them. Search turns a selector into an ordered list of candidate files, and the queries take the
 * first candidate that has the resource. The file pointers are borrowed, so a file must be closed
 * here before it is destroyed.
 */
#include "platform/kvbase/resources.h"

#include <algorithm>

namespace planora {

// Closing first keeps one entry per id. Reopening makes the file the newest and, if it was
// current, leaves no file current.
void ResourceManager::Open(int32_t id, const ResourceFile* file) {
  Close(id);
  open_.emplace_back(id, file);
}

bool ResourceManager::Close(int32_t id) {
  const auto it = std::find_if(open_.begin(), open_.end(), [&](auto& e) { return e.first == id; });
  if (it == open_.end()) return false;
  open_.erase(it);
  if (current_ == id) current_ = -1;
  return true;
}

bool ResourceManager::IsOpen(int32_t id) const {
  return std::any_of(open_.begin(), open_.end(), [&](auto& e) { return e.first == id; });
}

int32_t ResourceManager::Use(int32_t id) {
  const int32_t previous = current_;
  if (id == -1 || IsOpen(id)) current_ = id;
  return previous;
}

std::vector<const ResourceFile*> ResourceManager::Search(int32_t selector) const {
  std::vector<const ResourceFile*> out;
  auto add = [&](int32_t id) {
    for (auto& [fid, f] : open_)
      if (fid == id && std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
  };
  if (selector == PlResFile_All) {
    add(current_);
    // This walk meets the current file again, and add skips it: with 1, 2 and 3 opened in that
    // order and 2 current, the result is 2, 3, 1.
    for (auto it = open_.rbegin(); it != open_.rend(); ++it) add(it->first);
  } else if (selector == PlResFile_Current) {
    add(current_);
  } else {
    add(selector);
  }
  return out;
}

// The first file that has the list settles the answer, even when the item is missing from it.
bool ResourceManager::String(uint32_t type, int32_t list, int32_t item, int32_t selector,
                             std::string& out) const {
  for (const ResourceFile* f : Search(selector))
    if (f->Find(type, list)) return f->StringItem(type, list, item, out);
  return false;
}

int32_t ResourceManager::StringCount(uint32_t type, int32_t list, int32_t selector) const {
  for (const ResourceFile* f : Search(selector))
    if (f->Find(type, list)) return f->StringCount(type, list);
  return -1;
}

const std::vector<uint8_t>* ResourceManager::Data(uint32_t type, int32_t id,
                                                  int32_t selector) const {
  for (const ResourceFile* f : Search(selector))
    if (const auto* b = f->Find(type, id)) return b;
  return nullptr;
}

} // namespace planora
