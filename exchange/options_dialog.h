// The options dialog, "IFC 2x Edition 2 Options" (32595): the options
// record on five tab pages (units, export, property sets, exterior and
// interior layers, the save filter) and four check boxes below them; OK
// stores every page and writes the options file. From the menu, and before
// a save that makes a new file when "Show Options before Save" is set. The
// layer dialog "Exterior Layers" (32600) edits either list of the Exterior
// page.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "addon/foundation/foundation.h"

namespace exchange {

// Before a save: true when the option is off or the dialog closed with OK.
// What the dialog stores holds for that save.
bool ShowOptionsDialog();
// The menu's "Options..." (flag 0); true when closed with OK.
bool RunOptionsDialog(uint8_t flag);
// The callback of 32595 and of its pages; the user data is the flag (1
// before a save, 0 from the menu).
int16_t OptionsDialogHandler(int32_t message, int16_t dialog, int16_t item, void* userData);
// Fills every page when the dialog opens.
void InitOptionsDialog(int16_t dialog, uint8_t flag);

// The file dialog of the two Browse buttons, starting from the default
// path's folder with its extension; true with a non-empty chosen path in
// `path`.
bool ChooseXmlFile(std::string& path, const char* title, const char* prompt);
// Dialog 32600 for list 3 (exterior) or 6 (interior) of the Exterior page;
// a name it chooses leaves the other list.
void EditLayerList(int16_t page, int16_t list);
// The callback of 32600; the user data is the list of names, the marker
// "E" or "I" first, which OK replaces by the chosen names.
int16_t LayerListDialogHandler(int32_t message, int16_t dialog, int16_t item, void* userData);
// The layers of the host's walls, each once, in the order first met.
std::vector<int16_t> CollectWallLayers();

}  // namespace exchange
