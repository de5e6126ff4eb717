// CXStream: the add-on's growable byte stream in one host memory handle, so
// that its bytes go to the host as add-on data without a copy. Values are
// written in machine order; the swap flag, set by whoever fills the stream
// from stored data of the other byte order, swaps 2- and 4-byte values as
// they are read.
#pragma once

#include <cstdint>
#include <cstring>

#include "addon/hostapi/hostapi.h"

class CXString;

class CXStream {
 public:
  CXStream();
  virtual ~CXStream();
  CXStream(const CXStream&) = delete;
  CXStream& operator=(const CXStream&) = delete;

  void Reset();
  // Gives the handle with the stream's bytes (GetLength() of them at its
  // start) to the caller, who disposes of it; the stream is left as a new
  // one. Not while a run lasts.
  [[nodiscard]] PlHandle Release();
  // Takes the handle as its bytes, as a reset and a write of them would,
  // without the copy: length and capacity its size, the read position at
  // the start, the write position at the end. Its own handle is freed. Not
  // while a run lasts.
  void Adopt(PlHandle handle);

  // Keeps the handle locked over a run of many small writes and reads (a
  // whole tree written at once): each then copies at the address taken when
  // the run began instead of locking, addressing and unlocking the handle
  // itself, and a write that grows the handle unlocks it for the resize and
  // takes its new address. While a run lasts nothing else may lock, unlock
  // or hand out the handle, nor reset the stream or load it from a file.
  // Runs nest; the outermost one unlocks.
  class Run {
   public:
    explicit Run(CXStream& stream);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

   private:
    CXStream& stream_;
  };

  CXStream& Write(const void* bytes, int32_t n) {
    // Within a run and the handle's room a write is a copy at the run's
    // address: a tree's dozens of small values a node cost no call each.
    if (runAddress_ && bytes && n > 0 && n <= capacity_ - writePos_) {
      std::memcpy(runAddress_ + writePos_, bytes, size_t(n));
      writePos_ += n;
      if (writePos_ > length_) length_ = writePos_;
      return *this;
    }
    return WriteThroughHandle(bytes, n);
  }
  // Copies at most the bytes left; the destination keeps the rest.
  CXStream& Read(void* destination, int32_t n);
  // Copies at most n bytes, up to and with the first line feed or carriage
  // return; the count copied, 0 at the end.
  int32_t ReadLineBytes(char* destination, int32_t n);

  CXStream& WriteByte(uint8_t value) { return Write(&value, 1); }
  CXStream& WriteShort(int16_t value) { return Write(&value, 2); }
  CXStream& WriteInt(int32_t value) { return Write(&value, 4); }
  CXStream& WriteString(const CXString& text);
  CXStream& PutByte(uint8_t value) { return WriteByte(value); }
  CXStream& PutShort(int16_t value) { return WriteShort(value); }
  CXStream& PutInt(int32_t value) { return WriteInt(value); }
  CXStream& PutString(const CXString& text) { return WriteString(text); }

  // Past the end the destination keeps its value (swapped when the flag is
  // set), so callers clear their destinations before reading.
  CXStream& ReadByte(uint8_t& value);
  CXStream& ReadShort(int16_t& value);
  CXStream& ReadInt(int32_t& value);
  CXStream& ReadFloat(float& value);
  CXStream& GetByte(uint8_t& value) { return ReadByte(value); }
  CXStream& GetShort(int16_t& value) { return ReadShort(value); }
  CXStream& GetInt(int32_t& value) { return ReadInt(value); }
  CXStream& GetFloat(float& value) { return ReadFloat(value); }

  // Whole files through the host's file library.
  [[nodiscard]] bool LoadFile(const char* path);
  [[nodiscard]] bool SaveFile(const char* path) const;

  PlHandle GetHandle() const { return data_; }
  int32_t GetLength() const { return length_; }
  int32_t GetWritePosition() const { return writePos_; }
  int32_t GetReadPosition() const { return readPos_; }
  // Bytes between the read position and the end of the valid data.
  int32_t Remaining() const { return readPos_ < length_ ? length_ - readPos_ : 0; }
  // Moves the read position to the end, so that a reader that found a bad
  // record reads nothing more from the rest.
  void SkipToEnd() { readPos_ = length_; }
  // Positions within the valid data; a position beyond it changes nothing.
  void SetReadPosition(int32_t position) {
    if (position >= 0 && position <= length_) readPos_ = position;
  }
  void SetWritePosition(int32_t position) {
    if (position >= 0 && position <= length_) writePos_ = position;
  }
  bool GetSwap() const { return swap_; }
  void SetSwap(bool on) { swap_ = on; }
  int32_t GetVersion() const { return version_; }
  void SetVersion(int32_t version) { version_ = version; }
  // A write was dropped since the last reset: the handle could not grow to
  // hold it, so the data is incomplete and must not be stored.
  bool WriteFailed() const { return writeFailed_; }

 private:
  // Resizes the handle to size, keeping a run's lock; false when the host
  // could not.
  bool Grow(int32_t size);
  // A write outside a run, or one that grows the handle.
  CXStream& WriteThroughHandle(const void* bytes, int32_t n);

  PlHandle data_ = 0;
  // The handle's size. Only the stream resizes its handle, so it keeps the
  // size instead of asking the host at every write.
  int32_t capacity_ = 0;
  // The locked handle's address while a run lasts, else null.
  uint8_t* runAddress_ = nullptr;
  int32_t runs_ = 0;
  int32_t writePos_ = 0;
  int32_t readPos_ = 0;
  int32_t length_ = 0;
  bool swap_ = false;
  int32_t version_ = 0;
  bool writeFailed_ = false;
};
