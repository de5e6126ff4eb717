/*
 * Numbers the calls and matches each with its later answer through the position Add hands out. A
 * call is kept in entries_, held in pending_ until answered, or merely counted, depending on
 * recording and the stream. Lines are written when answers arrive, so a nested call appears before
 * the one that made it, though its number is higher.
 */
#include "platform/host/call_log.h"

#include <cinttypes>

namespace planora {

namespace {

// The position of a streamed call that is not kept: its number, marked.
constexpr size_t kPendingMark = size_t(1) << (sizeof(size_t) * 8 - 1);

void WriteEntry(std::FILE* out, const CallEntry& entry) {
  std::fprintf(out, "%" PRIu64 " %s %s %s(%s) -> %s\n", entry.seq, entry.module.c_str(),
               entry.library.c_str(), entry.name.c_str(), entry.arguments.c_str(),
               entry.answer.c_str());
}

} // namespace

size_t CallLog::Add(std::string module, std::string library, std::string name,
                    std::string arguments) {
  if (!Wanted()) return Skip();
  CallEntry e;
  e.seq = next_++;
  e.module = std::move(module);
  e.library = std::move(library);
  e.name = std::move(name);
  e.arguments = std::move(arguments);
  if (!recording_) {
    // Calls nest: each one waits for its own answer.
    const uint64_t seq = e.seq;
    pending_.emplace(seq, std::move(e));
    // The top bit tells a pending number from an index into entries_: with a 64-bit size_t, call 5
    // becomes 0x8000000000000005.
    return kPendingMark | size_t(seq);
  }
  entries_.push_back(std::move(e));
  return entries_.size() - 1;
}

void CallLog::Answer(size_t index, std::string answer) {
  // Must come before the mark test, since kUnrecorded has all bits set and would pass for a
  // pending call.
  if (index == kUnrecorded) return;
  if (index & kPendingMark) {
    const auto it = pending_.find(uint64_t(index & ~kPendingMark));
    if (it == pending_.end()) return;
    it->second.answer = std::move(answer);
    if (stream_) WriteEntry(stream_, it->second);
    pending_.erase(it);
    return;
  }
  // Clear() may have emptied the list while a call was still open.
  if (index >= entries_.size()) return;
  CallEntry& entry = entries_[index];
  entry.answer = std::move(answer);
  if (stream_) WriteEntry(stream_, entry);
}

std::vector<std::string> CallLog::Names(const std::string& library) const {
  std::vector<std::string> out;
  for (const CallEntry& e : entries_)
    if (library.empty() || e.library == library) out.push_back(e.name);
  return out;
}

std::string ErrText(int32_t code) {
  char buf[16];
  // Host codes are large negative numbers; small ones (-1) are answers of their own.
  if (code < -0xFFFF)
    std::snprintf(buf, sizeof buf, "0x%08" PRIX32, uint32_t(code));
  else
    std::snprintf(buf, sizeof buf, "%" PRId32, code);
  return buf;
}

std::string HexId(uint32_t id) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%08" PRIX32, id);
  return buf;
}

} // namespace planora
