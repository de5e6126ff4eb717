/*
 * Reads and writes text by lines, either in a host file or in a stream kept as module data. CXFile
 * puts one buffer between its callers and the host channel: in write mode position_ counts bytes
 * waiting to go out, in read mode it is the next byte to hand out of the fill_ bytes read. A file
 * must be opened before use, and closing it writes the remaining bytes. CXMDFile works on a memory
 * stream instead, filled by Load and saved only by Store.
 */
#include "addon/foundation/text_files.h"

#include <cstring>
#include <new>

#include "addon/foundation/heap_blocks.h"
#include "addon/foundation/module_data_stream.h"

CXBaseFile::~CXBaseFile() = default;
bool CXBaseFile::Flush() { return true; }
bool CXBaseFile::Close() { return true; }

CXFile::CXFile() : buffer_(static_cast<char*>(foundation::AllocateBlock(kBufferSize))) {}

CXFile::~CXFile() {
  Close();
  foundation::FreeBlock(buffer_);
}

// A file still open is closed first, which writes out its waiting bytes. Success from the host
// with a null channel counts as failure.
bool CXFile::Open(const FR::Location& location, const char* name, bool write) {
  Close();
  if (!buffer_) return false;
  // A file read to its end leaves the fill at 0; a new open starts afresh.
  fill_ = kBufferSize;
  position_ = 0;
  writeFailed_ = false;
  const hostapi::NameAndLocation record{name, &location};
  if (hostapi::OpenHostFile(&record, &channel_, write) != 0 || !channel_) return false;
  open_ = true;
  writeMode_ = write;
  // Seek needs open_ set and writeMode_ false, so it comes after both. It empties the buffer,
  // which makes the first ReadLine fetch from the host.
  if (!write) Seek(0);
  return open_;
}

// A file that was not there counts as deleted.
bool CXFile::Delete(const FR::Location& location, const char* name) {
  Close();
  const hostapi::NameAndLocation record{name, &location};
  const int32_t answer = hostapi::DeleteFileInFolder(&record, &channel_);
  return answer == PlErr_None || answer == PlFerrio_NotFound;
}

bool CXFile::CopyFile(const FR::Location& sourceLocation, const char* sourceName,
                      const FR::Location& targetLocation, const char* targetName) {
  // The target is touched only once the source is known to open.
  if (!Open(sourceLocation, sourceName, false)) return false;
  CXFile target;
  target.Delete(targetLocation, targetName);
  if (!target.Open(targetLocation, targetName, true)) {
    Close();
    return false;
  }
  // ReadLine hands out at most 2046 bytes here. A longer line is copied in pieces, and as
  // WriteLine adds no line feed the pieces join up again.
  char line[2048];
  bool written = true;
  while (ReadLine(line, 2047)) written = target.WriteLine(line) && written;
  Close();
  // Close stands first so that it runs even after a failed write; it also reports whether the last
  // bytes went out.
  return target.Close() && written;
}

bool CXFile::WriteLine(const char* text) {
  if (!open_ || !buffer_ || !writeMode_ || !text) return false;
  size_t n = std::strlen(text);
  while (n > 0) {
    const size_t room = size_t(kBufferSize - position_);
    const size_t take = n < room ? n : room;
    std::memcpy(buffer_ + position_, text, take);
    position_ += int32_t(take);
    text += take;
    n -= take;
    if (position_ == kBufferSize) {
      // The failure is remembered, not returned at once; it makes this and later writes answer
      // false until the next Open.
      if (hostapi::HostFileWrite(channel_, buffer_, kBufferSize) != 0) writeFailed_ = true;
      position_ = 0;
    }
  }
  return !writeFailed_;
}

bool CXFile::Refill() {
  position_ = 0;
  const int64_t left = hostapi::HostFileLength(channel_) - hostapi::HostFileTell(channel_);
  // At most what is left in the file is asked for. With 10 bytes left fill_ is 10; at the end it
  // is 0 and the caller sees false.
  fill_ = left < kBufferSize ? int32_t(left > 0 ? left : 0) : kBufferSize;
  if (fill_ == 0) return false;
  int32_t count = fill_;
  if (hostapi::HostFileRead(channel_, buffer_, &count) != 0) count = 0;
  fill_ = count;
  return fill_ > 0;
}

bool CXFile::ReadLine(char* out, int32_t max) {
  if (!open_ || !buffer_ || !out || writeMode_ || max < 1) return false;
  int32_t copied = 0;
  out[0] = 0;
  for (;;) {
    // At the end of the file a last line without a line feed still counts as a line.
    if (position_ >= fill_ && !Refill()) return copied > 0;
    int32_t end = position_;
    while (end < fill_ && buffer_[end] != '\n') ++end;
    if (end < fill_) ++end; // the line feed belongs to the line
    int32_t n = end - position_;
    // The rest stays in the buffer for the next call: with max 5, "abcdefg" and a line feed come
    // out as "abcd", then "efg" with the line feed.
    if (copied + n > max - 1) n = max - 1 - copied;
    std::memcpy(out + copied, buffer_ + position_, size_t(n));
    position_ += n;
    copied += n;
    out[copied] = 0;
    if ((copied > 0 && out[copied - 1] == '\n') || copied >= max - 1) return true;
  }
}

bool CXFile::Seek(int32_t position) {
  if (!open_ || writeMode_) return false;
  fill_ = 0;
  position_ = 0;
  return hostapi::HostFileSeek(channel_, position) == 0;
}

int32_t CXFile::Tell() {
  if (!open_ || writeMode_) return 0;
  // The host stands at the end of the buffered bytes. At host position 300 with 100 bytes buffered
  // and 20 handed out, the answer is 220.
  return int32_t(position_ + hostapi::HostFileTell(channel_) - fill_);
}

bool CXFile::Flush() {
  if (!open_ || !writeMode_) return false;
  if (position_ > 0) {
    if (hostapi::HostFileWrite(channel_, buffer_, position_) != 0) writeFailed_ = true;
    position_ = 0;
  }
  return !writeFailed_;
}

bool CXFile::Close() {
  if (!open_) return false;
  // Flush works only while the file is open and in write mode, so it must run before the flags and
  // the channel are cleared.
  const bool flushed = writeMode_ ? Flush() : true;
  const bool closed = hostapi::CloseHostFile(&channel_) == 0;
  open_ = writeMode_ = false;
  channel_ = nullptr;
  position_ = 0;
  return flushed && closed;
}

// The stream may be null when memory runs out, which is why the methods test it first.
CXMDFile::CXMDFile() : stream_(new (std::nothrow) CXStream) {}

CXMDFile::~CXMDFile() { delete stream_; }

bool CXMDFile::Load(uint32_t dataId, bool acceptMissing) {
  open_ = false;
  if (!stream_) return false;
  const int32_t result = ReadModuleDataStream(dataId, *stream_);
  if (result == hostapi::kModuleDataDone) {
    writeMode_ = false;
    open_ = true;
    return true;
  }
  // Missing data still answers false, but with acceptMissing the object is left open in write
  // mode, where ReadLine refuses.
  if (result == hostapi::kModuleDataNone && acceptMissing) {
    writeMode_ = true;
    open_ = true;
  }
  return false;
}

bool CXMDFile::Store(uint32_t dataId, int32_t version) {
  return stream_ && StoreModuleDataStream(dataId, version, *stream_) == hostapi::kModuleDataDone;
}

bool CXMDFile::WriteLine(const char* text) {
  if (!stream_ || !text) return false;
  stream_->Write(text, int32_t(std::strlen(text)));
  // Both positions are kept together, so a read or write goes on from where the last one ended;
  // ReadLine does the same the other way round.
  stream_->SetReadPosition(stream_->GetWritePosition());
  return !stream_->WriteFailed();
}

bool CXMDFile::ReadLine(char* out, int32_t max) {
  if (!open_ || !out || !stream_ || writeMode_ || max < 1) return false;
  const int32_t copied = stream_->ReadLineBytes(out, max - 1);
  out[copied] = 0;
  stream_->SetWritePosition(stream_->GetReadPosition());
  return copied > 0;
}

bool CXMDFile::Seek(int32_t position) {
  if (!stream_) return false;
  if (position >= 0 && position <= stream_->GetLength()) {
    stream_->SetReadPosition(position);
    stream_->SetWritePosition(position);
  }
  return true;
}

int32_t CXMDFile::Tell() { return stream_ ? stream_->GetReadPosition() : 0; }

bool CXMDFile::Close() {
  if (stream_) stream_->Reset();
  return true;
}
