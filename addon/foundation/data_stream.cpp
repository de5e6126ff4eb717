/*
 * Appends bytes to one host memory handle and reads them back from a separate position, keeping
 * readPos_ within length_ and length_ within capacity_. Writes allocate or grow the handle; a read
 * copies either the full amount asked or nothing. Byte strings carry their count in front, so
 * ReadString must start where WriteString did. Attach replaces the contents with a handle from
 * outside.
 */
#include "addon/foundation/data_stream.h"

#include <cstring>

#include "addon/foundation/byte_stream.h"

CDataStream::~CDataStream() { hostapi::HostMemDispose(data_); }

void CDataStream::Reset() {
  length_ = 0;
  readPos_ = 0;
}

void CDataStream::Clear() {
  hostapi::HostMemDispose(data_);
  capacity_ = length_ = readPos_ = 0;
  status_ = kStatusNone;
}

int32_t CDataStream::Write(const void* bytes, int32_t n) {
  if (!bytes || n <= 0) return length_;
  // Sizes are worked out in 64 bits and held to the host's largest block.
  const int64_t step = growStep_;
  if (data_) {
    const int64_t free = int64_t(capacity_) - length_;
    if (free < n) {
      // Whole steps cover the shortfall: writing 5000 bytes with 96 of 4096 free lacks 4904, which
      // adds two steps and gives 12288. If the resize fails, the capacity keeps its value and the
      // check below drops the whole write.
      const int64_t size = capacity_ + step * ((n - free) / step + 1);
      if (size <= PlMaxHandleSize && hostapi::HandleResize(data_, int32_t(size)))
        capacity_ = int32_t(size);
    }
  } else {
    int64_t size = initialSize_;
    if (n > size) size += step * ((n - size) / step + 1);
    if (size <= PlMaxHandleSize && (data_ = hostapi::HandleNew(int32_t(size)))) capacity_ = int32_t(size);
  }
  if (!data_ || int64_t(capacity_) - length_ < n) return length_;
  hostapi::HandleLock(data_);
  std::memcpy(static_cast<uint8_t*>(hostapi::HandleAddress(data_)) + length_, bytes, size_t(n));
  hostapi::HandleUnlock(data_);
  length_ += n;
  return length_;
}

CDataStream& CDataStream::WriteInt(int32_t value) {
  Write(&value, 4);
  return *this;
}

CDataStream& CDataStream::WriteString(const CXStream& stream) {
  const int32_t n = stream.GetLength();
  WriteInt(n);
  if (n > 0 && stream.GetHandle()) {
    hostapi::HandleLock(stream.GetHandle());
    Write(hostapi::HandleAddress(stream.GetHandle()), n);
    hostapi::HandleUnlock(stream.GetHandle());
  }
  return *this;
}

bool CDataStream::Read(void* destination, int32_t n) {
  if (!destination || !data_ || !hostapi::HandleAddress(data_) || n < 1) {
    status_ = kStatusNothingToRead;
    return false;
  }
  if (readPos_ == length_) {
    status_ = kStatusAtEnd;
    return false;
  }
  if (length_ - readPos_ < n) {
    status_ = kStatusShort;
    return false;
  }
  hostapi::HandleLock(data_);
  std::memcpy(destination, static_cast<const uint8_t*>(hostapi::HandleAddress(data_)) + readPos_,
              size_t(n));
  hostapi::HandleUnlock(data_);
  readPos_ += n;
  return true;
}

CDataStream& CDataStream::ReadInt(int32_t& value) {
  (void)Read(&value, 4);
  return *this;
}

CDataStream& CDataStream::ReadString(CXStream& stream) {
  // ReadInt leaves n alone when it fails, so the zero makes a missing count fail the test below.
  // The bytes left are taken after the count: 20 bytes read from 0 leave 16, so a count of 17 is
  // refused.
  int32_t n = 0;
  ReadInt(n);
  if (n < 1 || n > length_ - readPos_) {
    status_ = kStatusAtEnd;
    readPos_ = length_;
    return *this;
  }
  hostapi::HandleLock(data_);
  stream.Write(static_cast<const uint8_t*>(hostapi::HandleAddress(data_)) + readPos_, n);
  hostapi::HandleUnlock(data_);
  readPos_ += n;
  return *this;
}

// Drops the bytes already read and keeps the capacity. When all are read, nothing moves and the
// length becomes 0.
void CDataStream::Compact() {
  if (readPos_ > 0 && readPos_ < length_) {
    hostapi::HandleLock(data_);
    auto* bytes = static_cast<uint8_t*>(hostapi::HandleAddress(data_));
    std::memmove(bytes, bytes + readPos_, size_t(length_ - readPos_));
    hostapi::HandleUnlock(data_);
  }
  length_ -= readPos_;
  readPos_ = 0;
}

// The count comes with the handle from outside; it is held to the handle's
// size, so that reads never pass the end of the block.
bool CDataStream::Attach(PlHandle* holder, int32_t n) {
  if (!holder || !*holder || !hostapi::HandleAddress(*holder) || n <= 0) return false;
  const int32_t size = hostapi::HandleSize(*holder);
  if (n > size) return false;
  // Clearing waits until the checks have passed, so a refused handle leaves this buffer alone. It
  // also puts the read position at 0.
  Clear();
  data_ = *holder;
  length_ = n;
  capacity_ = size;
  *holder = 0;
  return true;
}

CXElem::~CXElem() = default;
