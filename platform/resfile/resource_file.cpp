/*
 * Reads a resource file into a map from type and id to bytes, and encodes and decodes the string
 * lists stored there. Load reads the whole file and leaves the checking to Parse; lookups then
 * work on the map alone. Numbers are little-endian, assembled byte by byte, so the host's byte
 * order doesn't matter.
 */
#include "platform/resfile/resource_file.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace planora {

namespace {

uint32_t ReadU32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void AppendU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

} // namespace

std::string FourCCText(uint32_t code) {
  std::string s(4, ' ');
  // The highest byte comes first: 0x41424344 gives "ABCD".
  for (int i = 0; i < 4; ++i) s[size_t(i)] = char(code >> (24 - 8 * i));
  return s;
}

// Each string follows its length, without a terminator: a list of just "ab" takes 4 + 4 + 2 = 10
// bytes.
std::vector<uint8_t> EncodeStringList(const std::vector<std::string>& items) {
  std::vector<uint8_t> out;
  AppendU32(out, uint32_t(items.size()));
  for (const std::string& s : items) {
    AppendU32(out, uint32_t(s.size()));
    out.insert(out.end(), s.begin(), s.end());
  }
  return out;
}

bool ResourceFile::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open resource file " + path;
    return false;
  }
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!Parse(bytes, error)) {
    error = path + ": " + error;
    return false;
  }
  path_ = path;
  return true;
}

bool ResourceFile::Parse(const std::vector<uint8_t>& bytes, std::string& error) {
  const size_t n = bytes.size();
  if (n < 12 || std::memcmp(bytes.data(), "PNRS", 4) != 0) {
    error = "not a resource file";
    return false;
  }
  if (ReadU32(&bytes[4]) != kResourceFileVersion) {
    error = "unknown resource file version";
    return false;
  }
  const uint32_t count = ReadU32(&bytes[8]);
  // Dividing the room left avoids a product that could overflow: 44 bytes leave 32 after the
  // header, so at most 2 directory entries.
  if (count > (n - 12) / 16) {
    error = "directory runs past the end";
    return false;
  }
  std::map<Key, std::vector<uint8_t>> entries;
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* d = &bytes[12 + size_t(i) * 16];
    const uint32_t type = ReadU32(d);
    const auto id = int32_t(ReadU32(d + 4));
    const uint32_t offset = ReadU32(d + 8), size = ReadU32(d + 12);
    // Offsets count from the start of the file. Testing offset first keeps n - offset from
    // wrapping below zero.
    if (offset > n || size > n - offset) {
      error = "resource " + FourCCText(type) + " " + std::to_string(id) + " runs past the end";
      return false;
    }
    // A repeated type and id replaces the earlier entry.
    entries[{type, id}].assign(bytes.begin() + offset, bytes.begin() + offset + size);
  }
  // Swapped in only after every entry has passed, so a failed parse keeps the previous contents.
  entries_ = std::move(entries);
  return true;
}

void ResourceFile::Put(uint32_t type, int32_t id, std::vector<uint8_t> bytes) {
  entries_[{type, id}] = std::move(bytes);
}

void ResourceFile::PutStrings(uint32_t type, int32_t id, const std::vector<std::string>& items) {
  Put(type, id, EncodeStringList(items));
}

void ResourceFile::PutWithLength(uint32_t type, int32_t id, const std::string& bytes) {
  std::vector<uint8_t> out;
  AppendU32(out, uint32_t(bytes.size()));
  out.insert(out.end(), bytes.begin(), bytes.end());
  Put(type, id, std::move(out));
}

// The pointer leads into the map; a Put to the same key changes what it shows, and a new Parse
// ends its life.
const std::vector<uint8_t>* ResourceFile::Find(uint32_t type, int32_t id) const {
  const auto it = entries_.find({type, id});
  return it == entries_.end() ? nullptr : &it->second;
}

bool ResourceFile::ParseStrings(const std::vector<uint8_t>& b,
                                std::vector<std::string>* items) const {
  if (b.size() < 4) return false;
  const uint32_t count = ReadU32(b.data());
  size_t pos = 4;
  for (uint32_t i = 0; i < count; ++i) {
    // pos never exceeds the size, so the subtraction can't wrap. Bytes after the last string are
    // ignored.
    if (b.size() - pos < 4) return false;
    const uint32_t len = ReadU32(&b[pos]);
    pos += 4;
    if (len > b.size() - pos) return false;
    if (items) items->emplace_back(reinterpret_cast<const char*>(&b[pos]), len);
    pos += len;
  }
  return true;
}

bool ResourceFile::StringItem(uint32_t type, int32_t id, int32_t item, std::string& out) const {
  const auto* b = Find(type, id);
  std::vector<std::string> items;
  // Items are numbered from 1. Any failure leaves out unchanged, as the strings are first gathered
  // in a local list.
  if (!b || !ParseStrings(*b, &items) || item < 1 || size_t(item) > items.size()) return false;
  out = items[size_t(item) - 1];
  return true;
}

int32_t ResourceFile::StringCount(uint32_t type, int32_t id) const {
  const auto* b = Find(type, id);
  // The whole list is walked before its count is believed; -1 marks a missing or malformed one, 0
  // an empty one.
  if (!b || !ParseStrings(*b, nullptr)) return -1;
  return int32_t(ReadU32(b->data()));
}

} // namespace planora
