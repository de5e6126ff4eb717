/*
 * Carries out the commands on a started host and turns each outcome into an exit status. A command
 * first checks its words and finds its target, a module, menu item, element or story; if that
 * fails it prints an error line and answers kExitCannotRun. File, menu and event commands then
 * deliver to the add-on's handlers and answer kExitFailed when a handler's answer is not
 * PlErr_None. Progress goes to the host's report and errors to stderr, while the registration list
 * goes to the stream the caller gives.
 */
#include "platform/cli/commands.h"

#include <climits>
#include <filesystem>
#include <fstream>

#include "platform/cli/plan_svg.h"

#include "platform/events/event_injector.h"
#include "platform/resfile/resource_file.h"
#include "platform/table/slot_call.h"

namespace planora {

namespace {

// A dash marks an entry that gave no answer, as distinct from one that answered with an error
// code.
std::string Answer(const std::optional<PlErr>& e) { return e ? ErrText(*e) : "-"; }

std::string Hex8(uint32_t v) {
  char b[12];
  std::snprintf(b, sizeof b, "%08X", unsigned(v));
  return b;
}

// Each flag is tested on its own and the phrases are joined, so a record may show more than one.
std::string FlagsText(int16_t flags) {
  std::string s;
  if (flags & PlFileType_Open) s += "opens";
  if (flags & PlFileType_Save) s += s.empty() ? "saves" : ", saves";
  if (flags & PlFileType_OpenSave) s += s.empty() ? "opens and saves" : ", opens and saves";
  return s.empty() ? "neither opens nor saves" : s;
}

// The tables can hold an index whose function is null; such entries are left out, and a module
// with nothing else shows "none".
void ListHandlers(const ModuleRecord& m, std::FILE* out) {
  const ModuleHandlers& h = m.handlers;
  std::string s;
  auto add = [&](const std::string& part) { s += (s.empty() ? "" : ", ") + part; };
  for (const auto& [index, fn] : h.fileTypes)
    if (fn) add("file type " + std::to_string(index));
  for (const auto& [list, fn] : h.menus)
    if (fn) add("menu " + std::to_string(list));
  for (const auto& [key, fn] : h.commands)
    if (fn) add("command " + FourCCArg(key.first) + " " + std::to_string(key.second));
  if (h.projectEvents) {
    char mask[16];
    std::snprintf(mask, sizeof mask, "0x%X", unsigned(h.projectEventMask));
    add(std::string("project events ") + mask);
  }
  if (h.selection) add("selection");
  if (h.defaults) add("defaults");
  if (h.newElements) add("new elements");
  if (h.observer) add("element observer");
  if (h.elemData) add("element data");
  std::fprintf(out, "  handlers: %s\n", s.empty() ? "none" : s.c_str());
}

// Opening and saving share this path: mode 1 opens, other modes are reported as a save. No module
// for the extension, or no handler in it, means the command could not run; a handler that ran and
// answered an error means it failed.
int FileOperation(Host& host, const std::string& path, int16_t mode, const std::string& via) {
  const std::string ext = std::filesystem::path(path).extension().string();
  const FileTypeRegistration* reg = nullptr;
  std::string error;
  ModuleRecord* m = FileTypeModule(host, ext.empty() ? "" : ext.substr(1), mode, via, &reg, error);
  // The extension goes in without its dot, `.txt` as `txt`. The empty case is split off because
  // substr(1) on an empty string throws.
  if (!m) {
    ErrorLine(error);
    return kExitCannotRun;
  }
  PlErr answer = 0;
  // The report's count covers the whole session, so only its growth during this call is held
  // against this file: 3 before and 5 after fails the command even if the add-on answers
  // PlErr_None.
  const size_t errorsBefore = host.Report().NumberedErrors();
  host.Report().HostLine("planora: " + std::string(mode == 1 ? "open" : "save") + " \"" + path +
                         "\" through " + m->name + " (mode " + std::to_string(mode) + ")");
  if (!DeliverFileType(host, *m, reg->record.index, mode, path, answer)) {
    ErrorLine(m->name + " installed no handler for its file type " +
              std::to_string(reg->record.index));
    return kExitCannotRun;
  }
  host.Report().HostLine("planora: " + m->name + " answered " + ErrText(answer));
  // A file that was read but holds errors is work that found errors, even
  // when the add-on took it.
  const bool foundErrors = host.Report().NumberedErrors() > errorsBefore;
  return answer == PlErr_None && !foundErrors ? kExitDone : kExitFailed;
}

} // namespace

void ErrorLine(const std::string& message) {
  std::fprintf(stderr, "planora: error: %s\n", message.c_str());
}

// Modules come in the host's order, and those that declined the host follow at the end, with the
// answer they gave.
bool ListRegistrations(Host& host, std::FILE* out) {
  for (ModuleRecord* m : host.Modules()) {
    const EntryAnswers& a = m->answers;
    std::fprintf(out, "%s %s:%s %s\n", m->name.c_str(), Hex8(m->idPair[0]).c_str(),
                 Hex8(m->idPair[1]).c_str(), m->path.c_str());
    std::fprintf(out, "  name \"%s\": %s\n", a.name.c_str(), a.description.c_str());
    std::fprintf(out,
                 "  entries: interface 0x%X, CheckEnvironment %s, RegisterInterface %s, "
                 "Initialize %s\n",
                 unsigned(a.interfaceVersion), Answer(a.checkEnvironment).c_str(),
                 Answer(a.registerInterface).c_str(), Answer(a.initialize).c_str());
    for (const FileTypeRegistration& f : m->fileTypes) {
      const PlFileTypeRecord& r = f.record;
      std::fprintf(out,
                   "  file type %d \"%s\" type %s creator 0x%08X description %d icon %d "
                   "string %d flags %d (%s)\n",
                   r.index, r.extension, FourCCArg(r.type).c_str(), unsigned(r.creator),
                   r.descriptionList, r.icon, r.stringIndex, r.flags, FlagsText(r.flags).c_str());
    }
    for (const MenuRegistration& menu : m->menus) {
      const PlMenuRecord& r = menu.record;
      std::string title;
      // Item 1 of the menu's string list serves as its title; the items are fetched separately and
      // numbered from 1 below.
      m->resources.StringItem(PlFourCC("STRS"), r.menuList, 1, title);
      std::fprintf(out, "  menu %d \"%s\" (prompts %d, position %d, flags %d)\n", r.menuList,
                   title.c_str(), r.promptList, r.position, r.flags);
      int n = 0;
      for (const std::string& item : MenuTexts(host, *m, r.menuList))
        std::fprintf(out, "    %d \"%s\"\n", ++n, item.c_str());
    }
    for (const CommandRegistration& c : m->commands)
      std::fprintf(out, "  command %s version %d\n", FourCCArg(c.code).c_str(), c.version);
    for (const CodeRegistration& c : m->codes)
      std::fprintf(out, "  code %s\n", FourCCArg(c.record.code).c_str());
    for (int32_t v : m->serviceCalls) std::fprintf(out, "  registration service %d\n", v);
    ListHandlers(*m, out);
  }
  for (const auto& [name, answer] : host.declined)
    std::fprintf(out, "%s declined this host (CheckEnvironment %s)\n", name.c_str(),
                 ErrText(answer).c_str());
  // Output may still sit in the buffer, so a full disk can show up only at the flush; ferror
  // catches writes that failed earlier.
  return std::fflush(out) == 0 && std::ferror(out) == 0;
}

int OpenFile(Host& host, const std::string& path, const std::string& via) {
  std::error_code ec;
  // The error_code overloads report trouble through ec instead of throwing. A directory gives "not
  // a file", a missing path "no such file".
  if (!std::filesystem::is_regular_file(path, ec)) {
    ErrorLine((std::filesystem::exists(path, ec) ? "not a file: " : "no such file: ") + path);
    return kExitCannotRun;
  }
  return FileOperation(host, path, 1, via);
}

// Unlike OpenFile, this does not look for the file first, as a save may create it.
int SaveFile(Host& host, const std::string& path, int16_t mode, const std::string& via) {
  return FileOperation(host, path, mode, via);
}

int ChooseMenuItem(Host& host, const std::string& text) {
  const MenuItemRef ref = FindMenuItem(host, text);
  // A null module means no item matched; the error then lists the items of the loaded modules so
  // that the user can pick one.
  if (!ref.module) {
    std::string items;
    for (ModuleRecord* m : host.Modules())
      for (const MenuRegistration& r : m->menus)
        for (const std::string& item : MenuTexts(host, *m, r.record.menuList))
          items += (items.empty() ? "" : ", ") + ("\"" + item + "\"");
    ErrorLine("no menu item \"" + text + "\"; the items are: " + (items.empty() ? "none" : items));
    return kExitCannotRun;
  }
  host.Report().HostLine("planora: menu \"" + text + "\" of " + ref.module->name + " (item " +
                         std::to_string(ref.item) + ")");
  PlErr answer = 0;
  if (!DeliverMenu(host, ref, answer)) {
    ErrorLine(ref.module->name + " installed no handler for its menu");
    return kExitCannotRun;
  }
  host.Report().HostLine("planora: " + ref.module->name + " answered " + ErrText(answer));
  return answer == PlErr_None ? kExitDone : kExitFailed;
}

namespace {

// Base 0 lets the prefix choose the base: `0x10` is 16 and `010` is 8. The whole text must be
// used, so `12x` is refused, and stoll's exceptions for no digits or overflow become false. out is
// written only on success.
bool ParseInt(const std::string& text, int32_t& out) {
  try {
    size_t used = 0;
    const long long v = std::stoll(text, &used, 0);
    if (used != text.size() || v < INT32_MIN || v > INT32_MAX) return false;
    out = int32_t(v);
    return true;
  } catch (...) {
    return false;
  }
}

} // namespace

// The words are all resolved before the selection is touched, so one bad word leaves the old
// selection in place and no handler is called.
int SelectElements(Host& host, const std::vector<std::string>& words) {
  Project& project = host.GetProject();
  std::vector<SelectionEntry> entries;
  std::vector<int16_t> stories;
  // Keeps entries and stories in step, one story for each entry.
  const auto add = [&](const Element& e) {
    entries.push_back({EntryKindOfElemType(e.Type()), e.Index(), 0});
    stories.push_back(e.Story());
  };
  for (const std::string& w : words) {
    if (w == "all") {
      for (int32_t type = 1; type <= PlElemTypeMax; ++type)
        for (const Element& e : project.elements.OfType(type))
          if (!e.deleted && EntryKindOfElemType(type) != 0) add(e);
      continue;
    }
    const size_t colon = w.find(':');
    // A word without a colon gets type 0, which stops the check below before the index is parsed.
    const int32_t type = colon == std::string::npos ? 0 : ElemTypeOfName(w.substr(0, colon));
    int32_t index = 0;
    if (type == 0 || !ParseInt(w.substr(colon + 1), index)) {
      ErrorLine("select wants TYPE:INDEX (TYPE a number or a name such as wall) or all, not '" + w + "'");
      return kExitCannotRun;
    }
    const Element* e = project.elements.Live(type, index);
    if (!e || EntryKindOfElemType(type) == 0) {
      ErrorLine("select: no element " + w);
      return kExitCannotRun;
    }
    add(*e);
  }
  // A selection beyond the current story is handed out whole.
  bool allStories = false;
  // One element elsewhere is enough: with story 0 current, elements on stories 0 and 1 make this
  // true.
  for (int16_t story : stories) allStories = allStories || story != project.stories.Current();
  // Taken before the move below, which gives the entries away.
  const int32_t code = entries.empty() ? 0 : ElemTypeOfEntryKind(entries.front().kind);
  project.selection.Replace(std::move(entries), allStories);
  host.Report().HostLine("planora: selected " + std::to_string(project.selection.Entries().size()) +
                         " element(s)");
  // Sent after the replacement, so a handler that reads the selection finds the new one.
  DeliverSelectionChange(host, code);
  return kExitDone;
}

int InjectEvent(Host& host, const std::vector<std::string>& words) {
  std::vector<int32_t> n;
  // Words after the first must be numbers whatever the kind, so a bad number is reported before an
  // unknown kind.
  for (size_t i = 1; i < words.size(); ++i) {
    int32_t v = 0;
    if (!ParseInt(words[i], v)) {
      ErrorLine("event: '" + words[i] + "' is not a number");
      return kExitCannotRun;
    }
    n.push_back(v);
  }
  const std::string kind = words.empty() ? std::string() : words[0];
  Delivery d;
  // The count must match exactly: `element 1 2 3` is delivered, `element 1 2` gets the usage line.
  if (kind == "project" && n.size() == 1)
    d = DeliverProjectEvent(host, n[0]);
  else if (kind == "selection" && n.size() == 1)
    d = DeliverSelectionChange(host, n[0]);
  else if (kind == "element" && n.size() == 3)
    d = DeliverElementEvent(host, n[0], n[1], n[2]);
  else if (kind == "defaults" && n.size() == 1)
    d = DeliverDefaultsChange(host, n[0]);
  else {
    ErrorLine("event wants: project CODE, selection CODE, element ACTION TYPE INDEX or defaults TYPE");
    return kExitCannotRun;
  }
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  std::string answers;
  for (PlErr a : d.answers) answers += " " + ErrText(a);
  host.Report().HostLine("planora: event " + text + " to " + std::to_string(d.handlers) +
                         " handler(s)" + (answers.empty() ? "" : ", answered" + answers));
  // One error among the answers fails the command; an event that brought no answers counts as
  // done.
  for (PlErr a : d.answers)
    if (a != PlErr_None) return kExitFailed;
  return kExitDone;
}

int DrawPlan(Host& host, const std::string& path, std::optional<int> story) {
  std::string why;
  // Story numbers are 16 bits wide. Without this check 65537 would narrow to 1 and draw the wrong
  // story.
  if (story && (*story < -32768 || *story > 32767)) {
    ErrorLine("the project has no story " + std::to_string(*story));
    return kExitCannotRun;
  }
  const std::optional<int16_t> number = story ? std::optional<int16_t>(int16_t(*story)) : std::nullopt;
  const std::string svg = PlanSvg(host.GetProject(), number, why);
  // An empty drawing signals failure, with the reason in why; the output file has not been opened
  // yet, so an existing one is kept.
  if (svg.empty()) {
    ErrorLine(why);
    return kExitCannotRun;
  }
  std::ofstream out(path, std::ios::binary);
  out << svg;
  // Closing flushes the buffer and sets the stream's fail state on error, so the test must come
  // after it; a failed open is caught there too.
  out.close();
  if (!out) {
    ErrorLine("cannot write " + path);
    return kExitCannotRun;
  }
  return kExitDone;
}

} // namespace planora
