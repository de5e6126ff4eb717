// Scripted answers for alerts, dialogs, file choices and progress cancels,
// from --answer lines or an answers file, used in order per key:
//   alert "Warning!" button 1          by title, or ~"part of the text"
//   alert ~"not regitered" button 1 always
//   cancel progress 3                   at the 3rd progress update
//   cancel 32530 2                      dialog 32530's Cancel at its 2nd update
//   dialog 32595 click 2                a modal dialog's steps, in order:
//   dialog 32595 set 32550.2=3 set 5=off text 32570.8="c.xml" dclick 32580.3=1 click 1
//   dialog 32661 select "IFC data/Containment structure" popup 6 "Project" click 3 resize 40 0
//   file out.ifc                        the file dialog's choice (or: file cancel)
// An alert without an answer takes button 1 and a line on stderr says so.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace planora {

struct AnswerRule {
  std::string kind; // "alert", "dialog", "file", "cancel"
  std::string key;  // title, or "~" + part of the text
  std::vector<std::string> words;
  bool always = false;
  bool used = false;
};

class Answers {
 public:
  // Adds one line; false with a reason on a malformed line.
  bool Add(const std::string& line, std::string& error);
  bool LoadFile(const std::string& path, std::string& error);

  // The button an alert takes, when a rule answers it.
  std::optional<int> AlertButton(const std::string& title, const std::string& text);
  // The progress update (from 1) at which the process window ("progress")
  // or a dialog (by its number) is cancelled.
  std::optional<int> CancelAt(const std::string& what);
  // The words after the key of the next answer for the dialog of that number.
  std::optional<std::vector<std::string>> DialogSteps(const std::string& dialog);
  // The next file choice: a path, or "" for a cancelled choice.
  std::optional<std::string> FileChoice();

  const std::vector<AnswerRule>& Rules() const { return rules_; }

 private:
  AnswerRule* Next(const std::string& kind, const std::string& title, const std::string& text);
  std::vector<AnswerRule> rules_;
};

// Splits a line into words with shell-like double quotes; false on an open quote.
bool SplitWords(const std::string& line, std::vector<std::string>& words);

} // namespace planora
