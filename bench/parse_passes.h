// The passes that bound a reader from above, shared by the benchmarks: a
// plain byte scan of the file and the Part 21 parser alone. Each answers a
// count that its caller checks, so that no part of the work can be left out
// by the compiler.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "step/engine/engine.h"

namespace bench {

struct Counts {
  uint64_t items = 0;
  size_t messages = 0;
};

// Reads the file in chunks and counts its line feeds: the limit any reader
// of the same bytes through the same stream can reach.
inline uint64_t ByteScan(const std::string& path) {
  uint64_t lines = 0;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  std::vector<char> buf(1 << 16);
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) {
    const char* p = buf.data();
    const char* end = p + n;
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)))) != nullptr) {
      ++lines;
      ++p;
    }
  }
  std::fclose(f);
  return lines;
}

// "\X2\" characters decoded into two bytes, as a host file class does, so
// that the escaped texts of the synthetic files read cleanly.
template <class Base>
class Decoding : public Base {
 public:
  using Base::Base;
  bool DecodeCodePage(std::string& text, unsigned char high, unsigned char low) override {
    text.push_back(static_cast<char>(high | 0x80));
    text.push_back(static_cast<char>(low | 0x80));
    return true;
  }
};

// Runs the pass with a log of its own: the items it counts and the messages
// it reported.
template <class Pass>
Counts WithOwnLog(Pass pass) {
  Counts c;
  ifc::IfcMessageLog log;
  ifc::IfcMessageLog* previous = ifc::IfcSetMessageLog(&log);
  c.items = pass();
  c.messages = log.LineCount();
  ifc::IfcSetMessageLog(previous);
  return c;
}

// The parser alone: every DATA record as a parameter tree, nothing built.
inline Counts ParseOnly(const std::string& path) {
  return WithOwnLog([&] {
    uint64_t records = 0;
    Decoding<ifc::IfcParser> parser;
    if (parser.OpenFile(path.c_str())) {
      while (parser.NextRecord()) ++records;
    }
    parser.CloseFile();
    return records;
  });
}

}  // namespace bench
