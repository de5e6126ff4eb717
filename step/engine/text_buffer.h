// Growing text in which messages and scratch texts are built.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ifc {

class IfcTextBuffer {
 public:
  enum State : uint8_t { kTaken = 0, kCollecting = 1, kKeep = 2 };

  IfcTextBuffer() = default;
  explicit IfcTextBuffer(State state) : state_(state) {}
  IfcTextBuffer(const IfcTextBuffer&) = delete;
  IfcTextBuffer& operator=(const IfcTextBuffer&) = delete;
  ~IfcTextBuffer();

  // Hands out the text (zero-terminated). With taken true the next append
  // starts a new text; a buffer in state keep is never restarted implicitly.
  const char* Text(bool taken);
  size_t AppendChar(char c);
  void Append(std::string_view text);
  // Capacity grows geometrically (at least by n and by 50 bytes), so a text
  // built by many small appends costs linear time overall.
  void Grow(size_t n);
  void Release();

  size_t Length() const { return length_; }
  size_t Capacity() const { return capacity_; }
  State GetState() const { return state_; }
  std::string_view View() const { return {data_ ? data_ : "", length_}; }

 private:
  void RestartIfTaken();

  char* data_ = nullptr;
  size_t capacity_ = 0;
  size_t length_ = 0;
  State state_ = kCollecting;
};

}  // namespace ifc
