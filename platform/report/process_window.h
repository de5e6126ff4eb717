// The host's process window: what the add-on asked of it ('IPWD' open,
// 'SPRP' phase, 'SPRV' value, 'CPWD' close) and the cancel that the answers
// script ('CANC' answers 0x81060003 from the scripted update on).
#pragma once

#include <csignal>
#include <cstdint>
#include <functional>
#include <utility>
#include <optional>
#include <string>
#include <vector>

namespace planora {

class ProcessWindow {
 public:
  void Open(const std::string& title);
  void Phase(const std::string& title, int32_t n);
  void Value(int32_t v);
  void Close();
  // Cancelled from the answers, or by an interrupt of the process.
  bool Cancelled() const { return cancelled_ || interrupted_ != 0; }
  // From a signal handler: every process window of the process cancels.
  static void Interrupt() { interrupted_ = 1; }
  void CancelAtUpdate(int n) { cancelAt_ = n; }

  bool IsOpen() const { return open_; }
  const std::vector<std::string>& Events() const { return events_; }
  // Told each event as it is recorded: a benchmark stamps the moments a
  // pass of the add-on opens and closes the window, which no answer shows.
  void SetObserver(std::function<void(const std::string& event)> observer) { observer_ = std::move(observer); }

 private:
  bool open_ = false;
  bool cancelled_ = false;
  int updates_ = 0;
  std::optional<int> cancelAt_;
  static volatile std::sig_atomic_t interrupted_;
  std::vector<std::string> events_;
  std::function<void(const std::string& event)> observer_;

  void Record(std::string event);
};

} // namespace planora
