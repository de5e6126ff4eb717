// KVBase's debug channel: every text written, in order, optionally echoed.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace planora {

class DebugChannel {
 public:
  void Write(const char* text);
  const std::vector<std::string>& Texts() const { return texts_; }
  void Clear() { texts_.clear(); }
  void EchoTo(std::FILE* out) { echo_ = out; }

 private:
  std::vector<std::string> texts_;
  std::FILE* echo_ = nullptr;
};

} // namespace planora
