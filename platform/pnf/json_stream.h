// A JSON document written as it is made, laid out byte for byte as
// Json::dump(2) lays out the same document built whole: a project file of a
// large building is never held in memory twice over (as a document and as its
// text) before it reaches the disk. Small values are handed over whole and
// laid out by the JSON library itself at the depth they stand at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pnf/json_values.h"

namespace planora {

class JsonStream {
 public:
  // Writes to an open file; the stream neither closes nor syncs it.
  explicit JsonStream(int fd) : fd_(fd) {}

  void BeginObject();
  void BeginArray();
  void End();
  // The key of the next member of the open object; its value follows.
  void Key(const std::string& key);
  void Value(const Json& value);
  // A member of the open object: its key and its value.
  void Member(const std::string& key, const Json& value) {
    Key(key);
    Value(value);
  }
  // A text value: the bytes in base64, whose characters need no escape.
  void Base64(const uint8_t* bytes, size_t size);
  void Base64(const std::vector<uint8_t>& bytes) { Base64(bytes.data(), bytes.size()); }
  // A member of the open object whose value is bytes, in base64.
  void Base64Member(const std::string& key, const uint8_t* bytes, size_t size) {
    Key(key);
    Base64(bytes, size);
  }
  void Base64Member(const std::string& key, const std::vector<uint8_t>& bytes) {
    Base64Member(key, bytes.data(), bytes.size());
  }
  // Ends the document with a line break and writes what is left. False when
  // any write failed; Error() then holds that write's errno.
  bool Finish();
  int Error() const { return error_; }

 private:
  struct Level {
    bool object;
    bool empty;
  };

  void Separate();
  void Indent(size_t depth);
  void Drain(size_t keep);

  int fd_;
  std::vector<Level> levels_;
  bool afterKey_ = false;
  std::string buffer_;
  int error_ = 0;
  bool failed_ = false;
};

} // namespace planora
