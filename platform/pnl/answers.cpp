/*
 * Parses answer lines into rules and hands them out in the order they were added. Add splits a
 * line with SplitWords and checks its shape, and LoadFile feeds it a file line by line. The
 * lookups scan from the first rule, skip the used ones and mark the one they take, so asking is
 * itself a change of state and the order of questions matters.
 */
#include "platform/pnl/answers.h"

#include <fstream>

namespace planora {

bool SplitWords(const std::string& line, std::vector<std::string>& words) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    std::string w;
    bool quoted = false;
    // Quotes may open inside a word and are dropped: ~"a b" becomes the single word ~a b, and ""
    // an empty word. A # starts a comment only where a word would begin, so a#b stays whole.
    while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
      const char c = line[i++];
      if (c == '"') {
        quoted = !quoted;
      } else if (c == '\\' && quoted && i < line.size()) {
        w += line[i++];
      } else {
        w += c;
      }
    }
    if (quoted) return false;
    words.push_back(w);
  }
  return true;
}

bool Answers::Add(const std::string& line, std::string& error) {
  std::vector<std::string> w;
  if (!SplitWords(line, w)) {
    error = "open quote in answer: " + line;
    return false;
  }
  if (w.empty()) return true;
  AnswerRule r;
  r.kind = w[0];
  if (r.kind != "alert" && r.kind != "dialog" && r.kind != "file" && r.kind != "cancel") {
    error = "unknown answer kind '" + r.kind + "'";
    return false;
  }
  if (w.size() < 2) {
    error = "answer without a key: " + line;
    return false;
  }
  r.key = w[1];
  for (size_t i = 2; i < w.size(); ++i) {
    // Taken out of the words before the counts below are checked, so button 1 always still leaves
    // the two words an alert needs.
    if (w[i] == "always")
      r.always = true;
    else
      r.words.push_back(w[i]);
  }
  if (r.kind == "alert" && (r.words.size() != 2 || r.words[0] != "button")) {
    error = "an alert answer is: alert TITLE|~TEXT button N";
    return false;
  }
  if (r.kind == "cancel" && r.words.size() != 1) {
    error = "a cancel answer is: cancel progress N";
    return false;
  }
  rules_.push_back(std::move(r));
  return true;
}

bool Answers::LoadFile(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read answers file " + path;
    return false;
  }
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    if (!Add(line, error)) {
      // Rules from the lines before the bad one stay added.
      error = path + ":" + std::to_string(n) + ": " + error;
      return false;
    }
  }
  return true;
}

AnswerRule* Answers::Next(const std::string& kind, const std::string& title,
                          const std::string& text) {
  for (AnswerRule& r : rules_) {
    // An always rule keeps matching after its first use, so it hides later rules that match the
    // same question.
    if (r.kind != kind || (r.used && !r.always)) continue;
    // A key of ~ alone is too short for a text search and is compared with the title as it stands.
    const bool match = r.key.size() > 1 && r.key[0] == '~'
                           ? text.find(r.key.substr(1)) != std::string::npos
                           : r.key == title;
    if (!match) continue;
    r.used = true;
    return &r;
  }
  return nullptr;
}

std::optional<int> Answers::AlertButton(const std::string& title, const std::string& text) {
  AnswerRule* r = Next("alert", title, text);
  if (!r) return std::nullopt;
  try {
    // The word is checked only here: stoi throws when it is no number or out of range, and the
    // rule stays used.
    return std::stoi(r->words[1]);
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<std::vector<std::string>> Answers::DialogSteps(const std::string& dialog) {
  AnswerRule* r = Next("dialog", dialog, dialog);
  if (!r) return std::nullopt;
  return r->words;
}

std::optional<std::string> Answers::FileChoice() {
  for (AnswerRule& r : rules_) {
    if (r.kind != "file" || (r.used && !r.always)) continue;
    r.used = true;
    // An empty string means a cancelled choice, while nullopt means that no file rule was left.
    return r.key == "cancel" ? std::string() : r.key;
  }
  return std::nullopt;
}

std::optional<int> Answers::CancelAt(const std::string& what) {
  AnswerRule* r = Next("cancel", what, what);
  if (!r) return std::nullopt;
  try {
    return std::stoi(r->words[0]);
  } catch (...) {
    return std::nullopt;
  }
}

} // namespace planora
