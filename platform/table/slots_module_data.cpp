// Module data slots (281 to 283): each add-on's block of bytes in the
// project, found by the calling module's id pair. Storing takes a copy of
// the handle's bytes (no handle empties the block); reading hands out a new
// handle that the add-on owns.

#include "platform/table/slot_call.h"
#include "platform/table/slot_table.h"

namespace planora {

namespace {

PlModuleDataRecord* Record(void* p) { return static_cast<PlModuleDataRecord*>(p); }

IdPair OwnerOf(const ModuleRecord& m) { return {m.idPair[0], m.idPair[1]}; }

PlErr ModuleDataStore(PlToken t, void* record) {
  SlotCall c("ModuleDataStore", t, "");
  if (!c.Ok()) return c.Refused();
  if (!record) return c.Done(PlErr_MissingArgument);
  const PlModuleDataRecord& r = *Record(record);
  Host& h = *c.host;
  if (!r.data) {
    h.GetAddonData().Erase(OwnerOf(*c.module));
    return c.Done(PlErr_None);
  }
  const int32_t size = h.Memory().Size(r.data);
  const void* bytes = h.Memory().Address(r.data);
  if (size < 0 || (size > 0 && !bytes)) return c.Done(PlErr_BadId);
  ModuleData data;
  data.version = r.version;
  data.sign = r.sign;
  // The block it replaces goes before the copy is made: an add-on's block
  // can hold a whole IFC tree.
  (void)h.GetAddonData().Erase(OwnerOf(*c.module));
  data.bytes.assign(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + size);
  h.GetAddonData().Store(OwnerOf(*c.module), std::move(data));
  return c.Done(PlErr_None);
}

PlErr ModuleDataGetInfo(PlToken t, void* record) {
  SlotCall c("ModuleDataGetInfo", t, "");
  if (!c.Ok()) return c.Refused();
  if (!record) return c.Done(PlErr_MissingArgument);
  const ModuleData* data = c.host->GetAddonData().Find(OwnerOf(*c.module));
  if (!data) return c.Done(PlErr_NoModuleData);
  Record(record)->version = data->version;
  Record(record)->sign = data->sign;
  return c.Done(PlErr_None);
}

PlErr ModuleDataGet(PlToken t, void* record) {
  SlotCall c("ModuleDataGet", t, "");
  if (!c.Ok()) return c.Refused();
  if (!record) return c.Done(PlErr_MissingArgument);
  Host& h = *c.host;
  const ModuleData* data = h.GetAddonData().Find(OwnerOf(*c.module));
  if (!data) return c.Done(PlErr_NoModuleData);
  const PlHandle handle = h.Memory().NewCopy(data->bytes.data(), int32_t(data->bytes.size()));
  if (!handle) return c.Done(PlErr_OutOfMemory);
  Record(record)->version = data->version;
  Record(record)->sign = data->sign;
  Record(record)->data = handle;
  return c.Done(PlErr_None);
}

} // namespace

void AddModuleDataSlots(PlHostTable& t) {
  PlSlotSet<PlSlot_ModuleDataStore>(t, ModuleDataStore);
  PlSlotSet<PlSlot_ModuleDataGetInfo>(t, ModuleDataGetInfo);
  PlSlotSet<PlSlot_ModuleDataGet>(t, ModuleDataGet);
}

} // namespace planora
