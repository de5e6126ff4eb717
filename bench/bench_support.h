// What every benchmark measures the same way: wall-clock seconds, the peak
// resident memory of its process, the best of several runs, and the model
// files it generates before it times anything.
#pragma once

#include <time.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

// Seconds of processor time this process has taken so far. On a machine
// that others share a pass waits for a processor as long as the others
// keep them busy: its processor time is what it cost itself.
inline double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Seconds of processor time the calling thread has taken so far: where a
// pass runs on several threads, what its longest chain cost.
inline double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A moment of both clocks, and the seconds of each since one.
struct Stamp {
  Clock::time_point wall = Clock::now();
  double cpu = CpuSeconds();
};
struct Times {
  double wall = 0, cpu = 0;
};
inline Times Since(const Stamp& from) {
  const Stamp now;
  return {Seconds(from.wall, now.wall), now.cpu - from.cpu};
}
inline Times operator-(Times a, Times b) { return {a.wall - b.wall, a.cpu - b.cpu}; }
inline Times operator+(Times a, Times b) { return {a.wall + b.wall, a.cpu + b.cpu}; }

// Peak resident memory of this process, in MiB.
inline double PeakMemoryMiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

// The fewest seconds of `runs` runs of f: on a busy machine the fastest run
// is the one least disturbed.
template <class F>
double BestSeconds(int runs, F&& f) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto t0 = Clock::now();
    f();
    const double s = Seconds(t0, Clock::now());
    if (s < best) best = s;
  }
  return best;
}

// Keeps in `best` the run whose cost (seconds, say) is least; the first run
// is taken whatever it cost.
template <class Run, class Cost>
void KeepBest(Run& best, const Run& run, bool first, Cost cost) {
  if (first || cost(run) < cost(best)) best = run;
}

// A generated model written to path: generate(FILE*) writes it and its
// answer is the result. False, with a line on stderr naming the benchmark,
// when the file cannot be written.
template <class Result, class Generate>
bool WriteModel(const std::string& path, const char* benchmark, Generate generate, Result* result) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    std::fprintf(stderr, "%s: cannot write %s\n", benchmark, path.c_str());
    return false;
  }
  *result = generate(f);
  if (std::fclose(f) != 0) {
    std::fprintf(stderr, "%s: cannot write %s\n", benchmark, path.c_str());
    return false;
  }
  return true;
}

}  // namespace bench
