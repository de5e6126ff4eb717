// planora: the stand-in host. It loads the add-on modules beside it (or the
// ones named with --addon), starts them the way the host does, runs one
// command and shuts them down.
#include "platform/cli/command_line.h"

#include <csignal>
#include <cstdio>
#include <filesystem>

#include "platform/cli/commands.h"
#include "platform/cli/options.h"
#include "platform/events/event_injector.h"
#include "platform/host/host.h"
#include "platform/loader/addon_module.h"
#include "platform/loader/startup.h"
#include "platform/pnf/project_file.h"
#include "platform/report/process_window.h"

namespace {

struct Options {
  std::string project, saveProject, answersFile, report = "-", clock, variant = "full",
                                                  host = "8.0r2", dataDir, trace;
  std::vector<std::string> answers, addons;
  std::optional<uint64_t> guidSeed;
  double wallSnap = 0;
  bool quiet = false;
  bool strict = false;
  bool printTrees = false;
  planora::CommandArgs command;
};

std::string OwnFolder() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

// The first word that is neither an option nor an option's value: the command.
std::string CommandWord(int argc, char** argv) {
  static const char* const withValue[] = {"-p", "--project", "-o", "--save-project", "-a",
                                          "--answers", "--answer", "-r", "--report", "--clock",
                                          "--guid-seed", "--variant", "--host", "--addon",
                                          "--data-dir", "--trace", "--wall-snap"};
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.empty() || a[0] != '-') return a;
    if (a.find('=') != std::string::npos) continue;
    for (const char* w : withValue)
      if (a == w) {
        ++i;
        break;
      }
  }
  return {};
}

// A run under the sanitizers must end the same way every time: the leak
// check at exit walks the thread-local storage of every library, and those
// that the modules brought would be gone had the modules been unloaded.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kBuiltWithSanitizers = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kBuiltWithSanitizers = true;
#else
constexpr bool kBuiltWithSanitizers = false;
#endif
#else
constexpr bool kBuiltWithSanitizers = false;
#endif

volatile std::sig_atomic_t g_interrupted = 0;
// The first interrupt cancels the work as the process window's cancel
// does; a second one ends planora at once.
void OnInterrupt(int) {
  g_interrupted = 1;
  planora::ProcessWindow::Interrupt();
  std::signal(SIGINT, SIG_DFL);
}

// Builds the host's configuration; false after an error line.
bool Configure(const Options& o, planora::HostConfig& cfg) {
  const auto variant = planora::ParseVariant(o.variant);
  if (!variant) {
    planora::ErrorLine("--variant wants full, edition2 or a number, not '" + o.variant + "'");
    return false;
  }
  cfg.variant = *variant;
  if (!planora::ParseHostRelease(o.host, cfg.mainVersion, cfg.release)) {
    planora::ErrorLine("--host wants a release such as 8.0r2, not '" + o.host + "'");
    return false;
  }
  if (!o.clock.empty()) {
    cfg.clock = planora::FileTimeFromIso(o.clock);
    if (!cfg.clock) {
      planora::ErrorLine("--clock wants a time such as 2003-10-17T12:00:00, not '" + o.clock + "'");
      return false;
    }
  }
  cfg.guidSeed = o.guidSeed;
  cfg.dataDir = o.dataDir;
  cfg.keepModulesLoaded = kBuiltWithSanitizers;
  return true;
}

int Run(const Options& o, const std::string& command) {
  planora::HostConfig cfg;
  if (!Configure(o, cfg)) return planora::kExitCannotRun;
  planora::Host host(cfg);
  std::string error;
  std::FILE* trace = nullptr;
  if (!o.trace.empty() && !(trace = std::fopen(o.trace.c_str(), "w"))) {
    planora::ErrorLine("cannot write trace file " + o.trace);
    return planora::kExitCannotRun;
  }
  // Nothing planora prints is read back from the log of host calls: it keeps
  // none, and --trace writes each one out as it is answered.
  host.Calls().SetRecording(false);
  if (trace) host.Calls().StreamTo(trace);
  if (!host.Report().OpenFile(o.report)) {
    planora::ErrorLine("cannot write report file " + o.report);
    return planora::kExitCannotRun;
  }
  host.Report().SetQuiet(o.quiet && o.report == "-");
  host.GetAlerts().SetQuiet(o.quiet);
  if (o.printTrees) host.GetDialogs().PrintTreesTo(stdout);
  if (!o.answersFile.empty() && !host.GetAnswers().LoadFile(o.answersFile, error)) {
    planora::ErrorLine(error);
    return planora::kExitCannotRun;
  }
  for (const std::string& line : o.answers)
    if (!host.GetAnswers().Add(line, error)) {
      planora::ErrorLine(error);
      return planora::kExitCannotRun;
    }
  if (!o.project.empty() && !planora::ReadProjectFile(o.project, host, error)) {
    planora::ErrorLine(error);
    return planora::kExitCannotRun;
  }
  // The host's preferences, not the project's: set after it is read.
  host.GetProject().wallSnap = o.wallSnap;
  host.GetProject().scriptNotes.echo = !o.quiet;
  if (!o.project.empty()) host.projectFile = std::filesystem::absolute(o.project).string();
  const auto paths = o.addons.empty() ? planora::ModulesIn(OwnFolder()) : o.addons;
  if (paths.empty()) {
    planora::ErrorLine("no add-on modules (*.adn) in " + OwnFolder());
    return planora::kExitCannotRun;
  }
  for (const std::string& p : paths)
    if (!planora::LoadModule(host, p, error)) {
      planora::ErrorLine(error);
      planora::ShutDownAll(host);
      return planora::kExitCannotRun;
    }
  planora::StartAll(host);
  // The project events a session brings: the project opened (2) or a new
  // one (1) and its property data (16); before the project file is written
  // (4); at the end (64).
  planora::DeliverProjectEvent(host, o.project.empty() ? 1 : 2);
  planora::DeliverProjectEvent(host, 16);
  const int status = planora::RunCommand(host, command, o.command);
  if (!o.saveProject.empty()) planora::DeliverProjectEvent(host, 4);
  planora::DeliverProjectEvent(host, 64);
  // The host closes the windows still open as it quits, before the
  // add-ons let go of their data.
  host.GetDialogs().CloseAll();
  planora::ShutDownAll(host);
  // A trace that could not be written whole is a failure, even when the
  // command went well.
  bool traced = true;
  if (trace) {
    host.Calls().StreamTo(nullptr);
    traced = std::ferror(trace) == 0;
    traced = std::fclose(trace) == 0 && traced;
  }
  if (!o.saveProject.empty() && !planora::WriteProjectFile(o.saveProject, host, error)) {
    planora::ErrorLine(error);
    return planora::kExitCannotRun;
  }
  if (!traced) {
    planora::ErrorLine("cannot write trace file " + o.trace);
    return planora::kExitCannotRun;
  }
  if (host.Report().Failed()) {
    planora::ErrorLine("the report could not be written");
    return planora::kExitCannotRun;
  }
  if (g_interrupted) return planora::kExitInterrupted;
  if (o.strict && status == planora::kExitDone && host.GetAlerts().Unanswered() > 0) {
    planora::ErrorLine(std::to_string(host.GetAlerts().Unanswered()) +
                       " alert(s) had no answer (--strict)");
    return planora::kExitFailed;
  }
  const size_t dialogs = host.GetDialogs().Unanswered() + host.GetFileDialogs().Unanswered();
  if (o.strict && status == planora::kExitDone && dialogs > 0) {
    planora::ErrorLine(std::to_string(dialogs) + " dialog(s) had no answer (--strict)");
    return planora::kExitFailed;
  }
  return status;
}

} // namespace

int main(int argc, char** argv) {
  CLI::App app{"planora: the stand-in host of the Torvex and Kelvane add-ons"};
  app.set_version_flag("--version", "planora 1.0");
  app.require_subcommand(1);
  Options o;
  uint64_t seed = 0;
  app.add_option("-p,--project", o.project, "project file to open (else a new project)");
  app.add_option("-o,--save-project", o.saveProject, "write the project file at exit");
  app.add_option("-a,--answers", o.answersFile, "answers for alerts and dialogs, one a line");
  app.add_option("--answer", o.answers,
                 "one answer line, e.g. 'alert Error button 1', or a dialog's steps: 'dialog ID' "
                 "then set ITEM=VALUE, text ITEM=TEXT, click ITEM, dclick ITEM[=ROW], "
                 "track ITEM=VALUE (a scroll bar dragged), select [ITEM=]\"ROW/PATH\" (a tree row by "
                 "its texts), popup ITEM ENTRY (an entry by its text or value), resize DX DY");
  app.add_option("-r,--report", o.report, "report file, - for stdout");
  app.add_option("--clock", o.clock, "freeze the host's clock at an ISO-8601 time");
  auto* seedOpt = app.add_option("--guid-seed", seed, "fix the host's GUID sequence");
  app.add_option("--variant", o.variant, "full, edition2 or a number");
  app.add_option("--host", o.host, "host release, e.g. 8.0r2");
  app.add_option("--addon", o.addons, "load this add-on module instead of those beside planora");
  app.add_option("--data-dir", o.dataDir, "the host's data folder");
  app.add_option("--trace", o.trace, "write every host call to this file");
  app.add_option("--wall-snap", o.wallSnap,
                 "move a new wall's begin onto another wall's begin or end within this many metres")
      ->check(CLI::NonNegativeNumber);
  app.add_flag("-q,--quiet", o.quiet, "no report on stdout, no notes on stderr");
  app.add_flag("--strict", o.strict, "fail when an alert or dialog had no answer");
  app.add_flag("--print-trees", o.printTrees,
               "print each tree view of a dialog as it closes: an indented outline of its rows "
               "with their icons, and \"locked\" for a row shown locked");

  planora::AddCommands(app, o.command, true);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e);
    const std::string word = CommandWord(argc, argv);
    bool known = false;
    for (const CLI::App* sub : app.get_subcommands({}))
      known = known || sub->check_name(word);
    if (!word.empty() && !known)
      std::fprintf(stderr, "planora: error: unknown command '%s' (%s)\n", word.c_str(),
                   planora::kCommandNames);
    else
      std::fprintf(stderr, "planora: error: %s\n", e.what());
    return planora::kExitCannotRun;
  }
  if (*seedOpt) o.guidSeed = seed;
  std::signal(SIGINT, OnInterrupt);
  return Run(o, app.get_subcommands().front()->get_name());
}
