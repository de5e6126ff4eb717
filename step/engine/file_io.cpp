/*
 * Carries bytes between the file classes and a C library stream. Written text gathers in a 64 KiB
 * buffer that goes to the stream when it is full or the stream is closed; reads go straight to the
 * stream. Close reports failures and keeps the path, whereas CloseStream acts only after BeginUse
 * and also resets the path, level and flags. A failed write is remembered until the next Open, so
 * one check at the end is enough.
 */
#include "step/engine/file_io.h"

#include <cstdlib>
#include <cstring>

#include "step/engine/message_log.h"
#include "step/engine/number_text.h"
#include "step/engine/toolkit.h"

namespace ifc {

IfcFileIO::~IfcFileIO() {
  // This does nothing for an object not in use, so the steps below release what is left; after a
  // real CloseStream they find null pointers. The buffer goes last because the flush reads from
  // it.
  CloseStream();
  std::free(path_);
  (void)FlushOutput();
  if (stream_) std::fclose(stream_);
  std::free(output_);
}

bool IfcFileIO::Open(const char* path, bool forWriting) {
  if (!Close()) return false;
  SetPath(path);
  stream_ = std::fopen(path_, forWriting ? "w" : "rb");
  outputFill_ = 0;
  writeFailed_ = false;
  if (stream_ && forWriting && !output_) {
    output_ = static_cast<char*>(std::malloc(kOutputBuffer));
    if (!output_) std::abort();
  }
  return stream_ != nullptr;
}

bool IfcFileIO::FlushOutput() {
  if (outputFill_ > 0 && stream_ && std::fwrite(output_, 1, outputFill_, stream_) != outputFill_) {
    writeFailed_ = true;
  }
  // The buffer is emptied even after a failed write, so that later text still has room;
  // writeFailed_ keeps the failure.
  outputFill_ = 0;
  return !writeFailed_;
}

bool IfcFileIO::Close() {
  if (!stream_) return true;
  const bool flushed = FlushOutput();
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  return flushed && closed;
}

int32_t IfcFileIO::Read(char* buffer, int32_t count) {
  if (!stream_ || count <= 0) return 0;
  return static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(count), stream_));
}

void IfcFileIO::PutString(std::string_view text) {
  if (!stream_ || !output_ || text.empty()) return;
  // With 65530 bytes held, a text of 10 does not fit in 65536: the buffer is flushed and the text
  // starts it anew. A text of 70000 goes straight to the stream, but only after the flush, which
  // keeps the bytes in order.
  if (text.size() > kOutputBuffer - outputFill_) {
    (void)FlushOutput();
    if (text.size() >= kOutputBuffer) {
      if (std::fwrite(text.data(), 1, text.size(), stream_) != text.size()) writeFailed_ = true;
      return;
    }
  }
  std::memcpy(output_ + outputFill_, text.data(), text.size());
  outputFill_ += text.size();
}

void IfcFileIO::PutChar(char c) {
  if (!stream_ || !output_) return;
  // PutString may leave the buffer exactly full, so the room is checked before the character is
  // stored.
  if (outputFill_ == kOutputBuffer) (void)FlushOutput();
  output_[outputFill_++] = c;
}

void IfcFileIO::PutRecordHead(uint32_t number, std::string_view keyword, bool pretty) {
  PutChar('#');
  PutString(UDecText(number));
  PutString(pretty ? " = " : "=");
  PutString(keyword);
  PutString(pretty ? " (" : "(");
}

bool IfcFileIO::HasError() { return !stream_ || writeFailed_ || std::ferror(stream_) != 0; }

int64_t IfcFileIO::Size() {
  if (!stream_) return 0;
  off_t here = ftello(stream_);
  if (here < 0 || fseeko(stream_, 0, SEEK_END) != 0) return 0;
  off_t end = ftello(stream_);
  if (fseeko(stream_, here, SEEK_SET) != 0) return 0;
  return end < 0 ? 0 : static_cast<int64_t>(end);
}

void IfcFileIO::Progress(int64_t, int64_t, IfcProgressKind) {}

bool IfcFileIO::IsAborted() { return false; }

void IfcFileIO::SetHeader(int32_t level, const IfcHeaderName& fileName, const IfcHeaderDescription& fileDescription) {
  // This must come first: when the object is already in use, it resets the level, which would undo
  // the assignment below.
  BeginUse();
  level_ = level;
  fileName_ = fileName;
  fileDescription_ = fileDescription;
}

void IfcFileIO::SetHeaderRecords(const IfcHeaderName& fileName, const IfcHeaderDescription& fileDescription,
                                 const IfcStringList& schemaList) {
  fileName_ = fileName;
  fileDescription_ = fileDescription;
  fileSchema_ = schemaList;
}

void IfcFileIO::SetDescriptionAndSchema(const IfcHeaderDescription& fileDescription, const IfcStringList& schemaList) {
  fileDescription_ = fileDescription;
  fileSchema_ = schemaList;
}

void IfcFileIO::SetPath(const char* path) {
  std::free(path_);
  path_ = DupString(path);
}

bool IfcFileIO::CheckHeader() const {
  IfcHeaderSchema schema;
  schema.schemaIdentifiers = fileSchema_;
  // The first record that fails ends the check, so the records after it report nothing.
  return fileName_.Check() && schema.Check() && fileDescription_.Check();
}

void IfcFileIO::BeginUse() {
  CloseStream();
  inUse_ = true;
}

void IfcFileIO::CloseStream() {
  if (!inUse_) return;
  if (stream_) {
    (void)FlushOutput();
    std::fclose(stream_);
    stream_ = nullptr;
  }
  std::free(path_);
  path_ = nullptr;
  ResetState();
}

// Forgets the stream without closing it, which is why CloseStream closes it beforehand.
void IfcFileIO::ResetState() {
  level_ = kLevelUnknown;
  stream_ = nullptr;
  std::free(path_);
  path_ = nullptr;
  aborted_ = false;
  inUse_ = false;
}

void IfcFileIO::ReportIfAborted() const {
  if (aborted_) IfcReportPlain(IfcMsg::Aborted);
}

}  // namespace ifc
