// The file object of p21tool: the tool's cancel (an interrupt), the moment
// the validation pass starts, a progress line on a terminal, and strings
// decoded into UTF-8 and written back as the escapes that name their
// characters, so that a copy keeps every character of the file it read.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "step/file/file.h"

namespace p21tool {

// Set by the tool's interrupt handler; every ToolFile asks it.
extern volatile std::sig_atomic_t g_interrupted;

class ToolFile : public ifc::IfcFile {
 public:
  using Clock = std::chrono::steady_clock;

  ToolFile(uint64_t lower, uint64_t upper, bool showProgress)
      : IfcFile(nullptr, lower, upper), showProgress_(showProgress) {}

  bool IsAborted() override { return g_interrupted != 0; }
  void Progress(int64_t done, int64_t total, ifc::IfcProgressKind kind) override;

  bool DecodeSChar(std::string& text, unsigned char c, int32_t page) override;
  bool DecodeWide(std::string& text, unsigned char o1, unsigned char o2, unsigned char o3,
                  unsigned char o4) override;
  bool DecodeCodePage(std::string& text, unsigned char high, unsigned char low) override;
  bool EncodeChar(std::string_view text, size_t& pos) override;

  void StartPass() { checkStart_.reset(); }
  std::optional<Clock::time_point> CheckStart() const { return checkStart_; }

 private:
  [[gnu::noinline]] void MarkCheckStart();
  [[gnu::noinline]] void ShowPercent(int64_t done, int64_t total, ifc::IfcProgressKind kind, int percent);

  bool showProgress_;
  std::optional<Clock::time_point> checkStart_;
  int lastPercent_ = -1;
  ifc::IfcProgressKind lastKind_ = ifc::kProgressReading;
};

}  // namespace p21tool
