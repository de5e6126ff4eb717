#include <cstdint>
#include <cstring>

#include "platform/project/record_bytes.h"
#include "platform/project/stored_records.h"

namespace planora {

namespace {

// An entry's parts: those kept whole, then those kept up to their last byte
// that is not zero. A kept entry is the whole parts, the trimmed parts'
// lengths (two bytes each), the array's length (four bytes), then the
// trimmed parts' used bytes and the array's bytes.
struct Part {
  size_t at, size;
};
constexpr Part kWhole[] = {{0, offsetof(PlParamEntry, name)},
                           {offsetof(PlParamEntry, rows), offsetof(PlParamEntry, value) - offsetof(PlParamEntry, rows)}};
constexpr Part kTrimmed[] = {{offsetof(PlParamEntry, name), sizeof(PlParamEntry::name)},
                             {offsetof(PlParamEntry, description), sizeof(PlParamEntry::description)},
                             {offsetof(PlParamEntry, value), sizeof(PlParamEntry::value)}};
constexpr size_t kWholeBytes = kWhole[0].size + kWhole[1].size;
constexpr size_t kHeadBytes = kWholeBytes + 2 * std::size(kTrimmed) + 4;
static_assert(kWholeBytes + kTrimmed[0].size + kTrimmed[1].size + kTrimmed[2].size == sizeof(PlParamEntry));

// Most of a part is the zeros after its text: they are passed over eight
// bytes at a time, then the last word that holds one is looked at byte by byte.
size_t UsedBytes(const uint8_t* p, size_t size) {
  for (uint64_t word; size >= sizeof word; size -= sizeof word) {
    std::memcpy(&word, p + size - sizeof word, sizeof word);
    if (word != 0) break;
  }
  while (size > 0 && p[size - 1] == 0) --size;
  return size;
}

} // namespace

int32_t StoredParams::Count() const {
  return bytes_.empty() ? 0 : int32_t(Field<uint32_t>(bytes_.data(), bytes_.size() - 4));
}

size_t StoredParams::Start(int32_t k) const { return Field<uint32_t>(bytes_.data(), StartAt(k, Count())); }

void StoredParams::CopyEntry(int32_t k, uint8_t* out) const {
  const uint8_t* in = bytes_.data() + Start(k);
  for (const Part& part : kWhole) {
    std::memcpy(out + part.at, in, part.size);
    in += part.size;
  }
  const uint8_t* used = in + kHeadBytes - kWholeBytes;
  for (const Part& part : kTrimmed) {
    const auto n = Field<uint16_t>(in, 0);
    std::memcpy(out + part.at, used, n);
    std::memset(out + part.at + n, 0, part.size - n);
    used += n;
    in += 2;
  }
}

PlParamEntry StoredParams::Entry(int32_t k) const {
  PlParamEntry entry;
  CopyEntry(k, reinterpret_cast<uint8_t*>(&entry));
  return entry;
}

std::vector<uint8_t> StoredParams::Entries() const {
  const int32_t count = Count();
  std::vector<uint8_t> out(size_t(count) * sizeof(PlParamEntry));
  for (int32_t k = 0; k < count; ++k) CopyEntry(k, out.data() + size_t(k) * sizeof(PlParamEntry));
  return out;
}

std::span<const uint8_t> StoredParams::Array(int32_t k) const {
  const uint8_t* head = bytes_.data() + Start(k);
  size_t at = kHeadBytes;
  for (size_t part = 0; part < std::size(kTrimmed); ++part)
    at += Field<uint16_t>(head, kWholeBytes + 2 * part);
  return {head + at, Field<uint32_t>(head, kHeadBytes - 4)};
}

std::span<const uint8_t> StoredParams::Name(int32_t k) const {
  const uint8_t* head = bytes_.data() + Start(k);
  return {head + kHeadBytes, Field<uint16_t>(head, kWholeBytes)};
}

void StoredParams::Append(const PlParamEntry& entry, std::span<const uint8_t> array) {
  const auto* in = reinterpret_cast<const uint8_t*>(&entry);
  size_t used[std::size(kTrimmed)];
  size_t size = kHeadBytes + array.size();
  for (size_t part = 0; part < std::size(kTrimmed); ++part) {
    used[part] = UsedBytes(in + kTrimmed[part].at, kTrimmed[part].size);
    size += used[part];
  }
  // The new entry goes where the starts were; they move past it, and its
  // own start and the count follow them.
  const int32_t count = Count();
  const size_t start = count == 0 ? 0 : StartAt(0, count);
  bytes_.resize(start + size + 4 * size_t(count + 2));
  std::memmove(bytes_.data() + start + size, bytes_.data() + start, 4 * size_t(count));
  SetField<uint32_t>(bytes_.data(), StartAt(count, count + 1), uint32_t(start));
  SetField<uint32_t>(bytes_.data(), bytes_.size() - 4, uint32_t(count + 1));
  uint8_t* out = bytes_.data() + start;
  for (const Part& part : kWhole) {
    std::memcpy(out, in + part.at, part.size);
    out += part.size;
  }
  for (size_t n : used) {
    SetField<uint16_t>(out, 0, uint16_t(n));
    out += 2;
  }
  SetField<uint32_t>(out, 0, uint32_t(array.size()));
  out += 4;
  for (size_t part = 0; part < std::size(kTrimmed); ++part) {
    std::memcpy(out, in + kTrimmed[part].at, used[part]);
    out += used[part];
  }
  if (!array.empty()) std::memcpy(out, array.data(), array.size());
}

void StoredParams::ShrinkToFit() {
  bytes_.shrink_to_fit();
}

} // namespace planora
