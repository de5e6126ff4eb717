// The log of host calls over a whole session as planora runs it (the
// modules started, the sample opened through Kelvane and Torvex, shut down):
// kept, only streamed, or neither. A log that keeps nothing must hold no
// entry, and its stream must give the very lines a kept log writes, nested
// calls included.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/harness/harness.h"

namespace {

enum class Log { Kept, StreamedOnly, Off };

struct Session {
  std::string lines;
  size_t kept = 0;
  uint64_t made = 0;
  PlErr opened = -1;
};

// The first line where two logs part, "" when they agree.
std::string FirstDifference(const std::string& a, const std::string& b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  if (at == a.size() && at == b.size()) return "";
  const size_t begin = a.rfind('\n', at == 0 ? 0 : at - 1);
  const size_t from = begin == std::string::npos ? 0 : begin + 1;
  return a.substr(from, a.find('\n', from) - from) + " | " + b.substr(from, b.find('\n', from) - from);
}

std::string ReadBack(std::FILE* f) {
  std::string out;
  std::rewind(f);
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  return out;
}

Session OpenSampleHere(Log log) {
  Session s;
  std::FILE* stream = log == Log::Off ? nullptr : std::tmpfile();
  {
    planora::Harness h({.clock = planora::FileTimeFromIso("2003-10-17T12:00:00"), .guidSeed = 1});
    h.calls().SetRecording(log == Log::Kept);
    h.calls().StreamTo(stream);
    h.load({"kelvane", "torvex"});
    h.startUp();
    s.opened = h.fileType("kelvane", 1, PL_SOURCE_DIR "/samples/two_storey_building.ifc");
    h.shutDown();
    h.calls().StreamTo(nullptr);
    s.kept = h.calls().Entries().size();
    s.made = h.calls().Made();
  }
  if (stream) {
    s.lines = ReadBack(stream);
    std::fclose(stream);
  }
  return s;
}

// Each session in a process of its own, as planora runs one: the modules
// start afresh, and the child ends without the exit-time leak check that
// would miss what their unloaded data held.
Session OpenSample(Log log) {
  std::FILE* out = std::tmpfile();
  if (!out) return {};
  const pid_t child = fork();
  if (child == 0) {
    const Session s = OpenSampleHere(log);
    std::fprintf(out, "%d %zu %llu\n", s.opened, s.kept, static_cast<unsigned long long>(s.made));
    std::fwrite(s.lines.data(), 1, s.lines.size(), out);
    std::fflush(out);
    _exit(0);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    std::fclose(out);
    return {};
  }
  Session s;
  const std::string all = ReadBack(out);
  std::fclose(out);
  unsigned long long made = 0;
  if (std::sscanf(all.c_str(), "%d %zu %llu", &s.opened, &s.kept, &made) != 3) return {};
  s.made = made;
  s.lines = all.substr(all.find('\n') + 1);
  return s;
}

TEST(CallLog, AStreamedOrSilentLogKeepsNoCallAndStreamsTheLinesOfAKeptOne) {
  const Session kept = OpenSample(Log::Kept);
  ASSERT_EQ(kept.opened, PlErr_None);
  ASSERT_GT(kept.kept, 1000u) << "an import makes many host calls";
  EXPECT_EQ(kept.made, kept.kept);
  EXPECT_NE(kept.lines.find(" slot CallAddOnCommand("), std::string::npos)
      << "a call made while others run inside it";

  for (const Log log : {Log::StreamedOnly, Log::Off}) {
    SCOPED_TRACE(log == Log::Off ? "off" : "streamed only");
    const Session s = OpenSample(log);
    EXPECT_EQ(s.opened, PlErr_None);
    EXPECT_EQ(s.kept, 0u);
    EXPECT_EQ(s.made, kept.made) << "every call still takes its number";
    if (log == Log::StreamedOnly) {
      EXPECT_EQ(FirstDifference(kept.lines, s.lines), "");
    }
  }
}

}  // namespace
