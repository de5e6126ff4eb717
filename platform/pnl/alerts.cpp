/*
 * Turns each alert into a record, takes its button from a matching rule or else button 1, and
 * keeps the records in the order shown.
 */
#include "platform/pnl/alerts.h"

#include <cstdio>

namespace planora {

int16_t Alerts::Show(Answers& answers, int32_t kind, const char* title, const char* text,
                     const char* a, const char* b, const char* c, const char* d) {
  AlertRecord r;
  r.kind = kind;
  r.title = title ? title : "";
  r.text = text ? text : "";
  for (const char* button : {a, b, c, d})
    if (button) r.buttons.emplace_back(button);
  if (const auto chosen = answers.AlertButton(r.title, r.text)) {
    r.answer = *chosen;
    r.answered = true;
  } else {
    // A matching alert rule whose number cannot be parsed ends here too, since AlertButton then
    // returns nothing; the alert counts as unanswered although that rule is now used.
    r.answer = 1;
    if (!quiet_) {
      std::string shown = r.text;
      while (!shown.empty() && (shown.back() == '\n' || shown.back() == '\r')) shown.pop_back();
      std::fprintf(stderr, "planora: alert \"%s\" has no answer; button 1 taken: %s\n",
                   r.title.c_str(), shown.c_str());
    }
  }
  alerts_.push_back(r);
  return int16_t(r.answer);
}

size_t Alerts::Unanswered() const {
  size_t n = 0;
  for (const AlertRecord& r : alerts_)
    if (!r.answered) ++n;
  return n;
}

} // namespace planora
