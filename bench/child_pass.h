// One pass of a benchmark in a process of its own, so that the peak memory
// it reports is its own: the allocators keep what earlier passes freed.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <type_traits>

#include "bench/bench_support.h"

namespace bench {

// The pass's result with the child's peak memory in its field peak; a
// default result when the child gave none.
template <class Result, class Run>
Result RunInChild(Run run) {
  static_assert(std::is_trivially_copyable_v<Result>);
  int fds[2];
  Result r{};
  if (pipe(fds) != 0) return r;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    Result result = run();
    result.peak = PeakMemoryMiB();
    const bool sent = write(fds[1], &result, sizeof result) == static_cast<ssize_t>(sizeof result);
    _exit(sent ? 0 : 1);
  }
  close(fds[1]);
  if (child > 0 && read(fds[0], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) r = Result{};
  close(fds[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return r;
}

}  // namespace bench
