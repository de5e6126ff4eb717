// The tagged data blocks behind an element's identity record, read and
// written by block id through CXUserData.
#include <cstring>
#include <utility>
#include <vector>

#include "addon/elements/elem_user_data.h"
#include "addon/hostapi/hostapi.h"
#include "addon/elements/record_fields.h"

using namespace hostapi;

namespace {

// The sign at the head of a block tells the byte order of its other header fields: kSignWW for
// this platform's order, kSignMM for the opposite one.
constexpr int16_t kSignWW = int16_t(PlatformSign);
constexpr int16_t kSignMM = int16_t(OtherPlatformSign);
// Blocks begin at this byte of the element's user data. The bytes before it are no block and are
// carried over unchanged when the data is rewritten.
constexpr int32_t kStart = 40;
constexpr int32_t kHeaderSize = int32_t(sizeof(UserDataBlockHeader));

// Holds a handle locked while it lives and restores its earlier state.
class LockedBytes {
 public:
  // A null handle is accepted and simply not locked, which WriteUserDataBlocks relies on for an
  // element that has no data yet.
  explicit LockedBytes(PlHandle h) : h_(h), state_(h ? HandleLock(h) : 0) {}
  ~LockedBytes() {
    if (h_) HostMemSetState(h_, state_);
  }
  LockedBytes(const LockedBytes&) = delete;
  LockedBytes& operator=(const LockedBytes&) = delete;
  const uint8_t* Data() const { return static_cast<const uint8_t*>(HandleAddress(h_)); }

 private:
  PlHandle h_;
  int32_t state_;
};

// The header of the block at `at`, converted; false when no block of a
// known sign and a length of at least 16 ends within `size`.
bool BlockAt(const uint8_t* data, int32_t size, int32_t at, bool acceptOther,
             UserDataBlockHeader& header) {
  // Checked before the copy, so that no header is read past the end. The copy itself avoids
  // reading fields at an unaligned address, as block lengths need not be multiples of four.
  if (size - at < kHeaderSize) return false;
  std::memcpy(&header, data + at, sizeof header);
  if (header.sign != kSignWW && !(acceptOther && header.sign == kSignMM)) return false;
  header.Swap();
  // The length can be judged only after the swap. Its minimum of one header also keeps the
  // callers' loops going forward: a length of 0 would leave them at the same block for good.
  return header.length >= kHeaderSize && header.length <= size - at;
}

void ReportDamagedBlocks(const CXUserData* owner, int32_t at, int32_t size) {
  CXString line;
  line.Format("Warning: The user data of element %d:%d is damaged at byte %d; the %d bytes "
              "from there on were dropped.",
              int(owner->Type()), int(owner->Index()), int(at), int(size - at));
  ReportStream().Put(line.GetText()).EndLine();
}

} // namespace

// Brings a header of the other byte order into this one and leaves other headers alone. The sign
// stays as it was, so a second call on the same header would undo the first.
void UserDataBlockHeader::Swap() {
  if (sign != kSignMM) return;
  Kv().swap4(&id);
  Kv().swap2(&version);
  Kv().swap4(&timeStamp);
  Kv().swap4(&length);
}

// The header is marked as being in this platform's order, so a later Swap leaves it unchanged.
void UserDataBlockHeader::Init(int32_t blockId, int16_t blockVersion, int32_t dataLength) {
  sign = kSignWW;
  id = blockId;
  timeStamp = int32_t(Kv().tickCount());
  version = blockVersion;
  SetDataLength(dataLength);
}

// The second argument is ignored; type and index alone identify the element.
CXUserData::CXUserData(int32_t type, int32_t, int32_t index) : CXAPIElement(type, index) {}
CXUserData::~CXUserData() = default;

int32_t CXUserData::Type() const { return record_ ? ElemRec_GetType(record_, 0) : 0; }
int32_t CXUserData::Index() const { return record_ ? ElemRec_GetIndex(record_, 0) : 0; }

bool CXUserData::GetRaw(int16_t* sign, int16_t* version, PlHandle* data) {
  return record_ && ElemUserData_Get(Type(), Index(), sign, version, data);
}

bool CXUserData::SetRaw(int16_t sign, int16_t version, PlHandle data) {
  return record_ && ElemUserData_Set(Type(), Index(), sign, version, data);
}

// Writes a list of one block, which replaces stored blocks with the same id and keeps the others.
// An empty stream is refused by Append before the element is touched.
bool CXUserData::WriteBlock(const CDataStream& stream, int32_t blockId, int16_t blockVersion) {
  UserDataBlockHeader header;
  header.Init(blockId, blockVersion, stream.Length());
  UserDataBlockList list(this);
  if (!list.Append(stream, header)) return false;
  return list.WriteToElement() == kBlocksOk;
}

// header.id goes in as the id to look for, and the header is then overwritten with the one found.
// When the element has no such block the stream stays empty and the length check gives false.
bool CXUserData::ReadBlock(CDataStream& stream, UserDataBlockHeader& header) {
  stream.Clear();
  UserDataBlockList list(this);
  if (list.ReadFromElement(stream, header.id) != kBlocksOk) return false;
  if (stream.Length() < kHeaderSize) return false;
  if (!stream.Read(&header, kHeaderSize)) return false;
  stream.Compact();
  return stream.Length() > 0;
}

UserDataBlockList::~UserDataBlockList() { HostMemDispose(handle_); }

bool UserDataBlockList::Append(const CDataStream& stream, const UserDataBlockHeader& header) {
  const int32_t n = stream.Length();
  // Written as a subtraction because adding a large n to the current length could overflow 32 bits
  // before the comparison.
  if (n <= 0 || n > PlMaxHandleSize - kHeaderSize - length_) return false;
  const int32_t size = length_ + kHeaderSize + n;
  const PlHandle h = handle_ ? HandleResize(handle_, size) : HandleNew(size);
  if (!h) return false;
  // Stored only once the allocation has succeeded, so after a failure the list keeps its earlier
  // blocks and length. The address is taken after this, since resizing may have moved the data.
  handle_ = h;
  auto* p = static_cast<uint8_t*>(HandleAddress(h)) + length_;
  std::memcpy(p, &header, sizeof header);
  std::memcpy(p + kHeaderSize, HandleAddress(stream.Handle()), size_t(n));
  length_ = size;
  return true;
}

int32_t UserDataBlockList::WriteToElement() { return WriteUserDataBlocks(owner_, handle_, length_); }

int32_t UserDataBlockList::ReadFromElement(CDataStream& stream, int32_t blockId) {
  HostMemDispose(handle_);
  length_ = 0;
  const int32_t code = ReadUserDataBlocks(owner_, &handle_, blockId);
  if (code != kBlocksOk) return code;
  stream.Reset();
  // No matching block is not an error: the code is kBlocksOk and the stream is left empty.
  if (handle_) {
    length_ = HandleSize(handle_);
    stream.Attach(&handle_, length_);
  }
  return code;
}

// Copies the blocks with the wanted id, or all of them for id 0, into one new handle that the
// caller then owns. The first pass checks the blocks and adds up their lengths, the second copies.
// One damaged block means no result at all, even when the wanted block lies before it. An element
// without data gives kBlocksOk and a null handle.
int32_t ReadUserDataBlocks(CXUserData* owner, PlHandle* out, int32_t blockId) {
  if (!owner || !out) return kBlocksRefused;
  *out = 0;
  int16_t sign = 0, version = 0;
  PlHandle data = 0;
  if (!owner->GetRaw(&sign, &version, &data)) return kBlocksOk;
  const int32_t size = HandleSize(data);
  int32_t code = kBlocksOk;
  {
    LockedBytes bytes(data);
    int64_t sum = 0;
    UserDataBlockHeader header;
    for (int32_t at = kStart; at < size; at += header.length) {
      if (!BlockAt(bytes.Data(), size, at, true, header)) {
        code = kBlocksMalformed;
        break;
      }
      if (blockId == 0 || header.id == blockId) sum += header.length;
    }
    if (code == kBlocksOk && sum > 0) {
      const PlHandle result = HandleNew(int32_t(sum));
      if (!result) {
        code = kBlocksNoMemory;
      } else {
        auto* to = static_cast<uint8_t*>(HandleAddress(result));
        for (int32_t at = kStart; at < size; at += header.length) {
          // The first pass has already accepted these same bytes, so the result needs no check;
          // the call is needed for the id and for the length that moves the loop on.
          BlockAt(bytes.Data(), size, at, true, header);
          if (blockId != 0 && header.id != blockId) continue;
          // The stored bytes are copied, not the converted header, so a block in the other byte
          // order keeps its sign and stays readable as such.
          std::memcpy(to, bytes.Data() + at, size_t(header.length));
          to += header.length;
        }
        *out = result;
      }
    }
  }
  // Freed only after the scope above has closed, because the destructor of LockedBytes still
  // restores the state of this handle.
  HostMemDispose(data);
  return code;
}

// Builds the element's data anew as the 40 leading bytes, the stored blocks whose ids are not in
// the new list, then the new blocks. With 32 bytes kept and 20 new ones that makes 40 + 32 + 20 =
// 92. The new blocks must be in this platform's order; stored ones may be in either.
int32_t WriteUserDataBlocks(CXUserData* owner, PlHandle blocks, int32_t length) {
  if (!owner || !blocks || length <= 0) return kBlocksRefused;
  if (CheckUserDataBlocks(blocks, length, true) != kBlocksOk) return kBlocksMalformed;
  int16_t sign = 0, version = 0;
  PlHandle old = 0;
  const bool had = owner->GetRaw(&sign, &version, &old);
  const int32_t size = had ? HandleSize(old) : 0;
  uint8_t start[kStart] = {};
  int32_t code = kBlocksOk;
  PlHandle fresh = 0;
  {
    LockedBytes stored(old);
    LockedBytes added(blocks);
    // Data shorter than 40 bytes is copied as far as it goes and the rest stays zero: 24 stored
    // bytes leave 16 zeros. An element without data gets 40 zeros.
    if (had) std::memcpy(start, stored.Data(), size_t(size < kStart ? size : kStart));
    // Retained blocks, in their order: those whose id the new list has not.
    std::vector<std::pair<int32_t, int32_t>> kept;
    int64_t keptBytes = 0;
    UserDataBlockHeader header;
    for (int32_t at = kStart; at < size; at += header.length) {
      if (!BlockAt(stored.Data(), size, at, true, header)) {
        // The walk can't go on without a valid length, but the blocks before this point are kept
        // and the write still takes place. The code stays kBlocksMalformed even when the new data
        // is stored.
        code = kBlocksMalformed;
        ReportDamagedBlocks(owner, at, size);
        break;
      }
      if (UserDataBlocksHaveId(blocks, length, header.id)) continue;
      kept.emplace_back(at, header.length);
      keptBytes += header.length;
    }
    const int64_t total = kStart + keptBytes + length;
    // The total is formed in 64 bits, so it can be compared with the handle limit before it is
    // narrowed.
    fresh = total <= PlMaxHandleSize ? HandleNew(int32_t(total)) : 0;
    if (fresh) {
      auto* to = static_cast<uint8_t*>(HandleAddress(fresh));
      std::memcpy(to, start, kStart);
      to += kStart;
      for (const auto& [at, n] : kept) {
        std::memcpy(to, stored.Data() + at, size_t(n));
        to += n;
      }
      std::memcpy(to, added.Data(), size_t(length));
    }
  }
  if (!fresh) {
    code = kBlocksNoMemory;
  } else if (!owner->SetRaw(kSignWW, 100, fresh)) {
    code = kBlocksRefused;
  }
  HostMemDispose(fresh);
  HostMemDispose(old);
  return code;
}

// Accepts the list only when its blocks end exactly at length. A length of 0 passes, and bytes of
// the handle beyond length are not looked at.
int32_t CheckUserDataBlocks(PlHandle blocks, int32_t length, bool rejectOtherOrder) {
  if (!blocks || length < 0 || HandleSize(blocks) < length) return kBlocksMalformed;
  LockedBytes bytes(blocks);
  UserDataBlockHeader header;
  int32_t at = 0;
  for (; at < length; at += header.length)
    if (!BlockAt(bytes.Data(), length, at, !rejectOtherOrder, header)) return kBlocksMalformed;
  return at == length ? kBlocksOk : kBlocksMalformed;
}

bool UserDataBlocksHaveId(PlHandle blocks, int32_t length, int32_t id) {
  if (!blocks || length < 0 || HandleSize(blocks) < length) return false;
  LockedBytes bytes(blocks);
  UserDataBlockHeader header;
  for (int32_t at = 0; at < length; at += header.length) {
    // Damage ends the search with false, but a match that comes before the damaged block is still
    // found.
    if (!BlockAt(bytes.Data(), length, at, true, header)) return false;
    if (header.id == id) return true;
  }
  return false;
}
