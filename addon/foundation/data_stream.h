// CDataStream: a plain byte buffer in a host memory handle, appended at the
// end and read from a separate position, handed to the host or taken over
// from it without copying. It grows in fixed steps and keeps the reason of
// its last failed read. CXElem: a small reference to a host element.
#pragma once

#include <cstdint>

#include "addon/hostapi/hostapi.h"

class CXStream;

class CDataStream {
 public:
  // Reasons of the last failed read.
  enum : int32_t {
    kStatusNone = 0,
    kStatusNothingToRead = 4, // no destination, no data, or nothing asked
    kStatusAtEnd = 5,         // no bytes left, or a bad byte-string count
    kStatusShort = 6,         // fewer bytes left than asked
  };

  CDataStream() = default;
  virtual ~CDataStream();
  CDataStream(const CDataStream&) = delete;
  CDataStream& operator=(const CDataStream&) = delete;

  int32_t Length() const { return length_; }
  int32_t Capacity() const { return capacity_; }
  int32_t ReadPosition() const { return readPos_; }
  int32_t Status() const { return status_; }
  PlHandle Handle() const { return data_; }

  void Reset();
  void Clear();

  // The new length; the old one when memory could not be had.
  int32_t Write(const void* bytes, int32_t n);
  CDataStream& WriteInt(int32_t value);
  // The stream's valid bytes as a byte string: a 32-bit count, then the bytes.
  CDataStream& WriteString(const CXStream& stream);

  [[nodiscard]] bool Read(void* destination, int32_t n);
  CDataStream& ReadInt(int32_t& value);
  // Appends a byte string's bytes to the stream; a count below 1 or beyond
  // the bytes left sets status 5 and skips the rest.
  CDataStream& ReadString(CXStream& stream);

  void Compact();
  // Takes over the handle of n valid bytes and sets the holder to none; false,
  // nothing changed, for no handle, no data, or n not within the handle.
  bool Attach(PlHandle* holder, int32_t n);

 private:
  PlHandle data_ = 0;
  int32_t capacity_ = 0;
  int32_t length_ = 0;
  int32_t readPos_ = 0;
  int32_t initialSize_ = 4096;
  int32_t growStep_ = 4096;
  int32_t status_ = kStatusNone;
};

class CXElem {
 public:
  CXElem() = default;
  CXElem(int32_t type, int32_t index) : elemType(type), elemIndex(index) {}
  virtual ~CXElem();
  CXElem(const CXElem&) = default;
  CXElem& operator=(const CXElem&) = default;

  int32_t elemType = 0;
  int32_t elemIndex = 0;
};
