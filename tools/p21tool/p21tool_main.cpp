// p21tool: reads and validates a Part 21 file, and writes it again, through
// the toolkit, printing the counts of records, instances and messages and
// the time of each pass. Exit status: 0 when the read (and the write)
// succeeded, 1 when the file has errors (or a copy names another schema
// than the one it is written in), 2 when it could not be read or written,
// 130 when interrupted. `check` judges the model a file holds (status 1
// with findings), `ids` lists its roots' GlobalIds and `materials` what the
// file gives its elements as materials.
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "step/engine/engine.h"
#include "tools/p21tool/copy_command.h"
#include "tools/p21tool/input_check.h"
#include "tools/p21tool/material_listing.h"
#include "tools/p21tool/model_commands.h"
#include "tools/p21tool/tool_file.h"

namespace {

using Clock = std::chrono::steady_clock;
using p21tool::g_interrupted;

// The first interrupt cancels the pass (a copy then leaves its target as it
// was); a second one ends the tool at once.
void OnInterrupt(int) {
  g_interrupted = 1;
  std::signal(SIGINT, SIG_DFL);
}

void PrintToStderr(const char* line) {
  std::fputs(line, stderr);
  std::fputc('\n', stderr);
}

// With --quiet only the errors: a copy that could not be written must never
// pass unnoticed.
void PrintErrorsToStderr(const char* line) {
  if (std::strncmp(line, "Error", 5) == 0 || std::strncmp(line, "Failure", 7) == 0) PrintToStderr(line);
}

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

bool ParseLimits(const std::string& text, uint64_t* lower, uint64_t* upper) {
  const size_t comma = text.find(',');
  if (comma == std::string::npos) return false;
  const auto number = [](const std::string& digits, uint64_t* out) {
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return false;
    try {
      *out = std::stoull(digits);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  };
  return number(text.substr(0, comma), lower) && number(text.substr(comma + 1), upper) && *lower <= *upper;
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
    command->add_option("--swap", swap, "Paging limits LOWER,UPPER in bytes, LOWER <= UPPER (default: no paging)");
    command->add_flag("--quiet", quiet, "Print only the counts and the errors");
  }
  CLI::App* judge = app.add_subcommand(
      "check", "Judge the model a file holds: unique GlobalIds of the roots not marked deleted, mandatory values "
               "set, no unset aggregate member, aggregate sizes, one containment per element");
  CLI::App* ids = app.add_subcommand("ids", "List the entity and GlobalId of every root, sorted");
  CLI::App* materials = app.add_subcommand(
      "materials", "List the materials, the layer sets and the material each material relation gives an element");
  for (CLI::App* command : {judge, ids, materials}) {
    command->add_option("FILE", input, "The file to read")->required();
    command->add_flag("--quiet", quiet, "Of the toolkit's messages print only the errors");
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  uint64_t lower = 0, upper = 0;
  if (!swap.empty() && !ParseLimits(swap, &lower, &upper)) {
    std::fprintf(stderr, "p21tool: --swap wants LOWER,UPPER in bytes with LOWER <= UPPER, not <%s>\n",
                 swap.c_str());
    return 2;
  }
  std::string why;
  if (!p21tool::ReadableInput(input, why)) {
    p21tool::ErrorLine(why);
    return 2;
  }
  std::signal(SIGINT, OnInterrupt);
  ifc::IfcInitToolkit();
  ifc::IfcSetMessageHook(quiet ? PrintErrorsToStderr : PrintToStderr);
  if (judge->parsed() || ids->parsed() || materials->parsed()) {
    const int status = judge->parsed()       ? p21tool::RunCheck(input)
                       : materials->parsed() ? p21tool::RunMaterials(input)
                                             : p21tool::RunIds(input);
    ifc::IfcExitToolkit();
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
      p21tool::ErrorLine("the lines could not be written to standard output");
      return 2;
    }
    return status;
  }
  ifc::IfcMessageLog& log = *ifc::IfcGetMessageLog();

  int status = 0;
  {
    p21tool::ToolFile file(lower, upper, !quiet && isatty(STDERR_FILENO) != 0);
    const auto readStart = Clock::now();
    const bool readOk = file.ReadFile(input.c_str(), false);
    const double readAndCheck = Since(readStart);
    const double check = file.CheckStart() ? Since(*file.CheckStart()) : 0.0;
    const double readOnly = readAndCheck - check;

    p21tool::CopyResult written{true, false, -1};
    if (file.HeaderWasRead() && !g_interrupted && copy->parsed()) written = p21tool::WriteCopy(file, output);

    std::printf("records %lld\ninstances %lld\nnotes %d\nwarnings %d\nerrors %d\n",
                static_cast<long long>(file.RecordCount()), static_cast<long long>(file.Count()), log.Notes(),
                log.Warnings(), log.Errors());
    if (!quiet) {
      std::printf("read %.3f s\nvalidate %.3f s\n", readOnly, check);
      if (written.seconds >= 0) std::printf("write %.3f s\n", written.seconds);
    }
    if (g_interrupted) {
      status = 130;
    } else if (!file.HeaderWasRead() || !written.written) {
      status = 2;
    } else if (!readOk || log.Errors() > 0 || written.relabelled) {
      status = 1;
    }
  }
  ifc::IfcExitToolkit();
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    p21tool::ErrorLine("the counts could not be written to standard output");
    return 2;
  }
  return status;
}
