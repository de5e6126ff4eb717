// The identity record of element user data (1.126's operations) and the
// plain user-data header operations.
#include "addon/elements/elem_user_data.h"

#include <cstring>

#include "addon/elements/elem_host.h"
#include "addon/hostapi/hostapi.h"
#include "addon/elements/record_fields.h"

using namespace hostapi;

namespace {

constexpr int16_t kSignWW = int16_t(PlatformSign);
constexpr int16_t kSignMM = int16_t(OtherPlatformSign);
constexpr int32_t kIdentitySize = int32_t(sizeof(ElemIdentityRecord));
constexpr int32_t kOldIdentitySize = int32_t(sizeof(OldElemIdentityRecord));

// An identity record written in the other byte order, in this one.
void SwapIdentity(ElemIdentityRecord& r) {
  // The characters of globalId have no byte order and stay as they are. The sign is set rather
  // than swapped, so the record now counts as written in this order.
  Kv().swap2(&r.version);
  Kv().swap4(&r.uniqueId);
  Kv().swap4(&r.instanceNumber);
  Kv().swap4(&r.zero);
  r.sign = kSignWW;
}

// Zeroing the whole record first keeps stray stack bytes out of what is stored with the element.
ElemIdentityRecord FreshIdentity() {
  ElemIdentityRecord r;
  std::memset(&r, 0, sizeof r);
  r.sign = kSignWW;
  r.version = HostDataVersion;
  return r;
}

// A globalId that fills the array is stored without a NUL, so readers must add their own. A null
// globalId stores an empty one, and the clearing removes the tail of a longer earlier text.
void PutLink(ElemIdentityRecord& r, int32_t uniqueId, const char* globalId, int32_t instanceNumber) {
  r.uniqueId = uniqueId;
  r.instanceNumber = instanceNumber;
  std::memset(r.globalId, 0, sizeof r.globalId);
  if (globalId) std::memcpy(r.globalId, globalId, strnlen(globalId, sizeof r.globalId));
}

// The bytes travel in a temporary handle, which is disposed of here whether or not the host
// accepted them.
bool SetUserData(int32_t type, int32_t index, int16_t version, const void* bytes, int32_t size) {
  PlHandle h = HandleNew(size);
  if (!h) return false;
  std::memcpy(HandleAddress(h), bytes, size_t(size));
  const bool ok = ElemUserData_Set(type, index, kSignWW, version, h);
  HostMemDispose(h);
  return ok;
}

void ReportShortUserData(int32_t type, int32_t index, int32_t size, int32_t needed) {
  CXString line;
  line.Format("Warning: The user data of element %d:%d holds %d bytes, fewer than the %d of its "
              "identity record; it is ignored.",
              int(type), int(index), int(size), int(needed));
  ReportStream().Put(line.GetText()).EndLine();
}

} // namespace

// The handle stays with the caller; both callers in this code dispose of it after the call. Sign
// and version are passed here in the opposite order to the record's fields.
bool ElemUserData_Set(int32_t type, int32_t index, int16_t sign, int16_t version, PlHandle handle) {
  UserDataRecord r{version, sign, 10, 0, handle};
  return ElemSetUserDataOf(type, index, &r) == PlErr_None;
}

// On true the caller owns the handle and must dispose of it. On false the outputs are left
// untouched.
bool ElemUserData_Get(int32_t type, int32_t index, int16_t* sign, int16_t* version,
                      PlHandle* handle) {
  if (!sign || !version || !handle) return false;
  UserDataRecord r{};
  const PlErr e = ElemGetUserDataOf(type, index, &r);
  if (e != PlErr_None || !r.data) return false;
  // An empty handle counts as no user data and is disposed of here, since the caller never sees
  // it.
  if (HandleSize(r.data) <= 0) {
    HostMemDispose(r.data);
    return false;
  }
  *sign = r.sign;
  *version = r.version;
  *handle = r.data;
  return true;
}

PlErr ElemRec_WriteUserData(ElemRecArray array, int32_t i, const char* globalId,
                            int32_t instanceNumber) {
  // The element must exist before data can be attached, and its index and unique id are read from
  // the record only after this call.
  const PlErr e = ElemRec_Create(array, i);
  if (e != PlErr_None) return e;
  ElemIdentityRecord r = FreshIdentity();
  PutLink(r, ElemRec_GetUniqueId(array, i), globalId, instanceNumber);
  SetUserData(ElemRec_GetType(array, i), ElemRec_GetIndex(array, i), HostDataVersion, &r, kIdentitySize);
  return e;
}

bool ElemRec_UpdateUserData(ElemRecArray array, int32_t i, const char* globalId,
                            int32_t instanceNumber) {
  const int32_t type = ElemRec_GetType(array, i), index = ElemRec_GetIndex(array, i);
  int16_t sign = 0, version = 0;
  PlHandle old = 0;
  ElemIdentityRecord r = FreshIdentity();
  int32_t oldSize = 0;
  if (ElemUserData_Get(type, index, &sign, &version, &old)) oldSize = HandleSize(old);
  // Shorter data is not copied, so the fresh record prepared above stays in use.
  if (oldSize >= kIdentitySize) std::memcpy(&r, HandleAddress(old), sizeof r);
  // Swapping comes before the version test, because a version in the other byte order would not
  // compare equal. A record with an unknown sign or another version is then replaced by a fresh
  // one.
  if (r.sign == kSignMM) SwapIdentity(r);
  if (r.sign != kSignWW || r.version != HostDataVersion) r = FreshIdentity();
  PutLink(r, ElemRec_GetUniqueId(array, i), globalId, instanceNumber);
  // The blocks behind an identity record stay: only the record is new.
  const int32_t rest = oldSize > kIdentitySize ? oldSize - kIdentitySize : 0;
  const PlHandle fresh = HandleNew(kIdentitySize + rest);
  if (fresh) {
    auto* p = static_cast<uint8_t*>(HandleAddress(fresh));
    std::memcpy(p, &r, sizeof r);
    // The old handle is still needed here, which is why it is disposed of only at the end.
    if (rest) std::memcpy(p + kIdentitySize, static_cast<const uint8_t*>(HandleAddress(old)) + kIdentitySize, size_t(rest));
    // The outer version is 100 when further blocks follow the identity record.
    // ElemRec_ReadUserData does not look at it; it tests the version inside the record.
    ElemUserData_Set(type, index, kSignWW, rest ? int16_t(100) : int16_t(HostDataVersion), fresh);
    PlHandle holder = fresh;
    HostMemDispose(holder);
  }
  HostMemDispose(old);
  return true;
}

bool ElemRec_ReadUserData(ElemRecArray array, int32_t i, char* globalId, int32_t* instanceNumber) {
  const int32_t type = ElemRec_GetType(array, i), index = ElemRec_GetIndex(array, i);
  const int32_t uniqueId = ElemRec_GetUniqueId(array, i);
  int16_t sign = 0, version = 0;
  PlHandle h = 0;
  if (!ElemUserData_Get(type, index, &sign, &version, &h)) return false;
  const int32_t size = HandleSize(h);
  const auto* data = static_cast<const uint8_t*>(HandleAddress(h));
  // The first two bytes tell the layouts apart: either platform sign means the current record,
  // anything else the old one. Data under 2 bytes counts as old and is then reported as too short.
  const int16_t blockSign = size >= 2 ? GetI16(data, 0) : int16_t(0);
  const bool current = blockSign == kSignWW || blockSign == kSignMM;
  const int32_t needed = current ? kIdentitySize : kOldIdentitySize;
  bool ok = false;
  if (size < needed) {
    ReportShortUserData(type, index, size, needed);
  } else if (current) {
    ElemIdentityRecord r;
    std::memcpy(&r, data, sizeof r);
    if (r.sign == kSignMM) SwapIdentity(r);
    // Data holding another element's unique id is refused, and the outputs stay untouched.
    ok = r.version == HostDataVersion && r.uniqueId == uniqueId;
    if (ok && instanceNumber) *instanceNumber = r.instanceNumber;
    if (ok && globalId) {
      std::memcpy(globalId, r.globalId, sizeof r.globalId);
      // The NUL goes behind the full array, so the caller's buffer needs one byte more than
      // globalId.
      globalId[sizeof r.globalId] = 0;
    }
  } else {
    OldElemIdentityRecord r;
    std::memcpy(&r, data, sizeof r);
    int32_t swapped = r.uniqueId;
    Kv().swap4(&swapped);
    // The old record carries no sign, so the byte order is inferred from the id: the smaller
    // reading wins. An id of 5 in the other order reads as 83886080; swapped it is 5, which is
    // smaller, so the instance number is swapped too.
    if (swapped < r.uniqueId) {
      r.uniqueId = swapped;
      Kv().swap4(&r.instanceNumber);
    }
    ok = r.uniqueId == uniqueId;
    if (ok && instanceNumber) *instanceNumber = r.instanceNumber;
    if (ok && globalId) {
      std::memcpy(globalId, r.globalId, sizeof r.globalId);
      globalId[sizeof r.globalId] = 0;
    }
  }
  // Reached by the short, current and old cases alike, so the handle obtained above is released in
  // each.
  HostMemDispose(h);
  return ok;
}
