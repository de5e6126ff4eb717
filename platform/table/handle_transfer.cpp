/*
 * Copies the bytes of memory handles into stored records and back into new handles. A memo goes
 * slot by slot: its parameter list through ReadParams or WriteParams, the other slots as plain
 * bytes. ReadParams and ReadMemo fill a local result and move it out at the end, so a failed read
 * leaves the caller's output as it was. FreeParams takes apart a list such as WriteParams makes.
 */
#include "platform/table/handle_transfer.h"

#include <cstring>

#include "platform/project/record_bytes.h"

namespace planora {

namespace {
constexpr size_t kEntry = sizeof(PlParamEntry);
// An array entry keeps the handle of its array in the bytes of the value field.
constexpr size_t kArrayHandle = offsetof(PlParamEntry, value);

bool IsArrayEntry(const uint8_t* entry) {
  return Field<int16_t>(entry, offsetof(PlParamEntry, dimension)) == PlParamArray;
}
} // namespace

bool ReadHandleBytes(MemoryManager& m, PlHandle h, std::vector<uint8_t>& out) {
  const int32_t size = m.Size(h);
  if (size < 0) return false;
  const auto* p = static_cast<const uint8_t*>(m.Address(h));
  out.assign(p, p + size);
  return true;
}

PlHandle NewHandleWith(MemoryManager& m, const std::vector<uint8_t>& bytes) {
  return m.NewCopy(bytes.data(), int32_t(bytes.size()));
}

bool ReadParams(MemoryManager& m, PlHandle h, StoredParams& out) {
  const int32_t size = m.Size(h);
  // A negative size means a bad handle, while a size of 0 passes and gives an empty list.
  if (size < 0 || size_t(size) % kEntry != 0) return false;
  const auto* entries = static_cast<const uint8_t*>(m.Address(h));
  StoredParams read;
  std::vector<uint8_t> array;
  for (size_t at = 0; at < size_t(size); at += kEntry) {
    PlParamEntry entry;
    std::memcpy(&entry, entries + at, kEntry);
    array.clear();
    if (IsArrayEntry(entries + at)) {
      const auto owned = Field<PlHandle>(&entry, kArrayHandle);
      if (owned && !ReadHandleBytes(m, owned, array)) return false;
      // The stored entry must not carry a handle id of the caller's memory; the array's bytes go
      // beside it in Append instead.
      SetField<PlHandle>(&entry, kArrayHandle, 0);
    }
    read.Append(entry, array);
  }
  read.ShrinkToFit();
  out = std::move(read);
  return true;
}

void FreeParams(MemoryManager& m, PlHandle h) {
  if (!h) return;
  const int32_t size = m.Size(h);
  auto* p = static_cast<uint8_t*>(m.Address(h));
  // The array handles go first, since their ids are found only in the list's own bytes.
  for (size_t at = 0; p && size > 0 && at + kEntry <= size_t(size); at += kEntry)
    if (IsArrayEntry(p + at)) m.Dispose(Field<PlHandle>(p + at, kArrayHandle));
  m.Dispose(h);
}

PlHandle WriteParams(MemoryManager& m, const StoredParams& params) {
  const PlHandle h = m.New(int32_t(size_t(params.Count()) * kEntry));
  if (!h) return 0;
  auto* p = static_cast<uint8_t*>(m.Address(h));
  for (size_t k = 0; k < size_t(params.Count()); ++k) {
    params.CopyEntry(int32_t(k), p + k * kEntry);
    if (!IsArrayEntry(p + k * kEntry)) continue;
    const std::span<const uint8_t> values = params.Array(int32_t(k));
    const PlHandle owned = m.NewCopy(values.data(), int32_t(values.size()));
    SetField<PlHandle>(p + k * kEntry, kArrayHandle, owned);
    if (!owned) {
      FreeParams(m, h);
      return 0;
    }
  }
  return h;
}

bool ReadMemo(MemoryManager& m, const void* memo, StoredMemo& out) {
  StoredMemo read;
  if (memo) {
    for (int32_t slot : PlMemoSlots) {
      const auto h = Field<PlHandle>(memo, size_t(slot));
      if (!h) continue;
      if (slot == PlMemo_Params) {
        if (!ReadParams(m, h, read.params)) return false;
        read.hasParams = true;
      } else if (!ReadHandleBytes(m, h, read.slots[slot])) {
        return false;
      }
    }
  }
  out = std::move(read);
  return true;
}

bool WriteMemo(MemoryManager& m, const StoredMemo& stored, void* memo) {
  std::memset(memo, 0, PlMemoSize);
  bool ok = true;
  for (const auto& [slot, bytes] : stored.slots) {
    const PlHandle h = NewHandleWith(m, bytes);
    SetField<PlHandle>(memo, size_t(slot), h);
    // A failure does not end the filling; the memo then holds a mix of handles and zeros that the
    // loop at the end clears up.
    ok = ok && h != 0;
  }
  if (stored.hasParams) {
    const PlHandle h = WriteParams(m, stored.params);
    SetField<PlHandle>(memo, PlMemo_Params, h);
    ok = ok && h != 0;
  }
  if (ok) return true;
  for (int32_t slot : PlMemoSlots) {
    const auto h = Field<PlHandle>(memo, size_t(slot));
    if (slot == PlMemo_Params) FreeParams(m, h);
    else m.Dispose(h);
  }
  // Leaves no ids of disposed handles in the caller's record.
  std::memset(memo, 0, PlMemoSize);
  return false;
}

} // namespace planora
