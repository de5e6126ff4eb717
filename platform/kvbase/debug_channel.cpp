/*
 * Keeps each text before echoing it; null leaves no trace.
 */
#include "platform/kvbase/debug_channel.h"

namespace planora {

void DebugChannel::Write(const char* text) {
  if (!text) return;
  texts_.emplace_back(text);
  if (echo_) std::fputs(text, echo_);
}

} // namespace planora
