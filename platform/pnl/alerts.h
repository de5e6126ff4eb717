// Pnl's alerts: recorded and answered from the answers; an alert without an
// answer takes button 1 (its default) and a line on stderr says so.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pnl/answers.h"

namespace planora {

struct AlertRecord {
  int32_t kind = 0;
  std::string title;
  std::string text;
  std::vector<std::string> buttons; // the non-null ones of the four, in order
  int answer = 0;
  bool answered = false; // by a rule, not by the default
};

class Alerts {
 public:
  int16_t Show(Answers& answers, int32_t kind, const char* title, const char* text,
               const char* a, const char* b, const char* c, const char* d);
  const std::vector<AlertRecord>& All() const { return alerts_; }
  size_t Unanswered() const;
  void SetQuiet(bool quiet) { quiet_ = quiet; }

 private:
  std::vector<AlertRecord> alerts_;
  bool quiet_ = false;
};

} // namespace planora
