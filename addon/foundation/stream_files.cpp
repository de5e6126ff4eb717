// Whole streams to and from files, through the host's file channels.
#include "addon/foundation/byte_stream.h"

namespace {

// A channel that the stream closes on every way out.
class OpenFile {
 public:
  OpenFile(const char* path, bool write) : location_(path) {
    const hostapi::NameAndLocation record{hostapi::FileNameOfPath(path), &location_};
    opened_ = hostapi::OpenHostFile(&record, &channel_, write) == 0 && channel_;
  }
  ~OpenFile() { Close(); }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  bool Opened() const { return opened_; }
  CFR::File* Channel() const { return channel_; }
  int32_t Close() { return channel_ ? hostapi::CloseHostFile(&channel_) : 0; }

 private:
  FR::Location location_;
  hostapi::ChannelHolder channel_ = nullptr;
  bool opened_ = false;
};

} // namespace

bool CXStream::LoadFile(const char* path) {
  if (!path) return false;
  OpenFile file(path, false);
  if (!file.Opened()) return false;
  const int64_t length = hostapi::HostFileLength(file.Channel());
  if (length <= 0 || length > PlMaxHandleSize || !data_) return false;
  if (!hostapi::HandleResize(data_, int32_t(length))) return false;
  capacity_ = int32_t(length);
  int32_t count = int32_t(length);
  hostapi::HandleLock(data_);
  const int32_t read = hostapi::HostFileRead(file.Channel(), hostapi::HandleAddress(data_), &count);
  hostapi::HandleUnlock(data_);
  length_ = count;
  return read == 0 && int64_t(count) == length;
}

// An empty stream is refused before the file is opened, so that saving it
// never empties a file that held data. A write or a close that fails
// answers false.
bool CXStream::SaveFile(const char* path) const {
  if (!path || length_ < 1 || !data_) return false;
  OpenFile file(path, true);
  if (!file.Opened()) return false;
  hostapi::HandleLock(data_);
  const int32_t written = hostapi::HostFileWrite(file.Channel(), hostapi::HandleAddress(data_), length_);
  hostapi::HandleUnlock(data_);
  const int32_t closed = file.Close();
  return written == 0 && closed == 0;
}
