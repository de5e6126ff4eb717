/*
 * Appends faults in the order they were noticed and takes out those of one kind, leaving the rest
 * in that order for a later look.
 */
#include "platform/host/fault_log.h"

#include <algorithm>

namespace planora {

void FaultLog::Add(std::string kind, std::string detail) {
  faults_.push_back({std::move(kind), std::move(detail)});
}

size_t FaultLog::Consume(const std::string& kind) {
  const auto end = std::remove_if(faults_.begin(), faults_.end(),
                                  [&](const Fault& f) { return f.kind == kind; });
  const auto n = size_t(faults_.end() - end);
  faults_.erase(end, faults_.end());
  return n;
}

} // namespace planora
