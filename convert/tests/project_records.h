// Element records of a planora project file as the converters' whole-file
// tests read them: the base64 text of a record decoded, and fields at their
// offsets.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace converttest {

inline std::vector<uint8_t> FromBase64(const std::string& text) {
  static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<uint8_t> out;
  uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    const size_t at = digits.find(c);
    if (at == std::string::npos) continue;
    bits = (bits << 6) | static_cast<uint32_t>(at);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<uint8_t>(bits >> count));
    }
  }
  return out;
}

// The field at `at`, or its zero value when the record is too short.
template <class T>
T Field(const std::vector<uint8_t>& b, size_t at) {
  T v{};
  if (b.size() >= at + sizeof v) std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}

// planora with the command over the project `from` in dir (none: a new
// one), written to `to`, its output in to.out and to.err.
inline void RunPlanora(const std::string& dir, const std::string& command, const std::string& from,
                       const std::string& to) {
  std::string cmd = std::string(PL_BIN_DIR) + "/planora --data-dir " + dir + "data -o " + dir + to;
  if (!from.empty()) cmd += " -p " + dir + from;
  cmd += " " + command + " >" + dir + to + ".out 2>" + dir + to + ".err </dev/null";
  (void)std::system(cmd.c_str());
}

}  // namespace converttest
