// Every slot call and, when asked for, every library call, in order:
// {seq, module, library, name, arguments, answer}. With a stream attached
// (planora --trace FILE) each entry is written out as it is answered.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace planora {

struct CallEntry {
  uint64_t seq = 0;
  std::string module;
  std::string library; // "slot", "kv", "win", "entry"
  std::string name;
  std::string arguments;
  std::string answer;
};

class CallLog {
 public:
  // The position Add answers for a call it does not keep.
  static constexpr size_t kUnrecorded = ~size_t(0);
  // Answers the entry's position; nested calls may add entries before the
  // answer is known, so entries are addressed by position, never by reference.
  size_t Add(std::string module, std::string library, std::string name,
             std::string arguments = {});
  // A call that is not kept or written out takes its number only.
  size_t Skip() {
    ++next_;
    return kUnrecorded;
  }
  void Answer(size_t entry, std::string answer);
  const std::vector<CallEntry>& Entries() const { return entries_; }
  // The calls made so far, kept or not.
  uint64_t Made() const { return next_ - 1; }
  std::vector<std::string> Names(const std::string& library = {}) const;
  void Clear() { entries_.clear(); }
  void StreamTo(std::FILE* out) { stream_ = out; }
  // Off, calls are counted but not kept (planora, a benchmark that makes
  // millions of queries); a streamed log still gets every line, each call
  // held only until its answer is written.
  void SetRecording(bool on) { recording_ = on; }
  // Whether a call is kept or written out at all: with the log off and
  // nothing streamed a call only takes its number, so that the host's log
  // costs nothing beside the work of the add-on that makes the calls.
  bool Wanted() const { return recording_ || stream_ != nullptr; }
  // Library calls (memory, characters...) are many; they are logged on demand.
  void SetLogLibraryCalls(bool on) { libraryCalls_ = on; }
  bool LogLibraryCalls() const { return libraryCalls_; }

 private:
  std::vector<CallEntry> entries_;
  uint64_t next_ = 1;
  std::FILE* stream_ = nullptr;
  bool libraryCalls_ = false;
  bool recording_ = true;
  // Streamed calls not kept, by their number, while their answer is due.
  std::unordered_map<uint64_t, CallEntry> pending_;
};

// "0x81060387" for host codes, decimal for the others (0, 2, -1).
std::string ErrText(int32_t code);
// An id as eight hex digits: "0x01000003".
std::string HexId(uint32_t id);

} // namespace planora
