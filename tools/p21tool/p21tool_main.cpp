// p21tool: reads and validates a Part 21 file, and writes it again, through
// the toolkit, printing the counts of records, instances and messages and
// the time of each pass. Exit status: 0 when the read (and the write)
// succeeded, 1 when the file has errors, 2 when it could not be read or
// written, 130 when interrupted.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include "step/engine/engine.h"
#include "step/file/file.h"

namespace {

using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t interrupted = 0;
void OnInterrupt(int) { interrupted = 1; }

void PrintToStderr(const char* line) {
  std::fputs(line, stderr);
  std::fputc('\n', stderr);
}

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The file object with the tool's cancel (an interrupt), the moment the
// validation pass starts, and a progress line on a terminal.
class ToolFile : public ifc::IfcFile {
 public:
  ToolFile(uint64_t lower, uint64_t upper, bool showProgress)
      : IfcFile(nullptr, lower, upper), showProgress_(showProgress) {}

  bool IsAborted() override { return interrupted != 0; }

  void Progress(int64_t done, int64_t total, ifc::IfcProgressKind kind) override {
    if (kind == ifc::kProgressChecking && !checkStart_) checkStart_ = Clock::now();
    if (!showProgress_ || total <= 0) return;
    const int percent = static_cast<int>(done * 100 / total);
    if (percent == lastPercent_ && kind == lastKind_) return;
    lastPercent_ = percent;
    lastKind_ = kind;
    static constexpr const char* kKinds[] = {"Reading", "Writing", "Checking"};
    std::fprintf(stderr, "\r%s %3d%%", kKinds[kind >= 0 && kind <= 2 ? kind : 0], percent);
    if (done >= total) std::fputs("\r              \r", stderr);
  }

  void StartPass() { checkStart_.reset(); }
  std::optional<Clock::time_point> CheckStart() const { return checkStart_; }

 private:
  bool showProgress_;
  std::optional<Clock::time_point> checkStart_;
  int lastPercent_ = -1;
  ifc::IfcProgressKind lastKind_ = ifc::kProgressReading;
};

bool ParseLimits(const std::string& text, uint64_t* lower, uint64_t* upper) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  try {
    size_t used = 0;
    *lower = std::stoull(text.substr(0, comma), &used);
    if (used != comma) return false;
    const std::string rest = text.substr(comma + 1);
    *upper = std::stoull(rest, &used);
    return used == rest.size() && !rest.empty();
  } catch (const std::exception&) {
    return false;
  }
}

int32_t LevelOf(const ifc::IfcHeaderDescription& description) {
  return description.implementationLevel.View() == "2;2" ? ifc::kLevel22 : ifc::kLevel21;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Reads, validates and writes Part 21 files of the IFC 2x2 schema"};
  app.require_subcommand(1);
  std::string input, output, swap;
  bool quiet = false;
  CLI::App* read = app.add_subcommand("read", "Read and validate a file");
  read->add_option("FILE", input, "The file to read")->required();
  CLI::App* copy = app.add_subcommand("copy", "Read and validate a file, then write it again");
  copy->add_option("IN", input, "The file to read")->required();
  copy->add_option("OUT", output, "The file to write")->required();
  for (CLI::App* command : {read, copy}) {
    command->add_option("--swap", swap, "Paging limits LOWER,UPPER in bytes (default: no paging)");
    command->add_flag("--quiet", quiet, "Print only the counts");
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  uint64_t lower = 0, upper = 0;
  if (!swap.empty() && !ParseLimits(swap, &lower, &upper)) {
    std::fprintf(stderr, "p21tool: --swap wants LOWER,UPPER in bytes, not <%s>\n", swap.c_str());
    return 2;
  }
  std::signal(SIGINT, OnInterrupt);
  ifc::IfcInitToolkit();
  ifc::IfcSetMessageHook(quiet ? nullptr : PrintToStderr);
  ifc::IfcMessageLog& log = *ifc::IfcGetMessageLog();

  int status = 0;
  {
    ToolFile file(lower, upper, !quiet && isatty(STDERR_FILENO) != 0);
    const auto readStart = Clock::now();
    const bool readOk = file.ReadFile(input.c_str(), false);
    const double readAndCheck = Since(readStart);
    const double check = file.CheckStart() ? Since(*file.CheckStart()) : 0.0;
    const double readOnly = readAndCheck - check;

    double writeSeconds = -1;
    bool writeOk = true;
    if (file.HeaderWasRead() && !interrupted && copy->parsed()) {
      const auto writeStart = Clock::now();
      writeOk = file.WriteFile(output.c_str(), LevelOf(file.FileDescription()), file.FileName(),
                               file.FileDescription(), false, false);
      writeSeconds = Since(writeStart);
    }

    std::printf("records %lld\ninstances %lld\nnotes %d\nwarnings %d\nerrors %d\n",
                static_cast<long long>(file.RecordCount()), static_cast<long long>(file.Count()), log.Notes(),
                log.Warnings(), log.Errors());
    if (!quiet) {
      std::printf("read %.3f s\nvalidate %.3f s\n", readOnly, check);
      if (writeSeconds >= 0) std::printf("write %.3f s\n", writeSeconds);
    }
    if (interrupted) {
      status = 130;
    } else if (!file.HeaderWasRead() || !writeOk) {
      status = 2;
    } else if (!readOk || log.Errors() > 0) {
      status = 1;
    }
  }
  ifc::IfcExitToolkit();
  return status;
}
