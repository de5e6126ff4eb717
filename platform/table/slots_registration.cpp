// Registration and handler slots: what each module registers and installs.
#include "platform/table/slot_call.h"
#include "platform/table/slot_table.h"

namespace planora {

namespace {

// Takes no token; the module comes from the slot call. Entries are appended without looking for
// duplicates. A registered command can be called by other modules only once InstallCommandHandler
// has stored a handler under the same code and version.
PlErr RegisterCommand(uint32_t code, int32_t version) {
  SlotCall c("RegisterCommand", FourCCArg(code) + ", " + std::to_string(version));
  if (!c.Ok()) return c.Refused();
  c.module->commands.push_back({code, version, PlErr_None});
  return c.Done(PlErr_None);
}

PlErr RegisterMenu(const PlMenuRecord* menu) {
  // The argument text is built before the null check below, so it has to cope with a null menu
  // itself.
  SlotCall c("RegisterMenu", menu ? std::to_string(menu->menuList) : "null");
  if (!c.Ok()) return c.Refused();
  if (!menu) return c.Done(PlErr_MissingArgument);
  c.module->menus.push_back({*menu, PlErr_None});
  return c.Done(PlErr_None);
}

// Keeps a copy of the record in the module's list, so the caller's record needn't outlive the
// call.
PlErr RegisterFileType(const PlFileTypeRecord* fileType) {
  SlotCall c("RegisterFileType", fileType ? Quoted(fileType->extension) : "null");
  if (!c.Ok()) return c.Refused();
  if (!fileType) return c.Done(PlErr_MissingArgument);
  c.module->fileTypes.push_back({*fileType, PlErr_None});
  return c.Done(PlErr_None);
}

// Only notes the value in the module's list of service calls, in the order received.
PlErr RegistrationService(int32_t value) {
  SlotCall c("RegistrationService", std::to_string(value));
  if (!c.Ok()) return c.Refused();
  c.module->serviceCalls.push_back(value);
  return c.Done(PlErr_None);
}

PlErr RegisterCode(const PlCodeRecord* code) {
  SlotCall c("RegisterCode", code ? FourCCArg(code->code) : "null");
  if (!c.Ok()) return c.Refused();
  if (!code) return c.Done(PlErr_MissingArgument);
  c.module->codes.push_back({*code, PlErr_None});
  return c.Done(PlErr_None);
}

// Handlers are keyed by code and version together, so two versions of one command can have
// different handlers. Installing again for the same pair replaces the first, and a null handler
// makes CallAddOnCommand treat the command as absent.
PlErr InstallCommandHandler(PlToken t, uint32_t code, int32_t version, PlCommandHandler h) {
  SlotCall c("InstallCommandHandler", t, FourCCArg(code) + ", " + std::to_string(version));
  if (!c.Ok()) return c.Refused();
  c.module->handlers.commands[{code, version}] = h;
  return c.Done(PlErr_None);
}

// One handler is kept per menu list; a later call for the same list replaces it.
PlErr InstallMenuHandler(PlToken t, int16_t menuList, PlMenuHandler h) {
  SlotCall c("InstallMenuHandler", t, std::to_string(menuList));
  if (!c.Ok()) return c.Refused();
  c.module->handlers.menus[menuList] = h;
  return c.Done(PlErr_None);
}

PlErr InstallFileTypeHandler(PlToken t, int32_t index, PlFileTypeHandler h) {
  SlotCall c("InstallFileTypeHandler", t, std::to_string(index));
  if (!c.Ok()) return c.Refused();
  c.module->handlers.fileTypes[index] = h;
  return c.Done(PlErr_None);
}

// The module has a single place for this handler, so each call replaces the last one and null
// removes it.
PlErr InstallElemDataHandler(PlToken t, PlElemDataHandler h) {
  SlotCall c("InstallElemDataHandler", t, h ? "handler" : "none");
  if (!c.Ok()) return c.Refused();
  c.module->handlers.elemData = h;
  return c.Done(PlErr_None);
}

PlErr CatchProjectEvents(PlToken t, int32_t mask, PlProjectEventHandler h) {
  char m[16];
  // The mask is shown in hexadecimal, so 18 reads 0x12. The longest text, 0x and eight digits,
  // fits the buffer with its ending zero.
  std::snprintf(m, sizeof m, "0x%X", unsigned(mask));
  SlotCall c("CatchProjectEvents", t, std::string(m) + (h ? ", handler" : ", none"));
  if (!c.Ok()) return c.Refused();
  c.module->handlers.projectEvents = h;
  // Without a handler the mask is stored as 0 whatever was passed, so a module never keeps events
  // marked with nobody to receive them.
  c.module->handlers.projectEventMask = h ? mask : 0;
  return c.Done(PlErr_None);
}

PlErr CatchSelectionChange(PlToken t, PlSelectionHandler h) {
  SlotCall c("CatchSelectionChange", t, h ? "handler" : "none");
  if (!c.Ok()) return c.Refused();
  c.module->handlers.selection = h;
  return c.Done(PlErr_None);
}

PlErr CatchDefaultsChange(PlToken t, const void* filter, PlDefaultsHandler h) {
  SlotCall c("CatchDefaultsChange", t, h ? "handler" : "none");
  if (!c.Ok()) return c.Refused();
  // A missing filter is refused before the handler is stored, so the one installed earlier stays
  // in force.
  if (!filter) return c.Done(PlErr_MissingArgument);
  c.module->handlers.defaults = h;
  return c.Done(PlErr_None);
}

// Passing a null handler stops the notices, but the filter must be given even then.
PlErr CatchNewElements(PlToken t, const void* filter, PlElementHandler h) {
  SlotCall c("CatchNewElements", t, h ? "handler" : "none");
  if (!c.Ok()) return c.Refused();
  if (!filter) return c.Done(PlErr_MissingArgument);
  c.module->handlers.newElements = h;
  return c.Done(PlErr_None);
}

// Kept apart from the CatchNewElements handler, though both have the same type: setting one leaves
// the other alone.
PlErr InstallElementObserver(PlToken t, PlElementHandler h) {
  SlotCall c("InstallElementObserver", t, h ? "handler" : "none");
  if (!c.Ok()) return c.Refused();
  c.module->handlers.observer = h;
  return c.Done(PlErr_None);
}

// Finds the target module by its id pair and runs its handler directly, within the caller's own
// slot call. The last two arguments are ignored.
PlErr CallAddOnCommand(PlToken t, const uint32_t* idPair, uint32_t code, int32_t version,
                       void* block, int32_t, int32_t) {
  char pair[32] = "null";
  // Two groups of eight digits, a colon and the ending zero take 18 characters, well within the
  // buffer.
  if (idPair) std::snprintf(pair, sizeof pair, "%08X:%08X", unsigned(idPair[0]), unsigned(idPair[1]));
  SlotCall c("CallAddOnCommand", t, std::string(pair) + ", " + FourCCArg(code) + ", " +
                                        std::to_string(version));
  if (!c.Ok()) return c.Refused();
  if (!idPair) return c.Done(PlErr_MissingArgument);
  for (ModuleRecord* m : c.host->Modules()) {
    // A module that isn't initialized is passed over even when its ids match, and the search goes
    // on.
    if (m->idPair[0] != idPair[0] || m->idPair[1] != idPair[1] || !m->initialized) continue;
    const auto it = m->handlers.commands.find({code, version});
    // The first initialized module with the id pair settles the matter: if it has no usable
    // handler, the search ends with PlErr_NoSuchCommand.
    if (it == m->handlers.commands.end() || !it->second) break;
    // The callee is the active module while its handler runs, and the caller is put back
    // afterwards. Each call keeps its own caller, so when A calls B and B calls C, returning makes
    // B and then A active again.
    const PlObjectId caller = c.host->ActiveModule();
    c.host->SetActiveModule(m->id);
    // The handler's answer goes back unchanged, so a PlErr_NoSuchCommand may also come from the
    // handler itself.
    const PlErr answer = it->second(block);
    c.host->SetActiveModule(caller);
    return c.Done(answer);
  }
  return c.Done(PlErr_NoSuchCommand);
}

} // namespace

void AddRegistrationSlots(PlHostTable& t) {
  PlSlotSet<PlSlot_RegisterCommand>(t, RegisterCommand);
  PlSlotSet<PlSlot_RegisterMenu>(t, RegisterMenu);
  PlSlotSet<PlSlot_RegisterFileType>(t, RegisterFileType);
  PlSlotSet<PlSlot_RegistrationService>(t, RegistrationService);
  PlSlotSet<PlSlot_RegisterCode>(t, RegisterCode);
  PlSlotSet<PlSlot_InstallCommandHandler>(t, InstallCommandHandler);
  PlSlotSet<PlSlot_InstallMenuHandler>(t, InstallMenuHandler);
  PlSlotSet<PlSlot_InstallFileTypeHandler>(t, InstallFileTypeHandler);
  PlSlotSet<PlSlot_InstallElemDataHandler>(t, InstallElemDataHandler);
  PlSlotSet<PlSlot_CatchProjectEvents>(t, CatchProjectEvents);
  PlSlotSet<PlSlot_CatchSelectionChange>(t, CatchSelectionChange);
  PlSlotSet<PlSlot_CatchDefaultsChange>(t, CatchDefaultsChange);
  PlSlotSet<PlSlot_CatchNewElements>(t, CatchNewElements);
  PlSlotSet<PlSlot_InstallElementObserver>(t, InstallElementObserver);
  PlSlotSet<PlSlot_CallAddOnCommand>(t, CallAddOnCommand);
}

} // namespace planora
