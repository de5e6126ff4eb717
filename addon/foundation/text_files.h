// Text written and read line by line: CXFile over a file channel of the
// host's file library with a 16 KB buffer, CXMDFile over a byte stream kept
// as a record of the add-on's module data. Readers of either speak only to
// CXBaseFile. A line keeps its terminator; writers add none of their own.
#pragma once

#include <cstdint>

#include "addon/foundation/byte_stream.h"
#include "addon/hostapi/hostapi.h"

class CXBaseFile {
 public:
  CXBaseFile() = default;
  virtual ~CXBaseFile();
  CXBaseFile(const CXBaseFile&) = delete;
  CXBaseFile& operator=(const CXBaseFile&) = delete;

  virtual bool WriteLine(const char* text) = 0;
  // The next line (cut at max - 1 characters) into the buffer; false when
  // nothing was left to read. A last line without a line end is returned.
  virtual bool ReadLine(char* buffer, int32_t max) = 0;
  virtual bool Seek(int32_t position) = 0;
  virtual int32_t Tell() = 0;
  virtual bool Flush();
  virtual bool Close();

  bool IsOpen() const { return open_; }
  bool IsWriteMode() const { return writeMode_; }

 protected:
  bool open_ = false;
  bool writeMode_ = false;
};

class CXFile : public CXBaseFile {
 public:
  static constexpr int32_t kBufferSize = 16384;

  CXFile();
  ~CXFile() override;

  // Closes what was open, then opens the file of the name at the location.
  bool Open(const FR::Location& location, const char* name, bool write);
  // True when the file is gone afterwards (also when it was not there).
  bool Delete(const FR::Location& location, const char* name);
  // Copies the source line by line onto the target; the target is replaced
  // only once the source is open. False when either cannot be opened or a
  // write fails.
  bool CopyFile(const FR::Location& sourceLocation, const char* sourceName,
                const FR::Location& targetLocation, const char* targetName);

  bool WriteLine(const char* text) override;
  bool ReadLine(char* buffer, int32_t max) override;
  bool Seek(int32_t position) override;
  int32_t Tell() override;
  bool Flush() override;
  bool Close() override;

 private:
  bool Refill();

  hostapi::ChannelHolder channel_ = nullptr;
  char* buffer_ = nullptr;
  int32_t position_ = 0;
  int32_t fill_ = kBufferSize;
  bool writeFailed_ = false;
};

class CXMDFile : public CXBaseFile {
 public:
  CXMDFile();
  ~CXMDFile() override;

  // Reads the record into the stream. Found: open for reading, true. Not
  // found and accepted: open for writing, but false (callers look at
  // IsOpen). Any other failure: false, not open.
  bool Load(uint32_t dataId, bool acceptMissing);
  bool Store(uint32_t dataId, int32_t version);

  bool WriteLine(const char* text) override;
  bool ReadLine(char* buffer, int32_t max) override;
  bool Seek(int32_t position) override;
  int32_t Tell() override;
  // Empties the stream; the open flag stays as it was.
  bool Close() override;

  CXStream* Stream() { return stream_; }

 private:
  CXStream* stream_ = nullptr;
};
