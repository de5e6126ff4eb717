/*
 * Keeps a log of the window's events and turns a scripted update count into a cancel.
 */
#include "platform/report/process_window.h"

namespace planora {

volatile std::sig_atomic_t ProcessWindow::interrupted_ = 0;

void ProcessWindow::Open(const std::string& title) {
  open_ = true;
  // Reopening clears the cancel and the count, but neither the scripted threshold nor an
  // interrupt.
  cancelled_ = false;
  updates_ = 0;
  Record("open " + title);
}

void ProcessWindow::Phase(const std::string& title, int32_t n) {
  Record("phase " + title + " " + std::to_string(n));
}

void ProcessWindow::Value(int32_t v) {
  ++updates_;
  // Counts updates, not their values: a threshold of 3 cancels at the third call.
  if (cancelAt_ && updates_ >= *cancelAt_) cancelled_ = true;
  Record("value " + std::to_string(v));
}

void ProcessWindow::Close() {
  open_ = false;
  Record("close");
}

void ProcessWindow::Record(std::string event) {
  events_.push_back(std::move(event));
  if (observer_) observer_(events_.back());
}

} // namespace planora
