// planora's commands as words: the subcommands of the command line, which
// a script's lines give again, one command a line, to one host.
#pragma once

// GCC 12 sees a null dereference in CLI11's inlined string code that cannot
// happen; the warning is silenced for that header alone, which comes first
// so that the standard headers it pulls in fall under the same region.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <CLI/CLI.hpp>
#pragma GCC diagnostic pop

#include <optional>
#include <string>
#include <vector>

#include "platform/host/host.h"

namespace planora {

// The arguments of the commands, filled by the parse.
struct CommandArgs {
  std::string file, via, menuText, script, svg;
  std::optional<int> story;
  std::vector<std::string> eventWords, selectWords;
  int mode = 4;
  bool json = false;
};

// The commands' names, as the unknown-command line lists them.
extern const char* const kCommandNames;

// Adds the subcommands to the app; `withRun` adds `run` too (a script's
// lines cannot run another script).
void AddCommands(CLI::App& app, CommandArgs& args, bool withRun);

// Runs the parsed command on the started host; answers the exit status.
int RunCommand(Host& host, const std::string& command, const CommandArgs& args);

// The commands of a script, one a line ("#" comments, double quotes), "-"
// for stdin, all on this host; stops at a line that cannot run (status 2),
// goes on after one that failed (status 1) and answers the worst status.
int RunScript(Host& host, const std::string& path);

} // namespace planora
