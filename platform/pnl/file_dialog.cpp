/*
 * Settles each file dialog from the scripted answers, or cancels it when there is none, and keeps
 * the finished records that Unanswered counts.
 */
#include "platform/pnl/file_dialog.h"

#include <cstdio>

#include "platform/pnl/answers.h"

namespace planora {

std::string FileDialogs::Run(Answers& answers, FileDialogRecord record) {
  if (const auto choice = answers.FileChoice()) {
    record.answered = true;
    record.chosen = *choice;
  } else if (!quiet_) {
    std::fprintf(stderr, "planora: file dialog \"%s\" has no answer; cancelled\n",
                 record.title.c_str());
  }
  // Stored only after the choice is filled in, because the list keeps a copy.
  runs_.push_back(record);
  return record.chosen;
}

size_t FileDialogs::Unanswered() const {
  size_t n = 0;
  for (const FileDialogRecord& r : runs_)
    if (!r.answered) ++n;
  return n;
}

} // namespace planora
