/*
 * Passes text through to the output as it arrives and, alongside, assembles it into lines for
 * later reading and error counting.
 */
#include "platform/report/report_window.h"

#include <cstring>

namespace planora {

namespace {

// A numbered message of severity 2 as the toolkit writes it:
// "Error     20013: ...".
bool IsNumberedError(const std::string& line) {
  return line.size() > 10 && line.compare(0, 10, "Error     ") == 0 && line[10] >= '0' && line[10] <= '9';
}

}  // namespace

ReportWindow::~ReportWindow() {
  if (ownsOut_ && out_) std::fclose(out_);
}

bool ReportWindow::OpenFile(const std::string& path) {
  // Only a file opened here is closed, never stdout.
  if (ownsOut_ && out_) std::fclose(out_);
  ownsOut_ = false;
  out_ = nullptr;
  if (path == "-") return true;
  out_ = std::fopen(path.c_str(), "wb");
  ownsOut_ = out_ != nullptr;
  return out_ != nullptr;
}

void ReportWindow::Out(const char* bytes, size_t n) {
  // Quiet silences stdout alone; an opened file is still written, and lines are kept either way.
  if (quiet_ && !ownsOut_) return;
  std::FILE* f = out_ ? out_ : stdout;
  if (std::fwrite(bytes, 1, n, f) != n || std::fflush(f) != 0) failed_ = true;
}

void ReportWindow::Write(const char* piece, uint8_t) {
  if (!piece) return;
  ++pieces_;
  const size_t n = std::strlen(piece);
  Out(piece, n);
  for (size_t i = 0; i < n; ++i) {
    if (piece[i] == '\n') {
      // Tested once the line is complete, since its prefix may arrive split over several pieces.
      if (IsNumberedError(pending_)) ++numberedErrors_;
      lines_.push_back(pending_);
      pending_.clear();
    } else {
      pending_ += piece[i];
    }
  }
}

void ReportWindow::HostLine(const std::string& line) {
  const std::string text = line + "\n";
  Out(text.data(), text.size());
  // Leaves any unfinished piece in pending_ untouched.
  lines_.push_back(line);
}

} // namespace planora
