#include "platform/pnf/json_stream.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/pnf/base64.h"

namespace planora {

namespace {

// The buffer is handed to the file whenever it holds this much.
constexpr size_t kChunk = size_t(1) << 20;

} // namespace

void JsonStream::Indent(size_t depth) { buffer_.append(2 * depth, ' '); }

// What comes before a member or an element: its separator from the one
// before it and its indentation. A value after its key takes neither.
void JsonStream::Separate() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (levels_.empty()) return;
  Level& level = levels_.back();
  buffer_ += level.empty ? "\n" : ",\n";
  level.empty = false;
  Indent(levels_.size());
}

void JsonStream::BeginObject() {
  Separate();
  buffer_ += '{';
  levels_.push_back({true, true});
}

void JsonStream::BeginArray() {
  Separate();
  buffer_ += '[';
  levels_.push_back({false, true});
}

void JsonStream::End() {
  const Level level = levels_.back();
  levels_.pop_back();
  if (!level.empty) {
    buffer_ += '\n';
    Indent(levels_.size());
  }
  buffer_ += level.object ? '}' : ']';
  Drain(kChunk);
}

void JsonStream::Key(const std::string& key) {
  Separate();
  // A key of plain characters (the writer's names, the add-ons' id pairs)
  // is laid out by the library as it is, within quotes; any other takes
  // the library's escapes.
  const bool plain = std::all_of(key.begin(), key.end(),
                                 [](char c) { return c >= 0x20 && c <= 0x7E && c != '"' && c != '\\'; });
  if (plain) {
    buffer_ += '"';
    buffer_ += key;
    buffer_ += '"';
  } else {
    buffer_ += Json(key).dump();
  }
  buffer_ += ": ";
  afterKey_ = true;
}

void JsonStream::Value(const Json& value) {
  Separate();
  // A text value never holds a raw line break (the library escapes it), so
  // every line break of the dump starts a line of the value's layout.
  const std::string text = value.dump(2);
  size_t from = 0;
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
    buffer_.append(text, from, at + 1 - from);
    Indent(levels_.size());
    from = at + 1;
  }
  buffer_.append(text, from, std::string::npos);
  Drain(kChunk);
}

void JsonStream::Base64(const uint8_t* bytes, size_t size) {
  Separate();
  buffer_ += '"';
  // In pieces, so that a large block is never whole as text.
  constexpr size_t kPiece = 3 * (kChunk / 4);
  for (size_t at = 0; at < size; at += kPiece) {
    Base64Append(bytes + at, size - at < kPiece ? size - at : kPiece, buffer_);
    Drain(kChunk);
  }
  buffer_ += '"';
}

bool JsonStream::Finish() {
  buffer_ += '\n';
  Drain(0);
  return !failed_;
}

// Writes the buffer out once it holds more than `keep` bytes; after a failed
// write nothing more is written and the rest is dropped.
void JsonStream::Drain(size_t keep) {
  if (buffer_.size() <= keep) return;
  for (size_t at = 0; !failed_ && at < buffer_.size();) {
    const ssize_t n = ::write(fd_, buffer_.data() + at, buffer_.size() - at);
    if (n > 0) {
      at += size_t(n);
    } else {
      failed_ = true;
      error_ = n < 0 ? errno : EIO;
    }
  }
  buffer_.clear();
}

} // namespace planora
