/*
 * Keeps the blocks in a map by id pair and converts between lists of records and the bytes of a
 * block. Building writes a count and then each record's header and data; splitting walks the same
 * layout back and checks every length before it reads that far. Byte order is decided twice: the
 * block's sign governs the count, each record's own sign the rest of its header.
 */
#include "platform/project/addon_data.h"

#include <cstdio>

namespace planora {

namespace {

// Shifts fix the byte order on whatever machine runs this: 0x01020304 goes out as 04 03 02 01, or
// as 01 02 03 04 with `other` set.
void Put32(std::vector<uint8_t>& b, uint32_t v, bool other) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (other ? 24 - 8 * i : 8 * i)));
}

void Put16(std::vector<uint8_t>& b, uint16_t v, bool other) {
  b.push_back(uint8_t(other ? v >> 8 : v));
  b.push_back(uint8_t(other ? v : v >> 8));
}

uint32_t Get32(const uint8_t* p, bool other) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= uint32_t(p[i]) << (other ? 24 - 8 * i : 8 * i);
  return v;
}

} // namespace

const ModuleData* AddonData::Find(IdPair owner) const {
  const auto it = blocks_.find(owner);
  return it == blocks_.end() ? nullptr : &it->second;
}

void AddonData::Store(IdPair owner, ModuleData data) { blocks_[owner] = std::move(data); }

bool AddonData::Erase(IdPair owner) { return blocks_.erase(owner) > 0; }

ModuleData BuildModuleDataBlock(const std::vector<ModuleDataRecordView>& records,
                                uint16_t blockSign) {
  ModuleData block;
  block.sign = blockSign;
  Put32(block.bytes, uint32_t(records.size()), blockSign != kSignThisOrder);
  for (const ModuleDataRecordView& r : records) {
    const bool other = r.sign != kSignThisOrder;
    Put16(block.bytes, r.sign, false); // reads the same in either order
    Put16(block.bytes, 0, false);
    Put32(block.bytes, r.id, other);
    Put32(block.bytes, uint32_t(r.version), other);
    // The length counts the 16 header bytes too: 5 bytes of data give 21, and the next record
    // follows without padding.
    Put32(block.bytes, uint32_t(r.data.size() + 16), other);
    block.bytes.insert(block.bytes.end(), r.data.begin(), r.data.end());
  }
  return block;
}

bool SplitModuleDataBlock(const ModuleData& block, std::vector<ModuleDataRecordView>& out,
                          std::string& error) {
  out.clear();
  const std::vector<uint8_t>& b = block.bytes;
  if (b.size() < 4) {
    error = "block shorter than its record count";
    return false;
  }
  const uint32_t count = Get32(b.data(), block.sign != kSignThisOrder);
  size_t at = 4;
  for (uint32_t i = 0; i < count; ++i) {
    // `at` never passes the end, because each length was checked against the bytes left, so this
    // unsigned subtraction cannot wrap.
    if (b.size() - at < 16) {
      error = "record " + std::to_string(i + 1) + " of " + std::to_string(count) +
              " has no room for its header";
      return false;
    }
    ModuleDataRecordView r;
    r.sign = uint16_t(b[at] | b[at + 1] << 8);
    const bool other = r.sign != kSignThisOrder;
    r.id = Get32(&b[at + 4], other);
    r.version = int32_t(Get32(&b[at + 8], other));
    const uint32_t length = Get32(&b[at + 12], other);
    // A length under 16 would end inside its own header, and 0 would read the same record again.
    // Records split before a failure stay in `out`.
    if (length < 16 || length > b.size() - at) {
      error = "record " + std::to_string(i + 1) + " has the length " + std::to_string(length);
      return false;
    }
    r.data.assign(b.begin() + long(at + 16), b.begin() + long(at + length));
    out.push_back(std::move(r));
    at += length;
  }
  return true;
}

std::string IdPairText(IdPair pair) {
  char text[24];
  std::snprintf(text, sizeof text, "%08X:%08X", unsigned(pair.first), unsigned(pair.second));
  return text;
}

bool ParseIdPair(const std::string& text, IdPair& out) {
  if (text.size() != 17 || text[8] != ':') return false;
  uint32_t words[2] = {0, 0};
  for (int w = 0; w < 2; ++w)
    for (int i = 0; i < 8; ++i) {
      const char c = text[size_t(w * 9 + i)];
      // Lower-case digits are refused, so only the spelling IdPairText writes is accepted.
      const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (d < 0) return false;
      words[w] = words[w] << 4 | uint32_t(d);
    }
  out = {words[0], words[1]};
  return true;
}

} // namespace planora
