#include "platform/report/process_window.h"

namespace planora {

volatile std::sig_atomic_t ProcessWindow::interrupted_ = 0;

void ProcessWindow::Open(const std::string& title) {
  open_ = true;
  cancelled_ = false;
  updates_ = 0;
  events_.push_back("open " + title);
}

void ProcessWindow::Phase(const std::string& title, int32_t n) {
  events_.push_back("phase " + title + " " + std::to_string(n));
}

void ProcessWindow::Value(int32_t v) {
  ++updates_;
  if (cancelAt_ && updates_ >= *cancelAt_) cancelled_ = true;
  events_.push_back("value " + std::to_string(v));
}

void ProcessWindow::Close() {
  open_ = false;
  events_.push_back("close");
}

} // namespace planora
