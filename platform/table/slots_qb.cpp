// QBElements: slots 291 to 293 hand out the element type registry, the tool
// defaults and the element database as host objects; the library table
// (PlQbTable) works on them and on the element objects the database gives.
#include <cstring>

#include "platform/project/record_bytes.h"
#include "platform/table/slot_call.h"
#include "platform/table/slot_table.h"

namespace planora {

namespace {

// Takes the id by reference, so a newly issued one is kept in the project and later calls give the
// same id while it stays live. If none could be issued the stored id is 0, and the next call tries
// again.
uint32_t Issued(Host& h, uint32_t& id) {
  if (!id || !h.Handles().IsLive(id, HandleKind::QbObject)) id = h.Handles().Issue(HandleKind::QbObject);
  return id;
}

PlObjectId GetElemTypeRegistry() {
  SlotCall c("GetElemTypeRegistry", "");
  if (!c.host) return 0;
  const uint32_t id = Issued(*c.host, c.host->GetProject().qb.registryId);
  c.Done(int32_t(id));
  return id;
}

// The tool is checked against 0 to kToolDefaultsCount - 1 before it indexes defaultsIds. Each tool
// has its own id, issued the first time it is asked for.
PlObjectId GetToolDefaults(int32_t tool) {
  SlotCall c("GetToolDefaults", std::to_string(tool));
  if (!c.host || tool < 0 || tool >= kToolDefaultsCount) {
    c.Done(0);
    return 0;
  }
  const uint32_t id = Issued(*c.host, c.host->GetProject().qb.defaultsIds[size_t(tool)]);
  c.Done(int32_t(id));
  return id;
}

// Both arguments are ignored: the project has a single database object.
PlObjectId GetElemDatabase(int32_t, int32_t) {
  SlotCall c("GetElemDatabase", "");
  if (!c.host) return 0;
  const uint32_t id = Issued(*c.host, c.host->GetProject().qb.databaseId);
  c.Done(int32_t(id));
  return id;
}

// The host, when the id is the one it expects; a fault otherwise.
Host* With(uint32_t id, uint32_t expected, const char* what) {
  Host* h = Host::Current();
  if (!h) return nullptr;
  // The test for a nonzero id matters because the expected id is 0 until its object is first
  // handed out, and an id of 0 would then match it.
  if (id && id == expected && h->Handles().IsLive(id, HandleKind::QbObject)) return h;
  h->Faults().Add("wrong-kind", std::string(what) + " given id " + HexId(id));
  return nullptr;
}

// An object must be both in the project's map and live in the handle table; failing either records
// a fault. The pointer leads into the map, so it must not be used once the object is released.
QbElementObject* ObjectOf(Host& h, uint32_t id) {
  auto& objects = h.GetProject().qb.Objects();
  const auto it = objects.find(id);
  if (it == objects.end() || !h.Handles().IsLive(id, HandleKind::QbObject)) {
    h.Faults().Add("stale-id", "element object " + HexId(id));
    return nullptr;
  }
  return &it->second;
}

// The element an object stands for: its copy, or the project's element.
Element* ElementOf(Host& h, QbElementObject& o) {
  // The copy has to be tried first: its index lies one past the project's last element of that
  // type until StoreElement appends it.
  if (o.copy) return &*o.copy;
  return h.GetProject().elements.Live(o.type, o.index);
}

// Finds the tool by searching the issued ids, as the id itself doesn't carry the tool. Gives -1
// and records a fault when none matches.
int32_t ToolOfDefaults(Host& h, uint32_t id) {
  const auto& ids = h.GetProject().qb.defaultsIds;
  for (int32_t k = 0; k < kToolDefaultsCount; ++k)
    if (id && ids[size_t(k)] == id && h.Handles().IsLive(id, HandleKind::QbObject)) return k;
  h.Faults().Add("wrong-kind", "tool defaults given id " + HexId(id));
  return -1;
}

// Each call makes a separate object, even for an element that already has one, and each needs its
// own Release. Nothing is stored when no id could be issued.
uint32_t NewObject(Host& h, QbElementObject object) {
  const uint32_t id = h.Handles().Issue(HandleKind::QbObject);
  if (id) h.GetProject().qb.Objects()[id] = std::move(object);
  return id;
}

PlErr QbRegistryTool(PlObjectId registry, uint32_t code, PlQbTool* tool) {
  Host* h = Host::Current();
  // The host is tested here although With tests it too, because the expected id is read from its
  // project before With is entered.
  if (!h || !With(registry, h->GetProject().qb.registryId, "registryTool")) return PlErr_BadId;
  if (!tool) return PlErr_MissingArgument;
  const auto found = planora::RegistryTool(code);
  if (!found) return PlErr_NotFound;
  *tool = *found;
  return PlErr_None;
}

// The object keeps the type and index rather than a pointer, so the element is looked up afresh at
// each use.
PlObjectId ElementByTool(PlObjectId database, int32_t tool, int32_t index) {
  Host* h = Host::Current();
  if (!h || !With(database, h->GetProject().qb.databaseId, "elementByTool")) return 0;
  if (!h->GetProject().elements.Live(tool, index)) return 0;
  return NewObject(*h, {tool, index, std::nullopt});
}

// Both tool and index may be null. They are written once the element is found, before the object
// is made.
PlObjectId ElementByUniqueId(PlObjectId database, int32_t uniqueId, int32_t* tool,
                             int32_t* index) {
  Host* h = Host::Current();
  if (!h || !With(database, h->GetProject().qb.databaseId, "elementByUniqueId")) return 0;
  const Element* e = h->GetProject().elements.LiveByUniqueId(uniqueId);
  if (!e) return 0;
  if (tool) *tool = e->Type();
  if (index) *index = e->Index();
  return NewObject(*h, {e->Type(), e->Index(), std::nullopt});
}

// Answers from the type kept in the object without looking the element up, so a deleted element
// still has its class.
int32_t ElementClass(PlObjectId element) {
  Host* h = Host::Current();
  QbElementObject* o = h ? ObjectOf(*h, element) : nullptr;
  return o ? ToolDefaultsOfType(o->type) : -1;
}

// Copies an element's settings and registered data into the defaults of its tool. Both ids are
// resolved before either is judged, so two bad ids leave two faults.
PlErr PickupDefaults(PlObjectId defaults, PlObjectId element, const uint8_t* mask,
                     int32_t fieldCount) {
  Host* h = Host::Current();
  if (!h) return PlErr_BadId;
  const int32_t tool = ToolOfDefaults(*h, defaults);
  QbElementObject* o = ObjectOf(*h, element);
  Element* e = o ? ElementOf(*h, *o) : nullptr;
  if (tool < 0 || !e) return PlErr_BadId;
  if (!mask) return PlErr_MissingArgument;
  // The settings are taken whole: every field of the tool's class.
  if (ToolDefaultsOfType(o->type) != tool || fieldCount != ToolFieldCount(tool))
    return PlErr_BadParameter;
  // One unset field is enough to refuse: for a tool of 3 fields, a mask of 1, 0, 1 gives
  // PlErr_BadParameter and the defaults stay as they were.
  for (int32_t k = 0; k < fieldCount; ++k)
    if (!mask[k]) return PlErr_BadParameter;
  ToolDefaults& d = h->GetProject().qb.Defaults(tool);
  d.settings = e->bytes;
  // Replaces the whole set of registered blocks, which is what GetRegMDataPtr reads from. Pointers
  // it gave out earlier must not be used after this.
  d.registered = e->registered;
  d.pickedUp = true;
  return PlErr_None;
}

// The pointer leads into the project's own bytes and is not the caller's to free. An empty block
// may also come back as null, and the filled head then tells it from a missing one.
const void* GetRegMDataPtr(PlObjectId defaults, uint32_t developerId, uint32_t addOnId,
                           PlRegDataHead* head) {
  Host* h = Host::Current();
  if (!h) return nullptr;
  const int32_t tool = ToolOfDefaults(*h, defaults);
  // Cleared before the tool is judged, so the caller sees zeros whenever no block is found.
  if (head) std::memset(head, 0, sizeof *head);
  if (tool < 0) return nullptr;
  const ToolDefaults& d = h->GetProject().qb.Defaults(tool);
  const auto it = d.registered.find({developerId, addOnId});
  if (it == d.registered.end()) return nullptr;
  if (head)
    *head = {developerId, addOnId, it->second.sign, it->second.version, it->second.flags,
             int32_t(it->second.bytes.size()), 0};
  return it->second.bytes.data();
}

// The length is taken from the head and the last argument is ignored. A block already held under
// the same id pair is replaced.
PlErr SetRegMData(PlObjectId element, const PlRegDataHead* head, const void* data, int32_t) {
  Host* h = Host::Current();
  if (!h) return PlErr_BadId;
  QbElementObject* o = ObjectOf(*h, element);
  Element* e = o ? ElementOf(*h, *o) : nullptr;
  if (!e) return PlErr_BadId;
  // A length of 0 with null data is allowed and stores an empty block.
  if (!head || (head->length > 0 && !data) || head->length < 0) return PlErr_MissingArgument;
  const auto* bytes = static_cast<const uint8_t*>(data);
  e->registered[{head->developerId, head->addOnId}] = {
      head->sign, head->version, head->flags,
      std::vector<uint8_t>(bytes, bytes + head->length)};
  return PlErr_None;
}

PlErr BeginChanges(PlObjectId database) {
  Host* h = Host::Current();
  if (!h || !With(database, h->GetProject().qb.databaseId, "beginChanges")) return PlErr_BadId;
  ++h->GetProject().qb.changeDepth;
  return PlErr_None;
}

// Brackets nest by count: two begins and one end leave a depth of 1. An end at depth 0 is refused
// with a fault, so the depth can't go below zero.
PlErr EndChanges(PlObjectId database) {
  Host* h = Host::Current();
  if (!h || !With(database, h->GetProject().qb.databaseId, "endChanges")) return PlErr_BadId;
  int32_t& depth = h->GetProject().qb.changeDepth;
  if (depth == 0) {
    h->Faults().Add("change-bracket", "endChanges without beginChanges");
    return PlErr_BadParameter;
  }
  --depth;
  return PlErr_None;
}

// The copy lives only in the new object; the project's elements don't change until StoreElement.
PlObjectId CopyElement(PlObjectId database, PlObjectId element, int32_t* newIndex) {
  Host* h = Host::Current();
  if (!h || !With(database, h->GetProject().qb.databaseId, "copyElement")) return 0;
  QbElementObject* o = ObjectOf(*h, element);
  Element* e = o ? ElementOf(*h, *o) : nullptr;
  if (!e) return 0;
  Element copy = *e;
  // With 12 elements of the type, the copy gets index 13. A second copy made before the first is
  // stored gets 13 too, since the count hasn't moved.
  const int32_t index = h->GetProject().elements.Count(o->type) + 1;
  SetField<int32_t>(copy.bytes.data(), PlElem_Index, index);
  // The copy must not pass for its source, so it takes over neither the unique id nor, below, the
  // user data.
  SetField<int32_t>(copy.bytes.data(), PlElem_UniqueId, 0);
  copy.userData.reset();
  if (newIndex) *newIndex = index;
  return NewObject(*h, {o->type, index, std::move(copy)});
}

PlErr StoreElement(PlObjectId database, PlObjectId element, int32_t index) {
  Host* h = Host::Current();
  if (!h || !With(database, h->GetProject().qb.databaseId, "storeElement")) return PlErr_BadId;
  QbElementObject* o = ObjectOf(*h, element);
  if (!o) return PlErr_BadId;
  // Only an object that still holds a copy can be stored, so storing the same one twice is
  // refused. The index must be the next one at the time of the call, which may differ from the one
  // CopyElement gave.
  if (!o->copy || index != h->GetProject().elements.Count(o->type) + 1) return PlErr_BadParameter;
  Element stored = std::move(*o->copy);
  if (const PlErr bad = h->GetProject().CheckElement(stored.bytes)) return bad;
  // The object takes the index Append gives and then drops its copy. From here ElementOf finds the
  // project's element instead.
  o->index = h->GetProject().elements.Append(std::move(stored));
  o->copy.reset();
  return PlErr_None;
}

PlErr ElementOperation(PlObjectId database, PlObjectId element, int32_t) {
  Host* h = Host::Current();
  if (!h || !With(database, h->GetProject().qb.databaseId, "elementOperation")) return PlErr_BadId;
  if (!ObjectOf(*h, element)) return PlErr_BadId;
  ++h->GetProject().qb.operations;
  return PlErr_None;
}

// An unstored copy is refused, as the project has no such element yet. Deleting leaves the object
// in place, and it still has to be released.
PlErr DeleteElement(PlObjectId database, PlObjectId element) {
  Host* h = Host::Current();
  if (!h || !With(database, h->GetProject().qb.databaseId, "deleteElement")) return PlErr_BadId;
  QbElementObject* o = ObjectOf(*h, element);
  if (!o || o->copy) return PlErr_BadParameter;
  return h->GetProject().Delete(o->type, o->index);
}

// Drops the object and its id, but not the project's element. A copy that was never stored goes
// with it, and a second Release of the same id records a stale-id fault.
void Release(PlObjectId element) {
  Host* h = Host::Current();
  if (!h || !ObjectOf(*h, element)) return;
  h->GetProject().qb.Objects().erase(element);
  h->Handles().Release(element, HandleKind::QbObject);
}

// Filled by position, so the entries must keep the order of PlQbTable's members, with the table's
// size first.
const PlQbTable kQbTable = {
    sizeof(PlQbTable), QbRegistryTool, ElementByTool, ElementByUniqueId, ElementClass,
    PickupDefaults,    GetRegMDataPtr, SetRegMData, BeginChanges,      EndChanges,
    CopyElement,       StoreElement,  ElementOperation, DeleteElement, Release,
};

} // namespace

const PlQbTable* QbEntries() { return &kQbTable; }

void AddQbSlots(PlHostTable& t) {
  PlSlotSet<PlSlot_GetElemTypeRegistry>(t, GetElemTypeRegistry);
  PlSlotSet<PlSlot_GetToolDefaults>(t, GetToolDefaults);
  PlSlotSet<PlSlot_GetElemDatabase>(t, GetElemDatabase);
}

} // namespace planora
