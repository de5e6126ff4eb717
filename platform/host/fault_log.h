// Protocol faults the host noticed: stale or wrong-kind ids, unknown tokens,
// unbalanced resource files or undoable scopes, blocks left at FreeData.
// The host carries on after each one; a test consumes the faults it expects
// and fails on any that is left.
#pragma once

#include <string>
#include <vector>

namespace planora {

struct Fault {
  std::string kind;   // "stale-id", "wrong-kind", "unknown-token", "leaked-block", ...
  std::string detail; // what was asked, in words
};

class FaultLog {
 public:
  void Add(std::string kind, std::string detail);
  const std::vector<Fault>& All() const { return faults_; }
  // Removes and counts the faults of that kind.
  size_t Consume(const std::string& kind);
  void Clear() { faults_.clear(); }
  bool Empty() const { return faults_.empty(); }

 private:
  std::vector<Fault> faults_;
};

} // namespace planora
