/*
 * Defines the subcommands for two callers, the process's own command line and the lines of a
 * script, and runs what either parse yields. AddCommands ties each option to a field of a
 * CommandArgs, the parse fills those fields, and RunCommand picks the work by subcommand name.
 * RunScript splits a line into words for RunLine, which parses them with a parser of its own and
 * ends in RunCommand again. The lines share one Host, so state a command leaves there meets the
 * next one.
 */
#include "platform/cli/command_line.h"

#include <fstream>
#include <iostream>
#include <utility>

#include "platform/cli/commands.h"
#include "platform/cli/summary.h"
#include "platform/pnl/answers.h"

namespace planora {

// Written out by hand: a new command needs its name here, its subcommand in AddCommands and its
// branch in RunCommand.
const char* const kCommandNames = "list, open, save, menu, select, event, summary, plan, run";

// The parser keeps references into args, so args must stay alive until the parse is over.
void AddCommands(CLI::App& app, CommandArgs& args, bool withRun) {
  app.add_subcommand("list", "list what each add-on registered");
  app.add_subcommand("registrations", "the same as list")->alias("regs");
  auto* open = app.add_subcommand("open", "open a file through its registered file type");
  open->add_option("file", args.file, "the file to open")->required();
  open->add_option("--via", args.via, "the add-on module that opens it");
  auto* save = app.add_subcommand("save", "save to a file through its registered file type");
  save->add_option("file", args.file, "the file to write")->required();
  save->add_option("--mode", args.mode, "4 save, 5 save with a flag")->check(CLI::IsMember({4, 5}));
  save->add_option("--via", args.via, "the add-on module that saves it");
  auto* menu = app.add_subcommand("menu", "choose a menu item by its text");
  menu->add_option("text", args.menuText, "the item's text (case ignored)")->required();
  auto* select = app.add_subcommand("select", "select elements: TYPE:INDEX ... or all");
  select->add_option("elements", args.selectWords, "TYPE:INDEX (TYPE a number or a name such as wall), or all")
      ->required();
  auto* event = app.add_subcommand("event", "send one event to the installed handlers");
  event->add_option("words", args.eventWords,
                    "project CODE | selection CODE | element ACTION TYPE INDEX | defaults TYPE")
      ->required();
  auto* summary =
      app.add_subcommand("summary", "print the project's stories, city, north, identity data and elements");
  summary->add_flag("--json", args.json, "as one JSON object");
  auto* plan = app.add_subcommand(
      "plan", "draw the project's plan story by story, as the plan window shows it, as SVG at 1:100");
  plan->add_option("--svg", args.svg, "the SVG file to write")->required();
  plan->add_option("--story", args.story, "only the story of this number");
  if (withRun) {
    auto* run = app.add_subcommand("run", "run the commands of a script, one a line, in one session");
    run->add_option("script", args.script, "the script, - for stdin")->required();
  }
}

// An alias arrives here under its subcommand's own name: `regs` comes in as `registrations` and
// needs no branch.
int RunCommand(Host& host, const std::string& command, const CommandArgs& args) {
  if (command == "list" || command == "registrations") {
    if (ListRegistrations(host, stdout)) return kExitDone;
    ErrorLine("cannot write the list to standard output");
    return kExitCannotRun;
  }
  if (command == "open") return OpenFile(host, args.file, args.via);
  // The mode is 4 by default and the parser admits only 4 or 5, so the narrowing loses nothing.
  if (command == "save") return SaveFile(host, args.file, int16_t(args.mode), args.via);
  if (command == "menu") return ChooseMenuItem(host, args.menuText);
  if (command == "select") return SelectElements(host, args.selectWords);
  if (command == "event") return InjectEvent(host, args.eventWords);
  if (command == "summary") return PrintSummary(host, args.json, stdout);
  if (command == "plan") return DrawPlan(host, args.svg, args.story);
  if (command == "run") return RunScript(host, args.script);
  ErrorLine("unknown command '" + command + "'");
  return kExitCannotRun;
}

namespace {

// One line's command, parsed as the command line parses its own.
int RunLine(Host& host, const std::vector<std::string>& words, const std::string& where) {
  // Caught before the parse, which has no `run` here and would call it an unknown command. The
  // caller must pass at least one word.
  if (words.front() == "run") {
    ErrorLine(where + ": a script cannot run another script");
    return kExitCannotRun;
  }
  CLI::App app{"a line of a planora script"};
  app.require_subcommand(1);
  // Fresh for each line, so a --via or --mode does not carry over to the next one.
  CommandArgs args;
  AddCommands(app, args, false);
  // CLI11 consumes a vector of arguments from its back, so `open a.txt` must go in as `a.txt`,
  // `open`.
  std::vector<std::string> reversed(words.rbegin(), words.rend());
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    const bool known = [&] {
      // The empty filter yields the registered subcommands, parsed or not; check_name also matches
      // aliases.
      for (const CLI::App* sub : app.get_subcommands({}))
        if (sub->check_name(words.front())) return true;
      return false;
    }();
    ErrorLine(where + (known ? std::string(": ") + e.what()
                             : ": unknown command '" + words.front() + "' (" + kCommandNames + ")"));
    return kExitCannotRun;
  }
  return RunCommand(host, app.get_subcommands().front()->get_name(), args);
}

} // namespace

int RunScript(Host& host, const std::string& path) {
  std::ifstream file;
  if (path != "-") {
    file.open(path);
    if (!file) {
      ErrorLine("cannot read script " + path);
      return kExitCannotRun;
    }
  }
  std::istream& in = path == "-" ? std::cin : file;
  int worst = kExitDone;
  int n = 0;
  for (std::string line; std::getline(in, line);) {
    // Counted before blank lines are skipped, so the number in an error matches the script's own
    // lines.
    ++n;
    const std::string where = (path == "-" ? std::string("stdin") : path) + ":" + std::to_string(n);
    std::vector<std::string> words;
    if (!SplitWords(line, words)) {
      ErrorLine(where + ": open quote");
      return kExitCannotRun;
    }
    if (words.empty()) continue;
    const int status = RunLine(host, words, where);
    if (status == kExitCannotRun) return status;
    // A later success does not lower the status: 0, 1, 0 answers 1.
    if (status != kExitDone) worst = status;
  }
  return worst;
}

} // namespace planora
