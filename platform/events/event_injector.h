// Delivers host events to the handlers the modules installed: file-type
// operations, menu items, project events, selection changes, element and
// defaults notifications and element-data events. A handler that was never
// installed (or was removed) gets nothing, and a project event goes only to
// handlers whose mask holds its code.
#pragma once

#include <string>
#include <vector>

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

// One event to every module with a handler for it; answers how many got it.
// The answers of the handlers are in `answers` when given.
struct Delivery {
  int handlers = 0;
  std::vector<PlErr> answers;
};
Delivery DeliverProjectEvent(Host& host, int32_t code);
// Selection record {change code at 0}.
Delivery DeliverSelectionChange(Host& host, int32_t code);
// Element event record {action at 0, type at 4, index at 8}: a new element
// (action 1) goes to the new-element handlers, other actions to the observers.
Delivery DeliverElementEvent(Host& host, int32_t action, int32_t type, int32_t index);
// Defaults change record {element type at 0}.
Delivery DeliverDefaultsChange(Host& host, int32_t type);
// Element-data record {event code at 0, type at 4, index at 8, handle at 20}.
Delivery DeliverElemData(Host& host, int32_t code, int32_t type, int32_t index, PlHandle data);

} // namespace planora
