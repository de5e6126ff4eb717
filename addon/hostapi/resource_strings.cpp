/*
 * Reads string-list items and length-prefixed resources through the host's resource calls. The
 * plain readers only report success, while the two in hostapi check the initialised flag, switch
 * resource files around the read and put a warning in the buffer when it fails. Raw data is copied
 * into a handle of its own.
 */
#include "addon/hostapi/resource_strings.h"

#include <cstring>

#include "addon/hostapi/host_libraries_access.h"
#include "addon/hostapi/memory_handles.h"
#include "addon/hostapi/module_state.h"

namespace {

bool ReadListItem(uint32_t type, char* buffer, int32_t size, int16_t list, int16_t item) {
  if (!buffer || size <= 0) return false;
  return hostapi::Kv().resString(type, list, item, PlResFile_All, buffer, size) != 0;
}

// A buffer of no size gives null too; otherwise the answer is the buffer itself, holding the item
// or one of the two warnings.
char* ReadWithWarnings(uint32_t type, char* buffer, int32_t size, int16_t list, int16_t item,
                       const char* failed, const char* notInited) {
  if (!buffer || size <= 0) return nullptr;
  buffer[0] = 0;
  if (!hostapi::IsAddOnInited()) {
    hostapi::Kv().strCopy(buffer, notInited, size);
    return buffer;
  }
  const int32_t previous = hostapi::UseOwnResources();
  const bool found = ReadListItem(type, buffer, size, list, item);
  // Restored before the result is looked at, so a failed read also leaves the host's current file
  // unchanged.
  hostapi::RestoreResources(previous);
  if (!found) hostapi::Kv().strCopy(buffer, failed, size);
  return buffer;
}

} // namespace

bool PLAPI_Resource_GetLocStr(char* buffer, int32_t size, int16_t list, int16_t item) {
  return ReadListItem(kLocalisedList, buffer, size, list, item);
}

bool PLAPI_Resource_GetFixStr(char* buffer, int32_t size, int16_t list, int16_t item) {
  return ReadListItem(kFixedList, buffer, size, list, item);
}

namespace hostapi {

char* GetLocString(char* buffer, int32_t size, int16_t list, int16_t item) {
  return ReadWithWarnings(kLocalisedList, buffer, size, list, item,
                          "Warning at GetLocString: PLAPI_Resource_GetLocStr Failed!\n",
                          "Warning at GetLocString: Extension is not inited yet/already!\n");
}

char* GetFixString(char* buffer, int32_t size, int16_t list, int16_t item) {
  return ReadWithWarnings(kFixedList, buffer, size, list, item,
                          "Warning at GetFixString: PLAPI_Resource_GetFixStr Failed!\n",
                          "Warning at GetFixString: Extension is not inited yet/already!\n");
}

PlHandle LoadResourceData(uint32_t type, int32_t id) {
  if (OwnResourceFile() == -1) return 0;
  const void* data = nullptr;
  int32_t size = 0;
  if (Kv().resData(type, id, OwnResourceFile(), &data, &size) != PlErr_None || !data || size < 4)
    return 0;
  const auto* bytes = static_cast<const uint8_t*>(data);
  // The length is stored low byte first: 0A 00 00 00 means 10.
  const uint32_t n = uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
                     (uint32_t(bytes[3]) << 24);
  // With 10 bytes in all, n can be 1 to 6; 7 would copy past the end.
  if (n == 0 || n > uint32_t(size - 4)) return 0;
  const PlHandle h = HandleNew(int32_t(n));
  if (!h) return 0;
  HandleLock(h);
  std::memcpy(HandleAddress(h), bytes + 4, n);
  HandleUnlock(h);
  // The caller owns the handle.
  return h;
}

} // namespace hostapi
