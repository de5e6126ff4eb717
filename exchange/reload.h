// The IFC file a project was read from, read again before an export into a
// project whose file is no longer loaded (so that the export writes into it
// and the instances keep their numbers and GlobalIds), and before the
// update of the property sets from the configuration; with the dialogs
// that ask whether to, and the check that the file read belongs to the
// project.
#pragma once

#include <cstdint>
#include <string>

#include "exchange/session/session.h"

namespace exchange {

// What the two dialogs answer: the path they show, then whether the
// associated file, another file, and (32610) the GlobalIds are chosen.
struct ReloadAnswer {
  std::string path;
  uint8_t associated = 0;
  uint8_t other = 0;
  uint8_t keepGlobalIds = 0;
};

// True to go on (with or without a file read again), false to stop. With
// `reloaded` (the export) dialog 32610 asks, and *reloaded becomes 1 when a
// file was read and belongs to the project, which is then the current IFC
// file; without it (the property-set update) dialog 32615 asks.
bool ReloadAssociatedIfcFile(uint8_t* reloaded);
// True when the question is settled, the answer (0 stop, 1 go on) in
// *answer; false when the user is to choose another file.
bool AskReloadOptions(const IfcFileLocation& location, uint8_t* answer, uint8_t* reloaded);
// Dialogs 32610 and 32615, run modally; true when closed with OK.
bool ShowSynchronizeOptionsDialog(ReloadAnswer& answer);
bool ShowSelectIfcFileDialog(ReloadAnswer& answer);
// The menu's update of every IfcRoot of the project's file from the
// configured property sets: the answer of applying them, 0 when nothing
// was applied. No file is current afterwards.
uint8_t UpdateWithConfiguredPsets();

}  // namespace exchange
