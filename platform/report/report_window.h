// The host's report window: pieces arrive through slot 60 and go out at
// once, bytes unchanged, to the report file (stdout by default); finished
// lines are kept so that tests can read them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace planora {

class ReportWindow {
 public:
  ReportWindow() = default;
  ~ReportWindow();
  ReportWindow(const ReportWindow&) = delete;
  ReportWindow& operator=(const ReportWindow&) = delete;

  // "-" for stdout; false when the file cannot be opened.
  bool OpenFile(const std::string& path);
  void SetQuiet(bool quiet) { quiet_ = quiet; }
  void Write(const char* piece, uint8_t flag);
  // Text written by the host itself ("planora: ..." lines of a command).
  void HostLine(const std::string& line);

  const std::vector<std::string>& Lines() const { return lines_; }
  const std::string& Pending() const { return pending_; }
  size_t Pieces() const { return pieces_; }
  // Lines that are numbered messages of severity 2 (errors of a file read).
  size_t NumberedErrors() const { return numberedErrors_; }
  bool Failed() const { return failed_; }

 private:
  void Out(const char* bytes, size_t n);
  std::FILE* out_ = nullptr;
  bool ownsOut_ = false;
  bool quiet_ = false;
  bool failed_ = false;
  std::vector<std::string> lines_;
  std::string pending_;
  size_t pieces_ = 0;
  size_t numberedErrors_ = 0;
};

} // namespace planora
