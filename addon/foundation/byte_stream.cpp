/*
 * Keeps a growing byte buffer in a host handle with separate read and write positions, and stores
 * strings in it as a count followed by their bytes. WriteThroughHandle enlarges the handle through
 * Grow when a write doesn't fit, and a failure is remembered in writeFailed_ until Reset or Adopt
 * clears it. Read locks the handle for a single copy, while a Run keeps it locked so that small
 * values can be copied straight from its address. With swap_ set, the typed reads turn the bytes
 * after copying.
 */
#include "addon/foundation/byte_stream.h"

#include <cstring>

#include "addon/foundation/cx_string.h"

namespace {

constexpr int32_t kInitialSize = 128;

// The size the handle grows to for a write that ends at `end`: half as large
// again, or the write position plus half as much again as the write.
int64_t GrownSize(int64_t size, int64_t writePos, int64_t n) {
  // With size 128, a write of 200 bytes at position 100 compares 192 with the end at 300 and so
  // grows to 100 + 300 = 400. The caller has checked that the end is within the limit, so the
  // capped size still holds the write.
  int64_t grown = size * 3 / 2;
  if (grown < writePos + n) grown = writePos + n * 3 / 2;
  return grown > PlMaxHandleSize ? PlMaxHandleSize : grown;
}

// A value of N bytes read within a run, where the stream still holds all
// of them, is copied at the run's address with no call; false, nothing
// read, otherwise. A tree's load reads over a million small values so.
template <int32_t N>
bool ReadInRun(const uint8_t* runAddress, int32_t& readPos, int32_t length, void* value) {
  // Too few bytes left is no failure here: the caller then turns to Read, which copies what there
  // is.
  if (!runAddress || length - readPos < N) return false;
  std::memcpy(value, runAddress + readPos, size_t(N));
  readPos += N;
  return true;
}

} // namespace

CXStream::CXStream() : data_(hostapi::HandleNew(kInitialSize)), capacity_(data_ ? kInitialSize : 0) {}

CXStream::~CXStream() { hostapi::HostMemDispose(data_); }

void CXStream::Reset() {
  writePos_ = readPos_ = length_ = 0;
  swap_ = false;
  version_ = 0;
  writeFailed_ = false;
  // If the handle can't be brought back to its first size it is given up and a new one is tried;
  // without either, the capacity is 0 and writes do nothing.
  if (data_ && !hostapi::HandleResize(data_, kInitialSize)) hostapi::HostMemDispose(data_);
  if (!data_) data_ = hostapi::HandleNew(kInitialSize);
  capacity_ = data_ ? kInitialSize : 0;
}

PlHandle CXStream::Release() {
  const PlHandle handle = data_;
  // Cleared before Reset, which would otherwise resize the handle that now belongs to the caller.
  data_ = 0;
  Reset();
  return handle;
}

void CXStream::Adopt(PlHandle handle) {
  if (!handle) {
    Reset();
    return;
  }
  swap_ = false;
  version_ = 0;
  writeFailed_ = false;
  // Adopting the handle the stream already holds must not free it.
  if (data_ != handle) hostapi::HostMemDispose(data_);
  data_ = handle;
  // Writing goes on behind the adopted bytes, while reading starts at the first one.
  capacity_ = length_ = writePos_ = hostapi::HandleSize(handle);
  readPos_ = 0;
}

CXStream::Run::Run(CXStream& stream) : stream_(stream) {
  // Runs may be nested: only the outermost locks the handle, and the last one to end unlocks it.
  if (stream_.runs_++ > 0 || !stream_.data_) return;
  hostapi::HandleLock(stream_.data_);
  stream_.runAddress_ = static_cast<uint8_t*>(hostapi::HandleAddress(stream_.data_));
}

CXStream::Run::~Run() {
  if (--stream_.runs_ > 0 || !stream_.runAddress_) return;
  stream_.runAddress_ = nullptr;
  hostapi::HandleUnlock(stream_.data_);
}

bool CXStream::Grow(int32_t size) {
  // The run's lock is lifted so that the handle can move while it is resized. Lock and address are
  // then renewed even after a failure, since the run goes on using them.
  if (runAddress_) hostapi::HandleUnlock(data_);
  const bool grown = hostapi::HandleResize(data_, size) != 0;
  if (grown) capacity_ = size;
  if (runAddress_) {
    hostapi::HandleLock(data_);
    runAddress_ = static_cast<uint8_t*>(hostapi::HandleAddress(data_));
  }
  return grown;
}

CXStream& CXStream::WriteThroughHandle(const void* bytes, int32_t n) {
  if (!data_ || n <= 0 || !bytes) return *this;
  const int64_t end = int64_t(writePos_) + n;
  if (end > PlMaxHandleSize) {
    writeFailed_ = true;
    return *this;
  }
  if (capacity_ < end && !Grow(int32_t(GrownSize(capacity_, writePos_, n)))) {
    writeFailed_ = true;
    return *this;
  }
  // Writing over earlier bytes leaves the length alone; only a write past the end extends it.
  if (end > length_) length_ = int32_t(end);
  if (runAddress_) {
    std::memcpy(runAddress_ + writePos_, bytes, size_t(n));
  } else {
    hostapi::HandleLock(data_);
    std::memcpy(static_cast<uint8_t*>(hostapi::HandleAddress(data_)) + writePos_, bytes, size_t(n));
    hostapi::HandleUnlock(data_);
  }
  writePos_ = int32_t(end);
  return *this;
}

CXStream& CXStream::Read(void* destination, int32_t n) {
  if (!data_ || n <= 0 || !destination) return *this;
  if (!runAddress_) hostapi::HandleLock(data_);
  if (readPos_ < length_) {
    // A read past the end is cut to what is left, and the rest of the destination keeps its old
    // content.
    const int32_t count = n > length_ - readPos_ ? length_ - readPos_ : n;
    const uint8_t* bytes = runAddress_ ? runAddress_ : static_cast<const uint8_t*>(hostapi::HandleAddress(data_));
    std::memcpy(destination, bytes + readPos_, size_t(count));
    readPos_ += count;
  }
  if (!runAddress_) hostapi::HandleUnlock(data_);
  return *this;
}

// Copies up to and including the first line end, with no terminator added. For "ab\r\ncd" the
// first call gives 3 bytes and the second gives the "\n" alone, so a pair of line-end characters
// arrives as two reads.
int32_t CXStream::ReadLineBytes(char* destination, int32_t n) {
  if (!data_ || n <= 0 || !destination || readPos_ >= length_) return 0;
  hostapi::HandleLock(data_);
  const char* from = static_cast<const char*>(hostapi::HandleAddress(data_)) + readPos_;
  const int32_t room = n > length_ - readPos_ ? length_ - readPos_ : n;
  int32_t count = 0;
  while (count < room) {
    const char c = from[count++];
    if (c == '\n' || c == '\r') break;
  }
  std::memcpy(destination, from, size_t(count));
  hostapi::HandleUnlock(data_);
  readPos_ += count;
  return count;
}

CXStream& CXStream::WriteString(const CXString& text) {
  text.Write(*this);
  return *this;
}

CXStream& CXStream::ReadByte(uint8_t& value) {
  if (!ReadInRun<1>(runAddress_, readPos_, length_, &value)) Read(&value, 1);
  return *this;
}

CXStream& CXStream::ReadShort(int16_t& value) {
  if (!ReadInRun<2>(runAddress_, readPos_, length_, &value)) Read(&value, 2);
  if (swap_) hostapi::Kv().swap2(&value);
  return *this;
}

CXStream& CXStream::ReadInt(int32_t& value) {
  if (!ReadInRun<4>(runAddress_, readPos_, length_, &value)) Read(&value, 4);
  if (swap_) hostapi::Kv().swap4(&value);
  return *this;
}

CXStream& CXStream::ReadFloat(float& value) {
  if (!ReadInRun<4>(runAddress_, readPos_, length_, &value)) Read(&value, 4);
  if (swap_) hostapi::Kv().swapFloat4(&value);
  return *this;
}

bool CXString::Write(CXStream& stream) const {
  // The count goes first and no terminator is stored: "abc" takes 7 bytes, an empty text 4.
  const int32_t n = length_;
  stream.Write(&n, 4);
  if (n > 0) stream.Write(Data(), n);
  return true;
}

// The count comes from stored data: it is believed only when the stream
// holds that many bytes, so a damaged record neither overflows the
// reservation nor leaves unread bytes in the text.
bool CXString::Read(CXStream& stream) {
  if (stream.Remaining() < 4) {
    stream.SkipToEnd();
    Release();
    return false;
  }
  int32_t n = 0;
  stream.ReadInt(n);
  // A negative count is read as an empty text and counts as success; only its 4 bytes are used up.
  if (n < 0) {
    Empty();
    return true;
  }
  if (n > stream.Remaining()) {
    stream.SkipToEnd();
    Release();
    return false;
  }
  if (!Reserve(n + 1) || !HasBuffer()) {
    Release();
    return false;
  }
  char* text = Data();
  stream.Read(text, n);
  text[n] = 0;
  // A zero byte inside the stored text ends the string there, although all n bytes have been read
  // from the stream.
  length_ = int32_t(std::strlen(text));
  return true;
}
