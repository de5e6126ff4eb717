// What `planora` does for each command, over a started host.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/host.h"

namespace planora {

// Exit statuses of planora.
enum ExitStatus { kExitDone = 0, kExitFailed = 1, kExitCannotRun = 2, kExitInterrupted = 130 };

// Per module: id pair, entry answers, file types, menus, commands, codes, handlers.
// False when out could not take it all.
bool ListRegistrations(Host& host, std::FILE* out);
int OpenFile(Host& host, const std::string& path, const std::string& via);
int SaveFile(Host& host, const std::string& path, int16_t mode, const std::string& via);
int ChooseMenuItem(Host& host, const std::string& text);
// The host's selection becomes the elements named "TYPE:INDEX" (TYPE a
// type number or name such as "wall") or, with "all", every live element;
// the add-ons hear of the change with the type of the first one (0 for an
// empty selection).
int SelectElements(Host& host, const std::vector<std::string>& words);
// "project CODE", "selection CODE", "element ACTION TYPE INDEX" or
// "defaults TYPE" to every handler installed for it.
int InjectEvent(Host& host, const std::vector<std::string>& words);

// The plan of every story, or of one, as an SVG file.
int DrawPlan(Host& host, const std::string& path, std::optional<int> story);

// "planora: error: ..." on stderr.
void ErrorLine(const std::string& message);

} // namespace planora
