/*
 * Finds the add-on handlers for a file type, menu item or event and calls them through CallInto.
 * File types and menus go to one module: a lookup picks it, and the matching Deliver function
 * returns false if it has no handler. Events go through ToEachModule to each module that has a
 * suitable handler. Menus and all events but the project event pass a zeroed byte record whose
 * field offsets the handlers depend on.
 */
#include "platform/events/event_injector.h"

#include <cstring>
#include <filesystem>

#include "platform/kvbase/chars.h"
#include "platform/loader/addon_module.h"

namespace planora {

namespace {

bool Opens(int16_t flags) { return (flags & (PlFileType_Open | PlFileType_OpenSave)) != 0; }
bool Saves(int16_t flags) { return (flags & (PlFileType_Save | PlFileType_OpenSave)) != 0; }

} // namespace

ModuleRecord* FileTypeModule(Host& host, const std::string& extension, int16_t mode,
                             const std::string& via, const FileTypeRegistration** registration,
                             std::string& error) {
  // The first module in host order with a matching registration wins. The registration handed back
  // points into that module's own list, so it lasts only while that list is unchanged; on failure
  // only error is set.
  for (ModuleRecord* m : host.Modules()) {
    if (!via.empty() && m->name != via) continue;
    for (const FileTypeRegistration& r : m->fileTypes) {
      if (CharCompare(r.record.extension, extension.c_str(), false) != 0) continue;
      if (mode == 1 ? !Opens(r.record.flags) : !Saves(r.record.flags)) continue;
      *registration = &r;
      return m;
    }
  }
  error = std::string("no add-on ") + (via.empty() ? "" : "named " + via + " ") +
          "registered file type \"" + extension + "\" for " + (mode == 1 ? "opening" : "saving");
  return nullptr;
}

bool DeliverFileType(Host& host, ModuleRecord& m, int32_t index, int16_t mode,
                     const std::string& path, PlErr& answer) {
  // Without a handler this returns before a location is made, so there is nothing to release and
  // answer stays as it was.
  const auto it = m.handlers.fileTypes.find(index);
  if (it == m.handlers.fileTypes.end() || !it->second) return false;
  PlFileTypeOperation op{};
  op.mode = mode;
  std::error_code ec;
  const auto full = std::filesystem::absolute(path, ec);
  // If the absolute path cannot be formed, the path is passed on as given. The location is
  // released right after the call, so it is meant for the handler's run only.
  op.location = host.NewLocation(ec ? path : full.lexically_normal().string());
  answer = CallInto(host, m, "the file-type handler", [&] { return it->second(&op); });
  host.ReleaseLocation(op.location);
  return true;
}

std::vector<std::string> MenuTexts(Host& host, ModuleRecord& m, int16_t menuList) {
  (void)host;
  std::vector<std::string> out;
  const int32_t n = m.resources.StringCount(PlFourCC("STRS"), menuList);
  // String 1 is not an item, so string 2 becomes entry 0, which FindMenuItem reports as item 1.
  // Each string is added even if it is empty, because its position gives the item number.
  for (int32_t i = 2; i <= n; ++i) {
    std::string s;
    m.resources.StringItem(PlFourCC("STRS"), menuList, i, s);
    out.push_back(s);
  }
  return out;
}

MenuItemRef FindMenuItem(Host& host, const std::string& text) {
  for (ModuleRecord* m : host.Modules())
    for (const MenuRegistration& r : m->menus) {
      const auto items = MenuTexts(host, *m, r.record.menuList);
      for (size_t i = 0; i < items.size(); ++i)
        if (CharCompare(items[i].c_str(), text.c_str(), false) == 0)
          return {m, r.record.menuList, int32_t(i + 1)};
    }
  return {};
}

bool DeliverMenu(Host& host, const MenuItemRef& ref, PlErr& answer) {
  if (!ref.module) return false;
  const auto it = ref.module->handlers.menus.find(ref.menuList);
  if (it == ref.module->handlers.menus.end() || !it->second) return false;
  // The menu list takes bytes 0 and 1, the item number bytes 4 to 7, and the rest stays zero.
  uint8_t record[16] = {};
  std::memcpy(record, &ref.menuList, 2);
  std::memcpy(record + 4, &ref.item, 4);
  answer = CallInto(host, *ref.module, "the menu handler", [&] { return it->second(record); });
  return true;
}

namespace {

// Pick returns a module's handler, or null to pass the module over; call runs it with the event's
// arguments. Answers are kept in module order, and no answer stops the round.
template <typename Pick, typename Call>
Delivery ToEachModule(Host& host, const char* what, Pick pick, Call call) {
  Delivery d;
  for (ModuleRecord* m : host.Modules()) {
    const auto handler = pick(*m);
    if (!handler) continue;
    ++d.handlers;
    d.answers.push_back(CallInto(host, *m, what, [&] { return call(handler); }));
  }
  return d;
}

} // namespace

Delivery DeliverProjectEvent(Host& host, int32_t code) {
  return ToEachModule(
      host, "the project-event handler",
      [&](ModuleRecord& m) {
        // A module is called only for codes in its mask: a mask of 5 lets code 4 through but not
        // code 2.
        return (m.handlers.projectEventMask & code) != 0 ? m.handlers.projectEvents : nullptr;
      },
      [&](PlProjectEventHandler h) { return h(code); });
}

Delivery DeliverSelectionChange(Host& host, int32_t code) {
  uint8_t record[16] = {};
  std::memcpy(record, &code, 4);
  return ToEachModule(
      host, "the selection handler", [](ModuleRecord& m) { return m.handlers.selection; },
      [&](PlSelectionHandler h) { return h(record); });
}

// Action 1 goes to the newElements handlers, any other action to the observers. Both get the same
// record: action, type and index at bytes 0, 4 and 8.
Delivery DeliverElementEvent(Host& host, int32_t action, int32_t type, int32_t index) {
  uint8_t record[32] = {};
  std::memcpy(record, &action, 4);
  std::memcpy(record + 4, &type, 4);
  std::memcpy(record + 8, &index, 4);
  return ToEachModule(
      host, "the element handler",
      [&](ModuleRecord& m) { return action == 1 ? m.handlers.newElements : m.handlers.observer; },
      [&](PlElementHandler h) { return h(record); });
}

Delivery DeliverDefaultsChange(Host& host, int32_t type) {
  uint8_t record[16] = {};
  std::memcpy(record, &type, 4);
  return ToEachModule(
      host, "the defaults handler", [](ModuleRecord& m) { return m.handlers.defaults; },
      [&](PlDefaultsHandler h) { return h(record); });
}

Delivery DeliverElemData(Host& host, int32_t code, int32_t type, int32_t index, PlHandle data) {
  uint8_t record[32] = {};
  std::memcpy(record, &code, 4);
  std::memcpy(record + 4, &type, 4);
  std::memcpy(record + 8, &index, 4);
  // The handle goes to bytes 20 to 23, leaving bytes 12 to 19 zero.
  std::memcpy(record + 20, &data, 4);
  return ToEachModule(
      host, "the element-data handler", [](ModuleRecord& m) { return m.handlers.elemData; },
      [&](PlElemDataHandler h) { return h(record); });
}

} // namespace planora
