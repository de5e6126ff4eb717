// Delivers host events to the handlers the modules installed: file-type
// operations and menu items. A handler that was never installed gets nothing.
#pragma once

#include <string>

#include "platform/host/host.h"

namespace planora {

// The module whose registered file type of that extension has the flags the
// mode needs (1 opens; 4 and 5 save), preferring `via` when given; null
// with a reason when none.
ModuleRecord* FileTypeModule(Host& host, const std::string& extension, int16_t mode,
                             const std::string& via, const FileTypeRegistration** registration,
                             std::string& error);

// Runs the file-type operation record {mode, location of the file} through
// the module's handler of that file type; false when no handler is installed.
bool DeliverFileType(Host& host, ModuleRecord& m, int32_t index, int16_t mode,
                     const std::string& path, PlErr& answer);

// The menu item of that text (case ignored) among the registered menus.
struct MenuItemRef {
  ModuleRecord* module = nullptr;
  int16_t menuList = 0;
  int32_t item = 0; // from 1, the entry after the menu's title
};
MenuItemRef FindMenuItem(Host& host, const std::string& text);
// The item texts of a registered menu: entry 1 of its string list is its title.
std::vector<std::string> MenuTexts(Host& host, ModuleRecord& m, int16_t menuList);
bool DeliverMenu(Host& host, const MenuItemRef& ref, PlErr& answer);

} // namespace planora
