// A module's resource file: resources by (type, id). Built files come from
// tools/rescomp ("PNRS", version, directory, payloads; little-endian):
//   "PNRS" u32 version u32 count, count x {u32 type, i32 id, u32 offset, u32 size}
// String lists (STRS, STRF) hold u32 count, then per item u32 length and bytes.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace planora {

constexpr uint32_t kResourceFileVersion = 1;

class ResourceFile {
 public:
  using Key = std::pair<uint32_t, int32_t>;

  // Reads a built file; false with a reason on a bad or unreadable file.
  bool Load(const std::string& path, std::string& error);
  // The same from bytes in memory.
  bool Parse(const std::vector<uint8_t>& bytes, std::string& error);

  void Put(uint32_t type, int32_t id, std::vector<uint8_t> bytes);
  void PutStrings(uint32_t type, int32_t id, const std::vector<std::string>& items);
  // TEXT and DATA resources carry their length word in front of the bytes.
  void PutWithLength(uint32_t type, int32_t id, const std::string& bytes);
  void Remove(uint32_t type, int32_t id) { entries_.erase({type, id}); }

  const std::vector<uint8_t>* Find(uint32_t type, int32_t id) const;
  // Item n (from 1) of a string list; false when the list or item is absent.
  bool StringItem(uint32_t type, int32_t id, int32_t item, std::string& out) const;
  int32_t StringCount(uint32_t type, int32_t id) const;
  const std::map<Key, std::vector<uint8_t>>& Entries() const { return entries_; }
  const std::string& Path() const { return path_; }

 private:
  bool ParseStrings(const std::vector<uint8_t>& bytes, std::vector<std::string>* items) const;
  std::map<Key, std::vector<uint8_t>> entries_;
  std::string path_;
};

std::vector<uint8_t> EncodeStringList(const std::vector<std::string>& items);
std::string FourCCText(uint32_t code);

} // namespace planora
