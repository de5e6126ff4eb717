// The system's open-file dialog, answered from the answers ("file PATH" or
// "file cancel"); without an answer it is cancelled and a line on stderr
// says so. Every run is recorded with its title, start folder and filter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace planora {

class Answers;

struct FileDialogRecord {
  std::string title, startFolder, filterDescription, filterExtension;
  std::string chosen; // empty when cancelled
  bool answered = false;
};

class FileDialogs {
 public:
  // The chosen path, empty when the choice was cancelled.
  std::string Run(Answers& answers, FileDialogRecord record);
  const std::vector<FileDialogRecord>& All() const { return runs_; }
  size_t Unanswered() const;
  void SetQuiet(bool quiet) { quiet_ = quiet; }

 private:
  std::vector<FileDialogRecord> runs_;
  bool quiet_ = false;
};

} // namespace planora
